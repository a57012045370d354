// A lookup list of N items (10,000 by default) narrowing as a clerk types "gzqjd" into its
// combo, key by key: from the key event until the narrowed list is shown and painted, against
// the one frame (16 ms) the goal allows. Also the pinyin table's size, its first use and the
// preparation of the items when the list is filled.
//
// bench_pinyin [--items N] [--rounds R]

#include "common/lookupnarrowing.h"
#include "common/pinyin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Deterministic shop-like names from common characters: two of a city, two of a kind of
// shop, a suffix; one in 50 is 广州旗舰店 itself.
QString itemText(int i)
{
    static const QString cities = QStringLiteral("北京上海广州深圳杭州南京武汉成都重庆西安长沙天津苏州厦门青岛");
    static const QString kinds = QStringLiteral("服装面料辅料成品旗舰专卖批发零售");
    static const QString suffixes = QStringLiteral("店仓库部行");
    const int city = (i * 7) % (cities.size() / 2);
    const int kind = (i * 11) % (kinds.size() / 2);
    QString name = cities.mid(city * 2, 2) + kinds.mid(kind * 2, 2) + suffixes[i % suffixes.size()];
    if (i % 50 == 0)
        name = QStringLiteral("广州旗舰店");
    return QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')).leftJustified(10) + QLatin1Char('|') + name;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the lists are drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int items = 10000;
    int rounds = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--items") == 0)
            items = atoi(argv[i + 1]);
        else if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = atoi(argv[i + 1]);
    }

    QElapsedTimer clock;
    clock.start();
    const QStringList first = common::PinyinReadings(U'长');
    const double firstUseMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("FIGURE pinyin_table_bytes %zu\n", common::PinyinTableBytes());
    std::printf("FIGURE pinyin_first_use_ms %.3f (%s)\n", firstUseMs, qPrintable(first.join(QLatin1Char(','))));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    layout->addWidget(combo);
    QStringList texts;
    for (int i = 0; i < items; ++i)
        texts << itemText(i);
    combo->addItems(texts);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    common::LookupNarrowing* narrowing = common::LookupNarrowing::Attach(*combo);
    window.resize(400, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    combo->lineEdit()->setFocus();

    double worst = 0;
    // Pinyin initials that narrow to a few hundred items, and a code whose first key keeps
    // every item in the list.
    for (const QString& typed : {QStringLiteral("gzqjd"), QStringLiteral("kh00")}) {
        std::vector<std::vector<double>> perKey(size_t(typed.size()));
        std::vector<int> offered(size_t(typed.size()));
        for (int round = 0; round <= rounds; ++round) {
            combo->lineEdit()->clear();
            narrowing->Completer()->popup()->hide();
            // Refilling the list makes the narrowing prepare every item again on the first key.
            if (round > 0) {
                combo->clear();
                combo->addItems(texts);
                combo->setCurrentIndex(-1);
                combo->setEditText(QString());
            }
            QApplication::processEvents();
            for (qsizetype k = 0; k < typed.size(); ++k) {
                clock.restart();
                QTest::keyClick(combo->lineEdit(), typed[k].toLatin1());
                QAbstractItemView* popup = narrowing->Completer()->popup();
                if (popup->isVisible())
                    popup->repaint();
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                offered[size_t(k)] = narrowing->Offered();
                if (round > 0) // the first round warms the caches
                    perKey[size_t(k)].push_back(ms);
            }
            QApplication::processEvents();
        }
        for (qsizetype k = 0; k < typed.size(); ++k) {
            const auto& times = perKey[size_t(k)];
            const double most = *std::max_element(times.begin(), times.end());
            worst = std::max(worst, most);
            std::printf("FIGURE narrow_%s_key%lld_ms %.2f (typed \"%s\", %d of %d items offered; rounds %.2f-%.2f)\n",
                        qPrintable(typed), qlonglong(k + 1), median(times), qPrintable(typed.left(k + 1)),
                        offered[size_t(k)], items, *std::min_element(times.begin(), times.end()), most);
        }
    }
    // The items' preparation alone, as the first key does it.
    std::vector<double> prepare;
    for (int round = 0; round < rounds; ++round) {
        clock.restart();
        std::vector<common::PinyinText> prepared;
        prepared.reserve(size_t(items));
        for (const QString& text : texts)
            prepared.emplace_back(text);
        prepare.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("FIGURE narrow_worst_key_ms %.2f (goal 16)\n", worst);
    std::printf("FIGURE prepare_items_ms %.2f (%d items)\n", median(prepare), items);
    std::printf("FIGURE goal %s\n", worst <= 16 ? "met" : "missed");
    return 0;
}
