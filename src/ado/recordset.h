#pragma once

#include "ado/chunkedarray.h"
#include "ado/dberror.h"
#include "ado/textarena.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ado {

class Recordset;

/// A pass over a search's rows as they are read, on the reader thread: a row reaches the
/// recordset only when `keep`, given the texts of the named fields in that order (a NULL as
/// "", names compared without letter case), answers true. The fields must be fields of the
/// result (a backend that runs the pass in its engine refuses the statement otherwise).
/// `keep` must be safe to call from another thread. An empty pass keeps every row.
struct RowPass {
    QStringList fields;
    std::function<bool(const QStringList& texts)> keep;
    /// Optional: the same answer as `keep`, given the fields' UTF-8 bytes (a NULL as empty),
    /// one view per field. A backend whose engine hands the texts so (SQLite) asks this one
    /// and spares decoding every row.
    std::function<bool(const QByteArrayView* texts)> keepUtf8 = {};
    explicit operator bool() const { return bool(keep); }
};

/// The rows of a result that are still in the engine: a backend's open statement, read a
/// slice at a time into its recordset. Owned by the recordset while it reads; destroying it
/// closes the statement.
class RowSource {
public:
    virtual ~RowSource();
    /// Appends up to `rows` whole rows to `into`. Returns false when the statement has no
    /// more rows (it is then closed). `yield`, when set, is called now and then while the
    /// engine works towards the next row; when it answers true the statement stops at once,
    /// `stopped` is set and Fetch returns false. Throws DbError when the statement fails.
    virtual bool Fetch(Recordset& into, int rows, const std::function<bool()>& yield, bool& stopped) = 0;
    /// Stops the statement between two fetches and closes it.
    virtual void Cancel() = 0;
    /// Appends the rows that are already there, without waiting for the engine; returns
    /// false when the read has ended (`stopped` set when it was stopped) and throws its
    /// failure. Default: Fetch of one slice.
    virtual bool FetchArrived(Recordset& into, bool& stopped);
    /// Whether the rows are read on another thread and arrive by themselves (Reader).
    virtual bool Threaded() const { return false; }
    /// The rows taken so far are on screen: a source that holds back after its first rows
    /// (Reader, see ReadPace::holdFirstMs) reads on. Default: nothing to do.
    virtual void Shown() {}
    /// Offers the source a pass over its rows (RowPass), before the first Fetch. A source
    /// that takes it (true) appends only the rows it keeps, looking at them in the engine
    /// before they are stored; otherwise (false, the default) the reader runs it on the
    /// stored slices.
    virtual bool TakePass(const RowPass& pass);
    /// Waits until the fields of a statement started on another thread are known and gives
    /// them to `into`. Default: nothing (the fields were known before the source was set).
    virtual void AwaitFields(Recordset& into);
};

/// The declared type of a field. Backends map their column types onto these; a cell
/// may still hold another kind of value (SQLite is dynamically typed).
enum class FieldType : quint8 { Variant, Boolean, Integer, Double, Text, Date, DateTime, Binary };

/// One column of a recordset: its name as the statement gave it, its declared type and,
/// for character fields, the declared width in characters (0 = unbounded).
struct Field {
    QString name;
    FieldType type = FieldType::Variant;
    int definedSize = 0;
};

/// A client-side result: every row read is in memory and any of them can be read at
/// random, as a grid bound to it needs. A search's recordset may come back while its rows
/// are still being read (IsReading): FetchRows reads the next slice, rows are only ever
/// appended, and listeners hear of every slice. Whatever needs the whole result (the record
/// count, EOF and the cursor, a filter) finishes the read first.
///
/// Cells are stored column by column in chunks that are never reallocated (so a large
/// result is read in without copying what is already stored): a null bitmap per column,
/// a 4-byte slot per cell for a column of texts (their address in a UTF-8 arena) or of
/// integers that fit 32 bits, an 8-byte slot otherwise, and a kind byte per cell only in
/// a column that mixes kinds. A QVariant or QString is made only when a cell is read.
///
/// Row numbers given to the random-access functions are 0-based positions among the
/// rows that pass the current Filter (all rows when no filter is set).
///
/// Not thread-safe; used on the thread that created it (a reader thread hands its rows
/// over in whole recordsets: TakeRows, AppendRows). Shared by reference
/// (RecordsetPtr), as ADO recordsets are.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // --- in-memory recordsets (Fields.Append, Open, AddNew) ---------------------------
    /// Adds a field; only before Open. A Text field with definedSize > 0 refuses longer values.
    void AppendField(const QString& name, FieldType type, int definedSize = 0);
    /// Opens the recordset for rows; it is then empty and positioned at EOF.
    void Open();
    /// Appends one row (values in field order; missing values are NULL) and makes it current.
    /// Throws DbError when a value does not fit its field.
    void AddNew(const QVariantList& values);

    // --- filling by a backend: one Put per cell, row after row ---------------------------
    void PutNull() { put(Kind::Null, 0); }
    void PutInteger(qint64 value) { put(Kind::Integer, value); }
    void PutDouble(double value);
    void PutText(const char* utf8, qsizetype length)
    {
        quint32 address = 0;
        if (!m_texts.Append(utf8, size_t(length), address)) [[unlikely]]
            failTextsFull();
        put(Kind::Text, address);
    }
    void PutText(const QString& value);
    /// Marks the end of filling: the cursor goes to the first row.
    void FinishFill();

    // --- reading in slices ------------------------------------------------------------------
    /// Hands the recordset the rest of its rows to read (by a backend, after the fields).
    void SetSource(std::unique_ptr<RowSource> source);
    /// Whether rows are still to be read.
    bool IsReading() const { return bool(m_source); }
    /// Whether the rows are read on another thread (a search's reader thread): they are
    /// taken in as they arrive (TakeArrived), and FetchRows waits for them.
    bool ReadsOnAnotherThread() const { return m_source && m_source->Threaded(); }
    /// Tells the source that the rows taken so far are on screen (RowSource::Shown).
    void RowsShown()
    {
        if (m_source)
            m_source->Shown();
    }
    /// Takes in the rows that have arrived, without waiting; returns IsReading(). A failure
    /// ends the read, is kept (Failure) and is thrown.
    bool TakeArrived();
    /// Offers the source a pass over the rows still to read (RowSource::TakePass): true when
    /// the source keeps only the rows the pass keeps from now on.
    bool OfferPass(const RowPass& pass) { return m_source && m_source->TakePass(pass); }
    /// Whether a fetch is in progress (its yield is running).
    bool IsFetching() const { return m_fetching; }
    /// Reads up to `rows` more rows (see RowSource::Fetch for `yield`); returns IsReading().
    /// A failure ends the read, is kept (Failure) and is thrown.
    bool FetchRows(int rows, const std::function<bool()>& yield = {});
    /// Reads every remaining row. A failure ends the read, is kept and is thrown.
    void FetchAll();
    /// Stops the read: the statement is closed and no more rows come.
    void Cancel();
    /// Stops the read and lets go of its source without telling any listener: for a
    /// recordset that is being dropped, before it is freed on another thread.
    void Abandon();
    /// Whether the read was stopped before its end (Cancel, or a yield that answered true).
    bool WasCancelled() const { return m_cancelled; }
    /// The failure that ended the read, if one did.
    const std::optional<DbError>& Failure() const { return m_failure; }
    /// Called after every slice read (and when the read ends); `owner` identifies the
    /// listener for RemoveRowsListener.
    void AddRowsListener(const void* owner, std::function<void()> listener);
    void RemoveRowsListener(const void* owner);

    // --- handing rows between threads (Reader) ---------------------------------------------
    /// The fields of a recordset whose statement was started on another thread, once known.
    void SetFields(const std::vector<Field>& fields);
    /// The number of fields known so far, without waiting for them.
    int FieldCountKnown() const { return int(m_fields.size()); }
    /// Moves the rows read so far into a new recordset of the same fields; this one keeps
    /// reading from where it was, with no rows. Only between whole rows.
    std::unique_ptr<Recordset> TakeRows();
    /// The rows `pass` keeps, in a new recordset of the same fields (all rows read so far,
    /// regardless of Filter); this one is left as it is.
    std::unique_ptr<Recordset> KeptRows(const RowPass& pass) const;
    /// Appends the rows of `slice` (same fields), leaving it empty. What the slice held and
    /// this recordset did not take over is freed with the slice, not here: a reader
    /// thread's slice comes from that thread's malloc arena, and the thread that appends
    /// must not wait on that arena's lock (Reader frees its slices on a thread of its own).
    void AppendRows(Recordset&& slice);

    // --- navigation (honours the Filter; finishes a read first) -----------------------------
    bool IsOpen() const { return m_open; }
    /// Number of rows that pass the filter, or -1 when the backend cannot know it.
    int RecordCount() const;
    /// ADO's EOF and BOF (the C library owns the name EOF).
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    int AbsolutePosition() const { return m_position; }

    // --- fields of the current row ------------------------------------------------------
    /// The fields; a recordset whose statement runs on another thread waits for them.
    int FieldCount() const
    {
        awaitFields();
        return int(m_fields.size());
    }
    const Field& FieldAt(int index) const;
    /// Index of the field of that name, letter case ignored; -1 when none.
    int FieldIndex(const QString& name) const;
    /// Value of a field of the current row (NULL is an invalid QVariant). Throws DbError at
    /// BOF/EOF or for an unknown field.
    QVariant Fields(int index) const;
    QVariant Fields(const QString& name) const;

    // --- random access for a grid (the rows read so far) -----------------------------------
    int RowCount() const;
    QVariant Value(int row, int column) const;
    /// The cell as a grid shows it: NULL is "", a Boolean field True/False.
    QString Text(int row, int column) const;
    bool IsNull(int row, int column) const;

    /// ADO-style filter: "" (all rows) or criteria of the form
    /// `Field = 'text'` / `Field <> 123` joined by AND. Text compares ignoring letter case.
    /// Throws DbError for criteria it cannot read. Moves to the first passing row.
    void SetFilter(const QString& criteria);
    QString Filter() const { return m_filter; }

    /// Bytes held for the rows (cells, texts and the filter index), for measurements.
    qsizetype MemoryBytes() const;

    /// Lets a backend that cannot know the count report -1.
    void SetRecordCountUnknown(bool unknown) { m_countUnknown = unknown; }

private:
    enum class Kind : quint8 { Null, Integer, Double, Text };

    // The cells of one field. A column starts narrow (4-byte slots: text addresses or
    // 32-bit integers, all of one kind) and turns wide (8-byte slots, with a kind per cell
    // when the kinds differ) at the first cell that does not fit that.
    struct Column {
        Kind kind = Kind::Null; // kind of every non-null cell while !mixed; Null until one
        bool wide = false;
        bool mixed = false;
        ChunkedArray<quint64> nulls; // one bit per row
        ChunkedArray<quint32> narrow;
        ChunkedArray<qint64> values;
        ChunkedArray<Kind> kinds; // mixed columns only
    };
    // A cell as stored: its kind and its slot (integer, double bits or text address).
    struct Cell {
        Kind kind;
        qint64 slot;
    };

    void put(Kind kind, qint64 slot)
    {
        // The common cell, inline: a NULL, or a text or small integer of its column's kind,
        // in a narrow column and not the first of a word of null bits.
        if (size_t(m_putColumn) < m_columns.size()) [[likely]] {
            Column& column = m_columns[size_t(m_putColumn)];
            const bool fits = kind == Kind::Null
                              || (column.kind == kind
                                  && (kind == Kind::Text || (kind == Kind::Integer && slot == qint64(qint32(slot)))));
            if (fits && !column.wide && m_rows % 64 != 0) [[likely]] {
                if (kind == Kind::Null)
                    column.nulls.back() |= quint64(1) << (m_rows % 64);
                column.narrow.push_back(quint32(slot));
                if (++m_putColumn == int(m_fields.size())) {
                    m_putColumn = 0;
                    ++m_rows;
                }
                return;
            }
        }
        putCell(kind, slot);
    }
    void putCell(Kind kind, qint64 slot);
    [[noreturn]] static void failTextsFull();
    /// Appends the cell of `row` to a column that holds the rows before it.
    static void appendCell(Column& column, size_t row, Kind kind, qint64 slot);
    /// Appends `count` cells of a slice's column to a column of `have` rows; the slice's
    /// texts were adopted at `textBase`.
    static void appendColumn(Column& to, const Column& from, size_t have, size_t count, quint32 textBase);
    static void widen(Column& column);
    Cell cellAt(int row, int column) const;
    int rawRow(int row) const;
    void checkColumn(int column) const;
    void checkCurrent() const;
    QString textAt(qint64 slot) const;
    /// Reads the rest of the rows, for what needs the whole result.
    void settle() const;
    void awaitFields() const
    {
        if (m_fields.empty() && m_source)
            m_source->AwaitFields(*const_cast<Recordset*>(this));
    }
    /// One read of rows from the source (FetchRows, TakeArrived), with its bookkeeping.
    template <typename Read>
    bool readRows(Read read);
    void rowsArrived();

    std::vector<Field> m_fields;
    std::vector<Column> m_columns;
    std::vector<Column> m_givenUp; // columns whose rows AppendRows took: freed with the recordset
    TextArena m_texts;
    int m_rows = 0;             // complete rows
    int m_putColumn = 0;        // column of the next Put
    std::vector<int> m_visible; // raw row numbers passing the filter; used when m_filtered
    bool m_filtered = false;
    QString m_filter;
    int m_position = 0;
    bool m_open = false;
    bool m_countUnknown = false;
    std::unique_ptr<RowSource> m_source;
    bool m_cancelled = false;
    bool m_fetching = false;
    std::optional<DbError> m_failure;
    std::vector<std::pair<const void*, std::function<void()>>> m_listeners;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace ado
