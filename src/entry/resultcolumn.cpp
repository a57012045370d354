// Each kind's key column and result column, read from what the dialogs are built from: the
// bill catalogue, the pickers' designs, and the fixed columns of the material picker and
// the process-count dialog (tests/entry/tst_resultcolumn.cpp runs every kind's pick and
// compares these with the table it really writes).

#include "qivbillselect/resultcolumn.h"
#include "billsearch/catalogue/catalogue.h"
#include "entry/dispatch.h"
#include "pickers/designs.h"

#include <QRegularExpression>

namespace qivbillselect {

namespace {

constexpr int kDefaultKeyColumnLen = 30; // the bill search control's own width

// The result table of a picker: its design's key column and column type.
ResultColumn fromDesign(const pickers::PickerDesign& design)
{
    ResultColumn column;
    column.keyColumn = column.name = QLatin1String(design.keyColumn);
    column.type = QLatin1String(design.keyColumnType);
    return column;
}

const pickers::PickerDesign* pickerDesign(gBillType kind)
{
    switch (kind) {
    case gBillTypeCustomer:
        return &pickers::CustomerPicker();
    case gBillTypeGoods:
        return &pickers::GoodsPicker();
    case gBillTypeSupplier:
        return &pickers::SupplierPicker();
    case gBillTypeStore:
        return &pickers::StorePicker();
    default:
        return nullptr;
    }
}

} // namespace

ResultColumn ResultColumnOf(gBillType kind, qint16 keyColumnLen)
{
    const entry::DispatchEntry* dispatch = entry::FindDispatchEntry(kind);
    if (!dispatch)
        return {};
    ResultColumn column;
    if (const billsearch::CatalogueEntry* bill = billsearch::FindCatalogueEntry(kind)) {
        column.keyColumn = column.name = QLatin1String(bill->keyColumn);
        column.type = QStringLiteral("Varchar(%1)").arg(keyColumnLen > 0 ? keyColumnLen : kDefaultKeyColumnLen);
        column.widthIsKeyColumnLen = true;
    } else if (const pickers::PickerDesign* design = pickerDesign(kind)) {
        column = fromDesign(*design);
    } else if (kind == gBillTypeMaterial) {
        // The chosen list's ids (vsgDes), as whole numbers.
        column.keyColumn = column.name = QStringLiteral("Material_ID");
        column.type = QStringLiteral("Int");
    } else if (kind == gBillTypePDCount) {
        column.keyColumn = column.name = QStringLiteral("PDCounts_No");
        column.type = QStringLiteral("Varchar(15)");
    } else {
        return {};
    }
    column.dialog = QString::fromUtf8(dispatch->caption);
    static const QRegularExpression width(QStringLiteral("^Varchar\\((\\d+)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = width.match(column.type); match.hasMatch())
        column.width = match.captured(1).toInt();
    return column;
}

} // namespace qivbillselect
