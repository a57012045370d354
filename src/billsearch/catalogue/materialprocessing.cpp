// Material processing: composition sheets, processing instructions to suppliers, send-out
// notes and call-back notes. These tables keep the posting date and user in PostDate and
// PostUser.

#include "billsearch/catalogue/families.h"

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

namespace {

// Each Lookup holds a table, a key column of that table, a second column name (empty for
// kMachiningTypes) and 10. Combo slots below point at one of these three constants, so a change
// here reaches every entry that uses it.
const Lookup kMachiningTypes{"MachiningType", "MachiningTypeID", "", 10};
// Only the send-out and call-back entries use kStores, on Combo1 over Store_ID. Both of their
// statements join m_Store as M on Store_ID and return M.[Name], the same column this lookup names.
const Lookup kStores{"m_Store", "Store_ID", "Name", 10};
// The instruction, send-out and call-back entries use kSuppliers on Combo0. Their statements join
// m_Supplier as MS on Supplier_ID and return MS.ShortName, so the lookup's column and the result
// column agree.
const Lookup kSuppliers{"m_Supplier", "Supplier_ID", "ShortName", 10};

// Rows every material-processing sheet shares; an entry's own rows follow and win.
const std::vector<SlotSetup> kShared = {
    {Slot::GoodsButton, "", nullptr, false},
    {Slot::Date1, "PostDate", "审核日期:"},
    {Slot::Posted, "Posted"},
    {Slot::Finished, "Finished", nullptr, false},
};

// Each entry appends these rules after its own through Concat<ColumnRule>, so in this family they
// always come last. All four statements select AddUser, Posted, PostDate, PostUser and Remark from
// A.
const std::vector<ColumnRule> kSharedRules = {
    {"AddUser", "制单", false},
    {"Posted", "审核", false},
    {"PostDate", "审核日期", false},
    {"PostUser", "审核人", false},
    {"Remark", "备注", false},
};

} // namespace

// Returns the four material-processing entries: composition, instruction, send-out and call-back.
// Each entry gives a bill type, a caption, a table, its key column, panel slots and column rules.
// It also gives the SQL in two parts: a head that ends at FROM and a tail that opens with the
// alias A. Every column in the head is therefore qualified by A or by an alias joined in the tail.
const CatalogueFamily& MaterialProcessing()
{
    // The family is built once, on the first call, and lives until the program ends. Building it
    // reads kShared, kSharedRules and the lookups above, so the first call has to come after this
    // file's namespace-scope objects are constructed. Adjacent string literals are joined at
    // compile time with nothing between them, so each fragment carries its own separating blank.
    // Every head starts its rows with a Bit column IsSelected set to 0.
    static const CatalogueFamily family{
        {
            {gBillTypeMachiningComposing, "物料加工组成单条件", "MachiningComposing", "MachiningComposingID",
             Concat(kShared, {
                 {Slot::Text0, "MachiningComposingID", "加工组成单号:"},
                 {Slot::Text1, "JO", "手工号:", false},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "MachiningTypeID", "加工类型:", true, kMachiningTypes},
                 {Slot::Combo1, "Factory", "加工厂:", false},
                 {Slot::Date0, "AddDate", "输入日期:"},
                 {Slot::Date2, "", "输入日期:", false},
             }),
             Concat<ColumnRule>({
                 {"MachiningComposingID", "加工组成单号", true},
                 {"MachiningTypeID", "加工类型", true},
                 {"OpenDate", "输入日期", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.MachiningComposingID,A.AddDate,A.AddUser,A.Posted "
             " ,A.PostDate,A.PostUser,A.Remark "
             " FROM ",
             " A "},

            {gBillTypeMachiningDictate, "物料加工指令单条件", "MachiningDictate", "MachiningDictateID",
             Concat(kShared, {
                 {Slot::Text0, "MachiningDictateID", "指令单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "Goods_No", "货号:", false},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, kSuppliers},
                 {Slot::Combo1, "MachiningTypeID", "加工类型:", true, kMachiningTypes},
                 {Slot::Date0, "AddDate", "开单日期:"},
                 {Slot::Date2, "OpenDate", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"MachiningDictateID", "指令单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Store_ID", "仓库编号", false},
                 {"[Name]", "仓库名称", false},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"MachiningTypeID", "加工类型", true},
                 {"AddDate", "开单日期", false},
                 {"OpenDate", "输入日期", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.MachiningDictateID,A.Manual_ID,A.MachiningTypeID,A.Supplier_ID,MS.ShortName "
             " ,A.AddDate,A.AddUser,A.Posted,A.PostDate,A.PostUser,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Supplier MS ON A.Supplier_ID=MS.Supplier_ID "},

            {gBillTypeMachiningSend, "物料加工发出单条件", "MachiningSend", "MachiningSendID",
             Concat(kShared, {
                 {Slot::Text0, "MachiningSendID", "发出单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "MachiningDictateID", "加工指令:"},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, kSuppliers},
                 {Slot::Combo1, "Store_ID", "仓库:", true, kStores},
                 {Slot::Date0, "MachiningSendDate", "发出日期:"},
                 {Slot::Date2, "AddDate", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"MachiningSendID", "发出单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Store_ID", "仓库编号", false},
                 {"Name", "仓库名称", false},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"MachiningDictateID", "加工指令单", false},
                 {"MachiningSendDate", "发出日期", false},
                 {"AddDate", "输入日期", false},
             }, kSharedRules),
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.MachiningSendID,A.Manual_ID,A.Supplier_ID,MS.ShortName "
             " ,A.Store_ID,M.[Name],A.MachiningSendDate,A.MachiningDictateID,A.AddUser "
             " ,A.Posted,A.PostDate,A.PostUser,A.Remark "
             " FROM ",
             " A "
             " LEFT JOIN m_Supplier MS ON A.Supplier_ID=MS.Supplier_ID "
             " LEFT JOIN m_Store M ON A.Store_ID=M.Store_ID "},

            {gBillTypeMachiningBack, "物料加工回收单条件", "MachiningBack", "MachiningBackID",
             Concat(kShared, {
                 {Slot::Text0, "MachiningBackID", "回收单号:"},
                 {Slot::Text1, "Manual_ID", "手工号:"},
                 {Slot::Text2, "MachiningDictateID", "加工指令:"},
                 {Slot::Combo0, "Supplier_ID", "供应商:", true, kSuppliers},
                 {Slot::Combo1, "Store_ID", "仓库:", true, kStores},
                 {Slot::Date0, "MachiningBackDate", "开单日期:"},
                 {Slot::Date2, "AddDate", "输入日期:"},
             }),
             Concat<ColumnRule>({
                 {"MachiningBackID", "加工单号", true},
                 {"Manual_ID", "手工号", true},
                 {"Store_ID", "仓库编号", false},
                 {"Name", "仓库名称", false},
                 {"MachiningDictateID", "加工指令单", false},
                 {"Supplier_ID", "供应商编号", false},
                 {"ShortName", "供应商简称", false},
                 {"MachiningBackDate", "回收日期", false},
                 {"AddDate", "输入日期", false},
             }, kSharedRules),
             // This head writes its FROM without a leading blank.
             "SELECT IsSelected=CAST(0 AS Bit)"
             " ,A.MachiningBackID,A.Manual_ID,A.Supplier_ID,MS.ShortName "
             " ,A.Store_ID,M.[Name],A.MachiningBackDate,A.MachiningDictateID "
             " ,A.AddUser,A.Posted,A.PostDate,A.PostUser,A.Remark "
             "FROM ",
             " A "
             " LEFT JOIN m_Supplier MS ON A.Supplier_ID=MS.Supplier_ID "
             " LEFT JOIN m_Store M ON A.Store_ID=M.Store_ID "},
        }};
    // Every call returns a reference to the same const object rather than a copy, so callers may
    // keep the reference but cannot change the family.
    return family;
}

} // namespace billsearch
// clang-format on
