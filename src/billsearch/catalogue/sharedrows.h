#pragma once

#include "billsearch/catalogue/catalogueentry.h"

#include <vector>

// The tables are laid out by hand: one entry, rule or statement fragment per line.
// clang-format off
namespace billsearch {

// Column rules several families close their entries with, in this order.

/// Who entered a bill and when, and who posted it and when.
inline const std::vector<ColumnRule> kEnteredAndPostedRules = {
    {"Input_Date", "输入日期", false},
    {"Operator", "制单", false},
    {"Posted", "审核", false},
    {"PostedDate", "审核日期", false},
    {"PostedUser", "审核人", false},
};

/// The same followed by the bill's remark.
inline const std::vector<ColumnRule> kEnteredPostedAndRemarkRules =
    Concat(kEnteredAndPostedRules, {{"Remark", "备注", false}});

} // namespace billsearch
// clang-format on
