// Payments to suppliers and to processing factories, charge apportioning sheets, production
// gain and loss sheets, and attendance records.

#include "billsearch/catalogue/families.h"
#include "billsearch/catalogue/sharedrows.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

const Lookup kSuppliers{"m_Supplier", "Supplier_ID", "ShortName", 10};
const Lookup kFactories{"DictMachining", "Machining_ID", "Abbrev", 10};
// The payment-type dictionary is spelled two ways by the suite; each kind names it as it does.
const Lookup kPayTypes{"DictQiv_PayType", "PayType", "", 10};
const Lookup kProcessPayTypes{"DictQIV_PayType", "PayType", "", 10};

// Rows every entry of the family shares; an entry's own rows follow and win.
const std::vector<SlotSetup> kShared = {
    {Slot::GoodsButton, "", nullptr, false},
    {Slot::Date1, "PostedDate", "审核日期:"},
    {Slot::Posted, "Posted"},
    {Slot::Finished, "Finished", nullptr, false},
};

// Kinds without customer or factory.
const std::vector<SlotSetup> kNoCombos = {
    {Slot::Combo0, "", "客户:", false},
    {Slot::Combo1, "", "加工厂:", false},
};

} // namespace

const CatalogueFamily& PaymentsAndAttendance()
{
    static const CatalogueFamily family{
        {
            {gBillTypeQIV_Pays, "付款单条件", "QIV_Pays", "Pay_No",
             Concat(kShared, {
                 {Slot::Text0, "Pay_No", "付款单号:"},
                 {Slot::Text1, "JO", "手工号:", false},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, kSuppliers},
                 {Slot::Combo1, "PayType", "付款方式:", true, kPayTypes},
                 {Slot::Date0, "Pay_Date", "付款日期:"},
                 {Slot::Date2, "Add_Date", "输入日期:"},
             }),
             {
                 {"Pay_No", "付款单号", true},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"Pay_Date", "付款日期", false},
                 {"PayType", "付款方式", false},
                 {"Add_Date", "输入日期", false},
                 {"addUser", "制单", false},
                 {"Purchase_ID", "采购单号", false},
                 {"Posted", "审核", false},
                 {"PostedDate", "审核日期", false},
                 {"PostUser", "审核人", false},
                 {"Moneys", "金额", false},
                 {"Remark", "备注", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Pay_No,A.Supplier_ID,B.ShortName,A.Pay_Date,A.AddUser,A.Moneys "
             " ,A.Posted,A.PostUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Supplier B ON A.Supplier_ID=B.Supplier_ID "},

            {gBillTypeProceduePays, "加工付款单条件", "ProceduePays", "Pay_ID",
             Concat(kShared, {
                 {Slot::Text0, "Pay_ID", "付款单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "PayType", "付款方式:", true, kProcessPayTypes},
                 {Slot::Combo1, "Machining_ID", "加工厂:", true, kFactories},
                 {Slot::Date0, "Pay_Date", "付款日期:"},
                 {Slot::Date2, "Input_Date", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"Pay_ID", "付款单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Machining_ID", "加工厂编号", false},
                 {"Abbrev", "加工厂简称", false},
                 {"Pay_Date", "付款日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Pay_ID,A.Manual_ID,A.Machining_ID,B.Abbrev,A.Pay_Date,A.Operator "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN DictMachining B ON A.Machining_ID=B.Machining_ID "},

            // Selects Remark twice; both columns are shown under the same header.
            {gBillTypeChargeRepartition, "费用摊销单条件", "ChargeRepartition", "Charge_ID",
             Concat(kShared, {
                 {Slot::Text0, "Charge_ID", "费用单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "PayType", "付款方式:", true, kPayTypes},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "Charge_Date", "付款日期:"},
                 {Slot::Date2, "Input_Date", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"Charge_ID", "费用单号", true},
                 {"Manual_ID", "手工号", true},
                 {"BankNo", "开户银行", false},
                 {"AccountNo", "帐户", false},
                 {"PayType", "付款方式", false},
                 {"Charge_Date", "付款日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Charge_ID,A.Manual_ID,A.PayType,A.BankNo,A.AccountNo "
             " ,A.Charge_Date,A.Remark,A.Operator "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "},

            // Filters on the production order and on Inpu_Date, which the statement does not return.
            {gBillTypeProdBalance, "生产损益单条件", "ProdBalance", "Balance_ID",
             Concat(Concat(kShared, kNoCombos), {
                 {Slot::Text0, "Balance_ID", "损益单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "Prod_No", "生产单ID:"},
                 {Slot::Date0, "Balance_Date", "损益日期:"},
                 {Slot::Date2, "Inpu_Date", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"Balance_ID", "损益单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Balance_Date", "损益日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Balance_ID,A.Manual_ID "
             " ,A.Balance_Date,A.Operator,A.Posted,A.PostedDate,A.PostedUser "
             " ,A.Remark "
             " FROM ",
             " A "},

            // Attendance sheets are searched line by line: the derived table A holds one row
            // per attendance line with its sheet's posting columns, so the panel (an employee
            // number, say) filters lines; the grouping then makes one row per sheet, or more
            // where its remaining lines differ in date or registering user.
            {gBillTypeSalPG, "考勤记录条件", "SalPGMMain", "SalPGM_No",
             Concat(Concat(kShared, kNoCombos), {
                 {Slot::Text0, "SalPGM_No", "考勤单号:"},
                 {Slot::Text1, "Stuf_No", "员工号:"},
                 {Slot::Text2, "Add_User", "登记人:"},
                 {Slot::Date0, "Add_Date", "登记日期:"},
                 {Slot::Date2, "Input_Date", "输入日期:"},
             }),
             {
                 {"SalPGM_No", "考勤记录单", true},
                 {"Add_Date", "登记日期", true},
                 {"Add_User", "制单", false},
                 {"Posted", "审核", false},
                 {"PostedDate", "审核日期", false},
                 {"PostUser", "审核人", false},
             },
             "SELECT IsSelected=CAST(0 AS Bit)"
             ",A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate,A.PostUser,A.Add_User,A.Input_Date "
             " FROM ",
             " A ",
             ClauseTreatment::None,
             " GROUP BY A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate "
             " ,A.PostUser,A.Add_User,A.Input_Date ",
             "(SELECT A.Posted,A.Input_Date,A.PostedDate,A.PostUser,A.Type,B.* FROM "
             " SalPGMMain A INNER JOIN SaPGMDetail B ON A.SalPGM_No=B.SalPGM_No)"},
        }};
    return family;
}

} // namespace billsearch
// clang-format on
