// Purchase orders, pattern sheets (the bill of material of a style) and bulk-production
// material checks.

#include "billsearch/catalogue/families.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

// Returns the purchase order, pattern sheet and bulk-production material-check entries. No shared
// slot rows are concatenated here: each entry lists all eleven of its slots itself, from Text0
// through Finished. Only the purchase order leaves Posted and Finished without a false.
const CatalogueFamily& PurchaseAndBomSheets()
{
    // The family is built once, on the first call. The purchase statement joins m_Supplier as B on
    // Supplier_ID for B.ShortName, which matches its Combo0 lookup; the pattern sheet joins Goods
    // as B for Goods_Name. The material check wraps its source as the production order does: the
    // head opens "FROM ( SELECT ... FROM " and the tail closes it with ") A ", so the parenthesis
    // spans both fragments. Inside, Bom supplies BomNo through A.Bom_ID, and Prod supplies JO,
    // Client and Factory through A.Prod_No. Every join is a LEFT JOIN, so a check with no matching
    // order, sheet or goods is still listed, with those columns null.
    static const CatalogueFamily family{
        {
            {gBillTypePO, "采购单条件", "PO", "PO_No",
             {
                 {Slot::Text0, "PO_No", "采购单号:"},
                 {Slot::Text1, "Self_No", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::GoodsButton, "", nullptr, false},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, Lookup{"m_Supplier", "Supplier_ID", "ShortName", 10}},
                 {Slot::Combo1, "Po_Type", "类型:", true, Lookup{"DictPoType", "Po_Type", "", 10}},
                 {Slot::Date0, "CreateDate", "采购日期:"},
                 {Slot::Date1, "ArriveDate", "交货日期:"},
                 {Slot::Date2, "PostedDate", "审核日期:"},
                 {Slot::Posted, "Posted"},
                 {Slot::Finished, "Finished"},
             },
             {
                 {"PO_No", "采购单号", true},
                 {"Self_No", "手工单号", false},
                 {"CreateDate", "采购日期", false},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"Po_Type", "类型", false},
                 {"Finished", "完成", false},
                 {"ArrvieDate", "交货日期", false},
                 {"CreateUser", "制单", false},
                 {"Posted", "审核", false},
                 {"PostedDate", "审核日期", false},
                 {"PostUser", "审核人", false},
                 {"Remark", "备注", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.PO_No,A.Self_No,A.CreateDate,A.Po_Type,A.Supplier_ID,B.ShortName "
             " ,A.CreateUser,A.Posted,A.PostedDate,A.Finished,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Supplier B ON A.Supplier_ID=B.Supplier_ID "},

            // The key Bom_ID has no rule: it is hidden, yet the results return it.
            {gBillTypeBom, "版单条件", "Bom", "Bom_ID",
             {
                 {Slot::Text0, "BomNo", "版单号:"},
                 {Slot::Text1, "Property", "属性:"},
                 {Slot::Text2, "Goods_No", "货号:"},
                 {Slot::GoodsButton, "", nullptr, false},
                 {Slot::Combo0, "Client", "客户:", true, Lookup{"DictProdClient", "Client", "", 10}},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "DeliDate", "交版日期:"},
                 {Slot::Date1, "CreateDate", "开版日期:"},
                 {Slot::Date2, "InputDate", "输入日期:"},
                 {Slot::Posted, "Posted", nullptr, false},
                 {Slot::Finished, "Finished", nullptr, false},
             },
             {
                 {"BomNo", "版单号", true},
                 {"Property", "属性", false},
                 {"DeliDate", "交版日期", false},
                 {"CreateDate", "开版日期", false},
                 {"addUser", "制单", false},
                 {"Goods_No", "货号", false},
                 {"Goods_Name", "货品名称", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Bom_ID,A.BomNo,A.Goods_No,B.Goods_Name,A.CreateDate,A.Property "
             " ,A.Client,A.DeliDate,A.AddUser "
             " FROM ",
             " A "
             " LEFT JOIN Goods B ON A.Goods_No=B.Goods_No "},

            // Reads a derived table A: the check with its production order's hand number,
            // client and factory, its pattern sheet's number and the goods of the order's
            // greatest goods number. Combo 0 takes a typed goods number; it has no list.
            {gBillTypeJo_Bom, "大货核料条件", "JO_Bom", "Jo_Bom_ID",
             {
                 {Slot::Text0, "Prod_No", "生产单ID:"},
                 {Slot::Text1, "BomNo", "版单号:"},
                 {Slot::Text2, "JO", "生产手工:"},
                 {Slot::GoodsButton, "", nullptr, false},
                 {Slot::Combo0, "Goods_No", "货号:"},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "CreateDate", "核料日期:"},
                 {Slot::Date1, "", "审核日期:", false},
                 {Slot::Date2, "Input_Date", "输入日期:"},
                 {Slot::Posted, "Posted", nullptr, false},
                 {Slot::Finished, "Finished", nullptr, false},
             },
             {
                 {"Prod_No", "生产单ID", true},
                 {"JO", "生产手工", true},
                 {"Goods_No", "货号", false},
                 {"Goods_Name", "货品名称", false},
                 {"CreateDate", "核料日期", false},
                 {"addUser", "制单", false},
                 {"BomNo", "版单号", false},
                 {"Client", "客户", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             ",A.Jo_Bom_ID,A.Prod_No,A.JO,A.BomNo,A.Goods_No,A.Goods_Name "
             " ,A.CreateDate,A.Client,A.AddUser "
             " FROM ( "
             " SELECT A.*,P.JO,P.Client,P.Factory,B.BomNo,G.* "
             " FROM ",
             " A "
             " LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) FROM ProdAdd GROUP BY Prod_No) TP ON A.Prod_No=TP.Prod_No "
             " LEFT JOIN Goods G ON TP.Goods_No=G.Goods_No "
             " LEFT JOIN Bom B ON A.Bom_ID=B.Bom_ID "
             " LEFT  JOIN Prod P ON A.Prod_No=P.Prod_No "
             ") A "},
        }};
    // Returns a reference to the static family; the same object comes back on each call.
    return family;
}

} // namespace billsearch
// clang-format on
