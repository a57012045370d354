// The forms layer: twips geometry, the wait cursor guard, the Tab keystroke and the date
// picker that may hold no date.

#include "forms/hourglass.h"
#include "forms/nullabledateedit.h"
#include "forms/sendkeys.h"
#include "forms/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each axis is converted with its own logical DPI from the primary screen, so the X and Y helpers
// must give the same result as the overload that takes the DPI explicitly. The loops below then
// check rounding in both directions. Pixels go to twips and back unchanged. Twips come back within
// half a pixel, plus one twip of slack.
TEST(Twips, ConvertAtTheScreensLogicalDpiAndRoundTrip)
{
    // The helpers read this screen's DPI, so a missing screen stops the test before any comparison
    // is made.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    EXPECT_EQ(forms::TwipsToPixelsX(1440), forms::TwipsToPixels(1440, dpiX));
    EXPECT_EQ(forms::TwipsToPixelsY(1440), forms::TwipsToPixels(1440, dpiY));
    EXPECT_EQ(forms::TwipsToPixelsX(4035), forms::TwipsToPixels(4035, dpiX));
    // Negative twips use the same conversion, so offsets above or left of an origin convert
    // symmetrically.
    EXPECT_EQ(forms::TwipsToPixelsY(-300), forms::TwipsToPixels(-300, dpiY));
    // A pixel is larger than a twip: pixels survive the trip through twips unchanged.
    for (int pixels : {0, 1, 7, 96, 97, 640, 1283}) {
        // Example: at 96 dpi a pixel is 15 twips, so 97 pixels become 1455 twips and convert back
        // to exactly 97.
        EXPECT_EQ(forms::TwipsToPixelsX(forms::PixelsToTwipsX(pixels)), pixels) << pixels;
        EXPECT_EQ(forms::TwipsToPixelsY(forms::PixelsToTwipsY(pixels)), pixels) << pixels;
    }
    // Twips come back to within half a pixel.
    for (int twips : {0, 15, 100, 1440, 4035, 11115})
        EXPECT_LE(std::abs(forms::PixelsToTwipsX(forms::TwipsToPixelsX(twips)) - twips), 1440.0 / dpiX / 2 + 1)
            << twips;
}

// Exact halves must round to the even neighbour, not away from zero. Ties alternate between
// rounding down and rounding up.
TEST(Twips, HalvesRoundToTheEvenNeighbour)
{
    // At 72 dpi a pixel is 20 twips: 10, 30, 50 and 90 twips are 0.5, 1.5, 2.5 and 4.5 pixels.
    EXPECT_EQ(forms::TwipsToPixels(10, 72), 0);
    EXPECT_EQ(forms::TwipsToPixels(30, 72), 2);
    // 2.5 pixels rounds to the even 2, where rounding half away from zero would give 3.
    EXPECT_EQ(forms::TwipsToPixels(50, 72), 2);
    EXPECT_EQ(forms::TwipsToPixels(90, 72), 4);
    // Negative halves mirror the positive ones: -1.5 pixels goes to the even -2.
    EXPECT_EQ(forms::TwipsToPixels(-30, 72), -2);
    // 31 twips is 1.55 pixels, which is not a tie, so it rounds to the nearer integer, 2.
    EXPECT_EQ(forms::TwipsToPixels(31, 72), 2);
    // At 192 dpi a pixel is 7.5 twips.
    EXPECT_EQ(forms::PixelsToTwips(1, 192), 8);
    // In the other direction, 3 pixels at 192 dpi is 22.5 twips, a tie that goes to the even 22.
    // In the same way, the 7.5 twips of 1 pixel went to 8.
    EXPECT_EQ(forms::PixelsToTwips(3, 192), 22);
    // 4 pixels is exactly 30 twips, so no rounding is involved.
    EXPECT_EQ(forms::PixelsToTwips(4, 192), 30);
}

// PlaceInTwips converts each edge on its own axis before setting the geometry. GeometryInTwips
// converts the pixels back, so each read-back value must land on the same pixel again.
TEST(Twips, PlaceAndReadBackAWidgetsGeometry)
{
    QWidget parent;
    auto* child = new QLineEdit(&parent);
    // The arguments are left, top, width and height in twips, as the expected QRect shows. 1440
    // twips is one inch.
    forms::PlaceInTwips(child, 1440, 720, 2880, 315);
    EXPECT_EQ(child->geometry(), QRect(forms::TwipsToPixelsX(1440), forms::TwipsToPixelsY(720),
                                       forms::TwipsToPixelsX(2880), forms::TwipsToPixelsY(315)));
    const QRect twips = forms::GeometryInTwips(child);
    EXPECT_EQ(twips.topLeft(), QPoint(forms::PixelsToTwipsX(child->x()), forms::PixelsToTwipsY(child->y())));
    EXPECT_EQ(forms::TwipsToPixelsX(twips.left()), child->x());
    EXPECT_EQ(forms::TwipsToPixelsY(twips.top()), child->y());
    EXPECT_EQ(forms::TwipsToPixelsX(twips.width()), child->width());
    EXPECT_EQ(forms::TwipsToPixelsY(twips.height()), child->height());
    // The read-back may differ from the request by up to 15 twips, one pixel at 96 dpi, because
    // the geometry was stored in whole pixels.
    EXPECT_NEAR(twips.left(), 1440, 15);
    EXPECT_NEAR(twips.width(), 2880, 15);
}

// Returns the shape on top of the application's override-cursor stack. BitmapCursor stands for an
// empty stack, so the checks can compare shapes without a null test.
Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor; // no override at all
}

// Each guard pushes the wait cursor when it is built and pops it when it is destroyed. After
// nesting, normal exit or an exception, the cursor that was underneath is back.
TEST(Hourglass, ShowsTheWaitCursorAndRestoresThePreviousOneOnEveryWayOut)
{
    // The stack must start empty, because the final check that it is empty again relies on it.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // A non-wait cursor underneath lets the test tell a restored cursor apart from one the guard
    // merely cleared.
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
    {
        forms::HourglassGuard guard;
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        {
            forms::HourglassGuard nested;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        // Leaving the inner scope pops only the inner guard's entry, so the outer wait cursor is
        // still on top.
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overrideShape(), Qt::PointingHandCursor);

    // The guard's destructor runs while the exception unwinds the stack, so a failing load still
    // restores the pointing hand.
    EXPECT_THROW(
        {
            forms::HourglassGuard guard;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
            throw std::runtime_error("load failed");
        },
        std::runtime_error);
    EXPECT_EQ(overrideShape(), Qt::PointingHandCursor);

    // This pops the test's own cursor. An empty stack afterwards shows that the guards left no
    // extra entries behind.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// SendTabKey posts the Tab to the event queue rather than delivering it at once. The focus
// therefore moves only when events are processed.
TEST(SendTab, MovesTheFocusToTheNextFieldOnceEventsAreProcessed)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    first->setObjectName(QStringLiteral("first"));
    second->setObjectName(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    // Focus changes only take effect in an active window, so the test waits for activation before
    // setting focus.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.findChild<QLineEdit*>(QStringLiteral("first")));

    forms::SendTabKey();
    EXPECT_EQ(QApplication::focusWidget(), first) << "the Tab is posted, not sent";
    // Processing events delivers the posted Tab. The layout order makes second the next field in
    // the tab chain.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QLineEdit*>(QStringLiteral("second")));
    EXPECT_EQ(first->text(), QString()); // a Tab moves on, it types nothing
}

// Shows a NullableDateEdit and looks up its inner check box and date field by their object names.
// It checks that these are the same widgets the accessors return, so the tests can drive them
// directly.
class DateEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_edit.resize(140, 24);
        m_edit.show();
        // Mouse and key input reach the inner widgets only once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
        m_check = m_edit.findChild<QCheckBox*>(QStringLiteral("check"));
        m_date = m_edit.findChild<QDateEdit*>(QStringLiteral("date"));
        ASSERT_NE(m_check, nullptr);
        ASSERT_NE(m_date, nullptr);
        ASSERT_EQ(m_check, m_edit.CheckBox());
        ASSERT_EQ(m_date, m_edit.DateField());
    }

    forms::NullableDateEdit m_edit;
    QCheckBox* m_check = nullptr;
    QDateEdit* m_date = nullptr;
};

// Each step gives a date and the number of valueChanged signals it must cause. Setting the same
// value again emits nothing. An invalid QDate stands for no date: the box is unchecked and the
// field is read-only.
TEST_F(DateEdit, SetValueHoldsADateOrNoneAndSignalsEachChangeOnce)
{
    EXPECT_FALSE(m_edit.HasDate());
    QSignalSpy spy(&m_edit, &forms::NullableDateEdit::valueChanged);
    const struct {
        QDate set;
        int emits;
    } steps[] = {
        {QDate(2026, 12, 13), 1}, {QDate(2026, 12, 13), 0}, {QDate(2026, 1, 2), 1}, {QDate(), 1}, {QDate(), 0},
        {QDate(2026, 1, 2), 1},
    };
    for (const auto& s : steps) {
        // The spy is cleared at each step, so counts are per step: setting 13 Dec 2026 emits once,
        // then setting it again emits zero times.
        spy.clear();
        m_edit.SetValue(s.set);
        // An invalid QDate formats to an empty string, so failures on the no-date steps carry an
        // empty label.
        const QString at = s.set.toString(Qt::ISODate);
        EXPECT_EQ(m_edit.Value(), s.set) << at.toStdString();
        EXPECT_EQ(m_edit.HasDate(), s.set.isValid()) << at.toStdString();
        EXPECT_EQ(m_check->isChecked(), s.set.isValid()) << at.toStdString();
        EXPECT_EQ(m_date->isReadOnly(), !s.set.isValid()) << at.toStdString();
        EXPECT_EQ(spy.count(), s.emits) << at.toStdString();
    }
}

// Unchecking keeps the last date in the field, and checking the box again restores it as the
// value. Each toggle emits exactly once.
TEST_F(DateEdit, ClickingTheCheckBoxTogglesBetweenTheDateAndNone)
{
    m_edit.SetValue(QDate(2026, 12, 13));
    QSignalSpy spy(&m_edit, &forms::NullableDateEdit::valueChanged);

    // Clicking the centre of the check box's own rectangle hits the box itself.
    QTest::mouseClick(m_check, Qt::LeftButton, Qt::NoModifier, m_check->rect().center());
    EXPECT_FALSE(m_edit.HasDate());
    EXPECT_EQ(m_date->date(), QDate(2026, 12, 13)); // still shown, greyed
    EXPECT_EQ(spy.count(), 1);

    QTest::mouseClick(m_check, Qt::LeftButton, Qt::NoModifier, m_check->rect().center());
    EXPECT_EQ(m_edit.Value(), QDate(2026, 12, 13));
    EXPECT_EQ(spy.count(), 2);
}

// While a date is held, the Up arrow steps the focused section and the value follows the field.
// With no date, the read-only field ignores both arrows and typed digits and emits nothing.
TEST_F(DateEdit, TheKeyboardChangesTheDateOnlyWhileChecked)
{
    m_edit.SetValue(QDate(2026, 12, 13));
    QSignalSpy spy(&m_edit, &forms::NullableDateEdit::valueChanged);
    m_date->setFocus();
    // Up changes whichever section has the cursor, so only the date's change and validity are
    // checked, not which part moved.
    QTest::keyClick(m_date, Qt::Key_Up);
    EXPECT_NE(m_edit.Value(), QDate(2026, 12, 13));
    EXPECT_TRUE(m_edit.Value().isValid());
    EXPECT_EQ(m_edit.Value(), m_date->date());
    EXPECT_EQ(spy.count(), 1);

    m_edit.SetValue(QDate());
    spy.clear();
    // This is the date still shown while unchecked. The read-only field must keep it unchanged.
    const QDate shown = m_date->date();
    EXPECT_TRUE(m_date->isReadOnly());
    QTest::keyClick(m_date, Qt::Key_Up);
    QTest::keyClicks(m_date, QStringLiteral("1999"));
    EXPECT_EQ(m_date->date(), shown);
    EXPECT_FALSE(m_edit.HasDate());
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
