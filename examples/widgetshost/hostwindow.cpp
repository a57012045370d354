#include "hostwindow.h"

#include <qivbillselect/errorhandler.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The kinds this program offers, with the table of their records: the result table holds
// one column named after the table's key.
struct Kind {
    gBillType kind;
    const char* label;
    const char* table;
    const char* key;
    const char* columns; // shown beside the key, of the record table D
};

const Kind kKinds[] = {
    {gBillTypeBack, "生产退料单", "m_Back", "m_Back_No", "D.HandNo, D.CreateDate, D.Store_ID, D.Remark"},
    {gBillTypePO, "采购单", "PO", "PO_No", "D.CreateDate, D.Supplier_ID, D.Remark"},
    {gBillTypeStkChk, "盘点单", "Ma_Stk_Chk", "Ma_Stk_Chk_Data_No", "D.Chk_Date, D.Store_ID, D.Remark"},
    {gBillTypeCustomer, "客户", "Customer", "Customer_ID", "D.Abbrev, D.Province, D.City"},
};

QStringList sorted(QStringList keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

HostWindow::HostWindow(const QSqlDatabase& database, QWidget* parent) : QMainWindow(parent), m_database(database)
{
    // The component runs on this program's own connection: its result table is then
    // visible to this program's queries.
    m_picker.Connect(m_database);
    // Errors go to the status bar; the dialog goes on as after a box.
    qivbillselect::SetErrorHandler([this](const qivbillselect::ErrorInfo& error) {
        showError(QStringLiteral("%1 %2: %3").arg(error.message, error.source, error.description));
        return true;
    });

    setWindowTitle(QStringLiteral("单据选择示例"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* row = new QHBoxLayout;
    m_kinds = new QComboBox(central);
    m_kinds->setObjectName(QStringLiteral("kinds"));
    for (const Kind& kind : kKinds)
        m_kinds->addItem(QString::fromUtf8(kind.label), int(kind.kind));
    m_pick = new QPushButton(QStringLiteral("选择(&S)…"), central);
    m_pick->setObjectName(QStringLiteral("pick"));
    row->addWidget(new QLabel(QStringLiteral("种类:"), central));
    row->addWidget(m_kinds, 1);
    row->addWidget(m_pick);
    layout->addLayout(row);
    m_model = new QSqlQueryModel(this);
    m_table = new QTableView(central);
    m_table->setObjectName(QStringLiteral("picked"));
    m_table->setModel(m_model);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("就绪"));
    resize(760, 480);

    connect(m_pick, &QPushButton::clicked, this, &HostWindow::pick);
}

HostWindow::~HostWindow()
{
    qivbillselect::SetErrorHandler(nullptr);
    m_picker.Connect(nullptr); // before the database goes
}

bool HostWindow::ChooseKind(gBillType kind)
{
    const int index = m_kinds->findData(int(kind));
    if (index >= 0)
        m_kinds->setCurrentIndex(index);
    return index >= 0;
}

void HostWindow::pick()
{
    m_failed = false;
    statusBar()->clearMessage();
    // The dialog is owned by this window, the active one: it opens centred over it.
    m_picker.ShowBillSelect(gBillType(m_kinds->currentData().toInt()));
    showPicked();
}

void HostWindow::showPicked()
{
    const Kind& kind = kKinds[m_kinds->currentIndex()];
    const QString table = m_picker.ResultTable().toString();
    if (table.isEmpty()) { // nothing ticked, or the dialog closed without OK
        m_model->clear();
        if (!m_failed)
            statusBar()->showMessage(QStringLiteral("未选择单据"));
        return;
    }
    // The program's own statement, written as for SQL Server: the temp table in brackets.
    const QString sql =
        QStringLiteral("SELECT D.%1, %2 FROM [%3] R INNER JOIN %4 D ON D.%1 = R.%1 ORDER BY D.%1")
            .arg(QLatin1String(kind.key), QLatin1String(kind.columns), table, QLatin1String(kind.table));
    m_model->setQuery(sql, m_database);
    if (m_model->lastError().isValid())
        showError(m_model->lastError().text());
    while (m_model->canFetchMore())
        m_model->fetchMore();
    if (!m_failed)
        statusBar()->showMessage(QStringLiteral("已选 %1 条").arg(m_model->rowCount()));
}

void HostWindow::showError(const QString& text)
{
    m_failed = true;
    statusBar()->showMessage(QStringLiteral("错误: ") + text.simplified());
}

QStringList HostWindow::PickedKeys() const
{
    // 'key1','key2',... with every apostrophe of a key doubled.
    QStringList keys;
    const QString list = m_picker.ResultSQL();
    QString key;
    bool inside = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (c != QLatin1Char('\'')) {
            if (inside)
                key += c;
        } else if (inside && i + 1 < list.size() && list[i + 1] == QLatin1Char('\'')) {
            key += c;
            ++i;
        } else if (inside) {
            keys << key;
            key.clear();
            inside = false;
        } else {
            inside = true;
        }
    }
    return sorted(keys);
}

QStringList HostWindow::ShownKeys() const
{
    QStringList keys;
    for (int row = 0; row < m_model->rowCount(); ++row)
        keys << m_model->index(row, 0).data().toString();
    return sorted(keys);
}
