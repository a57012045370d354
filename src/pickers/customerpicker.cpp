// The customer picker: shops of the Customer table.

#include "pickers/designs.h"
#include "pickers/pickerclauses.h"

namespace pickers {

// The design is built once, on the first call, as a function-local static. Every caller gets the
// same object, so a reference to it stays valid for the program's life.
const PickerDesign& CustomerPicker()
{
    // All six dictionary combos share this one clause rule; Level alone uses an exact number test
    // instead.
    const ClauseRule like = LikeTag(true);
    // The single text box is the main one, with Customer_ID and Abbrev as its pinyin key and name.
    // So Enter confirms from it, and pinyin typing there filters rows by a pass rather than by
    // SQL. The first number of each label becomes the index in its labFilter name. Group is
    // bracketed in the SELECT because it is a reserved word. Only three messages are given, so the
    // condition message is null and a failed condition shows no box. The key goes into the result
    // table as Varchar(10).
    static const PickerDesign design{
        "CtlCustomerVer",
        7185,
        4455,
        "FRA",
        "客户条件",
        {30, 30, 7095, 1575},
        false,
        {
            {{13, "客户:", 60, 405},
             "Customer",
             {500, 360, 1455, 300},
             KeyOrName("Customer_ID", "Abbrev"),
             true,
             {"Customer_ID", "Abbrev"}},
        },
        {
            {{0, "区域:", 60, 1125}, "Region", {500, 1080, 1455, 300}, ComboList::Lookup("DictRegion", "Region"), like},
            {{1, "组:", 2280, 405}, "Group", {2535, 360, 1455, 300}, ComboList::Lookup("DictGroup", "Group"), like},
            {{2, "方式:", 2100, 765},
             "Mathod",
             {2535, 720, 1455, 300},
             ComboList::Lookup("DictMathod", "Mathod"),
             like},
            {{3, "省份:", 2100, 1125},
             "Province",
             {2535, 1080, 1455, 300},
             ComboList::Lookup("DictProvince", "Province"),
             like},
            {{4, "城市:", 4140, 405}, "City", {4575, 360, 1455, 300}, ComboList::Lookup("DictCity", "City"), like},
            {{5, "类别:", 4140, 765}, "Sort", {4575, 720, 1455, 300}, ComboList::Lookup("DictSort", "Sort"), like},
            // Levels are a fixed list; a reset shows level 1 only.
            {{6, "级别:", 4140, 1125},
             "Level",
             {4575, 1080, 1455, 300},
             ComboList::Fixed({"1", "2"}, "1"),
             NumberEquals(" AND (Level=", ") ")},
        },
        std::nullopt,
        "cmdFind",
        {6120, 480, 855, 300},
        {6120, 960, 855, 300},
        {30, 1695, 975, 255},
        {4920, 1680, 855, 300},
        {6150, 1680, 855, 300},
        {30, 1995, 7095, 2415},
        "店铺列表",
        {
            {"Customer_ID", "店铺编号"},
            {"Abbrev", "店铺简称"},
            {"Region", "区域"},
            {"Group", "组"},
            {"Mathod", "经营方式"},
            {"Province", "省份"},
            {"City", "城市"},
            {"Sort", "类别"},
            {"Level", "等级"},
        },
        "SELECT IsSelected=CAST(0 AS Bit),Customer_ID,Abbrev,Region"
        " ,[Group],Mathod,Province,City,Sort,Level "
        " FROM Customer C ",
        " ORDER BY Customer_ID ",
        "Customer_ID",
        "Varchar(10)",
        {"刷新店铺时发生错误!", "返回当前店铺时发生错误!", "返回结果店铺语句时发生错误!"},
    };
    return design;
}

} // namespace pickers
