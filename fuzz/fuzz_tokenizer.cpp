// The tokenizer takes any text: joining the tokens gives the text back, and no token is empty.

#include "ado/tsql/tsqltoken.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString joined;
    for (const ado::tsql::TsqlToken& token : ado::tsql::TokenizeTsql(sql)) {
        if (token.text.isEmpty())
            std::abort();
        joined += token.text;
    }
    if (joined != sql)
        std::abort();
    return 0;
}
