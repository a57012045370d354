#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace flexgrid {

class GridModel;

/// Orders the data rows of a GridModel by one column without holding up the GUI thread.
///
/// The column's values are read on the GUI thread (the model is the GUI thread's) in slices
/// of a few milliseconds, each returning to the event loop; they are then ordered on a
/// thread of their own, and the new order is handed back on the GUI thread. Numbers (numeric
/// and Boolean fields, the tick column, a column whose cells are numbers) go by value, dates
/// by their text (written year first), other texts in Chinese (pinyin) order (QCollator for
/// zh_CN); blank cells come last in either direction; rows that compare equal keep the order
/// they were shown in. A newer Start cancels the one running, and so does Cancel.
class RowSorter : public QObject {
    Q_OBJECT
public:
    /// `apply` takes the ids of the rows in their new order and the new place of each id
    /// (GridModel::SetRowOrder's), both made on the sorter's thread.
    using Apply = std::function<void(std::vector<int> ids, std::vector<int> placeOf)>;
    RowSorter(GridModel* model, Apply apply, QObject* parent = nullptr);
    ~RowSorter() override;

    /// Orders the rows by grid column `col`.
    void Start(int col, Qt::SortOrder order);
    /// Stops the ordering in progress; its order is never applied.
    void Cancel();
    /// Whether an ordering is in progress.
    bool IsRunning() const { return bool(m_job); }

    /// How a column's cells compare.
    enum class Kind { Number, Date, Text };
    Kind KindOf(int col) const;

    /// The places 0..n-1 in the order their values take: blanks (nullopt, or an empty text)
    /// last, equal values in place order. Used by the sorter's thread, and by measurements.
    static std::vector<int> OrderNumbers(const std::vector<double>& values, const std::vector<bool>& blank,
                                         bool descending);
    static std::vector<int> OrderTexts(const std::vector<QString>& texts, Kind kind, bool descending);

    /// A date or time written year first ("2026-12-14", "2026/12/14 09:30:00") as a number
    /// that orders as the dates do; nullopt for any other text.
    static std::optional<double> DateStamp(const QString& text);

    /// Milliseconds of reading per slice on the GUI thread.
    static constexpr int kSliceMs = 8;

signals:
    /// An ordering ended (applied or cancelled).
    void finished();

private:
    struct Job;
    void readSlice();
    void startThread();
    void threadDone();

    GridModel* m_model;
    Apply m_apply;
    std::shared_ptr<Job> m_job;
    QThread* m_thread = nullptr;
    QTimer m_slices;
};

} // namespace flexgrid
