#include "MainLoopWait.h"
#include "MemoryRelease.h"

#include <fstream>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <memory>
#include <vector>

// Memory the process no longer uses goes back to the system: a window that
// stays hidden lets go of its surface and renderer, and freed heap pages are
// returned.
namespace {
using namespace std::chrono_literals;

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

TEST(MemoryRelease, AWindowThatStaysHiddenGivesBackItsSurfaceUntilItIsShownAgain)
{
    Gtk::Window window;
    window.set_child(*Gtk::make_managed<Gtk::Label>("Korvalis'A Hoşgeldiniz"));
    window.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return window.get_mapped(); }));

    window.set_visible(false);
    MemoryRelease::releaseHiddenWindow(window);
    EXPECT_TRUE(window.get_realized());
    ASSERT_TRUE(drainMainLoop());
    EXPECT_FALSE(window.get_realized());
    EXPECT_EQ(window.get_surface(), nullptr);

    window.present();
    EXPECT_TRUE(runMainLoopUntil([&] { return window.get_mapped(); }));
}

TEST(MemoryRelease, AWindowShownAgainOrGoneMeanwhileIsLeftAlone)
{
    Gtk::Window shownAgain;
    shownAgain.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return shownAgain.get_mapped(); }));
    shownAgain.set_visible(false);
    MemoryRelease::releaseHiddenWindow(shownAgain);
    shownAgain.present();
    ASSERT_TRUE(drainMainLoop());
    EXPECT_TRUE(shownAgain.get_realized());
    EXPECT_TRUE(shownAgain.get_mapped());

    auto gone = std::make_unique<Gtk::Window>();
    gone->present();
    ASSERT_TRUE(runMainLoopUntil([&] { return gone->get_mapped(); }));
    gone->set_visible(false);
    MemoryRelease::releaseHiddenWindow(*gone);
    gone.reset();
    EXPECT_TRUE(drainMainLoop());
}

TEST(MemoryRelease, FreedHeapPagesGoBackToTheSystem)
{
    // Many small blocks, then one kept above them: freeing the blocks leaves
    // their pages inside the heap, where the allocator keeps them.
    constexpr std::size_t kBlocks = 64 * 1024;
    constexpr std::size_t kBlockSize = 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlockSize]);
        std::fill_n(blocks.back().get(), kBlockSize, static_cast<char>(i));
    }
    const auto kept = std::make_unique<char[]>(kBlockSize);
    blocks.clear();
    const long before = residentKiB();

    MemoryRelease::releaseFreedMemoryAfter(0.05);
    // Not at once: later, from the main loop.
    EXPECT_GT(residentKiB(), before - 8 * 1024);
    runMainLoopFor(300ms);
    // Most of the 64 MB.
    EXPECT_LT(residentKiB(), before - 40 * 1024) << "before " << before << " KiB";
}
}
