// The store of kept result blocks: a dropped block serves the next result
// of about its size, large blocks lie on huge-page boundaries, what is kept
// stays within its bounds and goes with the ORB.
#include "foundation/BulkMemory.h"
#include "foundation/Orb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
namespace bulk_memory_test {

using qvl_bulk::Block;
using qvl_bulk::keptBytes;
using qvl_bulk::kHugePage;

constexpr std::size_t MiB = std::size_t{1} << 20;

TEST(BulkMemory, ADroppedBlockServesTheNextRequestOfAboutItsSize)
{
    struct Case {
        const char *what;
        std::size_t first, second;
        bool reused;
    };
    const Case cases[] = {
        {"the same size", 4 * MiB, 4 * MiB, true},
        {"a little smaller", 64 * MiB, 40 * MiB, true},
        {"under half the block", 64 * MiB, 20 * MiB, false},
        {"larger than the block", 4 * MiB, 5 * MiB, false},
        {"a small block, kept", 256 * 1024, 250 * 1024, true},
    };
    for (const Case &c : cases) {
        qvl_bulk::releaseKept();
        void *first = nullptr;
        {
            Block block(c.first);
            ASSERT_GE(block.capacity(), c.first) << c.what;
            std::memset(block.bytes(), 1, c.first);
            first = block.bytes();
        }
        Block next(c.second);
        EXPECT_EQ(next.bytes() == first, c.reused) << c.what;
        EXPECT_GE(next.capacity(), c.second) << c.what;
    }
    // Below the smallest kept size blocks are the C heap's again.
    qvl_bulk::releaseKept();
    {
        Block small(16 * 1024);
    }
    EXPECT_EQ(keptBytes(), 0u);
}

TEST(BulkMemory, LargeBlocksAreWholeHugePagesOnTheirBoundary)
{
    Block block(3 * MiB + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.bytes()) % kHugePage, 0u);
    EXPECT_EQ(block.capacity(), 4 * MiB);
    // Every byte of it is there to write.
    std::memset(block.bytes(), 0x5a, block.capacity());
}

TEST(BulkMemory, WhatIsKeptStaysWithinItsBoundAndTheOldestGoesFirst)
{
    qvl_bulk::releaseKept();
    std::vector<void *> firsts;
    {
        std::vector<Block> held;
        for (int i = 0; i < 6; ++i) // 6 x 60 MiB: more than the 256 MiB kept
            held.emplace_back(60 * MiB);
        for (const Block &b : held)
            firsts.push_back(b.bytes());
    }
    EXPECT_LE(keptBytes(), qvl_bulk::kKeptLimit);
    EXPECT_EQ(keptBytes(), 4 * 60 * MiB);
    // The two given back first are gone; the four later ones serve again.
    std::vector<Block> again;
    for (int i = 0; i < 4; ++i)
        again.emplace_back(60 * MiB);
    for (const Block &b : again) {
        EXPECT_NE(b.bytes(), firsts[0]);
        EXPECT_NE(b.bytes(), firsts[1]);
    }
    EXPECT_EQ(keptBytes(), 0u);

    // A block larger than the bound is never kept.
    {
        Block huge(qvl_bulk::kKeptLimit + MiB);
    }
    EXPECT_EQ(keptBytes(), 0u);

    // Nor more than 64 blocks, however small.
    {
        std::vector<Block> many;
        for (int i = 0; i < 100; ++i)
            many.emplace_back(128 * 1024);
    }
    EXPECT_EQ(keptBytes(), 64u * 128 * 1024);
}

TEST(BulkMemory, TheOrbsShutdownGivesTheKeptBlocksBack)
{
    {
        Block block(8 * MiB);
    }
    EXPECT_EQ(keptBytes(), 8 * MiB);
    qvl_util::shutdownOrb();
    EXPECT_EQ(keptBytes(), 0u);
}

TEST(BulkMemory, MovedBlocksAreGivenBackOnce)
{
    qvl_bulk::releaseKept();
    Block a(4 * MiB);
    Block b(std::move(a));
    EXPECT_EQ(a.bytes(), nullptr);
    Block c;
    c = std::move(b);
    EXPECT_EQ(b.bytes(), nullptr);
    c = Block(); // gives the block back
    EXPECT_EQ(keptBytes(), 4 * MiB);
}

} // namespace bulk_memory_test
} // namespace
