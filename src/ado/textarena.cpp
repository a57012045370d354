/*
 * Keeps UTF-8 texts in blocks laid out by ChunkLayout, each text preceded by its length as a 7-bit
 * variable-length number and found by a 32-bit address. The header's inline Append writes short
 * texts into the current block's free room (m_room); appendToNewPlace handles long texts and full
 * blocks. Trim and Adopt close the open range into a Segment in m_closed, with m_regions mapping
 * each 64 KB of addresses to its first segment, so closedAt finds old addresses with a short scan.
 * Adopt takes another arena's blocks at an offset, so its texts stay readable without copying.
 */
#include "ado/textarena.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ado {

namespace {

// Bytes the length prefix takes, seven bits each: 127 gives 1, 128 gives 2, 16384 gives 3.
std::size_t lengthBytes(std::size_t length)
{
    std::size_t bytes = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++bytes;
    }
    return bytes;
}

// 2^32; an arena's addresses must end at or below 2^32 - 1, so every address fits a quint32.
constexpr quint64 kAddresses = quint64(std::numeric_limits<quint32>::max()) + 1;
constexpr int kRegionLog2 = 16;

} // namespace

bool TextArena::appendToNewPlace(const char* utf8, std::size_t length, quint32& address)
{
    const std::size_t need = lengthBytes(length) + length;
    auto [block, offset] = Layout::Locate(m_used);
    // A new place is needed when the position has no block yet or the text does not fit the rest
    // of its block.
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
        // For a run, all its numbers count, not only the bytes allocated; false leaves the arena
        // unchanged.
        if (m_base + start + (numbers > 1 ? numbers * Layout::kLast : size) > kAddresses - 1)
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
    address = quint32(m_base + m_used);
    std::size_t rest = length;
    // Low seven bits first, the high bit set on every byte but the last: 300 is written 0xAC,
    // 0x02, and read() undoes it.
    while (rest >= 0x80) {
        *out++ = char(0x80 | (rest & 0x7F));
        rest >>= 7;
    }
    *out++ = char(rest);
    if (length)
        std::memcpy(out, utf8, length);
    m_used += need;
    // After a run, appending goes on at the number past it, and the emptied room sends the next
    // Append here.
    if (m_blocks.size() > block + 1) { // a long text's run: nothing else goes after it
        m_used = Layout::ChunkStart(m_blocks.size());
        m_room = Room();
    } else {
        m_room.tail = out + length;
        m_room.left = Layout::ChunkSize(block) - (offset + need);
    }
    return true;
}

std::string_view TextArena::read(const std::vector<char*>& blocks, std::size_t address)
{
    const auto [block, offset] = Layout::Locate(address);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(blocks[block] + offset);
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *in++;
        length |= std::size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return {reinterpret_cast<const char*>(in), length};
}

std::string_view TextArena::closedAt(quint32 address) const
{
    // The region's entry is the first segment reaching it; the scan moves on to the last segment
    // starting at or below the address.
    std::size_t i = m_regions[address >> kRegionLog2];
    while (i + 1 < m_closed.size() && m_closed[i + 1].base <= address)
        ++i;
    const Segment& segment = m_closed[i];
    return read(segment.blocks, address - segment.base);
}

void TextArena::close(Segment segment)
{
    // Empty segments are not kept, so each region entry points to a segment that covers some
    // address.
    if (segment.end <= segment.base)
        return;
    const auto index = quint32(m_closed.size());
    // Only regions not yet mapped get this segment, so segments must be closed in rising address
    // order.
    while (m_regions.size() <= ((segment.end - 1) >> kRegionLog2))
        m_regions.push_back(index);
    m_closed.push_back(std::move(segment));
}

void TextArena::Trim()
{
    m_room = Room();
    if (m_used == 0)
        return;
    // The last block gets only the bytes in use (no text is appended to it any more).
    const auto [block, offset] = Layout::Locate(m_used - 1);
    // Only a last block that is the newest owned allocation is shrunk; m_used - 1 locates its last
    // written byte.
    if (block < m_blocks.size() && m_blocks[block] && offset + 1 < Layout::ChunkSize(block) && !m_owned.empty()
        && m_owned.back().get() == m_blocks[block]) {
        const std::size_t used = offset + 1;
        auto exact = std::make_unique_for_overwrite<char[]>(used);
        std::memcpy(exact.get(), m_blocks[block], used);
        m_allocated -= Layout::ChunkSize(block) - used;
        m_blocks[block] = exact.get();
        m_owned.back() = std::move(exact);
    }
    close({m_base, m_base + m_used, std::move(m_blocks)});
    m_base += m_used;
    m_blocks = {};
    m_used = 0;
}

bool TextArena::Adopt(TextArena&& other, quint32& adoptedBase)
{
    const quint64 end = other.m_base + other.m_used;
    // Nothing to take: the base is where this arena's next text would go.
    if (end == 0) {
        adoptedBase = quint32(m_base + m_used);
        return true;
    }
    // The open segment is closed first so the adopted range starts past every address used here.
    if (m_used > 0) {
        // What was appended here so far stays where it is; appending goes on after the
        // adopted texts.
        m_room = Room();
        close({m_base, m_base + m_used, std::move(m_blocks)});
        m_base += m_used;
        m_blocks = {};
        m_used = 0;
    }
    // Checked after closing, when m_base already counts everything appended here.
    if (m_base + end > kAddresses - 1)
        return false;
    const quint64 base = m_base;
    for (Segment& segment : other.m_closed)
        close({base + segment.base, base + segment.end, std::move(segment.blocks)});
    close({base + other.m_base, base + end, std::move(other.m_blocks)});
    m_base = base + end;
    for (std::unique_ptr<char[]>& block : other.m_owned)
        m_owned.push_back(std::move(block));
    m_allocated += other.m_allocated;
    // `other` is left empty, its tables' storage kept: it is freed with `other`, on the
    // thread that allocated it (see Recordset::AppendRows).
    other.m_owned.clear();
    other.m_closed.clear();
    other.m_regions.clear();
    other.m_blocks.clear();
    other.m_used = 0;
    other.m_base = 0;
    other.m_allocated = 0;
    other.m_room = Room();
    adoptedBase = quint32(base);
    return true;
}

std::size_t TextArena::CapacityBytes() const
{
    // Text bytes allocated plus the capacity of each table, closed segments' block tables
    // included.
    std::size_t bytes = m_allocated + m_blocks.capacity() * sizeof(char*) + m_regions.capacity() * sizeof(quint32)
                        + m_owned.capacity() * sizeof(std::unique_ptr<char[]>) + m_closed.capacity() * sizeof(Segment);
    for (const Segment& segment : m_closed)
        bytes += segment.blocks.capacity() * sizeof(char*);
    return bytes;
}

} // namespace ado
