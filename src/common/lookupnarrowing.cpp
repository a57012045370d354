#include "common/lookupnarrowing.h"

#include "common/pinyin.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <vector>

namespace common {

/// The combo's items that contain the typed text. Each item is prepared for matching once,
/// when the list is filled, so a key narrows the list by comparing texts only.
class LookupFilterModel : public QSortFilterProxyModel {
public:
    explicit LookupFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

    void setSourceModel(QAbstractItemModel* model) override
    {
        QSortFilterProxyModel::setSourceModel(model);
        // Any change to the items prepares them again at the next key.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_prepared.clear(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_prepared.clear(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { m_prepared.clear(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_prepared.clear(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { m_prepared.clear(); });
    }

    void setTyped(const QString& typed)
    {
        m_typed = FoldForMatching(typed);
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_typed.isEmpty())
            return true;
        if (m_prepared.size() != size_t(sourceModel()->rowCount(parent)))
            prepare(parent);
        return size_t(row) < m_prepared.size() && m_prepared[size_t(row)].Contains(m_typed);
    }

private:
    void prepare(const QModelIndex& parent) const
    {
        const int rows = sourceModel()->rowCount(parent);
        m_prepared.clear();
        m_prepared.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            m_prepared.emplace_back(sourceModel()->index(row, 0, parent).data(Qt::DisplayRole).toString());
    }

    QString m_typed;
    mutable std::vector<PinyinText> m_prepared;
};

LookupNarrowing* LookupNarrowing::Attach(QComboBox& combo)
{
    if (auto* existing = combo.findChild<LookupNarrowing*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new LookupNarrowing(combo);
}

LookupNarrowing::LookupNarrowing(QComboBox& combo) : QObject(&combo), m_combo(combo)
{
    m_filter = new LookupFilterModel(this);
    m_filter->setSourceModel(combo.model());
    m_completer = new QCompleter(m_filter, this);
    // The filter model narrows; the completer shows what it offers, as it is.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(combo.maxVisibleItems());
    QLineEdit* edit = combo.lineEdit();
    if (!edit)
        return;
    // The completer is not the line edit's own: moving through the list leaves the typed
    // text alone, and only a taken item changes the box.
    m_completer->setWidget(edit);
    // Every item is one line of one font: the list need not measure each row it lays out.
    auto* popup = qobject_cast<QListView*>(m_completer->popup());
    if (popup)
        popup->setUniformItemSizes(true);
    m_completer->popup()->setObjectName(combo.objectName() + QStringLiteral("_matches"));
    connect(edit, &QLineEdit::textEdited, this, &LookupNarrowing::narrow);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, &LookupNarrowing::take);
}

int LookupNarrowing::Offered() const { return m_filter->rowCount(); }

void LookupNarrowing::narrow(const QString& typed)
{
    QAbstractItemView* popup = m_completer->popup();
    m_filter->setTyped(typed);
    if (typed.isEmpty() || m_filter->rowCount() == 0 || !m_combo.isVisible()) {
        popup->hide();
        return;
    }
    // The list looks like the combo's own: its font and the width it opens at.
    popup->setFont(m_combo.view()->font());
    const int width = std::max(m_combo.width(), m_combo.view()->minimumWidth());
    const QPoint comboOrigin = m_combo.lineEdit()->mapFrom(&m_combo, QPoint(0, 0));
    m_completer->complete(QRect(comboOrigin, QSize(width, m_combo.height())));
    popup->setCurrentIndex(QModelIndex());
}

void LookupNarrowing::take(const QModelIndex& completionIndex)
{
    const auto* completion = qobject_cast<const QAbstractProxyModel*>(completionIndex.model());
    const QModelIndex filtered = completion ? completion->mapToSource(completionIndex) : completionIndex;
    const int row = m_filter->mapToSource(filtered).row();
    if (row < 0)
        return;
    // As the combo's own list does when an item is chosen: the item becomes current (its text
    // the box's), then activated tells the control.
    if (row != m_combo.currentIndex())
        m_combo.setCurrentIndex(row);
    else
        m_combo.setEditText(m_combo.itemText(row));
    emit m_combo.activated(row);
    emit m_combo.textActivated(m_combo.itemText(row));
}

} // namespace common
