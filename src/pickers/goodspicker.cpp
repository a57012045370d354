// The goods picker: finished garment styles of the Goods table.

#include "pickers/designs.h"
#include "pickers/pickerclauses.h"

namespace pickers {

// Built once on the first call, like the other designs; each call returns the same object.
const PickerDesign& GoodsPicker()
{
    // LikeTag(false) differs from the customer picker's LikeTag(true). All twelve dictionary
    // combos here share this one rule.
    const ClauseRule like = LikeTag(false);
    // There are two text boxes. Goods is the main box, with pinyin fields. UnitPrice is an exact
    // number test whose parts are ' AND UnitPrice=' and an empty closing, so unlike Level's test
    // it has no parentheses. Labels are not right-aligned in this design. Size_Class is looked up
    // in DictSize, while every other combo uses Dict plus its tag. The launch-date filter is named
    // dtpNewOld and tests the NewOld column for one day. Its label index 12 follows the combos' 0
    // to 11, and the text labels take 13 and 14. Year is bracketed in the SELECT. The fourth
    // message is the one GetCondition shows when building the condition fails. The key becomes
    // Varchar(20) in the result table.
    static const PickerDesign design{
        "CtlGoodsVer",
        7845,
        5355,
        "Frame1",
        "条件",
        {30, 30, 7695, 2175},
        false,
        {
            {{13, "货品:", 120, 285},
             "Goods",
             {555, 240, 1695, 300},
             KeyOrName("Goods_No", "Goods_Name"),
             true,
             {"Goods_No", "Goods_Name"}},
            {{14, "价格:", 120, 645}, "UnitPrice", {555, 600, 1695, 300}, NumberEquals(" AND UnitPrice=", "")},
        },
        {
            {{0, "品牌:", 120, 1005}, "Brand", {555, 960, 1695, 300}, ComboList::Lookup("DictBrand", "Brand"), like},
            {{1, "类别:", 120, 1365},
             "Category",
             {555, 1320, 1695, 300},
             ComboList::Lookup("DictCategory", "Category"),
             like},
            {{2, "系列:", 120, 1725}, "Range", {555, 1680, 1695, 300}, ComboList::Lookup("DictRange", "Range"), like},
            {{3, "款型:", 2520, 285},
             "Pattern",
             {2955, 240, 1455, 300},
             ComboList::Lookup("DictPattern", "Pattern"),
             like},
            {{4, "年份:", 2520, 645}, "Year", {2955, 600, 1455, 300}, ComboList::Lookup("DictYear", "Year"), like},
            {{5, "季节:", 2520, 1005},
             "Season",
             {2955, 960, 1455, 300},
             ComboList::Lookup("DictSeason", "Season"),
             like},
            {{6, "面料:", 2520, 1365},
             "Material",
             {2955, 1320, 1455, 300},
             ComboList::Lookup("DictMaterial", "Material"),
             like},
            {{7, "授权:", 2520, 1725},
             "Authorisation",
             {2955, 1680, 1455, 300},
             ComboList::Lookup("DictAuthorisation", "Authorisation"),
             like},
            {{8, "项目:", 4680, 285}, "Item", {5115, 240, 1455, 300}, ComboList::Lookup("DictItem", "Item"), like},
            {{9, "性别:", 4680, 645}, "Sex", {5115, 600, 1455, 300}, ComboList::Lookup("DictSex", "Sex"), like},
            {{10, "单位:", 4680, 1005}, "Unit", {5115, 960, 1455, 300}, ComboList::Lookup("DictUnit", "Unit"), like},
            // The size classes live in DictSize, not in a table named after the tag.
            {{11, "尺码:", 4680, 1365},
             "Size_Class",
             {5115, 1320, 1455, 300},
             ComboList::Lookup("DictSize", "Size_Class"),
             like},
        },
        DateFilter{{12, "上市:", 4680, 1740}, "dtpNewOld", {5115, 1680, 1455, 300}, "NewOld"},
        "cmdSearch",
        {6720, 600, 855, 300},
        {6720, 1320, 855, 300},
        {30, 2220, 975, 255},
        {5580, 2205, 855, 300},
        {6780, 2205, 855, 300},
        {30, 2520, 7695, 2775},
        "货品列表",
        {
            {"Goods_No", "货号"},
            {"Goods_Name", "货品名称"},
            {"Brand", "品牌"},
            {"Category", "类别"},
            {"Range", "系列"},
            {"Pattern", "款型"},
            {"Year", "年份"},
            {"Season", "季节"},
            {"Material", "面料"},
            {"Authorisation", "授权"},
            {"Item", "项目"},
            {"Sex", "性别"},
            {"Unit", "单位"},
            {"Size_Class", "尺码类别"},
            {"NewOld", "上市日期"},
        },
        "SELECT IsSelected=CAST(0 AS Bit),Goods_No,Goods_Name,Brand"
        " ,Category,Range,Pattern,[Year],Season,Material "
        " ,Authorisation,Item,Sex,Unit,Size_Class,NewOld "
        " FROM Goods G ",
        " ORDER BY Goods_No ",
        "Goods_No",
        "Varchar(20)",
        {"刷新货品时发生错误!", "返回当前货号时发生错误!", "返回结果货号语句时发生错误!",
         "获得货品条件过程中发生错误!"},
    };
    return design;
}

} // namespace pickers
