/*
 * Stores a result in columns and hands it out in the ADO recordset style, with a current row,
 * Fields, Eof/Bof and a text filter. Cells are put one at a time in row order (putCell,
 * appendCell); each column keeps a NULL bitmap, 4-byte or 8-byte slots and, once its kinds differ,
 * a kind per row, while text bytes live in a shared store addressed by 32-bit slots. A RowSource
 * fills the recordset through readRows, which blocks nested fetches, records failure or
 * cancellation and tells the registered listeners after every batch. Slices from another recordset
 * are joined by AppendRows, column by column when their layouts line up and cell by cell
 * otherwise. Methods that need the whole result (RecordCount, Eof, Bof, SetFilter) read every
 * remaining row first through settle.
 */
#include "ado/recordset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

[[noreturn]] void fail(int number, const QString& description) { throw DbError(number, kSource, description); }

// One term of a filter: field, operator and the value to compare with.
struct FilterTerm {
    int column = -1;
    bool equal = true;
    QVariant value; // QString for quoted text, double for a number, invalid for NULL
};

// A NULL term matches only NULL cells, and a NULL cell never equals a non-NULL term, so `<>` with
// a value also keeps NULL cells. Quoted text compares case-insensitively as strings, so a number
// cell 5 matches '5'. Numbers compare as doubles, so a text cell "abc" converts to 0 and matches
// 0.
bool matches(const QVariant& cell, const FilterTerm& term)
{
    bool same;
    if (!term.value.isValid())
        same = !cell.isValid();
    else if (!cell.isValid())
        same = false;
    else if (term.value.typeId() == QMetaType::QString)
        same = cell.toString().compare(term.value.toString(), Qt::CaseInsensitive) == 0;
    else
        same = cell.toDouble() == term.value.toDouble();
    return term.equal ? same : !same;
}

} // namespace

RowSource::~RowSource() = default;

// The default source cannot run a pass itself, so the pass is left to the caller.
bool RowSource::TakePass(const RowPass&) { return false; }

// With no arrival queue of its own, a source just reads up to 256 rows, with no yield.
bool RowSource::FetchArrived(Recordset& into, bool& stopped) { return Fetch(into, 256, {}, stopped); }

void RowSource::AwaitFields(Recordset&) {}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// Rows do not arrive here; they come later through FetchRows or TakeArrived. A new source clears
// any earlier cancel or failure.
void Recordset::SetSource(std::unique_ptr<RowSource> source)
{
    m_source = std::move(source);
    m_cancelled = false;
    m_failure.reset();
    m_open = true;
}

// Shared by FetchRows and TakeArrived. On an error the source is dropped, the failure kept and the
// listeners told before the error is rethrown. When the source reports nothing more, it is dropped
// and the recordset records whether it stopped early.
template <typename Read>
bool Recordset::readRows(Read read)
{
    if (!m_source || m_fetching)
        return IsReading(); // a fetch never nests in another (asked from inside a yield)
    // The rollback restores m_fetching both on return and when the read throws.
    const QScopedValueRollback fetching(m_fetching, true);
    bool stopped = false;
    bool more = false;
    try {
        more = read(stopped);
    } catch (const DbError& error) {
        m_source.reset();
        m_putColumn = 0; // a row cut short is no row
        m_failure = error;
        // Listeners see the failed end before the exception reaches the caller.
        rowsArrived();
        throw;
    }
    if (!more) {
        m_source.reset();
        // `stopped` tells a read that was cancelled apart from one that ran out of rows.
        m_cancelled = stopped;
        m_putColumn = 0;
    }
    rowsArrived();
    return IsReading();
}

bool Recordset::FetchRows(int rows, const std::function<bool()>& yield)
{
    return readRows([&](bool& stopped) { return m_source->Fetch(*this, rows, yield, stopped); });
}

bool Recordset::TakeArrived()
{
    return readRows([&](bool& stopped) { return m_source->FetchArrived(*this, stopped); });
}

void Recordset::SetFields(const std::vector<Field>& fields)
{
    m_fields = fields;
    m_columns.clear();
    m_columns.resize(m_fields.size());
}

// Moves every row and the text store into a new recordset that has the same fields. This recordset
// is left with fresh empty columns, no rows and position 0. The resize before the swap is what
// gives this recordset one empty column per field.
std::unique_ptr<Recordset> Recordset::TakeRows()
{
    auto rows = std::make_unique<Recordset>();
    rows->m_fields = m_fields;
    rows->m_columns.resize(m_fields.size());
    std::swap(rows->m_columns, m_columns);
    std::swap(rows->m_texts, m_texts);
    rows->m_rows = std::exchange(m_rows, 0);
    rows->m_texts.Trim(); // handed on whole: its last block keeps only the bytes in use
    rows->m_open = true;
    m_position = 0;
    return rows;
}

// Each row is offered to pass.keep as the texts of pass.fields, in that order, with an empty
// string for a name that is not a field. Text cells are decoded directly; other cells go through
// Text, so a Boolean becomes "True" or "False". Kept text is copied into the new recordset's own
// store, and other cells keep their raw slot.
std::unique_ptr<Recordset> Recordset::KeptRows(const RowPass& pass) const
{
    auto kept = std::make_unique<Recordset>();
    kept->m_fields = m_fields;
    kept->m_columns.resize(m_fields.size());
    kept->m_open = true;
    std::vector<int> columns;
    for (const QString& name : pass.fields)
        columns.push_back(FieldIndex(name));
    QStringList texts;
    for (int row = 0; row < m_rows; ++row) {
        texts.clear();
        for (int column : columns) {
            if (column < 0) {
                texts << QString();
                continue;
            }
            const Cell cell = cellAt(row, column);
            texts << (cell.kind == Kind::Text ? textAt(cell.slot) : Text(row, column));
        }
        if (!pass.keep(texts))
            continue;
        for (int column = 0; column < int(m_fields.size()); ++column) {
            const Cell cell = cellAt(row, column);
            if (cell.kind == Kind::Text) {
                const std::string_view text = m_texts.At(quint32(cell.slot));
                kept->PutText(text.data(), qsizetype(text.size()));
            } else {
                kept->put(cell.kind, cell.slot);
            }
        }
    }
    return kept;
}

namespace {

// Appends `count` bits of `from` (whose bits past `count` are zero) to a bitmap of `have` bits.
void appendBits(ChunkedArray<quint64>& to, size_t have, const ChunkedArray<quint64>& from, size_t count)
{
    // Example: have=100 gives shift 36; with count 50, the last word of `to` takes the first 28
    // new bits in its high part, and since 36+50 > 64, a new word takes the other 22. With shift
    // 0, whole words are pushed.
    const size_t shift = have % 64;
    const size_t words = (count + 63) / 64;
    for (size_t w = 0; w < words; ++w) {
        const quint64 bits = from[w];
        if (shift == 0) {
            to.push_back(bits);
            continue;
        }
        // This relies on the bits of the last word past `have` being zero, as appendCell leaves
        // them.
        to[to.size() - 1] |= bits << shift;
        if (shift + std::min<size_t>(64, count - w * 64) > 64)
            to.push_back(bits >> (64 - shift));
    }
}

} // namespace

void Recordset::AppendRows(Recordset&& slice)
{
    // An empty slice is left untouched, columns included.
    if (slice.m_rows == 0)
        return;
    const size_t have = size_t(m_rows);
    // A column is whole when it holds exactly one slot (and, if mixed, one kind) per row, i.e. no
    // half-put row trails it.
    const auto whole = [](const Column& column, size_t rows) {
        return (column.wide ? column.values.size() : column.narrow.size()) == rows
               && (!column.mixed || column.kinds.size() == rows);
    };
    bool aligned = m_putColumn == 0 && slice.m_putColumn == 0 && m_columns.size() == slice.m_columns.size();
    for (size_t c = 0; aligned && c < m_columns.size(); ++c)
        aligned = whole(m_columns[c], have) && whole(slice.m_columns[c], size_t(slice.m_rows));
    quint32 base = 0;
    // The fast path needs no half-put row on either side, matching column counts, whole columns,
    // and a text store that takes the slice's texts over, giving the offset `base` at which they
    // now start.
    if (aligned && m_texts.Adopt(std::move(slice.m_texts), base)) {
        // The slice's texts are taken over where they are; its cells are copied a column at
        // a time, text addresses moved by the distance the texts were adopted at.
        for (size_t c = 0; c < m_columns.size(); ++c)
            appendColumn(m_columns[c], slice.m_columns[c], have, size_t(slice.m_rows), base);
        m_rows += slice.m_rows;
    } else {
        // Cell by cell; the slice's texts stay with it.
        const int columns = int(m_fields.size());
        for (int row = 0; row < slice.m_rows; ++row) {
            for (int c = 0; c < columns; ++c) {
                const auto [kind, slot] = slice.cellAt(row, c);
                if (kind == Kind::Text) {
                    const std::string_view text = slice.m_texts.At(quint32(slot));
                    PutText(text.data(), qsizetype(text.size()));
                } else {
                    put(kind, slot);
                }
            }
        }
    }
    // The slice's column storage is kept in its m_givenUp, not freed here; the slice ends with no
    // columns and no rows.
    if (slice.m_givenUp.empty())
        slice.m_givenUp.swap(slice.m_columns);
    else
        std::move(slice.m_columns.begin(), slice.m_columns.end(), std::back_inserter(slice.m_givenUp));
    slice.m_columns.clear();
    slice.m_rows = 0;
}

// Bulk copy is only possible when neither column is mixed and their kinds agree, or one side has
// seen only NULLs. Otherwise each cell goes through appendCell, which widens or mixes `to` as
// needed. Example: an Integer column receiving a Text slice becomes mixed.
void Recordset::appendColumn(Column& to, const Column& from, size_t have, size_t count, quint32 textBase)
{
    const auto slotOf = [&](Kind kind, qint64 slot) { return kind == Kind::Text ? slot + textBase : slot; };
    const bool sameKind = from.kind == Kind::Null || to.kind == Kind::Null || from.kind == to.kind;
    if (from.mixed || to.mixed || !sameKind) {
        // Cell by cell, as they were put.
        for (size_t r = 0; r < count; ++r) {
            Kind kind;
            if (from.mixed)
                kind = from.kinds[r];
            else
                kind = (from.nulls[r / 64] >> (r % 64)) & 1 ? Kind::Null : from.kind;
            qint64 slot = 0;
            if (kind != Kind::Null) {
                if (from.wide) {
                    slot = from.values[r];
                } else {
                    const quint32 narrow = from.narrow[r];
                    slot = kind == Kind::Integer ? qint64(qint32(narrow)) : qint64(narrow);
                }
            }
            appendCell(to, have + r, kind, slotOf(kind, slot));
        }
        return;
    }
    appendBits(to.nulls, have, from.nulls, count);
    // A column's kind stays Null until its first non-NULL cell, so the slice holds only zero
    // slots; zeros are pushed to keep `to` one slot per row.
    if (from.kind == Kind::Null) { // every cell of the slice is NULL
        for (size_t r = 0; r < count; ++r) {
            if (to.wide)
                to.values.push_back(0);
            else
                to.narrow.push_back(0);
        }
        return;
    }
    if (to.kind == Kind::Null)
        to.kind = from.kind;
    // A narrow `to` must become wide before it takes 8-byte slots.
    if (from.wide && !to.wide)
        widen(to);
    const Kind kind = from.kind;
    // Only text slots are addresses into the text store, so only they move by the adopted offset.
    const qint64 shift = kind == Kind::Text ? qint64(textBase) : 0;
    if (!to.wide) {
        const auto textShift = quint32(shift);
        to.narrow.AppendConverted(from.narrow, count, [textShift](quint32 slot) { return slot + textShift; });
    } else if (from.wide) {
        to.values.AppendConverted(from.values, count, [shift](qint64 slot) { return slot + shift; });
    } else if (kind == Kind::Integer) {
        to.values.AppendConverted(from.narrow, count, [](quint32 slot) { return qint64(qint32(slot)); });
    } else {
        // Here the narrow slots can only be text addresses: a Double cell always widens its
        // column.
        to.values.AppendConverted(from.narrow, count, [shift](quint32 slot) { return qint64(slot) + shift; });
    }
}

void Recordset::FetchAll()
{
    // readRows returns without fetching while a fetch runs, so looping here then would make no
    // progress.
    if (m_fetching)
        return;
    while (FetchRows(4096)) {
    }
}

// Ignored inside a fetch; otherwise the source is stopped and listeners learn that the reading has
// ended.
void Recordset::Cancel()
{
    if (!m_source || m_fetching)
        return;
    Abandon();
    rowsArrived();
}

// Unlike Cancel, this tells no listener. Cells of a half-put row are dropped from the count by
// resetting m_putColumn.
void Recordset::Abandon()
{
    if (!m_source)
        return;
    m_source->Cancel();
    m_source.reset();
    m_putColumn = 0;
    m_cancelled = true;
}

// Listeners are keyed by owner; one owner may add several, and RemoveRowsListener drops them all.
void Recordset::AddRowsListener(const void* owner, std::function<void()> listener)
{
    m_listeners.emplace_back(owner, std::move(listener));
}

void Recordset::RemoveRowsListener(const void* owner)
{
    std::erase_if(m_listeners, [owner](const auto& entry) { return entry.first == owner; });
}

void Recordset::rowsArrived()
{
    // A listener may remove itself (a grid re-bound from inside it): walk a copy.
    const auto listeners = m_listeners;
    for (const auto& [owner, listener] : listeners)
        listener();
}

// Const readers that need the full row count first read every remaining row; fetching changes the
// recordset, hence the cast.
void Recordset::settle() const
{
    if (m_source)
        const_cast<Recordset*>(this)->FetchAll();
}

void Recordset::AppendField(const QString& name, FieldType type, int definedSize)
{
    if (m_open)
        fail(3219, QStringLiteral("Fields cannot be appended to an open recordset."));
    m_fields.push_back({name, type, definedSize});
    m_columns.emplace_back();
}

void Recordset::Open()
{
    if (m_fields.empty())
        fail(3001, QStringLiteral("A recordset needs at least one field before it is opened."));
    m_open = true;
    m_position = 0;
}

// Missing trailing values and invalid or null variants become NULL. A Boolean is stored as integer
// 0/1, and dates and date-times as ISO text. Example: with definedSize 5, "abcdef" throws and
// nothing is stored.
void Recordset::AddNew(const QVariantList& values)
{
    if (!m_open)
        fail(3704, QStringLiteral("The recordset is not open."));
    if (values.size() > FieldCount())
        fail(3265, QStringLiteral("More values than fields."));

    // Every value is checked and converted before the first cell is stored, so a value
    // that does not fit leaves the recordset as it was.
    struct Cell {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QString text;
    };
    std::vector<Cell> cells(static_cast<size_t>(FieldCount()));
    for (int i = 0; i < FieldCount(); ++i) {
        const QVariant value = i < values.size() ? values[i] : QVariant();
        const Field& field = m_fields[size_t(i)];
        Cell& cell = cells[size_t(i)];
        if (!value.isValid() || value.isNull())
            continue;
        bool ok = true;
        switch (field.type) {
        case FieldType::Boolean:
            cell.kind = Kind::Integer;
            cell.integer = value.toBool() ? 1 : 0;
            break;
        case FieldType::Integer:
            cell.kind = Kind::Integer;
            cell.integer = value.toLongLong(&ok);
            break;
        case FieldType::Double:
            cell.kind = Kind::Double;
            cell.real = value.toDouble(&ok);
            break;
        default:
            cell.kind = Kind::Text;
            if (value.typeId() == QMetaType::QDate)
                cell.text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (value.typeId() == QMetaType::QDateTime)
                cell.text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                cell.text = value.toString();
            // The length is counted in QString UTF-16 units, not in stored UTF-8 bytes.
            if (field.type == FieldType::Text && field.definedSize > 0 && cell.text.size() > field.definedSize)
                fail(-2147217887, QStringLiteral("The value of field %1 is longer than its %2 characters.")
                                      .arg(field.name)
                                      .arg(field.definedSize));
        }
        if (!ok)
            fail(-2147217887,
                 QStringLiteral("The value \"%1\" is not a number for field %2.").arg(value.toString(), field.name));
    }
    for (const Cell& cell : cells) {
        switch (cell.kind) {
        case Kind::Null:
            PutNull();
            break;
        case Kind::Integer:
            PutInteger(cell.integer);
            break;
        case Kind::Double:
            PutDouble(cell.real);
            break;
        case Kind::Text:
            PutText(cell.text);
            break;
        }
    }

    // The new row becomes current; under a filter it is current only if it passes.
    const int added = m_rows - 1;
    // SetFilter re-runs over all rows and resets the position. If the new row fails the filter,
    // std::find gives end and the position becomes the visible count, i.e. EOF.
    if (m_filtered) {
        SetFilter(m_filter);
        const auto visible = std::find(m_visible.begin(), m_visible.end(), added);
        m_position = int(visible - m_visible.begin());
    } else {
        m_position = added;
    }
}

// The double's bit pattern is kept in the 64-bit slot; Value and Text copy it back.
void Recordset::PutDouble(double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    put(Kind::Double, bits);
}

void Recordset::failTextsFull()
{
    // The 4 GB limit follows from text addresses being 32-bit.
    fail(-2147024882, QStringLiteral("The result holds more text than a recordset can keep (4 GB)."));
}

void Recordset::PutText(const QString& value)
{
    // Text is stored as UTF-8 bytes and decoded again in textAt.
    const QByteArray utf8 = value.toUtf8();
    PutText(utf8.constData(), utf8.size());
}

// Cells are put in row order, one per field in field order; a row is counted only after its last
// field. Example: with 3 fields, 6 puts make 2 rows, and a 7th leaves m_putColumn at 1.
void Recordset::putCell(Kind kind, qint64 slot)
{
    if (m_columns.empty())
        fail(3001, QStringLiteral("A recordset needs at least one field before it is filled."));
    appendCell(m_columns[size_t(m_putColumn)], size_t(m_rows), kind, slot);
    if (++m_putColumn == int(m_fields.size())) {
        m_putColumn = 0;
        ++m_rows;
    }
}

// NULL cells set their bit but still push a zero slot, so slot arrays stay one per row. A new
// bitmap word starts at every 64th row.
void Recordset::appendCell(Column& column, size_t row, Kind kind, qint64 slot)
{
    if (row % 64 == 0)
        column.nulls.push_back(0);
    if (kind == Kind::Null) {
        column.nulls[row / 64] |= quint64(1) << (row % 64);
    } else {
        if (column.kind == Kind::Null)
            column.kind = kind;
        // Text addresses and integers that fit in 32 bits can stay in 4-byte slots. Example: 3
        // stays narrow, but 5000000000 or any Double widens the column.
        const bool narrow = kind == Kind::Text || (kind == Kind::Integer && slot == qint64(qint32(slot)));
        if (!column.wide && (!narrow || kind != column.kind))
            widen(column);
        // The earlier rows' kinds are rebuilt from the NULL bitmap and the single kind the column
        // had so far.
        if (!column.mixed && kind != column.kind) {
            // From here on every cell carries its kind.
            for (size_t r = 0; r < row; ++r)
                column.kinds.push_back((column.nulls[r / 64] >> (r % 64)) & 1 ? Kind::Null : column.kind);
            column.mixed = true;
        }
    }
    if (column.mixed)
        column.kinds.push_back(kind);
    if (column.wide)
        column.values.push_back(slot);
    else
        column.narrow.push_back(quint32(slot));
}

void Recordset::widen(Column& column)
{
    // The one copy a column can see: its 4-byte slots into 8-byte ones.
    for (size_t r = 0; r < column.narrow.size(); ++r)
        column.values.push_back(column.kind == Kind::Integer ? qint64(qint32(column.narrow[r]))
                                                             : qint64(column.narrow[r]));
    column.narrow.clear();
    column.wide = true;
}

void Recordset::FinishFill()
{
    m_open = true;
    m_position = 0;
}

// Under a filter, row numbers count only the visible rows.
int Recordset::RowCount() const { return m_filtered ? int(m_visible.size()) : m_rows; }

int Recordset::RecordCount() const
{
    settle();
    // -1 is returned when m_countUnknown is set, even after every row has been read.
    return m_countUnknown ? -1 : RowCount();
}

bool Recordset::Eof() const
{
    settle();
    return m_position >= RowCount();
}

bool Recordset::Bof() const
{
    settle();
    // An empty recordset is at both BOF and EOF.
    return m_position < 0 || RowCount() == 0;
}

void Recordset::MoveFirst() { m_position = 0; }

// Only MoveNext checks bounds; MoveFirst just rewinds.
void Recordset::MoveNext()
{
    if (Eof())
        fail(3021, QStringLiteral("Either BOF or EOF is True: there is no current record."));
    ++m_position;
}

const Field& Recordset::FieldAt(int index) const
{
    checkColumn(index);
    return m_fields[size_t(index)];
}

// The comparison is case-insensitive and the first match wins; -1 means the name is not a field.
int Recordset::FieldIndex(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (m_fields[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::checkColumn(int column) const
{
    if (column < 0 || column >= FieldCount())
        fail(3265, QStringLiteral("Item cannot be found in the collection: field %1.").arg(column));
}

void Recordset::checkCurrent() const
{
    if (Bof() || Eof())
        fail(3021, QStringLiteral("Either BOF or EOF is True: there is no current record."));
}

QVariant Recordset::Fields(int index) const
{
    checkCurrent();
    return Value(m_position, index);
}

QVariant Recordset::Fields(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        fail(3265, QStringLiteral("Item cannot be found in the collection: field %1.").arg(name));
    return Fields(index);
}

// Callers' row numbers are positions in the filtered view; m_visible maps them to stored rows.
int Recordset::rawRow(int row) const { return m_filtered ? m_visible[size_t(row)] : row; }

// Throws 3021 for a row outside the visible range. NULL cells come back with slot 0, and narrow
// integers are sign-extended as in widen.
Recordset::Cell Recordset::cellAt(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        fail(3021, QStringLiteral("Row %1 does not exist.").arg(row));
    checkColumn(column);
    const size_t raw = size_t(rawRow(row));
    const Column& cells = m_columns[size_t(column)];
    Kind kind;
    if (cells.mixed)
        kind = cells.kinds[raw];
    else
        kind = (cells.nulls[raw / 64] >> (raw % 64)) & 1 ? Kind::Null : cells.kind;
    if (kind == Kind::Null)
        return {Kind::Null, 0};
    if (cells.wide)
        return {kind, cells.values[raw]};
    const quint32 slot = cells.narrow[raw];
    return {kind, kind == Kind::Integer ? qint64(qint32(slot)) : qint64(slot)};
}

QString Recordset::textAt(qint64 slot) const
{
    const std::string_view text = m_texts.At(quint32(slot));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QVariant Recordset::Value(int row, int column) const
{
    const auto [kind, slot] = cellAt(row, column);
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        // The Boolean field type is what turns a stored 0/1 back into a bool.
        if (m_fields[size_t(column)].type == FieldType::Boolean)
            return slot != 0;
        return slot;
    case Kind::Double: {
        double value;
        std::memcpy(&value, &slot, sizeof value);
        return value;
    }
    case Kind::Text:
        return textAt(slot);
    }
    return {};
}

QString Recordset::Text(int row, int column) const
{
    const auto [kind, slot] = cellAt(row, column);
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        if (m_fields[size_t(column)].type == FieldType::Boolean)
            return slot != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(slot);
    case Kind::Double: {
        double value;
        std::memcpy(&value, &slot, sizeof value);
        // 15 significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
        return QString::number(value, 'g', 15);
    }
    case Kind::Text:
        return textAt(slot);
    }
    return {};
}

bool Recordset::IsNull(int row, int column) const { return cellAt(row, column).kind == Kind::Null; }

// Every remaining row is read first. Empty or blank criteria clear the filter. Example: "Name =
// 'O''Brien' AND Age <> 30" gives two terms: Name equal to O'Brien, and Age not 30.0. A term that
// cannot be read throws after the old filter was already cleared, leaving the recordset
// unfiltered.
void Recordset::SetFilter(const QString& criteria)
{
    settle();
    m_filtered = false;
    m_visible.clear();
    m_filter = criteria.trimmed();
    m_position = 0;
    if (m_filter.isEmpty())
        return;

    static const QRegularExpression termPattern(
        QStringLiteral(R"(^\s*\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s*(=|<>)\s*('(?:[^']|'')*'|[-+]?[0-9.]+|NULL)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // The split happens only at an AND followed by an even number of quotes, so an AND inside a
    // quoted value stays part of it.
    static const QRegularExpression andPattern(QStringLiteral(R"(\s+AND\s+(?=(?:[^']*'[^']*')*[^']*$))"),
                                               QRegularExpression::CaseInsensitiveOption);
    std::vector<FilterTerm> terms;
    for (const QString& part : m_filter.split(andPattern)) {
        const QRegularExpressionMatch match = termPattern.match(part);
        if (!match.hasMatch())
            fail(3001, QStringLiteral("The filter \"%1\" cannot be read.").arg(m_filter));
        FilterTerm term;
        term.column = FieldIndex(match.captured(1));
        if (term.column < 0)
            fail(3265, QStringLiteral("Item cannot be found in the collection: field %1.").arg(match.captured(1)));
        term.equal = match.captured(2) == QLatin1String("=");
        const QString value = match.captured(3);
        if (value.startsWith(QLatin1Char('\'')))
            term.value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
            term.value = value.toDouble();
        terms.push_back(term);
    }

    // m_filtered was just cleared, so this is every stored row and Value reads them unmapped.
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        bool pass = true;
        for (const FilterTerm& term : terms)
            pass = pass && matches(Value(row, term.column), term);
        if (pass)
            m_visible.push_back(row);
    }
    m_filtered = true;
}

qsizetype Recordset::MemoryBytes() const
{
    // The text store, the visible index, the column headers and each column's four arrays are
    // counted; fields and listeners are not.
    size_t bytes = m_texts.CapacityBytes() + m_visible.capacity() * sizeof(int) + m_columns.capacity() * sizeof(Column);
    for (const Column& column : m_columns)
        bytes += column.nulls.capacityBytes() + column.narrow.capacityBytes() + column.values.capacityBytes()
                 + column.kinds.capacityBytes();
    return qsizetype(bytes);
}

} // namespace ado
