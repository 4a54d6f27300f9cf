/*
 * Hands out the large zero-filled blocks behind TBulkAllocator, choosing by size between operator
 * new with memset and an anonymous mapping aligned to 2 MiB. BulkFree must get the byte count
 * BulkAllocate got, since that count alone chooses how the block is released and how much is
 * unmapped. PrefaultPages makes a block's pages present in parallel before its first writes.
 */
#include "platform/BulkMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>

#include "platform/ParallelFor.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// 2 MiB, both the unit mapped sizes are rounded to and the alignment of each mapped block's start.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this, a mapping of its own costs more than it saves.
constexpr std::size_t kMappedFrom = std::size_t(1) << 20;

bool UsesMapping(std::size_t bytes)
{
    return !kSanitized && bytes >= kMappedFrom;
}

std::size_t RoundUpToHugePage(std::size_t bytes)
{
    // Example: 3 MiB plus one byte rounds to 4 MiB, while an exact multiple stays as it is.
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

void* BulkAllocate(std::size_t bytes)
{
    if (!UsesMapping(bytes)) {
        // A zero-byte request still gets a one-byte block, which memset leaves untouched.
        void* block = ::operator new(bytes == 0 ? 1 : bytes);
        std::memset(block, 0, bytes);
        return block;
    }
    // Map a huge page more than needed, keep the aligned middle and give the
    // ends back: huge pages need aligned addresses.
    std::size_t size = RoundUpToHugePage(bytes);
    // Raises when the rounding or the extra huge page of slack would wrap around size_t.
    if (size < bytes || size + kHugePage < size) throw std::bad_alloc();
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    // Example: for 4 MiB, 6 MiB are mapped; a start 0.5 MiB past a boundary gives back 1.5 MiB in
    // front and 0.5 MiB behind.
    std::size_t tail = (start + size + kHugePage) - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Only a hint: without transparent huge pages the block still works.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void BulkFree(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
    if (!UsesMapping(bytes)) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, RoundUpToHugePage(bytes));
}

void PrefaultPages(void* block, std::size_t bytes)
{
    constexpr std::uintptr_t kPage = 4096;
    // Only whole 4096-byte pages inside the block count, so a block under a page leaves end <=
    // begin and nothing is done.
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kPage - 1);
    if (kSanitized || end <= begin) return;
    // One madvise per 2 MiB: 5 MiB of whole pages gives 3 parts.
    const std::size_t parts = (end - begin + kHugePage - 1) / kHugePage;
    ParallelFor(parts, [&](std::size_t part) {
        const std::uintptr_t from = begin + part * kHugePage;
        const std::uintptr_t to = std::min<std::uintptr_t>(end, from + kHugePage);
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
}

void ReturnFreedMemory() noexcept
{
    ::malloc_trim(0);
}
