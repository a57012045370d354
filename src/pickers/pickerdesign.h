#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace pickers {

/// A design place in twips: left, top, width, height.
struct Place {
    int left;
    int top;
    int width;
    int height;
};

/// A label of the filter panel: its index in the labFilter array, caption and design
/// left and top (it reaches to its input).
struct FilterLabel {
    int index;
    const char* caption;
    int left;
    int top;
};

/// Turns the tag and the trimmed, non-empty text of a filter input into its part of the
/// filter clause.
using ClauseRule = std::function<QString(const QString& tag, const QString& text)>;

/// What ClearControls puts into a combo's list: the distinct values of a dictionary
/// column (the lookup fill with no display column and width 10), fixed items with a first
/// text, or nothing.
struct ComboList {
    const char* table = nullptr;
    const char* keyColumn = nullptr;
    std::vector<const char*> items;
    const char* text = "";

    static ComboList Lookup(const char* table, const char* keyColumn) { return {table, keyColumn, {}, ""}; }
    static ComboList Fixed(std::vector<const char*> items, const char* text)
    {
        return {nullptr, nullptr, std::move(items), text};
    }
};

/// The result fields a pinyin search of the main box reads in place of its clause: the key
/// and the name (see common::PinyinRowPass).
struct PinyinFields {
    const char* key = nullptr;
    const char* name = nullptr;
};

/// A text box of the filter panel (txtFilter(i), in index order). The main one confirms
/// the pick with Enter and Page Down and moves the grid's cursor with the arrow keys, and
/// with PinyinSearch on also finds names by pinyin.
struct TextFilter {
    FilterLabel label;
    const char* tag;
    Place place;
    ClauseRule clause;
    bool main = false;
    PinyinFields pinyin = {};
};

/// An editable combo box of the filter panel (cmbFilter(i), in index order).
struct ComboFilter {
    FilterLabel label;
    const char* tag;
    Place place;
    ComboList list;
    ClauseRule clause;
};

/// A date picker that filters one date column by equality while it holds a date; it
/// shows today unticked after a reset.
struct DateFilter {
    FilterLabel label;
    const char* name;
    Place place;
    const char* column;
};

/// A grid column that is shown, under its header (every other column is hidden).
struct GridColumn {
    const char* key;
    const char* header;
};

/// The error box messages of a picker's own procedures. A null condition message makes
/// GetCondition fail silently.
struct PickerMessages {
    const char* refresh;
    const char* currentKey;
    const char* keyList;
    const char* condition = nullptr;
};

/// Everything that makes one master-data picker: its panel, grid, statement, key and
/// messages. The picker pattern (MasterDataPicker) reads it; nothing else differs.
struct PickerDesign {
    const char* className;
    int width;
    int height;
    const char* frameName;
    const char* frameCaption;
    Place frame;
    bool labelsRightAligned;
    std::vector<TextFilter> texts;
    std::vector<ComboFilter> combos;
    std::optional<DateFilter> date;
    const char* findButton; // object name of the find button
    Place clearPlace;       // the clear and find buttons sit in the frame
    Place findPlace;
    Place selectAllPlace;
    Place okPlace;
    Place exitPlace;
    Place grid;
    const char* gridAccessibleName;
    std::vector<GridColumn> columns;
    const char* head; // the statement up to its " WHERE 1=1 "
    const char* orderBy;
    const char* keyColumn;
    const char* keyColumnType; // the result table's column type
    PickerMessages messages;
};

} // namespace pickers
