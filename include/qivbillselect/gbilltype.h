#pragma once

#include <QtGlobal>

/// What a pick is for: 33 kinds of bill, the master-data kinds and the process-count
/// sheets. A 32-bit signed enumeration; the names and values are part of the public
/// interface (hosts pass the numbers over COM).
enum gBillType : qint32 {
    gBillTypeBack = 0,
    gBillTypeUsher = 1,
    gBillTypePO = 2,
    gBillTypePOAccept = 3,
    gBillTypePOBack = 4,
    gBillTypeStkChk = 5,
    gBillTypeStockSet = 6,
    gBillTypeSwapOut = 7,
    gBillTypeSwapIn = 8,
    gBillTypeProd = 9,
    gBillTypeBom = 10,
    gBillTypeJo_Bom = 11,
    gBillTypePlanSet = 12,
    gBillTypeQIV_Pays = 13,
    gBillTypeMaterial = 14,
    gBillTypeCustomer = 15,
    gBillTypeGoods = 16,
    gBillTypeStuf = 17,
    gBillTypeSupplier = 18,
    gBillTypeSupply = 19,
    gBillTypeStore = 20,
    gBillTypeWarehouse = 21,
    gBillTypeQivOrder = 22,
    gBillTypeQivOrderForm = 23,
    gBillTypeProcedueCommand = 24,
    gBillTypeProcedueSendOut = 25,
    gBillTypeProcedueCallBack = 26,
    gBillTypeProceduePays = 27,
    gBillTypeTurnOffStore = 28,
    gBillTypeTurnOffBox = 29,
    gBillTypeTurnOffDelivery = 30,
    gBillTypeTurnOffReceipt = 31,
    gBillTypeChargeRepartition = 32,
    gBillTypeMachiningComposing = 33,
    gBillTypeMachiningDictate = 34,
    gBillTypeMachiningSend = 35,
    gBillTypeMachiningBack = 36,
    gBillTypeProdBalance = 37,
    gBillTypePackUseEmbryo = 38,
    gBillTypeStufCompress = 39,
    gBillTypeCmpRegister = 40,
    gBillTypeSalPG = 41,
    gBillTypePDCount = 42,
};

/// The member names in value order, for parsing and printing kinds.
inline constexpr const char* kBillTypeNames[] = {
    "gBillTypeBack", "gBillTypeUsher", "gBillTypePO", "gBillTypePOAccept", "gBillTypePOBack",
    "gBillTypeStkChk", "gBillTypeStockSet", "gBillTypeSwapOut", "gBillTypeSwapIn", "gBillTypeProd",
    "gBillTypeBom", "gBillTypeJo_Bom", "gBillTypePlanSet", "gBillTypeQIV_Pays", "gBillTypeMaterial",
    "gBillTypeCustomer", "gBillTypeGoods", "gBillTypeStuf", "gBillTypeSupplier", "gBillTypeSupply",
    "gBillTypeStore", "gBillTypeWarehouse", "gBillTypeQivOrder", "gBillTypeQivOrderForm",
    "gBillTypeProcedueCommand", "gBillTypeProcedueSendOut", "gBillTypeProcedueCallBack",
    "gBillTypeProceduePays", "gBillTypeTurnOffStore", "gBillTypeTurnOffBox", "gBillTypeTurnOffDelivery",
    "gBillTypeTurnOffReceipt", "gBillTypeChargeRepartition", "gBillTypeMachiningComposing",
    "gBillTypeMachiningDictate", "gBillTypeMachiningSend", "gBillTypeMachiningBack",
    "gBillTypeProdBalance", "gBillTypePackUseEmbryo", "gBillTypeStufCompress", "gBillTypeCmpRegister",
    "gBillTypeSalPG", "gBillTypePDCount",
};
inline constexpr int kBillTypeCount = 43;
