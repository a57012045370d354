/*
 * Builds the process-count sheet search panel: a filter frame of text boxes, two date ranges and
 * two posting boxes, then Clear and Find buttons, a select-all box, OK, Return and the result
 * grid. Text edits go to searchAfterTyping; box toggles, date changes and Find call RefreshList.
 * RefreshList gathers the boxes into a PDCountPanel through panelState and builds the statement
 * with PDCountStatement, m_initSQL and m_sortDesc. After searchGrid fills the grid, it renames the
 * headers and selects the first data row. The caller runs InitControls before the first search,
 * and reads results by the PDCounts_No column.
 */
#include "pdcount/ctlpdcount.h"

#include "common/countlabel.h"
#include "common/errorbox.h"
#include "common/gridprocedures.h"
#include "common/gridstyle.h"
#include "common/resultread.h"
#include "common/sqltext.h"
#include "common/today.h"
#include "flexgrid/flexgrid.h"
#include "forms/captionplacement.h"
#include "forms/filterinput.h"
#include "forms/formgeometry.h"
#include "forms/framestyle.h"
#include "forms/nullabledateedit.h"
#include "forms/panellabel.h"
#include "forms/placed.h"
#include "forms/twips.h"
#include "pdcount/pdcountsearch.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pdcount {

namespace {

using forms::IndexedName;
using forms::Placed;
using forms::SetTag;
using forms::TagOf;
// The column that identifies a sheet: the grid's key column and the key that RusultID, ResultSQL
// and ResultTable read.
const QString kKeyColumn = QStringLiteral("PDCounts_No");

// A right-aligned panel label at its design place: the caption keeps the right edge and the
// vertical middle of that place, so it stays beside its input in any font.
QLabel* rightLabel(QWidget* parent, const QString& name, const char* caption, int left, int top, int width)
{
    auto* label = new forms::PanelLabel(QString::fromUtf8(caption), true, parent);
    label->setObjectName(name);
    // Every panel label is 180 twips tall; callers put its top 45 twips below their input's top,
    // e.g. an input at 270 gets its label at 315.
    label->place(left, top, width, 180);
    return label;
}

// The grid headers by column key in capitals; the tick column is headed apart.
const std::pair<const char*, const char*> kHeaders[] = {
    {"PDCOUNTS_NO", "计数单号"}, {"ADD_DATE", "登记日期"},   {"ADD_USER", "制单"},
    {"POSTED", "审核"},          {"POSTEDDATE", "审核日期"}, {"POSTUSER", "审核人"},
};

} // namespace

// The controls must exist before connectHandlers wires their signals, so the order of these two
// calls matters.
CtlPDCount::CtlPDCount(QWidget* parent) : common::SearchControl(parent)
{
    createControls();
    connectHandlers();
}

void CtlPDCount::createControls()
{
    // Created in tab order: the texts of the left column, dates, author, posting boxes,
    // the frame's buttons, then select-all, OK, Return and the grid.
    m_frame = Placed(new QGroupBox(QStringLiteral("工序计数查找"), this), QStringLiteral("Frame1"), 30, 60, 8175, 1755);
    forms::FrameStyle::Apply(m_frame);

    // One row of the frame's left column. text points at the member to fill. Each labelLeft plus
    // labelWidth ends at 900 (90+810, 270+630, 450+450), so every caption's right edge sits 30
    // twips before the inputs at 930.
    struct TextDesign {
        QLineEdit** text;
        const char* name;
        const char* label;
        const char* caption;
        int labelLeft, labelWidth;
        int top;
    };
    const TextDesign texts[] = {
        {&m_txtNo, "txtNo", "Label3", "计数单号:", 90, 810, 270},
        {&m_txtProd, "txtProd", "labProd_No", "生产单:", 270, 630, 630},
        {&m_txtGoods, "txtGoods", "labGoods_NO", "货品:", 450, 450, 990},
        {&m_txtStuf, "txtStuf", "Label2", "员工:", 450, 450, 1350},
    };
    // The table's order fixes the creation order, and so the tab order, of the left column.
    for (const TextDesign& design : texts) {
        auto* text = Placed(new QLineEdit(m_frame), QLatin1String(design.name), 930, design.top, 1815, 300);
        QLabel* label = rightLabel(m_frame, QLatin1String(design.label), design.caption, design.labelLeft,
                                   design.top + 45, design.labelWidth);
        label->setBuddy(text);
        forms::CentreCaptionOn(label, text);
        text->setAccessibleName(label->text());
        forms::FilterInput::Apply(text);
        *design.text = text;
    }

    // The dash's top is set per row (300 and 645) instead of being derived from the row's top.
    struct DateDesign {
        const char* caption;
        const char* tag;
        int top;
        int dashTop;
    };
    // Row 0 is the registration-date range and row 1 the posting-date range. Each tag is read back
    // by panelState through TagOf.
    const DateDesign dates[2] = {{"登记日期:", "Add_Date", 270, 300}, {"审核日期:", "PostedDate", 630, 645}};
    for (int i = 0; i < 2; ++i) {
        const DateDesign& design = dates[i];
        // The two date labels take the indexes 5 and 6 of labFilter.
        QLabel* label =
            rightLabel(m_frame, IndexedName("labFilter", 5 + i), design.caption, 3000, design.top + 45, 810);
        auto* begin =
            Placed(new forms::NullableDateEdit(m_frame), IndexedName("dtpBegin_Date", i), 3870, design.top, 1485, 300);
        auto* dash =
            Placed(new QLabel(QStringLiteral("-"), m_frame), IndexedName("labLine", i), 5400, design.dashTop, 120, 240);
        dash->setFont(QFont(QStringLiteral("宋体"), 12));
        dash->setAlignment(Qt::AlignCenter);
        auto* end =
            Placed(new forms::NullableDateEdit(m_frame), IndexedName("dtpEnd_Date", i), 5655, design.top, 1485, 300);
        label->setBuddy(begin);
        forms::CentreCaptionOn(label, begin);
        // Named as in the bill dialogs: the label's caption, the to-date adding "至" (to).
        begin->SetAccessibleName(label->text());
        end->SetAccessibleName(label->text() + QStringLiteral(" 至"));
        // Both pickers of a row carry the same tag. FilterInput gets the picker's check box and
        // date field as well as the picker.
        for (forms::NullableDateEdit* picker : {begin, end}) {
            SetTag(picker, QLatin1String(design.tag));
            forms::FilterInput::Apply(picker, {picker->CheckBox(), picker->DateField()});
        }
        m_dtpBegin[size_t(i)] = begin;
        m_dtpEnd[size_t(i)] = end;
    }

    m_txtAddUser = Placed(new QLineEdit(m_frame), QStringLiteral("txtAdd_User"), 3870, 990, 1485, 300);
    SetTag(m_txtAddUser, QStringLiteral("Add_User"));
    QLabel* operatorLabel = rightLabel(m_frame, QStringLiteral("labOperator"), "制单人:", 3195, 1035, 630);
    operatorLabel->setBuddy(m_txtAddUser);
    forms::CentreCaptionOn(operatorLabel, m_txtAddUser);
    m_txtAddUser->setAccessibleName(operatorLabel->text());
    forms::FilterInput::Apply(m_txtAddUser);

    // The index of a posting box is the posting value it stands for.
    const char* const postedCaptions[2] = {"&A.未审", "&B.已审"};
    // The second box sits 360 twips below the first, at 1395. Both share the tag Posted.
    for (int i = 0; i < 2; ++i) {
        auto* box = Placed(new QCheckBox(QString::fromUtf8(postedCaptions[i]), m_frame), IndexedName("chkPosted", i),
                           5655, 1035 + 360 * i, 885, 255);
        SetTag(box, QStringLiteral("Posted"));
        // mid(3) drops the mnemonic prefix, so "&A.未审" is named "未审".
        box->setAccessibleName(box->text().mid(3));
        forms::FilterInput::Apply(box);
        m_chkPosted[size_t(i)] = box;
    }

    m_cmdClear =
        Placed(new QPushButton(QStringLiteral("&C.清除"), m_frame), QStringLiteral("cmdClear"), 7245, 375, 855, 300);
    m_cmdSearch =
        Placed(new QPushButton(QStringLiteral("&F.查找"), m_frame), QStringLiteral("cmdSearch"), 7245, 1215, 855, 300);
    m_chkAll = forms::TallEnoughForCaption(
        Placed(new QCheckBox(QStringLiteral("&S.全选"), this), QStringLiteral("chkAll"), 30, 1905, 900, 200));
    m_cmdOK = Placed(new QPushButton(QStringLiteral("&O.确定"), this), QStringLiteral("cmdOK"), 6120, 1860, 855, 300);
    m_cmdExit =
        Placed(new QPushButton(QStringLiteral("&Q.返回"), this), QStringLiteral("cmdExit"), 7245, 1860, 855, 300);
    // The same mid(3) rule strips "&C.", "&F.", "&O." and "&Q." from the accessible names.
    for (QPushButton* button : {m_cmdClear, m_cmdSearch, m_cmdOK, m_cmdExit}) {
        button->setAutoDefault(false); // Enter moves on in the panel; it never presses a button
        button->setAccessibleName(button->text().mid(3));
    }
    m_chkAll->setAccessibleName(m_chkAll->text().mid(3));

    m_grid = Placed(new flexgrid::FlexGrid(this), QStringLiteral("VSG"), 30, 2190, 8145, 3210);
    m_grid->setAccessibleName(QStringLiteral("工序计数单"));
    m_grid->SetKeyColumn(kKeyColumn);
    // The rows found and ticked, in the free strip between the select-all box and OK.
    forms::Placed(new common::CountLabel(m_grid, this), QStringLiteral("labCount"), 1005, 1860, 5010, 300);
}

void CtlPDCount::connectHandlers()
{
    // Every text box, the author box included, goes through searchAfterTyping rather than straight
    // to RefreshList.
    for (QLineEdit* text : {m_txtNo, m_txtProd, m_txtGoods, m_txtStuf, m_txtAddUser})
        connect(text, &QLineEdit::textChanged, this, &CtlPDCount::searchAfterTyping);
    for (QCheckBox* box : m_chkPosted)
        connect(box, &QCheckBox::toggled, this, &CtlPDCount::RefreshList);
    // End dates search at once too, so the list always matches the panel.
    for (forms::NullableDateEdit* picker : {m_dtpBegin[0], m_dtpBegin[1], m_dtpEnd[0], m_dtpEnd[1]})
        connect(picker, &forms::NullableDateEdit::valueChanged, this, &CtlPDCount::RefreshList);
    connect(m_cmdSearch, &QPushButton::clicked, this, &CtlPDCount::RefreshList);
    // Clear searches at each change it makes, as the edits would (no held-off reset).
    connect(m_cmdClear, &QPushButton::clicked, this, &CtlPDCount::ClearControls);
    // OK, Return, the grid and select-all are wired by the base class, with this text shown when
    // one of its handlers fails.
    connectEvents(m_cmdOK, m_cmdExit, m_grid, m_chkAll, QStringLiteral("判断过程发生错误!"));
}

void CtlPDCount::InitControls()
{
    // m_ready is held false while ClearControls resets the boxes, so their change signals start no
    // search. A single RefreshList follows once the grid is styled.
    m_ready = false;
    ClearControls();
    common::SetGridStyle(*m_grid, 5);
    m_ready = true;
    RefreshList();
}

// The stored value is the normalized form, so statements append m_initSQL as it stands.
void CtlPDCount::InitSQL(const QString& value) { m_initSQL = NormalizeInitSQL(value); }

// While loading nothing searches; from the Clear button every change searches as an edit would.
void CtlPDCount::ClearControls()
{
    // line records the last step reached (1 to 4). CurrentFailure passes it to the error box, so a
    // failure names the step it happened in.
    int line = 0;
    try {
        line = 1;
        for (QLineEdit* text : {m_txtNo, m_txtProd, m_txtAddUser, m_txtGoods, m_txtStuf})
            text->setText(QString());
        line = 2;
        for (QCheckBox* box : m_chkPosted)
            box->setChecked(false);
        line = 3;
        // Every begin date starts one month before today and every end date at today, before the
        // later rows are emptied again.
        const QDate today = common::Today();
        for (forms::NullableDateEdit* begin : m_dtpBegin)
            begin->SetValue(today.addMonths(-1));
        for (forms::NullableDateEdit* end : m_dtpEnd)
            end->SetValue(today);
        line = 4;
        // Only the registration-date range stays active.
        for (size_t i = 1; i < m_dtpBegin.size(); ++i) {
            m_dtpBegin[i]->SetValue(QDate());
            m_dtpEnd[i]->SetValue(QDate());
        }
    } catch (...) {
        common::ShowErrorBox(QStringLiteral("初始化控件过程中发生错误!"), common::kErrorCaption,
                             common::CurrentFailure(line));
    }
}

// Reads every filter box into the plain PDCountPanel, so the statement builder never touches
// widgets. dates[i] pairs the row's tag with its begin and end values.
PDCountPanel CtlPDCount::panelState() const
{
    PDCountPanel panel;
    panel.sheetNo = m_txtNo->text();
    panel.order = m_txtProd->text();
    panel.goods = m_txtGoods->text();
    panel.worker = m_txtStuf->text();
    panel.addUser = m_txtAddUser->text();
    for (size_t i = 0; i < panel.dates.size(); ++i)
        panel.dates[i] = {TagOf(m_dtpBegin[i]), m_dtpBegin[i]->Value(), m_dtpEnd[i]->Value()};
    for (size_t i = 0; i < panel.posted.size(); ++i)
        panel.posted[i] = m_chkPosted[i]->isChecked();
    return panel;
}

void CtlPDCount::RefreshList()
{
    // The statement lambda runs when the search runs, so it sees the panel as it is then. The two
    // steps after it retitle the headers, then select the first data row. They only select it when
    // the grid has rows beyond the fixed ones; an empty result keeps no current row.
    searchGrid(
        *m_grid, [this] { return PDCountStatement(panelState(), m_initSQL, m_sortDesc); },
        {[this] { setHeaders(); },
         [this] {
             if (m_grid->Rows() > m_grid->FixedRows())
                 m_grid->SetRow(m_grid->FixedRows());
         }},
        QStringLiteral("查找计数单据时发生错误!"));
}

void CtlPDCount::setHeaders()
{
    // Column 0 and the tick column are skipped. Keys are compared in capitals, so "Add_Date"
    // matches "ADD_DATE". A column missing from kHeaders keeps the header it came with.
    const int tickColumn = common::HeadTickColumn(*m_grid);
    for (int col = 1; col < m_grid->Cols(); ++col) {
        if (col == tickColumn)
            continue;
        const QString key = m_grid->ColKey(col).toUpper();
        for (const auto& [column, header] : kHeaders)
            if (key == QLatin1String(column))
                m_grid->SetTextMatrix(0, col, QString::fromUtf8(header));
    }
}

QString CtlPDCount::RusultID() { return common::ReadCurrentKey(*m_grid, kKeyColumn); }

QString CtlPDCount::ResultSQL() { return common::ReadTickedKeyList(*m_grid, kKeyColumn, m_tickedKeys); }

QString CtlPDCount::ResultTable()
{
    // The temp table has one Varchar(15) column, PDCounts_No, filled from the ticked keys. The
    // connection is passed as a lambda, so it is fetched only when the table is written.
    return common::ReadResultTable([this]() -> ado::Connection& { return connection(); }, *m_grid, kKeyColumn,
                                   m_tickedKeys, QStringLiteral("(PDCounts_No Varchar(15)) "),
                                   QStringLiteral("(PDCounts_No)"));
}

void CtlPDCount::FollowForm(const QWidget* form)
{
    // The frame follows only the form's width, while the grid follows both its width and its
    // height.
    forms::FollowFormWidth(form, m_frame, 150);
    forms::FollowFormSize(form, m_grid, 150, 400);
}

} // namespace pdcount
