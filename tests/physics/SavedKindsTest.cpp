// Every kind of force, joint and motor through a save: a world saved and loaded into an
// engine built afresh (the shared settings put back to their start values first) moves on
// exactly as the world that was never saved; and a record of the version before the
// constant force's mode was saved still loads, its constant forces as the pushes that
// build made of them.
#include "PhysicsTestSupport.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace SavedKindsTestFile {

using namespace PhysicsTest;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float kStep = 1.0f / 60.0f;

ConstantForce* MakeConstant(const Math::Vector2D& vector, float timeToLive, std::int32_t mode,
                            const Math::Point2D& point = Math::Point2D()) {
    auto* force = new ConstantForce(vector, timeToLive);
    force->SetMode(mode);
    force->SetPosition(point);
    return force;
}

void AddForce(PhysicsEngine& engine, int id, Force* force) {
    std::uint32_t index = 0;
    ASSERT_TRUE(engine.AddRigidBodyForce(id, force, index));
}

// A force on body `a`, or a joint between `a` and `b` (or `a` and the world); the bodies
// start moving and turning, so that every kind has something to act on. Anchors and points
// are given relative to `a`, which starts at `origin`.
struct Kind {
    const char* name;
    std::function<void(PhysicsEngine& engine, int a, int b, const Math::Point2D& origin)> add;
    // Both bodies are boxes that meet a ground line each frame (the contacts of the last
    // frame are saved too).
    bool onGround = false;
};

Math::Point2D At(const Math::Point2D& origin, float x, float y) { return Math::Point2D(origin.x + x, origin.y + y); }

const std::vector<Kind>& EveryKind() {
    static const std::vector<Kind> kinds = {
        {"push", [](PhysicsEngine& e, int a, int, const Math::Point2D&) {
             AddForce(e, a, MakeConstant(Math::Vector2D(3.0f, 4.0f), 0.0f, ConstantForce::ModeForce));
         }},
        {"push for a time", [](PhysicsEngine& e, int a, int, const Math::Point2D&) {
             AddForce(e, a, MakeConstant(Math::Vector2D(3.0f, 4.0f), 0.2f, ConstantForce::ModeForce));
         }},
        // As a script's ConstantForce(5, ttl) makes it: the torque in both parts of the vector.
        {"torque", [](PhysicsEngine& e, int a, int, const Math::Point2D&) {
             AddForce(e, a, MakeConstant(Math::Vector2D(5.0f, 5.0f), 0.0f, ConstantForce::ModeTorque));
         }},
        {"push at a point", [](PhysicsEngine& e, int a, int, const Math::Point2D& o) {
             AddForce(e, a, MakeConstant(Math::Vector2D(0.0f, 10.0f), 0.0f, ConstantForce::ModeForceAtPoint, At(o, 1.0f, 0.5f)));
         }},
        {"gravity", [](PhysicsEngine& e, int a, int, const Math::Point2D&) {
             AddForce(e, a, new GravityForce(Math::Vector2D(1.0f, -2.0f), 9.8f));
         }},
        {"drag", [](PhysicsEngine& e, int a, int, const Math::Point2D&) { AddForce(e, a, new DragForce(0.5f, 0.02f)); }},
        {"nail", [](PhysicsEngine& e, int a, int b, const Math::Point2D& o) {
             e.AddJoint(a, b, new JointNail(At(o, 1.0f, 0.0f), 0.3f));
         }},
        {"nail to the world", [](PhysicsEngine& e, int a, int, const Math::Point2D& o) {
             e.AddJoint(a, 0, new JointNail(At(o, 0.5f, 0.5f), 0.3f));
         }},
        {"hinge", [](PhysicsEngine& e, int a, int b, const Math::Point2D& o) {
             e.AddJoint(a, b, new JointHinge(At(o, 1.0f, 0.0f), 10.0f, 0.5f));
         }},
        {"spring", [](PhysicsEngine& e, int a, int b, const Math::Point2D& o) {
             e.AddJoint(a, b, new JointSpring(At(o, 1.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), 50.0f, 2.0f, 0.5f));
         }},
        {"slider", [](PhysicsEngine& e, int a, int b, const Math::Point2D&) {
             e.AddJoint(a, b, new JointSlider(Math::Vector2D(1.0f, 0.0f), 0.5f));
         }},
        {"fixed", [](PhysicsEngine& e, int a, int b, const Math::Point2D&) { e.AddJoint(a, b, new JointFixed(0.6f)); }},
        {"angular motor", [](PhysicsEngine& e, int a, int b, const Math::Point2D&) {
             e.AddJoint(a, b, new JointAngularMotor(2.0f, 5.0f));
         }},
        {"angular motor without a bound", [](PhysicsEngine& e, int a, int b, const Math::Point2D&) {
             e.AddJoint(a, b, new JointAngularMotor(2.0f, PhysicsSettings::PlusInfinity));
         }},
    };
    return kinds;
}

// Two moving bodies at `origin` and 2 to its right; their ids.
std::pair<int, int> AddPair(PhysicsEngine& engine, const Math::Point2D& origin) {
    const int a = engine.AddRigidBody(MakeBody(1.0f, BoxInertia(1.0f, 1.0f, 1.0f), origin, RigidBody::IntegratorEuler));
    const int b = engine.AddRigidBody(MakeBody(2.0f, 0.5f, At(origin, 2.0f, 0.0f), RigidBody::IntegratorHeun));
    engine.SetRigidBodyVelocity(a, Math::Vector2D(1.0f, 0.5f));
    engine.SetRigidBodyAngularVelocity(a, 30.0f);
    engine.SetRigidBodyVelocity(b, Math::Vector2D(-0.5f, 1.0f));
    engine.SetRigidBodyAngularVelocity(b, -20.0f);
    return {a, b};
}

Bytes Saved(PhysicsEngine& engine) {
    Core::MemoryFile file;
    file.WriteObject(&engine);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Every body's place, turn and speeds after each frame, as text that names the first one
// that differs.
struct Motion {
    std::vector<float> values;  // per frame, per body: x, y, orientation, vx, vy, angular velocity

    void Record(PhysicsEngine& engine) {
        for (std::size_t id = 1; id <= engine.GetBodySlotCount(); ++id) {
            SmartPointer<RigidBody> body = engine.GetRigidBody(static_cast<int>(id));
            if (!body) continue;
            const float v[6] = {body->GetPosition().x, body->GetPosition().y, body->GetOrientation(),
                                body->GetVelocity().x, body->GetVelocity().y, body->GetAngularVelocity()};
            values.insert(values.end(), v, v + 6);
        }
    }
};

Motion Play(PhysicsEngine& engine, int frames) {
    Motion motion;
    for (int frame = 0; frame < frames; ++frame) {
        PhysicsSettings::StaticBody = engine.GetStaticBody();
        Frame(engine, kStep);
        motion.Record(engine);
    }
    return motion;
}

// Empty when equal: bit for bit (the loaded world is the saved one, not a near copy), or
// within `tolerance` of each value's size where the worlds were stepped by different builds.
std::string FirstDifference(const Motion& expected, const Motion& actual, std::size_t bodies, float tolerance = 0.0f) {
    if (expected.values.size() != actual.values.size()) return "a different number of bodies";
    static const char* const names[] = {"x", "y", "orientation", "velocity x", "velocity y", "angular velocity"};
    for (std::size_t i = 0; i < expected.values.size(); ++i) {
        if (std::memcmp(&expected.values[i], &actual.values[i], sizeof(float)) == 0) continue;
        if (std::fabs(expected.values[i] - actual.values[i]) <= tolerance * (1.0f + std::fabs(expected.values[i])))
            continue;
        std::ostringstream text;
        text << "frame " << i / (6 * bodies) + 1 << ", body " << (i / 6) % bodies + 1 << ", " << names[i % 6]
             << ": " << actual.values[i] << " instead of " << expected.values[i];
        return text.str();
    }
    return std::string();
}

// The kinds the version-2 record below holds: the first of EveryKind, which a kind added
// later follows.
constexpr std::size_t kKindsOfVersion2 = 14;

// Each of those kinds on a pair of bodies of its own, 10 apart: the world of the version-2
// record below (scale 2, accuracy 40, stepped 7 frames).
void BuildEveryKind(PhysicsEngine& engine) {
    float x = 0.0f;
    for (std::size_t i = 0; i < kKindsOfVersion2 && i < EveryKind().size(); ++i) {
        const Kind& kind = EveryKind()[i];
        const Math::Point2D origin(x, 0.0f);
        const std::pair<int, int> ids = AddPair(engine, origin);
        kind.add(engine, ids.first, ids.second, origin);
        x += 10.0f;
    }
}

Bytes ReadFixture(const char* name) {
    std::ifstream in(std::string(PAL::GetExecutableDirectory()) + "/physics-records/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The forces on the engine's bodies, in id and slot order.
std::vector<SmartPointer<Force>> ForcesOf(PhysicsEngine& engine) {
    std::vector<SmartPointer<Force>> forces;
    for (std::size_t id = 1; id <= engine.GetBodySlotCount(); ++id) {
        SmartPointer<RigidBody> body = engine.GetRigidBody(static_cast<int>(id));
        if (!body) continue;
        for (const SmartPointer<Force>& force : body->GetForces().GetSlots())
            if (force) forces.push_back(force);
    }
    return forces;
}

} // namespace

// Each kind saved before the first frame (a joint as set up, not yet solved) and after a
// few, then loaded into a fresh engine: the next frames give every body the same place,
// turn and speeds, bit for bit, as the world that went on unsaved.
TEST(SavedKinds, EveryForceJointAndMotorMovesTheSameAfterALoadIntoAFreshEngine) {
    SettingsGuard guard;
    constexpr int kFramesAfter = 40;
    std::vector<Kind> kinds = EveryKind();
    kinds.push_back({"contacts with the ground", [](PhysicsEngine& e, int a, int b, const Math::Point2D&) {
                         AddForce(e, a, new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
                         AddForce(e, b, new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
                     }, true});
    // What the collision pass gives each frame; not part of the engine's record.
    auto ground = [](PhysicsEngine& engine, BoxContactBuilder& builder, const Kind& kind) {
        if (!kind.onGround) return;
        builder.boxes = {{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}};
        builder.groundY = -0.6f;
        engine.SetContactListUpdate(&BoxContactBuilder::Build);
        engine.SetContactListUpdateData(&builder);
    };
    for (const Kind& kind : kinds) {
        for (int framesBefore : {0, 7}) {
            SCOPED_TRACE(std::string(kind.name) + ", saved after " + std::to_string(framesBefore) + " frames");
            PhysicsSettings::Restore();
            Bytes bytes;
            Motion unsaved;
            {
                PhysicsEngine engine;
                PhysicsEngine::SetScale(2.0f);
                engine.SetAccuracy(40);
                const std::pair<int, int> ids = AddPair(engine, Math::Point2D(0.0f, 0.0f));
                kind.add(engine, ids.first, ids.second, Math::Point2D(0.0f, 0.0f));
                if (HasFatalFailure()) return;
                BoxContactBuilder builder;
                ground(engine, builder, kind);
                Play(engine, framesBefore);
                bytes = Saved(engine);
                unsaved = Play(engine, kFramesAfter);
            }
            // Nothing of the saving engine is left for the load to lean on.
            PhysicsSettings::Restore();
            PhysicsSettings::StaticBody = nullptr;
            Core::MemoryFile in(bytes.data(), bytes.size());
            SmartPointer<PhysicsEngine> loaded;
            in >> loaded;
            ASSERT_FALSE(in.HasFailed()) << in.GetRefusal();
            ASSERT_TRUE(loaded);
            EXPECT_EQ(in.GetBytesLeft(), 0u);
            EXPECT_EQ(Saved(*loaded), bytes);
            BoxContactBuilder builder;
            ground(*loaded, builder, kind);
            const Motion after = Play(*loaded, kFramesAfter);
            if (kind.onGround) {
                EXPECT_GT(builder.contactsAdded, 0);
            }
            EXPECT_EQ(FirstDifference(unsaved, after, 2), "");
            PhysicsSettings::StaticBody = nullptr;
        }
    }
}

// The record of the world BuildEveryKind makes, stepped 7 frames, as the build before the
// constant force's mode was saved wrote it (record version 2, kept in the tests' data). It
// loads whole at its version; its constant forces come back as pushes of the vectors they
// had (that build read every one so), the other kinds as they were; and saved again it
// reads back at the newest version.
TEST(SavedKinds, AVersion2RecordLoadsItsConstantForcesAsPushes) {
    SettingsGuard guard;
    constexpr int kFramesAfterOldLoad = 20;
    const Bytes record = ReadFixture("version-2-every-kind");
    ASSERT_FALSE(record.empty());
    PhysicsSettings::Restore();
    Core::MemoryFile in(record.data(), record.size());
    in.SetRecordVersion(2);
    SmartPointer<PhysicsEngine> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed()) << in.GetRefusal();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(in.GetBytesLeft(), 0u);

    int constant = 0;
    int gravity = 0;
    int drag = 0;
    for (const SmartPointer<Force>& force : ForcesOf(*loaded)) {
        if (auto* c = dynamic_cast<ConstantForce*>(force.Get())) {
            ++constant;
            EXPECT_EQ(c->GetMode(), ConstantForce::ModeForce);
        }
        gravity += dynamic_cast<GravityForce*>(force.Get()) != nullptr;
        drag += dynamic_cast<DragForce*>(force.Get()) != nullptr;
    }
    EXPECT_EQ(constant, 4);
    EXPECT_EQ(gravity, 1);
    EXPECT_EQ(drag, 1);
    std::vector<std::int32_t> types;
    for (const SmartPointer<Joint>& joint : loaded->GetJoints()) types.push_back(joint->GetType());
    EXPECT_EQ(types, (std::vector<std::int32_t>{Joint::TypeNail, Joint::TypeNail, Joint::TypeHinge, Joint::TypeSpring,
                                                Joint::TypeSlider, Joint::TypeFixed, Joint::TypeAngularMotor,
                                                Joint::TypeAngularMotor}));

    const Bytes again = Saved(*loaded);
    EXPECT_GT(again.size(), record.size()) << "the newest version holds each constant force's mode";
    PhysicsSettings::StaticBody = nullptr;
    Core::MemoryFile reread(again.data(), again.size());
    SmartPointer<PhysicsEngine> newest;
    reread >> newest;
    ASSERT_FALSE(reread.HasFailed()) << reread.GetRefusal();
    EXPECT_EQ(Saved(*newest), again);
    PhysicsSettings::StaticBody = nullptr;

    // And it moves on as that build moved it on after the load: the same world, stepped as
    // far, with each constant force a push from there (a build since may round differently).
    const Motion loadedMotion = Play(*loaded, kFramesAfterOldLoad);
    {
        const PhysicsSettingsSnapshot loadedSettings;
        PhysicsSettings::Restore();
        PhysicsEngine engine;
        PhysicsEngine::SetScale(2.0f);
        engine.SetAccuracy(40);
        BuildEveryKind(engine);
        Play(engine, 7);
        for (const SmartPointer<Force>& force : ForcesOf(engine))
            if (auto* c = dynamic_cast<ConstantForce*>(force.Get())) c->SetMode(ConstantForce::ModeForce);
        EXPECT_EQ(FirstDifference(Play(engine, kFramesAfterOldLoad), loadedMotion, 2 * kKindsOfVersion2, 1e-4f), "");
        loadedSettings.Apply();
    }

    // Read as the newest version, the same bytes are refused: the version is what tells
    // the reader the mode is not there.
    Core::MemoryFile asNewest(record.data(), record.size());
    SmartPointer<PhysicsEngine> misread;
    asNewest >> misread;
    EXPECT_TRUE(asNewest.HasFailed());
    PhysicsSettings::StaticBody = nullptr;
}

// A mode no constructor gives is kept as the push it evaluates as, and a record that
// holds one is refused by name.
TEST(SavedKinds, AConstantForceModeOutsideTheThreeIsNeitherKeptNorRead) {
    SmartPointer<ConstantForce> force(new ConstantForce(Math::Vector2D(1.0f, 2.0f), 0.0f));
    force->SetMode(7);
    EXPECT_EQ(force->GetMode(), ConstantForce::ModeForce);
    force->SetMode(ConstantForce::ModeTorque);
    Core::MemoryFile out;
    out.WriteObject(force.Get());
    Bytes bytes(out.GetData(), out.GetData() + out.GetSize());
    // The mode is the record's last field.
    ASSERT_GE(bytes.size(), 4u);
    const std::int32_t mode = 3;
    std::memcpy(bytes.data() + bytes.size() - 4, &mode, 4);
    Core::MemoryFile in(bytes.data(), bytes.size());
    SmartPointer<Core::Object> read;
    in >> read;
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(in.GetRefusal(), "a constant force of the physics engine's mode is 3, outside 0 to 2");
}

} // namespace SavedKindsTestFile
