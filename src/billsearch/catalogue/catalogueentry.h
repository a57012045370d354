#pragma once

#include "qivbillselect/gbilltype.h"

#include <QString>
#include <optional>
#include <vector>

namespace billsearch {

/// The fixed input slots of the bill search panel, in the order entries list them.
enum class Slot { Text0, Text1, Text2, GoodsButton, Combo0, Combo1, Date0, Date1, Date2, Posted, Finished };

/// A combo's dictionary lookup: table, key column, display column ("" = none) and the
/// width the key is padded or cut to.
struct Lookup {
    const char* table;
    const char* keyColumn;
    const char* displayColumn;
    int width;
};

/// How an entry sets up one slot. A null tag or caption keeps the design value; "" is an
/// empty tag. A combo slot may fill its list from a lookup (none: the list stays empty).
struct SlotSetup {
    Slot slot;
    const char* tag = nullptr;
    const char* caption = nullptr;
    bool shown = true;
    std::optional<Lookup> lookup = std::nullopt;
};

/// One grid column to show, with its header. IsKey is kept with the rule but read by nothing.
struct ColumnRule {
    const char* columnName;
    const char* caption;
    bool isKey;
};

/// What an entry does to the filter clause before it is appended.
enum class ClauseTreatment {
    None,
    /// Upper-cases the clause and filters the supplier on the joined purchase order B.
    SupplierFromPurchaseOrder,
};

/// The catalogue entry of one bill kind: everything the bill search control needs to
/// search and show that kind's documents. The statement's head is the text before the
/// main table and the text after it (the main table is spliced in between).
struct CatalogueEntry {
    gBillType kind;
    const char* frameCaption;
    const char* mainTable;
    const char* keyColumn;
    std::vector<SlotSetup> panel; // applied in order: a later setup of a slot wins
    std::vector<ColumnRule> rules;
    const char* headBeforeTable;
    const char* headAfterTable;
    ClauseTreatment treatment = ClauseTreatment::None;
    const char* grouping = ""; // fragments that follow InitSQL (only the attendance records)

    // What the head reads under the alias A when that is not the main table itself: a
    // derived table spliced in where the main table would stand (nullptr: the main table).
    const char* derivedTable = nullptr;
};

/// The entries of one family of bills, in kind order.
struct CatalogueFamily {
    std::vector<CatalogueEntry> entries;
};

/// Joins lists of slot setups or column rules (a family's shared rows and an entry's own).
template <typename T>
std::vector<T> Concat(std::vector<T> first, const std::vector<T>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace billsearch
