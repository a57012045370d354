#pragma once

#include "ado/recordset.h"

#include <QVariant>

namespace testsupport {

// Appends row `row` of `from` to `into` cell by cell, as a row source puts what it reads:
// NULL, integers (Booleans too), doubles and texts.
inline void CopyRow(const ado::Recordset& from, int row, ado::Recordset& into)
{
    for (int c = 0; c < from.FieldCount(); ++c) {
        const QVariant value = from.Value(row, c);
        if (!value.isValid())
            into.PutNull();
        else if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::LongLong)
            into.PutInteger(value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            into.PutDouble(value.toDouble());
        else
            into.PutText(value.toString());
    }
}

} // namespace testsupport
