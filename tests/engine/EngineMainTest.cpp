// The run function's order and its unwinding on an exception.
#include "core/Clock.h"
#include "engine/Application.h"
#include "engine/EngineMain.h"
#include "math/Frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared by the recording application and the factory, which RunEngine calls through a plain
// function pointer. The destructor's entry is written while RunEngine unwinds, so the log has to
// outlive the application.
std::vector<std::string> g_Calls;

// Records every operation the run function calls, with what the run state was then.
class RecordingApplication : public Engine::Application {
public:
    explicit RecordingApplication(int framesBeforeExit, int throwAtFrame = -1)
        : m_FramesBeforeExit(framesBeforeExit), m_ThrowAtFrame(throwAtFrame) {}
    ~RecordingApplication() override {
        // With scratch=1 and a core count one above the starting value, this entry proves that the
        // application was destroyed before either was released.
        g_Calls.push_back(std::string("destroyed scratch=") + (Math::GetFrustumScratch() ? "1" : "0") +
                          " core=" + std::to_string(Core::GetCoreUseCount()));
    }
    void BeginFrame() override { g_Calls.push_back("BeginFrame"); }
    void Update() override {
        // Counted before the comparisons, so frames are numbered from 1 and the default
        // throwAtFrame of -1 matches none of them.
        ++m_Frame;
        g_Calls.push_back("Update");
        if (m_Frame == m_ThrowAtFrame) throw std::runtime_error("frame failed");
        if (m_Frame == m_FramesBeforeExit) {
            Engine::Application::Exit();
            g_Calls.push_back("Exit posted");
        }
    }
    void EndFrame() override { g_Calls.push_back("EndFrame"); }
    void Shutdown() override { g_Calls.push_back("Shutdown"); }

private:
    int m_Frame = 0;
    int m_FramesBeforeExit;
    int m_ThrowAtFrame;
};

int g_ThrowAt = -1;
std::string g_CommandLine;

Core::SmartPointer<Engine::Application> RecordingFactory(const char* commandLine) {
    // Kept in a global so that the test can compare it once RunEngine has returned.
    g_CommandLine = commandLine;
    g_Calls.push_back(std::string("factory scratch=") + (Math::GetFrustumScratch() ? "1" : "0") +
                      " core=" + std::to_string(Core::GetCoreUseCount()));
    return Core::SmartPointer<Engine::Application>(new RecordingApplication(3, g_ThrowAt));
}

// Pumps until PumpMessages returns true, at most 20 times, so that messages left by an earlier
// test do not disturb the next run's loop.
void DrainQueue() {
    for (int i = 0; i < 20 && !PumpMessages(); ++i) {
    }
}

TEST(EngineMainTest, RunsFramesInOrderUntilTheQuitMessageThenShutsDown) {
    DrainQueue();
    g_Calls.clear();
    g_ThrowAt = -1;
    // The count is compared relative to this value, since other code in the process may already
    // hold uses of the core.
    const int before = Core::GetCoreUseCount();
    EXPECT_EQ(RunEngine("-level 2 \"a b\"", &RecordingFactory), 0);
    EXPECT_EQ(g_CommandLine, "-level 2 \"a b\"");
    const std::vector<std::string> expected = {
        "factory scratch=1 core=" + std::to_string(before + 1),
        "BeginFrame", "Update", "EndFrame",
        "BeginFrame", "Update", "EndFrame",
        // The quit message posted during a frame ends the loop after that frame.
        "BeginFrame", "Update", "Exit posted", "EndFrame",
        "Shutdown",
        "destroyed scratch=1 core=" + std::to_string(before + 1),
    };
    EXPECT_EQ(g_Calls, expected);
    EXPECT_EQ(Math::GetFrustumScratch(), nullptr);
    EXPECT_EQ(Core::GetCoreUseCount(), before);
}

TEST(EngineMainTest, AnExceptionFromAFrameReleasesTheApplicationScratchAndCoreInOrder) {
    DrainQueue();
    g_Calls.clear();
    g_ThrowAt = 2;
    const int before = Core::GetCoreUseCount();
    // The second Update throws, one frame before the application would post its exit at frame 3.
    EXPECT_THROW(RunEngine("", &RecordingFactory), std::runtime_error);
    // Reset before the first ASSERT, which could leave the test early and let a later factory call
    // inherit the throw.
    g_ThrowAt = -1;
    ASSERT_FALSE(g_Calls.empty());
    // No Shutdown; the application goes first, while scratch and core still exist.
    EXPECT_EQ(g_Calls.back(), "destroyed scratch=1 core=" + std::to_string(before + 1));
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "Shutdown"), 0);
    EXPECT_EQ(Math::GetFrustumScratch(), nullptr);
    EXPECT_EQ(Core::GetCoreUseCount(), before);
}

} // namespace
