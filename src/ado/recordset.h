#pragma once

#include "ado/chunkedarray.h"
#include "ado/dberror.h"
#include "ado/textarena.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

namespace ado {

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

/// A client-side, fully read result: every row is in memory, so the record count is
/// known and any cell can be read at random, as a grid bound to it needs.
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
/// Not thread-safe; used on the thread that created it. Shared by reference
/// (RecordsetPtr), as ADO recordsets are.
class Recordset {
public:
    Recordset();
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
    void PutNull();
    void PutInteger(qint64 value);
    void PutDouble(double value);
    void PutText(const char* utf8, qsizetype length);
    void PutText(const QString& value);
    /// Marks the end of filling: the cursor goes to the first row.
    void FinishFill();

    // --- navigation (honours the Filter) ---------------------------------------------------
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
    int FieldCount() const { return int(m_fields.size()); }
    const Field& FieldAt(int index) const;
    /// Index of the field of that name, letter case ignored; -1 when none.
    int FieldIndex(const QString& name) const;
    /// Value of a field of the current row (NULL is an invalid QVariant). Throws DbError at
    /// BOF/EOF or for an unknown field.
    QVariant Fields(int index) const;
    QVariant Fields(const QString& name) const;

    // --- random access for a grid -------------------------------------------------------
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

    void put(Kind kind, qint64 slot);
    void widen(Column& column);
    Cell cellAt(int row, int column) const;
    int rawRow(int row) const;
    void checkColumn(int column) const;
    void checkCurrent() const;
    QString textAt(qint64 slot) const;

    std::vector<Field> m_fields;
    std::vector<Column> m_columns;
    TextArena m_texts;
    int m_rows = 0;      // complete rows
    int m_putColumn = 0; // column of the next Put
    std::vector<int> m_visible; // raw row numbers passing the filter; used when m_filtered
    bool m_filtered = false;
    QString m_filter;
    int m_position = 0;
    bool m_open = false;
    bool m_countUnknown = false;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace ado
