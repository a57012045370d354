/*
 * A bill-picking search control: it builds a fixed filter panel of three text boxes, two lookup
 * combos, three date ranges and posted/finished check boxes, all placed in twips, above a
 * FlexGrid. BillType finds the bill kind's catalogue entry, applies its slot rows to retag,
 * recaption, show or hide those inputs and fill the combos, and loads the entry's column rules
 * into a small recordset. Each search turns the inputs' tag/value pairs into a filter clause,
 * combines it with the entry's statement, the init SQL and the sort order, and loads the grid. The
 * rules then decide which columns show and under what captions. The result methods read the key
 * column of the current or ticked rows. BillType must run before a search fills anything, because
 * with no entry RefreshList leaves the grid as it is.
 */
#include "billsearch/ctlbillmultiver.h"

#include "billsearch/catalogue/catalogue.h"
#include "common/countlabel.h"
#include "common/errorbox.h"
#include "common/gridprocedures.h"
#include "common/gridstyle.h"
#include "common/lookupcombo.h"
#include "common/resultread.h"
#include "common/today.h"
#include "flexgrid/flexgrid.h"
#include "forms/filterinput.h"
#include "forms/framestyle.h"
#include "forms/namedcomboaccessible.h"
#include "forms/nullabledateedit.h"
#include "forms/panellabel.h"
#include "forms/placed.h"
#include "forms/searchlayout.h"
#include "forms/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace billsearch {

namespace {

using forms::IndexedName;
using forms::Placed;
using forms::SetTag;
using forms::TagOf;

using forms::PanelLabel;

// Unchecked downcast: callers pass only m_labFilter members, which createControls makes as
// PanelLabel; the dashes in m_labLine are plain QLabels and must never come here.
PanelLabel* panelLabel(QWidget* label) { return static_cast<PanelLabel*>(label); }

} // namespace

CtlBillMultiVer::CtlBillMultiVer(QWidget* parent) : common::SearchControl(parent)
{
    setObjectName(QStringLiteral("CtlBillMultiVer"));
    createControls();
    connectHandlers();
    // Design size 8280 by 5085 twips; every position in createControls uses the same units.
    forms::PlaceInTwips(this, 0, 0, 8280, 5085);
}

CtlBillMultiVer::~CtlBillMultiVer() = default;

// The array indices tie controls to slots and must stay in step: labels 0–2 caption the text
// boxes, 3–4 the combos and 5–7 the date ranges. applySlot, nameDatePickers and the buddy loops
// below all assume this mapping.
void CtlBillMultiVer::createControls()
{
    // Created in tab order: texts, combos, dates, boxes, buttons, grid.
    m_frame = Placed(new QGroupBox(QStringLiteral("条件"), this), QStringLiteral("FRA"), 30, 30, 8175, 2055);
    forms::FrameStyle::Apply(m_frame);

    struct LabelDesign {
        const char* caption;
        bool rightAligned;
        int left, top, width, height;
    };
    // The first five captions sit left of their inputs and are right-aligned against them; the
    // three date captions are left-aligned.
    const LabelDesign labels[8] = {
        {"单号:", true, 465, 285, 450, 180},       {"手工号:", true, 285, 645, 630, 180},
        {"货号:", true, 465, 1020, 450, 180},      {"客户:", true, 465, 1395, 450, 180},
        {"加工厂:", true, 285, 1755, 630, 180},    {"单据日期:", false, 2985, 300, 810, 180},
        {"审核日期:", false, 2985, 765, 810, 180}, {"输入日期:", false, 3000, 1245, 810, 180},
    };
    for (int i = 0; i < 8; ++i) {
        auto* label = new PanelLabel(QString::fromUtf8(labels[i].caption), labels[i].rightAligned, m_frame);
        label->setObjectName(IndexedName("labFilter", i));
        label->place(labels[i].left, labels[i].top, labels[i].width, labels[i].height);
        m_labFilter[size_t(i)] = label;
    }

    // Default tags, used until a slot row with a tag replaces them; panelState reports each box's
    // tag with its text.
    const char* const textTags[3] = {"Prod_No", "JO", "Goods_No"};
    for (int i = 0; i < 3; ++i) {
        auto* text = Placed(new QLineEdit(m_frame), IndexedName("txtFilter", i), 960, 240 + 360 * i, 1815, 300);
        SetTag(text, QLatin1String(textTags[i]));
        forms::FilterInput::Apply(text);
        m_txtFilter[size_t(i)] = text;
    }
    m_cmdGoods =
        Placed(new QPushButton(QStringLiteral("..."), m_frame), QStringLiteral("cmdGoods"), 2400, 975, 350, 255);
    m_cmdGoods->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    m_cmdGoods->setFocusPolicy(Qt::NoFocus);
    // The goods button starts with an empty tag, the same tag the shared warehouse rows give it.
    SetTag(m_cmdGoods, QString());

    const char* const comboTags[2] = {"Client", "Factory"};
    for (int i = 0; i < 2; ++i) {
        auto* combo = Placed(new QComboBox(m_frame), IndexedName("cmbFilter", i), 960, 1320 + 360 * i, 1815, 300);
        // Editable with no insert and no completer: typed text stays a filter value, is never
        // added as an item and is never auto-completed into an item's full text.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        SetTag(combo, QLatin1String(comboTags[i]));
        forms::FilterInput::Apply(combo, {combo->lineEdit()});
        forms::NamedComboAccessible::Apply(combo);
        combo->installEventFilter(this); // leaving it keeps the key part
        // The line edit is watched too, because focus-out may arrive at it rather than at the
        // combo; eventFilter accepts either.
        combo->lineEdit()->installEventFilter(this);
        m_cmbFilter[size_t(i)] = combo;
    }

    const int dateTops[3] = {240, 720, 1200};
    const int dateLefts[3] = {3840, 3840, 3855};
    for (int i = 0; i < 3; ++i) {
        auto* begin = Placed(new forms::NullableDateEdit(m_frame), IndexedName("dtpBegin_Date", i), dateLefts[i],
                             dateTops[i], 1455, 300);
        auto* dash = Placed(new QLabel(QStringLiteral("-"), m_frame), IndexedName("labLine", i), 5325, dateTops[i] + 15,
                            120, 240);
        dash->setFont(QFont(QStringLiteral("宋体"), 12));
        dash->setAlignment(Qt::AlignCenter);
        auto* end = Placed(new forms::NullableDateEdit(m_frame), IndexedName("dtpEnd_Date", i), dateLefts[i] + 1680,
                           dateTops[i], 1455, 300);
        // Both pickers start untagged until a Date slot row sets a tag; the filter behaviour is
        // applied to their check box and date field as well.
        for (forms::NullableDateEdit* picker : {begin, end}) {
            SetTag(picker, QString());
            forms::FilterInput::Apply(picker, {picker->CheckBox(), picker->DateField()});
        }
        m_dtpBegin[size_t(i)] = begin;
        m_dtpEnd[size_t(i)] = end;
        m_labLine[size_t(i)] = dash;
    }

    // Posted and finished boxes: the index is the column value the box stands for.
    const char* const postedCaptions[2] = {"&A.未审", "&B.已审"};
    const char* const finishedCaptions[2] = {"&D.未完", "&E.完成"};
    // Created pair after pair, so that Tab visits them left to right.
    for (int i = 0; i < 2; ++i) {
        // The box's index doubles as the column value it stands for: box 0 is the unposted value
        // and box 1 the posted one.
        m_chkPosted[size_t(i)] = Placed(new QCheckBox(QString::fromUtf8(postedCaptions[i]), m_frame),
                                        IndexedName("chkPosted", i), 3000 + 1035 * i, 1695, 915, 255);
        SetTag(m_chkPosted[size_t(i)], QStringLiteral("Posted"));
    }
    for (int i = 0; i < 2; ++i) {
        m_chkFinished[size_t(i)] = Placed(new QCheckBox(QString::fromUtf8(finishedCaptions[i]), m_frame),
                                          IndexedName("chkFinished", i), 5160 + 1035 * i, 1695, 915, 255);
        SetTag(m_chkFinished[size_t(i)], QStringLiteral("Finished"));
    }
    for (QCheckBox* box : {m_chkPosted[0], m_chkPosted[1], m_chkFinished[0], m_chkFinished[1]})
        forms::FilterInput::Apply(box);

    m_cmdClear =
        Placed(new QPushButton(QStringLiteral("&C.清除"), m_frame), QStringLiteral("cmdClear"), 7200, 480, 855, 300);
    m_cmdSearch =
        Placed(new QPushButton(QStringLiteral("&F.查找"), m_frame), QStringLiteral("cmdSearch"), 7200, 1320, 855, 300);
    m_chkAll = forms::TallEnoughForCaption(
        Placed(new QCheckBox(QStringLiteral("&S.全选"), this), QStringLiteral("chkAll"), 30, 2160, 975, 255));
    m_cmdOK = Placed(new QPushButton(QStringLiteral("&O.确定"), this), QStringLiteral("cmdOK"), 6000, 2160, 855, 300);
    m_cmdExit =
        Placed(new QPushButton(QStringLiteral("&Q.返回"), this), QStringLiteral("cmdExit"), 7230, 2160, 855, 300);
    for (QPushButton* button : {m_cmdClear, m_cmdSearch, m_cmdOK, m_cmdExit})
        button->setAutoDefault(false); // Enter moves on in the panel; it never presses a button

    // The grid fills the strip under the frame and the button row; resizeEvent stretches it.
    m_grid = Placed(new flexgrid::FlexGrid(this), QStringLiteral("VSG"), 30, 2520, 8175, 2520);
    // The rows found and ticked, in the free strip between the select-all box and OK.
    Placed(new common::CountLabel(m_grid, this), QStringLiteral("labCount"), 1080, 2160, 4800, 300);

    // Each filter label names its input: the buddy gives a text box and a combo the label's
    // text as their accessible name; a date picker takes it on its parts (nameDatePickers).
    for (int i = 0; i < 3; ++i)
        m_labFilter[size_t(i)]->setBuddy(m_txtFilter[size_t(i)]);
    for (int i = 0; i < 2; ++i)
        m_labFilter[size_t(3 + i)]->setBuddy(m_cmbFilter[size_t(i)]);
    // A date caption buddies the from-picker and the dash buddies the to-picker, so each label's
    // geometry is centred on its own row.
    for (int i = 0; i < 3; ++i) {
        m_labFilter[size_t(5 + i)]->setBuddy(m_dtpBegin[size_t(i)]);
        m_labLine[size_t(i)]->setBuddy(m_dtpEnd[size_t(i)]);
    }
    // Each caption is drawn centred on its input's row.
    for (QLabel* label : m_labFilter)
        panelLabel(label)->centreOn(label->buddy());
}

// Runs after the slot rows, because applySlot may have changed the date captions. With caption
// "审核日期:", the from-picker is named "审核日期:" and the to-picker "审核日期: 至". Label index 5 + i pairs
// with date range i.
void CtlBillMultiVer::nameDatePickers()
{
    for (size_t i = 0; i < m_dtpBegin.size(); ++i) {
        const QString label = m_labFilter[5 + i]->text();
        m_dtpBegin[i]->SetAccessibleName(label);
        m_dtpEnd[i]->SetAccessibleName(label + QStringLiteral(" 至"));
    }
}

void CtlBillMultiVer::connectHandlers()
{
    for (QLineEdit* text : m_txtFilter)
        connect(text, &QLineEdit::textChanged, this, &CtlBillMultiVer::searchAfterTyping);
    for (QComboBox* combo : m_cmbFilter) {
        // Choosing an item first copies its whole text (key, blanks, "|", name) into the
        // box; that text is never searched for, as the key replaces it at once.
        connect(combo, &QComboBox::editTextChanged, this, [this, combo](const QString& text) {
            const int chosen = combo->currentIndex();
            // All three tests are needed: a typed text that matches an item but holds no "|" is a
            // real filter value and still searches.
            if (chosen >= 0 && text == combo->itemText(chosen) && text.contains(QLatin1Char('|')))
                return;
            searchAfterTyping();
        });
        // An item chosen from the list leaves only its key in the box, then searches.
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            // Keeps only the key part, so a chosen item shows just its key, and that key is what
            // the next search filters on.
            combo->setEditText(common::GetComboKey(combo->currentText(), QStringLiteral("|")));
            RefreshList();
        });
    }
    // Any toggle of the four boxes searches again at once.
    for (QCheckBox* box : {m_chkPosted[0], m_chkPosted[1], m_chkFinished[0], m_chkFinished[1]})
        connect(box, &QCheckBox::toggled, this, &CtlBillMultiVer::RefreshList);
    // Only a from-date searches at once; a to-date counts at the next search.
    for (forms::NullableDateEdit* begin : m_dtpBegin)
        connect(begin, &forms::NullableDateEdit::valueChanged, this, &CtlBillMultiVer::RefreshList);
    connect(m_cmdSearch, &QPushButton::clicked, this, &CtlBillMultiVer::RefreshList);
    connect(m_cmdClear, &QPushButton::clicked, this, &CtlBillMultiVer::ResetPanel);
    connectEvents(m_cmdOK, m_cmdExit, m_grid, m_chkAll);
}

// The kind is stored before the entry is applied; RefreshList looks the entry up again by
// m_billType at each search.
void CtlBillMultiVer::BillType(gBillType kind)
{
    m_billType = kind;
    ApplyCatalogueEntry(kind);
}

// Normalised once here; CatalogueStatement adds it to every statement that RefreshList builds.
void CtlBillMultiVer::InitSQL(const QString& value) { m_initSQL = NormalizeInitSQL(value); }

// The rule recordset is replaced before the lookup, so a kind with no entry ends with an empty
// rule set. The key column, frame caption and slots then keep whatever the previous kind set.
void CtlBillMultiVer::ApplyCatalogueEntry(gBillType kind)
{
    auto rules = std::make_shared<ado::Recordset>();
    // Three fields, in the order AddNew fills them below: column name, caption and key flag.
    rules->AppendField(QStringLiteral("ColumnName"), ado::FieldType::Text, 30);
    rules->AppendField(QStringLiteral("Caption"), ado::FieldType::Text, 30);
    rules->AppendField(QStringLiteral("IsKey"), ado::FieldType::Boolean);
    // Opened empty so that AddNew can append rows.
    rules->Open();
    m_rules = rules;

    const CatalogueEntry* entry = FindCatalogueEntry(kind);
    if (!entry)
        return; // not a bill kind: no rules, the panel as it is
    m_keyColumn = QLatin1String(entry->keyColumn);
    m_grid->SetKeyColumn(m_keyColumn);
    m_frame->setTitle(QString::fromUtf8(entry->frameCaption));
    // Rows are applied in table order, so a later row for the same slot overrides an earlier one.
    for (const SlotSetup& setup : entry->panel)
        applySlot(setup);
    nameDatePickers();
    // The rules keep the catalogue's order; showColumnsByRules takes the first rule whose name
    // matches a column.
    for (const ColumnRule& rule : entry->rules)
        m_rules->AddNew({QString::fromUtf8(rule.columnName), QString::fromUtf8(rule.caption), rule.isKey});
}

// Maps a slot to its controls, then applies the row. A null tag or null caption leaves the current
// one unchanged, and the caption is applied only where the slot has a label. Posted, Finished and
// GoodsButton have none. Visibility covers the inputs, their label and, for dates, the dash.
void CtlBillMultiVer::applySlot(const SlotSetup& setup)
{
    std::vector<QObject*> tagged;  // the controls whose tag the slot sets
    std::vector<QWidget*> widgets; // the controls the slot shows or hides
    QLabel* label = nullptr;
    switch (setup.slot) {
    case Slot::Text0:
    case Slot::Text1:
    case Slot::Text2: {
        // The offset arithmetic assumes Text0, Text1 and Text2 are consecutive enumerators; the
        // Combo and Date cases assume the same of theirs.
        const int i = int(setup.slot) - int(Slot::Text0);
        tagged = {m_txtFilter[size_t(i)]};
        label = m_labFilter[size_t(i)];
        widgets = {m_txtFilter[size_t(i)], label};
        break;
    }
    case Slot::GoodsButton:
        tagged = {m_cmdGoods};
        widgets = {m_cmdGoods};
        break;
    case Slot::Combo0:
    case Slot::Combo1: {
        const int i = int(setup.slot) - int(Slot::Combo0);
        tagged = {m_cmbFilter[size_t(i)]};
        label = m_labFilter[size_t(3 + i)];
        widgets = {m_cmbFilter[size_t(i)], label};
        break;
    }
    case Slot::Date0:
    case Slot::Date1:
    case Slot::Date2: {
        const int i = int(setup.slot) - int(Slot::Date0);
        tagged = {m_dtpBegin[size_t(i)], m_dtpEnd[size_t(i)]};
        label = m_labFilter[size_t(5 + i)];
        widgets = {m_dtpBegin[size_t(i)], m_dtpEnd[size_t(i)], label, m_labLine[size_t(i)]};
        break;
    }
    case Slot::Posted:
        tagged = {m_chkPosted[0], m_chkPosted[1]};
        widgets = {m_chkPosted[0], m_chkPosted[1]};
        break;
    case Slot::Finished:
        tagged = {m_chkFinished[0], m_chkFinished[1]};
        widgets = {m_chkFinished[0], m_chkFinished[1]};
        break;
    }
    if (setup.tag)
        for (QObject* control : tagged)
            SetTag(control, QLatin1String(setup.tag));
    if (setup.caption && label)
        panelLabel(label)->setCaption(QString::fromUtf8(setup.caption));
    for (QWidget* widget : widgets)
        widget->setVisible(setup.shown);
    // Done whenever the goods-button row is applied. Every warehouse entry carries one through
    // kShared, so each kind switch resets the margin.
    if (setup.slot == Slot::GoodsButton) {
        // A shown goods button covers the right end of the goods-number box: typed text stops before it.
        QLineEdit* goodsNumber = m_txtFilter[2];
        // Overlap in frame coordinates; right() is left + width − 1, hence the + 1. At design
        // size, the box spans 960 + 1815 = 2775 twips and the button starts at 2400, so 375 twips'
        // worth of pixels is reserved.
        const int covered = goodsNumber->geometry().right() - m_cmdGoods->geometry().left() + 1;
        goodsNumber->setTextMargins(0, 0, setup.shown ? covered : 0, 0);
    }
    // Only valid on a Combo slot: the first tagged control is cast to QComboBox without a check.
    if (setup.lookup) {
        const Lookup& lookup = *setup.lookup;
        common::FillLookupCombo(m_connection.get(), *static_cast<QComboBox*>(tagged.front()),
                                QLatin1String(lookup.table), QLatin1String(lookup.keyColumn),
                                QLatin1String(lookup.displayColumn), qint16(lookup.width));
    }
}

void CtlBillMultiVer::InitControls() { ResetPanel(); }

// The line number records the step reached, for the error box if any step throws.
void CtlBillMultiVer::ClearControls()
{
    int line = 0;
    try {
        line = 1;
        for (QLineEdit* text : m_txtFilter)
            text->setText(QString());
        line = 2;
        for (QComboBox* combo : m_cmbFilter)
            combo->setEditText(QString());
        line = 3;
        const QDate today = common::Today();
        // Only the first range, the bill date, starts at one month back through today; the other
        // ranges are cleared to no bound.
        for (int i = 0; i < 3; ++i) {
            m_dtpBegin[size_t(i)]->SetValue(today.addMonths(-1));
            if (i > 0)
                m_dtpBegin[size_t(i)]->SetValue(QDate());
        }
        line = 4;
        for (int i = 0; i < 3; ++i) {
            m_dtpEnd[size_t(i)]->SetValue(today);
            if (i > 0)
                m_dtpEnd[size_t(i)]->SetValue(QDate());
        }
        line = 5;
        m_chkAll->setChecked(false);
        line = 6;
        common::SetGridStyle(*m_grid, 5);
        line = 7;
        m_grid->Clear();
    } catch (...) {
        common::ShowErrorBox(QStringLiteral("初始化控件时发生错误!"), common::kErrorCaption,
                             common::CurrentFailure(line));
    }
}

// A snapshot pairing each control's current tag with its value, including hidden controls;
// BuildFilterClause turns this snapshot into the condition.
PanelState CtlBillMultiVer::panelState() const
{
    PanelState panel;
    for (int i = 0; i < 3; ++i)
        panel.texts[size_t(i)] = {TagOf(m_txtFilter[size_t(i)]), m_txtFilter[size_t(i)]->text()};
    for (int i = 0; i < 2; ++i)
        panel.combos[size_t(i)] = {TagOf(m_cmbFilter[size_t(i)]), m_cmbFilter[size_t(i)]->currentText()};
    for (int i = 0; i < 2; ++i) {
        panel.posted[size_t(i)] = {TagOf(m_chkPosted[size_t(i)]), m_chkPosted[size_t(i)]->isChecked()};
        panel.finished[size_t(i)] = {TagOf(m_chkFinished[size_t(i)]), m_chkFinished[size_t(i)]->isChecked()};
    }
    for (int i = 0; i < 3; ++i)
        panel.dates[size_t(i)] = {TagOf(m_dtpBegin[size_t(i)]), m_dtpBegin[size_t(i)]->Value(),
                                  TagOf(m_dtpEnd[size_t(i)]), m_dtpEnd[size_t(i)]->Value()};
    return panel;
}

// On any exception the user sees an error box and the condition is empty.
QString CtlBillMultiVer::GetCondition()
{
    try {
        return BuildFilterClause(panelState());
    } catch (...) {
        common::ShowErrorBox(QStringLiteral("获得查询条件时发生错误!"), common::kErrorCaption,
                             common::CurrentFailure(1));
        return {};
    }
}

// After the grid loads, the tick column's header is set first, then the columns are shown by the
// rules.
void CtlBillMultiVer::RefreshList()
{
    searchGrid(
        *m_grid,
        [this]() -> std::optional<QString> {
            const CatalogueEntry* entry = FindCatalogueEntry(m_billType);
            if (!entry)
                return {}; // not a bill kind (master data, process counts): the grid keeps what it shows
            return CatalogueStatement(*entry, GetCondition(), m_initSQL, m_sortDesc);
        },
        {[this] { common::HeadTickColumn(*m_grid); },
         [this] {
             if (m_rules)
                 showColumnsByRules();
         }},
        QStringLiteral("查询单据过程中发生错误!"));
}

// Columns after the first data column are shown only when a rule names them (letter case
// ignored), under the rule's trimmed caption.
void CtlBillMultiVer::showColumnsByRules()
{
    const int nameField = m_rules->FieldIndex(QStringLiteral("ColumnName"));
    const int captionField = m_rules->FieldIndex(QStringLiteral("Caption"));
    // Starts one past the fixed columns, so the first data column (IsSelected in the catalogue
    // statements) is never hidden or renamed.
    for (int col = m_grid->FixedCols() + 1; col < m_grid->Cols(); ++col) {
        const QString key = m_grid->ColKey(col);
        int match = -1;
        // Linear search; the first matching rule wins. A rule caption such as "盘点单号 " shows as
        // "盘点单号".
        for (int rule = 0; rule < m_rules->RowCount() && match < 0; ++rule)
            if (m_rules->Text(rule, nameField).compare(key, Qt::CaseInsensitive) == 0)
                match = rule;
        m_grid->SetColHidden(col, match < 0);
        if (match >= 0)
            m_grid->SetTextMatrix(0, col, common::TrimBlanks(m_rules->Text(match, captionField)));
    }
}

// Key of the grid's current row.
QString CtlBillMultiVer::RusultID() { return common::ReadCurrentKey(*m_grid, m_keyColumn); }

// Builds its text from the ticked rows' keys, also using m_tickedKeys.
QString CtlBillMultiVer::ResultSQL() { return common::ReadTickedKeyList(*m_grid, m_keyColumn, m_tickedKeys); }

QString CtlBillMultiVer::ResultTable()
{
    // The definition string declares one Varchar column named after the key. For key m_Back_No and
    // length n it reads "([m_Back_No] Varchar(n))", and the column list reads "([m_Back_No])".
    return common::ReadResultTable([this]() -> ado::Connection& { return connection(); }, *m_grid, m_keyColumn,
                                   m_tickedKeys,
                                   QStringLiteral("([") + m_keyColumn + QStringLiteral("] Varchar(")
                                       + QString::number(m_keyColumnLen) + QStringLiteral("))"),
                                   QStringLiteral("([") + m_keyColumn + QStringLiteral("])"));
}

void CtlBillMultiVer::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the frame and grid are stretched to the new size.
    QWidget::resizeEvent(event);
    // Frame and grid follow the control's size; everything else keeps its design place.
    forms::StretchFrameAndGrid(this, m_frame, m_grid);
}

bool CtlBillMultiVer::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a combo for another control keeps only the key part of its text. Opening its
    // own list, or the window losing activation (another program, an error box), is no
    // leaving: the text stays as typed and nothing searches behind the user's back.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a real move to another control counts; opening the combo's popup or a change of
        // active window does not.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            for (QComboBox* combo : m_cmbFilter)
                if (watched == combo || watched == combo->lineEdit()) {
                    const QString key = common::GetComboKey(combo->currentText(), QStringLiteral("|"));
                    // Rewritten only when the text differs, so a box already holding a bare key
                    // emits no change and starts no new search.
                    if (key != combo->currentText())
                        combo->setEditText(key);
                }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace billsearch
