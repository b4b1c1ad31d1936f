#pragma once
// Large temporary arrays kept for the next use: fresh memory costs a page
// fault and the kernel's zeroing of every page, which for the sources of a
// large step is much of the time of packing them. Blocks are whole 2 MB
// pages (on huge pages where the system offers them); at most a number of
// blocks and of bytes is kept, the largest first.

#include <cstddef>
#include <mutex>
#include <vector>

namespace zem {

class ScratchCache {
public:
    static constexpr std::size_t Granule = std::size_t(2) << 20;

    struct Block {
        void* p = nullptr;
        std::size_t bytes = 0;  // what the block holds, a multiple of Granule
    };

    ScratchCache(std::size_t limitBytes, std::size_t maxBlocks);
    ~ScratchCache();
    ScratchCache(const ScratchCache&) = delete;
    ScratchCache& operator=(const ScratchCache&) = delete;

    // A block of at least bytes: the smallest kept one that holds them, else
    // a new one. std::bad_alloc when there is no memory.
    Block take(std::size_t bytes);
    // Keeps the block for later, or frees it when it is over the limits.
    void give(Block b) noexcept;
    // Frees every kept block.
    void trim() noexcept;

    std::size_t kept_bytes() const;
    std::size_t kept_blocks() const;

private:
    const std::size_t m_limit;
    const std::size_t m_maxBlocks;
    mutable std::mutex m_lock;
    std::vector<Block> m_kept;
    std::size_t m_keptBytes = 0;
};

}  // namespace zem
