// The layout action of billselect: one line per visible named control of the dialog, its
// place in the client area and whether its frame and window show it whole.

#include "demofixture.h"

#include <QHash>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct Line {
    QRect rect;
    bool inside = false;
};

// The layout lines of the kind's dialog, by control name.
QHash<QString, Line> layoutOf(int kind, QStringList* malformed)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"),
                  {QStringLiteral("--db"), QStringLiteral("sqlite:") + testsupport::DemoDatabasePath(),
                   QStringLiteral("--today"), QStringLiteral("2026-12-13"), QString::number(kind),
                   QStringLiteral("--do"), QStringLiteral("layout"), QStringLiteral("--do"), QStringLiteral("exit")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    static const QRegularExpression shape(QStringLiteral("^LAYOUT (\\S+) (-?\\d+) (-?\\d+) (\\d+) (\\d+) inside=(yes|no)$"));
    QHash<QString, Line> lines;
    for (const QString& text : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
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
    for (const char* name : {"Frame1", "txtNo", "Label3", "dtpBegin_Date(0)", "cmdClear", "cmdSearch", "chkAll", "cmdOK", "VSG"})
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

} // namespace
