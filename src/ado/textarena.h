#pragma once

#include "ado/chunkedarray.h"

#include <QtGlobal>
#include <string_view>

namespace ado {

/// Append-only storage of UTF-8 texts, each addressed by 32 bits. Texts are kept in blocks
/// that are never reallocated (1 KB doubling up to 64 KB; a longer text gets a block of
/// its own), each text behind its length as a variable-length number: a text of fewer
/// than 128 bytes costs one byte more than its bytes. Holds at most 4 GB of text.
class TextArena {
public:
    /// Stores a text and returns its address; false when the arena is full.
    bool Append(const char* utf8, std::size_t length, quint32& address);
    std::string_view At(quint32 address) const;
    /// Bytes held by the blocks and their table.
    std::size_t CapacityBytes() const { return m_allocated + m_blocks.capacity() * sizeof(char*); }

private:
    using Layout = ChunkLayout<10, 16>;

    std::vector<char*> m_blocks; // by block number; null for a number a long text skipped
    std::vector<std::unique_ptr<char[]>> m_owned;
    std::size_t m_used = 0; // next free address
    std::size_t m_allocated = 0;
};

} // namespace ado
