#pragma once

#include "pickers/pickerdesign.h"

// The four master-data pickers, each one design the picker pattern reads.
namespace pickers {

/// CtlCustomerVer: customers (shops) from Customer, by number or short name, region,
/// group, way of business, province, city, class and level (1 after a reset).
const PickerDesign& CustomerPicker();
/// CtlGoodsVer: goods from Goods, by number or name, unit price, twelve dictionaries and
/// the launch date.
const PickerDesign& GoodsPicker();
/// CtlSupplierVer: suppliers from m_Supplier, by number or short name and five dictionaries.
const PickerDesign& SupplierPicker();
/// CtlStoreVer: material stores from m_Store, by number or name and machining type.
const PickerDesign& StorePicker();

} // namespace pickers
