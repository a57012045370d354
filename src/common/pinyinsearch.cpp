#include "common/pinyinsearch.h"

#include "common/pinyin.h"
#include "flexgrid/flexgrid.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace common {

bool TypedAsPinyin(const QString& typed)
{
    const QString folded = FoldForMatching(typed);
    return !folded.isEmpty()
           && std::all_of(folded.begin(), folded.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// QStringView(key).contains(folded, Qt::CaseInsensitive) for a key given as UTF-8 and a folded
// text given also as its ASCII bytes when it is ASCII (`asciiFolded`, else empty): an ASCII key
// is compared byte by byte, which is what the case-insensitive comparison does with ASCII.
bool keyContains(QByteArrayView key, const QString& folded, const QByteArray& asciiFolded)
{
    if (!asciiFolded.isEmpty() && isAscii(key)) {
        const char* const begin = key.data();
        const auto same = [](char a, char b) { return asciiLower(a) == b; };
        return std::search(begin, begin + key.size(), asciiFolded.begin(), asciiFolded.end(), same)
               != begin + key.size();
    }
    return QString::fromUtf8(key).contains(folded, Qt::CaseInsensitive);
}

} // namespace

ado::RowPass PinyinRowPass(const QString& keyField, const QString& nameField, const QString& typed)
{
    const QString folded = FoldForMatching(typed);
    const QByteArray asciiFolded = folded.isEmpty() || !isAscii(folded.toUtf8()) ? QByteArray() : folded.toLatin1();
    ado::RowPass pass;
    pass.fields = {keyField, nameField};
    pass.keep = [folded](const QStringList& texts) {
        // The key as LIKE compares it (ASCII letters without case); the name folded.
        return QStringView(texts[0]).contains(folded, Qt::CaseInsensitive) || PinyinText(texts[1]).Contains(folded);
    };
    // The same inside SQLite, on the bytes it holds: folded once here, not per row.
    pass.keepUtf8 = [folded, asciiFolded](const QByteArrayView* texts) {
        return keyContains(texts[0], folded, asciiFolded) || PinyinContainsUtf8(texts[1], folded);
    };
    return pass;
}

QAction* AddPinyinMenuItem(flexgrid::FlexGrid& grid, std::function<bool()> isOn)
{
    QMenu* menu = grid.contextMenu();
    menu->addSeparator();
    QAction* pinyin = menu->addAction(QStringLiteral("拼音检索"));
    pinyin->setObjectName(QStringLiteral("mnuPinyin"));
    pinyin->setCheckable(true);
    QObject::connect(menu, &QMenu::aboutToShow, pinyin,
                     [pinyin, isOn = std::move(isOn)] { pinyin->setChecked(isOn()); });
    return pinyin;
}

} // namespace common
