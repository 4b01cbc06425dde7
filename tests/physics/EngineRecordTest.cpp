// The engine's saved record: a round trip that keeps ids, joints and settings, and hostile
// records that must be refused whole, leaving the engine and the shared settings as they were.
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace PhysicsTest;

namespace {

// Copies the stream's contents into a vector, so the bytes outlive the file they came from and can
// be compared, patched or cut short.
std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Writes the engine as an object, to be read back with >> into a pointer. That differs from the
// bytes Record::Write gives, which go to LoadRecord on an engine that already exists.
std::vector<std::uint8_t> Saved(PhysicsEngine& engine) {
    Core::MemoryFile file;
    file.WriteObject(&engine);
    return Bytes(file);
}

// The parts of an engine record, written as the engine writes them.
struct Record {
    // The pointers in this struct own nothing. The test holds the objects in smart pointers that
    // must outlive each call of Write.
    RigidBody* staticBody = nullptr;
    // An id is one more than its slot's index: with three slots whose middle one is empty, the
    // free id is 2.
    std::vector<std::uint32_t> freeIds;
    // A null entry is an empty slot, and its id has to stand in freeIds, once, for the record to
    // load.
    std::vector<RigidBody*> slots;
    // Each of these must also be in one of the slots; a body found nowhere among them gets the
    // record refused.
    std::vector<RigidBody*> passBodies;
    // A loadable joint is present, has its bodies set, and joins only bodies of this record.
    std::vector<Joint*> joints;
    // The last frame's contacts; a record of the first version has no list.
    std::vector<Joint*> contacts;
    // Makes Write leave the contact list off. The bytes don't tell the reader so; the test has to
    // call SetRecordVersion(1) on the stream before loading.
    bool firstVersion = false;
    // The reader accepts 10 to 100000 here, so the default lies well inside the range.
    std::uint32_t iterations = 75;
    std::uint8_t warmStart = 0;
    float relaxation = 1.0f;
    // The cases change these by index: 1 is the step, 3 the largest step, 4 the scale and 5
    // epsilon. The order has to match the order in which the engine reads them.
    float settings[6] = {std::numeric_limits<float>::max(), 0.0f, 0.0f, 0.02f, 1.0f, 1e-10f};
    std::uint32_t freeCountOverride = 0;  // when not 0, the count written for the free ids

    // `refusal`, when given, takes a writer's refusal of a value.
    std::vector<std::uint8_t> Write(std::string* refusal = nullptr) const {
        // The order of the writes below is the format itself. A field moved or left out here
        // shifts all that follows it, and the good record would no longer load.
        Core::MemoryFile file;
        file.WriteUInt32(245);
        file.WriteObject(staticBody);
        // The override changes the count alone, not the ids that follow. With 0x3fffffff the
        // record promises 4294967292 bytes of ids and holds only a few, which the reader has to
        // notice before it relies on the count.
        file.WriteUInt32(freeCountOverride != 0 ? freeCountOverride : static_cast<std::uint32_t>(freeIds.size()));
        for (std::uint32_t id : freeIds) file.WriteUInt32(id);
        file.WriteUInt32(static_cast<std::uint32_t>(slots.size()));
        // Empty slots are written too, as null objects, because a body's place in this list
        // decides its id.
        for (RigidBody* body : slots) file.WriteObject(body);
        file.WriteUInt32(static_cast<std::uint32_t>(passBodies.size()));
        for (RigidBody* body : passBodies) file.WriteObject(body);
        file.WriteUInt32(static_cast<std::uint32_t>(joints.size()));
        for (Joint* joint : joints) file.WriteObject(joint);
        file.WriteUInt32(iterations);
        file.WriteByte(warmStart);
        file.WriteFloat(relaxation);
        file.WriteUInt32(500);
        file.WriteUInt32(25);
        for (float value : settings) file.WriteFloat(value);
        // The contacts come last, so a first-version record is the same bytes with the tail
        // missing.
        if (!firstVersion) {
            file.WriteUInt32(static_cast<std::uint32_t>(contacts.size()));
            for (Joint* contact : contacts) file.WriteObject(contact);
        }
        // Asked for after the last write, so a refusal of any field above is seen. Callers that
        // pass nothing still get the bytes, whether or not the writer refused a value.
        if (refusal != nullptr) *refusal = file.GetRefusal();
        return Bytes(file);
    }
};

// Overwrites the 32-bit word `offset` bytes after the first place `marker` is stored in
// `bytes`: a value no setter gives (a flag byte 2, a factor past its clamp) written where
// the engine's writer puts the field.
void Overwrite(std::vector<std::uint8_t>& bytes, float marker, std::ptrdiff_t offset, std::size_t width,
               std::uint32_t value) {
    // The search compares stored bytes, not float values, so the marker has to be in the record
    // bit for bit.
    std::uint8_t pattern[4];
    std::memcpy(pattern, &marker, 4);
    // Only the first match is used. The marker's value must therefore not occur earlier in the
    // record, or another field gets overwritten.
    const auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
    // A failed ASSERT returns from this helper only; the calling test carries on with the bytes
    // unpatched.
    ASSERT_NE(at, bytes.end()) << "the marker " << marker << " is not in the record";
    // Writes the low byte first. The value 0x40000000 with width 4 becomes 00 00 00 40, the float
    // 2. A negative offset reaches fields stored before the marker.
    for (std::size_t i = 0; i < width; ++i)
        *(at + offset + static_cast<std::ptrdiff_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Puts `hostile` in every place of `bytes` that holds `marker`: a value the engine's writers
// refuse to write (they hold what they write to the readers' rules) put where a sound record
// holds the marker.
std::function<void(std::vector<std::uint8_t>&)> Replacing(float marker, float hostile) {
    // Both floats are captured by value, since the function is kept in the case table and runs
    // long after this call has returned.
    return [marker, hostile](std::vector<std::uint8_t>& bytes) {
        std::uint8_t pattern[4];
        std::uint8_t replacement[4];
        std::memcpy(pattern, &marker, 4);
        std::memcpy(replacement, &hostile, 4);
        // Counted so that a marker missing from the record fails the test, instead of leaving a
        // sound record that the case would wrongly expect to be refused.
        int replaced = 0;
        // Each new search starts behind the four bytes just replaced. A match is four bytes long,
        // so at + 4 is at most the end.
        for (auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4); at != bytes.end();
             at = std::search(at + 4, bytes.end(), pattern, pattern + 4), ++replaced)
            std::copy(replacement, replacement + 4, at);
        ASSERT_GT(replaced, 0) << "the marker " << marker << " is not in the record";
    };
}

} // namespace

TEST(PhysicsRecord, RoundTripKeepsIdsJointsAndSettings) {
    // The scale and the static body are static members of PhysicsSettings, shared by all engines
    // and tests, and this test changes both.
    SettingsGuard guard;
    PhysicsEngine engine;
    engine.SetAccuracy(150);
    PhysicsEngine::SetScale(15.0f);
    std::vector<int> ids;
    for (int i = 0; i < 7; ++i) ids.push_back(engine.AddRigidBody(MakeBody(1.0f, 1.0f, Math::Point2D(float(i), 0.0f), i % 3)));
    engine.AddJoint(ids[0], ids[1], new JointNail(Math::Point2D(0.5f, 0.0f), 0.3f));
    // Id 0 names the engine's static body rather than a slot. The check on the loaded joint's
    // second body below relies on that.
    engine.AddJoint(ids[6], 0, new JointFixed(0.6f));
    std::uint32_t index = 0;
    engine.AddRigidBodyForce(ids[0], new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f), index);
    // Removed out of numerical order, so that a free list that came back sorted would differ from
    // the saved one.
    for (int id : {3, 5, 2, 4}) engine.RemoveRigidBody(id);
    // The frames run before saving, so the record holds an engine in motion and not just its
    // starting values.
    for (int frame = 0; frame < 3; ++frame) Frame(engine, 1.0f / 60.0f);
    const std::vector<std::uint8_t> bytes = Saved(engine);

    // Set away from the saved 15, so that finding 15 after the load proves it came from the
    // record.
    PhysicsSettings::Scale = 1.0f;
    Core::MemoryFile in(bytes.data(), bytes.size());
    SmartPointer<PhysicsEngine> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    // Saving the loaded engine must give the same bytes, which compares every field the writer
    // stores at once. The checks after it name single values, so that a failure is easier to
    // place.
    EXPECT_EQ(Saved(*loaded), bytes);
    EXPECT_EQ(loaded->GetAccuracy(), 150u);
    EXPECT_EQ(PhysicsSettings::Scale, 15.0f);
    // Loading also moves the shared static body pointer to the new engine, which is why the code
    // below sets it by hand before each engine's turn.
    EXPECT_EQ(PhysicsSettings::StaticBody, loaded->GetStaticBody());
    // The free ids come back in the same queue order.
    EXPECT_EQ(loaded->GetFreeIds(), engine.GetFreeIds());
    // 4 was the last id handed to RemoveRigidBody, and it is the first to be given out again.
    const int next = loaded->AddRigidBody(MakeBody(1.0f, 1.0f, Math::Point2D()));
    EXPECT_EQ(next, 4);
    EXPECT_EQ(loaded->GetJoints()[1]->GetBody2(), loaded->GetStaticBody());
    // And both engines step on alike.
    PhysicsSettings::StaticBody = engine.GetStaticBody();
    // The loaded engine got such a body just above. Without the same one here, the two would no
    // longer hold the same bodies when they step.
    engine.AddRigidBody(MakeBody(1.0f, 1.0f, Math::Point2D()));
    PhysicsSettings::StaticBody = engine.GetStaticBody();
    Frame(engine, 1.0f / 60.0f);
    // There is one static body pointer for both engines, so it has to be switched to the engine
    // about to step.
    PhysicsSettings::StaticBody = loaded->GetStaticBody();
    Frame(*loaded, 1.0f / 60.0f);
    EXPECT_EQ(loaded->GetRigidBody(1)->GetPosition(), engine.GetRigidBody(1)->GetPosition());
    PhysicsSettings::StaticBody = nullptr;  // neither engine's after the test
}

// Works from one good record. It first shows that this record and a few sound variants load, then
// that each case's change gets it refused with the engine untouched, then that the writer refuses
// the same values, and last that shortened records fail.
TEST(PhysicsRecord, HostileRecordsAreRefusedWhole) {
    SettingsGuard guard;
    SmartPointer<RigidBody> ground = MakeBody(0.0f, 0.0f, Math::Point2D());
    SmartPointer<RigidBody> a = MakeBody(1.0f, 1.0f, Math::Point2D(1.0f, 0.0f));
    SmartPointer<RigidBody> b = MakeBody(1.0f, 1.0f, Math::Point2D(2.0f, 0.0f));
    // Never put in a slot of any record here, so a joint, contact or pass body that refers to it
    // points outside the record.
    SmartPointer<RigidBody> stranger = MakeBody(1.0f, 1.0f, Math::Point2D(3.0f, 0.0f));
    SmartPointer<Joint> joined(new JointNail(Math::Point2D(1.5f, 0.0f), 0.5f));
    joined->SetBodies(a.Get(), b.Get());
    SmartPointer<Joint> toStranger(new JointNail(Math::Point2D(1.5f, 0.0f), 0.5f));
    toStranger->SetBodies(a.Get(), stranger.Get());
    SmartPointer<Joint> unattached(new JointNail(Math::Point2D(1.5f, 0.0f), 0.5f));
    SmartPointer<Joint> touching(new Contact());
    touching->SetBodies(a.Get(), ground.Get());
    SmartPointer<Joint> touchingStranger(new Contact());
    touchingStranger->SetBodies(stranger.Get(), ground.Get());
    // Contacts whose saved values play cannot give: a depth that is no number, a point at
    // infinity, a friction too large to square. The writers refuse such values, so each
    // object holds a marker that the case puts the value in place of.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Replacing changes every place that holds its marker, so each marker must differ from every
    // other value in its record. They are ordinary finite numbers, which the writers accept.
    constexpr float kDepth = 1234.5f, kPlace = 2345.25f, kFriction = 3456.75f, kAnchor = 4567.5f, kAxis = 5678.25f,
                    kOffset = 1000.5f, kSpeed = 6789.75f, kMass = 7890.5f, kAcceleration = 8901.25f,
                    kState = 9012.75f;
    SmartPointer<Contact> deepNoNumber(new Contact());
    deepNoNumber->SetBodies(a.Get(), ground.Get());
    deepNoNumber->SetPenetration(kDepth);
    SmartPointer<Contact> pointAtInfinity(new Contact());
    pointAtInfinity->SetBodies(a.Get(), ground.Get());
    pointAtInfinity->SetReferencePosition1(Math::Point2D(kPlace, 0.0f));
    SmartPointer<Contact> hugeFriction(new Contact(Math::Point2D(), Math::Vector2D(1.0f, 0.0f), Math::Point2D(),
                                                 Math::Point2D(), 0.0f, 0.0f, kFriction, true));
    hugeFriction->SetBodies(a.Get(), ground.Get());

    // Joints of each kind holding a value play cannot give in their own fields.
    SmartPointer<Joint> nailAtInfinity(new JointNail(Math::Point2D(kAnchor, 0.0f), 0.5f));
    nailAtInfinity->SetBodies(a.Get(), b.Get());
    SmartPointer<Joint> sliderAlongNoNumber(new JointSlider(Math::Vector2D(kAxis, 0.0f), 0.5f));
    sliderAlongNoNumber->SetBodies(a.Get(), b.Get());
    // The offset can't be passed in, so it is made from positions: with b at x = 2 and a at 2 -
    // 1000.5 = -998.5, SetUpGeometry finds them 1000.5 apart. These numbers are exact in a float,
    // so the marker's bytes match.
    SmartPointer<Joint> fixedFarApart(new JointFixed(0.5f));
    fixedFarApart->SetBodies(a.Get(), b.Get());
    a->SetPosition(Math::Point2D(2.0f - kOffset, 0.0f));
    fixedFarApart->SetUpGeometry();
    // Put back because nearly all the records share this body. The joint keeps the offset it took
    // in SetUpGeometry.
    a->SetPosition(Math::Point2D(1.0f, 0.0f));
    // The motors take their bad values straight from the constructor and need no marker. Write
    // returns the bytes even so, and the reader has to refuse them by itself.
    SmartPointer<Joint> motorOfInfiniteSpeed(new JointAngularMotor(inf, 10.0f));
    motorOfInfiniteSpeed->SetBodies(a.Get(), b.Get());
    SmartPointer<Joint> motorOfNoBound(new JointAngularMotor(1.0f, nan));
    motorOfNoBound->SetBodies(a.Get(), b.Get());
    // PlusInfinity is the largest finite float, 3.4028235e+38, so its negative is an ordinary
    // number and fails on the range, not as an infinity.
    SmartPointer<Joint> motorTheWrongWay(new JointAngularMotor(1.0f, -PhysicsSettings::PlusInfinity));
    motorTheWrongWay->SetBodies(a.Get(), b.Get());
    // A joint whose factor, 0.375, marks where its flags and factor are stored.
    constexpr float kMarkedFactor = 0.375f;
    // Its factor differs from the 0.5 of the other joints. The byte before the factor is the
    // active flag and the byte after its four is the position-pass flag, hence the offsets -1 and
    // 4 in the cases.
    SmartPointer<Joint> marked(new JointNail(Math::Point2D(1.5f, 0.0f), kMarkedFactor));
    marked->SetBodies(a.Get(), b.Get());
    // Bodies, their masses, forces and integrators holding a value play cannot give.
    SmartPointer<RigidBody> speedNoNumber = MakeBody(1.0f, 1.0f, Math::Point2D(4.0f, 0.0f));
    speedNoNumber->SetVelocity(Math::Vector2D(kSpeed, 0.0f));
    SmartPointer<RigidBody> infiniteMass = MakeBody(kMass, 1.0f, Math::Point2D(4.0f, 0.0f));
    SmartPointer<RigidBody> infiniteGravity = MakeBody(1.0f, 1.0f, Math::Point2D(4.0f, 0.0f));
    infiniteGravity->AddForce(new GravityForce(Math::Vector2D(0.0f, -1.0f), kAcceleration));
    SmartPointer<RigidBody> stateNoNumber = MakeBody(1.0f, 1.0f, Math::Point2D(4.0f, 0.0f));
    // Written directly into the integrator's state, so that the bad value sits in the integrator's
    // part of the record and not in the body's own fields.
    stateNoNumber->GetVelocityIntegrator()->GetState()[0] = kState;

    // The good record with `body` in its free slot.
    auto inFreeSlot = [&](const SmartPointer<RigidBody>& body) {
        // The body is captured by value, so the returned function holds its own reference; r is
        // given only the raw pointer.
        return [&, body](Record& r) {
            r.slots = {a.Get(), body.Get(), b.Get()};
            // Slot 2 is now taken, so its id must leave the free list. Otherwise the record would
            // be refused for that and the value under test never reached.
            r.freeIds = {};
        };
    };

    // Small, but with something in almost every list: an empty slot with its free id, a joint
    // between two slot bodies, and a contact with the static body.
    Record good;
    good.staticBody = ground.Get();
    good.slots = {a.Get(), nullptr, b.Get()};
    good.freeIds = {2};
    good.joints = {joined.Get()};
    good.contacts = {touching.Get()};

    struct Case {
        const char* name;
        // Runs on a fresh copy of the good record before it is written; patch runs on the bytes
        // afterwards.
        std::function<void(Record&)> change;
        const char* refusal = nullptr;  // what the stream's refusal says, when it names a value
        // A change to the written bytes, for a value no setter gives.
        std::function<void(std::vector<std::uint8_t>&)> patch = nullptr;
    };
    // Each case spoils one thing and keeps the rest consistent, so the refusal can be put down to
    // that thing. Cases without a text only have to fail. An accuracy of 0xffffffff is reported as
    // 2147483647, the largest signed 32-bit value. The integrator kind is the word right after the
    // body's stored maximum angular velocity, and that setting is read when the patch runs, not
    // when the table is built.
    const Case cases[] = {
        {"no static body", [](Record& r) { r.staticBody = nullptr; }},
        {"free id of an occupied slot", [](Record& r) { r.freeIds = {1}; }},
        {"free id past the slots", [](Record& r) { r.freeIds = {4}; }},
        {"free id 0", [](Record& r) { r.freeIds = {0}; }},
        {"free id twice", [](Record& r) { r.freeIds = {2, 2}; }},
        {"empty slot not free", [](Record& r) { r.freeIds = {}; }},
        {"free count beyond the bytes", [](Record& r) { r.freeCountOverride = 0x3fffffff; }},
        {"one body in two slots", [&](Record& r) { r.slots = {a.Get(), a.Get(), b.Get()}; }},
        {"static body in a slot", [&](Record& r) { r.slots = {a.Get(), ground.Get(), b.Get()}; r.freeIds = {}; }},
        {"pass body of no slot", [&](Record& r) { r.passBodies = {stranger.Get()}; }},
        {"joint to a body of no slot", [&](Record& r) { r.joints = {toStranger.Get()}; }},
        {"joint without bodies", [&](Record& r) { r.joints = {unattached.Get()}; }},
        {"absent joint", [](Record& r) { r.joints = {nullptr}; }},
        {"contact on a body of no slot", [&](Record& r) { r.contacts = {touchingStranger.Get()}; }},
        {"absent contact", [](Record& r) { r.contacts = {nullptr}; }},
        {"a joint in the contacts' place", [&](Record& r) { r.contacts = {joined.Get()}; }},
        {"a contact's depth is no number", [&](Record& r) { r.contacts = {touching.Get(), deepNoNumber.Get()}; },
         "a contact of the physics engine's value 39 of 41 is not a number", Replacing(kDepth, nan)},
        {"a contact's place is infinite", [&](Record& r) { r.contacts = {pointAtInfinity.Get()}; },
         "a contact of the physics engine's value 7 of 41 is infinity", Replacing(kPlace, inf)},
        {"a contact's friction is too large to square", [&](Record& r) { r.contacts = {hugeFriction.Get()}; },
         "a contact of the physics engine's value 41 of 41 is 3e+38", Replacing(kFriction, 3e38f)},
        {"a nail joint's anchor is infinite", [&](Record& r) { r.joints = {nailAtInfinity.Get()}; },
         "a nail joint of the physics engine's value 16 of 24 is infinity", Replacing(kAnchor, inf)},
        {"a slider joint's axis is no number", [&](Record& r) { r.joints = {sliderAlongNoNumber.Get()}; },
         "a slider joint of the physics engine's value 3 of 11 is not a number", Replacing(kAxis, nan)},
        {"a fixed joint's offset is too large to square", [&](Record& r) { r.joints = {fixedFarApart.Get()}; },
         "a fixed joint of the physics engine's value 1 of 7 is 1e+30", Replacing(kOffset, 1e30f)},
        {"an angular motor's speed is infinite", [&](Record& r) { r.joints = {motorOfInfiniteSpeed.Get()}; },
         "an angular motor of the physics engine's speed is infinity"},
        {"an angular motor's maximum torque is no number", [&](Record& r) { r.joints = {motorOfNoBound.Get()}; },
         "an angular motor of the physics engine's maximum torque is not a number"},
        {"an angular motor's maximum torque is negative", [&](Record& r) { r.joints = {motorTheWrongWay.Get()}; },
         "an angular motor of the physics engine's maximum torque is -3.4028235e+38, outside 0 to 3.4028235e+38"},
        {"a joint's factor is past its clamp", [&](Record& r) { r.joints = {marked.Get()}; },
         "a nail joint of the physics engine's error reduction is 2, outside 0 to 1",
         [](std::vector<std::uint8_t>& bytes) { Overwrite(bytes, kMarkedFactor, 0, 4, 0x40000000u); }},
        {"a joint's active flag is the byte 2", [&](Record& r) { r.joints = {marked.Get()}; },
         "a nail joint of the physics engine's active flag is 2, outside 0 to 1",
         [](std::vector<std::uint8_t>& bytes) { Overwrite(bytes, kMarkedFactor, -1, 1, 2); }},
        {"a joint's position-pass flag is the byte 2", [&](Record& r) { r.joints = {marked.Get()}; },
         "a nail joint of the physics engine's position-pass flag is 2, outside 0 to 1",
         [](std::vector<std::uint8_t>& bytes) { Overwrite(bytes, kMarkedFactor, 4, 1, 2); }},
        {"a body's speed is no number", inFreeSlot(speedNoNumber),
         "a rigid body of the physics engine's velocity's x is not a number", Replacing(kSpeed, nan)},
        {"a body's integrator kind is 7", [](Record&) {},
         "a rigid body of the physics engine's integrator kind is 7, outside 0 to 3",
         [](std::vector<std::uint8_t>& bytes) { Overwrite(bytes, PhysicsSettings::MaximumAngularVelocity, 4, 4, 7); }},
        {"a body's mass is infinite", inFreeSlot(infiniteMass),
         "a rigid body's mass's value 1 of 6 is infinity", Replacing(kMass, inf)},
        {"a force's acceleration is infinite", inFreeSlot(infiniteGravity),
         "a force of the physics engine's value 3 of 3 is infinity", Replacing(kAcceleration, inf)},
        {"an integrator's state is no number", inFreeSlot(stateNoNumber),
         "an integrator of the physics engine's value 1 of 3 is not a number", Replacing(kState, nan)},
        {"the solver's warm-start flag is the byte 2", [](Record& r) { r.warmStart = 2; },
         "the physics engine's solver's warm-start flag is 2, outside 0 to 1"},
        {"the solver's relaxation is no number", [&](Record& r) { r.relaxation = nan; },
         "the physics engine's solver's relaxation is not a number"},
        {"the step is infinite", [&](Record& r) { r.settings[1] = inf; }, "the physics engine's step is infinity"},
        {"epsilon is no number", [&](Record& r) { r.settings[5] = nan; }, "the physics engine's epsilon is not a number"},
        {"accuracy below 10", [](Record& r) { r.iterations = 3; },
         "the physics engine's accuracy is 3, outside 10 to 100000"},
        {"accuracy beyond any frame", [](Record& r) { r.iterations = 0xffffffffu; },
         "the physics engine's accuracy is 2147483647, outside 10 to 100000"},
        {"scale 0", [](Record& r) { r.settings[4] = 0.0f; }, "the physics engine: the scale is 0"},
        {"maximum step 0", [](Record& r) { r.settings[3] = 0.0f; }, "the physics engine: the largest step is 0"},
    };

    {
        PhysicsEngine engine;
        const std::vector<std::uint8_t> bytes = good.Write();
        Core::MemoryFile in(bytes.data(), bytes.size());
        // Without this check the refusals below would prove nothing, since a record broken in some
        // other way would be refused as well.
        ASSERT_TRUE(engine.LoadRecord(in));
        // The empty slot counts too: two bodies and one gap make 3.
        EXPECT_EQ(engine.GetBodySlotCount(), 3u);
    }
    // A motor's maximum torque bounds its row only: the engine's plus infinity, "no bound",
    // and any number from 0 short of it are sound.
    for (const float torque : {PhysicsSettings::PlusInfinity, 1e20f, 0.0f}) {
        SmartPointer<Joint> motor(new JointAngularMotor(1.0f, torque));
        motor->SetBodies(a.Get(), b.Get());
        Record record = good;
        record.joints = {motor.Get()};
        const std::vector<std::uint8_t> bytes = record.Write();
        PhysicsEngine engine;
        Core::MemoryFile in(bytes.data(), bytes.size());
        ASSERT_TRUE(engine.LoadRecord(in)) << torque << ": " << in.GetRefusal();
        ASSERT_EQ(engine.GetJoints().size(), 1u);
        // It saves again as it was read, the torque kept, and that loads too.
        const std::vector<std::uint8_t> again = Saved(engine);
        std::uint8_t held[4];
        std::memcpy(held, &torque, 4);
        EXPECT_NE(std::search(again.begin(), again.end(), held, held + 4), again.end()) << torque;
        // These bytes hold a whole engine object, so they are read with >> and not with
        // LoadRecord.
        Core::MemoryFile reread(again.data(), again.size());
        SmartPointer<PhysicsEngine> loaded;
        reread >> loaded;
        ASSERT_FALSE(reread.HasFailed()) << torque << ": " << reread.GetRefusal();
        EXPECT_EQ(Saved(*loaded), again);
    }
    {
        // A record of the first version ends with the settings.
        Record old = good;
        old.firstVersion = true;
        const std::vector<std::uint8_t> bytes = old.Write();
        PhysicsEngine engine;
        Core::MemoryFile in(bytes.data(), bytes.size());
        // Has to come before LoadRecord, which would otherwise go on to look for a contact list
        // after the settings.
        in.SetRecordVersion(1);
        ASSERT_TRUE(engine.LoadRecord(in));
        // Nothing left over shows that the reader stopped exactly at the end of the settings.
        EXPECT_EQ(in.GetBytesLeft(), 0u);
    }
    for (const Case& c : cases) {
        // A copy for each case, so that no change carries over into the next one.
        Record record = good;
        c.change(record);
        std::vector<std::uint8_t> bytes = record.Write();
        if (c.patch) c.patch(bytes);
        PhysicsEngine engine;
        // The engine gets a state of its own that differs from the record's: one slot against
        // three, accuracy 150 against 75. A load that failed halfway through would show in the
        // checks below.
        const int kept = engine.AddRigidBody(MakeBody(1.0f, 1.0f, Math::Point2D()));
        engine.SetAccuracy(150);
        PhysicsSettings::MaximumAngularVelocity = 2.5f;
        // Taken after the engine is built and the setting changed, so it holds what a refused load
        // must leave in place.
        const PhysicsSettingsSnapshot before;
        Core::MemoryFile in(bytes.data(), bytes.size());
        EXPECT_FALSE(engine.LoadRecord(in)) << c.name;
        EXPECT_TRUE(in.HasFailed()) << c.name;
        if (c.refusal != nullptr) {
            // Looks for the text anywhere in the refusal, so the stream may put more words around
            // it.
            EXPECT_NE(in.GetRefusal().find(c.refusal), std::string::npos) << c.name << ": " << in.GetRefusal();
        }
        EXPECT_EQ(engine.GetBodySlotCount(), 1u) << c.name;
        EXPECT_TRUE(engine.GetRigidBody(kept)) << c.name;
        EXPECT_EQ(engine.GetAccuracy(), 150u) << c.name;
        EXPECT_EQ(PhysicsSettings::StaticBody, engine.GetStaticBody()) << c.name;
        EXPECT_EQ(PhysicsSettings::MaximumAngularVelocity, before.maximumAngularVelocity) << c.name;
        EXPECT_EQ(PhysicsSettings::Scale, before.scale) << c.name;
    }
    // The writers hold what they write to the same rules: the values put on the objects
    // themselves are refused as they are written, in the words the reader gives.
    deepNoNumber->SetPenetration(nan);
    // From here on the shared objects hold the bad values themselves and their markers are gone,
    // so this has to stay after the loop that patches by marker.
    pointAtInfinity->SetReferencePosition1(Math::Point2D(inf, 0.0f));
    speedNoNumber->SetVelocity(Math::Vector2D(nan, 0.0f));
    stateNoNumber->GetVelocityIntegrator()->GetState()[0] = nan;
    for (const Case& c : cases) {
        const std::string name = c.name;
        // Only these four cases had their values put on the objects above. The other patched ones
        // still hold finite markers, which the writer would accept.
        if (name != "a contact's depth is no number" && name != "a contact's place is infinite" &&
            name != "a body's speed is no number" && name != "an integrator's state is no number")
            continue;
        Record record = good;
        c.change(record);
        std::string refusal;
        // The bytes are dropped and the patch is not run, because only the writer's own refusal
        // matters here.
        record.Write(&refusal);
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
    }
    // Every cut of a good record is refused too.
    const std::vector<std::uint8_t> bytes = good.Write();
    // Steps of 7 give the sizes 0, 7, 14 and so on, always short of the full length. As 7 and 4
    // share no factor, the cuts fall at each position within a four-byte word.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        PhysicsEngine engine;
        Core::MemoryFile in(bytes.data(), size);
        EXPECT_FALSE(engine.LoadRecord(in)) << size;
        // A load that fails late must not leave behind the bodies it had already read.
        EXPECT_EQ(engine.GetBodySlotCount(), 0u);
    }
}

// The static body pointer every joint compares against is not left dangling.
TEST(PhysicsRecord, DestroyedEngineWithdrawsItsStaticBody) {
    SettingsGuard guard;
    {
        // The inner block ends the engine's life before the last check, which is about what its
        // destructor does to the shared pointer.
        PhysicsEngine engine;
        EXPECT_EQ(PhysicsSettings::StaticBody, engine.GetStaticBody());
    }
    EXPECT_EQ(PhysicsSettings::StaticBody, nullptr);
}
