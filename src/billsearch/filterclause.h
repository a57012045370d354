#pragma once

#include "common/sqltext.h"

#include <QDate>
#include <QString>
#include <array>

namespace billsearch {

/// What the filter panel holds at the moment of a search: each slot's tag (the column of
/// the main table it filters) and value.
struct PanelState {
    struct Text {
        QString tag;
        QString text; // as typed, untrimmed
    };
    struct Box {
        QString tag;
        bool ticked = false;
    };
    struct DateRange {
        QString beginTag;
        QDate begin; // invalid: the picker holds no date
        QString endTag;
        QDate end;
    };
    std::array<Text, 3> texts;
    std::array<Text, 2> combos;
    std::array<Box, 2> posted; // index = the column value it stands for
    std::array<Box, 2> finished;
    std::array<DateRange, 3> dates;
};

/// The filter clause of a panel: "" or parts each starting with " AND (", in the order
/// texts, combos, posted, finished, from-dates, to-dates. Typed and combo texts go into
/// their LIKE literal with apostrophes doubled (% and _ keep their wildcard meaning).
/// A to-date covers its whole day: the column must lie before the next day.
QString BuildFilterClause(const PanelState& panel);

/// The host's extra condition as it is appended: "" or " AND (<CONDITION>)", upper-cased,
/// with TmpQueryTable. written as A. and a leading AND dropped.
QString NormalizeInitSQL(const QString& value);

/// A text as the inside of an SQL string literal: every apostrophe doubled.
using common::SqlText;

} // namespace billsearch
