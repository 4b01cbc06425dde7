// The physics engine's position pass (PostCollisionUpdate) as the game meets it: vines
// hanging from the world, reached through the world whenever anything touches the ground,
// so that every joint of every vine joins the pass. VINES vines (default 50) of 20 links
// joined by nail and spring joints, one contact of a box on the ground a frame, 150 solver
// iterations. Counters: ms_per_pass, the processor time of one pass; joints_in_pass;
// ms_per_pass_10_iterations, the same pass at the fewest iterations the engine allows,
// where what the pass does besides the solve (finding its joints) shows more.
//
// POSITION_PASS_RECORD=<file> (as bench_playframes keeps them with LEVEL_HUNT) runs that
// recorded pass instead, from the same engine and contacts each time.
#include "physics/Contact.h"
#include "physics/Forces.h"
#include "physics/Joint.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "tests/support/PositionPassRecord.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Core::SmartPointer;
using namespace Physics2D;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kLinks = 20;
constexpr int kFrames = 60;

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int Vines() {
    const char* text = std::getenv("VINES");
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : 50;
}

SmartPointer<RigidBody> Body(float x, float y) {
    SmartPointer<RigidBody> body(new RigidBody(MassProperties(1.0f, 0.1f, Math::Point2D()), 0, nullptr, nullptr, nullptr));
    body->SetPosition(Math::Point2D(x, y));
    return body;
}

// A box resting on the ground: one contact with the world every frame.
struct GroundContact {
    int box = 0;
    static void Build(PhysicsEngine* engine, void* data) {
        const int box = static_cast<GroundContact*>(data)->box;
        SmartPointer<Contact> contact(new Contact(Math::Point2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                                  engine->GetRigidBody(box)->GetPosition(), Math::Point2D(), 0.001f,
                                                  0.0f, 0.5f, false));
        engine->AddContact(box, 0, contact.Get());
    }
};

double VinePasses(int vines, std::uint32_t iterations, std::size_t& joints) {
    const PhysicsSettingsSnapshot saved;
    double spent = 0.0;
    {
        PhysicsEngine engine;
        engine.SetAccuracy(iterations);
        GroundContact ground;
        ground.box = engine.AddRigidBody(Body(-10.0f, 0.5f));
        engine.SetContactListUpdate(&GroundContact::Build);
        engine.SetContactListUpdateData(&ground);
        for (int v = 0; v < vines; ++v) {
            int previous = 0;
            for (int k = 0; k < kLinks; ++k) {
                const float x = static_cast<float>(v) * 2.0f;
                const float y = 40.0f - static_cast<float>(k);
                const int id = engine.AddRigidBody(Body(x, y - 0.5f));
                std::uint32_t index = 0;
                engine.AddRigidBodyForce(id, new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f), index);
                if (k % 2 == 0)
                    engine.AddJoint(previous, id, new JointNail(Math::Point2D(x, y), 0.7f));
                else
                    engine.AddJoint(previous, id,
                                    new JointSpring(Math::Point2D(x, y), Math::Vector2D(1.0f, 0.0f), 20000.0f, 200.0f, 0.7f));
                previous = id;
            }
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            engine.Update(kStep);
            const double start = ThreadMilliseconds();
            engine.PostCollisionUpdate(kStep);
            spent += ThreadMilliseconds() - start;
        }
        joints = engine.GetActiveConstraints().size() - engine.GetContacts().size();
    }
    saved.Apply();
    return spent / kFrames;
}

void BM_VinesReachedThroughTheWorld(benchmark::State& state) {
    std::size_t joints = 0;
    double full = 0.0;
    double fewest = 0.0;
    for (auto _ : state) {
        full = VinePasses(Vines(), 150, joints);
        fewest = VinePasses(Vines(), 10, joints);
    }
    state.counters["ms_per_pass"] = full;
    state.counters["ms_per_pass_10_iterations"] = fewest;
    state.counters["joints_in_pass"] = static_cast<double>(joints);
}
BENCHMARK(BM_VinesReachedThroughTheWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RecordedPass(benchmark::State& state, const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PhysicsSettingsSnapshot saved;
    double spent = 0.0;
    double longest = 0.0;
    int runs = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        PositionPassRecord::Replay replay;
        if (!replay.Read(bytes.data(), bytes.size())) {
            state.SkipWithError("the record does not read");
            break;
        }
        const double start = ThreadMilliseconds();
        replay.Run();
        const double pass = ThreadMilliseconds() - start;
        spent += pass;
        longest = std::max(longest, pass);
        ++runs;
        rows = replay.Engine().GetSolver().GetRowCount();
    }
    saved.Apply();
    state.counters["ms_per_pass"] = runs > 0 ? spent / runs : 0.0;
    state.counters["ms_longest_pass"] = longest;
    state.counters["rows"] = static_cast<double>(rows);
}
// Only with a record to run.
const bool g_RecordedPass = std::getenv("POSITION_PASS_RECORD") != nullptr &&
                            benchmark::RegisterBenchmark("BM_RecordedPass", BM_RecordedPass,
                                                         std::getenv("POSITION_PASS_RECORD"))
                                    ->Iterations(20)
                                    ->Unit(benchmark::kMillisecond) != nullptr;

} // namespace
