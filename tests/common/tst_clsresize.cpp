/*
 * Checks that a resize helper, handed a form once it is on screen, moves or stretches the form's
 * controls by however much the form grows, as each control's Tag asks. The fixture lays out one
 * label per Tag word, a progress bar and a horizontal line, all on the same square, then hands the
 * form over. Each test changes the form's size in twips, calls Resize and reads each control back
 * in twips. Further tests cover a frame's children, a user control's children, shrinking,
 * minimising and a helper with no form.
 */
#include "common/clsresize.h"
#include "forms/twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A form of 6000 × 4000 twips with one control per treatment, each at 1500, 1500
// (left, top), 1500 × 1500 twips.
class ResizeHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::PlaceInTwips(&m_form, 0, 0, 6000, 4000);
        for (const char* tag : {"all", "ALL", "fix", "top", "left", "height", "width", ""}) {
            auto* control = new QLabel(&m_form);
            control->setObjectName(QStringLiteral("lab_%1").arg(QString::fromLatin1(tag)));
            // An empty tag sets no Tag property at all, so lab_ is the control without one.
            if (*tag)
                control->setProperty("Tag", QString::fromLatin1(tag));
            forms::PlaceInTwips(control, 1500, 1500, 1500, 1500);
        }
        auto* bar = new QProgressBar(&m_form);
        bar->setObjectName(QStringLiteral("ProgressBar1"));
        // The bar carries the fix tag, yet the table below expects it to move down by the height
        // change and widen by the width change.
        bar->setProperty("Tag", QStringLiteral("fix"));
        forms::PlaceInTwips(bar, 1500, 1500, 1500, 1500);
        auto* line = new QFrame(&m_form);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::HLine);
        // The line is untagged like lab_, but the table expects only its width to follow the form.
        forms::PlaceInTwips(line, 1500, 1500, 1500, 1500);
        m_form.show();
        // The form is shown and exposed before it is handed over, so the starting sizes are the
        // ones on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
        m_resize.oForm(&m_form);
    }

    QRect place(const QString& name) { return forms::GeometryInTwips(m_form.findChild<QWidget*>(name)); }
    // Height comes first, then width. The twips are turned into pixels, so the expectations in
    // twips hold only as far as that conversion round-trips.
    void grow(int heightTwips, int widthTwips)
    {
        m_form.resize(m_form.width() + forms::TwipsToPixelsX(widthTwips),
                      m_form.height() + forms::TwipsToPixelsY(heightTwips));
        m_resize.Resize();
    }

    QWidget m_form;
    // Declared after m_form, so it is destroyed first and never outlives the form it was handed.
    common::clsResize m_resize;
};

struct ResizeCase {
    const char* control;
    QRect expected; // left, top, width, height in twips after growing by 300 high, 210 wide
};

class ResizeTags : public ResizeHelper, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTags, MoveOrStretchByTheChange)
{
    // A move adds 210 to left and 300 to top; a stretch adds 210 to width and 300 to height. For
    // example, lab_all goes from 1500, 1500 to 1710, 1800.
    grow(300, 210);
    EXPECT_EQ(place(QString::fromLatin1(GetParam().control)), GetParam().expected);
}

// The tag matches without regard to case ("all" and "ALL" behave alike), "fix" leaves a control
// alone, and no tag stretches both ways.
INSTANTIATE_TEST_SUITE_P(Table, ResizeTags,
                         ::testing::Values(ResizeCase{"lab_all", QRect(1710, 1800, 1500, 1500)},
                                           ResizeCase{"lab_ALL", QRect(1710, 1800, 1500, 1500)},
                                           ResizeCase{"lab_fix", QRect(1500, 1500, 1500, 1500)},
                                           ResizeCase{"lab_top", QRect(1500, 1800, 1500, 1500)},
                                           ResizeCase{"lab_left", QRect(1710, 1500, 1500, 1500)},
                                           ResizeCase{"lab_height", QRect(1500, 1500, 1500, 1800)},
                                           ResizeCase{"lab_width", QRect(1500, 1500, 1710, 1500)},
                                           ResizeCase{"lab_", QRect(1500, 1500, 1710, 1800)},
                                           ResizeCase{"ProgressBar1", QRect(1500, 1800, 1710, 1500)},
                                           ResizeCase{"Line1", QRect(1500, 1500, 1710, 1500)}));

TEST_F(ResizeHelper, ShrinkingBelowTheHandedOverSizeSnapsBack)
{
    const QSize before = m_form.size();
    // Shrinking by 600 each way takes the form below the size it had when handed over. Resize is
    // expected to restore that size and leave every control where it was.
    grow(-600, -600);
    EXPECT_EQ(m_form.size(), before);
    EXPECT_EQ(place(QStringLiteral("lab_")), QRect(1500, 1500, 1500, 1500));
}

TEST_F(ResizeHelper, MinimisingCausesNoDrift)
{
    m_form.showMinimized();
    // A Resize while minimised must not take the minimised size as the new starting point.
    // Otherwise the grows after showNormal would be measured from it and lab_all would drift.
    m_resize.Resize();
    EXPECT_EQ(place(QStringLiteral("lab_all")), QRect(1500, 1500, 1500, 1500));
    m_form.showNormal();
    grow(150, 0);
    grow(150, 0);
    // Two grows of 150 add up to the same as one of 300: top 1500 + 150 + 150 = 1800.
    EXPECT_EQ(place(QStringLiteral("lab_all")), QRect(1500, 1800, 1500, 1500));
}

TEST_F(ResizeHelper, ResizeWithoutAFormDoesNothing)
{
    // This helper was never handed a form, so Resize and SetOldSize are expected to do nothing,
    // and the fixture's form stays untouched.
    common::clsResize idle;
    idle.Resize();
    idle.SetOldSize(100, 100);
    EXPECT_EQ(place(QStringLiteral("lab_")), QRect(1500, 1500, 1500, 1500));
}

// A form holding a frame with a control inside, and a user control (a widget with named
// children of its own, like a picker).
TEST(ResizeNested, FramesChildrenMoveAUserControlsChildrenStay)
{
    QWidget form;
    forms::PlaceInTwips(&form, 0, 0, 6000, 4000);
    auto* frame = new QGroupBox(&form);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setProperty("Tag", QStringLiteral("fix"));
    forms::PlaceInTwips(frame, 0, 0, 3000, 1500);
    auto* inFrame = new QLabel(frame);
    inFrame->setObjectName(QStringLiteral("labInFrame"));
    inFrame->setProperty("Tag", QStringLiteral("left"));
    forms::PlaceInTwips(inFrame, 300, 300, 600, 300);
    auto* userControl = new QWidget(&form);
    userControl->setObjectName(QStringLiteral("CtlPicker1"));
    forms::PlaceInTwips(userControl, 0, 1500, 6000, 2400);
    auto* inner = new QLabel(userControl);
    inner->setObjectName(QStringLiteral("txtFilter(0)"));
    forms::PlaceInTwips(inner, 450, 360, 1455, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    common::clsResize resize;
    resize.oForm(&form);

    form.resize(form.width() + forms::TwipsToPixelsX(210), form.height() + forms::TwipsToPixelsY(300));
    resize.Resize();
    EXPECT_EQ(forms::GeometryInTwips(frame), QRect(0, 0, 3000, 1500));
    // The frame stays put as fixed, yet the label inside it, tagged left, still moves by the
    // form's width change: 300 + 210 = 510.
    EXPECT_EQ(forms::GeometryInTwips(inFrame), QRect(510, 300, 600, 300));
    EXPECT_EQ(forms::GeometryInTwips(userControl), QRect(0, 1500, 6210, 2700));
    // The user control stretches by both changes (6000 + 210 and 2400 + 300), while its own named
    // child keeps its place and size.
    EXPECT_EQ(forms::GeometryInTwips(inner), QRect(450, 360, 1455, 300));
}

} // namespace
