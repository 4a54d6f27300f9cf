#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AddressSpace.h"

namespace {

TEST(ParallelFor, RunsEveryPartOnceAlsoWhenNested)
{
    for (std::size_t count : {0u, 1u, 7u, 1000u}) {
        std::vector<std::atomic<int>> runs(count * 3);
        ParallelFor(count, [&](std::size_t i) {
            // A nested loop runs on the part's own thread.
            ParallelFor(3, [&](std::size_t j) { ++runs[i * 3 + j]; });
        });
        for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "count " << count << " part " << i;
    }
}

TEST(ParallelFor, RaisesTheFailureOfTheLowestPart)
{
    for (int round = 0; round < 20; ++round) {
        try {
            ParallelFor(64, [](std::size_t i) {
                if (i % 10 == 3) throw std::runtime_error("part " + std::to_string(i));
            });
            FAIL() << "no failure raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "part 3");
        }
    }
}

// Loops of two threads at once share the workers: each part runs once, in
// its own loop, and a failure reaches only the caller whose part raised it.
TEST(ParallelFor, LoopsOfSeveralThreadsShareTheWorkers)
{
    auto loops = [](std::size_t parts, bool failing, int& wrong) {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::atomic<int>> runs(parts);
            try {
                ParallelFor(parts, [&](std::size_t i) {
                    ++runs[i];
                    if (failing && i == 5) throw std::runtime_error("failing loop");
                });
                if (failing) ++wrong;
            } catch (const std::runtime_error&) {
                if (!failing) ++wrong;
            }
            for (const auto& count : runs) wrong += count.load() != 1;
        }
    };
    int wrongA = 0;
    int wrongB = 0;
    std::thread other([&] { loops(97, true, wrongB); });
    loops(64, false, wrongA);
    other.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

// Under a limit a loop runs on at most that many threads, its caller's among
// them, and the limit ends with its scope.
TEST(ParallelFor, LimitsTheThreadsOfTheCallersLoops)
{
    const auto threadsOf = [] {
        std::mutex lock;
        std::vector<std::thread::id> seen;
        ParallelFor(256, [&](std::size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const std::lock_guard guard(lock);
            if (std::find(seen.begin(), seen.end(), std::this_thread::get_id()) == seen.end())
                seen.push_back(std::this_thread::get_id());
        });
        return seen;
    };
    const std::size_t width = ParallelWidth();
    for (std::size_t cores : {1u, 2u, 3u}) {
        const TParallelLimit limit(cores);
        const std::vector<std::thread::id> seen = threadsOf();
        EXPECT_LE(seen.size(), cores);
        EXPECT_EQ(ParallelWidth(), std::min(cores, width));
        if (cores == 1) {
            EXPECT_EQ(seen, std::vector{std::this_thread::get_id()});
        }
    }
    EXPECT_EQ(ParallelWidth(), width) << "the limit outlived its scope";
}

TEST(ParallelFor, RunsWhenWorkerThreadsCannotStart)
{
    if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "sanitizer builds cannot limit their address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Room for a thread stack or so, not one per core: the pool starts what
    // it can and the loop still runs every part.
    EXPECT_EXIT(
        {
            LimitAddressSpace(std::uint64_t(12) << 20);
            std::atomic<int> ran{0};
            ParallelFor(100, [&](std::size_t) { ++ran; });
            std::_Exit(ran == 100 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ParallelFor, SlicesCoverEveryItemOnceOnGranuleBounds)
{
    for (std::size_t total : {0u, 5u, 256u, 1000u, 100003u}) {
        std::vector<std::atomic<int>> seen(total);
        ParallelSlices(total, 256, 1000, [&](std::size_t begin, std::size_t end) {
            EXPECT_EQ(begin % 256, 0u);
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
        });
        for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(seen[i].load(), 1) << "total " << total << " item " << i;
    }
}

// Each part is joined once, in order, after it is read, one join at a time
// (ThreadSanitizer watches the plain vectors); no read begins far beyond the
// next join, and the observer is told 0 and then every count joined. Nested
// in a part, the loop runs on the part's own thread.
TEST(ParallelFor, InOrderJoinsEveryPartInOrderAfterItsRead)
{
    for (std::size_t count : {0u, 1u, 5u, 300u}) {
        for (bool nested : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (nested ? " nested" : ""));
            std::vector<std::atomic<int>> read(count);
            std::atomic<std::size_t> joined{0};
            std::atomic<int> wrong{0};
            std::vector<std::size_t> joins;
            std::vector<std::size_t> told;
            auto loop = [&] {
                ParallelInOrder(
                    count,
                    [&](std::size_t i) {
                        wrong += i >= joined + 2 * ParallelWidth();
                        ++read[i];
                    },
                    [&](std::size_t i) {
                        wrong += read[i] != 1;
                        joins.push_back(i);
                        joined = i + 1;
                    },
                    [&](std::size_t n) { told.push_back(n); });
            };
            if (nested) ParallelFor(1, [&](std::size_t) { loop(); });
            else loop();
            std::vector<std::size_t> expected(count + 1);
            for (std::size_t i = 0; i <= count; ++i) expected[i] = i;
            EXPECT_EQ(told, expected);
            expected.pop_back();
            EXPECT_EQ(joins, expected);
            EXPECT_EQ(wrong.load(), 0);
        }
    }
}

// The first failure in the order of the parts ends the joins there, whether
// a read or a join raised it and whichever came first in time; later reads
// that have not begun are skipped.
TEST(ParallelFor, InOrderEndsAtTheFirstFailureInOrder)
{
    struct Row {
        const char* name;
        std::size_t readFails[2];
        std::size_t joinFails;
        const char* message;
        std::size_t joins;
    };
    const Row rows[] = {
        {"reads", {137, 180}, 1000, "read 137", 137},
        {"a join before a read", {80, 190}, 40, "join 40", 41},
        {"a read before a join", {30, 190}, 40, "read 30", 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::size_t> joins;
            std::atomic<std::size_t> reads{0};
            try {
                ParallelInOrder(
                    200,
                    [&](std::size_t i) {
                        ++reads;
                        if (i == row.readFails[0] || i == row.readFails[1])
                            throw std::runtime_error("read " + std::to_string(i));
                    },
                    [&](std::size_t i) {
                        joins.push_back(i);
                        if (i == row.joinFails) throw std::runtime_error("join " + std::to_string(i));
                    });
                FAIL() << "no failure raised";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), row.message);
            }
            EXPECT_EQ(joins.size(), row.joins);
            EXPECT_LE(reads.load(), row.joins + 1 + 2 * ParallelWidth());
        }
    }
}

} // namespace
