#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ado {

/// Where an index falls in a sequence of chunks whose sizes double from 2^FirstLog2 up to
/// 2^LastLog2 and then stay at 2^LastLog2: small sequences stay small, large ones waste at
/// most one chunk, and no element ever moves once it is stored.
template <int FirstLog2, int LastLog2>
struct ChunkLayout {
    static constexpr std::size_t kFirst = std::size_t(1) << FirstLog2;
    static constexpr std::size_t kLast = std::size_t(1) << LastLog2;
    static constexpr int kGrowing = LastLog2 - FirstLog2; // chunks before the fixed size
    static constexpr std::size_t kGrowingTotal = kFirst * ((std::size_t(1) << kGrowing) - 1);

    static std::size_t ChunkSize(std::size_t chunk) { return chunk < std::size_t(kGrowing) ? kFirst << chunk : kLast; }
    /// The first index of a chunk.
    static std::size_t ChunkStart(std::size_t chunk)
    {
        return chunk < std::size_t(kGrowing) ? kFirst * ((std::size_t(1) << chunk) - 1)
                                             : kGrowingTotal + (chunk - kGrowing) * kLast;
    }
    /// The chunk of an index and the index's place in it.
    static std::pair<std::size_t, std::size_t> Locate(std::size_t index)
    {
        if (index < kGrowingTotal) {
            const std::size_t chunk = std::size_t(std::bit_width(index / kFirst + 1)) - 1;
            return {chunk, index - kFirst * ((std::size_t(1) << chunk) - 1)};
        }
        const std::size_t rest = index - kGrowingTotal;
        return {kGrowing + rest / kLast, rest % kLast};
    }
};

/// An append-only array of trivially copyable values stored in chunks (ChunkLayout) that
/// are never reallocated: appending never copies what is stored, and memory grows by at
/// most one chunk at a time. Random access costs a few bit operations.
template <typename T>
class ChunkedArray {
public:
    using Layout = ChunkLayout<4, 13>;

    ChunkedArray() = default;
    ChunkedArray(ChunkedArray&& other) noexcept { *this = std::move(other); }
    ChunkedArray& operator=(ChunkedArray&& other) noexcept
    {
        // The free room of the last chunk goes with the chunks.
        if (this == &other)
            return *this;
        m_chunks = std::move(other.m_chunks);
        m_size = std::exchange(other.m_size, 0);
        m_tail = std::exchange(other.m_tail, nullptr);
        m_room = std::exchange(other.m_room, 0);
        other.m_chunks.clear();
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void push_back(T value)
    {
        if (m_room == 0) [[unlikely]]
            grow();
        *m_tail++ = value;
        --m_room;
        ++m_size;
    }

    /// The last value; only when not empty.
    T& back() { return m_tail[-1]; }

    T& operator[](std::size_t index)
    {
        const auto [chunk, offset] = Layout::Locate(index);
        return m_chunks[chunk][offset];
    }
    const T& operator[](std::size_t index) const
    {
        const auto [chunk, offset] = Layout::Locate(index);
        return m_chunks[chunk][offset];
    }

    /// Calls run(values, n) for the first `count` values, a chunk's stretch at a time.
    template <typename Run>
    void ForEachRun(std::size_t count, Run&& run) const
    {
        for (std::size_t chunk = 0; count > 0; ++chunk) {
            const std::size_t n = std::min(count, Layout::ChunkSize(chunk));
            run(static_cast<const T*>(m_chunks[chunk].get()), n);
            count -= n;
        }
    }

    /// Appends convert(v) for each of the first `count` values of `from`, in stretches that
    /// the compiler can turn into vector code.
    template <typename S, typename Convert>
    void AppendConverted(const ChunkedArray<S>& from, std::size_t count, Convert&& convert)
    {
        from.ForEachRun(count, [&](const S* values, std::size_t n) {
            while (n > 0) {
                if (m_room == 0)
                    grow();
                const std::size_t k = std::min(n, m_room);
                for (std::size_t i = 0; i < k; ++i)
                    m_tail[i] = convert(values[i]);
                m_tail += k;
                m_room -= k;
                m_size += k;
                values += k;
                n -= k;
            }
        });
    }

    void clear()
    {
        m_chunks.clear();
        m_chunks.shrink_to_fit();
        m_size = 0;
        m_tail = nullptr;
        m_room = 0;
    }

    /// Bytes held, chunks and chunk table.
    std::size_t capacityBytes() const
    {
        std::size_t bytes = m_chunks.capacity() * sizeof(std::unique_ptr<T[]>);
        for (std::size_t chunk = 0; chunk < m_chunks.size(); ++chunk)
            bytes += Layout::ChunkSize(chunk) * sizeof(T);
        return bytes;
    }

private:
    // Makes room for the next value: the rest of its chunk, a new chunk when it starts one.
    void grow()
    {
        const auto [chunk, offset] = Layout::Locate(m_size);
        if (chunk == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(Layout::ChunkSize(chunk)));
        m_tail = m_chunks[chunk].get() + offset;
        m_room = Layout::ChunkSize(chunk) - offset;
    }

    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_size = 0;
    T* m_tail = nullptr;    // where the next value goes, in the last chunk
    std::size_t m_room = 0; // values that still fit the last chunk
};

} // namespace ado
