#pragma once

#include "billsearch/catalogue/catalogueentry.h"

#include <QString>

namespace billsearch {

/// The entry of a kind, asking the families in their fixed order; nullptr for a kind
/// without an entry (the master-data kinds, the process-count sheets, values outside 0-42).
const CatalogueEntry* FindCatalogueEntry(int kind);

/// The whole search statement of an entry: head + " WHERE 1=1 " + the filter clause
/// (after the entry's treatment) + InitSQL (normalised) + grouping + " ORDER BY A." + key
/// column + " DESC" when sortDesc.
QString CatalogueStatement(const CatalogueEntry& entry, const QString& clause, const QString& initSQL, bool sortDesc);

} // namespace billsearch
