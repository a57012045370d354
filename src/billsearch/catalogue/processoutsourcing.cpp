// Process outsourcing: commands to an outside processing factory, the notes of goods sent
// out to it and of goods called back from it.

#include "billsearch/catalogue/families.h"
#include "billsearch/catalogue/sharedrows.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

// Rows every outsourcing bill shares; an entry's own rows follow and win.
const std::vector<SlotSetup> kShared = {
    {Slot::Text1, "Manual_ID", "手工号:"},
    {Slot::Text2, "Prod_No", "生产单ID:"},
    {Slot::GoodsButton, "", nullptr, false},
    {Slot::Combo0, "Machining_ID", "加工厂:", true, Lookup{"DictMachining", "Machining_ID", "Abbrev", 10}},
    {Slot::Combo1, "Factory", "加工厂:", false},
    {Slot::Date1, "PostedDate", "审核日期:"},
    {Slot::Date2, "Input_Date", "输入日期:"},
    {Slot::Posted, "Posted"},
    {Slot::Finished, "Finished", nullptr, false},
};

} // namespace

// Returns the three outsourcing entries: the command to a processing factory, the send-out note
// and the call-back note. All three statements join DictMachining as B on Machining_ID and return
// B.Abbrev. That is the same table and column the shared Combo0 lookup names. Each entry's own
// column rules come before those of kEnteredPostedAndRemarkRules.
const CatalogueFamily& ProcessOutsourcing()
{
    // The family is built once, on the first call. The command entry overrides Date1 and Date2
    // from kShared. The send-out and call-back entries add only Text0 and Date0, so they keep
    // Date1 on PostedDate and Date2 on Input_Date. For example, a send-out search by posting date
    // filters PostedDate through Date1, while a command search by posting date goes through Date2.
    // The send-out and call-back statements have the same column order and differ only in their id
    // and date columns.
    static const CatalogueFamily family{
        {
            // The command's dates 1 and 2 are its completion date and its posting date.
            {gBillTypeProcedueCommand, "加工指令条件", "ProcedueCommand", "Command_ID",
             Concat(kShared, {
                 {Slot::Text0, "Command_ID", "指令单号:"},
                 {Slot::Date0, "Command_Date", "开单日期:"},
                 {Slot::Date1, "Finished_Date", "完成日期:"},
                 {Slot::Date2, "PostedDate", "审核日期:"},
             }),
             Concat<ColumnRule>({
                 {"Command_ID", "指令单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Machining_ID", "加工厂编号", false},
                 {"Abbrev", "加工厂简称", false},
                 {"Prod_No", "生产单ID", false},
                 {"Procedue_No", "工序编号", false},
                 {"Command_Date", "开单日期", false},
                 {"Finished_Date", "计划完成日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.Command_ID,A.Manual_ID,A.Machining_ID,B.Abbrev,A.Command_Date "
             " ,A.Finished_Date,A.Operator,A.Prod_No,Procedue_No "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN DictMachining B ON A.Machining_ID=B.Machining_ID "},

            {gBillTypeProcedueSendOut, "加工发出条件", "ProcedueSendOut", "SendOut_ID",
             Concat(kShared, {
                 {Slot::Text0, "SendOut_ID", "发出单号:"},
                 {Slot::Date0, "SendOut_Date", "发出日期:"},
             }),
             Concat<ColumnRule>({
                 {"SendOut_ID", "发出单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Machining_ID", "加工厂编号", false},
                 {"Abbrev", "加工厂简称", false},
                 {"Command_ID", "加工指令单号", false},
                 {"Prod_No", "生产单ID", false},
                 {"Procedue_No", "工序编号", false},
                 {"SendOut_Date", "发出日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.SendOut_ID,A.Manual_ID,A.Machining_ID,B.Abbrev,A.SendOut_Date "
             " ,A.Operator,A.Prod_No,Procedue_No,A.Command_ID "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN DictMachining B ON A.Machining_ID=B.Machining_ID "},

            {gBillTypeProcedueCallBack, "加工回收条件", "ProcedueCallBack", "CallBack_ID",
             Concat(kShared, {
                 {Slot::Text0, "CallBack_ID", "回收单号:"},
                 {Slot::Date0, "CallBack_Date", "回收日期:"},
             }),
             Concat<ColumnRule>({
                 {"CallBack_ID", "回收单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Machining_ID", "加工厂编号", false},
                 {"Abbrev", "加工厂简称", false},
                 {"Command_ID", "加工指令单号", false},
                 {"Prod_No", "生产单ID", false},
                 {"Procedue_No", "工序编号", false},
                 {"CallBack_Date", "回收日期", false},
             }, kEnteredPostedAndRemarkRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.CallBack_ID,A.Manual_ID,A.Machining_ID,B.Abbrev,A.CallBack_Date "
             " ,A.Operator,A.Prod_No,Procedue_No,A.Command_ID "
             " ,A.Posted,A.PostedUser,A.PostedDate,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN DictMachining B ON A.Machining_ID=B.Machining_ID "},
        }};
    // Returns the same static object on every call; it lives until the program ends, so callers
    // may hold the reference.
    return family;
}

} // namespace billsearch
// clang-format on
