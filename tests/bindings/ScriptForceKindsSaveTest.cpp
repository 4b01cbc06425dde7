// What a script adds to the bodies of a game - each form of ConstantForce (a push, a torque,
// a push at a point, by vector or by angle), a joint and the motor - is the same after the
// game is saved to its file's bytes and loaded into a game made afresh: the bodies move on
// as in the game that was never saved. Each case owns a window (Xvfb).
#include "BindingTestSupport.h"
#include "OneLevelTestSupport.h"

#include "core/AddressSanitizer.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ScriptForceKindsSaveTestFile {

using namespace BindingTest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One level: two objects with bodies, "a" at (-5, 10) and "b" at (5, 10), on a layer.
void TwoBodies(Kelvane::Level& level) { AddTwoBodies(AppendLayer(level, 1.0f, true), false); }

// What a script adds; `a`, `b`, `physics` and `ids` (the bodies' ids) are named. Points are
// world points: `a` starts at (-5, 10). Every form of ConstantForce's constructor, and a
// joint and the motor as a script adds them (tests/physics/SavedKindsTest.cpp takes every
// kind of force, joint and motor through the engine's record).
const char* const kKinds[] = {
    "a:AddForce(ConstantForce(100, 1e6))",
    "a:AddForce(ConstantForce(CreateVector(3, 4), 1e6))",
    "a:AddForce(ConstantForce(CreateVector(3, 4), 0.25))",
    "a:AddForce(ConstantForce(CreatePoint(-4, 10.5), CreateVector(0, 10), 1e6))",
    "a:AddForce(ConstantForce(90, 5, 1e6))",
    "a:AddForce(ConstantForce(CreateVector(1, 1), 5, 1e6))",
    "a:AddForce(ConstantForce(CreatePoint(-4, 10.5), 90, 5, 1e6))",
    "physics:AddJoint(ids.a, ids.b, JointHinge(CreatePoint(0, 10), 10, 0.5))",
    "physics:AddJoint(ids.a, ids.b, JointAngularMotor(2, 5))",
};

constexpr float kFrame = 1.0f / 60.0f;

// Under the sanitizers, where each game costs a second to make, every fourth case (the
// torque first) stands for the table; the physics test takes every kind there.
constexpr std::size_t kCaseStep = CORE_ADDRESS_SANITIZER ? 4 : 1;

class ScriptForceKindsSave : public BindingsTest {
protected:
    void TearDown() override {
        EndGame();
        BindingsTest::TearDown();
    }

    void StartGame() {
        EndGame();
        // Nothing a game before left in the shared physics settings.
        Physics2D::PhysicsSettings::Restore();
        m_Game = StartOneLevelGame(new OneLevel("kinds", TwoBodies), 320, 240);
    }
    void EndGame() {
        if (!m_Game) return;
        BindingTest::EndGame(m_Game);
        Physics2D::PhysicsSettings::Restore();
    }

    // A script's names for the running game's objects, then `statement` run.
    std::string RunInGame(const std::string& statement) {
        SetGlobal(L, "physics", m_Game->GetPhysicsEngine());
        std::vector<Kelvane::GameObject*> objects;
        m_Game->GetCurrentLevel()->GetLayer(0)->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects) SetGlobal(L, object->GetName().c_str(), object);
        const std::string named = Run(L, "ids = { a = a:GetPhysicsId(), b = b:GetPhysicsId() }");
        return named.empty() ? Run(L, statement) : named;
    }

    // Every body's place, turn and speeds after each of `frames` frames.
    std::vector<float> Play(int frames) {
        std::vector<float> values;
        for (int frame = 0; frame < frames; ++frame) {
            m_Game->FrameStep(kFrame);
            Physics2D::PhysicsEngine& engine = *m_Game->GetPhysicsEngine();
            for (std::size_t id = 1; id <= engine.GetBodySlotCount(); ++id) {
                Core::SmartPointer<Physics2D::RigidBody> body = engine.GetRigidBody(static_cast<int>(id));
                if (!body) continue;
                const float v[6] = {body->GetPosition().x, body->GetPosition().y, body->GetOrientation(),
                                    body->GetVelocity().x, body->GetVelocity().y, body->GetAngularVelocity()};
                values.insert(values.end(), v, v + 6);
            }
        }
        return values;
    }

    std::unique_ptr<Kelvane::Game> m_Game;
};

// Empty when equal bit for bit; else the first value that differs.
std::string FirstDifference(const std::vector<float>& expected, const std::vector<float>& actual) {
    if (expected.size() != actual.size()) return "a different number of bodies";
    static const char* const names[] = {"x", "y", "orientation", "velocity x", "velocity y", "angular velocity"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::memcmp(&expected[i], &actual[i], sizeof(float)) == 0) continue;
        std::ostringstream text;
        text << "value " << i << " (" << names[i % 6] << "): " << actual[i] << " instead of " << expected[i];
        return text.str();
    }
    return std::string();
}

} // namespace

// Saved after 10 frames, as a player's save writes the file; the next 60 frames of the
// game loaded into a game made afresh are those of the game that went on unsaved.
TEST_F(ScriptForceKindsSave, EveryKindAScriptAddsMovesTheSameAfterALoad) {
    constexpr int kFramesBefore = 10;
    constexpr int kFramesAfter = 60;
    for (std::size_t i = 0; i < sizeof kKinds / sizeof kKinds[0]; i += kCaseStep) {
        const char* kind = kKinds[i];
        SCOPED_TRACE(kind);
        StartGame();
        ASSERT_EQ(RunInGame(kind), "");
        Play(kFramesBefore);
        Bytes file;
        std::string refusal;
        ASSERT_TRUE(Kelvane::SaveGameToBytes(*m_Game, file, &refusal)) << refusal;
        Kelvane::AppendSeal(file, Kelvane::kSavedGameSeal);
        const std::vector<float> unsaved = Play(kFramesAfter);

        StartGame();
        std::string reason;
        ASSERT_TRUE(Kelvane::LoadGameFromFileBytes(*m_Game, file.data(), file.size(), reason)) << reason;
        EXPECT_EQ(FirstDifference(unsaved, Play(kFramesAfter)), "");
        if (HasFatalFailure()) return;
    }
}

// A saved game of version 2 (the same record without the constant force's mode, which
// that build did not write) loads through its trailer's version, its torque a push of the
// vector it held, as that build loaded it; each record sealed as the other version is
// refused.
TEST_F(ScriptForceKindsSave, ASaveOfVersion2LoadsItsConstantForcesAsPushes) {
    StartGame();
    ASSERT_EQ(RunInGame("a:AddForce(ConstantForce(100, 1e6))"), "");
    Play(10);
    Bytes record;
    ASSERT_TRUE(Kelvane::SaveGameToBytes(*m_Game, record));
    // The force's vector, then 7 numbers on its time to live; the mode follows its 13
    // numbers.
    const float vector[2] = {100.0f, 100.0f};
    std::uint8_t pattern[8];
    std::memcpy(pattern, vector, 8);
    auto at = std::search(record.begin(), record.end(), pattern, pattern + 8);
    auto timeToLive = [&record](Bytes::iterator vectorAt) {
        float value = 0.0f;
        if (record.end() - vectorAt >= 32) std::memcpy(&value, &*(vectorAt + 7 * 4), 4);
        return value;
    };
    while (at != record.end() && timeToLive(at) != 1e6f) at = std::search(at + 1, record.end(), pattern, pattern + 8);
    ASSERT_NE(at, record.end());
    const auto mode = at + 11 * 4;
    ASSERT_LE(mode + 4, record.end());
    std::int32_t held = 0;
    std::memcpy(&held, &*mode, 4);
    ASSERT_EQ(held, Physics2D::ConstantForce::ModeTorque);
    Bytes earlier(record.begin(), mode);
    earlier.insert(earlier.end(), mode + 4, record.end());

    auto sealed = [](Bytes bytes, std::uint32_t version) {
        Kelvane::SealFormat format = Kelvane::kSavedGameSeal;
        format.version = version;
        Kelvane::AppendSeal(bytes, format);
        return bytes;
    };
    StartGame();
    std::string reason;
    const Bytes newestAs2 = sealed(record, 2);
    EXPECT_FALSE(Kelvane::LoadGameFromFileBytes(*m_Game, newestAs2.data(), newestAs2.size(), reason));
    const Bytes earlierAs3 = sealed(earlier, 3);
    EXPECT_FALSE(Kelvane::LoadGameFromFileBytes(*m_Game, earlierAs3.data(), earlierAs3.size(), reason));
    const Bytes file = sealed(earlier, 2);
    ASSERT_TRUE(Kelvane::LoadGameFromFileBytes(*m_Game, file.data(), file.size(), reason)) << reason;
    int constant = 0;
    Physics2D::PhysicsEngine& engine = *m_Game->GetPhysicsEngine();
    for (std::size_t id = 1; id <= engine.GetBodySlotCount(); ++id) {
        Core::SmartPointer<Physics2D::RigidBody> body = engine.GetRigidBody(static_cast<int>(id));
        if (!body) continue;
        for (const Core::SmartPointer<Physics2D::Force>& force : body->GetForces().GetSlots()) {
            auto* c = dynamic_cast<Physics2D::ConstantForce*>(force.Get());
            if (c == nullptr) continue;
            ++constant;
            EXPECT_EQ(c->GetMode(), Physics2D::ConstantForce::ModeForce);
            EXPECT_EQ(c->GetVector(), Math::Vector2D(100.0f, 100.0f));
        }
    }
    EXPECT_EQ(constant, 1);
}

} // namespace ScriptForceKindsSaveTestFile
