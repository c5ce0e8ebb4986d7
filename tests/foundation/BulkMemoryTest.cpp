// The store of kept result blocks: a dropped block serves the next result
// of about its size, large blocks lie on huge-page boundaries, what is kept
// stays within its bounds, and blocks are kept only while an ORB lives.
#include "foundation/BulkMemory.h"
#include "foundation/Orb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {
namespace bulk_memory_test {

using qvl_bulk::Block;
using qvl_bulk::keptBytes;
using qvl_bulk::kHugePage;

constexpr std::size_t MiB = std::size_t{1} << 20;

// The library's ORB, as a connection makes it (the reset between tests
// destroys it): the store keeps blocks only while one lives.
void makeOrb()
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    qvl_util::getOrb();
}

class BulkMemory : public testing::Test {
protected:
    void SetUp() override { makeOrb(); }
};

TEST_F(BulkMemory, ADroppedBlockServesTheNextRequestOfAboutItsSize)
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

TEST_F(BulkMemory, LargeBlocksAreWholeHugePagesOnTheirBoundary)
{
    Block block(3 * MiB + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.bytes()) % kHugePage, 0u);
    EXPECT_EQ(block.capacity(), 4 * MiB);
    // Every byte of it is there to write.
    std::memset(block.bytes(), 0x5a, block.capacity());
}

TEST_F(BulkMemory, WhatIsKeptStaysWithinItsBoundAndTheOldestGoesFirst)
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

// The ORB's destruction gives the kept blocks back; a block given back
// while no ORB lives (a result held across the shutdown) is freed, not
// kept; once an ORB is made again, blocks are kept again. Any ORB counts,
// also one the application made itself.
TEST_F(BulkMemory, BlocksAreKeptOnlyWhileAnOrbLives)
{
    {
        Block block(8 * MiB);
    }
    EXPECT_EQ(keptBytes(), 8 * MiB);
    Block heldLarge(8 * MiB);
    Block heldSmall(256 * 1024);
    qvl_util::shutdownOrb();
    EXPECT_EQ(keptBytes(), 0u);
    heldLarge = Block();
    heldSmall = Block();
    EXPECT_EQ(keptBytes(), 0u);

    makeOrb();
    {
        Block block(8 * MiB);
    }
    EXPECT_EQ(keptBytes(), 8 * MiB);
    qvl_util::shutdownOrb();
    EXPECT_EQ(keptBytes(), 0u);

    int argc = 0;
    char *argv[] = {nullptr};
    CORBA::ORB_var own = CORBA::ORB_init(argc, argv);
    {
        Block block(4 * MiB);
    }
    EXPECT_EQ(keptBytes(), 4 * MiB);
    own->destroy();
    EXPECT_EQ(keptBytes(), 0u);
}

// Blocks given back on another thread while the ORB is destroyed: once the
// destruction has returned, none of them stays kept, however the two
// interleaved.
TEST_F(BulkMemory, NoBlockGivenBackDuringTheShutdownStaysKept)
{
    std::atomic<bool> stop{false};
    std::atomic<unsigned> givenBack{0};
    std::thread giver([&] {
        while (!stop.load()) {
            Block block(qvl_bulk::kSmallestKept);
            std::memset(block.bytes(), 1, 64);
            givenBack.fetch_add(1);
        }
    });
    auto waitForMore = [&](unsigned more) {
        const unsigned until = givenBack.load() + more;
        while (givenBack.load() < until)
            std::this_thread::yield();
    };
    waitForMore(100);
    qvl_util::shutdownOrb();
    waitForMore(100);
    stop.store(true);
    giver.join();
    EXPECT_EQ(keptBytes(), 0u);
}

TEST_F(BulkMemory, MovedBlocksAreGivenBackOnce)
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
