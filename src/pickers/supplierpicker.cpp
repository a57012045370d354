// The supplier picker: suppliers of the m_Supplier table.

#include "pickers/designs.h"
#include "pickers/pickerclauses.h"

namespace pickers {

const PickerDesign& SupplierPicker()
{
    // The static below is initialised only on the first call, so only that call's copy of this
    // rule is kept; later calls build it and let it go.
    const ClauseRule like = LikeTag(false);
    // Right-aligned labels in two columns of inputs, at left 795 and 3675. The five combos are
    // cmbFilter(0) to cmbFilter(4) in list order, and each is filled from its own dictionary table
    // and matched as a substring on its unbracketed tag. The statement names its columns one by
    // one, and all twelve grid columns appear in it, so none is shown empty. IsSelected starts at
    // 0 on every row. The result table's key is Varchar(15), and no condition message is set.
    static const PickerDesign design{
        "CtlSupplierVer",
        6735,
        4440,
        "Frame1",
        "条件",
        {60, 0, 6615, 1455},
        true,
        {
            {{13, "供应商:", 120, 285},
             "Supplier",
             {795, 240, 1695, 300},
             KeyOrName("Supplier_ID", "ShortName"),
             true,
             {"Supplier_ID", "ShortName"}},
        },
        {
            // Supplier classes live in DictMa_Type, shared with the material classes.
            {{0, "类型:", 300, 645}, "Type", {795, 600, 1695, 300}, ComboList::Lookup("DictMa_Type", "Type"), like},
            {{1, "付款方式:", 2880, 285},
             "PayType",
             {3675, 240, 1695, 300},
             ComboList::Lookup("DictPayType", "PayType"),
             like},
            {{2, "地区:", 360, 1005}, "Region", {795, 960, 1695, 300}, ComboList::Lookup("DictRegion", "Region"), like},
            {{3, "国家:", 3240, 645},
             "Country",
             {3675, 600, 1695, 300},
             ComboList::Lookup("DictCountry", "Country"),
             like},
            {{4, "币种:", 3240, 1005},
             "MoneyType",
             {3675, 960, 1695, 300},
             ComboList::Lookup("DictMoneyType", "MoneyType"),
             like},
        },
        std::nullopt,
        "cmdSearch",
        {5640, 240, 855, 300},
        {5640, 960, 855, 300},
        {60, 1500, 975, 255},
        {4500, 1485, 855, 300},
        {5700, 1485, 855, 300},
        {60, 1800, 6615, 2535},
        "供应商列表",
        {
            {"Supplier_ID", "供应商编号"},
            {"ShortName", "简称"},
            {"Type", "类型"},
            {"Region", "地区"},
            {"Country", "国家"},
            {"LinkMan", "联系人"},
            {"Addr", "地址"},
            {"Phone", "电话"},
            {"Fax", "传真"},
            {"MoneyType", "币种"},
            {"PayType", "付款方式"},
            {"DeliAddr", "交货地址"},
        },
        "SELECT IsSelected=CAST(0 AS Bit),Supplier_ID,ShortName "
        " ,Type,Region,Country,LinkMan,Addr,Phone,Fax,MoneyType,PayType "
        " ,DeliAddr "
        " FROM m_Supplier S ",
        " ORDER BY Supplier_ID ",
        "Supplier_ID",
        "Varchar(15)",
        {"读取供应商过程发生错误!", "返回当前供应商时发生错误!", "返回结果供应商语句时发生错误!"},
    };
    // Every call returns the same static design.
    return design;
}

} // namespace pickers
