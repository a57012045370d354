// Production orders, production plans and customer order forms.

#include "billsearch/catalogue/families.h"
#include "billsearch/catalogue/sharedrows.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

// Rows every production bill shares; an entry's own rows follow and win.
const std::vector<SlotSetup> kShared = {
    {Slot::Date1, "PostedDate", "审核日期:"},
    {Slot::Posted, "Posted"},
};

} // namespace

// Returns the production order, production plan and customer order-form entries. kShared supplies
// only the Date1 posting-date row and the Posted row, so each entry lists its own GoodsButton and
// Finished rows. The plan and the order form pass false on both of these rows; the order does not.
const CatalogueFamily& ProductionBills()
{
    // The family is built once, on the first call. The order head ends inside an opened subquery,
    // "FROM (SELECT A.*,G.* FROM ", and the tail closes it with ") A ". The parenthesis and the
    // outer alias therefore span both fragments and must be edited together. Example: if ProdAdd
    // holds (P1, G001) and (P1, G003), TP yields (P1, G003) and order P1 shows G003's Goods_Name.
    // Because both joins are LEFT JOINs, an order with no ProdAdd row is still listed, with null
    // goods columns. The order form joins Customer as B on Customer_ID for B.Abbrev, the column
    // its Combo0 lookup also names.
    static const CatalogueFamily family{
        {
            // Reads a derived table A: each order with the goods of its greatest goods number
            // in ProdAdd. The goods button beside the goods number is shown but starts nothing.
            {gBillTypeProd, "生产单条件", "Prod", "Prod_No",
             Concat(kShared, {
                 {Slot::Text0, "Prod_No", "生产单ID:"},
                 {Slot::Text1, "Jo", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:"},
                 {Slot::GoodsButton, "Goods"},
                 {Slot::Combo0, "Factory", "加工厂:", true, Lookup{"DictFactory", "Factory", "", 10}},
                 {Slot::Combo1, "Client", "客户:", true, Lookup{"DictProdClient", "Client", "", 10}},
                 {Slot::Date0, "Add_Date", "输入日期:"},
                 {Slot::Date2, "Deli_Date", "交货日期:"},
                 {Slot::Finished, "Finished"},
             }),
             {
                 {"Prod_No", "生产单ID", true},
                 {"Jo", "生产手工号", true},
                 {"Goods_No", "货号", true},
                 {"Goods_Name", "货品名称", false},
                 {"Client", "客户", false},
                 {"Factory", "加工厂", false},
                 {"Increase", "制单", false},
                 {"Remark", "备注", false},
                 {"Posted", "审核", false},
                 {"PostedDate", "审核日期", false},
                 {"PostUser", "审核人", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             ",A.Prod_No,A.Jo,A.Goods_No,A.Goods_Name "
             " ,A.Factory,A.Client,A.Order_No,A.Purchase_ID,A.Other_No "
             " ,A.Add_Date,A.Increase,A.Posted,A.PostedDate,A.PostUser "
             " ,A.Finished,A.Remark "
             " FROM (SELECT A.*,G.* "
             " FROM ",
             " A "
             " LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) "
             " FROM ProdAdd GROUP BY Prod_No) TP ON A.Prod_No=TP.Prod_No "
             " LEFT JOIN Goods G ON TP.Goods_No=G.Goods_No "
             " ) A "},

            {gBillTypePlanSet, "生产计划单条件", "PlanSet", "PlanNo",
             Concat(kShared, {
                 {Slot::Text0, "PlanNo", "计划单号:"},
                 {Slot::Text1, "Self_No", "手工号:"},
                 {Slot::Text2, "Purchase_ID", "采购单号:"},
                 {Slot::GoodsButton, "", nullptr, false},
                 {Slot::Combo0, "Client", "客户:", false},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "PlanDate", "计划日期:"},
                 {Slot::Date2, "AddDate", "输入日期:"},
                 {Slot::Finished, "Finished", nullptr, false},
             }),
             {
                 {"PlanNo", "计划单号", true},
                 {"Self_No", "手工号", false},
                 {"PlanDate", "计划日期", false},
                 {"AddDate", "输入日期", false},
                 {"addUser", "制单", false},
                 {"Purchase_ID", "采购单号", false},
                 {"Posted", "审核", false},
                 {"PostedDate", "审核日期", false},
                 {"PostedUser", "审核人", false},
                 {"Remark", "备注", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             ",A.PlanNo,A.Self_No,A.Purchase_ID,A.AddUser,A.Posted "
             " ,A.PostedDate,A.PostedUser,A.Remark "
             " FROM ",
             " A "},

            {gBillTypeQivOrderForm, "订单表条件", "QivOrderForm", "OrderID",
             Concat(kShared, {
                 {Slot::Text0, "OrderID", "订货单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::GoodsButton, "", nullptr, false},
                 {Slot::Combo0, "Customer_ID", "客户:", true, Lookup{"Customer", "Customer_ID", "Abbrev", 10}},
                 {Slot::Combo1, "DeliType", "交货方式:", true, Lookup{"DictDeliType", "DeliType", "", 10}},
                 {Slot::Date0, "Order_Date", "订货日期:"},
                 {Slot::Date2, "Input_Date", "输入日期:"},
                 {Slot::Finished, "Finished", nullptr, false},
             }),
             Concat<ColumnRule>({
                 {"OrderID", "订货单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Customer_ID", "客户编号", false},
                 {"Abbrev", "简称", false},
                 {"Order_Date", "订货日期", false},
                 {"DeliType", "交货方式", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.OrderID,A.Manual_ID,A.Customer_ID,B.Abbrev,A.Order_Date "
             " ,A.DeliType,A.Operator,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN Customer B ON A.Customer_ID=B.Customer_ID "},
        }};
    // Every call returns a reference to this one static family.
    return family;
}

} // namespace billsearch
// clang-format on
