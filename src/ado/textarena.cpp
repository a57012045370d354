#include "ado/textarena.h"

#include <cstring>
#include <limits>

namespace ado {

namespace {

std::size_t lengthBytes(std::size_t length)
{
    std::size_t bytes = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++bytes;
    }
    return bytes;
}

} // namespace

bool TextArena::Append(const char* utf8, std::size_t length, quint32& address)
{
    const std::size_t need = lengthBytes(length) + length;
    auto [block, offset] = Layout::Locate(m_used);
    if (block >= m_blocks.size() || offset + need > Layout::ChunkSize(block)) {
        // A text never crosses a block boundary: go on to the next block that takes it.
        if (offset != 0 || block < m_blocks.size())
            ++block;
        if (need > Layout::ChunkSize(block) && block < std::size_t(Layout::kGrowing))
            block = Layout::kGrowing;
        const std::size_t start = Layout::ChunkStart(block);
        const std::size_t size = std::max(need, Layout::ChunkSize(block));
        // A long text takes a run of block numbers, so the next text starts after it.
        const std::size_t numbers = (size + Layout::kLast - 1) / Layout::kLast;
        if (start + (numbers > 1 ? numbers * Layout::kLast : size) > std::numeric_limits<quint32>::max())
            return false;
        m_owned.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_allocated += size;
        m_blocks.resize(block + 1, nullptr);
        m_blocks[block] = m_owned.back().get();
        if (numbers > 1)
            m_blocks.resize(block + numbers, nullptr);
        offset = 0;
        m_used = start;
    }
    char* out = m_blocks[block] + offset;
    address = quint32(m_used);
    std::size_t rest = length;
    while (rest >= 0x80) {
        *out++ = char(0x80 | (rest & 0x7F));
        rest >>= 7;
    }
    *out++ = char(rest);
    if (length)
        std::memcpy(out, utf8, length);
    m_used += need;
    if (m_blocks.size() > block + 1) // a long text's run: nothing else goes after it
        m_used = Layout::ChunkStart(m_blocks.size());
    return true;
}

std::string_view TextArena::At(quint32 address) const
{
    const auto [block, offset] = Layout::Locate(address);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(m_blocks[block] + offset);
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *in++;
        length |= std::size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return {reinterpret_cast<const char*>(in), length};
}

} // namespace ado
