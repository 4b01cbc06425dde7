// Numbers a script sets on what is drawn (an object's scale, centre and depth, a layer's
// scale, rotation and depth, a viewport's size, a particle system's gravity, life time,
// speeds, scales and emitter): each value is either refused when set, with a script error
// naming it and nothing changed, or taken and drawn, and no draw of the frames after it
// gets a transform or a vertex that is not finite (renderer/NonFiniteDraws.h).
#include "BindingTestSupport.h"
#include "OneLevelTestSupport.h"

#include "framework/Camera.h"
#include "framework/DiskEmitter.h"
#include "framework/Game.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Line.h"
#include "framework/ParticleSystem.h"
#include "framework/SavedGame.h"
#include "framework/Viewport.h"
#include "renderer/IRenderer.h"
#include "renderer/NonFiniteDraws.h"
#include "engine/SceneGraph.h"
#include "tests/support/StbImageWriter.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace ScriptNumbersDrawnTestFile {

using namespace BindingTest;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFrame = 1.0f / 60.0f;

// A white 4x4 picture for the particles, written once for the process.
std::string DotPicture() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / ("numbers-drawn-dot-" + std::to_string(::getpid()) + ".png"))
                .string();
        const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
        stbi_write_png(file.c_str(), 4, 4, 4, white.data(), 4 * 4);
        return file;
    }();
    return path;
}

// One layer at depth 0 with a camera looking at it, a line through the middle of the view
// and a particle system that fills itself every frame.
void CameraLineAndSparks(Kelvane::Level& level) {
    Kelvane::Layer& layer = AppendLayer(level, 0.0f, false);
    AddCameraView(level, layer, 45.0f, 200.0f, kWidth, kHeight);
    auto* line = new Kelvane::Line(Math::Point2D(-50.0f, 0.0f), Math::Point2D(50.0f, 0.0f));
    line->SetName("line");
    layer.AddGameObject(line);
    auto* sparks = new Kelvane::ParticleSystem(DotPicture().c_str(), 8, 64.0f, Math::Vector2D(0.0f, -10.0f));
    sparks->SetName("sparks");
    sparks->SetEmitter(new Kelvane::DiskEmitter(Math::Point2D(0.0f, 0.0f), 8.0f));
    sparks->SetEmissionRate(1000.0f, 1000.0f);
    layer.AddGameObject(sparks);
}

// Where the number goes, V standing for it.
struct Setter {
    const char* statement;
    const char* named;  // the words the refusal names the value with
};

// The saved bound (1e15) holds each of these: past it a product of two (a layer's scale
// times an object's, the gravity times an age squared) leaves the float's range.
const Setter kSavedBoundSetters[] = {
    {"line:SetScale(V, 1)", "a game object's scale's x"},
    {"line:SetScale(1, V)", "a game object's scale's y"},
    {"line:SetScaleX(V)", "a game object's scale's x"},
    {"line:SetScaleY(V)", "a game object's scale's y"},
    {"line:SetCenter(CreatePoint(V, 0))", "a game object's centre's x"},
    {"line:SetCenterX(V)", "a game object's centre's x"},
    {"line:SetCenterY(V)", "a game object's centre's y"},
    {"line:SetZOrder(V)", "a game object's depth"},
    {"layer:SetScale(V, 1)", "a layer's scale's x"},
    {"layer:SetScale(1, V)", "a layer's scale's y"},
    {"layer:SetRotation(V)", "a layer's rotation"},
    {"layer:SetZOrder(V)", "a layer's depth"},
    {"sparks:SetGravity(CreateVector(V, 0))", "a particle system's gravity's x"},
    {"sparks:SetParticleLifeTime(V, 1)", "a particle's shortest life time"},
    {"sparks:SetParticleLifeTime(1, V)", "a particle's longest life time"},
    {"sparks:SetParticleSpeed(1, V)", "a particle's highest speed"},
    {"sparks:SetParticleRotationSpeed(V, 1)", "a particle's lowest rotation speed"},
    {"sparks:SetParticleStartingScale(CreateVector(V, 1), CreateVector(1, 1))",
     "a particle's smallest starting scale's x"},
    {"sparks:SetParticleEndingScale(CreateVector(1, 1), CreateVector(1, V))", "a particle's largest ending scale's y"},
    {"sparks:SetEmitter(DiskEmitter(CreatePoint(V, 0), 8))", "a disk emitter's centre's x"},
    {"sparks:SetEmitter(CircleEmitter(CreatePoint(0, 0), V))", "a circle emitter's radius"},
    {"sparks:SetEmitter(LineEmitter(CreatePoint(0, V), CreatePoint(1, 1)))", "a line emitter's start's y"},
    {"sparks:SetEmitter(PointEmitter(CreatePoint(0, 0), 0, V))", "a point emitter's largest angle"},
    {"sparks:SetEmitter(RectangleEmitter(V, 0, 10, 10))", "a rectangle emitter's x"},
    {"sparks:SetEmitter(FilledRectangleEmitter(0, 0, 10, V))", "a filled rectangle emitter's height"},
};

struct Value {
    const char* lua;
    bool taken;
};

const Value kSavedBoundValues[] = {
    {"0/0", false}, {"math.huge", false}, {"-math.huge", false}, {"1e300", false}, {"1e20", false},
    {"2e15", false}, {"-2e15", false}, {"1e15", true}, {"-1e15", true}, {"0", true}, {"-0", true},
    {"1e-30", true}, {"0.5", true},  {"-1", true},    {"3", true},
};

// A viewport's size: a projection divides by it, so under a pixel (0.6 truncates to 0) is
// refused, as is what no int holds.
const Setter kSizeSetters[] = {
    {"view:SetWidth(V)", "a viewport's width"},
    {"view:SetHeight(V)", "a viewport's height"},
    {"view:Set(0, 0, V, 120)", "a viewport's width"},
    {"view:Set(0, 0, 160, V)", "a viewport's height"},
};

const Value kSizeValues[] = {
    {"0/0", false}, {"math.huge", false}, {"-math.huge", false}, {"1e300", false}, {"3e9", false},
    {"0", false},   {"-0", false},        {"0.6", false},        {"0.999", false}, {"-5", false},
    {"1", true},    {"1.5", true},        {"80", true},          {"2147483647", true},
};

class ScriptNumbersDrawn : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        m_Game = StartOneLevelGame(new OneLevel("numbers", CameraLineAndSparks), kWidth, kHeight);
        Kelvane::Level* level = m_Game->GetCurrentLevel();
        Kelvane::Layer* layer = level->GetLayer(0);
        SetGlobal(L, "layer", layer);
        SetGlobal(L, "view", level->GetViewport(0));
        std::vector<Kelvane::GameObject*> objects;
        layer->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects) SetGlobal(L, object->GetName().c_str(), object);
        ASSERT_EQ(Eval(L, "line ~= nil and sparks ~= nil"), "true");
    }
    void TearDown() override {
        EndGame(m_Game);
        BindingsTest::TearDown();
    }

    // Every number back to the level's own, the particles born anew.
    void Reset() {
        ASSERT_EQ(Run(L, "line:SetScale(1, 1) line:SetCenter(CreatePoint(0, 0)) line:SetZOrder(0) "
                         "layer:SetScale(1, 1) layer:SetRotation(0) layer:SetZOrder(0) view:Set(0, 0, 160, 120) "
                         "sparks:SetGravity(CreateVector(0, -10)) sparks:SetParticleLifeTime(1, 1) "
                         "sparks:SetParticleSpeed(10, 10) sparks:SetParticleRotationSpeed(0, 0) "
                         "sparks:SetParticleStartingScale(CreateVector(1, 1), CreateVector(1, 1)) "
                         "sparks:SetParticleEndingScale(CreateVector(1, 1), CreateVector(1, 1)) "
                         "sparks:SetEmitter(DiskEmitter(CreatePoint(0, 0), 8)) sparks:Reset()"),
                  "");
    }

    Bytes Save() {
        Bytes bytes;
        EXPECT_TRUE(Kelvane::SaveGameToBytes(*m_Game, bytes));
        return bytes;
    }

    // Sets the value and plays three frames: refused naming it with the game as it was, or
    // taken; drawn either way, and never with a number that is not finite. True when taken.
    bool SetAndDraw(const Setter& setter, const char* value) {
        const std::string statement = WithValue(setter.statement, value);
        SCOPED_TRACE(statement);
        Reset();
        m_Game->FrameStep(kFrame);
        const Bytes before = Save();
        const std::string error = Run(L, statement);
        if (!error.empty()) {
            EXPECT_NE(error.find(std::string(setter.named) + " is "), std::string::npos) << error;
            EXPECT_NE(error.find(", outside "), std::string::npos) << error;
            EXPECT_TRUE(Save() == before) << "a refused value changed the game: " << error;
        }
        // The particles alive were born with the old numbers: new ones take the new.
        EXPECT_EQ(Run(L, "sparks:Reset()"), "");
        Renderer::IRenderer& renderer = *m_Game->GetSceneGraph()->GetRenderer();
        const std::int64_t nonFinite = Renderer::GetNonFiniteDrawCount();
        const std::int64_t draws = renderer.GetDrawCallCount();
        for (int i = 0; i < 3; ++i) m_Game->FrameStep(kFrame);
        EXPECT_EQ(Renderer::GetNonFiniteDrawCount(), nonFinite) << "drawn with a number that is not finite";
        EXPECT_GT(renderer.GetDrawCallCount(), draws) << "nothing drawn";
        return error.empty();
    }

    void CheckTable(const Setter* setters, std::size_t setterCount, const Value* values, std::size_t valueCount) {
        for (std::size_t s = 0; s < setterCount; ++s)
            for (std::size_t v = 0; v < valueCount; ++v) {
                EXPECT_EQ(SetAndDraw(setters[s], values[v].lua), values[v].taken)
                    << WithValue(setters[s].statement, values[v].lua);
                if (HasFatalFailure()) return;
            }
    }

    // The renderer counts draws with numbers that are not finite while the test runs.
    Renderer::CountNonFiniteDraws m_CountingNonFiniteDraws;
    std::unique_ptr<Kelvane::Game> m_Game;
};

} // namespace

TEST_F(ScriptNumbersDrawn, NumbersPastTheSavedBoundAreRefusedAndTheRestDrawFinite) {
    CheckTable(kSavedBoundSetters, std::size(kSavedBoundSetters), kSavedBoundValues, std::size(kSavedBoundValues));
}

TEST_F(ScriptNumbersDrawn, AViewportUnderAPixelIsRefusedAndEveryOtherDrawsFinite) {
    CheckTable(kSizeSetters, std::size(kSizeSetters), kSizeValues, std::size(kSizeValues));
    // A script's new viewport is held to the same sizes.
    EXPECT_NE(Run(L, "Viewport(0, 0, 0.6, 120)").find("a viewport's width is 0.6, outside 1 to "), std::string::npos);
    EXPECT_NE(Run(L, "Viewport(0, 0, 160, 0/0)").find("a viewport's height is not a number, outside"),
              std::string::npos);
}

} // namespace ScriptNumbersDrawnTestFile
