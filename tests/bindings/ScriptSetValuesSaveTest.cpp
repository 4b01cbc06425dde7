// Every number a script sets on what a saved game keeps - bodies, forces, joints, motors,
// the physics engine, cameras and particles - at its extremes: either the setter refuses it
// with a script error and the game saves as before, or the save that holds it loads (into
// a level and engines the load builds afresh) and saves the same bytes again. After frames
// are stepped, what the simulation derived from the value may leave the load's bound: then
// the save itself is refused, in the load's words. Each test owns a window (Xvfb).
#include "BindingTestSupport.h"
#include "OneLevelTestSupport.h"

#include "framework/Camera.h"
#include "framework/DiskEmitter.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/ParticleSystem.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ScriptSetValuesSaveTestFile {

using namespace BindingTest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One level: two objects with bodies ("a", "b"; "a" with a collision object too), a camera
// and a particle system, on a layer with collision.
void TwoBodiesCameraAndSparks(Kelvane::Level& level) {
    Kelvane::Layer& layer = AppendLayer(level, 1.0f, true);
    AddTwoBodies(layer, true);
    auto* camera = new Kelvane::Camera();
    camera->SetName("camera");
    layer.AddGameObject(camera);
    auto* sparks = new Kelvane::ParticleSystem("Particle.png", 4, 16.0f, Math::Vector2D(0.0f, -9.8f));
    sparks->SetName("sparks");
    sparks->SetEmitter(new Kelvane::DiskEmitter(Math::Point2D(1.0f, 2.0f), 8.0f));
    layer.AddGameObject(sparks);
}

// Where the number goes: Lua statements with V standing for it, after a sound start where
// one is needed (before "|"). `a` and `b` are the objects with bodies, `ids` their body
// ids, `shape` the collision object of `a`; `physics`, `layer`, `camera` and `sparks` as
// named.
const char* const kSetters[] = {
    // The bodies, through their objects and through the engine.
    "a:SetPosition(V, 0)",
    "a:SetPosition(CreatePoint(0, V))",
    "a:SetPositionX(V)",
    "a:SetPositionY(V)",
    "a:SetOldPosition(V, 0)",
    "a:SetRotationAngle(V)",
    "a:SetOldRotationAngle(V)",
    "a:SetDirection(CreateVector(V, 1))",
    "a:SetDirectionX(V)",
    "a:SetVelocity(CreateVector(V, 0))",
    "a:SetAngularVelocity(V)",
    "a:SetSpeed(V)",
    "a:SetVelocity(CreateVector(1, 1)) | a:SetVelocityDirection(CreateVector(V, 1))",
    "a:SetMassProperties(MassProperties(V, 1, CreatePoint(0, 0)))",
    "a:SetMassProperties(MassProperties(1, V, CreatePoint(0, 0)))",
    "a:SetMassProperties(MassProperties(1, 1, CreatePoint(V, 0)))",
    "local m = MassProperties(1, 1, CreatePoint(0, 0)) m:SetMass(V) a:SetMassProperties(m)",
    "local m = MassProperties(1, 1, CreatePoint(0, 0)) m:SetInertia(V) a:SetMassProperties(m)",
    "local m = MassProperties(1, 1, CreatePoint(0, 0)) m:SetCenterOfMass(CreatePoint(0, V)) a:SetMassProperties(m)",
    "physics:SetRigidBodyOrientation(ids.a, V)",
    "physics:SetRigidBodyVelocity(ids.a, CreateVector(0, V))",
    "physics:SetRigidBodyAngularVelocity(ids.a, V)",
    // Forces.
    "a:AddForce(GravityForce(CreateVector(0, -1), V))",
    "a:AddForce(GravityForce(CreateVector(V, 1), 9.8))",
    "a:AddForce(ConstantForce(CreateVector(V, 0), 1))",
    "a:AddForce(ConstantForce(V, 1))",
    "a:AddForce(ConstantForce(CreateVector(1, 0), V))",
    "a:AddForce(ConstantForce(CreatePoint(V, 0), CreateVector(1, 0), 1))",
    "a:AddForce(ConstantForce(V, 5, 1))",
    "a:AddForce(ConstantForce(90, V, 1))",
    "a:AddForce(ConstantForce(CreatePoint(0, 0), 90, V, 1))",
    "a:AddForce(DragForce(V, 0))",
    "a:AddForce(DragForce(0, V))",
    // Joints and motors.
    "physics:AddJoint(ids.a, ids.b, JointNail(CreatePoint(V, 0), 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointNail(CreatePoint(0, 0), V))",
    "physics:AddJoint(ids.a, ids.b, JointHinge(CreatePoint(0, V), 30, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointHinge(CreatePoint(0, 0), V, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointHinge(CreatePoint(0, 0), 30, V))",
    "physics:AddJoint(ids.a, ids.b, JointSpring(CreatePoint(V, 0), CreateVector(0, 1), 1, 2, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointSpring(CreatePoint(0, 0), CreateVector(V, 1), 1, 2, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointSpring(CreatePoint(0, 0), CreateVector(0, 1), V, 2, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointSpring(CreatePoint(0, 0), CreateVector(0, 1), 1, V, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointSlider(CreateVector(V, 1), 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointSlider(CreateVector(0, 1), V))",
    "physics:AddJoint(ids.a, ids.b, JointFixed(V))",
    "physics:AddJoint(ids.a, ids.b, JointAngularMotor(V, 10))",
    "physics:AddJoint(ids.a, ids.b, JointAngularMotor(1, V))",
    // Collision: the moving object's pose and the layer's static shapes.
    "shape:SetPosition(CreatePoint(V, 0))",
    "shape:SetOldPosition(CreatePoint(0, V))",
    "shape:SetOrientation(V)",
    "shape:SetOldOrientation(V)",
    "shape:SetCollisionThickness(V)",
    "layer:AddCollisionData(CreatePoint(V, 0), 3, 1)",
    "layer:AddCollisionData(CreatePoint(0, 0), V, 1)",
    "layer:AddCollisionData(CreatePoint(0, 0), CreatePoint(1, V), 1)",
    // The engine's own settings.
    "physics:SetScale(V)",
    "physics:SetMaximumSimulationStep(V)",
    "physics:SetAccuracy(V)",
    // Cameras.
    "camera:SetFOV(V)",
    "camera:SetZOrder(V)",
    "camera:SetPosition(V, 0)",
    // Particles and their emitters.
    "sparks:SetGravity(CreateVector(V, 0))",
    "sparks:SetEmissionRate(V, 1)",
    "sparks:SetParticleLifeTime(V, 1)",
    "sparks:SetParticleRotationSpeed(V, 1)",
    "sparks:SetParticleSpeed(1, V)",
    "sparks:SetParticleStartingScale(CreateVector(V, 1), CreateVector(1, 1))",
    "sparks:SetParticleEndingScale(CreateVector(1, 1), CreateVector(1, V))",
    "sparks:SetPosition(V, 0)",
    "sparks:WarmUp(V)",
    "sparks:SetEmitter(DiskEmitter(CreatePoint(V, 0), 8))",
    "sparks:SetEmitter(DiskEmitter(CreatePoint(0, 0), V))",
    "sparks:SetEmitter(PointEmitter(CreatePoint(0, 0), V, 90))",
};

// The extremes, as Lua expressions: 0, a plain value, negative, the bound a load holds numbers to and
// past it, the engine's plus infinity (the largest finite float) and its negative, Lua's
// infinities, a number too small to invert and no number at all.
const char* const kExtremes[] = {
    "0", "0.5", "-1", "1e15", "-1e15", "1e20", "-1e20", "physics:GetPlusInfinity()", "physics:GetMinusInfinity()",
    "math.huge", "-math.huge", "1e-30", "0/0",
};

bool IsValueRefusal(const std::string& words) {
    return words.find(", outside ") != std::string::npos || words.find(", so small that its inverse") != std::string::npos;
}

// What became of one value, frames after it was set.
enum class Outcome { kRefusedWhenSet, kRefusedWhenSaved, kLoadedBack };

// One frame of the game at 60 frames a second.
constexpr float kFrame = 1.0f / 60.0f;

class ScriptSetValuesSave : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        m_Game = StartOneLevelGame(new OneLevel("extremes", TwoBodiesCameraAndSparks), 320, 240);
        ASSERT_TRUE(Kelvane::SaveGameToBytes(*m_Game, m_Sound));
    }
    void TearDown() override {
        EndGame(m_Game);
        // The cases set the physics settings every engine of the process shares (the scale
        // to its edge): the next case's world starts from the defaults.
        Physics2D::PhysicsSettings::Restore();
        BindingsTest::TearDown();
    }

    // The script's names for what the running level holds (a load makes everything anew).
    void Name() {
        SetGlobal(L, "game", m_Game.get());
        SetGlobal(L, "physics", m_Game->GetPhysicsEngine());
        Kelvane::Layer* layer = m_Game->GetCurrentLevel()->GetLayer(0);
        SetGlobal(L, "layer", layer);
        std::vector<Kelvane::GameObject*> objects;
        layer->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects) SetGlobal(L, object->GetName().c_str(), object);
        ASSERT_EQ(Run(L, "ids = { a = a:GetPhysicsId(), b = b:GetPhysicsId() } shape = a:GetCollisionObject()"), "");
        ASSERT_EQ(Eval(L, "shape ~= nil"), "true");
    }

    Bytes Save() {
        Bytes bytes;
        EXPECT_TRUE(Kelvane::SaveGameToBytes(*m_Game, bytes));
        return bytes;
    }

    // Back to the game as it started, its shared physics settings too.
    void Restore() {
        std::string refusal;
        ASSERT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, m_Sound.data(), m_Sound.size(), Kelvane::kSavedGameSeal.version,
                                               &refusal))
            << refusal;
        Name();
    }

    Outcome SetStepSaveLoad(const char* setter, const char* value, int frames, int& changed);

    std::unique_ptr<Kelvane::Game> m_Game;
    Bytes m_Sound;
};

} // namespace

// Sets the value, steps `frames` frames, saves and loads: the three sound outcomes, never a
// save that its load refuses.
Outcome ScriptSetValuesSave::SetStepSaveLoad(const char* setter, const char* value, int frames, int& changed) {
    std::string statement = WithValue(setter, value);
    SCOPED_TRACE(statement);
    Restore();
    if (HasFatalFailure()) return Outcome::kRefusedWhenSet;
    const std::size_t bar = statement.find('|');
    if (bar != std::string::npos) {
        EXPECT_EQ(Run(L, statement.substr(0, bar)), "");
        statement.erase(0, bar + 1);
    }
    const Bytes before = Save();
    const std::string error = Run(L, statement);
    if (!error.empty()) {
        // Refused: the script is told which value, and nothing of the game changed.
        EXPECT_TRUE(IsValueRefusal(error)) << "not a refusal of the value: " << error;
        EXPECT_TRUE(Save() == before) << "a refused value changed the game: " << error;
        return Outcome::kRefusedWhenSet;
    }
    for (int i = 0; i < frames; ++i) m_Game->FrameStep(kFrame);
    Bytes saved;
    std::string refusal;
    if (!Kelvane::SaveGameToBytes(*m_Game, saved, &refusal)) {
        // What the frames derived is past what a load takes: the save says which value.
        EXPECT_TRUE(IsValueRefusal(refusal)) << "a save refused without naming the value: " << refusal;
        EXPECT_TRUE(saved.empty());
        return Outcome::kRefusedWhenSaved;
    }
    if (frames == 0 && saved != before) ++changed;
    EXPECT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, saved.data(), saved.size(), Kelvane::kSavedGameSeal.version,
                                           &refusal))
        << "a save that was written is refused on load: " << refusal;
    EXPECT_TRUE(Save() == saved) << "the loaded game is not the saved one";
    return Outcome::kLoadedBack;
}

TEST_F(ScriptSetValuesSave, EveryValueLoadsBackEqualOrWasRefusedWhenSet) {
    for (const char* setter : kSetters) {
        int changed = 0;
        for (const char* extreme : kExtremes) {
            // Nothing stepped, nothing derived: a value the setter took saves.
            EXPECT_NE(SetStepSaveLoad(setter, extreme, 0, changed), Outcome::kRefusedWhenSaved);
            if (HasFatalFailure()) return;
        }
        // The setter reached the save: no table row that sets nothing.
        EXPECT_GT(changed, 0) << setter;
    }
}

// Frames after the value was set, what the steps derived from it (a turning force from a
// far lever, places from a huge scale) either saves and loads back equal, or the save is
// refused naming the value; no save is written that a load refuses.
TEST_F(ScriptSetValuesSave, AfterFramesEveryValueLoadsBackEqualOrIsRefused) {
    for (int frames : {1, 4}) {
        int refusedWhenSaved = 0;
        for (const char* setter : kSetters)
            for (const char* extreme : kExtremes) {
                int changed = 0;
                SCOPED_TRACE(std::to_string(frames) + " frames");
                if (SetStepSaveLoad(setter, extreme, frames, changed) == Outcome::kRefusedWhenSaved) ++refusedWhenSaved;
                if (HasFatalFailure()) return;
            }
        // The table reaches what only the steps derive (a force pushing far from the centre).
        EXPECT_GT(refusedWhenSaved, 0) << frames << " frames";
    }
}

// A save refused for what play derived writes nothing: the previous save file keeps its
// bytes, the game plays on, and once the value is gone the game saves again.
TEST_F(ScriptSetValuesSave, ARefusedSaveKeepsThePreviousFileAndTheGameGoesOn) {
    const std::string directory = (std::filesystem::temp_directory_path() /
                                   ("script-set-values-save-" + std::to_string(::getpid())))
                                      .string();
    Kelvane::SetSaveDirectory(directory);
    const std::string path = Kelvane::GetSavePath("slot");
    auto fileBytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_NO_FATAL_FAILURE(Restore());
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(kFrame);
    ASSERT_EQ(m_Game->GetLastSaveLoadResult(), Kelvane::Game::Saved);
    const Bytes previous = fileBytes();
    ASSERT_FALSE(previous.empty());

    // A push far from the body's centre turns it harder than a load takes.
    ASSERT_EQ(Run(L, "a:AddForce(ConstantForce(CreatePoint(1e15, 0), CreateVector(0, 1e15), 1))"), "");
    m_Game->FrameStep(kFrame);
    const Kelvane::SaveWriteResult refused = Kelvane::SaveGameToFile(*m_Game, path);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.failure.find("a load would refuse it: "), std::string::npos) << refused.failure;
    EXPECT_TRUE(IsValueRefusal(refused.failure)) << refused.failure;
    EXPECT_EQ(Kelvane::DescribeWriteFailure(refused).substr(refused.failure.size()), "; the previous save is kept");
    EXPECT_TRUE(fileBytes() == previous);

    // Asked by the game's own save request, the same; the game steps on.
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(kFrame);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Kelvane::Game::SaveFailed);
    EXPECT_TRUE(fileBytes() == previous);
    m_Game->FrameStep(kFrame);
    EXPECT_EQ(Run(L, "a:SetPosition(0, 0)"), "");

    // The previous save still loads, and from it the game saves again.
    std::string reason;
    EXPECT_TRUE(Kelvane::LoadGameFromFileBytes(*m_Game, previous.data(), previous.size(), reason)) << reason;
    EXPECT_TRUE(Kelvane::SaveGameToFile(*m_Game, path));

    Kelvane::SetSaveDirectory(std::string());
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// Script numbers that a step multiplies into a saved value are refused when set where the
// product would pass the bound: a hinge's limit far below minus a turn (the excess pushing the
// bodies grows with it) and a scale past the turning-speed limit's room.
TEST_F(ScriptSetValuesSave, NumbersThatStepsGrowAreRefusedWhenSet) {
    ASSERT_NO_FATAL_FAILURE(Restore());
    const Bytes before = Save();
    EXPECT_EQ(Run(L, "physics:AddJoint(ids.a, ids.b, JointHinge(CreatePoint(0, 0), -1e15, 0.5))"),
              "test:1: JointHinge's angle limit is -1e+15, outside -360 to 1e+15");
    EXPECT_EQ(Run(L, "physics:SetScale(-1e15)"), "test:1: the physics engine's scale is -1e+15, outside -1.5915493e+14 to 1.5915493e+14");
    EXPECT_EQ(Run(L, "physics:SetScale(2e14)"), "test:1: the physics engine's scale is 2e+14, outside -1.5915493e+14 to 1.5915493e+14");
    // A scale a step turns a body by 2π times of: refused with digits enough that the value
    // does not read as the bound.
    EXPECT_EQ(Run(L, "physics:SetScale(1e15 / (2 * math.pi))"),
              "test:1: the physics engine's scale is 1.5915494309189534e+14, outside -1.5915493e+14 to 1.5915493e+14");
    EXPECT_EQ(Run(L, "a:SetPosition(0/0, 0)"), "test:1: a game object's position's x is not a number, outside -1e+15 to 1e+15");
    // A negative drag pushes along the motion, faster every step.
    EXPECT_EQ(Run(L, "a:AddForce(DragForce(-2, 0))"), "test:1: DragForce's linear coefficient is -2, outside 0 to 1e+15");
    EXPECT_EQ(Run(L, "a:AddForce(DragForce(0, -0.5))"), "test:1: DragForce's angular coefficient is -0.5, outside 0 to 1e+15");
    EXPECT_TRUE(Save() == before);
    // At the edges they are taken, and frames later the game saves and loads back.
    ASSERT_EQ(Run(L, "physics:AddJoint(ids.a, ids.b, JointHinge(CreatePoint(0, 0), -360, 0.5)) physics:SetScale(-1.5e14)"),
              "");
    for (int i = 0; i < 4; ++i) m_Game->FrameStep(kFrame);
    Bytes saved;
    std::string refusal;
    ASSERT_TRUE(Kelvane::SaveGameToBytes(*m_Game, saved, &refusal)) << refusal;
    EXPECT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, saved.data(), saved.size(), Kelvane::kSavedGameSeal.version,
                                           &refusal))
        << refusal;
}

// A body keeps its velocity times the physics scale: each velocity setter's bound is the
// saved bound divided by the scale. At it the value is taken and saves and loads back; just
// past it (and far past) it is refused, naming the bound.
TEST_F(ScriptSetValuesSave, AVelocityIsHeldToWhatTheBodyKeepsTimesTheScale) {
    const char* const setters[] = {"a:SetVelocity(CreateVector(V, 0))", "a:SetVelocity(CreateVector(0, V))",
                                   "a:SetVelocity(CreateVector(1, 0)) a:SetSpeed(V)",
                                   "physics:SetRigidBodyVelocity(ids.a, CreateVector(V, 0))"};
    for (const char* scale : {"15", "-2", "1e-3"}) {
        for (const char* setter : setters) {
            SCOPED_TRACE(std::string(setter) + " at a scale of " + scale);
            ASSERT_NO_FATAL_FAILURE(Restore());
            ASSERT_EQ(Run(L, std::string("physics:SetScale(") + scale + ")"), "");
            const float factor = std::fabs(std::stof(scale));
            // The bound, as the refusal of a value far past it says.
            const std::string far = Run(L, WithValue(setter, "1e30"));
            const std::size_t to = far.rfind(" to ");
            ASSERT_NE(far.find(" is 1e+30, outside -"), std::string::npos) << far;
            ASSERT_NE(to, std::string::npos) << far;
            const float bound = std::stof(far.substr(to + 4));
            // Written for a value the body keeps within the saved bound, and no larger.
            EXPECT_LE(bound * factor, 1.0e15f);
            EXPECT_GT(std::nextafter(bound, 2 * bound) * factor, 1.0e15f);
            char text[64];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(bound));
            EXPECT_EQ(Run(L, WithValue(setter, text)), "");
            Bytes saved;
            std::string refusal;
            ASSERT_TRUE(Kelvane::SaveGameToBytes(*m_Game, saved, &refusal)) << refusal;
            EXPECT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, saved.data(), saved.size(),
                                                   Kelvane::kSavedGameSeal.version, &refusal))
                << refusal;
            Name();
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(std::nextafter(bound, 2 * bound)));
            const std::string past = Run(L, WithValue(setter, text));
            EXPECT_NE(past.find(", outside -"), std::string::npos) << past;
        }
    }
}

// "No bound" for a motor, as a script writer says it - the engine's plus infinity, Lua's
// infinity, a number past any torque - is kept and loads: the motor is there after the load
// and saves the same bytes.
TEST_F(ScriptSetValuesSave, AMotorWithNoBoundSavesAndLoads) {
    for (const char* bound : {"physics:GetPlusInfinity()", "math.huge", "1e20"}) {
        SCOPED_TRACE(bound);
        ASSERT_NO_FATAL_FAILURE(Restore());
        ASSERT_EQ(Run(L, std::string("physics:AddJoint(ids.a, ids.b, JointAngularMotor(1, ") + bound + "))"), "");
        const Bytes saved = Save();
        std::string refusal;
        ASSERT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, saved.data(), saved.size(), Kelvane::kSavedGameSeal.version,
                                               &refusal))
            << refusal;
        EXPECT_EQ(m_Game->GetPhysicsEngine()->GetJoints().size(), 1u);
        EXPECT_TRUE(Save() == saved);
    }
}

} // namespace ScriptSetValuesSaveTestFile
