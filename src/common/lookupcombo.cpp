#include "common/lookupcombo.h"

#include "ado/connection.h"
#include "common/lookupnarrowing.h"
#include "common/sqltext.h"
#include "forms/combolistwidth.h"

#include <QComboBox>

namespace common {

QString LookupStatement(const QString& table, const QString& keyColumn, const QString& displayColumn, qint16 width)
{
    // The fragments are joined as they stand: two blanks after DISTINCT, two before FROM.
    // The cast pads a key to the width but also cuts a longer one, so the whole key comes
    // along as a second column (and orders keys that agree up to the width).
    if (!TrimBlanks(displayColumn).isEmpty())
        return QStringLiteral("SELECT DISTINCT ") + QStringLiteral(" TmpName=CAST([") + keyColumn
               + QStringLiteral("] AS Char(") + QString::number(width) + QStringLiteral("))+'|'+[") + displayColumn
               + QStringLiteral("] ,TmpKey=[") + keyColumn + QStringLiteral("] ") + QStringLiteral(" FROM ") + table
               + QStringLiteral(" ORDER BY TmpName,TmpKey ");
    return QStringLiteral("SELECT DISTINCT ") + QStringLiteral(" TmpName=[") + keyColumn + QStringLiteral("] ")
           + QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY TmpName ");
}

void FillLookupCombo(ado::Connection* connection, QComboBox& combo, const QString& table, const QString& keyColumn,
                     const QString& displayColumn, qint16 width)
{
    combo.clear();
    combo.setEditText(QString());
    if (combo.isEditable())
        LookupNarrowing::Attach(combo);
    if (TrimBlanks(table).isEmpty() || TrimBlanks(keyColumn).isEmpty() || !connection)
        return;
    try {
        const ado::RecordsetPtr result = connection->Execute(LookupStatement(table, keyColumn, displayColumn, width));
        if (!result || result->RecordCount() <= 0 || result->FieldCount() < 1)
            return;
        const bool wholeKeys = result->FieldCount() >= 2;
        for (int row = 0; row < result->RowCount(); ++row) {
            QString item = TrimBlanks(result->Text(row, 0));
            // A key longer than the width was cut by the cast: the item shows it whole.
            if (wholeKeys && !item.isEmpty()) {
                const QString key = TrimBlanks(result->Text(row, 1));
                if (key.size() > width)
                    item = TrimBlanks(key + item.mid(item.indexOf(QLatin1Char('|'))));
            }
            if (!item.isEmpty())
                combo.addItem(item);
        }
        // Adding to an empty editable combo makes the first item its text; the text stays empty.
        combo.setEditText(QString());
        combo.setCurrentIndex(-1);
    } catch (const std::exception&) {
        // Silent by design: a lookup that cannot be filled leaves the list as it is.
    }
    // The list opens as wide as its widest "key | name" item: the combo is narrower.
    forms::FitListToItems(combo);
}

QString GetComboKey(const QString& text, const QString& separator)
{
    const QString sep = separator.isEmpty() ? QStringLiteral("|") : separator;
    const qsizetype at = text.indexOf(sep, 0, Qt::CaseSensitive);
    if (at < 0)
        return text;
    return TrimBlanks(text.left(at));
}

} // namespace common
