// The game's own processor time frame by frame through its levels, and where a long frame
// went. The game from the executable's own factory goes round the stops of the level cycle
// (tutorial, the three stages, the menu) as bench_levelcycles does, LEVEL_FRAMES frames of
// play at each (120 unless set), LEVEL_CYCLES measured cycles (20 unless set) after one
// cycle of warm-up; with LEVEL_HERO=moving (the default) the hero walks, jumps, squats and
// strikes under the scripted keys the game tests play with, LEVEL_HERO=still leaves every
// key up. A frame is the frame step and the present.
//
// Each frame is timed on the game thread's processor-time clock (CLOCK_THREAD_CPUTIME_ID),
// which other work on a busy machine lengthens far less than the wall-clock time, and split
// into the frame step's stages by the game's step observer; the position pass's stage is
// split once more around the contact builder. Counters, in milliseconds of processor time
// over the measured frames of play (the frames of a level switch left out):
// play_cpu_p50, play_cpu_p99, play_cpu_p999, play_cpu_max, play_frames_over_8ms; the
// longest frame's stop, cycle and frame are in the label with the stage it spent most in
// (longest_stage_ms), and the standard error lists per stage its p99 and longest and the
// ten longest frames with their three longest stages. warmup_cpu_max is the longest frame
// of the warm-up cycle. Memory newly touched during play shows as the game thread's minor
// page faults: play_faults_total, play_faulting_frames and play_faults_max (in one frame).
// queue_growth_frames (warmup_queue_growth_frames in the warm-up cycle) counts the frames
// of play in which the render queue's lists, sort storage or batch arrays grew, and
// queue_storage_mb is what they hold at the end.
// subnormal_passes counts the position passes (warm-up included) that did arithmetic on
// floats too small to be normal, which the processor does many times slower.
// probe_us_per_frame is what reading the clock at every stage costs a frame. state_hash
// folds the game's state at the end of every stop: runs that played alike agree on it.
// LEVEL_STAGE_FAULTS=1 also counts each stage's page faults, and lists them with the frames
// that took any (a second system call a stage).
//
// LEVEL_HUNT=<folder> keeps, for every frame whose position pass (builder included) takes
// more than LEVEL_HUNT_MS (8 unless set) of processor time, the physics engine as that
// frame found it and the contacts its builder added (tests/support/PositionPassRecord.h),
// as <folder>/pass_<stop>_<cycle>_<frame>.rec; the recording's own time is left out of the
// frame. The tests' short run sets LEVEL_CYCLES=1 and LEVEL_FRAMES to a few.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "engine/SceneGraph.h"
#include "framework/Game.h"
#include "game/app/MyGame.h"
#include "input/KeyCodes.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "platform/Quit.h"
#include "tests/input/FakeInputSource.h"
#include "tests/support/HeroKeys.h"
#include "tests/support/LevelCycles.h"
#include "tests/support/PositionPassRecord.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using LevelCycles::MeasuredCycles;
using LevelCycles::Percentile;
using LevelCycles::PositiveSetting;

constexpr float kFrameSeconds = 1.0f / 60.0f;
// A frame above this misses half a refresh of the game's own budget.
constexpr double kLongFrameMilliseconds = 8.0;

bool HeroMoves() {
    const char* text = std::getenv("LEVEL_HERO");
    return text == nullptr || std::strcmp(text, "still") != 0;
}

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

long ThreadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The frame's stages: the step observer's names in the order first met, then the
// benchmark's own around the contact builder and the present.
class StageClock {
public:
    static constexpr std::size_t kMaxStages = 40;

    std::size_t StageOf(const char* name) {
        for (std::size_t i = 0; i < m_Names.size(); ++i)
            if (m_Names[i] == name || std::strcmp(m_Names[i], name) == 0) return i;
        if (m_Names.size() == kMaxStages) return kMaxStages - 1;
        m_Names.push_back(name);
        return m_Names.size() - 1;
    }
    const char* NameOf(std::size_t stage) const { return m_Names[stage]; }
    std::size_t StageCount() const { return m_Names.size(); }

    // With `faults` each stage also counts the page faults it took: one more system call
    // a stage.
    void CountFaults(bool faults) { m_CountFaults = faults; }
    void BeginFrame() {
        std::fill(std::begin(m_Spent), std::end(m_Spent), 0.0);
        std::fill(std::begin(m_Faults), std::end(m_Faults), 0L);
        if (m_CountFaults) m_FaultsStart = ThreadMinorFaults();
        m_Left = 0.0;
        m_Current = kNone;
        m_Start = ThreadCpuMilliseconds();
        m_FrameStart = m_Start;
    }
    // The stage `name` begins: the one running ends.
    void Mark(const char* name) { Switch(StageOf(name), ThreadCpuMilliseconds()); }
    // The frame's own processor time, what was left out taken away.
    double EndFrame() {
        const double now = ThreadCpuMilliseconds();
        Switch(kNone, now);
        return now - m_FrameStart - m_Left;
    }
    // Work of the benchmark's own from here to Resume is not the frame's.
    void Pause() { m_PauseStart = ThreadCpuMilliseconds(); }
    void Resume() {
        const double now = ThreadCpuMilliseconds();
        m_Left += now - m_PauseStart;
        m_Start += now - m_PauseStart;
    }
    double Spent(std::size_t stage) const { return m_Spent[stage]; }
    long Faults(std::size_t stage) const { return m_Faults[stage]; }

private:
    static constexpr std::size_t kNone = kMaxStages;
    void Switch(std::size_t next, double now) {
        if (m_Current != kNone) m_Spent[m_Current] += now - m_Start;
        if (m_CountFaults) {
            const long faults = ThreadMinorFaults();
            if (m_Current != kNone) m_Faults[m_Current] += faults - m_FaultsStart;
            m_FaultsStart = faults;
        }
        m_Current = next;
        m_Start = now;
    }

    std::vector<const char*> m_Names;
    double m_Spent[kMaxStages] = {};
    long m_Faults[kMaxStages] = {};
    long m_FaultsStart = 0;
    bool m_CountFaults = false;
    double m_Start = 0.0;
    double m_FrameStart = 0.0;
    double m_PauseStart = 0.0;
    double m_Left = 0.0;
    std::size_t m_Current = kNone;
};

// The processor's sticky flags of a denormal operand or an underflow: arithmetic on values
// too small for a normal float, which the processor does many times slower.
#if defined(__SSE__)
void ClearSubnormalFlags() { _mm_setcsr(_mm_getcsr() & ~0x12u); }
bool SubnormalFlagged() { return (_mm_getcsr() & 0x12u) != 0; }
#else
void ClearSubnormalFlags() {}
bool SubnormalFlagged() { return false; }
#endif

constexpr const char* kBuilderStage = "contact builder";
constexpr const char* kPassStage = "position pass";
constexpr const char* kContactsStage = "contacts";
constexpr const char* kPresentStage = "present";

// The hunt: the position pass's input kept from the start of its stage to its end, and
// written out when the pass ran long.
struct Hunt {
    std::string folder;
    double thresholdMilliseconds = 8.0;
    Core::MemoryFile* record = nullptr;
    int written = 0;
};

struct FrameProbe {
    Kelvane::Game* game = nullptr;
    StageClock clock;
    Hunt hunt;
    bool hunting = false;
    // Frames whose position pass did arithmetic on subnormal floats.
    int subnormalPasses = 0;
};

void ObserveStep(const char* step, void* data) {
    FrameProbe& probe = *static_cast<FrameProbe*>(data);
    if (probe.hunting && std::strcmp(step, kContactsStage) == 0) {
        probe.clock.Mark(step);
        probe.clock.Pause();
        delete probe.hunt.record;
        probe.hunt.record = new Core::MemoryFile();
        PositionPassRecord::WriteEngine(*probe.hunt.record, *probe.game->GetPhysicsEngine());
        probe.clock.Resume();
        return;
    }
    if (std::strcmp(step, "network") == 0 && SubnormalFlagged()) ++probe.subnormalPasses;
    probe.clock.Mark(step);
}

// The game's contact builder, timed apart from the rest of the position pass.
void TimedContactBuilder(Physics2D::PhysicsEngine* engine, void* data) {
    FrameProbe& probe = *static_cast<FrameProbe*>(data);
    probe.clock.Mark(kBuilderStage);
    Kelvane::Game::BuildContacts(engine, probe.game);
    if (probe.hunting && probe.hunt.record != nullptr) {
        probe.clock.Pause();
        PositionPassRecord::WriteNewContacts(*probe.hunt.record, engine->GetContacts(), kFrameSeconds);
        probe.clock.Resume();
    }
    ClearSubnormalFlags();
    probe.clock.Mark(kPassStage);
}

// The kept pass run again from its record, three times: a pass as long again is the
// state's doing, a short one was the machine's.
std::string ReplayTimes(const Core::MemoryFile& record) {
    const Physics2D::PhysicsSettingsSnapshot game;
    std::string times;
    for (int run = 0; run < 3; ++run) {
        PositionPassRecord::Replay replay;
        if (!replay.Read(record.GetData(), record.GetSize())) return "the record does not read back";
        const double start = ThreadCpuMilliseconds();
        replay.Run();
        char figure[32];
        std::snprintf(figure, sizeof figure, "%s%.2f ms", run == 0 ? "" : ", ", ThreadCpuMilliseconds() - start);
        times += figure;
    }
    // The replay's engine published its own static body and settings.
    game.Apply();
    return times;
}

struct FrameRecord {
    std::uint16_t stop;
    std::uint16_t cycle;  // 0 is the warm-up
    std::uint16_t frame;
    bool switched;        // a level switch ran in it
    bool queueGrew;       // the render queue's storage grew in it
    double milliseconds;
    long faults;
};

struct Longest {
    std::size_t frame;
    std::vector<std::pair<double, std::size_t>> stages;  // the longest first
};

std::string StageName(const StageClock& clock, std::size_t stage) {
    return stage < clock.StageCount() ? clock.NameOf(stage) : "?";
}

void PlayFrames(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Installed before the game: its keyboard reads these keys and nothing else.
    InputTest::FakeInputSource keys;
    Core::SmartPointer<Engine::Application> application;
    MyGame* game = LevelCycles::CreateUnpacedGame(application);
    if (game == nullptr) {
        state.SkipWithError("the factory made no game");
        return;
    }

    FrameProbe probe;
    probe.game = game;
    if (const char* folder = std::getenv("LEVEL_HUNT")) probe.hunt.folder = folder;
    probe.hunt.thresholdMilliseconds = PositiveSetting("LEVEL_HUNT_MS", 8);
    const bool moving = HeroMoves();
    const int framesPerStop = PositiveSetting("LEVEL_FRAMES", 120);
    const int measuredCycles = MeasuredCycles();
    const bool shortRun = measuredCycles == 1;

    auto setKeys = [&keys](const std::array<HeroKeys::Key, 6>& held) {
        for (const HeroKeys::Key& key : held) keys.SetDown(Input::GetVirtualKey(key.engineCode), key.down);
    };
    const LevelCycles::StepFrame step = [&] {
        setKeys(HeroKeys::NoneDown());
        game->FrameStep(kFrameSeconds);
        game->EndFrame();
    };
    game->Update();
    bool ran = LevelCycles::GoToMenu(*game, step);

    game->SetStepObserver(&ObserveStep, &probe);
    Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
    physics->SetContactListUpdate(&TimedContactBuilder);
    physics->SetContactListUpdateData(&probe);

    // What the clock costs a frame: one reading per stage and a few more.
    {
        constexpr int kReadings = 2000;
        const double start = ThreadCpuMilliseconds();
        for (int i = 0; i < kReadings; ++i) benchmark::DoNotOptimize(ThreadCpuMilliseconds());
        const double perReading = (ThreadCpuMilliseconds() - start) / kReadings;
        // Stages of the frame step, the two of the benchmark, the frame's own two.
        state.counters["probe_us_per_frame"] = perReading * 1000.0 * 26.0;
    }

    std::vector<FrameRecord> frames;
    const std::size_t stops = std::size(LevelCycles::kStops);
    frames.reserve(static_cast<std::size_t>(measuredCycles + 1) * stops * static_cast<std::size_t>(framesPerStop));
    // Per stage, its time in every frame; and the stages of the longest frames.
    std::vector<std::vector<float>> stageTimes(StageClock::kMaxStages);
    for (std::vector<float>& times : stageTimes) times.reserve(frames.capacity());
    std::vector<std::vector<float>> frameStages;
    frameStages.reserve(frames.capacity());
    std::vector<std::vector<long>> stageFaults;
    const bool faultsByStage = std::getenv("LEVEL_STAGE_FAULTS") != nullptr;
    probe.clock.CountFaults(faultsByStage);
    int cycle = 0;
    // The game's state at the end of every stop, folded together.
    std::uint64_t playedHash = 0;

    const LevelCycles::PlayFrame playFrame = [&](const LevelCycles::Stop& stop, int frame) {
        setKeys(moving ? HeroKeys::At(frame) : HeroKeys::NoneDown());
        const std::uint32_t levelsBefore = game->GetLevelsBuilt();
        probe.hunting = !probe.hunt.folder.empty() && cycle > 0;
        const RenderQueue& queue = game->GetSceneGraph()->GetRenderQueue();
        const std::size_t queueBefore = queue.GetStorageBytes();
        const long faultsBefore = ThreadMinorFaults();
        probe.clock.BeginFrame();
        game->FrameStep(kFrameSeconds);
        probe.clock.Mark(kPresentStage);
        game->EndFrame();
        const double spent = probe.clock.EndFrame();
        const long faults = ThreadMinorFaults() - faultsBefore;
        const bool queueGrew = queue.GetStorageBytes() > queueBefore;
        std::size_t stopIndex = 0;
        while (stopIndex + 1 < stops && std::strcmp(LevelCycles::kStops[stopIndex].name, stop.name) != 0) ++stopIndex;
        FrameRecord record{static_cast<std::uint16_t>(stopIndex), static_cast<std::uint16_t>(cycle),
                           static_cast<std::uint16_t>(frame), game->GetLevelsBuilt() != levelsBefore, queueGrew, spent,
                           faults};
        frames.push_back(record);
        std::vector<float> stages(probe.clock.StageCount());
        for (std::size_t s = 0; s < stages.size(); ++s) stages[s] = static_cast<float>(probe.clock.Spent(s));
        frameStages.push_back(std::move(stages));
        if (frame == framesPerStop - 1) playedHash = (playedHash ^ game->ComputeStateHash()) * 1099511628211u;
        std::vector<long> faulted;
        if (faultsByStage) {
            for (std::size_t s = 0; s < probe.clock.StageCount(); ++s) faulted.push_back(probe.clock.Faults(s));
        }
        stageFaults.push_back(std::move(faulted));

        if (probe.hunting && probe.hunt.record != nullptr) {
            const double pass = probe.clock.Spent(probe.clock.StageOf(kBuilderStage)) +
                                probe.clock.Spent(probe.clock.StageOf(kPassStage)) +
                                probe.clock.Spent(probe.clock.StageOf(kContactsStage));
            if (pass > probe.hunt.thresholdMilliseconds) {
                const std::string path = probe.hunt.folder + "/pass_" + std::to_string(stopIndex) + "_" +
                                         std::to_string(cycle) + "_" + std::to_string(frame) + ".rec";
                if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
                    std::fwrite(probe.hunt.record->GetData(), 1, probe.hunt.record->GetSize(), out);
                    std::fclose(out);
                    ++probe.hunt.written;
                    std::fprintf(stderr, "kept %s: position pass %.2f ms, frame %.2f ms; the same pass again: %s\n",
                                 path.c_str(), pass, spent, ReplayTimes(*probe.hunt.record).c_str());
                }
            }
            delete probe.hunt.record;
            probe.hunt.record = nullptr;
        }
    };

    if (!shortRun) {
        ran = ran && LevelCycles::PlayCycle(*game, step, framesPerStop, playFrame);
        ++cycle;
    } else {
        cycle = 1;
    }
    for (auto _ : state) {
        if (!ran) break;
        ran = LevelCycles::PlayCycle(*game, step, framesPerStop, playFrame);
        ++cycle;
    }
    game->SetStepObserver(nullptr, nullptr);
    physics->SetContactListUpdate(&Kelvane::Game::BuildContacts);
    physics->SetContactListUpdateData(game);
    if (!ran) state.SkipWithError("a level never showed");

    // The measured frames of play.
    std::vector<double> play;
    double warmupLongest = 0.0;
    long faultsTotal = 0;
    long faultsMax = 0;
    int faultingFrames = 0;
    int switchFrames = 0;
    int queueGrowthFrames = 0;
    int warmupQueueGrowthFrames = 0;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameRecord& frame = frames[i];
        if (frame.switched) {
            ++switchFrames;
            continue;
        }
        if (frame.cycle == 0) {
            warmupLongest = std::max(warmupLongest, frame.milliseconds);
            if (frame.queueGrew) ++warmupQueueGrowthFrames;
            continue;
        }
        if (frame.queueGrew) ++queueGrowthFrames;
        play.push_back(frame.milliseconds);
        order.push_back(i);
        faultsTotal += frame.faults;
        faultsMax = std::max(faultsMax, frame.faults);
        if (frame.faults > 0) ++faultingFrames;
        const std::vector<float>& stages = frameStages[i];
        for (std::size_t s = 0; s < stages.size(); ++s) stageTimes[s].push_back(stages[s]);
    }
    state.counters["play_frames"] = static_cast<double>(play.size());
    state.counters["play_cpu_p50"] = Percentile(play, 0.50);
    state.counters["play_cpu_p99"] = Percentile(play, 0.99);
    state.counters["play_cpu_p999"] = Percentile(play, 0.999);
    state.counters["play_cpu_max"] = play.empty() ? 0.0 : *std::max_element(play.begin(), play.end());
    state.counters["play_frames_over_8ms"] = static_cast<double>(
        std::count_if(play.begin(), play.end(), [](double ms) { return ms > kLongFrameMilliseconds; }));
    state.counters["warmup_cpu_max"] = warmupLongest;
    state.counters["play_faults_total"] = static_cast<double>(faultsTotal);
    state.counters["play_faults_max"] = static_cast<double>(faultsMax);
    state.counters["play_faulting_frames"] = static_cast<double>(faultingFrames);
    state.counters["switch_frames"] = static_cast<double>(switchFrames);
    state.counters["queue_growth_frames"] = queueGrowthFrames;
    state.counters["warmup_queue_growth_frames"] = warmupQueueGrowthFrames;
    state.counters["queue_storage_mb"] =
        static_cast<double>(game->GetSceneGraph()->GetRenderQueue().GetStorageBytes()) / (1024.0 * 1024.0);
    state.counters["hunt_records"] = probe.hunt.written;
    state.counters["subnormal_passes"] = probe.subnormalPasses;
    // Two runs that played the same frames end in the same state.
    state.counters["state_hash"] = static_cast<double>(playedHash & 0xffffffu);

    // The longest frames, each with its three longest stages.
    std::sort(order.begin(), order.end(),
              [&frames](std::size_t a, std::size_t b) { return frames[a].milliseconds > frames[b].milliseconds; });
    const StageClock& clock = probe.clock;
    auto describe = [&](std::size_t index) {
        const FrameRecord& frame = frames[index];
        std::vector<std::pair<double, std::size_t>> stages;
        for (std::size_t s = 0; s < frameStages[index].size(); ++s) stages.emplace_back(frameStages[index][s], s);
        std::sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::string text = std::string(LevelCycles::kStops[frame.stop].name) + ", cycle " +
                           std::to_string(frame.cycle) + ", frame " + std::to_string(frame.frame) + ": ";
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.2f ms", frame.milliseconds);
        text += figure;
        for (std::size_t k = 0; k < stages.size() && k < 3; ++k) {
            std::snprintf(figure, sizeof figure, "%s %.2f", k == 0 ? " (" : ", ", stages[k].first);
            text += figure + (" " + StageName(clock, stages[k].second));
        }
        if (frame.faults > 0) {
            text += ", " + std::to_string(frame.faults) + " page faults";
            for (std::size_t s = 0; s < stageFaults[index].size(); ++s) {
                if (stageFaults[index][s] > 0)
                    text += " " + std::to_string(stageFaults[index][s]) + " in " + StageName(clock, s);
            }
        }
        return text + ")";
    };
    if (!order.empty()) {
        const std::size_t longest = order.front();
        state.SetLabel(std::string(moving ? "moving hero" : "still hero") + "; longest " + describe(longest));
        double longestStage = 0.0;
        for (float ms : frameStages[longest]) longestStage = std::max(longestStage, static_cast<double>(ms));
        state.counters["longest_stage_ms"] = longestStage;
    }
    std::fprintf(stderr, "\nprocessor time per stage over %zu frames of play (ms): p50, p99, longest\n", play.size());
    for (std::size_t s = 0; s < clock.StageCount(); ++s) {
        std::vector<double> times(stageTimes[s].begin(), stageTimes[s].end());
        if (times.empty()) continue;
        std::fprintf(stderr, "  %-22s %8.3f %8.3f %8.3f\n", clock.NameOf(s), Percentile(times, 0.5),
                     Percentile(times, 0.99), *std::max_element(times.begin(), times.end()));
    }
    std::vector<int> longBy(clock.StageCount(), 0);
    for (std::size_t index : order) {
        if (frames[index].milliseconds <= kLongFrameMilliseconds) break;
        const std::vector<float>& stages = frameStages[index];
        longBy[static_cast<std::size_t>(std::max_element(stages.begin(), stages.end()) - stages.begin())]++;
    }
    std::fprintf(stderr, "frames over %.0f ms by their longest stage:", kLongFrameMilliseconds);
    for (std::size_t s = 0; s < longBy.size(); ++s) {
        if (longBy[s] > 0) std::fprintf(stderr, " %s %d;", clock.NameOf(s), longBy[s]);
    }
    std::fprintf(stderr, "\nthe longest frames:\n");
    for (std::size_t k = 0; k < order.size() && k < 10; ++k) std::fprintf(stderr, "  %s\n", describe(order[k]).c_str());
    std::fprintf(stderr, "frames with page faults:\n");
    int listed = 0;
    for (std::size_t index : order) {
        if (frames[index].faults == 0 || ++listed > 10) continue;
        std::fprintf(stderr, "  %s\n", describe(index).c_str());
    }

    delete probe.hunt.record;
    application->Shutdown();
    application = nullptr;
    PAL::PumpMessages();
}
BENCHMARK(PlayFrames)->Unit(benchmark::kMillisecond)->Iterations(MeasuredCycles());

} // namespace
