#pragma once

#include "ado/chunkedarray.h"

#include <QtGlobal>
#include <cstring>
#include <string_view>
#include <utility>

namespace ado {

/// Append-only storage of UTF-8 texts, each addressed by 32 bits. Texts are kept in blocks
/// that are never reallocated (1 KB doubling up to 64 KB; a longer text gets a block of
/// its own), each text behind its length as a variable-length number: a text of fewer
/// than 128 bytes costs one byte more than its bytes. Holds at most 4 GB of text.
///
/// Another arena's texts can be taken over whole (Adopt): its blocks become this arena's,
/// each of its texts found at a fixed distance from its old address, without a byte copied.
/// The address space is then a row of segments, the last one open for appending.
class TextArena {
public:
    /// Stores a text and returns its address; false when the arena is full.
    bool Append(const char* utf8, std::size_t length, quint32& address)
    {
        // A short text that fits the block being filled: its length byte and its bytes.
        if (length < 0x80 && length < m_room.left) [[likely]] {
            address = quint32(m_base + m_used);
            *m_room.tail = char(length);
            std::memcpy(m_room.tail + 1, utf8, length);
            m_room.tail += length + 1;
            m_room.left -= length + 1;
            m_used += length + 1;
            return true;
        }
        return appendToNewPlace(utf8, length, address);
    }
    std::string_view At(quint32 address) const
    {
        if (address >= m_base) [[likely]]
            return read(m_blocks, address - m_base);
        return closedAt(address);
    }
    /// Takes over every text of `other`, which is left empty: a text at address a there is at
    /// `base` + a here. False, with nothing taken, when the addresses would pass 4 GB.
    bool Adopt(TextArena&& other, quint32& base);
    /// Ends appending to the blocks written so far and gives back the unused end of the last
    /// one (an arena that is handed on whole); later texts go to new blocks.
    void Trim();
    /// Bytes held by the blocks and their tables.
    std::size_t CapacityBytes() const;

private:
    using Layout = ChunkLayout<10, 16>;

    // A range of addresses whose blocks are no longer appended to.
    struct Segment {
        quint64 base;
        quint64 end;
        std::vector<char*> blocks; // by block number of the address less base
    };

    // The free end of the block being filled. Moving an arena leaves the old one none.
    struct Room {
        char* tail = nullptr;
        std::size_t left = 0;
        Room() = default;
        Room(Room&& other) noexcept : tail(std::exchange(other.tail, nullptr)), left(std::exchange(other.left, 0)) {}
        Room& operator=(Room&& other) noexcept
        {
            tail = std::exchange(other.tail, nullptr);
            left = std::exchange(other.left, 0);
            return *this;
        }
    };

    bool appendToNewPlace(const char* utf8, std::size_t length, quint32& address);
    static std::string_view read(const std::vector<char*>& blocks, std::size_t address);
    std::string_view closedAt(quint32 address) const;
    void close(Segment segment);

    // The open segment: addresses m_base + [0, m_used).
    std::vector<char*> m_blocks; // by block number; null for a number a long text skipped
    std::size_t m_used = 0;      // next free address, less m_base
    quint64 m_base = 0;
    std::vector<Segment> m_closed;  // in address order, all below m_base
    std::vector<quint32> m_regions; // per 64 KB of addresses: the first closed segment reaching it
    std::vector<std::unique_ptr<char[]>> m_owned;
    std::size_t m_allocated = 0;
    Room m_room;
};

} // namespace ado
