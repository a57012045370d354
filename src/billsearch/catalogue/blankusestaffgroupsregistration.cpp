// Blank-material use sheets, staff groups and group registration sheets.

#include "billsearch/catalogue/families.h"
#include "billsearch/catalogue/sharedrows.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

const Lookup kPackStores{"PackStore", "Store_ID", "Abbrev", 10};

// Rows every entry of the family shares; an entry's own rows follow and win.
const std::vector<SlotSetup> kShared = {
    {Slot::GoodsButton, "", nullptr, false},
    {Slot::Combo1, "", "加工厂:", false},
    {Slot::Date1, "PostedDate", "审核日期:"},
    {Slot::Posted, "Posted"},
    {Slot::Finished, "Finished", nullptr, false},
};

// Staff groups and registrations filter on two texts and dates only.
const std::vector<SlotSetup> kTwoTextsOnly = {
    {Slot::Text2, "", "货号:", false},
    {Slot::Combo0, "", "客户:", false},
    {Slot::Date2, "Input_Date", "输入日期:"},
};

const std::vector<ColumnRule> kRemark = {{"Remark", "备注", false}};

} // namespace

const CatalogueFamily& BlankUseStaffGroupsRegistration()
{
    static const CatalogueFamily family{
        {
            // Filters on the production order and the pack store, which the statement does
            // not return, and on Inpu_Date.
            {gBillTypePackUseEmbryo, "胚料领用单条件", "PackUseEmbryo", "PackUse_ID",
             Concat(kShared, {
                 {Slot::Text0, "PackUse_ID", "领用单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "Prod_No", "生产单ID:"},
                 {Slot::Combo0, "Store_ID", "仓库:", true, kPackStores},
                 {Slot::Date0, "Use_Date", "领用日期:"},
                 {Slot::Date2, "Inpu_Date", "输入日期:"},
             }),
             Concat(Concat<ColumnRule>({
                 {"PackUse_ID", "领用单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Use_Date", "领用日期", false},
                 {"UseMan", "领料人", false},
                 {"HandMan", "发料人", false},
             }, kEnteredAndPostedRules), kRemark),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.PackUse_ID,A.Manual_ID "
             " ,A.Use_Date,A.UseMan,A.HandMan,A.Operator,A.Posted,A.PostedDate,A.PostedUser "
             " ,A.Remark "
             " FROM ",
             " A "},

            {gBillTypeStufCompress, "员工组合条件", "StufCompress", "Compress_ID",
             Concat(Concat(kShared, kTwoTextsOnly), {
                 {Slot::Text0, "Compress_ID", "组合ID:"},
                 {Slot::Text1, "Compress_Name", "组合名称:"},
                 {Slot::Date0, "Add_Date", "日期:"},
             }),
             Concat<ColumnRule>({
                 {"Compress_ID", "组合编号", true},
                 {"Compress_Name", "组合名称", true},
                 {"Add_Date", "日期", false},
             }, kEnteredAndPostedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Compress_ID,A.Compress_Name "
             " ,A.Add_Date,A.Operator,A.Posted,A.PostedDate,A.PostedUser "
             " FROM ",
             " A "},

            // The last column, Remark, is written without the alias.
            {gBillTypeCmpRegister, "组登记单条件", "CmpRegister", "Register_ID",
             Concat(Concat(kShared, kTwoTextsOnly), {
                 {Slot::Text0, "Register_ID", "登记单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Date0, "Add_Date", "登记日期:"},
             }),
             Concat(Concat<ColumnRule>({
                 {"Register_ID", "登记单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Add_Date", "登记日期", false},
             }, kEnteredAndPostedRules), kRemark),
             "SELECT IsSelected=CAST(0 AS Bit)"
             ",A.Register_ID,A.Manual_ID "
             " ,A.Add_Date,A.Operator,A.Posted,A.PostedDate,A.PostedUser,Remark "
             " FROM ",
             " A "},
        }};
    return family;
}

} // namespace billsearch
// clang-format on
