#pragma once

#include "billsearch/catalogue/catalogueentry.h"

namespace billsearch {

// One function per family of bills, each in its own file.
const CatalogueFamily& WarehouseBills();
const CatalogueFamily& PurchaseAndBomSheets();
const CatalogueFamily& ProductionBills();
const CatalogueFamily& ProcessOutsourcing();
const CatalogueFamily& FinishedGoods();
const CatalogueFamily& MaterialProcessing();
const CatalogueFamily& PaymentsAndAttendance();
const CatalogueFamily& BlankUseStaffGroupsRegistration();

} // namespace billsearch
