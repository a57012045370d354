// The layout action of billselect: one line per visible named control of the dialog, its
// place in the client area and whether its frame and window show it whole; then the width
// each combo's list opens at against its widest item, each shown grid column's width,
// caption width and alignment, and the dialog's minimum size. Run on the platform the run
// names (offscreen unless QT_QPA_PLATFORM says otherwise) at each scale below.
// QIV_TEST_SCALES 1 1.5

#include "demofixture.h"

#include <QHash>
#include <QPair>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Line {
    QRect rect;
    bool inside = false;
};

// Everything the layout action of the kind's dialog prints.
QStringList layoutOutput(int kind)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"),
                  {QStringLiteral("--db"), QStringLiteral("sqlite:") + testsupport::DemoDatabasePath(),
                   QStringLiteral("--today"), QStringLiteral("2026-12-13"), QString::number(kind),
                   QStringLiteral("--do"), QStringLiteral("layout"), QStringLiteral("--do"), QStringLiteral("exit")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The layout lines of the kind's dialog, by control name.
QHash<QString, Line> layoutOf(int kind, QStringList* malformed)
{
    static const QRegularExpression shape(
        QStringLiteral("^LAYOUT (\\S+) (-?\\d+) (-?\\d+) (\\d+) (\\d+) inside=(yes|no)$"));
    QHash<QString, Line> lines;
    for (const QString& text : layoutOutput(kind)) {
        if (!text.startsWith(QLatin1String("LAYOUT")))
            continue;
        const QRegularExpressionMatch match = shape.match(text);
        if (!match.hasMatch()) {
            *malformed << text;
            continue;
        }
        lines.insert(match.captured(1), {QRect(match.captured(2).toInt(), match.captured(3).toInt(),
                                               match.captured(4).toInt(), match.captured(5).toInt()),
                                         match.captured(6) == QLatin1String("yes")});
    }
    return lines;
}

TEST(LayoutAction, PrintsEachNamedControlInTheClientAreaAndWhetherItIsShownWhole)
{
    QStringList malformed;
    const QHash<QString, Line> lines = layoutOf(42, &malformed);
    EXPECT_EQ(malformed, QStringList());
    for (const char* name :
         {"Frame1", "txtNo", "Label3", "dtpBegin_Date(0)", "cmdClear", "cmdSearch", "chkAll", "cmdOK", "VSG"})
        EXPECT_TRUE(lines.contains(QLatin1String(name))) << name;
    // A date picker is one control: its inner parts are not listed.
    EXPECT_FALSE(lines.contains(QStringLiteral("date")));
    // Places are relative to the client area: the frame's buttons lie inside the frame.
    const QRect frame = lines.value(QStringLiteral("Frame1")).rect;
    EXPECT_TRUE(frame.contains(lines.value(QStringLiteral("cmdClear")).rect));
    EXPECT_TRUE(frame.contains(lines.value(QStringLiteral("cmdSearch")).rect));
    for (auto line = lines.cbegin(); line != lines.cend(); ++line)
        EXPECT_TRUE(line->inside) << line.key().toStdString();
}

struct Column {
    QString grid;
    int index = 0;
    int width = 0;
    int header = 0;
    QString align;
};

TEST(LayoutAction, PrintsTheComboListsGridColumnsAndMinimumSize)
{
    static const QRegularExpression popupShape(QStringLiteral("^POPUP (\\S+) (\\d+) (\\d+)$"));
    static const QRegularExpression columnShape(
        QStringLiteral("^COLUMN (\\S+) (\\d+) (\\d+) (\\d+) (left|right|center)$"));
    static const QRegularExpression minShape(QStringLiteral("^MINSIZE (\\d+) (\\d+)$"));
    // Kind 0 lists stores and suppliers ("code | name"); kind 13 has amounts.
    for (int kind : {0, 13}) {
        QHash<QString, QPair<int, int>> popups;
        QList<Column> columns;
        QSize minimum;
        QStringList malformed;
        for (const QString& text : layoutOutput(kind)) {
            if (text.startsWith(QLatin1String("POPUP"))) {
                const QRegularExpressionMatch m = popupShape.match(text);
                if (m.hasMatch())
                    popups.insert(m.captured(1), {m.captured(2).toInt(), m.captured(3).toInt()});
                else
                    malformed << text;
            } else if (text.startsWith(QLatin1String("COLUMN"))) {
                const QRegularExpressionMatch m = columnShape.match(text);
                if (m.hasMatch())
                    columns.append({m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                    m.captured(5)});
                else
                    malformed << text;
            } else if (text.startsWith(QLatin1String("MINSIZE"))) {
                const QRegularExpressionMatch m = minShape.match(text);
                if (m.hasMatch())
                    minimum = QSize(m.captured(1).toInt(), m.captured(2).toInt());
                else
                    malformed << text;
            }
        }
        EXPECT_EQ(malformed, QStringList()) << "kind " << kind;
        // Both combos of the bill panel are listed; a filled list opens wider than its widest item.
        EXPECT_TRUE(popups.contains(QStringLiteral("cmbFilter(0)"))) << "kind " << kind;
        int filled = 0;
        for (auto p = popups.cbegin(); p != popups.cend(); ++p)
            if (p->second > 0) {
                ++filled;
                EXPECT_GT(p->first, p->second + 6) << "kind " << kind << " " << p.key().toStdString();
            }
        EXPECT_GE(filled, 1) << "kind " << kind;
        // Every shown column shows its whole caption; the tick column's box stands in the middle.
        ASSERT_FALSE(columns.isEmpty()) << "kind " << kind;
        EXPECT_EQ(columns.first().align, QStringLiteral("center")) << "kind " << kind;
        for (const Column& c : columns)
            EXPECT_GT(c.width, c.header) << "kind " << kind << " column " << c.index;
        if (kind == 13)
            EXPECT_TRUE(std::any_of(columns.cbegin(), columns.cend(), [](const Column& c) {
                return c.align == QLatin1String("right");
            })) << "the amounts stand right";
        EXPECT_GT(minimum.width(), 400) << "kind " << kind;
        EXPECT_GT(minimum.height(), 300) << "kind " << kind;
    }
}

} // namespace
