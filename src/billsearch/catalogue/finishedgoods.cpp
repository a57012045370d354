// Finished-goods store: the stores themselves, packing lists, deliveries to customers and
// receipts into a store.

#include "billsearch/catalogue/families.h"
#include "billsearch/catalogue/sharedrows.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

// Holds the catalogue family of the finished-goods store: the store list itself and three
// documents, packing lists, deliveries and receipts. Each document's panel is kSharedByDocuments
// followed by its own rows, and its column rules are its own five followed by
// kEnteredPostedAndRemarkRules. The store list sets all eleven slots itself and hides its three
// date slots and both status slots. The customer lookup here fills the Combo0 list of packing
// lists and deliveries from Customer, keyed by Customer_ID with Abbrev as the display column and a
// key width of 10.
const Lookup kCustomers{"Customer", "Customer_ID", "Abbrev", 10};

// Rows the three documents share; an entry's own rows follow and win.
const std::vector<SlotSetup> kSharedByDocuments = {
    {Slot::Text1, "Manual_ID", "手工号:"},
    {Slot::Text2, "Goods_No", "货号:", false},
    {Slot::GoodsButton, "", nullptr, false},
    {Slot::Combo1, "Factory", "加工厂:", false},
    {Slot::Date1, "PostedDate", "审核日期:"},
    {Slot::Date2, "Input_Date", "输入日期:"},
    {Slot::Posted, "Posted"},
    {Slot::Finished, "Finished", nullptr, false},
};

} // namespace

// CatalogueStatement splices the main table between the two head parts, since no entry here sets
// derivedTable; for receipts that gives "... FROM TurnOffReceipt A LEFT JOIN TurnOffStore B ON
// A.Store_ID=B.Store_ID WHERE 1=1 " followed by the clause, then InitSQL, and " ORDER BY
// A.Receipt_ID". The treatment stays None and grouping stays empty, so the clause is appended as
// given.
const CatalogueFamily& FinishedGoods()
{
    // The static is built once, on the first call. Because the three documents read B.Abbrev
    // through a LEFT JOIN, a document whose customer or store has no row is still listed, with
    // Abbrev NULL.
    static const CatalogueFamily family{
        {
            // The store list has no dates: its cleared date tags leave the first search
            // without any condition, so it lists every store.
            {gBillTypeTurnOffStore, "成品仓条件", "TurnOffStore", "Store_ID",
             {
                 {Slot::Text0, "Store_ID", "仓库编号:"},
                 {Slot::Text1, "Abbrev", "简称:"},
                 {Slot::Text2, "KeyMan", "联系人:"},
                 {Slot::GoodsButton, "", nullptr, false},
                 {Slot::Combo0, "Client", "客户:", false},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "", "单据日期:", false},
                 {Slot::Date1, "", "审核日期:", false},
                 {Slot::Date2, "", "输入日期:", false},
                 {Slot::Posted, "Posted", nullptr, false},
                 {Slot::Finished, "Finished", nullptr, false},
             },
             {
                 {"Store_ID", "仓库编号", true},
                 {"Abbrev", "简称", true},
                 {"Store_Name", "仓库名称", false},
                 {"Address", "地址", false},
                 {"KeyMan", "联系人", false},
                 {"Tel1", "电话1", false},
                 {"Tel2", "电话2", false},
                 {"Fax", "传真", false},
                 {"Remark", "备注", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Store_ID,A.Abbrev,A.Store_Name,A.Address "
             " ,A.KeyMan,A.Tel1,A.Tel2,A.Fax,A.Remark "
             " FROM ",
             " A "},

            // Box_Date has no rule and stays hidden; Pay_Date names no selected column.
            {gBillTypeTurnOffBox, "成品装箱单条件", "TurnOffBox", "Box_ID",
             Concat(kSharedByDocuments, {
                 {Slot::Text0, "Box_ID", "装箱单号:"},
                 {Slot::Combo0, "Customer_ID", "客户:", true, kCustomers},
                 {Slot::Date0, "Box_Date", "装箱日期:"},
             }),
             Concat<ColumnRule>({
                 {"Box_ID", "装箱单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Customer_ID", "客户编号", false},
                 {"Abbrev", "客户简称", false},
                 {"Pay_Date", "付款日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Box_ID,A.Manual_ID,A.Customer_ID,B.Abbrev,A.Box_Date,A.Operator "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN Customer B ON A.Customer_ID=B.Customer_ID "},

            {gBillTypeTurnOffDelivery, "成品出货单条件", "TurnOffDelivery", "Delivery_ID",
             Concat(kSharedByDocuments, {
                 {Slot::Text0, "Delivery_ID", "出货单号:"},
                 {Slot::Combo0, "Customer_ID", "客户:", true, kCustomers},
                 {Slot::Date0, "Delivery_Date", "出货日期:"},
             }),
             Concat<ColumnRule>({
                 {"Delivery_ID", "出货单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Customer_ID", "客户编号", false},
                 {"Abbrev", "客户简称", false},
                 {"Delivery_Date", "出货日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Delivery_ID,A.Manual_ID,A.Customer_ID,B.Abbrev,A.Delivery_Date,A.Operator "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN Customer B ON A.Customer_ID=B.Customer_ID "},

            // Receipts take their store list and the store's abbreviation from the stores above.
            {gBillTypeTurnOffReceipt, "成品入仓单条件", "TurnOffReceipt", "Receipt_ID",
             Concat(kSharedByDocuments, {
                 {Slot::Text0, "Receipt_ID", "入仓单号:"},
                 {Slot::Combo0, "Store_ID", "仓库:", true, Lookup{"TurnOffStore", "Store_ID", "Abbrev", 10}},
                 {Slot::Date0, "Receipt_Date", "入仓日期:"},
             }),
             Concat<ColumnRule>({
                 {"Receipt_ID", "入仓单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Store_ID", "仓库编号", false},
                 {"Abbrev", "仓库简称", false},
                 {"Receipt_Date", "入仓日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Receipt_ID,A.Manual_ID,A.Store_ID,B.Abbrev,A.Receipt_Date,A.Operator "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN TurnOffStore B ON A.Store_ID=B.Store_ID "},
        }};
    // Every call returns the same object, so an entry pointer taken by FindCatalogueEntry keeps
    // its address for the rest of the program.
    return family;
}

} // namespace billsearch
// clang-format on
