// The physics engine's saved record. Contacts are not saved; joints carry their own
// geometry. Loading checks every count against the bytes left and the record's
// invariants before anything of the engine changes.
#include "physics/PhysicsEngine.h"

#include "core/CountedList.h"
#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/SavedValueBounds.h"
#include "physics/Contact.h"
#include "physics/PhysicsSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Physics2D {

namespace {

// The shared settings every step divides and multiplies by, for the writer and the reader
// alike. "Plus infinity" is the largest float by design, so only a number; the others
// within the engine's bound.
bool CheckEngineSettings(Core::File& file, const float (&settings)[6], std::uint32_t iterations) {
    const float largest = Math::kLargestSavedValue;
    // The accuracy is compared as a signed number. Cast directly, 3000000000 would turn into
    // -1294967296; capped first, it stays a large positive count and is refused as too high.
    constexpr std::uint32_t kMostInt32 = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    Core::RecordCheck check(file, "the physics engine");
    // The indices follow the array built in Save and the order LoadRecord reads the floats in; all
    // three must change together.
    check.Within("plus infinity", settings[0], 0.0f, std::numeric_limits<float>::max())
        .Within("step", settings[1], 0.0f, largest)
        .Within("inverse step", settings[2], 0.0f, largest)
        .Within("largest step", settings[3], 0.0f, largest)
        .Within("scale", settings[4], -largest, largest)
        .Within("epsilon", settings[5], 0.0f, largest)
        .Within("accuracy", static_cast<std::int32_t>(std::min<std::uint32_t>(iterations, kMostInt32)),
                static_cast<std::int32_t>(ConstraintSolver::kMinimumAccuracy),
                static_cast<std::int32_t>(PhysicsEngine::kMaximumLoadedAccuracy))
        .Keeps(settings[4] != 0.0f, "the scale is 0")
        .Keeps(settings[3] > 0.0f, "the largest step is 0");
    return check.Passed();
}

} // namespace

// LoadRecord reads the fields in exactly this order, so a field added or moved here must be added
// or moved there too.
void PhysicsEngine::Save(Core::File& file) {
    file.WriteUInt32(kSavedMarker);
    file.WriteObject(m_StaticBody.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_FreeIds.size()));
    // Written from the back, so the next id to be handed out comes first: a stack of 2, 5, 3 is
    // saved as 3, 5, 2, and LoadRecord reverses it again.
    for (auto it = m_FreeIds.rbegin(); it != m_FreeIds.rend(); ++it) file.WriteUInt32(*it);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Bodies.size()));
    // Empty slots are written as null objects, because a body's id is its slot plus one and would
    // shift if they were left out.
    for (const Core::SmartPointer<RigidBody>& body : m_Bodies) file.WriteObject(body.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_PassBodies.size()));
    // These are bodies already written above or the static body. LoadRecord compares them by
    // pointer, so the stream must give back one object for both mentions.
    for (const Core::SmartPointer<RigidBody>& body : m_PassBodies) file.WriteObject(body.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_Joints.size()));
    for (const Core::SmartPointer<Joint>& joint : m_Joints) file.WriteObject(joint.Get());
    m_Solver.Save(file);
    file.WriteUInt32(m_CarryOverLimit);
    file.WriteUInt32(m_CarryOverLimitPerContact);
    const float settings[6] = {PhysicsSettings::PlusInfinity,          PhysicsSettings::SimulationStep,
                               PhysicsSettings::SimulationInverseStep, PhysicsSettings::MaximumSimulationStep,
                               PhysicsSettings::Scale,                 PhysicsSettings::Epsilon};
    // The result is not used: RecordCheck holds the file, and the settings are written either way.
    CheckEngineSettings(file, settings, m_Solver.GetAccuracy());
    for (const float setting : settings) file.WriteFloat(setting);
    // The last frame's contacts: the next frame's solve starts from them.
    file.WriteUInt32(static_cast<std::uint32_t>(m_Contacts.size()));
    for (const Core::SmartPointer<Contact>& contact : m_Contacts) file.WriteObject(contact.Get());
}

// The bool is dropped here; a caller learns of a refusal from the file's failed state.
void PhysicsEngine::Load(Core::File& file) { LoadRecord(file); }

bool PhysicsEngine::LoadRecord(Core::File& file) {
    // Bodies and joints read on the way set shared values; a refusal puts them back.
    const PhysicsSettingsSnapshot before;
    // Returns false so that each check can end with `return refuse()`. Only the shared settings
    // need restoring, as no member is assigned until every check has passed.
    auto refuse = [&]() {
        before.Apply();
        file.SetFailed();
        return false;
    };

    std::uint32_t marker = 0;
    if (!file.ReadUInt32(marker)) return refuse();
    Core::SmartPointer<RigidBody> staticBody;
    file >> staticBody;
    if (file.HasFailed() || !staticBody) return refuse();

    std::uint32_t freeCount = 0;
    // The 4 is the size of one id in bytes, so a count larger than the rest of the file could hold
    // is refused before the vector is allocated.
    if (!Core::ReadCount(file, freeCount, 4)) return refuse();
    std::vector<std::uint32_t> freeRead(freeCount);
    for (std::uint32_t& id : freeRead) {
        if (!file.ReadUInt32(id)) return refuse();
    }
    std::vector<Core::SmartPointer<RigidBody>> bodies;
    std::vector<Core::SmartPointer<RigidBody>> passBodies;
    std::vector<Core::SmartPointer<Joint>> joints;
    if (!Core::ReadObjectList(file, bodies) || !Core::ReadObjectList(file, passBodies) ||
        !Core::ReadObjectList(file, joints))
        return refuse();
    std::uint32_t iterations = 0;
    std::uint8_t warmStart = 0;
    float relaxation = 0.0f;
    std::uint32_t limits[2] = {0, 0};
    float settings[6];
    // The solver's values are read into locals and handed to it only by SetLoaded at the end, so a
    // later refusal does not apply them.
    if (!m_Solver.Load(file, iterations, warmStart, relaxation) || !file.ReadUInt32(limits[0]) ||
        !file.ReadUInt32(limits[1]) || !file.ReadFloats(settings, 6))
        return refuse();
    std::vector<Core::SmartPointer<Contact>> contacts;
    // Records older than this version end without contacts; the list then stays empty and the load
    // still succeeds.
    if (file.GetRecordVersion() >= Core::File::kStateRecordVersion && !Core::ReadObjectList(file, contacts))
        return refuse();

    // Every body once: in one slot, or the static body.
    std::unordered_map<const RigidBody*, std::size_t> slotOf;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i]) continue;
        // emplace reports false when the body is already in another slot. Null slots never enter
        // the map, so its size is the number of filled slots, which the free id count below relies
        // on.
        if (bodies[i] == staticBody || !slotOf.emplace(bodies[i].Get(), i).second) return refuse();
    }
    auto known = [&](const RigidBody* body) {
        return body != nullptr && (body == staticBody.Get() || slotOf.count(body) != 0);
    };
    // The free ids are exactly the empty slots, each once.
    std::vector<char> isFree(bodies.size(), 0);
    for (std::uint32_t id : freeRead) {
        // The range test comes first because the others index with id - 1: id 3 means slot 2, and
        // id 0 would wrap around. Then the slot must be empty and not already listed.
        if (id < 1 || id > bodies.size() || bodies[id - 1] || isFree[id - 1]) return refuse();
        isFree[id - 1] = 1;
    }
    // The loop has shown that each free id names a different empty slot, so equal counts prove
    // none is missing. Five slots with three bodies need two free ids; with one, the other slot
    // could never be handed out again.
    if (freeRead.size() != bodies.size() - slotOf.size()) return refuse();
    for (const Core::SmartPointer<RigidBody>& body : passBodies) {
        if (!known(body.Get())) return refuse();
    }
    for (const Core::SmartPointer<Joint>& joint : joints) {
        if (!joint || !known(joint->GetBody1()) || !known(joint->GetBody2())) return refuse();
    }
    for (const Core::SmartPointer<Contact>& contact : contacts) {
        if (!contact || !known(contact->GetBody1()) || !known(contact->GetBody2())) return refuse();
    }
    if (!CheckEngineSettings(file, settings, iterations)) return refuse();
    const float scale = settings[4];
    const float maximumStep = settings[3];
    // A NaN scale is the only one unequal to itself, and the negated comparison refuses a NaN step
    // along with zero and negative ones.
    if (iterations < ConstraintSolver::kMinimumAccuracy || iterations > kMaximumLoadedAccuracy ||
        !(scale == scale) || scale == 0.0f || !(maximumStep > 0.0f))
        return refuse();

    // No refusal follows this point, so the members and the shared settings change together.
    m_StaticBody = staticBody;
    // The shared pointer is raw and must be moved at once: the assignment above may have released
    // the last reference to the old static body.
    PhysicsSettings::StaticBody = m_StaticBody.Get();
    m_FreeIds.assign(freeRead.rbegin(), freeRead.rend());
    // After the swaps the locals hold the old bodies, joints and contacts, which are let go when
    // the function returns.
    m_Bodies.swap(bodies);
    m_PassBodies.swap(passBodies);
    m_Joints.swap(joints);
    m_Contacts.swap(contacts);
    m_PreviousContacts.clear();
    m_Carried.clear();
    m_Active.clear();
    // Holds raw pointers to bodies of the old world, which would dangle once those are released.
    m_Touched.clear();
    m_Solver.SetLoaded(iterations, warmStart, relaxation);
    m_CarryOverLimit = limits[0];
    m_CarryOverLimitPerContact = limits[1];
    // Set last, so the record's own settings replace anything that reading the bodies and joints
    // stored on the way.
    PhysicsSettings::PlusInfinity = settings[0];
    PhysicsSettings::SimulationStep = settings[1];
    PhysicsSettings::SimulationInverseStep = settings[2];
    PhysicsSettings::MaximumSimulationStep = settings[3];
    PhysicsSettings::Scale = settings[4];
    PhysicsSettings::Epsilon = settings[5];
    return true;
}

} // namespace Physics2D
