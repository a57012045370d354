// The customer picker over N customers (100,000 by default): a text typed into its main box
// until the whole result is read, with PinyinSearch on (the box's LIKE clause left out, every
// row passed on the reader thread) against the plain search of the same box and text (the
// LIKE clause in the statement). The goal: at most 1.5 times the plain search.
//
// bench_pinyinsearch [--customers N] [--rounds R]

#include "ado/connection.h"
#include "common/searchrunner.h"
#include "demodatabase.h"
#include "flexgrid/flexgrid.h"
#include "pickers/designs.h"
#include "pickers/masterdatapicker.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The demo database with its customers replaced by `count` generated shops: a city, a kind
// and a number, every level 1; one in 100 is a 广州旗舰店.
void makeCustomers(const QString& path, int count)
{
    demo::MakeDemoDatabase(path, {10, QDate(2026, 12, 13)});
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN; DELETE FROM Customer;", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Customer(Customer_ID,Abbrev,[Name],Region,[Group],Mathod,Province,City,Sort,"
                             "[Level]) VALUES(?,?,?,'华南','一组','直营','广东',?,'A类',1)",
                             -1, &insert, nullptr),
          db);
    const char* const cities[] = {"北京", "上海", "深圳", "杭州", "南京", "武汉", "成都", "重庆", "西安", "长沙"};
    const char* const kinds[] = {"专卖店", "百货专柜", "奥莱店", "批发部", "折扣店"};
    for (int i = 0; i < count; ++i) {
        const QByteArray id = "KH" + QByteArray::number(i).rightJustified(7, '0');
        const char* city = cities[i % 10];
        QByteArray abbrev = QByteArray(city) + kinds[i % 5] + QByteArray::number(i % 97);
        if (i % 100 == 0)
            abbrev = "广州旗舰店" + QByteArray::number(i / 100);
        sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, abbrev.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, (abbrev + "有限公司").constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, city, -1, SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

struct Timing {
    double wall;
    double cpu;
    int rows;
};

// One search of the typed text, from the box's change until the whole result is read.
Timing search(pickers::MasterDataPicker& picker, const QString& text)
{
    auto* box = picker.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
    auto* runner = picker.findChild<common::SearchRunner*>();
    box->setText(QString());
    runner->FinishRead();
    QApplication::processEvents();
    QElapsedTimer timer;
    const std::clock_t start = std::clock();
    timer.start();
    box->setText(text);
    runner->FinishRead();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    const double cpu = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
    const auto* grid = picker.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
    return {wall, cpu, grid->Rows() - grid->FixedRows()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the lists are drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int customers = 100000;
    int rounds = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--customers") == 0)
            customers = atoi(argv[i + 1]);
        else if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = atoi(argv[i + 1]);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("customers.db"));
    makeCustomers(path, customers);

    pickers::MasterDataPicker plain(pickers::CustomerPicker());
    pickers::MasterDataPicker pinyin(pickers::CustomerPicker());
    for (pickers::MasterDataPicker* picker : {&plain, &pinyin}) {
        picker->SetConnection(ado::OpenConnection(QStringLiteral("sqlite:") + path));
        picker->PinyinSearch(picker == &pinyin);
        picker->show();
        picker->InitControls();
    }
    // The same text in both: initials that the plain LIKE does not find, and letters that both
    // find in the keys. Then the name itself in the plain box against its initials in the
    // pinyin box: the same 1,000 rows, so only the finding differs.
    bool met = true;
    const std::pair<QString, QString> pairs[] = {{QStringLiteral("gzqjd"), QStringLiteral("gzqjd")},
                                                 {QStringLiteral("gz"), QStringLiteral("gz")},
                                                 {QStringLiteral("kh"), QStringLiteral("kh")},
                                                 {QStringLiteral("广州旗舰店"), QStringLiteral("gzqjd")}};
    for (const auto& [plainText, typed] : pairs) {
        std::vector<double> plainWall, plainCpu, pinyinWall, pinyinCpu, ratioCpu, ratioWall;
        int plainRows = 0;
        int pinyinRows = 0;
        for (int round = 0; round <= rounds; ++round) {
            const Timing a = search(plain, plainText);
            const Timing b = search(pinyin, typed);
            plainRows = a.rows;
            pinyinRows = b.rows;
            if (round == 0)
                continue; // warms the caches
            plainWall.push_back(a.wall);
            plainCpu.push_back(a.cpu);
            pinyinWall.push_back(b.wall);
            pinyinCpu.push_back(b.cpu);
            ratioCpu.push_back(b.cpu / std::max(a.cpu, 0.001));
            ratioWall.push_back(b.wall / std::max(a.wall, 0.001));
        }
        std::printf("FIGURE plain \"%s\" %.1f ms cpu %.1f wall (%d rows); pinyin \"%s\" %.1f ms cpu %.1f wall (%d "
                    "rows); ratio %.2f cpu %.2f wall (goal 1.5)\n",
                    qPrintable(plainText), median(plainCpu), median(plainWall), plainRows, qPrintable(typed),
                    median(pinyinCpu), median(pinyinWall), pinyinRows, median(ratioCpu), median(ratioWall));
        met = met && median(ratioWall) <= 1.5;
    }
    std::printf("FIGURE goal %s\n", met ? "met" : "missed");
    return 0;
}
