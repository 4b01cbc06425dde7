// The game's whole frame step, without drawing (the level has no viewport and does not
// clear the screen), on a level of 1,000 objects that each run a script's Update hook;
// 200 of them are 32 x 32 boxes with rigid bodies under gravity, stacked in 20 columns on
// the floor of a walled pit, each row a little apart and shifted from the one below, so
// that every frame they settle onto the floor and onto each other. Units are pixels, as in
// the game's levels (the collision grid's cells are 100). The level is built again every
// second of frames (outside the timing), so that the frames measured are always of boxes
// settling in their pit.
// Counters: ms_<stage> is the time per frame of each stage of the frame step (the stage
// names are the game's own), ms_contact_handover the part of the "contacts" stage that
// turns collision results into physics contacts, contacts the physics contacts per frame
// and boxes_in_pit the boxes that lie inside the pit at the end. The argument is the
// solver's iterations: the engine's default 75, and the game's own 150.
#include "bindings/ScriptBindings.h"
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/DynamicObject.h"
#include "core/Clock.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/script/ScriptEngine.h"
#include "physics/Forces.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "platform/FileSystem.h"
#include "platform/Video.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr int kObjects = 1000;
constexpr int kBoxes = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerLevel = 60;
constexpr float kHalf = 16.0f;   // half a box's side
constexpr float kGravity = 9.8f * 2.0f * kHalf;
// Contacts that start a frame already touching count down to this depth, so a box that the
// boxes above push a little into the floor or into the box below still rests there.
constexpr float kThickness = 4.0f;

// What every object's script does each frame: read its state and keep a little of its own.
const char kObjectScript[] = R"(
age = 0
turns = 0
function Update(dt)
    age = age + dt
    if self:GetPositionY() < -100 then turns = turns + 1 end
end
)";

// The script file, written where the game looks for scripts, for the run's duration.
class ScriptFile {
public:
    ScriptFile() : m_Name("bench-game-" + std::to_string(::getpid()) + ".lua") {
        const std::filesystem::path directory =
            std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts";
        std::filesystem::create_directories(directory);
        m_Path = directory / m_Name;
        std::ofstream(m_Path) << kObjectScript;
    }
    ~ScriptFile() { std::filesystem::remove(m_Path); }
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
    std::filesystem::path m_Path;
};

// The box's outline walks clockwise, so that each side's front (its left normal) faces
// outwards, the way collision meets a shape.
Collision2D::CollisionActor* MakeBoxActor() {
    auto* frame = new Collision2D::CollisionFrame();
    const Math::Point2D corners[] = {{kHalf, -kHalf}, {-kHalf, -kHalf}, {-kHalf, kHalf}, {kHalf, kHalf}};
    for (int i = 0; i < 4; ++i)
        frame->AddLineSegment(corners[i], corners[(i + 1) % 4], static_cast<std::uint32_t>(i + 1), true);
    frame->SetBoundingRectangle(Collision2D::KelRect(kHalf, -kHalf, kHalf, -kHalf), true);
    auto* animation = new Collision2D::CollisionAnimation();
    animation->AddFrame(frame);
    auto* actor = new Collision2D::CollisionActor();
    actor->AddAnimation(animation);
    return actor;
}

// One level: a pit 1,280 wide with walls, 800 scripted objects standing about beside it
// and 200 boxes in 20 columns of 10 in the pit.
class BenchLevels : public Kelvane::LevelFactory {
public:
    explicit BenchLevels(std::string script) : m_Script(std::move(script)) {}
    std::uint32_t GetLevelsCount() override { return 1; }
    Kelvane::Level* CreateLevel(std::uint32_t) override {
        auto* level = new Kelvane::Level();
        Core::SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer(0.0f, true));
        level->AppendLayer(*layer);
        // The grid's extent in units: 15 by 10 cells of 100 around the pit. A grid smaller
        // than the pit would clamp every box into its border cells and test each pair.
        layer->SetCollisionProperties(Math::Point2D(-700.0f, -100.0f), 1500, 1000);
        // Each static side faces (with its left normal) into the pit.
        constexpr std::uint8_t kStaticZ = 1;
        layer->AddStaticSegment(Math::Point2D(-640, 0), Math::Point2D(640, 0), kStaticZ, 1);
        layer->AddStaticSegment(Math::Point2D(-640, 800), Math::Point2D(-640, 0), kStaticZ, 2);
        layer->AddStaticSegment(Math::Point2D(640, 0), Math::Point2D(640, 800), kStaticZ, 3);

        Kelvane::Game& game = *Kelvane::Game::GetInstance();
        Collision2D::CollisionActor* actor = MakeBoxActor();
        game.AddCollisionAsset(actor);
        // A square's moment of inertia: m (2h)^2 / 6.
        const Physics2D::MassProperties mass(1.0f, 4.0f * kHalf * kHalf / 6.0f, Math::Point2D());
        for (int i = 0; i < kObjects; ++i) {
            auto* object = new Kelvane::GameObject();
            object->SetScriptName(m_Script.c_str());
            object->SetScripted(true);
            layer->AddGameObject(object);
            if (i >= kBoxes) {
                object->SetPosition(Math::Point2D(static_cast<float>(i % 100) * 40.0f - 2000.0f, 1000.0f));
                object->StartScript(false);
                continue;
            }
            // 20 columns 40 apart, rows 2 apart and shifted by 4 to and fro.
            const int row = i / 20;
            object->SetPosition(Math::Point2D(static_cast<float>(i % 20) * 40.0f - 380.0f + (row % 2 == 0 ? -2.0f : 2.0f),
                                              kHalf + 1.0f + static_cast<float>(row) * (2.0f * kHalf + 2.0f)));
            object->StartScript(false);
            auto* outline = new Collision2D::DynamicObject();
            outline->SetCollisionType(1);
            outline->SetCollisionThickness(kThickness);
            outline->SetCanCollid(0, true);
            outline->SetCanCollid(kStaticZ, true);
            outline->SetCollisionActor(actor, 0, 0);
            object->AddCollision(*outline, layer->GetCollisionLayerId());
            object->AddPhysicalProperties(mass, 0);
            std::uint32_t index = 0;
            object->AddForce(Core::SmartPointer<Physics2D::Force>(
                                 new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), kGravity)),
                             index);
        }
        return level;
    }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }

private:
    std::string m_Script;
};

// Times every stage of the frame step: the observer sees each stage begin.
struct StageClock {
    using Clock = std::chrono::steady_clock;
    std::map<std::string, double> seconds;
    std::string current;
    Clock::time_point since;
    bool running = false;

    static void Observe(const char* step, void* data) { static_cast<StageClock*>(data)->Begin(step); }
    void Begin(const char* step) {
        const Clock::time_point now = Clock::now();
        if (running) seconds[current] += std::chrono::duration<double>(now - since).count();
        current = step;
        since = now;
        running = true;
    }
    void End() {
        if (running) seconds[current] += std::chrono::duration<double>(Clock::now() - since).count();
        running = false;
    }
};

// The contact hand-over alone (collision results made into physics contacts), timed inside
// the "contacts" stage, which also holds the physics engine's position pass.
struct HandOverClock {
    Kelvane::Game* game = nullptr;
    double seconds = 0.0;

    static void Build(Physics2D::PhysicsEngine* engine, void* data) {
        auto* clock = static_cast<HandOverClock*>(data);
        const auto start = std::chrono::steady_clock::now();
        Kelvane::Game::BuildContacts(engine, clock->game);
        clock->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Install() {
        game->GetPhysicsEngine()->SetContactListUpdate(&HandOverClock::Build);
        game->GetPhysicsEngine()->SetContactListUpdateData(this);
    }
};

void FrameStep(benchmark::State& state, bool staged) {
    const auto solverIterations = static_cast<std::uint32_t>(state.range(0));
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    {
        ScriptFile script;
        auto* factory = new BenchLevels(script.GetName());
        Core::SmartPointer<Kelvane::LevelFactory> held(factory);
        std::unique_ptr<Kelvane::Game> game;
        try {
            game.reset(new Kelvane::Game(factory, Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0));
        } catch (const PAL::DisplayError&) {
            state.SkipWithError("no display: run under xvfb-run");
            ScriptEngine::Shutdown();
            return;
        }
        game->GetPhysicsEngine()->SetAccuracy(solverIterations);
        game->Update();  // builds the level
        game->FrameStep(kFrame);  // the objects enter their layer
        game->FrameStep(kFrame);

        StageClock stages;
        HandOverClock handOver;
        handOver.game = game.get();
        if (staged) {
            game->SetStepObserver(&StageClock::Observe, &stages);
            handOver.Install();
        }
        int frame = 0;
        double contacts = 0.0;
        for (auto _ : state) {
            if (++frame == kFramesPerLevel) {
                state.PauseTiming();
                game->SetStepObserver(nullptr, nullptr);
                game->GoToLevel(0);
                game->FrameStep(kFrame);  // the switch, and the new objects enter their layer
                game->FrameStep(kFrame);
                if (staged) {
                    game->SetStepObserver(&StageClock::Observe, &stages);
                    handOver.Install();
                }
                frame = 0;
                state.ResumeTiming();
            }
            game->FrameStep(kFrame);
            stages.End();
            contacts += static_cast<double>(game->GetPhysicsEngine()->GetContacts().size());
        }
        const double frames = static_cast<double>(state.iterations());
        for (const auto& [stage, seconds] : stages.seconds) {
            std::string name = "ms_" + stage;
            for (char& c : name)
                if (c == ' ') c = '_';
            state.counters[name] = seconds * 1000.0 / frames;
        }
        state.counters["contacts"] = contacts / frames;
        if (staged) state.counters["ms_contact_handover"] = handOver.seconds * 1000.0 / frames;
        // The boxes still inside the pit: the scene is only the one described while they are.
        std::vector<Kelvane::GameObject*> objects;
        game->GetCurrentLevel()->CollectGameObjects(objects);
        int inPit = 0;
        for (const Kelvane::GameObject* object : objects)
            if (object->GetPhysicsId() != 0 && object->GetPositionRef().y > 0.0f) ++inPit;
        state.counters["boxes_in_pit"] = inPit;
        game->Shutdown();
        game.reset();
    }
    ScriptEngine::Shutdown();
}

void BM_GameFrameStep(benchmark::State& state) { FrameStep(state, false); }
void BM_GameFrameStepByStage(benchmark::State& state) { FrameStep(state, true); }

// 75: the solver's default; 150: what the game sets (game/app/MyGame.cpp).
BENCHMARK(BM_GameFrameStep)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameStepByStage)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace
