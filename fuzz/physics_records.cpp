// Physics records of saved games: the whole engine (static body, bodies with forces and
// integrators, joints), one object record of any physics class, and one body's force
// slots. The first byte picks the reader (its remainder by 3) and the record version read
// (the rest: the newest, or one a saved game of an earlier build names); the rest is the
// record.
#include "core/File.h"
#include "fuzz/FuzzSupport.h"
#include "physics/Contact.h"
#include "physics/Forces.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::SmartPointer;

// The versions a saved game's trailer may name, newest first: each earlier one lacks what
// a later one added (the constant force's mode, the engine's last contacts).
constexpr std::uint32_t kRecordVersions[] = {Core::File::kNewestRecordVersion, Core::File::kForceModeRecordVersion - 1,
                                             Core::File::kStateRecordVersion - 1};

Bytes SavedObject(Core::Object* object) {
    Core::MemoryFile file;
    file.WriteObject(object);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// One contact with the ground for every body each frame, so a loaded world runs both
// passes with rows of every kind.
void GroundContacts(Physics2D::PhysicsEngine* engine, void*) {
    for (std::size_t id = 1; id <= engine->GetBodySlotCount() && id <= 64; ++id) {
        SmartPointer<Physics2D::RigidBody> body = engine->GetRigidBody(static_cast<int>(id));
        if (!body) continue;
        SmartPointer<Physics2D::Contact> contact(new Physics2D::Contact(
            body->GetPosition(), Math::Vector2D(0.0f, 1.0f), body->GetPosition(), Math::Point2D(), 0.1f, 0.2f, 0.5f,
            false));
        engine->AddContact(static_cast<int>(id), 0, contact.Get());
    }
}

void FuzzEngine(const std::uint8_t* data, std::size_t size, std::uint32_t version) {
    Physics2D::PhysicsEngine engine;
    Core::MemoryFile file(data, size);
    file.SetRecordVersion(version);
    const Physics2D::PhysicsSettingsSnapshot before;
    if (!engine.LoadRecord(file)) {
        // A refused record leaves the engine and the shared settings as they were.
        FUZZ_CHECK(engine.GetBodySlotCount() == 0);
        FUZZ_CHECK(Physics2D::PhysicsSettings::StaticBody == engine.GetStaticBody());
        FUZZ_CHECK(Physics2D::PhysicsSettings::MaximumAngularVelocity == before.maximumAngularVelocity);
        FUZZ_CHECK(Physics2D::PhysicsSettings::Scale == before.scale);
        return;
    }
    // What was read saves, in the newest version, to bytes that read back to the same engine.
    const Bytes saved = SavedObject(&engine);
    {
        Core::MemoryFile savedFile(saved.data(), saved.size());
        SmartPointer<Physics2D::PhysicsEngine> again;
        savedFile >> again;
        FUZZ_CHECK(!savedFile.HasFailed() && again);
        FUZZ_CHECK(SavedObject(again.Get()) == saved);
    }
    // And the world runs, within a bound on the work an input can ask for.
    Physics2D::PhysicsSettings::StaticBody = engine.GetStaticBody();
    engine.SetAccuracy(10);
    engine.SetContactListUpdate(&GroundContacts);
    for (int frame = 0; frame < 2; ++frame) {
        engine.Update(1.0f / 60.0f);
        engine.PostCollisionUpdate(1.0f / 60.0f);
    }
    for (std::size_t id = engine.GetBodySlotCount(); id >= 1 && id + 8 > engine.GetBodySlotCount(); --id)
        engine.RemoveRigidBody(static_cast<int>(id));
    engine.Update(1.0f / 60.0f);
}

void FuzzObject(const std::uint8_t* data, std::size_t size, std::uint32_t version) {
    Core::MemoryFile file(data, size);
    file.SetRecordVersion(version);
    SmartPointer<Core::Object> object(file.ReadObject());
    if (file.HasFailed() || !object) return;
    const Bytes saved = SavedObject(object.Get());
    Core::MemoryFile savedFile(saved.data(), saved.size());
    SmartPointer<Core::Object> again(savedFile.ReadObject());
    FUZZ_CHECK(!savedFile.HasFailed() && again);
    FUZZ_CHECK(SavedObject(again.Get()) == saved);
    // A constant force is one of the three kinds; read from a record before its mode was
    // kept, a push.
    if (auto* constant = dynamic_cast<Physics2D::ConstantForce*>(object.Get())) {
        FUZZ_CHECK(constant->GetMode() >= Physics2D::ConstantForce::ModeForce &&
                   constant->GetMode() <= Physics2D::ConstantForce::ModeForceAtPoint);
        FUZZ_CHECK(version >= Core::File::kForceModeRecordVersion ||
                   constant->GetMode() == Physics2D::ConstantForce::ModeForce);
    }
    // A body read alone steps; its forces reach only it.
    if (auto* body = dynamic_cast<Physics2D::RigidBody*>(object.Get())) {
        body->AccumulateForces(0.02f);
        body->Integrate(0.02f);
        for (const SmartPointer<Physics2D::Force>& force : body->GetForces().GetSlots())
            FUZZ_CHECK(!force || force->GetBody() == body);
    }
}

void FuzzForces(const std::uint8_t* data, std::size_t size, std::uint32_t version) {
    SmartPointer<Physics2D::RigidBody> body(
        new Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0, nullptr, nullptr, nullptr));
    Core::MemoryFile file(data, size);
    file.SetRecordVersion(version);
    if (!body->GetForces().Load(file)) {
        FUZZ_CHECK(body->GetForces().GetSlots().empty());
        return;
    }
    // The free indices are exactly the empty slots: adding fills them before growing.
    const std::size_t slots = body->GetForces().GetSlots().size();
    const std::size_t free = body->GetForces().GetFreeIndices().size();
    for (std::size_t i = 0; i < free; ++i) {
        const std::uint32_t index = body->AddForce(new Physics2D::DragForce(1.0f, 1.0f));
        FUZZ_CHECK(index < slots);
    }
    FUZZ_CHECK(body->GetForces().GetSlots().size() == slots);
    body->AccumulateForces(0.02f);
    body->RemoveAllForces();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Physics2D::PhysicsSettings::Restore();
    const std::uint32_t version = kRecordVersions[(data[0] / 3) % 3];
    switch (data[0] % 3) {
    case 0: FuzzEngine(data + 1, size - 1, version); break;
    case 1: FuzzObject(data + 1, size - 1, version); break;
    default: FuzzForces(data + 1, size - 1, version); break;
    }
    Physics2D::PhysicsSettings::Restore();
    return 0;
}
