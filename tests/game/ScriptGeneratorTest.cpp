// Generated scripts on the meadow stage: random sequences of every bound setter with edge
// and play values, frames, keys, saves, loads and replays, checked step by step
// (GeneratedPlayRunner.h). A failing sequence is shrunk to a short script, printed with its
// seed and written beside the test; kept cases (tests/game/generated/) are played every run.
// SCRIPT_GENERATOR_SEED and SCRIPT_GENERATOR_SEQUENCES choose the sequences for a longer run.
#include "tests/game/GeneratedPlayRunner.h"
#include "tests/game/StagePixelSupport.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace ScriptGeneratorTestFile {

using namespace GeneratedPlay;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMeadowStage = 0;
constexpr std::size_t kStepsPerSequence = 60;
constexpr std::uint64_t kDefaultSeed = 75;
// A step the game has not finished after this long hangs: the game must answer within a
// second, and the slowest build on the busiest machine is far from a minute a step.
constexpr auto kHang = std::chrono::seconds(60);

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// Fails the process when a step does not come back: what hangs cannot be shrunk in the
// same process, so the script so far is printed, its last step the one that hung.
class Watchdog {
public:
    Watchdog() : m_Thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    void Begin(const std::string& script) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Script = script;
        m_Since = std::chrono::steady_clock::now();
        m_Busy = true;
    }
    void End() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Busy = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Done) {
            m_Wake.wait_for(lock, std::chrono::seconds(1));
            if (m_Busy && std::chrono::steady_clock::now() - m_Since > kHang) {
                std::fprintf(stderr, "The game did not answer for a minute after the last step of:\n%s\n",
                             m_Script.c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::string m_Script;
    std::chrono::steady_clock::time_point m_Since;
    bool m_Busy = false;
    bool m_Done = false;
    std::thread m_Thread;
};

class ScriptGenerator : public StagePixels::StageWithOwnSaves {
protected:
    void SetUp() override {
        StageWithOwnSaves::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
        const std::string path = Kelvane::GetSavePath("start");
        ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), path));
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> start((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_Runner = std::make_unique<Runner>(*m_Harness, start);
    }
    void TearDown() override {
        m_Runner.reset();
        StageWithOwnSaves::TearDown();
    }

    // Runs `script` under the watchdog.
    Failure Run(const Script& script) {
        m_Runner->Begin();
        std::string played;
        for (std::size_t i = 0; i < script.size(); ++i) {
            played += script[i] + "\n";
            m_Watchdog.Begin(played);
            const Failure failure = m_Runner->Step(script[i], i);
            m_Watchdog.End();
            if (failure.failed) return failure;
        }
        return Failure();
    }

    // The same fault: the same check failing, whatever the object it names.
    static bool SameFault(const Failure& a, const Failure& b) {
        return a.failed && b.failed && a.what.substr(0, a.what.find(':')) == b.what.substr(0, b.what.find(':'));
    }

    // Drops steps while the fault stays, chunks first, then one by one; then the values of the
    // calls left are made plainer where that keeps the fault.
    Script Shrink(Script script, const Failure& fault) {
        script.resize(fault.step + 1);
        for (std::size_t chunk = script.size() / 2; chunk >= 1; chunk /= 2) {
            for (std::size_t at = 0; at + chunk <= script.size();) {
                Script shorter = script;
                shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(at),
                              shorter.begin() + static_cast<std::ptrdiff_t>(at + chunk));
                const Failure failure = Run(shorter);
                if (SameFault(failure, fault)) {
                    shorter.resize(failure.step + 1);
                    script = shorter;
                } else {
                    at += chunk;
                }
            }
            if (chunk == 1) break;
        }
        return script;
    }

    // Where a failing sequence is written, to be copied to tests/game/generated/.
    static std::string Keep(const Script& script, std::uint64_t seed, const Failure& fault) {
        const fs::path folder = fs::path(PAL::GetExecutableDirectory()) / "generated-failures";
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        const fs::path file = folder / ("seed-" + std::to_string(seed) + ".txt");
        std::ofstream out(file);
        out << "-- " << fault.what << "\n-- found by SCRIPT_GENERATOR_SEED=" << seed << "\n" << ToText(script);
        return file.string();
    }

    static std::vector<fs::path> Cases(const fs::path& folder) {
        std::vector<fs::path> cases;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            if (entry.path().extension() == ".txt") cases.push_back(entry.path());
        std::sort(cases.begin(), cases.end());
        return cases;
    }

    void PlayKeptCases(const fs::path& folder) {
        const std::vector<fs::path> cases = Cases(folder);
        EXPECT_FALSE(cases.empty()) << "no case in " << folder;
        for (const fs::path& file : cases) {
            SCOPED_TRACE(file.filename().string());
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const Script script = FromText(text.str());
            ASSERT_FALSE(script.empty());
            const Failure failure = Run(script);
            EXPECT_FALSE(failure.failed) << "step " << failure.step + 1 << " (" << script[failure.step]
                                         << "): " << failure.what;
        }
    }

    std::unique_ptr<Runner> m_Runner;
    Watchdog m_Watchdog;
};

} // namespace

// Every case the generator found and that was fixed: played as it was kept.
TEST_F(ScriptGenerator, KeptCasesPlayWithoutAFault) {
    const char* other = std::getenv("SCRIPT_GENERATOR_CASES_DIR");
    PlayKeptCases(fs::path(other != nullptr ? other : SCRIPT_GENERATOR_CASES));
}

// Random sequences from a printed seed: the first that fails is shrunk and kept.
TEST_F(ScriptGenerator, RandomSequencesKeepEveryPromise) {
    const std::uint64_t seed = FromEnvironment("SCRIPT_GENERATOR_SEED", kDefaultSeed);
    const std::uint64_t sequences = FromEnvironment("SCRIPT_GENERATOR_SEQUENCES", SCRIPT_GENERATOR_SEQUENCES);
    if (sequences == 0) GTEST_SKIP() << "random sequences are played in the release phase";
    std::map<std::string, int> called;
    for (std::uint64_t n = 0; n < sequences; ++n) {
        const std::uint64_t sequenceSeed = seed + n;
        ScriptCallGenerator generator(sequenceSeed);
        Script script;
        m_Runner->Begin();
        Failure failure;
        std::string played;
        while (script.size() < kStepsPerSequence && !failure.failed) {
            std::string step = generator.Next(m_Runner->State(), m_Runner->GetPlayState());
            const bool loadWhileRecording = m_Runner->GetPlayState().recording && step.rfind("@load", 0) == 0;
            if (Runner::IsPendingStep(step) || (loadWhileRecording && !CheckOn("recording"))) continue;
            script.push_back(step);
            played += step + "\n";
            m_Watchdog.Begin(played);
            failure = m_Runner->Step(step, script.size() - 1);
            m_Watchdog.End();
        }
        for (const auto& entry : generator.GetCalled()) called[entry.first] += entry.second;
        if (!failure.failed) continue;
        const Script shrunk = Shrink(script, failure);
        const std::string kept = Keep(shrunk, sequenceSeed, failure);
        ADD_FAILURE() << "SCRIPT_GENERATOR_SEED=" << sequenceSeed << " SCRIPT_GENERATOR_SEQUENCES=1: "
                      << failure.what << "\nshrunk to (kept in " << kept << "):\n"
                      << ToText(shrunk);
        // A longer local run may go on to the next sequences for the other faults.
        if (std::getenv("SCRIPT_GENERATOR_GO_ON") == nullptr) return;
    }
    std::cout << "script generator: " << sequences << " sequences from seed " << seed << ", " << called.size()
              << " methods called\n";
    if (std::getenv("SCRIPT_GENERATOR_LIST_CALLED") != nullptr)
        for (const auto& entry : called) std::cout << "  " << entry.first << " " << entry.second << "\n";
}

} // namespace ScriptGeneratorTestFile
