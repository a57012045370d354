#pragma once

#include "ado/recordset.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QRgb>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace flexgrid {

/// The key of the tick column, the Boolean column a selection grid's statement starts with
/// (`IsSelected=CAST(0 AS Bit)`); column keys compare without letter case (ColIndex).
inline const QString kTickKey = QStringLiteral("IsSelected");

/// Reads a cell text as a Boolean the way the grid's tick cells are read: "True"/"False"
/// (letter case ignored) or a number (0 is False, anything else True). Anything else has
/// no Boolean value.
std::optional<bool> TextToBoolean(const QString& text);

/// The cells of a FlexGrid.
///
/// Grid coordinates: row 0 is the header row and column 0 the row-header column (one fixed
/// row, one fixed column); data rows and columns start at 1. The Qt model exposes only the
/// data area: model row r is grid row r + 1, model column c is grid column c + 1; the
/// header row and column come out through headerData.
///
/// Bound to a recordset the model reads cells from it and never copies them. What the grid
/// adds on top is kept compactly per row: the tick column (key "IsSelected") as two bit
/// vectors, a one-byte colour index per row for whole-row text colours, and sparse maps for
/// edited cells and single-cell colours. Rows carry a stable id (the recordset row for bound
/// rows), so removing a row never moves that state around.
///
/// Hidden rows and columns are kept here too; the view mirrors them through
/// rowHiddenChanged/colHiddenChanged. GUI thread only.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // --- QAbstractTableModel --------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // --- the grid in grid coordinates ------------------------------------------------
    static constexpr int kFixedRows = 1;
    static constexpr int kFixedCols = 1;

    int Rows() const { return kFixedRows + int(dataRowCount()); }
    int Cols() const { return kFixedCols + m_cols; }
    /// Sets the row count (at least the fixed rows): rows are added empty at the end or
    /// taken from the end.
    void SetRows(int rows);
    /// Sets the column count (at least the fixed columns); new columns have no key.
    void SetCols(int cols);

    QString TextMatrix(int row, int col) const;
    /// A data cell read as TextToBoolean(TextMatrix(row, col)) would read it, from the
    /// tick bits or the recordset's number without making its text.
    std::optional<bool> BooleanMatrix(int row, int col) const;
    /// Sets one cell. On the tick column "True"/"False" (any Boolean text) set the tick.
    void SetTextMatrix(int row, int col, const QString& text);

    /// Sets every cell of a range to one text (corners in any order); on the tick column
    /// "True"/"False" go straight into the tick bits, so ticking a million rows is cheap.
    void SetCellText(int row1, int col1, int row2, int col2, const QString& text);

    /// How a data cell's text is aligned, as the grid's general alignment does it: numbers
    /// (a numeric field of the bound recordset, or a number typed into the cell) to the
    /// right, texts and dates to the left, check boxes in the middle; vertically centred.
    Qt::Alignment CellAlignment(int row, int col) const;
    /// The alignment of a column: that of its first data cell holding a value, or by the
    /// bound field's type when it has none.
    Qt::Alignment ColAlignment(int col) const;

    QString ColKey(int col) const;
    void SetColKey(int col, const QString& key);
    /// Index of the column with that key, letter case ignored; -1 when none.
    int ColIndex(const QString& key) const;

    bool RowHidden(int row) const;
    bool HasHiddenRows() const { return m_hiddenCount > 0; }
    void SetRowHidden(int row, bool hidden);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);

    /// Text colour of a cell as a 24-bit RGB value, red in the low byte; -1 when none set.
    qint64 CellForeColor(int row, int col) const;
    /// Sets the text colour of every cell of the range (corners in any order).
    void SetCellForeColor(int row1, int col1, int row2, int col2, quint32 color);

    /// Removes one data row.
    void RemoveItem(int row);
    /// Removes the given data rows (grid numbers, any order) in one pass.
    void RemoveItems(std::vector<int> rows);
    /// Adds a row at the end; its cells take the tab-separated texts from column 0 on.
    void AddItem(const QString& tabSeparated);

    ado::RecordsetPtr DataSource() const { return m_source; }
    /// Binds the grid to a recordset (one data column per field, key and header = field
    /// name, one data row per record); nullptr unbinds and clears. While the recordset is
    /// still reading, the rows it reads are appended as they arrive (rowsInserted).
    void SetDataSource(const ado::RecordsetPtr& recordset);
    /// Unbinds and empties the grid to 2 rows by 2 columns.
    void Clear();

    /// While redraw is off, cell changes are collected and announced in one dataChanged
    /// when it is turned on again (a select-all over a million rows sends one signal).
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);

    /// While a bound recordset reads, its new rows are announced at most once per this many
    /// milliseconds (each announcement lays the view out and repaints it); the rows of a
    /// finished or stopped read are announced at once. 0 announces every slice.
    static void SetRowsAnnounceInterval(int milliseconds);

    /// Bytes held by the grid's own per-row state (not the recordset), for measurements.
    qsizetype MemoryBytes() const;

    // --- order and counts ---------------------------------------------------------------
    /// The declared type of the recordset field a column shows; nullopt for an unbound column.
    std::optional<ado::FieldType> ColFieldType(int col) const;
    /// A data cell read as a number: a Boolean as 1 or 0, a numeric value, or a text that
    /// reads as a number; nullopt for a blank cell or a text that is no number.
    std::optional<double> CellNumber(int row, int col) const;

    /// The ids of the data rows in the order shown. A bound row's id is its record number,
    /// a row added later gets a higher id than every row before it.
    std::vector<int> RowOrder() const;
    /// Shows the data rows in another order: `ids` holds every id of RowOrder() once. Ticks,
    /// colours, edited cells and hidden flags travel with their rows, and so do persistent
    /// indexes (the view's current cell). `placeOf`, when given, is the inverse: the new
    /// place of each id (index id), so that it need not be made here.
    void SetRowOrder(std::vector<int> ids, std::vector<int> placeOf = {});
    /// The id of a data row (grid row number); -1 for any other row.
    int RowId(int row) const { return row >= kFixedRows && row < Rows() ? rowId(row - kFixedRows) : -1; }
    /// The inverse of an order of ids: the place of each id (index id), -1 for an id not in it.
    static std::vector<int> PlacesOf(const std::vector<int>& ids);
    /// Whether the rows are shown in the order they were bound and added (ids ascending).
    bool InStatementOrder() const;
    /// The ids in the order the rows were bound and added (ascending), without reordering.
    std::vector<int> StatementOrder() const;

    /// How many data rows are ticked (their tick cell reads as True); 0 without a tick column.
    int TickedCount() const;
    /// Whether the bound recordset is still reading rows.
    bool IsReading() const { return m_source && m_source->IsReading(); }

signals:
    void rowHiddenChanged(int modelRow, bool hidden);
    void colHiddenChanged(int modelColumn, bool hidden);
    /// After a reset or row removal the view re-applies every hidden row and column.
    void hiddenStateReset();
    /// The bound recordset's read has ended (finished, stopped or failed); its last rows,
    /// if any, were announced before.
    void readEnded();

private:
    using CellKey = quint64;
    static CellKey cellKey(int id, int col) { return (quint64(quint32(id)) << 32) | quint32(col); }

    qsizetype dataRowCount() const { return m_identity ? m_identityRows : qsizetype(m_rowIds.size()); }
    int rowId(int dataRow) const { return m_identity ? dataRow : m_rowIds[size_t(dataRow)]; }
    void materialiseRowIds();
    int newRowId();
    void ensureRowState(int id);
    bool validCell(int row, int col) const;
    void cellChanged(int row, int col1, int col2);
    void markRange(int row1, int row2, int col1, int col2);
    /// Whether a column shows a Boolean field of the bound recordset (as a check mark).
    bool isBooleanField(int col) const;
    QString storedText(int id, int col) const;
    /// Whether a bound field's declared type says numbers; nullopt when it does not say.
    std::optional<bool> numericField(int col) const;
    void resetState();
    void updateTickColumn();
    void sourceRowsArrived();
    /// Whether the recordset's own value of the tick cell of a bound row says ticked.
    bool sourceTicked(int id) const;

    // columns (index 0 = grid column 1)
    int m_cols = 1;
    std::vector<QString> m_keys;
    std::vector<QString> m_headers;
    std::vector<int> m_fieldOf; // recordset field of a column, -1 for an unbound column
    std::vector<bool> m_colHidden;
    QString m_cornerText;
    int m_tickCol = -1; // grid column of the tick column, -1 when none

    // rows: data row -> stable id; identity (row i = id i) until a row is added or removed
    bool m_identity = true;
    qsizetype m_identityRows = 1;
    std::vector<int> m_rowIds;
    int m_nextId = 1;

    ado::RecordsetPtr m_source;
    int m_sourceRows = 0;

    // per-id state
    std::vector<quint64> m_tickKnown; // bit set: the tick was set through the grid
    std::vector<quint64> m_tickOn;
    std::vector<quint8> m_rowColor; // 0 = none, else index into m_palette + 1
    std::vector<QRgb> m_palette;
    std::vector<quint64> m_hiddenBits;
    qsizetype m_hiddenCount = 0;
    std::unordered_map<int, std::vector<std::pair<int, quint32>>> m_cellColors; // id -> (col, colour)
    std::unordered_map<CellKey, QString> m_texts;                               // edited and unbound cells

    // The recordset's own tick values, read once per row as TickedCount first needs them.
    mutable std::vector<quint64> m_sourceTicks;
    mutable int m_sourceTicksRead = 0;

    QElapsedTimer m_announced; // since the last rows were announced (or the binding)

    bool m_redraw = true;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
};

} // namespace flexgrid
