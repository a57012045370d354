#pragma once

#include "ado/connection.h"
#include "common/sharedtickedkeys.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>

class QAbstractButton;
class QCheckBox;

namespace flexgrid {
class FlexGrid;
}

namespace common {

class SearchRunner;

/// The connection a control's statements run on; throws ado::DbError 91 ("没有数据库连接。")
/// when there is none, so every database access without a connection fails the same way.
ado::Connection& RequireConnection(const ado::ConnectionPtr& connection);

/// What every search control of a dialog shares: its connection, the ready flag, the
/// three events the dialog closes on and the reset that holds searches off.
///
/// Until the panel has been reset once (InitControls), searches do nothing and OK, Return
/// and a double-click raise nothing. GUI thread only.
class SearchControl : public QWidget {
    Q_OBJECT
public:
    /// The connection every search, lookup and result table runs on (none: every database
    /// access fails and is reported).
    void SetConnection(ado::ConnectionPtr connection) { m_connection = std::move(connection); }

    /// True orders the grid by its key column descending, false ascending.
    bool SortDesc() const { return m_sortDesc; }
    void SortDesc(bool value) { m_sortDesc = value; }

    /// Whether the main search box also finds rows whose names match the typed text by
    /// pinyin initials or full pinyin (common::PinyinRowPass). Off by default: every
    /// statement, trace and result is then as without it.
    bool PinyinSearch() const { return m_pinyinSearch; }
    void PinyinSearch(bool value) { m_pinyinSearch = value; }

    /// Whether the panel has been reset: until then searches do nothing and OK, Return and
    /// a double-click raise nothing.
    bool IsReady() const { return m_ready; }

    /// While the returned hold lives, the results read the ticks once and share the keys:
    /// OK holds them across ResultSQL and ResultTable.
    SharedTickedKeys::Hold ShareTickedKeys() { return m_tickedKeys.Keep(); }

signals:
    void OKClick();
    void ExitClick();
    void DblClick();

protected:
    explicit SearchControl(QWidget* parent = nullptr);

    /// OK and Return raise OKClick and ExitClick, a double-click on a grid row DblClick, all
    /// only while ready; the grid ticks by mouse release, space bar and the select-all box.
    /// The grid's searches run through m_search (which asks RefreshList again). A tick that
    /// fails shows tickFailureMessage (empty: the wiring's own).
    void connectEvents(QAbstractButton* ok, QAbstractButton* exit, flexgrid::FlexGrid* grid, QCheckBox* selectAll,
                       QString tickFailureMessage = {});

    /// InitControls and the Clear button: ClearControls with searches held off, then one
    /// RefreshList.
    void ResetPanel();
    virtual void ClearControls() = 0;
    virtual void RefreshList() = 0;

    /// The search of a control whose statement comes from its panel alone, in the steps its
    /// error box names: under the hourglass, 1 (pending input, handled by the event loop once
    /// the statement has started: a newer search it asks for takes over), 2 builds the
    /// statement (none: nothing to search, the grid keeps what it shows), 3 starts it through
    /// m_search; on its first screenful 4 binds the result to `grid`, and the steps of
    /// `shape` follow as 5, 6, ... A failure shows failureMessage in
    /// the error box with its step. Does nothing until the panel is ready.
    void searchGrid(flexgrid::FlexGrid& grid, const std::function<std::optional<QString>()>& statement,
                    std::initializer_list<std::function<void()>> shape, const QString& failureMessage);

    /// The search after a key typed into a filter box: at once on a connection that asks for
    /// no pause (an SQLite file), else after the connection's pause in typing (see
    /// SearchRunner::SearchAfterTyping). Does nothing until the panel is ready.
    void searchAfterTyping();

    /// The connection; throws ado::DbError (91) when there is none.
    ado::Connection& connection() const;

    bool m_ready = false;
    bool m_sortDesc = false;
    bool m_pinyinSearch = false;
    SearchRunner* m_search = nullptr;
    ado::ConnectionPtr m_connection;
    /// Where ResultSQL and ResultTable read the ticked keys.
    SharedTickedKeys m_tickedKeys;
};

} // namespace common
