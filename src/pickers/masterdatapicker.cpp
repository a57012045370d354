/*
 * Builds a master-data search control entirely from a PickerDesign. The constructor creates the
 * frame, text boxes, combos, optional date, buttons, grid and count label at the design's twip
 * places, then wires each filter change to a search. RefreshList joins the design's head, the
 * condition that buildCondition derives from the inputs, the host's extra condition and the
 * ordering. It hands the result to the search runner, whose callback fills the grid and shows only
 * the captioned columns. RusultNo, ResultSQL and ResultTable read results back from the grid, each
 * through ReadResult with its design message. Searches, and the text boxes' own key handling, wait
 * until m_ready is set.
 */
#include "pickers/masterdatapicker.h"

#include "common/countlabel.h"
#include "common/errorbox.h"
#include "common/gridprocedures.h"
#include "common/gridstyle.h"
#include "common/lookupcombo.h"
#include "common/pinyinsearch.h"
#include "common/resultread.h"
#include "common/resulttable.h"
#include "common/searchrunner.h"
#include "common/temptable.h"
#include "common/today.h"
#include "flexgrid/flexgrid.h"
#include "forms/filterinput.h"
#include "forms/framestyle.h"
#include "forms/namedcomboaccessible.h"
#include "forms/nullabledateedit.h"
#include "forms/panellabel.h"
#include "forms/placed.h"
#include "forms/searchlayout.h"
#include "forms/sendkeys.h"
#include "forms/textselection.h"
#include "forms/twips.h"
#include "pickers/pickerclauses.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace pickers {

namespace {

using forms::IndexedName;

// Set while a combo's typed text has been searched and no list pick has followed yet.
const char* const kTextSearched = "textSearched";
// Messages for the two failures that no design supplies its own text for: clearing the panel and
// building the result table.
const QString kClearMessage = QStringLiteral("清除控件时发生错误!");
const QString kTableMessage = QStringLiteral("返回结果临时表时发生错误!");
constexpr int kLabelGap = 60; // twips between a right-aligned label and its input

// Tags are used trimmed, so a tag of blanks counts as none and its combo adds no condition.
QString tagOf(const QObject* control) { return forms::TagOf(control).trimmed(); }

void place(QWidget* widget, const QString& name, const Place& at)
{
    widget->setObjectName(name);
    forms::PlaceInTwips(widget, at.left, at.top, at.width, at.height);
}

// A button's caption without its access key prefix ("&O.确定" → "确定"), for screen readers.
QString spokenCaption(const QString& caption)
{
    const qsizetype dot = caption.indexOf(QLatin1Char('.'));
    // Only a caption that starts with & and contains a dot is cut after the dot: '&O.确定' gives
    // '确定'. A caption without a dot stays whole.
    return caption.startsWith(QLatin1Char('&')) && dot > 0 ? caption.mid(dot + 1) : caption;
}

template <typename Button>
Button* button(QWidget* parent, const char* name, const char* caption, const Place& at)
{
    auto* widget = new Button(QString::fromUtf8(caption), parent);
    place(widget, QLatin1String(name), at);
    // The spoken name comes from the widget's stored text, so it follows the caption the widget
    // actually holds.
    widget->setAccessibleName(spokenCaption(widget->text()));
    return widget;
}

} // namespace

// Controls are created before any handler is connected, so building them starts no search. The
// picker's own size comes last, from the design.
MasterDataPicker::MasterDataPicker(const PickerDesign& design, QWidget* parent)
    : common::SearchControl(parent), m_design(design)
{
    setObjectName(QLatin1String(design.className));
    createControls();
    connectHandlers();
    forms::PlaceInTwips(this, 0, 0, design.width, design.height);
}

MasterDataPicker::~MasterDataPicker() = default;

void MasterDataPicker::createControls()
{
    // Created in tab order: text boxes, combos, date, frame buttons, the rest.
    m_frame = new QGroupBox(QString::fromUtf8(m_design.frameCaption), this);
    place(m_frame, QLatin1String(m_design.frameName), m_design.frame);
    forms::FrameStyle::Apply(m_frame);

    // A label spans from its own left to kLabelGap short of its input, and takes the input's top
    // and height. For example, a label at 60 with its input at 500 gets 500-60-60 = 380 twips.
    auto addLabel = [this](const FilterLabel& label, const Place& input, QWidget* buddy) {
        auto* widget = new forms::PanelLabel(QString::fromUtf8(label.caption), m_design.labelsRightAligned, m_frame);
        widget->setObjectName(IndexedName("labFilter", label.index));
        widget->place(label.left, input.top, input.left - label.left - kLabelGap, input.height);
        widget->setBuddy(buddy);
        widget->centreOn(buddy); // the caption centred on its input's row
    };

    for (const TextFilter& filter : m_design.texts) {
        auto* text = new QLineEdit(m_frame);
        // Text boxes are numbered by their position among the text boxes, not by their label's
        // index. Each one passes its keys through eventFilter.
        place(text, IndexedName("txtFilter", int(m_txtFilter.size())), filter.place);
        forms::SetTag(text, QLatin1String(filter.tag));
        text->installEventFilter(this);
        forms::SelectAllWhenEntered(text);
        forms::LimitFilterText(text);
        addLabel(filter.label, filter.place, text);
        m_txtFilter.push_back(text);
    }
    for (const ComboFilter& filter : m_design.combos) {
        auto* combo = new QComboBox(m_frame);
        place(combo, IndexedName("cmbFilter", int(m_cmbFilter.size())), filter.place);
        // Typed text stays a filter: it is never inserted into the list, and no completer is
        // attached.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        forms::SetTag(combo, QLatin1String(filter.tag));
        forms::FilterInput::Apply(combo, {combo->lineEdit()});
        forms::NamedComboAccessible::Apply(combo);
        addLabel(filter.label, filter.place, combo);
        m_cmbFilter.push_back(combo);
    }
    if (m_design.date) {
        m_date = new forms::NullableDateEdit(m_frame);
        place(m_date, QLatin1String(m_design.date->name), m_design.date->place);
        // The date picker's tag is empty. Its condition uses the design's date column instead of a
        // tag.
        forms::SetTag(m_date, QString());
        forms::FilterInput::Apply(m_date, {m_date->CheckBox(), m_date->DateField()});
        addLabel(m_design.date->label, m_design.date->place, m_date->DateField());
        m_date->SetAccessibleName(QString::fromUtf8(m_design.date->label.caption));
    }

    // Clear and Find sit inside the frame; select-all, OK and Return sit on the picker itself.
    m_cmdClear = button<QPushButton>(m_frame, "cmdClear", "&C.清除", m_design.clearPlace);
    m_cmdFind = button<QPushButton>(m_frame, m_design.findButton, "&F.查找", m_design.findPlace);
    m_chkAll = button<QCheckBox>(this, "chkAll", "&A.全选", m_design.selectAllPlace);
    m_cmdOK = button<QPushButton>(this, "cmdOK", "&O.确定", m_design.okPlace);
    m_cmdExit = button<QPushButton>(this, "cmdExit", "&Q.返回", m_design.exitPlace);
    for (QPushButton* pushButton : {m_cmdClear, m_cmdFind, m_cmdOK, m_cmdExit})
        pushButton->setAutoDefault(false); // Enter never presses a button of the picker

    m_grid = new flexgrid::FlexGrid(this);
    place(m_grid, QStringLiteral("VSG"), m_design.grid);
    m_grid->setAccessibleName(QString::fromUtf8(m_design.gridAccessibleName));
    m_grid->SetKeyColumn(QString::fromUtf8(m_design.keyColumn));
    // The menu item gets a lambda that reads m_pinyinSearch, not the flag's current value.
    // Triggering the item runs ChoosePinyinSearch.
    connect(common::AddPinyinMenuItem(*m_grid, [this] { return m_pinyinSearch; }), &QAction::triggered, this,
            &MasterDataPicker::ChoosePinyinSearch);
    // The rows found and ticked, in the free strip between the select-all box and OK, or
    // right of Return when that strip is too narrow for the line.
    const Place& box = m_design.selectAllPlace;
    const Place& ok = m_design.okPlace;
    const Place& exit = m_design.exitPlace;
    constexpr int kGap = 60;
    constexpr int kWidthWanted = 2700;
    // The count line takes the strip between select-all and OK, less a gap on each side. Customer
    // example: left 30+975+60 = 1065, width 4920-120-30-975 = 3795, which is at least 2700, so it
    // stays. With OK at 3000 the width would be 1875, and the line would move right of Return and
    // reach to the grid's right edge.
    Place count{box.left + box.width + kGap, ok.top, ok.left - 2 * kGap - box.left - box.width, ok.height};
    if (count.width < kWidthWanted) {
        count.left = exit.left + exit.width + kGap;
        count.width = m_design.grid.left + m_design.grid.width - count.left;
    }
    m_labCount = new common::CountLabel(m_grid, this);
    place(m_labCount, QStringLiteral("labCount"), count);
}

void MasterDataPicker::connectHandlers()
{
    for (QLineEdit* text : m_txtFilter)
        connect(text, &QLineEdit::textChanged, this, &MasterDataPicker::searchAfterTyping);
    for (QComboBox* combo : m_cmbFilter) {
        // Typing searches; a pick from the list searches once, at once, through the text it
        // puts into the box, or on its own when it leaves the text as it was.
        connect(combo, &QComboBox::editTextChanged, this, [this, combo] {
            // The flag marks that this text has already scheduled a search through
            // searchAfterTyping.
            combo->setProperty(kTextSearched, true);
            searchAfterTyping();
        });
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // A pick searches now only if its text change did not already schedule a search, or if
            // that search is still waiting for the typing pause. The flag is cleared afterwards
            // for the next pick.
            if (!combo->property(kTextSearched).toBool() || m_search->TypingPausePending())
                RefreshList();
            combo->setProperty(kTextSearched, false);
        });
    }
    if (m_date)
        connect(m_date, &forms::NullableDateEdit::valueChanged, this, &MasterDataPicker::RefreshList);
    connect(m_cmdFind, &QPushButton::clicked, this, &MasterDataPicker::RefreshList);
    // Clear runs the same ResetPanel as InitControls.
    connect(m_cmdClear, &QPushButton::clicked, this, &MasterDataPicker::ResetPanel);
    connectEvents(m_cmdOK, m_cmdExit, m_grid, m_chkAll);
}

void MasterDataPicker::ChoosePinyinSearch(bool on)
{
    // The mode is set and reported before the search, so the new search already uses it.
    PinyinSearch(on);
    emit PinyinSearchChosen(on);
    RefreshList();
}

// The condition is normalised once, when it is set; RefreshList appends the stored form unchanged.
void MasterDataPicker::InitSQL(const QString& value) { m_initSQL = NormalizePickerInitSQL(value); }

void MasterDataPicker::InitControls() { ResetPanel(); }

void MasterDataPicker::ClearControls()
{
    // line records how far the reset got, so the error box can name the step that failed.
    int line = 0;
    try {
        line = 1;
        for (size_t i = 0; i < m_cmbFilter.size(); ++i) {
            QComboBox* combo = m_cmbFilter[i];
            const ComboList& list = m_design.combos[i].list;
            combo->setEditText(QString());
            // Lookup combos are refilled from their dictionary table with an empty text. Fixed
            // lists get their items back and then their default text, so Level shows 1 after a
            // reset.
            if (list.table) {
                common::FillLookupCombo(m_connection.get(), *combo, QLatin1String(list.table),
                                        QLatin1String(list.keyColumn), QString(), 10);
            } else {
                combo->clear();
                for (const char* item : list.items)
                    combo->addItem(QLatin1String(item));
                combo->setEditText(QLatin1String(list.text));
            }
        }
        line = 2;
        for (QLineEdit* text : m_txtFilter)
            text->setText(QString());
        line = 3;
        if (m_date) {
            m_date->SetValue(common::Today());
            // The picker ends the reset holding no date, so the date adds no condition until one
            // is picked.
            m_date->SetValue(QDate());
        }
        line = 4;
        common::SetGridStyle(*m_grid, 5);
        line = 5;
        m_grid->Clear();
    } catch (...) {
        common::ShowErrorBox(kClearMessage, common::kErrorCaption, common::CurrentFailure(line));
    }
}

// Combos, then the date, then the text boxes, each input in index order.
QString MasterDataPicker::buildCondition(ado::RowPass* pass) const
{
    QString clause;
    for (size_t i = 0; i < m_cmbFilter.size(); ++i) {
        const QString tag = tagOf(m_cmbFilter[i]);
        const QString text = m_cmbFilter[i]->currentText().trimmed();
        // A combo adds its design's clause only when it has both a tag and some text.
        if (!tag.isEmpty() && !text.isEmpty())
            clause += m_design.combos[i].clause(tag, text);
    }
    // The date test compares the column with the one day's yyyy-MM-dd literal.
    if (m_date && m_date->HasDate())
        clause += QStringLiteral(" AND (") + QLatin1String(m_design.date->column) + QStringLiteral("='")
                  + m_date->Value().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("') ");
    for (size_t i = 0; i < m_txtFilter.size(); ++i) {
        const QString text = m_txtFilter[i]->text().trimmed();
        if (text.isEmpty())
            continue;
        // A pinyin search finds the main box's rows by a pass over them instead of its clause.
        const PinyinFields& pinyin = m_design.texts[i].pinyin;
        // A pass replaces the clause only when a pass is wanted, the mode is on, the box has
        // pinyin fields and the text reads as pinyin. That text then adds nothing to the SQL. If
        // several boxes qualified, the last one's pass would win.
        if (pass && m_pinyinSearch && pinyin.name && common::TypedAsPinyin(text)) {
            *pass = common::PinyinRowPass(QLatin1String(pinyin.key), QLatin1String(pinyin.name), text);
            continue;
        }
        clause += m_design.texts[i].clause(tagOf(m_txtFilter[i]), text);
    }
    return clause;
}

QString MasterDataPicker::GetCondition(ado::RowPass* pass)
{
    try {
        return buildCondition(pass);
    } catch (...) {
        // On failure the condition is empty, so the search runs with no panel filter. The box
        // appears only when the design has a condition message, as the goods picker does.
        if (m_design.messages.condition)
            common::ShowErrorBox(QString::fromUtf8(m_design.messages.condition), common::kErrorCaption,
                                 common::CurrentFailure(1));
        return {};
    }
}

void MasterDataPicker::RefreshList()
{
    // Every filter signal ends up here; before m_ready is set, none of them searches.
    if (!m_ready)
        return;
    m_search->Search(
        [this](common::SearchRunner::Run& run) {
            int& line = run.line;
            line = 1;
            ado::RowPass pass;
            // WHERE 1=1 lets every clause begin with AND. A customer search with Level 1 and
            // descending order reads head, WHERE 1=1, the Level test, initSQL, then ORDER BY
            // Customer_ID DESC.
            const QString statement = QString::fromUtf8(m_design.head) + QStringLiteral(" WHERE 1=1 ")
                                      + GetCondition(&pass) + QStringLiteral(" ") + m_initSQL + QStringLiteral(" ")
                                      + QLatin1String(m_design.orderBy)
                                      + (m_sortDesc ? QStringLiteral(" DESC ") : QStringLiteral(" "));
            line = 2;
            // The pinyin pass moves into the runner, which applies it to the returned rows. The
            // step numbers continue line's count for the error report.
            run.Execute(connection(), statement, std::move(pass), [this](const ado::RecordsetPtr& result, int& step) {
                step = 3;
                m_grid->SetDataSource(result);
                step = 4;
                showColumnsByCaptions();
                step = 5;
                // Only when a data row exists is the cursor put on the first row below the headers
                // and kept in view.
                if (m_grid->Rows() > m_grid->FixedRows()) {
                    m_grid->SetRow(m_grid->FixedRows());
                    common::KeepCellVisible(*m_grid);
                }
            });
        },
        [this](const common::Failure& failure) {
            common::ShowErrorBox(QString::fromUtf8(m_design.messages.refresh), common::kErrorCaption, failure);
        });
}

// The tick column gets its header and width; a column of the caption table (its key
// compared without letter case) gets its header; every other column is hidden.
void MasterDataPicker::showColumnsByCaptions()
{
    // The tick column is always shown. Every other column is shown only if the caption table has
    // its key, and then gets that caption in header row 0.
    const int tickColumn = common::HeadTickColumn(*m_grid);
    for (int col = m_grid->FixedCols(); col < m_grid->Cols(); ++col) {
        if (col == tickColumn) {
            m_grid->SetColHidden(col, false);
            continue;
        }
        const QString key = m_grid->ColKey(col);
        const auto column = std::find_if(m_design.columns.begin(), m_design.columns.end(), [&key](const GridColumn& c) {
            return key.compare(QLatin1String(c.key), Qt::CaseInsensitive) == 0;
        });
        m_grid->SetColHidden(col, column == m_design.columns.end());
        if (column != m_design.columns.end())
            m_grid->SetTextMatrix(0, col, QString::fromUtf8(column->header));
    }
}

QString MasterDataPicker::RusultNo()
{
    return common::ReadResult(QString::fromUtf8(m_design.messages.currentKey), m_grid, [this](int& line) {
        line = 3;
        // Returns the current row's key, read by the design's key column.
        return common::CurrentKey(*m_grid, QLatin1String(m_design.keyColumn));
    });
}

QString MasterDataPicker::ResultSQL()
{
    return common::ReadResult(QString::fromUtf8(m_design.messages.keyList), m_grid, [this](int& line) {
        line = 3;
        // Reads the ticked keys through m_tickedKeys, the same source ResultTable uses.
        return common::TickedKeyList(*m_grid, QLatin1String(m_design.keyColumn), m_tickedKeys);
    });
}

QString MasterDataPicker::ResultTable()
{
    return common::ReadResult(kTableMessage, m_grid, [this](int& line) {
        const QString keyColumn = QLatin1String(m_design.keyColumn);
        // For the customer picker the column definition is '([Customer_ID] Varchar(10))' and the
        // column list is '([Customer_ID])'.
        return common::MakeResultTable(connection(), *m_grid, keyColumn, m_tickedKeys,
                                       QStringLiteral("([") + keyColumn + QStringLiteral("] ")
                                           + QLatin1String(m_design.keyColumnType) + QStringLiteral(")"),
                                       QStringLiteral("([") + keyColumn + QStringLiteral("])"), line,
                                       QStringLiteral(" "));
    });
}

void MasterDataPicker::resizeEvent(QResizeEvent* event)
{
    // The base handling runs first, then the frame and grid stretch to the new size.
    QWidget::resizeEvent(event);
    forms::StretchFrameAndGrid(this, m_frame, m_grid);
    // A count line right of Return reaches to the grid's right edge.
    if (m_labCount && m_labCount->x() > m_cmdExit->x())
        m_labCount->resize(std::max(0, m_grid->geometry().right() - m_labCount->x()), m_labCount->height());
}

// Keys in the main text box: Enter and Page Down confirm, the arrows move the grid's cursor.
bool MasterDataPicker::handleMainTextKey(int key)
{
    // Every case returns true, which consumes the key so the text box never sees it. In
    // MoveGridCursor the first number moves rows and the second moves columns. Other keys return
    // false and reach the box.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        emit OKClick();
        return true;
    case Qt::Key_Left:
        common::MoveGridCursor(*m_grid, 0, -1);
        return true;
    case Qt::Key_Up:
        common::MoveGridCursor(*m_grid, -1, 0);
        return true;
    case Qt::Key_Right:
        common::MoveGridCursor(*m_grid, 0, 1);
        return true;
    case Qt::Key_Down:
        common::MoveGridCursor(*m_grid, 1, 0);
        return true;
    default:
        return false;
    }
}

bool MasterDataPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled. Combos and the date never install this filter, so they never
    // arrive here.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (auto* text = qobject_cast<QLineEdit*>(watched);
        text && std::find(m_txtFilter.begin(), m_txtFilter.end(), text) != m_txtFilter.end()) {
        // Text boxes answer only once the panel is ready.
        if (!m_ready)
            return false;
        const size_t index = size_t(std::find(m_txtFilter.begin(), m_txtFilter.end(), text) - m_txtFilter.begin());
        if (m_design.texts[index].main)
            return handleMainTextKey(key);
        // Enter in a box that is not the main one moves focus on, as Tab would. Every other key
        // reaches the box.
        if (enter) {
            forms::SendTabKey();
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pickers
