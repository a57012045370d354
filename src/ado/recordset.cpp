#include "ado/recordset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

[[noreturn]] void fail(int number, const QString& description)
{
    throw DbError(number, kSource, description);
}

// One term of a filter: field, operator and the value to compare with.
struct FilterTerm {
    int column = -1;
    bool equal = true;
    QVariant value; // QString for quoted text, double for a number, invalid for NULL
};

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

Recordset::Recordset() = default;

void Recordset::AppendField(const QString& name, FieldType type, int definedSize)
{
    if (m_open)
        fail(3219, QStringLiteral("Fields cannot be appended to an open recordset."));
    m_fields.push_back({name, type, definedSize});
}

void Recordset::Open()
{
    if (m_fields.empty())
        fail(3001, QStringLiteral("A recordset needs at least one field before it is opened."));
    m_open = true;
    m_position = 0;
}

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
            if (field.type == FieldType::Text && field.definedSize > 0 && cell.text.size() > field.definedSize)
                fail(-2147217887, QStringLiteral("The value of field %1 is longer than its %2 characters.")
                                      .arg(field.name)
                                      .arg(field.definedSize));
        }
        if (!ok)
            fail(-2147217887, QStringLiteral("The value \"%1\" is not a number for field %2.")
                                  .arg(value.toString(), field.name));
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
    const int added = int(m_kinds.size() / m_fields.size()) - 1;
    if (m_filtered) {
        SetFilter(m_filter);
        const auto visible = std::find(m_visible.begin(), m_visible.end(), added);
        m_position = int(visible - m_visible.begin());
    } else {
        m_position = added;
    }
}

void Recordset::PutNull()
{
    m_kinds.push_back(Kind::Null);
    m_slots.push_back(0);
}

void Recordset::PutInteger(qint64 value)
{
    m_kinds.push_back(Kind::Integer);
    m_slots.push_back(value);
}

void Recordset::PutDouble(double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    m_kinds.push_back(Kind::Double);
    m_slots.push_back(bits);
}

void Recordset::PutText(const char* utf8, qsizetype length)
{
    // Each text is stored as a 4-byte length followed by its UTF-8 bytes.
    const qint64 offset = m_arena.size();
    const quint32 size = quint32(length);
    m_arena.append(reinterpret_cast<const char*>(&size), sizeof size);
    m_arena.append(utf8, length);
    m_kinds.push_back(Kind::Text);
    m_slots.push_back(offset);
}

void Recordset::PutText(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    PutText(utf8.constData(), utf8.size());
}

void Recordset::FinishFill()
{
    m_open = true;
    // Give back growth room only when it is large: shrinking copies the whole result.
    const auto shrinkIfLoose = [](auto& buffer) {
        if (buffer.capacity() > buffer.size() + buffer.size() / 4)
            buffer.shrink_to_fit();
    };
    shrinkIfLoose(m_arena);
    shrinkIfLoose(m_kinds);
    shrinkIfLoose(m_slots);
    m_position = 0;
}

int Recordset::RowCount() const
{
    if (m_filtered)
        return int(m_visible.size());
    return m_fields.empty() ? 0 : int(m_kinds.size() / m_fields.size());
}

int Recordset::RecordCount() const
{
    return m_countUnknown ? -1 : RowCount();
}

bool Recordset::Eof() const { return m_position >= RowCount(); }
bool Recordset::Bof() const { return m_position < 0 || RowCount() == 0; }
void Recordset::MoveFirst() { m_position = 0; }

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

int Recordset::rawRow(int row) const
{
    return m_filtered ? m_visible[size_t(row)] : row;
}

qsizetype Recordset::cellIndex(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        fail(3021, QStringLiteral("Row %1 does not exist.").arg(row));
    checkColumn(column);
    return qsizetype(rawRow(row)) * FieldCount() + column;
}

QString Recordset::textAt(qint64 slot) const
{
    const char* text = m_arena.data() + slot;
    const quint32 size = qFromUnaligned<quint32>(text);
    return QString::fromUtf8(text + sizeof size, size);
}

QVariant Recordset::Value(int row, int column) const
{
    const qsizetype cell = cellIndex(row, column);
    const qint64 slot = m_slots[size_t(cell)];
    switch (m_kinds[size_t(cell)]) {
    case Kind::Null:
        return {};
    case Kind::Integer:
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
    const qsizetype cell = cellIndex(row, column);
    const qint64 slot = m_slots[size_t(cell)];
    switch (m_kinds[size_t(cell)]) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        if (m_fields[size_t(column)].type == FieldType::Boolean)
            return slot != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(slot);
    case Kind::Double: {
        double value;
        std::memcpy(&value, &slot, sizeof value);
        return QString::number(value, 'g', 15);
    }
    case Kind::Text:
        return textAt(slot);
    }
    return {};
}

bool Recordset::IsNull(int row, int column) const
{
    return m_kinds[size_t(cellIndex(row, column))] == Kind::Null;
}

void Recordset::SetFilter(const QString& criteria)
{
    m_filtered = false;
    m_visible.clear();
    m_filter = criteria.trimmed();
    m_position = 0;
    if (m_filter.isEmpty())
        return;

    static const QRegularExpression termPattern(
        QStringLiteral(R"(^\s*\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s*(=|<>)\s*('(?:[^']|'')*'|[-+]?[0-9.]+|NULL)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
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
    return qsizetype(m_kinds.capacity() * sizeof(Kind) + m_slots.capacity() * sizeof(qint64)
                     + m_arena.capacity() + m_visible.capacity() * sizeof(int));
}

} // namespace ado
