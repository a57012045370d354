#include "material/ctlmaterialver.h"

#include "common/countlabel.h"
#include "common/errorbox.h"
#include "common/gridprocedures.h"
#include "common/gridstyle.h"
#include "common/pinyin.h"
#include "common/pinyinsearch.h"
#include "common/searchcontrol.h"
#include "common/searchrunner.h"
#include "common/sqltext.h"
#include "common/temptable.h"
#include "flexgrid/cellborderdelegate.h"
#include "flexgrid/flexgrid.h"
#include "forms/captionplacement.h"
#include "forms/filterinput.h"
#include "forms/framestyle.h"
#include "forms/hourglass.h"
#include "forms/placed.h"
#include "forms/sendkeys.h"
#include "forms/textselection.h"
#include "forms/twips.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace material {

namespace {

using forms::IndexedName;
using forms::Placed;

const QString kIdKey = QStringLiteral("Material_ID");
const QString kClassNoKey = QStringLiteral("Material_No");
const QString kHandlerMessage = QStringLiteral("判断过程中发生错误!");

// The outline of the current cell: RGB(0, 0, 125), 2 pixels.
const QColor kOutlineColor(0, 0, 125);
constexpr int kOutlineWidth = 2;

// The divider keeps this far from the top and the bottom of the control (twips).
constexpr int kDividerTopLimit = 200;
constexpr int kDividerBottomLimit = 400;
constexpr int kDividerHeight = 70;

// Ids written per INSERT into the temp table of a search: SQL Server takes at most 1000
// rows in one VALUES list.
constexpr int kIdsPerSearchInsert = 1000;
// The result table gets one INSERT per chosen row, as the host may read it.
constexpr int kIdsPerResultInsert = 1;

// Headers of the columns both grids show.
const std::pair<const char*, const char*> kHeaders[] = {
    {"Type", "类别"},        {"Material_No", "物料分类号"}, {"MatNoShow", "物料编号"},
    {"MatNameShow", "品名"}, {"PurUnit", "采购单位"},       {"HLUnit", "核料单位"},
};

constexpr int kDescFields = 10;
QString descField(int number) { return QStringLiteral("F%1").arg(number); }

QString like(const QString& column, const QString& text)
{
    return column + QStringLiteral(" LIKE '%") + common::SqlText(text) + QStringLiteral("%'");
}

// The numeric value of an id cell in plain decimal form; a cell that holds no number is
// a failure.
qint64 idValue(const QString& text)
{
    bool ok = false;
    const qint64 whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || number < double(std::numeric_limits<qint64>::min())
        || number > double(std::numeric_limits<qint64>::max()))
        throw std::runtime_error("类型不匹配: \"" + text.toStdString() + "\"");
    return qint64(std::llround(number));
}

// A label at its design place, as wide as its caption.
QLabel* designLabel(const QString& caption, const QString& name, int left, int top, QWidget* parent)
{
    auto* created = new QLabel(caption, parent);
    created->setObjectName(name);
    created->adjustSize();
    created->move(forms::TwipsToPixelsX(left), forms::TwipsToPixelsY(top));
    return created;
}

// The dotted blue line over the chosen-materials panel.
class DottedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        painter.drawLine(0, 0, width(), 0);
    }
};

bool inDataArea(const flexgrid::FlexGrid& grid, int row, int col)
{
    return row >= grid.FixedRows() && row < grid.Rows() && col >= grid.FixedCols() && col < grid.Cols();
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

QString NormalizeMaterialInitSQL(const QString& value)
{
    static const QRegularExpression prefix(QStringLiteral("TmpQueryTable\\."),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = common::TrimBlanks(value);
    text.replace(prefix, QStringLiteral("A."));
    if (text.left(4).toUpper() == QLatin1String("AND "))
        text = common::TrimBlanks(text.mid(4));
    return text.isEmpty() ? QString() : QStringLiteral(" AND (") + text + QStringLiteral(")");
}

CtlMaterialVer::CtlMaterialVer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CtlMaterialVer"));
    createControls();
    connectHandlers();
    setMinimumSize(forms::TwipsToPixelsX(kMinWidth), forms::TwipsToPixelsY(kMinHeight));
    forms::PlaceInTwips(this, 0, 0, 8940, 7275);
}

// The runner goes first: a search it drops unbound drops its ids' table on the connection,
// which is a member.
CtlMaterialVer::~CtlMaterialVer() { delete m_search; }

void CtlMaterialVer::createControls()
{
    // Created in tab order: the four boxes, Clear, Find, the result grid, the buttons
    // below and the chosen grid.
    m_picBackTop = Placed(new QWidget(this), QStringLiteral("picBackTop"), 0, 0, 8940, 4695);
    m_picMove = Placed(new QWidget(this), QStringLiteral("picMove"), 0, 4695, 8940, kDividerHeight);
    m_picMove->setCursor(Qt::SizeVerCursor);
    m_picMove->setMouseTracking(true);
    m_picMove->setAccessibleName(QStringLiteral("分隔条"));
    m_picBackBottom = Placed(new QWidget(this), QStringLiteral("picBackBottom"), 0, 4770, 8940, 2415);

    m_fraFilter =
        Placed(new QGroupBox(QStringLiteral("条件"), m_picBackTop), QStringLiteral("fraFilter"), 0, 0, 8895, 1095);
    forms::FrameStyle::Apply(m_fraFilter);
    struct BoxDesign {
        const char* labelName;
        const char* caption;
        int labelLeft, labelTop;
        const char* boxName;
        int left, top, width;
        QLineEdit** box;
    };
    const BoxDesign boxes[] = {
        {"Label2", "物料编号:", 165, 300, "txtMatNo", 1080, 240, 2295, &m_txtMatNo},
        {"Label4", "分类:", 525, 660, "txtType", 1080, 600, 2295, &m_txtType},
        {"Label1", "分类号:", 3720, 300, "txtNo", 4440, 240, 3255, &m_txtNo},
        {"Label3", "物料描述:", 3540, 660, "txtField", 4440, 600, 3255, &m_txtField},
    };
    for (const BoxDesign& design : boxes) {
        QLabel* caption = designLabel(QString::fromUtf8(design.caption), QLatin1String(design.labelName),
                                      design.labelLeft, design.labelTop, m_fraFilter);
        auto* box = Placed(new QLineEdit(m_fraFilter), QLatin1String(design.boxName), design.left, design.top,
                           design.width, 300);
        caption->setBuddy(box);
        forms::CentreCaptionOn(caption, box);
        box->installEventFilter(this);
        forms::LimitFilterText(box);
        *design.box = box;
    }
    m_cmdClear = Placed(new QPushButton(QStringLiteral("&C.清除"), m_fraFilter), QStringLiteral("cmdClear"), 7800, 240,
                        855, 300);
    m_cmdFind =
        Placed(new QPushButton(QStringLiteral("&F.查找"), m_fraFilter), QStringLiteral("cmdFind"), 7800, 600, 855, 300);
    m_vsgRes = Placed(new flexgrid::FlexGrid(m_picBackTop), QStringLiteral("vsgRes"), 0, 1050, 8895, 3615);
    m_vsgRes->setAccessibleName(QStringLiteral("物料查询结果"));
    connect(common::AddPinyinMenuItem(*m_vsgRes, [this] { return m_pinyinSearch; }), &QAction::triggered, this,
            &CtlMaterialVer::ChoosePinyinSearch);

    m_labRemark = designLabel(QStringLiteral("已选物料"), QStringLiteral("labRemark"), 15, 150, m_picBackBottom);
    const char* const arrows[4] = {"∨", "∨∨", "∧", "∧∧"};
    const char* const moveNames[4] = {"选入所选物料", "选入全部物料", "退回所选物料", "退回全部物料"};
    const int lefts[4] = {1200, 1800, 2760, 3360};
    for (int i = 0; i < 4; ++i) {
        auto* button = Placed(new QPushButton(QString::fromUtf8(arrows[i]), m_picBackBottom),
                              IndexedName("cmdSelect", i), lefts[i], 80, 600, 300);
        button->setAccessibleName(QString::fromUtf8(moveNames[i]));
        m_cmdSelect[size_t(i)] = button;
    }
    for (int i = 0; i < 2; ++i)
        m_cmdSelect[size_t(i)]->setFont(QFont(QStringLiteral("宋体"), 9));
    // The caption stands on the line of the buttons of its row.
    forms::CentreCaptionOn(m_labRemark, m_cmdSelect[0]);
    // The materials listed, in the strip between the move buttons and OK.
    Placed(new common::CountLabel(m_vsgRes, m_picBackBottom), QStringLiteral("labCount"), 4080, 80, 2400, 300);
    m_cmdOK = Placed(new QPushButton(QStringLiteral("&O.确定"), m_picBackBottom), QStringLiteral("cmdOK"), 6600, 80,
                     855, 300);
    m_cmdExit = Placed(new QPushButton(QStringLiteral("&Q.返回"), m_picBackBottom), QStringLiteral("cmdExit"), 7800, 80,
                       855, 300);
    m_PGB = Placed(new QProgressBar(m_picBackBottom), QStringLiteral("PGB"), 0, 375, 8895, 105);
    m_PGB->setTextVisible(false);
    m_PGB->setAccessibleName(QStringLiteral("处理进度"));
    m_PGB->hide();
    m_linSplit = new DottedLine(m_picBackBottom);
    m_linSplit->setObjectName(QStringLiteral("linSplit"));
    m_linSplit->setGeometry(0, 0, forms::TwipsToPixelsX(8880), 1);
    m_vsgDes = Placed(new flexgrid::FlexGrid(m_picBackBottom), QStringLiteral("vsgDes"), 0, 480, 8895, 1935);
    m_vsgDes->setAccessibleName(QStringLiteral("已选物料"));
    m_labRemark->setBuddy(m_vsgDes);

    m_vsgSel = Placed(new flexgrid::FlexGrid(this), QStringLiteral("vsgSel"), 1080, 960, 2295, 2055);
    m_vsgSel->setAccessibleName(QStringLiteral("下拉列表"));
    m_vsgSel->setFocusPolicy(Qt::ClickFocus); // the boxes' Up and Down walk it
    m_vsgSel->hide();

    for (QPushButton* button :
         {m_cmdClear, m_cmdFind, m_cmdSelect[0], m_cmdSelect[1], m_cmdSelect[2], m_cmdSelect[3], m_cmdOK, m_cmdExit})
        button->setAutoDefault(false); // Enter moves on in the boxes; it never presses a button
    m_resBorders = flexgrid::CellBorderDelegate::Install(*m_vsgRes);
    m_desBorders = flexgrid::CellBorderDelegate::Install(*m_vsgDes);

    // Entering these hides the drop-down list.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_vsgRes, m_cmdFind, m_cmdClear, m_cmdOK, m_cmdExit})
        widget->installEventFilter(this);
    m_picMove->installEventFilter(this);
    m_picBackTop->installEventFilter(this);
    m_picBackBottom->installEventFilter(this);
}

void CtlMaterialVer::connectHandlers()
{
    // Typing in the class boxes runs lookups of its own: they wait for the search's read.
    m_search = new common::SearchRunner(m_vsgRes, [this] { RefreshList(); });
    m_search->SetEmptyGrid([this] { emptyResults(); });
    connect(m_txtType, &QLineEdit::textChanged, this, [this] { ShowPickList(0); });
    connect(m_txtNo, &QLineEdit::textChanged, this, [this] { ShowPickList(1); });
    // Typed filters search after the connection's pause in typing (none on an SQLite file).
    const auto typed = [this] {
        if (m_ready)
            m_search->SearchAfterTyping(m_connection ? m_connection->TypingPauseMs() : 0);
    };
    connect(m_txtMatNo, &QLineEdit::textChanged, this, typed);
    connect(m_txtField, &QLineEdit::textChanged, this, typed);
    connect(m_cmdFind, &QPushButton::clicked, this, &CtlMaterialVer::RefreshList);
    connect(m_cmdClear, &QPushButton::clicked, this, &CtlMaterialVer::ClearFilter);
    for (int i = 0; i < 4; ++i)
        connect(m_cmdSelect[size_t(i)], &QPushButton::clicked, this, [this, i] { onMoveButton(i); });
    connect(m_cmdOK, &QPushButton::clicked, this, &CtlMaterialVer::OKClick);
    connect(m_cmdExit, &QPushButton::clicked, this, &CtlMaterialVer::ExitClick);

    connect(m_vsgRes, &flexgrid::FlexGrid::doubleClickedRow, this,
            [this](int) { guarded([this](int&) { moveRows(*m_vsgRes, *m_vsgDes, false, nullptr, nullptr); }); });
    connect(m_vsgDes, &flexgrid::FlexGrid::doubleClickedRow, this,
            [this](int) { guarded([this](int&) { moveRows(*m_vsgDes, *m_vsgRes, false, nullptr, nullptr); }); });
    connect(m_vsgSel, &flexgrid::FlexGrid::doubleClickedRow, this, &CtlMaterialVer::onListDoubleClicked);
    connect(m_vsgRes, &flexgrid::FlexGrid::currentCellChanged, this,
            [this](int row, int col) { onCurrentCellChanged(*m_vsgRes, row, col); });
    connect(m_vsgDes, &flexgrid::FlexGrid::currentCellChanged, this,
            [this](int row, int col) { onCurrentCellChanged(*m_vsgDes, row, col); });
}

void CtlMaterialVer::SetConnection(ado::ConnectionPtr connection) { m_connection = std::move(connection); }

ado::Connection& CtlMaterialVer::connection() const { return common::RequireConnection(m_connection); }

// Runs a handler; a failure shows the error box and leaves the control as it is.
template <typename Body>
void CtlMaterialVer::guarded(Body body)
{
    int line = 0;
    try {
        body(line);
    } catch (...) {
        common::ShowErrorBox(kHandlerMessage, common::kErrorCaption, common::CurrentFailure(line));
    }
}

void CtlMaterialVer::InitSQL(const QString& value) { m_initSQL = NormalizeMaterialInitSQL(value); }

void CtlMaterialVer::ChoosePinyinSearch(bool on)
{
    PinyinSearch(on);
    emit PinyinSearchChosen(on);
    RefreshList();
}

bool CtlMaterialVer::OKIsVisible() const { return !m_cmdOK->isHidden(); }
void CtlMaterialVer::OKIsVisible(bool visible) { m_cmdOK->setVisible(visible); }
bool CtlMaterialVer::ExitIsVisible() const { return !m_cmdExit->isHidden(); }
void CtlMaterialVer::ExitIsVisible(bool visible) { m_cmdExit->setVisible(visible); }

void CtlMaterialVer::InitControls()
{
    m_ready = false;
    ClearFilter();
    common::SetGridStyle(*m_vsgSel, 1);
    common::SetGridStyle(*m_vsgRes, 5);
    common::SetGridStyle(*m_vsgDes, 5);
    m_ready = true;
    RefreshList();
}

void CtlMaterialVer::ClearFilter()
{
    for (QLineEdit* box : {m_txtType, m_txtNo, m_txtMatNo, m_txtField})
        box->setText(QString());
    // Emptying a class box opened its list; nothing is being typed there now.
    m_vsgSel->hide();
}

void CtlMaterialVer::keyPressEvent(QKeyEvent* event)
{
    if (m_vsgSel->isVisible() && event->key() == Qt::Key_Escape) {
        m_vsgSel->hide();
        event->accept();
        return;
    }
    // Return in the list itself (clicked into) takes its entry, as Return in its box does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString tag = forms::TagOf(m_vsgSel);
    if (enter && m_vsgSel->isVisible() && m_vsgSel->hasFocus()
        && (tag == QLatin1String("0") || tag == QLatin1String("1"))) {
        confirmListRow(tag == QLatin1String("0") ? 0 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CtlMaterialVer::ShowPickList(int mode)
{
    if (!m_ready)
        return;
    guarded([this, mode](int& line) {
        line = 1;
        m_vsgSel->hide();
        QLineEdit* box = mode == 0 ? m_txtType : m_txtNo;
        line = 2;
        forms::SetTag(m_vsgSel, mode == 0 ? QStringLiteral("0") : QStringLiteral("1"));
        const QString sql = mode == 0 ? QStringLiteral("SELECT [Type] FROM DictMa_Type ORDER BY [Type]")
                                      : QStringLiteral("SELECT Material_No,[Name] FROM m_Material_No WHERE ")
                                            + QStringLiteral("Type LIKE '%") + common::SqlText(m_txtType->text())
                                            + QStringLiteral("%' ORDER BY Material_No");
        line = 3;
        m_vsgSel->SetDataSource(connection().Execute(sql));
        line = 4;
        const int keyCol = m_vsgSel->ColIndex(mode == 0 ? QStringLiteral("Type") : kClassNoKey);
        const int nameCol = mode == 0 ? -1 : m_vsgSel->ColIndex(QStringLiteral("Name"));
        narrowPickList(box->text(), keyCol, nameCol);
        line = 5;
        m_vsgSel->SetTextMatrix(0, keyCol, mode == 0 ? QStringLiteral("类别") : QStringLiteral("物料分类号"));
        if (nameCol > 0)
            m_vsgSel->SetTextMatrix(0, nameCol, QStringLiteral("物料名称"));
        line = 6;
        // Below its box: the frame's place plus the box's place within it.
        const QRect frame = m_fraFilter->geometry();
        const QRect place = box->geometry();
        m_vsgSel->setGeometry(frame.left() + place.left(), frame.top() + place.top() + place.height(), place.width(),
                              forms::TwipsToPixelsY(mode == 0 ? 2500 : 3350));
        line = 7;
        common::KeepCellVisible(*m_vsgSel);
        m_vsgSel->raise();
        m_vsgSel->show();
        if (m_vsgSel->currentIndex().isValid())
            m_vsgSel->scrollTo(m_vsgSel->currentIndex());
    });
}

// The list is read whole as the statement gives it; typing only hides and shows its rows.
void CtlMaterialVer::narrowPickList(const QString& typed, int keyCol, int nameCol)
{
    const QString folded = common::FoldForMatching(typed);
    const auto contains = [this, &folded](int row, int col) {
        return col > 0 && common::PinyinText(m_vsgSel->TextMatrix(row, col)).Contains(folded);
    };
    int first = -1;
    for (int row = m_vsgSel->FixedRows(); row < m_vsgSel->Rows(); ++row) {
        const bool listed = folded.isEmpty() || contains(row, keyCol) || contains(row, nameCol);
        m_vsgSel->SetRowHidden(row, !listed);
        if (listed && first < 0)
            first = row;
    }
    // With nothing listed the current row stays where binding put it, hidden: nothing is taken.
    if (first >= 0)
        m_vsgSel->SetRow(first);
}

int CtlMaterialVer::listedListRow() const
{
    const int row = m_vsgSel->Row();
    return row >= m_vsgSel->FixedRows() && row < m_vsgSel->Rows() && !m_vsgSel->RowHidden(row) ? row : -1;
}

QString CtlMaterialVer::searchCondition(ado::RowPass* pass) const
{
    QString condition = m_initSQL;
    if (const QString t = m_txtType->text(); !t.isEmpty())
        condition += QStringLiteral(" AND (") + like(QStringLiteral("B.[Type]"), t) + QStringLiteral(")");
    if (const QString t = m_txtNo->text(); !t.isEmpty())
        condition += QStringLiteral(" AND (") + like(QStringLiteral("A.Material_No"), t) + QStringLiteral(" OR ")
                     + like(QStringLiteral("B.[Name]"), t) + QStringLiteral(")");
    if (const QString t = m_txtMatNo->text(); !t.isEmpty()) {
        // A pinyin search finds this box's rows by a pass over the result instead of its
        // clause: the number or the name contains the text, or the name spells it by pinyin.
        if (pass && m_pinyinSearch && common::TypedAsPinyin(t))
            *pass = common::PinyinRowPass(QStringLiteral("MatNoShow"), QStringLiteral("MatNameShow"), t);
        else
            condition += QStringLiteral(" AND (") + like(QStringLiteral("A.MatNoShow"), t) + QStringLiteral(" OR ")
                         + like(QStringLiteral("A.MatNameShow"), t) + QStringLiteral(")");
    }
    if (const QString t = m_txtField->text(); !t.isEmpty()) {
        // The text may stand in any of the ten description fields.
        condition += QStringLiteral(" AND (") + like(QStringLiteral("A.F1"), t) + QLatin1Char(' ');
        for (int f = 2; f < kDescFields; ++f)
            condition += QStringLiteral("OR ") + like(QStringLiteral("A.") + descField(f), t) + QLatin1Char(' ');
        condition += QStringLiteral("OR ") + like(QStringLiteral("A.F10"), t) + QLatin1Char(')');
    }
    return condition;
}

void CtlMaterialVer::RefreshList()
{
    if (!m_ready)
        return;
    // The drop-down list would cover the rows the search brings.
    m_vsgSel->hide();
    // A failed search empties the list and says why: no earlier row may stay as if it were
    // the result.
    m_search->Search([this](common::SearchRunner::Run& run) { searchSteps(run); },
                     [this](const common::Failure& failure) { showFailedSearch(failure); });
}

void CtlMaterialVer::searchSteps(common::SearchRunner::Run& run)
{
    forms::HourglassGuard hourglass;
    QString chosenTable;
    try {
        // 1. the condition (input still pending is handled once the statement has started)
        run.line = 1;
        ado::RowPass pass;
        const QString condition = searchCondition(&pass);
        // 2. the chosen ids, so that the search leaves them out
        run.line = 2;
        chosenTable = makeIdTable(kIdsPerSearchInsert);
        // 3. the join
        run.line = 3;
        QString sql = QStringLiteral("SELECT A.Material_ID,B.Type,Material_No=LTRIM(RTRIM(A.Material_No)) ")
                      + QStringLiteral(",MatNoShow=LTRIM(RTRIM(A.MatNoShow)),MatNameShow=LTRIM(RTRIM(A.MatNameShow))")
                      + QStringLiteral(",D.PurUnit,D.HLUnit,A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 ")
                      + QStringLiteral(" FROM m_Material A ")
                      + QStringLiteral(" LEFT JOIN m_Unit D ON A.UnitCode=D.UnitCode ")
                      + QStringLiteral(" INNER JOIN m_Material_No B ON A.Material_No=B.Material_No ");
        if (!chosenTable.isEmpty())
            sql += QStringLiteral(" LEFT JOIN ") + chosenTable + QStringLiteral(" TM ON A.Material_ID=TM.Material_ID ");
        sql += QStringLiteral(" WHERE 1=1 ") + condition;
        if (!chosenTable.isEmpty())
            sql += QStringLiteral(" AND TM.Material_ID IS NULL ");
        sql += QStringLiteral(" ORDER BY A.Material_No,A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 ");
        // 4.-7. on the first screenful; the ids' table lives only during the search, so a
        // search that ends before them (overtaken, or its read failed) drops it too.
        run.line = 4;
        run.Execute(
            connection(), sql, std::move(pass),
            [this, chosenTable](const ado::RecordsetPtr& result, int& line) {
                shapeResults(result, chosenTable, line);
            },
            [this, chosenTable] { dropTableQuietly(chosenTable); });
    } catch (...) {
        // The search failed (the runner shows the box): the table must not stay.
        dropTableQuietly(chosenTable);
        throw;
    }
}

void CtlMaterialVer::shapeResults(const ado::RecordsetPtr& result, QString chosenTable, int& line)
{
    try {
        // 4. bind, headers, description columns in use (the captions of the current row are
        //    looked up at once, which reads the whole result first: one result per connection)
        line = 4;
        m_vsgRes->SetDataSource(result);
        for (const auto& [key, header] : kHeaders)
            if (const int col = m_vsgRes->ColIndex(QLatin1String(key)); col > 0)
                m_vsgRes->SetTextMatrix(0, col, QString::fromUtf8(header));
        m_vsgRes->SetColHidden(m_vsgRes->ColIndex(kIdKey), true);
        const int fieldsInUse = GetFieldCount();
        for (int f = fieldsInUse + 1; f <= kDescFields; ++f)
            m_vsgRes->SetColHidden(m_vsgRes->ColIndex(descField(f)), true);
        // 5. the first row's captions
        line = 5;
        showFirstRowCaptions(*m_vsgRes);
        // 6. the first search prepares the empty chosen grid
        line = 6;
        if (!m_vsgDes->DataSource())
            prepareChosenGrid();
        // 7. the ids' table lives only during the search
        line = 7;
        if (!chosenTable.isEmpty())
            dropTable(std::exchange(chosenTable, QString()));
    } catch (...) {
        dropTableQuietly(chosenTable);
        throw;
    }
}

void CtlMaterialVer::dropTableQuietly(const QString& name)
{
    if (name.isEmpty())
        return;
    try {
        dropTable(name);
    } catch (...) {
    }
}

void CtlMaterialVer::showFailedSearch(const common::Failure& failure)
{
    emptyResults();
    common::ShowErrorBox(kHandlerMessage, common::kErrorCaption, failure);
}

void CtlMaterialVer::emptyResults()
{
    // Emptying moves the current row, whose captions would be asked of the failing database.
    const QScopedValueRollback notReady(m_ready, false);
    m_vsgRes->SetRows(m_vsgRes->FixedRows());
}

void CtlMaterialVer::showFirstRowCaptions(flexgrid::FlexGrid& grid)
{
    if (grid.Rows() > grid.FixedRows())
        grid.SetRow(grid.FixedRows());
    showCurrentRowCaptions(grid);
}

void CtlMaterialVer::prepareChosenGrid()
{
    m_vsgDes->SetDataSource(connection().Execute(
        QStringLiteral("SELECT A.Material_ID,B.Type,") + QStringLiteral("Material_No=LTRIM(RTRIM(A.Material_No)),")
        + QStringLiteral("MatNoShow=LTRIM(RTRIM(A.MatNoShow)),")
        + QStringLiteral("MatNameShow=LTRIM(RTRIM(A.MatNameShow)),D.PurUnit,D.HLUnit,")
        + QStringLiteral("A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 FROM ")
        + QStringLiteral("m_Material A LEFT JOIN m_Unit D ON A.UnitCode=D.UnitCode,m_Material_No B ")
        + QStringLiteral("WHERE A.Material_No=B.Material_No AND 1=0")));
    // Same columns as the result grid, shown and headed alike.
    for (int col = m_vsgDes->FixedCols(); col < m_vsgDes->Cols(); ++col) {
        const bool hidden = m_vsgRes->ColHidden(col);
        if (!hidden)
            m_vsgDes->SetColWidth(col, m_vsgRes->ColWidth(col));
        m_vsgDes->SetColHidden(col, hidden);
        m_vsgDes->SetTextMatrix(0, col, m_vsgRes->TextMatrix(0, col));
    }
    showFirstRowCaptions(*m_vsgDes);
}

int CtlMaterialVer::GetFieldCount()
{
    const ado::RecordsetPtr captions = connection().Execute(
        QStringLiteral("SELECT * FROM DictFieldDesc ORDER BY ")
        + QStringLiteral("F10 Desc,F9 Desc,F8 Desc,F7 Desc,F6 Desc,F5 Desc,F4 Desc,F3 Desc,F2 Desc,F1 Desc"));
    // No caption set at all: no description field is in use.
    if (!captions || captions->RowCount() <= 0)
        return 0;
    for (int f = kDescFields; f >= 1; --f) {
        const int field = captions->FieldIndex(descField(f));
        if (field >= 0 && !captions->Text(0, field).isEmpty())
            return f;
    }
    return 0;
}

void CtlMaterialVer::ShowFieldCaptions(flexgrid::FlexGrid& grid, const QString& materialNo)
{
    if (!m_ready)
        return;
    int line = 0;
    try {
        line = 1;
        const ado::RecordsetPtr captions =
            connection().Execute(QStringLiteral("SELECT * FROM DictFieldDesc A,m_Material_No B ")
                                 + QStringLiteral("WHERE A.DescField=B.RemarkCode AND B.Material_No='")
                                 + common::SqlText(materialNo) + QStringLiteral("'"));
        line = 2;
        const bool none = !captions || captions->RowCount() <= 0;
        for (int f = 1; f <= kDescFields; ++f) {
            const int col = grid.ColIndex(descField(f));
            if (col <= 0)
                continue;
            const int field = none ? -1 : captions->FieldIndex(descField(f));
            grid.SetTextMatrix(0, col, field < 0 ? QString() : captions->Text(0, field).trimmed());
        }
    } catch (...) {
        common::ShowErrorBox(QStringLiteral("程序错误,请重试!"), common::kErrorCaption, common::CurrentFailure(line));
    }
}

QString CtlMaterialVer::makeIdTable(int rowsPerInsert)
{
    const int idCol = m_vsgDes->ColIndex(kIdKey);
    if (m_vsgDes->Rows() <= m_vsgDes->FixedRows() || idCol < 0)
        return {};
    // Every chosen row counts: the chosen list has no tick column.
    QStringList ids;
    ids.reserve(m_vsgDes->Rows() - m_vsgDes->FixedRows());
    for (int row = m_vsgDes->FixedRows(); row < m_vsgDes->Rows(); ++row)
        ids << QString::number(idValue(m_vsgDes->TextMatrix(row, idCol)));

    const QString name = common::NewTempTableName(&connection());
    connection().Execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral("(Material_ID Int)"));
    try {
        QStringList inserts;
        for (qsizetype first = 0; first < ids.size(); first += rowsPerInsert)
            inserts << QStringLiteral("INSERT INTO ") + name + QStringLiteral("(Material_ID) VALUES(")
                           + ids.mid(first, rowsPerInsert).join(QStringLiteral("),(")) + QStringLiteral(")");
        connection().ExecuteBatch(inserts);
    } catch (...) {
        // No half-filled table is left behind.
        try {
            dropTable(name);
        } catch (...) {
        }
        throw;
    }
    return name;
}

void CtlMaterialVer::dropTable(const QString& name) { connection().Execute(QStringLiteral("DROP TABLE ") + name); }

QString CtlMaterialVer::ResultTable() { return makeIdTable(kIdsPerResultInsert); }

ado::RecordsetPtr CtlMaterialVer::ResultRs()
{
    const QString name = ResultTable();
    if (name.isEmpty())
        return nullptr;
    return connection().Execute(QStringLiteral("SELECT Material_ID FROM ") + name
                                + QStringLiteral(" ORDER BY Material_ID"));
}

qint32 CtlMaterialVer::Material_ID() const
{
    const int idCol = m_vsgRes->ColIndex(kIdKey);
    const int row = m_vsgRes->Row();
    if (m_vsgRes->Rows() <= m_vsgRes->FixedRows() || idCol < 0 || row < m_vsgRes->FixedRows())
        return 0;
    const qint64 id = idValue(m_vsgRes->TextMatrix(row, idCol));
    if (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max())
        throw std::overflow_error("溢出: " + std::to_string(id));
    return qint32(id);
}

// --- handlers ---------------------------------------------------------------------------

void CtlMaterialVer::onCurrentCellChanged(flexgrid::FlexGrid& grid, int row, int col)
{
    CellPlace& place = &grid == m_vsgRes ? m_resCell : m_desCell;
    const CellPlace old = std::exchange(place, CellPlace{row, col});
    guarded([&](int& line) {
        line = 1;
        outlineCurrentCell(grid);
        line = 3;
        if (row != old.row && !m_moving)
            showCurrentRowCaptions(grid);
    });
}

// The outline goes to the cell the grid reports as current. The cell outlined before is not
// looked up by its old row and column: rows removed or moved above it have changed them,
// while the outline travelled with the cell's data.
void CtlMaterialVer::outlineCurrentCell(flexgrid::FlexGrid& grid)
{
    flexgrid::CellBorderDelegate* borders = &grid == m_vsgRes ? m_resBorders : m_desBorders;
    borders->ClearCellBorders();
    if (inDataArea(grid, grid.Row(), grid.Col()))
        borders->SetCellBorder(grid.Row(), grid.Col(), kOutlineColor, kOutlineWidth);
}

void CtlMaterialVer::moveRows(flexgrid::FlexGrid& source, flexgrid::FlexGrid& target, bool takeAll, QLabel* label,
                              QProgressBar* progress)
{
    // Rows move from whole results.
    common::SearchRunner::FinishReadOf(source);
    common::SearchRunner::FinishReadOf(target);
    // The move walks the cursors over rows whose cells have not arrived yet: the
    // captions follow the rows the cursors stand on once it is done.
    {
        const QScopedValueRollback moving(m_moving, true);
        common::MoveSelectedRows(source, target, takeAll, label, progress);
    }
    for (flexgrid::FlexGrid* grid : {&source, &target}) {
        outlineCurrentCell(*grid);
        showCurrentRowCaptions(*grid);
    }
}

void CtlMaterialVer::showCurrentRowCaptions(flexgrid::FlexGrid& grid)
{
    const int row = grid.Row();
    const int classCol = grid.ColIndex(kClassNoKey);
    if (classCol <= 0)
        return;
    const QString classNo = row >= grid.FixedRows() ? grid.TextMatrix(row, classCol) : QString();
    ShowFieldCaptions(grid, &grid == m_vsgRes ? classNo.trimmed() : classNo);
}

void CtlMaterialVer::onMoveButton(int index)
{
    const bool down = index < 2;
    const bool all = index % 2 == 1;
    setLabelColor(m_labRemark, Qt::red);
    guarded([&](int& line) {
        line = 1;
        moveRows(down ? *m_vsgRes : *m_vsgDes, down ? *m_vsgDes : *m_vsgRes, all, m_labRemark, all ? m_PGB : nullptr);
    });
    m_labRemark->setText(QStringLiteral("已选物料"));
    m_labRemark->adjustSize();
    setLabelColor(m_labRemark, Qt::black);
    m_labRemark->show();
}

// Enter in the class or class-number box: the list's current entry goes into the box,
// the search runs and the focus moves on.
void CtlMaterialVer::confirmListRow(int mode)
{
    guarded([this, mode](int& line) {
        line = 1;
        QLineEdit* box = mode == 0 ? m_txtType : m_txtNo;
        const int col = m_vsgSel->ColIndex(mode == 0 ? QStringLiteral("Type") : kClassNoKey);
        // A list that lists nothing takes nothing: the typed text stays and is searched.
        const int row = listedListRow();
        if (m_vsgSel->DataSource() && col > 0 && row >= 0)
            box->setText(m_vsgSel->TextMatrix(row, col));
        line = 2;
        RefreshList();
        line = 3;
        forms::SendTabKey();
    });
}

void CtlMaterialVer::onListDoubleClicked()
{
    guarded([this](int& line) {
        line = 1;
        const bool classes = forms::TagOf(m_vsgSel) == QLatin1String("0");
        const bool numbers = forms::TagOf(m_vsgSel) == QLatin1String("1");
        if (!classes && !numbers)
            return;
        const int col = m_vsgSel->ColIndex(classes ? QStringLiteral("Type") : kClassNoKey);
        const int row = listedListRow();
        line = 2;
        if (col > 0 && row >= 0)
            (classes ? m_txtType : m_txtNo)->setText(m_vsgSel->TextMatrix(row, col));
        line = 3;
        RefreshList();
        line = 4;
        (classes ? m_txtNo : m_txtField)->setFocus(Qt::OtherFocusReason);
    });
}

// Keys of the four boxes; true when the key is consumed.
bool CtlMaterialVer::filterBoxKey(QLineEdit* box, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (box == m_txtType || box == m_txtNo) {
        const int mode = box == m_txtType ? 0 : 1;
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            guarded([&](int&) { common::MoveGridCursor(*m_vsgSel, key == Qt::Key_Down ? 1 : -1, 0); });
            return true;
        }
        if (enter) {
            confirmListRow(mode);
            return true;
        }
        return false;
    }
    if (enter) {
        forms::SendTabKey();
        return true;
    }
    if (key == Qt::Key_PageDown) {
        guarded([this](int&) { moveRows(*m_vsgRes, *m_vsgDes, false, nullptr, nullptr); });
        return true;
    }
    int rowStep = 0;
    int colStep = 0;
    switch (key) {
    case Qt::Key_Left:
        colStep = -1;
        break;
    case Qt::Key_Up:
        rowStep = -1;
        break;
    case Qt::Key_Right:
        colStep = 1;
        break;
    case Qt::Key_Down:
        rowStep = 1;
        break;
    default:
        return false;
    }
    guarded([&](int&) { common::MoveGridCursor(*m_vsgRes, rowStep, colStep); });
    return true;
}

// --- divider and sizes ---------------------------------------------------------------------

void CtlMaterialVer::stackPanels(int topHeight)
{
    // The three panels stack from the top over the control's whole width.
    const int width = this->width();
    const int top = forms::TwipsToPixelsY(topHeight);
    const int divider = forms::TwipsToPixelsY(kDividerHeight);
    m_picBackTop->setGeometry(0, 0, width, top);
    m_picMove->setGeometry(0, top, width, divider);
    m_picBackBottom->setGeometry(0, top + divider, width, std::max(height() - top - divider, 0));
}

bool CtlMaterialVer::dividerEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        m_picMove->unsetCursor();
        return true;
    case QEvent::MouseMove: {
        m_picMove->setCursor(Qt::SizeVerCursor);
        if (!m_dragging)
            return true;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int y = forms::PixelsToTwipsY(m_picMove->y() + int(mouse->position().y()));
        const int height = forms::PixelsToTwipsY(this->height());
        if (y < kDividerTopLimit || y > height - kDividerBottomLimit)
            return true;
        stackPanels(y);
        return true;
    }
    default:
        return false;
    }
}

void CtlMaterialVer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panels keep their heights, the bottom one takes what is left; the frame, the
    // line, the grids and the progress bar take the control's width.
    stackPanels(forms::PixelsToTwipsY(m_picBackTop->height()));
    const int frameWidth = forms::PixelsToTwipsX(width()) - 20;
    const QRect frame = forms::GeometryInTwips(m_fraFilter);
    forms::PlaceInTwips(m_fraFilter, frame.left(), frame.top(), frameWidth, frame.height());
    m_linSplit->setFixedWidth(forms::TwipsToPixelsX(frameWidth));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_vsgRes, m_PGB, m_vsgDes}) {
        const QRect place = forms::GeometryInTwips(widget);
        forms::PlaceInTwips(widget, place.left(), place.top(), frameWidth, place.height());
    }
}

// A panel resized: its grid reaches down to the panel's bottom.
void CtlMaterialVer::fitPanelGrids()
{
    for (auto [panel, grid] : {std::pair<QWidget*, QWidget*>{m_picBackTop, m_vsgRes}, {m_picBackBottom, m_vsgDes}}) {
        const int height = panel->height() - grid->y();
        if (height > 0)
            grid->resize(grid->width(), height);
    }
}

bool CtlMaterialVer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picMove)
        return dividerEvent(event) || QWidget::eventFilter(watched, event);
    if (watched == m_picBackTop || watched == m_picBackBottom) {
        if (event->type() == QEvent::Resize)
            fitPanelGrids();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            return filterBoxKey(box, static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == m_txtType || watched == m_txtNo) {
            if (forms::SelectTextOnEntry(static_cast<QLineEdit*>(watched), reason))
                ShowPickList(watched == m_txtType ? 0 : 1);
        } else if (watched == m_txtMatNo || watched == m_txtField) {
            if (forms::SelectTextOnEntry(static_cast<QLineEdit*>(watched), reason))
                m_vsgSel->hide();
        } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_vsgSel->hide();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace material
