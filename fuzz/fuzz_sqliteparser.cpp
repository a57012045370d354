// The search statements of the bill dialogs, judged by the database's own parser instead of
// the project's tokenizer: for random panel inputs the whole statement with its filter
// clause, rewritten for SQLite as the connection does, must prepare against the demo
// schema as exactly one statement, and every typed text must come back from SQLite's
// compiled program as the literal '%' + text + '%' (upper-cased where the entry upper-cases
// its clause), with nothing added or lost. The program
// must be the one that harmless texts give, but for those literals.
//
// Input: a kind byte, a flags byte, then the five typed texts (three text boxes, two combos)
// separated by 0x01 bytes.

#include "ado/dberror.h"
#include "ado/tsql/tsqlrewriter.h"
#include "billsearch/catalogue/catalogue.h"
#include "billsearch/catalogue/catalogueentry.h"
#include "billsearch/filterclause.h"
#include "panelofentry.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using billsearch::PanelState;
using billsearch::Slot;

[[noreturn]] void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, qPrintable(detail));
    std::abort();
}

// An in-memory database with the demo schema, made once.
sqlite3* demoDatabase()
{
    static sqlite3* db = [] {
        QFile file(QStringLiteral(QIV_DEMO_SCHEMA));
        if (!file.open(QIODevice::ReadOnly))
            fail("the demo schema cannot be read", file.fileName());
        sqlite3* handle = nullptr;
        char* error = nullptr;
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK
            || sqlite3_exec(handle, file.readAll().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            fail("the demo schema does not load", QString::fromUtf8(error ? error : sqlite3_errmsg(handle)));
        return handle;
    }();
    return db;
}

// The slot of the i-th text (three text boxes, then two combos).
Slot textSlot(int i)
{
    static const Slot kTextSlots[5] = {Slot::Text0, Slot::Text1, Slot::Text2, Slot::Combo0, Slot::Combo1};
    return kTextSlots[i];
}

PanelState::Text& slotAt(PanelState& panel, int i)
{
    return i < 3 ? panel.texts[size_t(i)] : panel.combos[size_t(i - 3)];
}

// What SQLite compiled a statement into: its opcodes in order, and the string constants
// (the literals) its program loads.
struct Program {
    QStringList opcodes;
    QStringList strings;
};

// Prepares sql as SQLite does for the connection: it must compile, and nothing but blanks,
// comments and semicolons may follow its first statement. Returns the compiled program.
Program compile(const QString& sql)
{
    sqlite3* db = demoDatabase();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK || !statement)
        fail("SQLite refuses the statement:", QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral("\n") + sql);
    sqlite3_finalize(statement);
    for (const char* end = text.constData() + text.size(); tail && tail < end;) {
        sqlite3_stmt* more = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &more, &after);
        sqlite3_finalize(more);
        if (rc != SQLITE_OK || more || !after || after <= tail)
            fail("the text holds a second statement:", sql);
        tail = after;
    }

    Program program;
    const QByteArray explain = "EXPLAIN " + text;
    if (sqlite3_prepare_v2(db, explain.constData(), int(explain.size()), &statement, nullptr) != SQLITE_OK)
        fail("SQLite cannot explain the statement:", sql);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString opcode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        program.opcodes << opcode;
        if (opcode == QLatin1String("String8"))
            program.strings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 5)));
    }
    sqlite3_finalize(statement);
    return program;
}

// The search statement with the panel's filter clause, rewritten as the connection does.
QString rewritten(const billsearch::CatalogueEntry& entry, const PanelState& panel, bool sortDesc)
{
    const QString clause = billsearch::BuildFilterClause(panel);
    return ado::tsql::RewriteForSqlite(billsearch::CatalogueStatement(entry, clause, QString(), sortDesc));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<fuzzsupport::PanelInput> input = fuzzsupport::ReadPanelInput(data, size);
    if (!input)
        return 0;
    const billsearch::CatalogueEntry* entry = input->entry;
    const uint8_t flags = input->flags;
    const QList<QByteArray>& texts = input->texts;

    fuzzsupport::ShownSlots shown{};
    PanelState typed = fuzzsupport::PanelOf(*entry, &shown);
    const auto isShown = [&shown](Slot slot) { return shown[size_t(slot)]; };
    for (int i = 0; i < 2; ++i) {
        typed.posted[size_t(i)].ticked = isShown(Slot::Posted) && (flags & (1 << i));
        typed.finished[size_t(i)].ticked = isShown(Slot::Finished) && (flags & (1 << (2 + i)));
    }
    if ((flags & 0x10) && isShown(Slot::Date0))
        typed.dates[0].begin = QDate(2026, 12, 1);
    if ((flags & 0x20) && isShown(Slot::Date0))
        typed.dates[0].end = QDate(2026, 12, 13);
    const bool sortDesc = flags & 0x40;

    // Harmless texts: "h" and the number of the first slot typed alike, so that equal texts
    // stay equal and different ones different.
    PanelState harmless = typed;
    QStringList expected, standIns;
    for (int i = 0; i < 5; ++i) {
        const QString text = QString::fromUtf8(texts.value(i));
        if (text.contains(QChar(0)))
            return 0; // the connection refuses a NUL before the engine sees the statement
        if (!isShown(textSlot(i)) || slotAt(typed, i).tag.isEmpty() || text.isEmpty())
            continue; // no box to type into
        int first = i;
        for (int j = 0; j < i; ++j)
            if (slotAt(typed, j).text == text)
                first = std::min(first, j);
        slotAt(typed, i).text = text;
        slotAt(harmless, i).text = QStringLiteral("h%1").arg(first);
        // The purchase-order family upper-cases its whole clause, literals included.
        const bool upper = entry->treatment == billsearch::ClauseTreatment::SupplierFromPurchaseOrder;
        const QString literal = QLatin1Char('%') + text + QLatin1Char('%');
        const QString standIn = QStringLiteral("%h%1%").arg(first);
        expected << (upper ? literal.toUpper() : literal);
        standIns << (upper ? standIn.toUpper() : standIn);
    }

    try {
        const QString statement = rewritten(*entry, typed, sortDesc);
        const Program got = compile(statement);
        const Program model = compile(rewritten(*entry, harmless, sortDesc));
        if (got.opcodes != model.opcodes)
            fail("a typed text changed the compiled statement:", statement);
        // The literals: those of the harmless statement, each stand-in read back as its text.
        QStringList want = model.strings;
        for (QString& literal : want) {
            const qsizetype at = standIns.indexOf(literal);
            if (at >= 0)
                literal = expected[at];
        }
        QStringList have = got.strings;
        std::sort(want.begin(), want.end());
        std::sort(have.begin(), have.end());
        if (have != want)
            fail("a typed text was not read back whole as its literal:", statement);
        for (const QString& literal : expected)
            if (!got.strings.contains(literal))
                fail("a typed text is missing from the statement's literals:",
                     literal + QStringLiteral("\n") + statement);
    } catch (const ado::DbError& error) {
        fail("a search statement was refused:", QString::fromUtf8(error.what()));
    }
    return 0;
}
