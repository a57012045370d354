#include "common/sqltext.h"

#include <utility>

namespace common {

QString SqlText(const QString& text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
}

namespace {

// Where the text is left once its leading and trailing blanks are cut: [begin, end).
std::pair<qsizetype, qsizetype> withoutBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return {begin, end};
}

} // namespace

QString TrimBlanks(const QString& text)
{
    const auto [begin, end] = withoutBlanks(text);
    return text.mid(begin, end - begin);
}

QString TrimBlanks(QString&& text)
{
    const auto [begin, end] = withoutBlanks(text);
    text.truncate(end);
    text.remove(0, begin);
    return std::move(text);
}

} // namespace common
