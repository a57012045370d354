/*
 * Holds the grid's cell state as a table model over an optional bound recordset, with rows
 * addressed by ids. Each shown data row maps to an id. In the identity mapping, row i is id i for
 * m_identityRows rows; otherwise m_rowIds lists the ids once rows are reordered, removed from the
 * middle or added out of step. Ids of bound rows are their record numbers. A cell read falls back
 * from an edited text (m_texts, keyed by id and column) to a tick bit to the recordset's value.
 * Ticks, hidden rows and whole-row colours are bit or byte arrays indexed by id, and per-cell
 * colours sit in a map. While the recordset reads, sourceRowsArrived appends new records as rows
 * at most once per interval, and readEnded follows the last batch. With redraw off, changed rows
 * are collected into one dataChanged.
 */
#include "flexgrid/gridmodel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <bit>

namespace flexgrid {

namespace {

// Bit i lives in word i/64 at position i%64, and a bit past the vector's end reads as off; for
// example, i = 70 is word 1, bit 6.
bool testBit(const std::vector<quint64>& bits, int i)
{
    const size_t word = size_t(i) >> 6;
    return word < bits.size() && (bits[word] >> (i & 63)) & 1u;
}

void putBit(std::vector<quint64>& bits, int i, bool on)
{
    const size_t word = size_t(i) >> 6;
    // Turning off a bit beyond the end changes nothing, so the vector grows only when a bit is
    // set.
    if (word >= bits.size()) {
        if (!on)
            return;
        bits.resize(word + 1, 0);
    }
    if (on)
        bits[word] |= quint64(1) << (i & 63);
    else
        bits[word] &= ~(quint64(1) << (i & 63));
}

// Colours are stored as the grid takes them: 24-bit RGB with red in the low byte.
QColor toQColor(quint32 color)
{
    // For example, 0x0000FF gives red (255, 0, 0) and 0xFF0000 gives blue (0, 0, 255).
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

} // namespace

// After trimming, this accepts True or False in any letter case, or any number, where nonzero is
// true. Anything else, an empty text included, gives nullopt.
std::optional<bool> TextToBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (ok)
        return number != 0.0;
    return std::nullopt;
}

// resetState gives the empty shape: one data row and one data column, so 2 × 2 with the fixed row
// and column.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) { resetState(); }

GridModel::~GridModel()
{
    if (m_source)
        m_source->RemoveRowsListener(this);
}

void GridModel::resetState()
{
    // The listener is removed before m_source is reset, so a recordset that is still reading no
    // longer calls back into a grid that was cleared or bound anew.
    if (m_source)
        m_source->RemoveRowsListener(this);
    m_cols = 1;
    // Two entries each: the row-header column and the one data column.
    m_keys.assign(2, QString());
    m_headers.assign(2, QString());
    m_fieldOf.assign(2, -1);
    m_colHidden.assign(2, false);
    m_cornerText.clear();
    m_tickCol = -1;
    m_identity = true;
    m_identityRows = 1;
    // shrink_to_fit gives back the memory of a long id list, which clear alone would keep.
    m_rowIds.clear();
    m_rowIds.shrink_to_fit();
    m_nextId = 1;
    m_source.reset();
    m_sourceRows = 0;
    m_tickKnown.clear();
    m_tickOn.clear();
    m_rowColor.clear();
    m_rowColor.shrink_to_fit();
    m_palette.clear();
    m_hiddenBits.clear();
    m_hiddenCount = 0;
    m_cellColors.clear();
    m_texts.clear();
    m_sourceTicks.clear();
    m_sourceTicksRead = 0;
}

// --- QAbstractTableModel --------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(dataRowCount()); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

// View indexes become grid coordinates by adding the fixed row and column, so view (0, 0) is grid
// cell (1, 1).
QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row() + kFixedRows;
    const int col = index.column() + kFixedCols;
    switch (role) {
    case Qt::DisplayRole:
        if (col == m_tickCol || isBooleanField(col))
            return {}; // the check box says it
        return TextMatrix(row, col);
    case Qt::EditRole:
        return TextMatrix(row, col);
    case Qt::CheckStateRole:
        // The tick column and every Boolean field of the bound recordset show a check mark;
        // flags() makes none of them checkable by the user.
        if (col != m_tickCol && !isBooleanField(col))
            return {};
        // A value that cannot be read as a Boolean shows as unticked.
        return BooleanMatrix(row, col).value_or(false) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(CellAlignment(row, col)); // as an int: every Qt 6 view reads it so
    case Qt::ForegroundRole: {
        const qint64 color = CellForeColor(row, col);
        if (color < 0)
            return {};
        return QBrush(toQColor(quint32(color)));
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only display text is given. Horizontal section s is grid column s + 1, and vertical section
    // s is grid row s + 1 of column 0.
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section >= m_cols)
            return {};
        return m_headers[size_t(section + kFixedCols)];
    }
    if (section >= dataRowCount())
        return {};
    return TextMatrix(section + kFixedRows, 0);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    // Not user-checkable and not editable: ticks change only through the grid procedures.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

// --- rows and columns -------------------------------------------------------------------

void GridModel::materialiseRowIds()
{
    // The identity mapping is written out as the list 0..n-1 before any change that breaks it;
    // once the list is explicit this does nothing.
    if (!m_identity)
        return;
    m_rowIds.resize(size_t(m_identityRows));
    for (qsizetype i = 0; i < m_identityRows; ++i)
        m_rowIds[size_t(i)] = int(i);
    m_identity = false;
}

// Between resets m_nextId only grows, so a new row gets an id above all those issued before it.
int GridModel::newRowId() { return m_nextId++; }

void GridModel::SetRows(int rows)
{
    // The count includes the fixed row: SetRows(5) wants 4 data rows, and any value below 1 gives
    // 0.
    const int wanted = std::max(rows, kFixedRows) - kFixedRows;
    const int have = int(dataRowCount());
    if (wanted == have)
        return;
    if (wanted > have) {
        beginInsertRows({}, have, wanted - 1);
        // Identity continues only while the ids issued are exactly 0..have-1; the new rows then
        // get ids have..wanted-1 without a list.
        if (m_identity && m_nextId == have) {
            m_identityRows = wanted;
            m_nextId = wanted;
        } else {
            materialiseRowIds();
            for (int i = have; i < wanted; ++i)
                m_rowIds.push_back(newRowId());
        }
        endInsertRows();
        return;
    }
    // Shrinking removes the last rows through RemoveItems, whose tail case keeps the identity
    // mapping.
    std::vector<int> gone;
    for (int r = wanted; r < have; ++r)
        gone.push_back(r + kFixedRows);
    RemoveItems(std::move(gone));
}

void GridModel::SetCols(int cols)
{
    // Columns are counted as rows are; the per-column vectors keep one entry more than m_cols, for
    // column 0.
    const int wanted = std::max(cols, kFixedCols) - kFixedCols;
    if (wanted == m_cols)
        return;
    if (wanted > m_cols) {
        beginInsertColumns({}, m_cols, wanted - 1);
        m_keys.resize(size_t(wanted) + 1);
        m_headers.resize(size_t(wanted) + 1);
        m_fieldOf.resize(size_t(wanted) + 1, -1);
        m_colHidden.resize(size_t(wanted) + 1, false);
        m_cols = wanted;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, wanted, m_cols - 1);
        m_keys.resize(size_t(wanted) + 1);
        m_headers.resize(size_t(wanted) + 1);
        m_fieldOf.resize(size_t(wanted) + 1);
        m_colHidden.resize(size_t(wanted) + 1);
        m_cols = wanted;
        // The low 32 bits of a CellKey are the grid column. Data columns stay 1..wanted, so
        // shrinking to 3 data columns drops the texts of columns 4 and up.
        std::erase_if(m_texts, [wanted](const auto& entry) { return int(entry.first & 0xFFFFFFFFu) > wanted; });
        endRemoveColumns();
    }
    // The tick column may have been added or cut off.
    updateTickColumn();
}

// m_keys, m_headers, m_fieldOf and m_colHidden are indexed by grid column (entry 0 is the
// row-header column).

bool GridModel::validCell(int row, int col) const { return row >= 0 && row < Rows() && col >= 0 && col < Cols(); }

// This is true only for a bound column whose field is declared Boolean; an unbound grid has none.
bool GridModel::isBooleanField(int col) const
{
    if (!m_source || col < kFixedCols || col >= int(m_fieldOf.size()))
        return false;
    const int field = m_fieldOf[size_t(col)];
    return field >= 0 && field < m_source->FieldCount() && m_source->FieldAt(field).type == ado::FieldType::Boolean;
}

// There are three answers: true for Integer and Double fields, false for other declared types, and
// nullopt for Variant fields or columns without a field, so that the caller looks at the values.
std::optional<bool> GridModel::numericField(int col) const
{
    if (!m_source || col < kFixedCols || col >= int(m_fieldOf.size()))
        return std::nullopt;
    const int field = m_fieldOf[size_t(col)];
    if (field < 0 || field >= m_source->FieldCount())
        return std::nullopt;
    switch (m_source->FieldAt(field).type) {
    case ado::FieldType::Integer:
    case ado::FieldType::Double:
        return true;
    case ado::FieldType::Variant:
        return std::nullopt;
    default:
        return false;
    }
}

Qt::Alignment GridModel::CellAlignment(int row, int col) const
{
    constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The header row, the row-header column and cells outside the grid align left.
    if (!validCell(row, col) || row < kFixedRows || col < kFixedCols)
        return left;
    if (col == m_tickCol || isBooleanField(col))
        return Qt::AlignCenter;
    const int id = rowId(row - kFixedRows);
    // A text put into the cell overrides the field, so alignment is then judged from that text.
    const bool edited = !m_texts.empty() && m_texts.count(cellKey(id, col)) > 0;
    // Only records already taken into the grid and still in the recordset are read; a filter set
    // later may bring RowCount below m_sourceRows.
    if (!edited && m_source && id < std::min(m_sourceRows, m_source->RowCount())) {
        const int field = m_fieldOf[size_t(col)];
        if (field >= 0) {
            if (const std::optional<bool> numeric = numericField(col))
                return *numeric ? right : left;
            // A field of no declared type (an expression on SQLite): the value says.
            const QVariant value = m_source->Value(id, field);
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                return right;
            default:
                return left;
            }
        }
    }
    // A text put into the cell: a number goes to the right.
    const QString text = storedText(id, col).trimmed();
    bool number = false;
    if (!text.isEmpty())
        text.toDouble(&number);
    return number ? right : left;
}

Qt::Alignment GridModel::ColAlignment(int col) const
{
    if (col < kFixedCols || col >= Cols())
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (col == m_tickCol || isBooleanField(col))
        return Qt::AlignCenter;
    if (const std::optional<bool> numeric = numericField(col))
        return *numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
    // Without a typed field, the first non-empty cell among the first 50 data rows decides; a
    // column empty there aligns left.
    constexpr int kSampleRows = 50;
    const int lastRow = std::min(Rows(), kFixedRows + kSampleRows);
    for (int row = kFixedRows; row < lastRow; ++row)
        if (!TextMatrix(row, col).trimmed().isEmpty())
            return CellAlignment(row, col);
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The lookup order is an edited text, then a tick bit for the tick column, then the recordset
// field; the result is empty when none applies.
QString GridModel::storedText(int id, int col) const
{
    if (!m_texts.empty()) {
        const auto it = m_texts.find(cellKey(id, col));
        if (it != m_texts.end())
            return it->second;
    }
    // Tick bits read back as the words "True" and "False", the texts SetTextMatrix turned into
    // bits.
    if (col == m_tickCol && testBit(m_tickKnown, id))
        return testBit(m_tickOn, id) ? QStringLiteral("True") : QStringLiteral("False");
    // A filter set on the bound recordset later must not make the grid read past its rows.
    if (m_source && id < std::min(m_sourceRows, m_source->RowCount()) && col >= kFixedCols) {
        const int field = m_fieldOf[size_t(col)];
        if (field >= 0)
            return m_source->Text(id, field);
    }
    return {};
}

std::optional<bool> GridModel::BooleanMatrix(int row, int col) const
{
    if (!validCell(row, col) || row < kFixedRows || col < kFixedCols)
        return TextToBoolean(TextMatrix(row, col));
    const int id = rowId(row - kFixedRows);
    // The source's typed value counts only when the cell holds no edited text; a Bool or a number
    // then decides directly, with nonzero meaning true.
    if (m_texts.empty() || m_texts.find(cellKey(id, col)) == m_texts.end()) {
        if (col == m_tickCol && testBit(m_tickKnown, id))
            return testBit(m_tickOn, id);
        if (m_source && id < std::min(m_sourceRows, m_source->RowCount())) {
            const int field = m_fieldOf[size_t(col)];
            if (field >= 0 && !m_source->IsNull(id, field)) {
                const QVariant value = m_source->Value(id, field);
                switch (value.typeId()) {
                case QMetaType::Bool:
                    return value.toBool();
                case QMetaType::LongLong:
                case QMetaType::Double:
                    return value.toDouble() != 0.0;
                default:
                    break;
                }
            }
        }
    }
    // Otherwise the text that TextMatrix would show is read by TextToBoolean.
    return TextToBoolean(storedText(id, col));
}

QString GridModel::TextMatrix(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    // Row 0 is the header row, and its column 0 is the corner.
    if (row == 0)
        return col == 0 ? m_cornerText : m_headers[size_t(col)];
    return storedText(rowId(row - kFixedRows), col);
}

void GridModel::SetTextMatrix(int row, int col, const QString& text)
{
    if (!validCell(row, col))
        return;
    if (row == 0) {
        if (col == 0)
            m_cornerText = text;
        else
            m_headers[size_t(col)] = text;
        emit headerDataChanged(Qt::Horizontal, col - kFixedCols, col - kFixedCols);
        return;
    }
    const int id = rowId(row - kFixedRows);
    const CellKey key = cellKey(id, col);
    if (col == m_tickCol) {
        // The Boolean texts the grid procedures write go into the tick bits.
        if (text == QLatin1String("True") || text == QLatin1String("False")) {
            putBit(m_tickKnown, id, true);
            putBit(m_tickOn, id, text == QLatin1String("True"));
            // An earlier non-Boolean text in the cell is erased so that the bit shows.
            if (!m_texts.empty())
                m_texts.erase(key);
            cellChanged(row, col, col);
            return;
        }
        putBit(m_tickKnown, id, false);
    }
    m_texts[key] = text;
    // Column 0 is the row header, so its change is reported as vertical header data.
    if (col == 0)
        emit headerDataChanged(Qt::Vertical, row - kFixedRows, row - kFixedRows);
    else
        cellChanged(row, col, col);
}

void GridModel::SetCellText(int row1, int col1, int row2, int col2, const QString& text)
{
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    // Corners are clamped to the grid; a range wholly outside leaves row1 > row2 or col1 > col2,
    // and nothing is written.
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, Rows() - 1);
    col2 = std::min(col2, Cols() - 1);
    const bool tickText = text == QLatin1String("True") || text == QLatin1String("False");
    for (int col = col1; col <= col2; ++col) {
        // This shortcut writes a whole tick range as bits under one change notice. It is taken
        // only while no edited texts exist, since an edited text in a tick cell would otherwise
        // stay over the bit.
        if (col == m_tickCol && tickText && row1 >= kFixedRows && m_texts.empty()) {
            const bool on = text == QLatin1String("True");
            for (int row = row1; row <= row2; ++row) {
                const int id = rowId(row - kFixedRows);
                putBit(m_tickKnown, id, true);
                putBit(m_tickOn, id, on);
            }
            markRange(row1, row2, col, col);
            continue;
        }
        for (int row = row1; row <= row2; ++row)
            SetTextMatrix(row, col, text);
    }
}

void GridModel::cellChanged(int row, int col1, int col2)
{
    // With redraw off, only the first and last changed rows are kept; SetRedraw reports that span
    // over all columns later.
    if (!m_redraw) {
        m_dirtyFirst = m_dirtyFirst < 0 ? row : std::min(m_dirtyFirst, row);
        m_dirtyLast = std::max(m_dirtyLast, row);
        return;
    }
    // Column 0 is not cell data and is left out of the notice.
    col1 = std::max(col1, kFixedCols);
    if (col2 < col1)
        return;
    emit dataChanged(index(row - kFixedRows, col1 - kFixedCols), index(row - kFixedRows, col2 - kFixedCols));
}

void GridModel::markRange(int row1, int row2, int col1, int col2)
{
    if (row1 > row2)
        return;
    if (!m_redraw) {
        m_dirtyFirst = m_dirtyFirst < 0 ? row1 : std::min(m_dirtyFirst, row1);
        m_dirtyLast = std::max(m_dirtyLast, row2);
        return;
    }
    emit dataChanged(index(row1 - kFixedRows, col1 - kFixedCols), index(row2 - kFixedRows, col2 - kFixedCols));
}

void GridModel::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    // The collected span, from the first to the last changed row over every column, goes out as
    // one dataChanged when it lies within the current rows.
    if (on && m_dirtyFirst >= kFixedRows && m_dirtyLast < Rows() && m_cols > 0) {
        emit dataChanged(index(m_dirtyFirst - kFixedRows, 0), index(m_dirtyLast - kFixedRows, m_cols - 1));
    }
    // The span is forgotten only when redraw turns on, so changes made with redraw off accumulate.
    if (on)
        m_dirtyFirst = m_dirtyLast = -1;
}

QString GridModel::ColKey(int col) const
{
    if (col < 0 || col >= Cols())
        return {};
    return m_keys[size_t(col)];
}

void GridModel::SetColKey(int col, const QString& key)
{
    if (col < 0 || col >= Cols())
        return;
    m_keys[size_t(col)] = key;
    updateTickColumn();
}

// Column 0 is not searched, so the row-header column can never be the tick column or be found by
// key.
int GridModel::ColIndex(const QString& key) const
{
    for (int c = kFixedCols; c < Cols(); ++c)
        if (m_keys[size_t(c)].compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// This runs whenever keys or columns change. Both the old and the new tick column are repainted,
// so check boxes appear and disappear.
void GridModel::updateTickColumn()
{
    const int tick = ColIndex(kTickKey);
    const int old = m_tickCol;
    m_tickCol = tick >= kFixedCols ? tick : -1;
    if (old != m_tickCol && dataRowCount() > 0) {
        for (int c : {old, m_tickCol})
            if (c >= kFixedCols && c < Cols())
                emit dataChanged(index(0, c - kFixedCols), index(int(dataRowCount()) - 1, c - kFixedCols));
    }
}

// --- hidden rows and columns ---------------------------------------------------------

bool GridModel::RowHidden(int row) const
{
    // When m_hiddenCount is 0, the bit lookup is skipped because no row is hidden.
    if (row < kFixedRows || row >= Rows() || m_hiddenCount == 0)
        return false;
    return testBit(m_hiddenBits, rowId(row - kFixedRows));
}

void GridModel::SetRowHidden(int row, bool hidden)
{
    // Setting the state a row already has does nothing, which keeps m_hiddenCount equal to the
    // number of hidden rows.
    if (row < kFixedRows || row >= Rows() || RowHidden(row) == hidden)
        return;
    putBit(m_hiddenBits, rowId(row - kFixedRows), hidden);
    m_hiddenCount += hidden ? 1 : -1;
    emit rowHiddenChanged(row - kFixedRows, hidden);
}

bool GridModel::ColHidden(int col) const { return col >= 0 && col < Cols() && m_colHidden[size_t(col)]; }

void GridModel::SetColHidden(int col, bool hidden)
{
    if (col < kFixedCols || col >= Cols() || ColHidden(col) == hidden)
        return;
    m_colHidden[size_t(col)] = hidden;
    emit colHiddenChanged(col - kFixedCols, hidden);
}

// --- colours ----------------------------------------------------------------------------

void GridModel::ensureRowState(int id)
{
    // The array grows to cover every id issued so far, not just this one, so later ids seldom make
    // it grow again.
    if (size_t(id) >= m_rowColor.size())
        m_rowColor.resize(std::max(size_t(id) + 1, size_t(m_nextId)), 0);
}

qint64 GridModel::CellForeColor(int row, int col) const
{
    if (row < kFixedRows || !validCell(row, col) || col < kFixedCols)
        return -1;
    const int id = rowId(row - kFixedRows);
    if (!m_cellColors.empty()) {
        const auto it = m_cellColors.find(id);
        if (it != m_cellColors.end())
            for (const auto& [c, color] : it->second)
                if (c == col)
                    return color;
    }
    // A whole-row colour is a 1-based palette index, with 0 for none; per-cell colours are checked
    // before it.
    if (size_t(id) < m_rowColor.size() && m_rowColor[size_t(id)] != 0)
        return m_palette[m_rowColor[size_t(id)] - 1u];
    return -1;
}

void GridModel::SetCellForeColor(int row1, int col1, int row2, int col2, quint32 color)
{
    // Bits above the low 24 are dropped.
    color &= 0xFFFFFFu;
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(row1, kFixedRows);
    col1 = std::max(col1, kFixedCols);
    row2 = std::min(row2, Rows() - 1);
    col2 = std::min(col2, Cols() - 1);
    if (row1 > row2 || col1 > col2)
        return;

    // A range spanning every data column is stored as one palette byte per row id; a narrower
    // range is stored as per-cell entries.
    const bool wholeRow = col1 == kFixedCols && col2 == Cols() - 1;
    quint8 paletteIndex = 0;
    if (wholeRow) {
        const auto it = std::find(m_palette.begin(), m_palette.end(), color);
        if (it != m_palette.end())
            paletteIndex = quint8(it - m_palette.begin() + 1);
        else if (m_palette.size() < 255) {
            m_palette.push_back(color);
            paletteIndex = quint8(m_palette.size());
        }
    }
    for (int row = row1; row <= row2; ++row) {
        const int id = rowId(row - kFixedRows);
        if (paletteIndex != 0) {
            ensureRowState(id);
            m_rowColor[size_t(id)] = paletteIndex;
            // A whole-row colour replaces any per-cell colours the row had.
            if (!m_cellColors.empty())
                m_cellColors.erase(id);
        } else {
            auto& cells = m_cellColors[id];
            for (int col = col1; col <= col2; ++col) {
                auto it = std::find_if(cells.begin(), cells.end(), [col](const auto& e) { return e.first == col; });
                if (it != cells.end())
                    it->second = color;
                else
                    cells.emplace_back(col, color);
            }
        }
    }
    markRange(row1, row2, col1, col2);
}

// --- adding and removing rows ------------------------------------------------------------

void GridModel::RemoveItem(int row) { RemoveItems({row}); }

void GridModel::RemoveItems(std::vector<int> rows)
{
    // The rows are sorted and made unique, and fixed or out-of-range rows are dropped, so
    // duplicates or the header row in the input do no harm.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < kFixedRows || r >= Rows(); });
    if (rows.empty())
        return;

    // Removed ids lose their hidden bit, so m_hiddenCount counts only rows still in the grid.
    auto forget = [this](int id) {
        if (m_hiddenCount > 0 && testBit(m_hiddenBits, id)) {
            putBit(m_hiddenBits, id, false);
            --m_hiddenCount;
        }
    };
    // Removing the tail of an untouched bound grid keeps the identity mapping.
    const bool tail = rows.back() == Rows() - 1 && rows.back() - rows.front() + 1 == qsizetype(rows.size());
    if (m_identity && tail) {
        beginRemoveRows({}, rows.front() - kFixedRows, rows.back() - kFixedRows);
        for (int r : rows)
            forget(r - kFixedRows);
        // The first removed data-row index becomes the new count: removing rows 7..9 leaves 6 data
        // rows.
        m_identityRows = rows.front() - kFixedRows;
        endRemoveRows();
        return;
    }
    materialiseRowIds();
    // Contiguous blocks from the end, so the earlier row numbers stay valid.
    size_t end = rows.size();
    // Working back from the end, each block is a run of consecutive rows. Rows {2, 3, 7} remove 7
    // first, then 2..3, each under its own beginRemoveRows.
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        const int first = rows[begin] - kFixedRows;
        const int last = rows[end - 1] - kFixedRows;
        beginRemoveRows({}, first, last);
        for (int r = first; r <= last; ++r)
            forget(m_rowIds[size_t(r)]);
        m_rowIds.erase(m_rowIds.begin() + first, m_rowIds.begin() + last + 1);
        endRemoveRows();
        end = begin;
    }
}

void GridModel::AddItem(const QString& tabSeparated)
{
    SetRows(Rows() + 1);
    const int row = Rows() - 1;
    const QStringList texts = tabSeparated.split(QLatin1Char('\t'));
    // Fields past the last column are ignored. Empty fields are not written, so they leave the
    // cell's tick or source value as it was. The first field goes to column 0, the row header.
    for (int i = 0; i < texts.size() && i < Cols(); ++i)
        if (!texts[i].isEmpty())
            SetTextMatrix(row, i, texts[i]);
}

// --- binding -------------------------------------------------------------------------

void GridModel::SetDataSource(const ado::RecordsetPtr& recordset)
{
    if (!recordset) {
        Clear();
        return;
    }
    // Binding replaces everything: one data column per field, with the field names as keys and
    // captions, and one data row per record already read, in identity order.
    beginResetModel();
    resetState();
    m_source = recordset;
    // A negative record count is read as none.
    m_sourceRows = std::max(recordset->RowCount(), 0);
    const int fields = recordset->FieldCount();
    m_cols = std::max(fields, 0);
    m_keys.assign(size_t(m_cols) + 1, QString());
    m_headers.assign(size_t(m_cols) + 1, QString());
    m_fieldOf.assign(size_t(m_cols) + 1, -1);
    m_colHidden.assign(size_t(m_cols) + 1, false);
    for (int f = 0; f < fields; ++f) {
        m_keys[size_t(f) + 1] = recordset->FieldAt(f).name;
        m_headers[size_t(f) + 1] = recordset->FieldAt(f).name;
        m_fieldOf[size_t(f) + 1] = f;
    }
    m_identityRows = m_sourceRows;
    m_nextId = m_sourceRows;
    m_tickCol = -1;
    const int tick = ColIndex(kTickKey);
    m_tickCol = tick >= kFixedCols ? tick : -1;
    // A recordset that is still reading gets a listener, and the timer starts, so the first batch
    // waits out the interval.
    if (recordset->IsReading()) {
        recordset->AddRowsListener(this, [this] { sourceRowsArrived(); });
        m_announced.start();
    }
    endResetModel();
    emit hiddenStateReset();
}

namespace {
// The interval is shared by every model; SetRowsAnnounceInterval changes it for all of them.
int rowsAnnounceInterval = 100;
}

void GridModel::SetRowsAnnounceInterval(int milliseconds) { rowsAnnounceInterval = milliseconds; }

void GridModel::sourceRowsArrived()
{
    const bool reading = m_source->IsReading();
    // The call that comes after reading has ended always goes through: it removes the listener and
    // announces the remaining rows. Earlier calls inside the interval are dropped, because the
    // next call that passes picks up every row read by then.
    if (!reading)
        m_source->RemoveRowsListener(this);
    else if (m_announced.isValid() && m_announced.elapsed() < rowsAnnounceInterval)
        return;
    m_announced.start();
    const int now = m_source->RowCount();
    // Even when there are no new records, the end of the read is still reported.
    if (now <= m_sourceRows) {
        if (!reading)
            emit readEnded();
        return;
    }
    // The new records become rows at the end, their ids their record numbers.
    const int first = int(dataRowCount());
    beginInsertRows({}, first, first + (now - m_sourceRows) - 1);
    // Identity continues only while the grid's rows are exactly the records so far and no other
    // ids have been issued; otherwise the list is made explicit and the record numbers are
    // appended.
    if (m_identity && m_identityRows == m_sourceRows && m_nextId == m_sourceRows) {
        m_identityRows = now;
    } else {
        materialiseRowIds();
        for (int id = m_sourceRows; id < now; ++id)
            m_rowIds.push_back(id);
    }
    // m_nextId is kept at least as large as the record count.
    m_nextId = std::max(m_nextId, now);
    m_sourceRows = now;
    endInsertRows();
    if (!reading)
        emit readEnded();
}

// Like binding, this resets everything but leaves the grid unbound; hiddenStateReset tells the
// view to drop its hidden flags.
void GridModel::Clear()
{
    beginResetModel();
    resetState();
    endResetModel();
    emit hiddenStateReset();
}

// --- order and counts ----------------------------------------------------------------------

std::optional<ado::FieldType> GridModel::ColFieldType(int col) const
{
    // The result is nullopt for an unbound grid, for column 0 and for columns without a field.
    if (!m_source || col < kFixedCols || col >= Cols() || m_fieldOf[size_t(col)] < 0)
        return std::nullopt;
    return m_source->FieldAt(m_fieldOf[size_t(col)]).type;
}

std::optional<double> GridModel::CellNumber(int row, int col) const
{
    if (row < kFixedRows || col < kFixedCols || !validCell(row, col))
        return std::nullopt;
    // Tick and Boolean cells order as 1 and 0; an unreadable value orders as none.
    if (col == m_tickCol || isBooleanField(col)) {
        const std::optional<bool> on = BooleanMatrix(row, col);
        return on ? std::optional<double>(*on ? 1.0 : 0.0) : std::nullopt;
    }
    const int id = rowId(row - kFixedRows);
    if (m_texts.empty() || m_texts.find(cellKey(id, col)) == m_texts.end()) {
        const int field = m_fieldOf[size_t(col)];
        if (m_source && field >= 0 && id < std::min(m_sourceRows, m_source->RowCount())) {
            if (m_source->IsNull(id, field))
                return std::nullopt;
            const QVariant value = m_source->Value(id, field);
            switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::Double:
            case QMetaType::Bool:
                return value.toDouble();
            default:
                break;
            }
        }
    }
    bool ok = false;
    // An edited or untyped cell orders as a number only when its whole trimmed text parses: "3.5"
    // gives 3.5, and "n/a" gives none.
    const double number = storedText(id, col).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::vector<int> GridModel::RowOrder() const
{
    // The identity order is spelled out as 0..n-1.
    if (!m_identity)
        return m_rowIds;
    std::vector<int> ids(static_cast<size_t>(m_identityRows));
    for (qsizetype i = 0; i < m_identityRows; ++i)
        ids[size_t(i)] = int(i);
    return ids;
}

// Rows are in recordset order while their ids ascend. Removals keep that, and SetRowOrder may
// break it.
bool GridModel::InStatementOrder() const { return m_identity || std::is_sorted(m_rowIds.begin(), m_rowIds.end()); }

// This inverts an id list: placeOf[id] is the id's position, and -1 marks ids not present. For
// example, {2, 0} gives {1, -1, 0}.
std::vector<int> GridModel::PlacesOf(const std::vector<int>& ids)
{
    const int most = ids.empty() ? -1 : *std::max_element(ids.begin(), ids.end());
    std::vector<int> placeOf(size_t(most + 1), -1);
    for (size_t place = 0; place < ids.size(); ++place)
        if (ids[place] >= 0)
            placeOf[size_t(ids[place])] = int(place);
    return placeOf;
}

void GridModel::SetRowOrder(std::vector<int> ids, std::vector<int> placeOf)
{
    // Only a list with as many ids as there are data rows is taken; other sizes are ignored.
    if (qsizetype(ids.size()) != dataRowCount())
        return;
    // Where each id goes, for the persistent indexes (the view's current cell).
    if (placeOf.empty())
        placeOf = PlacesOf(ids);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // Each persistent index, such as the view's current cell, follows its row's id to the new
    // place, so the cursor stays on the same record.
    for (const QModelIndex& index : from) {
        const int id = rowId(index.row());
        const int place = size_t(id) < placeOf.size() ? placeOf[size_t(id)] : -1;
        to << (place < 0 ? QModelIndex() : createIndex(place, index.column()));
    }
    m_identity = false;
    m_rowIds = std::move(ids);
    // The persistent indexes are moved before layoutChanged, so views find them at their new
    // places when they lay out again.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Hidden state is kept by id, so after a reorder the view has to read again which of its rows
    // are hidden.
    if (m_hiddenCount > 0)
        emit hiddenStateReset();
}

std::vector<int> GridModel::StatementOrder() const
{
    if (m_identity)
        return RowOrder();
    // The ids are distinct and below m_nextId: marking them gives their ascending order.
    std::vector<bool> present(size_t(m_nextId) + 1, false);
    for (int id : m_rowIds)
        present[size_t(id)] = true;
    std::vector<int> ids;
    ids.reserve(m_rowIds.size());
    for (size_t id = 0; id < present.size(); ++id)
        if (present[id])
            ids.push_back(int(id));
    return ids;
}

bool GridModel::sourceTicked(int id) const
{
    // Only a tick column bound to a field has ticks from the recordset.
    const int field = m_tickCol >= kFixedCols ? m_fieldOf[size_t(m_tickCol)] : -1;
    if (!m_source || field < 0 || id >= std::min(m_sourceRows, m_source->RowCount()) || m_source->IsNull(id, field))
        return false;
    const QVariant value = m_source->Value(id, field);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    default:
        // Text values are read with TextToBoolean, and an unreadable text counts as unticked.
        return TextToBoolean(m_source->Text(id, field)).value_or(false);
    }
}

// A row counts as ticked by the grid's bit when the grid has set one, and otherwise by the
// recordset's value.
int GridModel::TickedCount() const
{
    if (m_tickCol < kFixedCols)
        return 0;
    const int rows = int(dataRowCount());
    // A text that is no Boolean put into a tick cell: read every row as the results do.
    bool edited = false;
    // The low 32 bits of a text key are its column; a text in any tick cell makes every row read
    // through BooleanMatrix.
    for (const auto& [key, text] : m_texts)
        if (int(key & 0xFFFFFFFFu) == m_tickCol) {
            edited = true;
            break;
        }
    if (edited) {
        int count = 0;
        for (int row = kFixedRows; row < kFixedRows + rows; ++row)
            count += BooleanMatrix(row, m_tickCol).value_or(false) ? 1 : 0;
        return count;
    }
    // The recordset's own values are read once per row; the grid's ticks are bits.
    const int bound = m_source ? std::min(m_sourceRows, m_source->RowCount()) : 0;
    // m_sourceTicksRead moves on across calls, so each record's value is read once, records that
    // arrive during a read included.
    for (; m_sourceTicksRead < bound; ++m_sourceTicksRead)
        if (sourceTicked(m_sourceTicksRead))
            putBit(m_sourceTicks, m_sourceTicksRead, true);
    const auto ticked = [this](int id) {
        return testBit(m_tickKnown, id) ? testBit(m_tickOn, id) : testBit(m_sourceTicks, id);
    };
    int count = 0;
    if (m_identity) {
        const auto word = [](const std::vector<quint64>& bits, size_t w) { return w < bits.size() ? bits[w] : 0; };
        for (size_t w = 0; w * 64 < size_t(rows); ++w) {
            // In identity order, ids equal row indexes, so word w covers data rows 64w..64w+63. In
            // each word a known grid bit wins over the source tick.
            quint64 on = (word(m_tickKnown, w) & word(m_tickOn, w)) | (~word(m_tickKnown, w) & word(m_sourceTicks, w));
            const size_t left = size_t(rows) - w * 64;
            // The last word is masked to the rows left: 70 rows leave 6 in word 1, and the mask is
            // 0x3F.
            if (left < 64)
                on &= (quint64(1) << left) - 1;
            count += std::popcount(on);
        }
        return count;
    }
    // With an explicit list, only ids still shown are counted, so ticks of removed rows are left
    // out.
    for (int id : m_rowIds)
        count += ticked(id) ? 1 : 0;
    return count;
}

qsizetype GridModel::MemoryBytes() const
{
    // This is an estimate: vector capacities, plus a fixed allowance of 32 bytes per text entry
    // and 64 bytes per row with cell colours.
    qsizetype bytes = qsizetype(m_rowIds.capacity() * sizeof(int));
    bytes += qsizetype((m_tickKnown.capacity() + m_tickOn.capacity() + m_hiddenBits.capacity()) * sizeof(quint64));
    bytes += qsizetype(m_rowColor.capacity());
    bytes += qsizetype(m_texts.size() * (sizeof(CellKey) + sizeof(QString) + 32));
    bytes += qsizetype(m_cellColors.size() * 64);
    return bytes;
}

} // namespace flexgrid
