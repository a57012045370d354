#include "billsearch/catalogue/catalogue.h"

#include "billsearch/catalogue/families.h"

namespace billsearch {

namespace {

// The families in the order they are consulted; no kind belongs to two of them.
using FamilyFunction = const CatalogueFamily& (*)();
constexpr FamilyFunction kFamilies[] = {
    WarehouseBills, PurchaseAndBomSheets, ProductionBills,       ProcessOutsourcing,
    FinishedGoods,  MaterialProcessing,   PaymentsAndAttendance, BlankUseStaffGroupsRegistration,
};

QString treated(const QString& clause, ClauseTreatment treatment)
{
    switch (treatment) {
    case ClauseTreatment::None:
        return clause;
    case ClauseTreatment::SupplierFromPurchaseOrder:
        // The supplier of a receipt or return is the one of its purchase order (B).
        return clause.toUpper().replace(QStringLiteral("A.[SUPPLIER_ID]"), QStringLiteral("B.[SUPPLIER_ID]"));
    }
    return clause;
}

} // namespace

const CatalogueEntry* FindCatalogueEntry(int kind)
{
    for (FamilyFunction family : kFamilies)
        for (const CatalogueEntry& entry : family().entries)
            if (entry.kind == kind)
                return &entry;
    return nullptr;
}

QString CatalogueStatement(const CatalogueEntry& entry, const QString& clause, const QString& initSQL, bool sortDesc)
{
    const char* source = entry.derivedTable ? entry.derivedTable : entry.mainTable;
    QString statement =
        QString::fromUtf8(entry.headBeforeTable) + QLatin1String(source) + QString::fromUtf8(entry.headAfterTable);
    statement += QStringLiteral(" WHERE 1=1 ") + treated(clause, entry.treatment) + initSQL
                 + QString::fromUtf8(entry.grouping) + QStringLiteral(" ORDER BY A.") + QLatin1String(entry.keyColumn);
    if (sortDesc)
        statement += QStringLiteral(" DESC");
    return statement;
}

} // namespace billsearch
