// What a user types into the filter panel never changes a search statement outside its
// string literals: the statement built from the typed texts, rewritten for SQLite, has the
// same tokens outside literals as the statement built from harmless texts.
//
// Input: a kind byte, a flags byte, then the five typed texts separated by 0x01 bytes.

#include "ado/dberror.h"
#include "ado/tsql/tsqlrewriter.h"
#include "ado/tsql/tsqltoken.h"
#include "billsearch/catalogue/catalogue.h"
#include "billsearch/catalogue/catalogueentry.h"
#include "billsearch/filterclause.h"
#include "panelofentry.h"

#include <QDate>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using billsearch::PanelState;

// The rewritten statement's tokens outside string literals, and how many literals it has.
QStringList skeleton(const QString& sql)
{
    QStringList tokens;
    for (const ado::tsql::TsqlToken& token : ado::tsql::TokenizeTsql(ado::tsql::RewriteForSqlite(sql)))
        tokens << (token.kind == ado::tsql::TsqlToken::Kind::String ? QStringLiteral("'literal'") : token.text);
    return tokens;
}

QString statementOf(const billsearch::CatalogueEntry& entry, const PanelState& panel, bool sortDesc)
{
    return billsearch::CatalogueStatement(entry, billsearch::BuildFilterClause(panel), QString(), sortDesc);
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

    PanelState typed = fuzzsupport::PanelOf(*entry);
    for (int i = 0; i < 2; ++i) {
        typed.posted[size_t(i)].ticked = flags & (1 << i);
        typed.finished[size_t(i)].ticked = flags & (1 << (2 + i));
    }
    if (flags & 0x10)
        typed.dates[0].begin = QDate(2026, 12, 1);
    if (flags & 0x20)
        typed.dates[0].end = QDate(2026, 12, 13);
    PanelState harmless = typed;
    for (int i = 0; i < 5; ++i) {
        const QString text = QString::fromUtf8(texts.value(i));
        PanelState::Text& slot = i < 3 ? typed.texts[size_t(i)] : typed.combos[size_t(i - 3)];
        PanelState::Text& same = i < 3 ? harmless.texts[size_t(i)] : harmless.combos[size_t(i - 3)];
        slot.text = text;
        same.text = text.isEmpty() ? QString() : QStringLiteral("a");
    }

    const bool sortDesc = flags & 0x40;
    try {
        const QStringList got = skeleton(statementOf(*entry, typed, sortDesc));
        const QStringList expected = skeleton(statementOf(*entry, harmless, sortDesc));
        if (got != expected) {
            std::fprintf(stderr, "typed text changed the statement:\n%s\n",
                         qPrintable(ado::tsql::RewriteForSqlite(statementOf(*entry, typed, sortDesc))));
            std::abort();
        }
    } catch (const ado::DbError& error) {
        std::fprintf(stderr, "a search statement was refused: %s\n", error.what());
        std::abort();
    }
    return 0;
}
