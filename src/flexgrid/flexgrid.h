#pragma once

#include "flexgrid/gridmodel.h"

#include <QTableView>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace flexgrid {

class RowSorter;

/// A grid bound to a recordset, with the operations the selection lists need.
///
/// Row 0 is the header row, column 0 the row-header column (FixedRows() == FixedCols()
/// == 1); data rows and columns start at 1. Rows are highlighted whole: by mouse, Shift
/// and Ctrl clicks and the keyboard, as in a desktop list. The current cell is Row()/Col();
/// Row() and Col() are -1 when there is none.
///
/// All cell state (texts, ticks, colours, hidden rows and columns) lives in the GridModel;
/// the view mirrors the hidden flags. Sizes and places are given in twips.
///
/// The tick column (key "IsSelected") shows a check box that the view never toggles: ticks
/// change only through SetTextMatrix (the selection procedures of common).
///
/// A click on a column header orders the rows by that column (again: the other way round);
/// the header's sort indicator shows it and drives it, so a header state restored with
/// QHeaderView::restoreState orders the rows as it was saved. Asked while the bound
/// recordset still reads, the ordering waits for the end of the read (SortState Pending).
/// Binding shows the rows in the recordset's order again. Ctrl+C copies the highlighted rows;
/// the context menu (right click, the Menu key, Shift+F10) offers copying, ticking, showing
/// only the ticked rows and the design widths.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    GridModel* Model() const { return m_model; }

    // --- size and cells ----------------------------------------------------------------
    int Rows() const { return m_model->Rows(); }
    void SetRows(int rows) { m_model->SetRows(rows); }
    int Cols() const { return m_model->Cols(); }
    void SetCols(int cols) { m_model->SetCols(cols); }
    int FixedRows() const { return GridModel::kFixedRows; }
    int FixedCols() const { return GridModel::kFixedCols; }

    QString TextMatrix(int row, int col) const { return m_model->TextMatrix(row, col); }
    /// The cell read as a Boolean (see GridModel::BooleanMatrix), without making its text.
    std::optional<bool> BooleanMatrix(int row, int col) const { return m_model->BooleanMatrix(row, col); }
    void SetTextMatrix(int row, int col, const QString& text) { m_model->SetTextMatrix(row, col, text); }

    /// Sets every cell of a range to one text (corners in any order).
    void SetCellText(int row1, int col1, int row2, int col2, const QString& text)
    {
        m_model->SetCellText(row1, col1, row2, col2, text);
    }

    QString ColKey(int col) const { return m_model->ColKey(col); }
    void SetColKey(int col, const QString& key) { m_model->SetColKey(col, key); }
    /// Index of the column with that key, letter case ignored; -1 when none.
    int ColIndex(const QString& key) const { return m_model->ColIndex(key); }

    bool RowHidden(int row) const { return m_model->RowHidden(row); }
    void SetRowHidden(int row, bool hidden) { m_model->SetRowHidden(row, hidden); }
    bool ColHidden(int col) const { return m_model->ColHidden(col); }
    void SetColHidden(int col, bool hidden) { m_model->SetColHidden(col, hidden); }

    /// Text colour of a cell range: 24-bit RGB, red in the low byte (255 red, 0 black).
    void SetCellForeColor(int row1, int col1, int row2, int col2, quint32 color)
    {
        m_model->SetCellForeColor(row1, col1, row2, col2, color);
    }
    /// The colour set on a cell, or -1 when none was set.
    qint64 CellForeColor(int row, int col) const { return m_model->CellForeColor(row, col); }

    void RemoveItem(int row) { m_model->RemoveItem(row); }
    void RemoveItems(std::vector<int> rows) { m_model->RemoveItems(std::move(rows)); }
    void AddItem(const QString& tabSeparated) { m_model->AddItem(tabSeparated); }

    /// The bound recordset, nullptr when unbound. Binding puts the cursor on (1, 1) and
    /// highlights that row when there is one.
    ado::RecordsetPtr DataSource() const { return m_model->DataSource(); }
    void SetDataSource(const ado::RecordsetPtr& recordset);
    /// Unbinds and empties the grid to 2 rows × 2 columns.
    void Clear();

    /// Redraw off collects cell changes into one update when it is turned back on.
    bool Redraw() const { return m_model->Redraw(); }
    void SetRedraw(bool on) { m_model->SetRedraw(on); }

    // --- current cell and selection ---------------------------------------------------
    int Row() const;
    int Col() const;
    /// Moves the cursor to a data row and highlights that row alone, as the keyboard does.
    void SetRow(int row);
    void SetCol(int col);
    /// Whether a data row is highlighted.
    bool IsSelected(int row) const;
    int SelectedRows() const;
    /// The highlighted data rows in ascending order.
    std::vector<int> SelectedRowList() const;
    /// Highlights the rows of the range (only those) and makes (row1, col1) the current cell.
    void Select(int row1, int col1, int row2, int col2);

    // --- geometry, in twips -------------------------------------------------------------
    int CellTop() const;
    int CellLeft() const;
    int CellHeight() const;
    int CellWidth() const;
    /// The control's own height and width.
    int GridHeight() const;
    int GridWidth() const;
    int ColWidth(int col) const;
    /// The width in pixels of a column's header caption as drawn (the text alone).
    int HeaderTextWidth(int col) const;
    /// How the column's cells are aligned (see GridModel::ColAlignment).
    Qt::Alignment ColAlignment(int col) const { return m_model->ColAlignment(col); }
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    /// First data row / column shown at the top / left.
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);

    /// Copies the cells of the highlighted rows (all data columns, column for column) into
    /// the target grid from its current cell on, one target row per highlighted row.
    void CopySelectedRowsTo(FlexGrid& target) const;

    // --- ordering ----------------------------------------------------------------------
    enum class SortState {
        None,    ///< rows in the recordset's order
        Pending, ///< asked for while the recordset reads: ordered once the read ends
        Sorting, ///< the values are being read and ordered
        Sorted,  ///< rows ordered by SortColumn()
    };
    SortState GetSortState() const;
    /// The grid column the rows are (to be) ordered by; -1 when none.
    int SortColumn() const;
    Qt::SortOrder SortOrder() const;
    /// Orders the rows as a header click does (col -1: the recordset's order).
    void SortBy(int col, Qt::SortOrder order);

    // --- copying and the context menu -------------------------------------------------------
    /// The highlighted rows as a spreadsheet pastes them: the captions of the shown columns
    /// in the order shown, then one line per highlighted row in the order shown, cells
    /// tab-separated with their trailing blanks dropped. Ctrl+C puts it on the clipboard.
    QString CopyText() const;
    /// The keys (column KeyColumn(), trailing blanks dropped) of the ticked rows, or of the
    /// highlighted ones when none is ticked, in the order shown, each once, one per line.
    QString CopyKeysText() const;
    /// The key of the column whose cells are the rows' keys (copied by "复制单号"); empty:
    /// the first shown column after the tick column.
    QString KeyColumn() const { return m_keyColumn; }
    void SetKeyColumn(const QString& key) { m_keyColumn = key; }

    /// The grid's context menu, made once; a later item may be appended to it.
    QMenu* contextMenu() const { return m_menu; }
    enum class MenuItem { Copy, CopyKeys, TickAll, UntickAll, OnlyTicked, DefaultColumns };
    QAction* MenuAction(MenuItem item) const;

    /// Shows only the ticked rows (the others are hidden until it is turned off, or a new
    /// result is bound). Rows unticked meanwhile stay shown.
    bool OnlyTicked() const { return m_onlyTicked; }
    void SetOnlyTicked(bool on);

    /// Gives every column the width the component last gave it (its design width, or the
    /// width fitted at binding), and the columns their bound order; then
    /// defaultColumnsRequested.
    void RestoreDefaultColumns();

    /// Sees every key pressed in the grid before the grid does; returning true swallows the
    /// key. One filter per grid (the selection wiring's); none by default.
    using KeyFilter = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void SetKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }
    const KeyFilter& GetKeyFilter() const { return m_keyFilter; }

signals:
    /// The grid was double-clicked anywhere: on a cell, the header row, a row number, the
    /// corner or the empty area below the last row; not on a column border, where a
    /// double-click fits the column to its content. row is the data row under the pointer
    /// (grid row number), -1 when there is none.
    void doubleClickedRow(int row);
    /// A mouse button was released anywhere over the grid (header row, row numbers and
    /// corner included), after the grid has handled the release.
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    /// The current cell moved (grid coordinates; -1 when none).
    void currentCellChanged(int row, int col);
    /// A mouse button was pressed and released on data rows (cells or row numbers, the
    /// same row or not): not on the header row, a column border, the corner, a scroll bar
    /// or the empty area beyond the rows.
    void dataRowsReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    /// The ordering changed state (SortState).
    void sortStateChanged();
    /// "全部勾选" (true) or "全部取消" (false) was taken from the context menu.
    void tickAllRequested(bool tick);
    /// "恢复默认列宽" was taken: the columns have their design widths again.
    void defaultColumnsRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reapplyHidden();
    void onSortIndicatorChanged(int section, Qt::SortOrder order);
    void startSort();
    /// Shows the rows in the order of `ids` (placeOf: its inverse, or empty), keeping the
    /// highlighted rows highlighted.
    void applyRowOrder(std::vector<int> ids, std::vector<int> placeOf = {});
    void buildContextMenu();
    void showContextMenu(const QPoint& globalPos);
    /// The shown data columns in the order shown.
    std::vector<int> shownColumns() const;
    /// The design width (pixels) of a section, as the component last set or fitted it.
    void noteDesignWidth(int section, int pixels);
    /// A width in pixels that shows the column's whole header caption and its first rows,
    /// a long text cut at kMaxFittedWidthTwips (its tooltip shows it whole).
    int fittedWidth(int col) const;
    static constexpr int kMaxFittedWidthTwips = 2100;
    /// The row-header column is as wide as the grid's fixed column is drawn: a column of its
    /// own, not a double line at the grid's left edge.
    static constexpr int kRowHeaderWidthTwips = 180;
    static constexpr int kFocusFrameWidth = 2;
    QRect currentCellRect() const;
    QRect currentRowRect() const;

    /// Sets a column's width as the grid's own fitting (not the user or the component).
    void fitSection(int section, int pixels);
    /// Fits a column to its caption and first rows, and notes what it was fitted to.
    void fitColumn(int col);
    /// Whether a column fitted by the grid is to be fitted again: its caption changed, or
    /// rows have come to it since it was fitted without any (fitLacksRows).
    bool fitIsStale(int col) const;
    bool fitLacksRows(int col) const;

    GridModel* m_model;
    // A width the grid fitted: to which caption, and whether rows were there to measure.
    struct Fit {
        QString caption;
        bool withRows = false;
    };
    // Per model column: the grid's fit, made again when the caption changes or when rows come
    // to a column fitted without any; none once the user or the component has set the width.
    std::vector<std::optional<Fit>> m_fits;
    bool m_fitting = false;
    KeyFilter m_keyFilter;
    bool m_redispatching = false;  // a header or corner event is being handled before it is reported
    bool m_pressOnDataRow = false; // the last press fell on a data row

    RowSorter* m_sorter = nullptr;
    int m_sortCol = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortPending = false;
    // A result read on another thread was bound and its rows are not painted yet: its reader
    // holds back until they are (ado::Recordset::RowsShown).
    std::weak_ptr<ado::Recordset> m_unpaintedSource;
    bool m_resettingSort = false;

    QString m_keyColumn;
    QMenu* m_menu = nullptr;
    std::vector<QAction*> m_menuActions;
    bool m_onlyTicked = false;
    std::vector<int> m_hiddenByOnlyTicked; // row ids
    std::vector<int> m_designWidths;       // per section, pixels; 0 when none was set
};

} // namespace flexgrid
