// The game round its levels (menu, tutorial, the three stages, menu) a few times: once the
// first cycles have filled what stays for the run (fonts, the GUI's skin, the pools'
// chunks, the sound device's buffers), another cycle must neither hold more of the heap
// nor leave more resident, read as the game leaves it: its large blocks (textures) went
// back to the system when freed, and the heap keeps its small freed ones for reuse.
#include "core/AddressSanitizer.h"
#include "core/SmartPointer.h"
#include "engine/EngineMain.h"
#include "game/app/MyGame.h"
#include "platform/Quit.h"
#include "platform/Window.h"
#include "renderer/IRenderer.h"
#include "tests/support/LevelCycles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Enough frames in each level for its objects to start, animate and play their sounds.
constexpr int kFramesPerStop = 10;
// The menu is read once it has run a second of frames.
constexpr int kMenuFramesBeforeReading = 70;
constexpr int kWarmUpCycles = 1;
constexpr int kMeasuredCycles = 2;
// What a cycle may add without its level keeping anything: Lua's collector and the
// allocator's own records do not land on exactly the same bytes each time.
constexpr double kAllowedHeapGrowthPerCycleMegabytes = 0.5;
// A level's textures alone are tens of megabytes (a stage's ground alone is 30): memory
// kept from each level shows far above this. With the heap in use flat to the kilobyte,
// the private resident memory still moves by up to 6.5 MB over two cycles when the
// machine is loaded (eight copies of this test side by side).
constexpr double kAllowedResidentGrowthMegabytes = 10.0;

class LevelCyclesMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
#if CORE_ADDRESS_SANITIZER
        // The sanitizer's allocator holds freed blocks back on purpose and keeps its
        // own records beside them, so resident memory says nothing of the game there;
        // and a cycle of level loads costs minutes in it. Leaks at exit are every game
        // test's check.
        GTEST_SKIP() << "resident memory is measured in builds without AddressSanitizer";
#endif
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_Application = CreateApplication("");
        m_Game = dynamic_cast<MyGame*>(m_Application.Get());
        ASSERT_NE(m_Game, nullptr);
        // The test reads memory, not pixels: a tiny window keeps each frame's fill cheap.
        m_Game->GetWindow()->SetClientSize(16, 16);
        if (m_Game->GetRenderer() != nullptr) m_Game->GetRenderer()->Present();
        m_Game->LockFrameRate(false);
        m_Game->Update();
    }

    void TearDown() override {
        if (!m_Application) return;
        m_Application->Shutdown();
        m_Game = nullptr;
        m_Application = nullptr;
        PAL::PumpMessages();
    }

    LevelCycles::StepFrame Step() {
        // Presented as the game's loop does: the graphics driver frees a texture only
        // once the frames drawn with it have been flushed.
        return [this] {
            m_Game->FrameStep(kFrameSeconds);
            m_Game->EndFrame();
            PAL::PumpMessages();
        };
    }

    Core::SmartPointer<Engine::Application> m_Application;
    MyGame* m_Game = nullptr;
};

TEST_F(LevelCyclesMemoryTest, ACycleRoundTheLevelsKeepsNothing) {
    ASSERT_TRUE(LevelCycles::GoToMenu(*m_Game, Step()));
    for (int cycle = 0; cycle < kWarmUpCycles; ++cycle)
        ASSERT_TRUE(LevelCycles::RunCycle(*m_Game, Step(), kFramesPerStop, nullptr));
    for (int frame = 0; frame < kMenuFramesBeforeReading; ++frame) Step()();
    const double heapBefore = LevelCycles::HeapMegabytesInUse();
    const double residentBefore = LevelCycles::PrivateResidentMegabytes();
    double heap = heapBefore;
    double resident = residentBefore;
    for (int cycle = 0; cycle < kMeasuredCycles; ++cycle) {
        ASSERT_TRUE(LevelCycles::RunCycle(*m_Game, Step(), kFramesPerStop, nullptr));
        for (int frame = 0; frame < kMenuFramesBeforeReading; ++frame) Step()();
        heap = LevelCycles::HeapMegabytesInUse();
        resident = LevelCycles::PrivateResidentMegabytes();
        std::printf("after cycle %d: heap in use %.2f MB, private resident %.2f MB (resident in all %.2f MB)\n",
                    kWarmUpCycles + cycle + 1, heap, resident, LevelCycles::ResidentMegabytes());
    }
    EXPECT_LE(heap - heapBefore, kAllowedHeapGrowthPerCycleMegabytes * kMeasuredCycles)
        << "the heap in use grew from " << heapBefore << " MB to " << heap << " MB";
    EXPECT_LE(resident - residentBefore, kAllowedResidentGrowthMegabytes)
        << "private resident memory grew from " << residentBefore << " MB to " << resident << " MB";
}

} // namespace
