#include "common/lookupcombo.h"

#include "ado/connection.h"
#include "common/sqltext.h"
#include "forms/combolistwidth.h"

#include <QComboBox>

namespace common {

QString LookupStatement(const QString& table, const QString& keyColumn, const QString& displayColumn, qint16 width)
{
    // The fragments are joined as they stand: two blanks after DISTINCT, two before FROM.
    if (!TrimBlanks(displayColumn).isEmpty())
        return QStringLiteral("SELECT DISTINCT ") + QStringLiteral(" TmpName=CAST([") + keyColumn
               + QStringLiteral("] AS Char(") + QString::number(width) + QStringLiteral("))+'|'+[") + displayColumn
               + QStringLiteral("] ") + QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY TmpName ");
    return QStringLiteral("SELECT DISTINCT ") + QStringLiteral(" TmpName=[") + keyColumn + QStringLiteral("] ")
           + QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY TmpName ");
}

void FillLookupCombo(ado::Connection* connection, QComboBox& combo, const QString& table, const QString& keyColumn,
                     const QString& displayColumn, qint16 width)
{
    combo.clear();
    combo.setEditText(QString());
    if (TrimBlanks(table).isEmpty() || TrimBlanks(keyColumn).isEmpty() || !connection)
        return;
    try {
        const ado::RecordsetPtr result = connection->Execute(LookupStatement(table, keyColumn, displayColumn, width));
        if (!result || result->RecordCount() <= 0 || result->FieldCount() < 1)
            return;
        for (int row = 0; row < result->RowCount(); ++row) {
            const QString item = TrimBlanks(result->Text(row, 0));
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
