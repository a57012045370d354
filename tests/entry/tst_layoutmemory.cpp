// A dialog remembers, per user and per kind, the size, place and columns the user left it
// with, in the user's configuration directory; never its filters.

#include "dialogpick.h"
#include "entry/layoutmemory.h"
#include "flexgrid/flexgrid.h"
#include "hostdialogfixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the user sees of a dialog: its size, its place and the grid's column widths in view
// order, and what the first filter box holds.
struct Seen {
    QSize size;
    QPoint place;
    QList<int> widths;
    QString filter;
    int sortSection = -1;
    // The place is compared apart: a window manager puts a window's frame around the place
    // it was given, a title bar's height or a border's width from it.
    bool operator==(const Seen& other) const
    {
        return size == other.size && widths == other.widths && filter == other.filter
               && sortSection == other.sortSection;
    }
};

bool nearPlace(QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 4 && std::abs(a.y() - b.y()) <= 32; }

class LayoutMemoryTest : public testsupport::HostDialogTest {
protected:
    void SetUp() override
    {
        HostDialogTest::SetUp();
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    static flexgrid::FlexGrid* vsg(QDialog& dialog) { return dialog.findChild<flexgrid::FlexGrid*>("VSG"); }

    static Seen seen(QDialog& dialog)
    {
        Seen s{dialog.size(), dialog.pos(), {}, {}, -1};
        QHeaderView* header = vsg(dialog)->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                s.widths << header->sectionSize(header->logicalIndex(visual));
        if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)")))
            s.filter = box->text();
        s.sortSection = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
        return s;
    }

    // Drags the right border of the grid's first shown data column by dx, as the mouse does.
    static void widenFirstColumn(flexgrid::FlexGrid& grid, int dx)
    {
        QHeaderView* header = grid.horizontalHeader();
        int section = 0;
        while (section < header->count() && header->isSectionHidden(section))
            ++section;
        // The tick column is narrow; the one after it is a text column.
        ++section;
        QWidget* bar = header->viewport();
        const QPoint border(header->sectionViewportPosition(section) + header->sectionSize(section) - 1,
                            header->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, border);
        QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(dx, 0)),
                         bar->mapToGlobal(QPointF(border + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, border + QPoint(dx, 0));
    }

    // Opens the kind, lets `user` act, and returns what the dialog showed when it opened.
    Seen open(gBillType kind, const std::function<void(QDialog&)>& user = {})
    {
        Seen atOpen;
        testsupport::PickWith(m_host, kind, [&](QDialog& dialog) {
            QTest::qWait(200); // a window manager places the window and tells its frame
            atOpen = seen(dialog);
            if (user)
                user(dialog);
            testsupport::ClickButton(dialog, "cmdExit");
        });
        return atOpen;
    }

    // The user's changes: a bigger window elsewhere, a wider column, a filter typed.
    static void rearrange(QDialog& dialog)
    {
        dialog.resize(dialog.size() + QSize(120, 90));
        dialog.move(dialog.pos() + QPoint(-60, 50));
        QTest::qWait(200); // a window manager places the window and tells its frame
        widenFirstColumn(*vsg(dialog), 40);
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("PD"));
    }

    QTemporaryDir m_config;
};

TEST_F(LayoutMemoryTest, TheNextDialogOfTheKindOpensAsTheUserLeftItButForTheFilters)
{
    const Seen otherKind = open(gBillTypeBack);
    const Seen design = open(gBillTypeStkChk);
    Seen left;
    open(gBillTypeStkChk, [&](QDialog& dialog) {
        rearrange(dialog);
        left = seen(dialog);
    });
    ASSERT_NE(left.size, design.size);
    ASSERT_NE(left.widths, design.widths);
    EXPECT_TRUE(QFile::exists(m_config.path() + QStringLiteral("/QivBillSelect63/layouts.conf")));

    const Seen again = open(gBillTypeStkChk);
    EXPECT_EQ(again.size, left.size);
    EXPECT_TRUE(nearPlace(again.place, left.place))
        << again.place.x() << "," << again.place.y() << " kept " << left.place.x() << "," << left.place.y();
    ASSERT_FALSE(nearPlace(left.place, design.place));
    EXPECT_EQ(again.widths, left.widths);
    EXPECT_EQ(again.filter, QString()); // the filters start clear
    // Another kind keeps its own layout; the statements are those of the design.
    const qsizetype traced = m_trace.size();
    EXPECT_EQ(open(gBillTypeBack), otherKind);
    EXPECT_EQ(m_trace.mid(traced).filter(QStringLiteral("SELECT IsSelected")).size(), 1);
}

TEST_F(LayoutMemoryTest, OffTheHostGetsTheDesignAndNothingIsWritten)
{
    const Seen design = open(gBillTypeStkChk);
    QFile::remove(entry::LayoutMemory::FilePath());
    m_host.RememberLayout(false);
    open(gBillTypeStkChk, rearrange);
    EXPECT_EQ(open(gBillTypeStkChk), design);
    EXPECT_FALSE(QFile::exists(entry::LayoutMemory::FilePath()));
    m_host.RememberLayout(true);
    clsMain another; // a new clsMain leaves the host's choice as it is
    EXPECT_TRUE(another.RememberLayout());
}

// A file that is corrupted, cut or not a settings file at all, or a place that cannot be
// written: the design layout, no error box, and a corrupted file is written anew on leaving.
TEST_F(LayoutMemoryTest, ABadFileGivesTheDesignSilently)
{
    const Seen design = open(gBillTypeStkChk);
    const QByteArray contents[] = {
        QByteArray("\x00\xff\xfe garbage [[[ = \n@ByteArray(\x01\x02", 24),
        QByteArray("[Kind5]\nGeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\nVSG\\Columns=IsSelected, X\n"
                   "VSG\\Header=@ByteArray(\\0\\0\\0\\xff\\0\\0)\n"),
        QByteArray("[Kind5]\nGeometry=12\nVSG\\Header=@ByteArray(not a header)\n"),
    };
    for (const QByteArray& content : contents) {
        QDir().mkpath(m_config.path() + QStringLiteral("/QivBillSelect63"));
        QFile file(entry::LayoutMemory::FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        EXPECT_EQ(open(gBillTypeStkChk), design) << content.toStdString();
        EXPECT_TRUE(m_boxes->boxes.isEmpty());
    }
    // Left rearranged over a corrupted file: kept all the same.
    Seen left;
    open(gBillTypeStkChk, [&](QDialog& dialog) {
        rearrange(dialog);
        left = seen(dialog);
    });
    EXPECT_EQ(open(gBillTypeStkChk).widths, left.widths);

    // The configuration directory is a file: nothing can be written.
    QFile::remove(entry::LayoutMemory::FilePath());
    const QString blocked = m_config.path() + QStringLiteral("/blocked");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked));
    open(gBillTypeStkChk, rearrange);
    EXPECT_EQ(open(gBillTypeStkChk), design);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// A double-click on a column border fits the column and closes nothing; 恢复默认列宽 gives
// the design widths back and forgets the kept ones.
TEST_F(LayoutMemoryTest, FittingAndDefaultColumns)
{
    const Seen design = open(gBillTypeStkChk);
    bool stayed = false;
    int narrowed = 0, fitted = 0;
    open(gBillTypeStkChk, [&](QDialog& dialog) {
        flexgrid::FlexGrid& grid = *vsg(dialog);
        widenFirstColumn(grid, -25);
        QHeaderView* header = grid.horizontalHeader();
        int section = 0;
        while (header->isSectionHidden(section))
            ++section;
        ++section;
        narrowed = header->sectionSize(section);
        const QPoint border(header->sectionViewportPosition(section) + header->sectionSize(section) - 1,
                            header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
        fitted = header->sectionSize(section);
        stayed = dialog.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_GT(fitted, narrowed);

    Seen back;
    open(gBillTypeStkChk, [&](QDialog& dialog) {
        emit vsg(dialog)->defaultColumnsRequested();
        back = seen(dialog);
    });
    EXPECT_EQ(back.widths, design.widths);
    EXPECT_EQ(open(gBillTypeStkChk).widths, design.widths);
}

// The captions of the grid's shown columns, left to right as the user sees them.
QStringList shownCaptions(flexgrid::FlexGrid& grid)
{
    QStringList captions;
    QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << grid.TextMatrix(0, logical + grid.FixedCols());
    }
    return captions;
}

// A column dragged by its header to another place stays there when a new search fills the
// grid, and in the next dialog of the kind.
TEST_F(LayoutMemoryTest, AMovedColumnStaysWhereTheUserPutIt)
{
    QStringList design, moved, afterSearch;
    open(gBillTypeStkChk, [&](QDialog& dialog) {
        flexgrid::FlexGrid& grid = *vsg(dialog);
        design = shownCaptions(grid);
        // Drag the last shown column's header onto the second one's place.
        QHeaderView* header = grid.horizontalHeader();
        int last = header->count() - 1;
        while (header->isSectionHidden(header->logicalIndex(last)))
            --last;
        const int from = header->logicalIndex(last);
        const int onto = header->logicalIndex(1);
        QWidget* bar = header->viewport();
        const QPoint start(header->sectionViewportPosition(from) + header->sectionSize(from) / 2, header->height() / 2);
        const QPoint end(header->sectionViewportPosition(onto) + 3, header->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = start + (end - start) * step / 4;
            QMouseEvent move(QEvent::MouseMove, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, end);
        moved = shownCaptions(grid);
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("PD"));
        afterSearch = shownCaptions(grid);
    });
    ASSERT_NE(moved, design);
    EXPECT_EQ(moved.size(), design.size());
    EXPECT_EQ(afterSearch, moved);
    QStringList again;
    open(gBillTypeStkChk, [&](QDialog& dialog) { again = shownCaptions(*vsg(dialog)); });
    EXPECT_EQ(again, moved);
}

// A dialog with an owner window keeps its place relative to that window: centred over it
// while the user leaves it there, and where the user moved it, wherever the window is now.
TEST_F(LayoutMemoryTest, ADialogOfAnOwnerWindowKeepsItsPlaceRelativeToIt)
{
    QWidget window;
    window.setGeometry(190, 140, 420, 320); // the dialog fits the screen around it
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    m_host.SetOwner(&window);
    const auto offset = [&](QDialog& dialog) {
        return dialog.frameGeometry().center() - window.frameGeometry().center();
    };
    QPoint centred, moved, kept;
    open(gBillTypeStkChk, [&](QDialog& dialog) { centred = offset(dialog); });
    open(gBillTypeStkChk, [&](QDialog& dialog) {
        dialog.move(dialog.pos() + QPoint(70, 40));
        QTest::qWait(200); // a window manager places the window and tells its frame
        moved = offset(dialog);
    });
    window.move(170, 110);
    QTRY_COMPARE(window.pos(), QPoint(170, 110));
    open(gBillTypeStkChk, [&](QDialog& dialog) { kept = offset(dialog); });
    m_host.SetOwner(nullptr);
    EXPECT_TRUE(nearPlace(centred, QPoint())) << centred.x() << "," << centred.y();
    EXPECT_FALSE(nearPlace(moved, centred));
    EXPECT_TRUE(nearPlace(kept, moved)) << kept.x() << "," << kept.y() << " kept " << moved.x() << "," << moved.y();
}

} // namespace
