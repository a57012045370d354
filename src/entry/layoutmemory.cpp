#include "entry/layoutmemory.h"

#include "common/searchrunner.h"
#include "flexgrid/flexgrid.h"
#include "forms/formgeometry.h"

#include <QDataStream>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <optional>

namespace entry {

namespace {

const QString kGeometry = QStringLiteral("Geometry");
const QString kOwnerOffset = QStringLiteral("OwnerOffset"); // the centre's, from the owner window's
const QString kColumns = QStringLiteral("Columns");
const QString kHeader = QStringLiteral("Header");

// How far a window manager may set a window from the place it was given: a border's width
// across, a title bar's height down.
constexpr QPoint kFrameSlack(4, 32);

QString kindGroup(int kind) { return QStringLiteral("Kind%1").arg(kind); }

QSettings openSettings() { return QSettings(LayoutMemory::FilePath(), QSettings::IniFormat); }

// The grid's columns by their keys, in model order: a kept header fits only these.
QStringList columnKeys(const flexgrid::FlexGrid& grid)
{
    QStringList keys;
    for (int col = grid.FixedCols(); col < grid.Cols(); ++col)
        keys << grid.ColKey(col);
    return keys;
}

QList<flexgrid::FlexGrid*> namedGrids(const QDialog& dialog)
{
    QList<flexgrid::FlexGrid*> grids;
    for (flexgrid::FlexGrid* grid : dialog.findChildren<flexgrid::FlexGrid*>())
        if (!grid->objectName().isEmpty())
            grids << grid;
    return grids;
}

// A header's state carries the header's settings too; the grid's own, as the grid is made
// now, stay whatever the state says (the sizes are the state's: they are what it keeps).
class HeaderSettings {
public:
    explicit HeaderSettings(const QHeaderView& header)
        : m_clickable(header.sectionsClickable()), m_movable(header.sectionsMovable()),
          m_highlight(header.highlightSections()), m_stretchLast(header.stretchLastSection()),
          m_indicatorShown(header.isSortIndicatorShown())
    {}
    void applyTo(QHeaderView& header) const
    {
        header.setSectionsClickable(m_clickable);
        header.setSectionsMovable(m_movable);
        header.setHighlightSections(m_highlight);
        header.setStretchLastSection(m_stretchLast);
        header.setSortIndicatorShown(m_indicatorShown);
    }

private:
    bool m_clickable, m_movable, m_highlight, m_stretchLast, m_indicatorShown;
};

// Gives the header a state saved for the same columns. The hidden columns are the model's
// (the rules of the kind), whatever the state says; the sort indicator is set again, so that
// whoever sorts by it hears of it.
bool applyHeader(flexgrid::FlexGrid& grid, const QByteArray& state)
{
    QHeaderView* header = grid.horizontalHeader();
    const HeaderSettings settings(*header);
    if (state.isEmpty() || !header->restoreState(state))
        return false;
    settings.applyTo(*header);
    for (int col = grid.FixedCols(); col < grid.Cols(); ++col)
        grid.setColumnHidden(col - grid.FixedCols(), grid.ColHidden(col));
    const int section = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    if (section >= 0 && section < header->count()) {
        header->setSortIndicator(-1, order);
        header->setSortIndicator(section, order);
    }
    return true;
}

// What one grid of a dialog takes from the memory once it holds columns: the kept header
// when the columns are those kept with it. The header it had then (the design) stays at hand
// for the default columns.
class GridMemory : public QObject {
public:
    GridMemory(flexgrid::FlexGrid* grid, int kind, QStringList keptColumns, QByteArray keptHeader)
        : QObject(grid), m_grid(grid), m_kind(kind), m_keptColumns(std::move(keptColumns)),
          m_keptHeader(std::move(keptHeader))
    {
        connect(grid, &flexgrid::FlexGrid::defaultColumnsRequested, this, &GridMemory::backToDesign);
        // A grid filled by a search takes the kept header once the search has bound its
        // first screenful and shaped the columns, before they are painted; any other grid
        // once it holds columns, after it has fitted them.
        auto* runner = grid->findChild<common::SearchRunner*>(QString(), Qt::FindDirectChildrenOnly);
        if (grid->Cols() > grid->FixedCols() && !(runner && runner->IsStarting())) {
            takeKept();
            return;
        }
        if (runner) {
            m_bound = connect(runner, &common::SearchRunner::firstScreenfulShown, this, [this] {
                if (m_grid->Cols() <= m_grid->FixedCols())
                    return;
                disconnect(m_bound);
                takeKept();
            });
            return;
        }
        m_bound = connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
            if (m_grid->Cols() <= m_grid->FixedCols())
                return;
            disconnect(m_bound);
            QTimer::singleShot(0, this, &GridMemory::takeKept);
        });
    }

private:
    void takeKept()
    {
        m_designColumns = columnKeys(*m_grid);
        m_design = m_grid->horizontalHeader()->saveState();
        if (m_keptColumns == m_designColumns)
            applyHeader(*m_grid, m_keptHeader);
    }

    void backToDesign()
    {
        QSettings settings = openSettings();
        settings.remove(kindGroup(m_kind) + QLatin1Char('/') + m_grid->objectName());
        m_keptHeader.clear();
        if (m_design.isEmpty() || columnKeys(*m_grid) != m_designColumns)
            return;
        // The widths and the order of the design; the rows stay as they are sorted.
        QHeaderView* header = m_grid->horizontalHeader();
        const int section = header->sortIndicatorSection();
        const Qt::SortOrder order = header->sortIndicatorOrder();
        const HeaderSettings own(*header);
        header->restoreState(m_design);
        own.applyTo(*header);
        for (int col = m_grid->FixedCols(); col < m_grid->Cols(); ++col)
            m_grid->setColumnHidden(col - m_grid->FixedCols(), m_grid->ColHidden(col));
        header->setSortIndicator(section, order);
    }

    QPointer<flexgrid::FlexGrid> m_grid;
    int m_kind;
    QStringList m_keptColumns;
    QByteArray m_keptHeader;
    QStringList m_designColumns;
    QByteArray m_design;
    QMetaObject::Connection m_bound;
};

// Before a window is shown its frame is not known, and a window manager that draws one
// places the window by it: once shown, the window's frame is put back where it was kept.
class KeepPlaceWhenShown : public QObject {
public:
    KeepPlaceWhenShown(QWidget& window, QPoint place) : QObject(&window), m_window(&window), m_place(place)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                // Only onto a screen: a place off every screen was moved onto one already.
                const QScreen* screen = QGuiApplication::screenAt(m_place);
                if (m_window && screen && screen->availableGeometry().contains(m_place) && m_window->pos() != m_place)
                    m_window->move(m_place);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_place;
};

// The frame a window geometry of QWidget::saveGeometry holds, when the bytes read as one
// with a size (the window would take the fields of a cut one as they come).
std::optional<QRect> keptFrame(const QByteArray& geometry)
{
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    stream >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen;
    if (stream.status() == QDataStream::Ok && magic == 0x1D9D0CB && major >= 1 && normal.width() > 0
        && normal.height() > 0 && frame.width() > 0 && frame.height() > 0)
        return frame;
    return std::nullopt;
}

// The dialog's centre from its owner's: none while the dialog stands where centring over the
// owner puts it (within a window frame's margins, which a window manager adds on its own), so
// that a dialog the screen's edge pushed aside is centred again over an owner moved elsewhere.
QPoint offsetFrom(const QDialog& dialog, const QWidget& owner)
{
    const QPoint drift = dialog.frameGeometry().topLeft() - forms::CentredPlace(&dialog, &owner).topLeft();
    if (std::abs(drift.x()) <= kFrameSlack.x() && std::abs(drift.y()) <= kFrameSlack.y())
        return {};
    return dialog.frameGeometry().center() - owner.frameGeometry().center();
}

} // namespace

QString LayoutMemory::FilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/QivBillSelect63/layouts.conf");
}

void LayoutMemory::Restore(QDialog& dialog, int kind, const QWidget* owner)
{
    QSettings settings = openSettings();
    settings.beginGroup(kindGroup(kind));
    const QByteArray geometry = settings.value(kGeometry).toByteArray();
    if (const std::optional<QRect> frame = keptFrame(geometry); frame && dialog.restoreGeometry(geometry)) {
        const QVariant offset = settings.value(kOwnerOffset);
        if (owner && offset.canConvert<QPoint>())
            forms::CentreOver(&dialog, owner, offset.toPoint());
        else if (owner)
            forms::CentreOver(&dialog, owner);
        else
            new KeepPlaceWhenShown(dialog, frame->topLeft());
    }
    for (flexgrid::FlexGrid* grid : namedGrids(dialog)) {
        settings.beginGroup(grid->objectName());
        const QStringList columns = settings.value(kColumns).toStringList();
        const QByteArray header = settings.value(kHeader).toByteArray();
        settings.endGroup();
        new GridMemory(grid, kind, columns, header);
    }
}

void LayoutMemory::Save(const QDialog& dialog, int kind, const QWidget* owner)
{
    // A file that cannot be read as settings is written anew: QSettings leaves it as it is.
    if (openSettings().status() == QSettings::FormatError)
        QFile::remove(FilePath());
    QSettings settings = openSettings();
    if (!settings.isWritable())
        return;
    settings.beginGroup(kindGroup(kind));
    settings.setValue(kGeometry, dialog.saveGeometry());
    if (owner)
        settings.setValue(kOwnerOffset, offsetFrom(dialog, *owner->window()));
    else
        settings.remove(kOwnerOffset);
    for (const flexgrid::FlexGrid* grid : namedGrids(dialog)) {
        if (!grid->isVisibleTo(&dialog) || grid->Cols() <= grid->FixedCols())
            continue;
        settings.beginGroup(grid->objectName());
        settings.setValue(kColumns, columnKeys(*grid));
        settings.setValue(kHeader, grid->horizontalHeader()->saveState());
        settings.endGroup();
    }
}

std::optional<bool> LayoutMemory::PinyinChoice()
{
    const QVariant kept = openSettings().value(QStringLiteral("General/PinyinSearch"));
    if (!kept.isValid())
        return std::nullopt;
    return kept.toBool();
}

void LayoutMemory::KeepPinyinChoice(bool on)
{
    if (openSettings().status() == QSettings::FormatError)
        QFile::remove(FilePath());
    QSettings settings = openSettings();
    if (settings.isWritable())
        settings.setValue(QStringLiteral("General/PinyinSearch"), on);
}

} // namespace entry
