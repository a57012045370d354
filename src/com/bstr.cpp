/*
 * Supplies the BSTR allocation functions with C linkage and the conversions between QString and
 * BSTR. ToBstr and FromBstr go through SysAllocStringLen and SysStringLen, so every BSTR made here
 * is freed by SysFreeString, which steps back to the block start before free.
 */
#include "com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <new>

// A BSTR block: a 32-bit byte length, the characters, a NUL character. The BSTR points
// at the characters, four bytes into the malloc'ed block.

namespace com {

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// Only meaningful for a BSTR from SysAllocStringLen, whose length prefix sits just before the
// characters.
std::uint32_t* prefixOf(BSTR text) { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix); }

} // namespace

BSTR ToBstr(const QString& text)
{
    // The length is passed explicitly, so embedded NUL characters are kept.
    BSTR result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
    if (!result)
        throw std::bad_alloc();
    return result;
}

QString FromBstr(const OLECHAR* text)
{
    if (!text)
        return {};
    return QString::fromUtf16(text, SysStringLen(const_cast<BSTR>(text)));
}

extern "C" {

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    // The string ends at its first NUL.
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // With two-byte characters, a length of 5 gives 10 bytes and a 16-byte block.
    const std::size_t bytes = std::size_t(length) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto byteLength = std::uint32_t(bytes);
    std::memcpy(block, &byteLength, kPrefix);
    auto* characters = reinterpret_cast<OLECHAR*>(block + kPrefix);
    // A null text yields a zero-filled string of the requested length.
    if (text)
        std::memcpy(characters, text, bytes);
    else
        std::memset(characters, 0, bytes);
    characters[length] = 0;
    return characters;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(prefixOf(text));
}

// The prefix holds bytes, so it is divided back into characters.
UINT SysStringLen(BSTR text) { return text ? *prefixOf(text) / sizeof(OLECHAR) : 0; }

} // extern "C"

} // namespace com
