#include "flexgrid/rowsorter.h"

#include "flexgrid/gridmodel.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

namespace flexgrid {

struct RowSorter::Job {
    int col = -1;
    Kind kind = Kind::Text;
    bool descending = false;
    std::vector<int> ids; // shown order when the ordering started
    std::vector<double> numbers;
    std::vector<bool> blank;
    std::vector<QString> texts;
    int next = 0;            // the next place to read
    std::vector<int> order;  // places, in their new order
    std::vector<int> newIds; // ids, in their new order
    std::vector<int> placeOf;
    std::atomic<bool> cancelled{false};
};

RowSorter::RowSorter(GridModel* model, Apply apply, QObject* parent)
    : QObject(parent), m_model(model), m_apply(std::move(apply))
{
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &RowSorter::readSlice);
    // Rows that come or go while the values are read leave the order meaningless.
    connect(model, &GridModel::modelReset, this, &RowSorter::Cancel);
    connect(model, &GridModel::rowsRemoved, this, &RowSorter::Cancel);
    connect(model, &GridModel::rowsInserted, this, &RowSorter::Cancel);
}

RowSorter::~RowSorter()
{
    if (m_job)
        m_job->cancelled = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

RowSorter::Kind RowSorter::KindOf(int col) const
{
    if (col == m_model->ColIndex(kTickKey))
        return Kind::Number;
    if (const std::optional<ado::FieldType> type = m_model->ColFieldType(col)) {
        switch (*type) {
        case ado::FieldType::Boolean:
        case ado::FieldType::Integer:
        case ado::FieldType::Double:
            return Kind::Number;
        case ado::FieldType::Date:
        case ado::FieldType::DateTime:
            return Kind::Date;
        case ado::FieldType::Text:
            return Kind::Text;
        default:
            break;
        }
    }
    // A column of undeclared type is numeric when its cells are (the grid aligns it right).
    return m_model->ColAlignment(col) & Qt::AlignRight ? Kind::Number : Kind::Text;
}

void RowSorter::Start(int col, Qt::SortOrder order)
{
    Cancel();
    auto job = std::make_shared<Job>();
    job->col = col;
    job->kind = KindOf(col);
    job->descending = order == Qt::DescendingOrder;
    job->ids = m_model->RowOrder();
    const size_t rows = job->ids.size();
    if (job->kind != Kind::Text) {
        job->numbers.resize(rows);
        job->blank.resize(rows);
    } else {
        job->texts.resize(rows);
    }
    m_job = std::move(job);
    readSlice();
}

void RowSorter::Cancel()
{
    m_slices.stop();
    if (!m_job)
        return;
    m_job->cancelled = true;
    m_job.reset();
    emit finished();
}

void RowSorter::readSlice()
{
    const std::shared_ptr<Job> job = m_job;
    if (!job)
        return;
    QElapsedTimer clock;
    clock.start();
    const int rows = int(job->ids.size());
    constexpr int kCheckEvery = 512;
    while (job->next < rows) {
        const int end = std::min(rows, job->next + kCheckEvery);
        for (int place = job->next; place < end; ++place) {
            const int row = place + GridModel::kFixedRows;
            if (job->kind == Kind::Number) {
                const std::optional<double> number = m_model->CellNumber(row, job->col);
                job->blank[size_t(place)] = !number;
                job->numbers[size_t(place)] = number.value_or(0.0);
            } else if (job->kind == Kind::Date) {
                const QString text = m_model->TextMatrix(row, job->col).trimmed();
                const std::optional<double> stamp = DateStamp(text);
                if (!stamp && !text.isEmpty()) {
                    // A date not written year first: its text is what there is to order by.
                    job->kind = Kind::Text;
                    job->numbers.clear();
                    job->blank.clear();
                    job->texts.resize(size_t(rows));
                    job->next = 0;
                    m_slices.start();
                    return;
                }
                job->blank[size_t(place)] = !stamp;
                job->numbers[size_t(place)] = stamp.value_or(0.0);
            } else {
                job->texts[size_t(place)] = m_model->TextMatrix(row, job->col).trimmed();
            }
        }
        job->next = end;
        if (clock.elapsed() >= kSliceMs)
            break;
    }
    if (job->next < rows) {
        m_slices.start();
        return;
    }
    startThread();
}

void RowSorter::startThread()
{
    if (m_thread) { // an earlier ordering's thread, cancelled, still ends
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    const std::shared_ptr<Job> job = m_job;
    m_thread = QThread::create([job] {
        if (job->kind != Kind::Text)
            job->order = OrderNumbers(job->numbers, job->blank, job->descending);
        else
            job->order = OrderTexts(job->texts, job->kind, job->descending);
        // What the GUI thread needs to show the order, made here: it then only moves rows.
        job->newIds.resize(job->order.size());
        for (size_t i = 0; i < job->order.size(); ++i)
            job->newIds[i] = job->ids[size_t(job->order[i])];
        job->placeOf = GridModel::PlacesOf(job->newIds);
        // A million texts are freed here, not on the GUI thread that drops the job.
        std::vector<QString>().swap(job->texts);
        std::vector<double>().swap(job->numbers);
        std::vector<int>().swap(job->order);
    });
    m_thread->setObjectName(QStringLiteral("grid sort"));
    connect(m_thread, &QThread::finished, this, &RowSorter::threadDone);
    m_thread->start(QThread::LowPriority);
}

void RowSorter::threadDone()
{
    QThread* thread = std::exchange(m_thread, nullptr);
    if (thread) {
        thread->wait();
        thread->deleteLater();
    }
    const std::shared_ptr<Job> job = std::exchange(m_job, {});
    if (!job || job->cancelled)
        return;
    m_apply(std::move(job->newIds), std::move(job->placeOf));
    emit finished();
}

std::optional<double> RowSorter::DateStamp(const QString& text)
{
    // YYYY-MM-DD (or with '/'), then optionally a blank or 'T' and HH:MM[:SS], as the
    // recordsets give dates and times: the digits read as one number keep their order.
    const auto digitsAt = [&text](qsizetype from, int count, qint64& into) {
        for (int i = 0; i < count; ++i) {
            const QChar c = text[from + i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            into = into * 10 + (c.unicode() - '0');
        }
        return true;
    };
    const auto separator = [&text](qsizetype at, const char* allowed) {
        return std::strchr(allowed, text[at].toLatin1()) != nullptr && text[at].unicode() < 128;
    };
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return std::nullopt;
    qint64 stamp = 0;
    if (!digitsAt(0, 4, stamp) || !separator(4, "-/") || !digitsAt(5, 2, stamp) || !separator(7, "-/")
        || !digitsAt(8, 2, stamp))
        return std::nullopt;
    qint64 time = 0;
    if (text.size() >= 16
        && (!separator(10, " T") || !digitsAt(11, 2, time) || !separator(13, ":") || !digitsAt(14, 2, time)))
        return std::nullopt;
    if (text.size() == 19 && (!separator(16, ":") || !digitsAt(17, 2, time)))
        return std::nullopt;
    if (text.size() == 16)
        time *= 100;
    return double(stamp * 1000000 + time);
}

// --- ordering --------------------------------------------------------------------------

namespace {

// Places the blank cells at the end, in place order.
std::vector<int> withBlanksLast(std::vector<int> ordered, const std::vector<int>& blanks)
{
    ordered.insert(ordered.end(), blanks.begin(), blanks.end());
    return ordered;
}

// A double's bits turned so that unsigned order is numeric order.
quint64 orderedBits(double value, bool descending)
{
    if (value == 0.0)
        value = 0.0; // -0 and 0 are equal
    quint64 bits = std::bit_cast<quint64>(value);
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    return descending ? ~bits : bits;
}

} // namespace

std::vector<int> RowSorter::OrderNumbers(const std::vector<double>& values, const std::vector<bool>& blank,
                                         bool descending)
{
    // A least-significant-digit radix sort of (key, place) pairs: stable, linear in the rows,
    // and several times quicker than comparing at a million rows.
    struct Entry {
        quint64 key;
        int place;
    };
    std::vector<Entry> entries;
    std::vector<int> blanks;
    entries.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (blank[i])
            blanks.push_back(int(i));
        else
            entries.push_back({orderedBits(values[i], descending), int(i)});
    }
    constexpr int kDigitBits = 11;
    constexpr size_t kBuckets = size_t(1) << kDigitBits;
    std::vector<Entry> other(entries.size());
    std::vector<size_t> counts(kBuckets);
    for (int shift = 0; shift < 64; shift += kDigitBits) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const Entry& e : entries)
            ++counts[(e.key >> shift) & (kBuckets - 1)];
        if (std::find(counts.begin(), counts.end(), entries.size()) != counts.end())
            continue; // every key has the same digit here
        size_t start = 0;
        for (size_t& count : counts)
            start += std::exchange(count, start);
        for (const Entry& e : entries)
            other[counts[(e.key >> shift) & (kBuckets - 1)]++] = e;
        entries.swap(other);
    }
    std::vector<int> ordered;
    ordered.reserve(values.size());
    for (const Entry& e : entries)
        ordered.push_back(e.place);
    return withBlanksLast(std::move(ordered), blanks);
}

std::vector<int> RowSorter::OrderTexts(const std::vector<QString>& texts, Kind kind, bool descending)
{
    std::vector<int> ordered;
    std::vector<int> blanks;
    ordered.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        (texts[i].isEmpty() ? blanks : ordered).push_back(int(i));
    if (kind == Kind::Date || kind == Kind::Number) {
        // Dates are written year first: their texts compare as the dates do.
        std::stable_sort(ordered.begin(), ordered.end(), [&](int a, int b) {
            const int c = texts[size_t(a)].compare(texts[size_t(b)]);
            return descending ? c > 0 : c < 0;
        });
        return withBlanksLast(std::move(ordered), blanks);
    }
    // Each text's collation key is made once; comparing two keys is then a byte comparison.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys.push_back(collator.sortKey(text));
    std::stable_sort(ordered.begin(), ordered.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return descending ? c > 0 : c < 0;
    });
    return withBlanksLast(std::move(ordered), blanks);
}

} // namespace flexgrid
