#pragma once

/**
 * @file gbilltype.h
 * @brief The kinds of pick (gBillType) and their names.
 */

#include <QtGlobal>

/**
 * @brief What a pick is for: 33 kinds of bill, the master-data kinds and the process-count
 *        sheets.
 *
 * A 32-bit signed enumeration; the names and values are part of the public interface
 * (hosts pass the numbers over COM). The kinds 17, 19, 21 and 22 open no dialog. The README
 * ("The kinds") gives each kind's dialog caption; qivbillselect::ResultColumnOf()
 * (resultcolumn.h) its result column.
 */
enum gBillType : qint32 {
    gBillTypeBack = 0,                ///< production material returns (生产退料)
    gBillTypeUsher = 1,               ///< production material issues (生产领用)
    gBillTypePO = 2,                  ///< purchase orders (采购单)
    gBillTypePOAccept = 3,            ///< purchase receipts (采购收货)
    gBillTypePOBack = 4,              ///< purchase returns (采购退货)
    gBillTypeStkChk = 5,              ///< stock-count sheets (盘点单)
    gBillTypeStockSet = 6,            ///< stock gain and loss sheets (损益单)
    gBillTypeSwapOut = 7,             ///< store transfers out (调出单)
    gBillTypeSwapIn = 8,              ///< store transfers in (仓库调入)
    gBillTypeProd = 9,                ///< production orders (生产单)
    gBillTypeBom = 10,                ///< BOM sheets (版单)
    gBillTypeJo_Bom = 11,             ///< bulk-material checks (大货核料)
    gBillTypePlanSet = 12,            ///< production plans (生产计划单)
    gBillTypeQIV_Pays = 13,           ///< payments (付款单)
    gBillTypeMaterial = 14,           ///< materials: the material picker (物料自由选择)
    gBillTypeCustomer = 15,           ///< customers (shops): the customer picker (客户选择)
    gBillTypeGoods = 16,              ///< goods: the goods picker (货品选择)
    gBillTypeStuf = 17,               ///< staff; opens no dialog
    gBillTypeSupplier = 18,           ///< suppliers: the supplier picker (供应商选择)
    gBillTypeSupply = 19,             ///< supplies; opens no dialog
    gBillTypeStore = 20,              ///< material stores: the store picker (物料仓选择)
    gBillTypeWarehouse = 21,          ///< warehouses; opens no dialog
    gBillTypeQivOrder = 22,           ///< orders; opens no dialog
    gBillTypeQivOrderForm = 23,       ///< customer order forms (订单表)
    gBillTypeProcedueCommand = 24,    ///< process outsourcing instructions (工序加工指令单)
    gBillTypeProcedueSendOut = 25,    ///< process outsourcing send-out notes (工序加工发出单)
    gBillTypeProcedueCallBack = 26,   ///< process outsourcing call-back notes (工序加工回收单)
    gBillTypeProceduePays = 27,       ///< process outsourcing payments (工序加工付款单)
    gBillTypeTurnOffStore = 28,       ///< finished-goods store (成品仓)
    gBillTypeTurnOffBox = 29,         ///< finished-goods packing lists (成品仓装箱)
    gBillTypeTurnOffDelivery = 30,    ///< finished-goods deliveries (成品仓出货单)
    gBillTypeTurnOffReceipt = 31,     ///< finished-goods receipts (成品入仓单)
    gBillTypeChargeRepartition = 32,  ///< charge apportioning sheets (费用摊销单)
    gBillTypeMachiningComposing = 33, ///< material-processing compositions (物料加工组成单)
    gBillTypeMachiningDictate = 34,   ///< material-processing instructions (物料加工指令单)
    gBillTypeMachiningSend = 35,      ///< material-processing send-out notes (物料加工发出单)
    gBillTypeMachiningBack = 36,      ///< material-processing call-back notes (物料加工回收单)
    gBillTypeProdBalance = 37,        ///< production-order gain and loss sheets (生产单损益单)
    gBillTypePackUseEmbryo = 38,      ///< blank-material issues (胚料领用)
    gBillTypeStufCompress = 39,       ///< staff groups (员工组合)
    gBillTypeCmpRegister = 40,        ///< group registrations (组登记单)
    gBillTypeSalPG = 41,              ///< attendance records (考勤记录)
    gBillTypePDCount = 42,            ///< process-count sheets (工序计数)
};

namespace qivbillselect {

/** @brief The number of gBillType members: the kinds 0 to 42. */
inline constexpr int kBillTypeCount = 43;

/**
 * @brief The gBillType member names in value order ("gBillTypeBack" for 0, ...), for
 *        parsing and printing kinds.
 *
 * @code
 * for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind)
 *     std::printf("%2d %s\n", kind, qivbillselect::kBillTypeNames[kind]);
 * @endcode
 */
inline constexpr const char* kBillTypeNames[kBillTypeCount] = {
    "gBillTypeBack",
    "gBillTypeUsher",
    "gBillTypePO",
    "gBillTypePOAccept",
    "gBillTypePOBack",
    "gBillTypeStkChk",
    "gBillTypeStockSet",
    "gBillTypeSwapOut",
    "gBillTypeSwapIn",
    "gBillTypeProd",
    "gBillTypeBom",
    "gBillTypeJo_Bom",
    "gBillTypePlanSet",
    "gBillTypeQIV_Pays",
    "gBillTypeMaterial",
    "gBillTypeCustomer",
    "gBillTypeGoods",
    "gBillTypeStuf",
    "gBillTypeSupplier",
    "gBillTypeSupply",
    "gBillTypeStore",
    "gBillTypeWarehouse",
    "gBillTypeQivOrder",
    "gBillTypeQivOrderForm",
    "gBillTypeProcedueCommand",
    "gBillTypeProcedueSendOut",
    "gBillTypeProcedueCallBack",
    "gBillTypeProceduePays",
    "gBillTypeTurnOffStore",
    "gBillTypeTurnOffBox",
    "gBillTypeTurnOffDelivery",
    "gBillTypeTurnOffReceipt",
    "gBillTypeChargeRepartition",
    "gBillTypeMachiningComposing",
    "gBillTypeMachiningDictate",
    "gBillTypeMachiningSend",
    "gBillTypeMachiningBack",
    "gBillTypeProdBalance",
    "gBillTypePackUseEmbryo",
    "gBillTypeStufCompress",
    "gBillTypeCmpRegister",
    "gBillTypeSalPG",
    "gBillTypePDCount",
};

} // namespace qivbillselect

/**
 * @brief The former global name of qivbillselect::kBillTypeNames.
 * @deprecated Use qivbillselect::kBillTypeNames.
 */
[[deprecated("use qivbillselect::kBillTypeNames")]] inline constexpr const auto& kBillTypeNames =
    qivbillselect::kBillTypeNames;

/**
 * @brief The former global name of qivbillselect::kBillTypeCount.
 * @deprecated Use qivbillselect::kBillTypeCount.
 */
[[deprecated("use qivbillselect::kBillTypeCount")]] inline constexpr int kBillTypeCount = qivbillselect::kBillTypeCount;
