// Warehouse bills: production material returns and issues, purchase receipts and returns,
// stock counts, stock gain/loss sheets, store transfers out and in.

#include "billsearch/catalogue/families.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

// Fills a store combo from table m_Store, with Store_ID as the key and Name as the shown text;
// applySlot passes these three names and the 10 to FillLookupCombo as table, key column, display
// column and width. Both combos of the transfer entries take it, for the out store and the in
// store. Their statements join m_Store twice and alias the names as Out_Name=B.Name and
// In_Name=C.Name, so the two store names reach the grid under distinct column keys for their rules
// to match.
const Lookup kStores{"m_Store", "Store_ID", "Name", 10};
// Fills a combo from m_Supplier, keyed by Supplier_ID and showing ShortName. The purchase entries
// use it for Supplier_ID. The material return and issue entries use it for their WorkShop combo,
// so that list offers suppliers. In the purchase statements the supplier comes through the
// purchase order: PO B is joined on Po_No and m_Supplier C on B.Supplier_ID. Those two entries
// also carry ClauseTreatment::SupplierFromPurchaseOrder.
const Lookup kSuppliers{"m_Supplier", "Supplier_ID", "ShortName", 10};

// Rows every warehouse bill shares; an entry's own rows follow and win.
const std::vector<SlotSetup> kShared = {
    {Slot::GoodsButton, "", nullptr, false},
    {Slot::Date1, "PostedDate", "审核日期:"},
    {Slot::Date2, "OpenDate", "输入日期:"},
    {Slot::Posted, "Posted"},
    {Slot::Finished, "Finished", nullptr, false},
};

// Column rules appended after each entry's own rules. A grid column is shown only when some rule
// names it, matched case-insensitively, so a rule only acts on a column the statement returns.
// Posted, PostedDate and Remark appear in the statements that use this list. Remark must stay the
// last element, because the stock-count list below is built by dropping the final element (end() -
// 1), not by name; that statement selects no Remark.
const std::vector<ColumnRule> kSharedRules = {
    {"Posted", "审核", false},
    {"PostedDate", "审核日期", false},
    {"PostUser", "审核人", false},
    {"Remark", "备注", false},
};

// The shared rules without Remark, for the stock count.
const std::vector<ColumnRule> kSharedRulesWithoutRemark(kSharedRules.begin(), kSharedRules.end() - 1);

} // namespace

// Returns the warehouse family, built once on the first call as a function-local static, whose
// initialisation C++ runs exactly once even with concurrent callers. Each entry's panel is
// Concat(kShared, own rows), so the shared rows come first and applySlot applies them in table
// order: a later row for the same slot replaces the earlier tag and caption. For example, the
// stock count's Date2 row retags the input-date range from OpenDate to Add_Date. Entries that set
// Text2 or Combo1 with false hide those inputs and their labels.
const CatalogueFamily& WarehouseBills()
{
    // Each entry gives the bill type, the frame caption, the table, the key column, the panel
    // slots, the column rules, the statement head and tail, and optionally a clause treatment. The
    // rules mark only the key column with true. Every head starts with IsSelected=CAST(0 AS Bit),
    // which becomes the first data column that showColumnsByRules never hides or renames, and ends
    // at "FROM ". Every tail starts with the alias A that its joins use. The ProdAdd subquery
    // keeps one Goods_No (the MAX) per Prod_No, so each bill row joins at most one goods row.
    static const CatalogueFamily family{
        {
            {gBillTypeBack, "生产退料单条件", "m_Back", "m_Back_No",
             Concat(kShared, {
                 {Slot::Text0, "m_Back_No", "退料单号:"},
                 {Slot::Text1, "HandNo", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "Store_ID", "仓库:", true, kStores},
                 {Slot::Combo1, "WorkShop", "退料单位:", true, kSuppliers},
                 {Slot::Date0, "CreateDate", "退料日期:"},
             }),
             Concat<ColumnRule>({
                 {"m_Back_No", "退料单号", true},
                 {"HandNo", "手工单号", false},
                 {"CreateDate", "退料日期", false},
                 {"Store_ID", "收料仓库", false},
                 {"Name", "仓库名称", false},
                 {"WorkShop", "退料单位", false},
                 {"Prod_No", "生产单ID", false},
                 {"Goods_No", "货号", false},
                 {"Goods_Name", "货品名称", false},
                 {"CreateUser", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.m_Back_No,A.HandNo,A.CreateDate,A.Store_ID,B.Name "
             " ,A.WorkShop,A.Prod_No,C.Goods_No,D.Goods_Name,A.CreateUser "
             " ,A.Posted,A.PostedDate,A.Remark FROM ",
             " A "
             " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "
             " LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) FROM ProdAdd  "
             " GROUP BY Prod_No) C ON A.Prod_No=C.Prod_No "
             " LEFT JOIN Goods D ON C.Goods_No=D.Goods_No "},

            {gBillTypeUsher, "生产领料单条件", "m_Usher", "m_Usher_No",
             Concat(kShared, {
                 {Slot::Text0, "m_Usher_No", "领料单号:"},
                 {Slot::Text1, "HandNo", "手工号:"},
                 {Slot::Text2, "Prod_No", "生产单:"},
                 {Slot::Combo0, "Store_ID", "仓库:", true, kStores},
                 {Slot::Combo1, "WorkShop", "领料单位:", true, kSuppliers},
                 {Slot::Date0, "UsherDate", "领料日期:"},
             }),
             Concat<ColumnRule>({
                 {"m_Usher_No", "退料单号", true},
                 {"HandNo", "手工单号", false},
                 {"UsherDate", "领料日期", false},
                 {"Store_ID", "发料仓库", false},
                 {"Name", "仓库名称", false},
                 {"WorkShop", "领料单位", false},
                 {"Prod_No", "生产单ID", false},
                 {"Goods_No", "货号", false},
                 {"Goods_Name", "货品名称", false},
                 {"CreateUser", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.m_Usher_No,A.HandNo,A.UsherDate,A.Store_ID,B.Name "
             " ,A.WorkShop,A.Prod_No,C.Goods_No,D.Goods_Name,A.CreateUser "
             " ,A.Posted,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "
             " LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) FROM ProdAdd "
             " GROUP BY Prod_No) C ON A.Prod_No=C.Prod_No "
             " LEFT JOIN Goods D ON C.Goods_No=D.Goods_No "},

            {gBillTypePOAccept, "采购收货单条件", "PoAccept", "PoAccept_No",
             Concat(kShared, {
                 {Slot::Text0, "PoAccept_No", "收货单号:"},
                 {Slot::Text1, "Self_No", "手工号:"},
                 {Slot::Text2, "Po_No", "采购单:"},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, kSuppliers},
                 {Slot::Combo1, "Store_ID", "仓库:", true, kStores},
                 {Slot::Date0, "Add_Date", "收货日期:"},
             }),
             Concat<ColumnRule>({
                 {"PoAccept_No", "收货单号", true},
                 {"Self_No", "手工单号", false},
                 {"Add_Date", "收货日期", false},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"Store_ID", "收货仓库", false},
                 {"Name", "仓库名称", false},
                 {"PO_No", "采购单号", false},
                 {"Add_User", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.PoAccept_No,A.Self_No,A.Add_Date,A.Po_No,B.Supplier_ID,C.ShortName "
             " ,A.Store_ID,D.Name,A.Add_User,A.Posted,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN PO B ON A.Po_No=B.Po_No "
             " LEFT JOIN m_Supplier C ON B.Supplier_ID=C.Supplier_ID "
             " LEFT JOIN m_Store D ON A.Store_ID=D.Store_ID ",
             ClauseTreatment::SupplierFromPurchaseOrder},

            {gBillTypePOBack, "采购退料单条件", "PoBack", "PoBack_No",
             Concat(kShared, {
                 {Slot::Text0, "PoBack_No", "收货单号:"},
                 {Slot::Text1, "Self_No", "手工号:"},
                 {Slot::Text2, "Po_No", "采购单:"},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, kSuppliers},
                 {Slot::Combo1, "Store_ID", "仓库:", true, kStores},
                 {Slot::Date0, "Add_Date", "退货日期:"},
             }),
             Concat<ColumnRule>({
                 {"PoBack_No", "退购单号", true},
                 {"Self_No", "手工单号", false},
                 {"Add_Date", "退货日期", false},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"Store_ID", "退货仓库", false},
                 {"Name", "仓库名称", false},
                 {"PO_No", "采购单号", false},
                 {"Add_User", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.PoBack_No,A.Self_No,A.Add_Date,A.Po_No,B.Supplier_ID,C.ShortName "
             " ,A.Store_ID,D.Name,A.Add_User,A.Posted,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN PO B ON A.Po_No=B.Po_No "
             " LEFT JOIN m_Supplier C ON B.Supplier_ID=C.Supplier_ID "
             " LEFT JOIN m_Store D ON A.Store_ID=D.Store_ID ",
             ClauseTreatment::SupplierFromPurchaseOrder},

            {gBillTypeStkChk, "盘点单条件", "Ma_Stk_Chk", "Ma_Stk_Chk_Data_No",
             Concat(kShared, {
                 {Slot::Text0, "Ma_Stk_Chk_Data_No", "盘点单号:"},
                 {Slot::Text1, "HandNo", "手工号:"},
                 {Slot::Text2, "Chk_No", "盘次:"},
                 {Slot::Combo0, "Store_ID", "仓库:", true, kStores},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "Chk_Date", "盘点日期:"},
                 {Slot::Date2, "Add_Date", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"Ma_Stk_Chk_Data_No", "盘点单号 ", true},
                 {"HandNo", "手工单号", false},
                 {"Chk_Date", "盘点日期", false},
                 {"Chk_No", "盘次", false},
                 {"Store_ID", "盘点仓库", false},
                 {"Name", "仓库名称", false},
                 {"Chk_User", "制单", false},
             }, kSharedRulesWithoutRemark),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Ma_Stk_Chk_Data_No,A.HandNo,A.Chk_Date,A.Chk_No "
             " ,A.Store_ID,B.Name,A.Chk_User,A.Posted,A.PostedDate "
             " FROM ",
             " A "
             " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "},

            {gBillTypeStockSet, "损益单条件", "Ma_Stock_Set", "Ma_Stock_Set_No",
             Concat(kShared, {
                 {Slot::Text0, "Ma_Stock_Set_No", "损益单号:"},
                 {Slot::Text1, "HandNo", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "Store_ID", "仓库:", true, kStores},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "Add_Date", "损益日期:"},
             }),
             Concat<ColumnRule>({
                 {"Ma_Stock_Set_No", "损益单号", true},
                 {"HandNo", "手工单号", false},
                 {"Add_Date", "损益日期", false},
                 {"Store_ID", "盘点仓库", false},
                 {"Name", "仓库名称", false},
                 {"Add_User", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Ma_Stock_Set_No,A.HandNo,A.Add_Date "
             " ,A.Store_ID,B.Name,A.Add_User,A.Posted,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "},

            {gBillTypeSwapOut, "仓库调出单条件", "Ma_Swap_Out", "Ma_Swap_Out_No",
             Concat(kShared, {
                 {Slot::Text0, "Ma_Swap_Out_No", "调出单号:"},
                 {Slot::Text1, "HandNo", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "Out_Store_ID", "调出仓库:", true, kStores},
                 {Slot::Combo1, "In_Store_ID", "调入仓库:", true, kStores},
                 {Slot::Date0, "Add_Date", "调出日期:"},
             }),
             Concat<ColumnRule>({
                 {"Ma_Swap_Out_No", "调出单号", true},
                 {"HandNo", "手工单号", false},
                 {"Add_Date", "调出日期", false},
                 {"Out_Store_ID", "调出仓库", false},
                 {"Out_Name", "仓库名称", false},
                 {"In_Store_ID", "调入仓库", false},
                 {"In_Name", "仓库名称", false},
                 {"Add_User", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Ma_Swap_Out_No,A.HandNo,A.Add_Date "
             " ,A.Out_Store_ID,Out_Name=B.Name,A.In_Store_ID,In_Name=C.Name,A.Add_User "
             " ,A.Posted,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Store B ON A.Out_Store_ID=B.Store_ID "
             " LEFT JOIN m_Store C ON A.In_Store_ID=C.Store_ID "},

            {gBillTypeSwapIn, "仓库调入单条件", "Ma_Swap_In", "Ma_Swap_In_No",
             Concat(kShared, {
                 {Slot::Text0, "Ma_Swap_In_No", "调入单号:"},
                 {Slot::Text1, "HandNo", "手工号:"},
                 {Slot::Text2, "Ma_Swap_Out_No", "调出单号:"},
                 {Slot::Combo0, "Out_Store_ID", "调出仓库:", true, kStores},
                 {Slot::Combo1, "In_Store_ID", "调入仓库:", true, kStores},
                 {Slot::Date0, "Add_Date", "调入日期:"},
             }),
             Concat<ColumnRule>({
                 {"Ma_Swap_In_No", "调入单号", true},
                 {"HandNo", "手工单号", false},
                 {"Add_Date", "调出日期", false},
                 {"Out_Store_ID", "调出仓库", false},
                 {"Out_Name", "仓库名称", false},
                 {"In_Store_ID", "调入仓库", false},
                 {"In_Name", "仓库名称", false},
                 {"Ma_Swap_Out_No", "调出单号", false},
                 {"Add_User", "制单", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Ma_Swap_In_No,A.HandNo,A.Add_Date "
             " ,A.Out_Store_ID,Out_Name=B.Name,A.In_Store_ID,In_Name=C.Name,A.Ma_Swap_Out_No "
             " ,A.Add_User,A.Posted,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Store B ON A.Out_Store_ID=B.Store_ID "
             " LEFT JOIN m_Store C ON A.In_Store_ID=C.Store_ID "},
        }};
    // The reference stays valid for the rest of the program, since the static is never rebuilt or
    // freed.
    return family;
}

} // namespace billsearch
// clang-format on
