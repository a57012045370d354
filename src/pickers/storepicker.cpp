// The store picker: material stores of the m_Store table.

#include "pickers/designs.h"
#include "pickers/pickerclauses.h"

namespace pickers {

const PickerDesign& StorePicker()
{
    // Built once, on the first call, and kept for the program's life, so the reference outlives
    // any picker as the picker requires. The main box matches Store_ID or [Name] as substrings,
    // and its pinyin search reads Store_ID and Name. The MachType combo is matched unbracketed. No
    // condition message is given, so a failing GetCondition shows nothing.
    static const PickerDesign design{
        "CtlStoreVer",
        4185,
        3585,
        "Frame1",
        "条件",
        {30, 30, 4095, 1215},
        false,
        {
            {{13, "仓库:", 120, 285},
             "Store",
             {555, 240, 1935, 300},
             KeyOrName("Store_ID", "[Name]"),
             true,
             {"Store_ID", "Name"}},
        },
        {
            // The machining types are listed by their ids and matched as a substring.
            {{0, "类别:", 120, 765},
             "MachType",
             {555, 720, 1935, 300},
             ComboList::Lookup("MachiningType", "MachiningTypeID"),
             LikeTag(false)},
        },
        std::nullopt,
        "cmdSearch",
        {3120, 240, 855, 300},
        {3120, 720, 855, 300},
        {30, 1260, 975, 255},
        {2100, 1245, 855, 300},
        {3150, 1245, 855, 300},
        {30, 1560, 4095, 1935},
        "仓库列表",
        {
            {"Store_ID", "仓库编号"},
            {"Name", "仓库名称"},
            {"Addr", "地址"},
            {"Tel", "电话"},
            {"MachType", "加工类型"},
            {"Suppier_ID", "供应商"},
        },
        "SELECT IsSelected=CAST(0 AS Bit),MS.* "
        " FROM m_Store MS ",
        " ORDER BY MS.Store_ID ",
        "Store_ID",
        "Varchar(20)",
        {"读取仓库时发生错误!", "返回当前仓库时发生错误!", "返回结果仓库语句时发生错误!"},
    };
    // Every call returns this same object.
    return design;
}

} // namespace pickers
