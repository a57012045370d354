#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;

namespace flexgrid {
class FlexGrid;
}

namespace common {

/// The event wiring every selection grid shares, attached once per grid:
/// - a mouse button pressed and released on data rows flips the ticks of the highlighted
///   rows (a click on the header row, a column border, a scroll bar or the empty area below
///   the rows ticks nothing: the rows it would flip may be out of view);
/// - Space in a bound grid with data flips them too and is swallowed (also without a
///   tick column); any other key is left to the grid;
/// - a click on the select-all box ticks or unticks every data row, as the box now reads;
///   the grid's 全部勾选 and 全部取消 do the same and set the box.
/// The tick column is looked up by its key "IsSelected" at every event, so the wiring
/// follows re-binding. Child of the grid; the select-all box may be null. A failure in one of
/// the three handlers shows the error box with failureMessage, or passes silently when it
/// is empty.
class SelectionGridWiring : public QObject {
    Q_OBJECT
public:
    SelectionGridWiring(flexgrid::FlexGrid* grid, QCheckBox* selectAll, QString failureMessage = {});

    /// Attaches the wiring to grid (and box); the grid owns it.
    static SelectionGridWiring* Attach(flexgrid::FlexGrid* grid, QCheckBox* selectAll, QString failureMessage = {});

private:
    int tickColumn() const;
    void onMouseReleased();
    /// The space bar flips the highlighted rows' ticks; true when the key is swallowed.
    bool onKeyPressed(int key);
    void onSelectAllClicked(bool checked);
    template <typename Handler>
    void guarded(Handler handler);

    flexgrid::FlexGrid* m_grid;
    QPointer<QCheckBox> m_selectAll;
    QString m_failureMessage;
};

} // namespace common
