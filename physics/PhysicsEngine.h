// The physics world: bodies named by ids, one static body, joints and contacts, the
// constraint solver, and the two passes of a frame (velocities before collision,
// positions after it).
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "physics/ConstraintSolver.h"
#include "physics/ContactsByBody.h"
#include "physics/Contact.h"
#include "physics/Joint.h"
#include "physics/RigidBody.h"

#include <cstdint>
#include <vector>

namespace Physics2D {

class PhysicsEngine;
// Adds this frame's contacts (AddContact) when the position pass asks for them.
using ContactListUpdate = void (*)(PhysicsEngine* engine, void* data);

class PhysicsEngine : public Core::Object {
    CORE_DECLARE_CLASS(PhysicsEngine)
public:
    static constexpr const char* kScriptName = "PhysicsEngine";
    static constexpr std::uint32_t kSavedMarker = 245;
    static constexpr std::uint32_t kCarryOverLimit = 500;
    static constexpr std::uint32_t kCarryOverLimitPerContact = 25;
    // A saved accuracy above this is refused: every step would sweep that many times.
    static constexpr std::uint32_t kMaximumLoadedAccuracy = 100000;
    // The shortest largest step a script may set, in seconds. A frame is one step, never
    // divided into more, so the largest step is all the simulated time a frame can carry:
    // below a frame of the engine's fastest pacing (1000 frames a second) the world crawls
    // (at 1e-15 nothing moves in a lifetime, while the game's clock runs on).
    static constexpr float kShortestLargestStep = 0.001f;

    // Creates the static body and publishes it to every joint of the process.
    PhysicsEngine();
    // A script's engine: the same lists and defaults, with a static body of its own that it
    // does not publish (the game's engine keeps the shared one).
    explicit PhysicsEngine(lua_State* state);
    ~PhysicsEngine() override;
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // Whole or not at all: a refused record fails the stream and leaves this engine and the
    // shared settings as they were.
    bool LoadRecord(Core::File& file);

    void SetContactListUpdate(ContactListUpdate callback) { m_Callback = callback; }
    ContactListUpdate GetContactListUpdate() const { return m_Callback; }
    void SetContactListUpdateData(void* data) { m_CallbackData = data; }
    void* GetContactListUpdateData() const { return m_CallbackData; }

    void SetAccuracy(std::uint32_t iterations);
    std::uint32_t GetAccuracy() const { return m_Solver.GetAccuracy(); }
    static void SetScale(float scale);
    static float GetScale();

    // 0 for an empty reference.
    int AddRigidBody(const Core::SmartPointer<RigidBody>& body);
    int CloneRigidBody(int id, void* data);
    bool RemoveRigidBody(int id);
    Core::SmartPointer<RigidBody> GetRigidBody(int id) const;
    bool SetMassProperties(int id, const MassProperties& massProperties);
    bool GetMassProperties(int id, MassProperties& massProperties) const;
    bool SetRigidBodyPosition(int id, const Math::Point2D& position);
    bool SetRigidBodyOrientation(int id, float degrees);
    // Velocities through the engine are in game units: times Scale in, divided by it out.
    bool SetRigidBodyVelocity(int id, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocity(int id, Math::Vector2D& velocity) const;
    bool SetRigidBodyAngularVelocity(int id, float degreesPerSecond);
    bool GetRigidBodyAngularVelocity(int id, float& degreesPerSecond) const;
    bool GetRigidBodyCenterOfMass(int id, Math::Point2D& point) const;
    bool AddRigidBodyForce(int id, const Core::SmartPointer<Force>& force, std::uint32_t& index);
    bool RemoveRigidBodyForce(int id, std::uint32_t index);
    bool RemoveAllRigidBodyForces(int id);

    // A side whose id names no body gets the static body; both sides static is refused.
    Joint* AddJoint(int id1, int id2, Joint* joint);
    bool RemoveJoint(Joint* joint);
    Contact* AddContact(int id1, int id2, Contact* contact);
    void RemoveContact(Contact* contact);

    void Update(float step);
    void PostCollisionUpdate(float step);
    void Reset();

    RigidBody* GetStaticBody() const { return m_StaticBody.Get(); }
    std::size_t GetBodySlotCount() const { return m_Bodies.size(); }
    const std::vector<std::uint32_t>& GetFreeIds() const { return m_FreeIds; }
    const std::vector<Core::SmartPointer<Joint>>& GetJoints() const { return m_Joints; }
    const std::vector<Core::SmartPointer<Contact>>& GetContacts() const { return m_Contacts; }
    const std::vector<Core::SmartPointer<Joint>>& GetActiveConstraints() const { return m_Active; }
    const std::vector<Core::SmartPointer<RigidBody>>& GetPassBodies() const { return m_PassBodies; }
    const std::vector<RigidBody*>& GetTouchedBodies() const { return m_Touched; }
    ConstraintSolver& GetSolver() { return m_Solver; }
    void SetCarryOverLimits(std::uint32_t total, std::uint32_t perContact) {
        m_CarryOverLimit = total;
        m_CarryOverLimitPerContact = perContact;
    }

    int ScriptAddRigidBody(lua_State* state);
    int ScriptCloneRigidBody(lua_State* state);
    int ScriptRemoveRigidBody(lua_State* state);
    int ScriptAddJoint(lua_State* state);
    int ScriptRemoveJoint(lua_State* state);
    int ScriptAddContact(lua_State* state);
    int ScriptRemoveContact(lua_State* state);
    int ScriptGetRigidBody(lua_State* state);
    int ScriptGetRigidBodyList(lua_State* state);
    int ScriptSetMassProperties(lua_State* state);
    int ScriptGetMassProperties(lua_State* state);
    int ScriptSetRigidBodyOrientation(lua_State* state);
    int ScriptSetRigidBodyVelocity(lua_State* state);
    int ScriptGetRigidBodyVelocity(lua_State* state);
    int ScriptSetRigidBodyAngularVelocity(lua_State* state);
    int ScriptGetRigidBodyCenterOfMass(lua_State* state);
    int ScriptRemoveRigidBodyForce(lua_State* state);
    int ScriptRemoveAllRigidBodyForces(lua_State* state);
    int ScriptUpdate(lua_State* state);
    int ScriptPostCollisionUpdate(lua_State* state);
    int ScriptReset(lua_State* state);
    int ScriptGetPlusInfinity(lua_State* state);
    int ScriptGetMinusInfinity(lua_State* state);
    int ScriptGetSimulationStep(lua_State* state);
    int ScriptGetSimulationInverseStep(lua_State* state);
    int ScriptSetMaximumSimulationStep(lua_State* state);
    int ScriptGetMaximumSimulationStep(lua_State* state);
    int ScriptSetAccuracy(lua_State* state);
    int ScriptGetAccuracy(lua_State* state);
    int ScriptSetScale(lua_State* state);
    int ScriptGetScale(lua_State* state);
    int ScriptGetEpsilon(lua_State* state);
    int ScriptGetStaticBody(lua_State* state);
    int ScriptNothing(lua_State* state);
    static const LuaMethodEntry<PhysicsEngine> s_ScriptMethods[];

private:
    RigidBody* FindBody(int id) const;
    RigidBody* BodyOrStatic(int id) const;
    static void ClampStep(float step);
    void BuildPassBodies();
    // Before the force step: active rows counted, solver prepared.
    void PrepareRows();
    // After the force step: links given their bodies, rows written through the lent
    // views, bounds rows made absolute, bodies pointed at their accumulators; then the
    // solve.
    void WriteRowsAndSolve();
    void ClearConstraintTerms();
    void CarryOverContacts();
    void CollectPositionPass();
    // The joints at each body, for the walk of CollectPositionPass.
    void LinkJointsToBodies();
    // Files joint `index` as reaching the touched bodies (one side touched) or lying
    // among them (both).
    void FileJoint(std::uint32_t index);
    bool IsTouched(const RigidBody* body) const { return body->touchStamp == m_TouchStamp; }
    void Touch(RigidBody* body);
    void AppendActive(Joint* constraint);
    static std::uint32_t NextStamp(std::uint32_t& stamp);

    ContactListUpdate m_Callback = nullptr;
    void* m_CallbackData = nullptr;
    Core::SmartPointer<RigidBody> m_StaticBody;
    std::vector<Core::SmartPointer<RigidBody>> m_Bodies;
    // A stack: the back is the next id handed out again.
    std::vector<std::uint32_t> m_FreeIds;
    // Lists rebuilt each pass keep their storage, so a frame allocates nothing once they
    // have grown to the scene.
    std::vector<Core::SmartPointer<RigidBody>> m_PassBodies;
    std::vector<Core::SmartPointer<Joint>> m_Joints;
    std::vector<Core::SmartPointer<Contact>> m_Contacts;
    std::vector<Core::SmartPointer<Contact>> m_PreviousContacts;
    std::vector<Core::SmartPointer<Joint>> m_Active;
    std::vector<RigidBody*> m_Touched;
    std::vector<Core::SmartPointer<Contact>> m_Carried;
    // The position pass's walk: per joint side, the next link of its body's list (a link is
    // joint index times two plus the side; kNoLink ends a list); the joints with one side
    // touched and those with both, each a min-heap of joint indices.
    static constexpr std::uint32_t kNoLink = 0xffffffffu;
    std::vector<std::uint32_t> m_NextJointLink;
    std::vector<std::uint32_t> m_Reaching;
    std::vector<std::uint32_t> m_Among;
    std::uint32_t m_JointsStamp = 0;
    ContactsByBody m_PreviousByBody;
    ConstraintSolver m_Solver;
    std::uint32_t m_CarryOverLimit = kCarryOverLimit;
    std::uint32_t m_CarryOverLimitPerContact = kCarryOverLimitPerContact;
    std::uint32_t m_PassStamp = 0;
    std::uint32_t m_TouchStamp = 0;
    std::uint32_t m_ActiveStamp = 0;
};

} // namespace Physics2D
