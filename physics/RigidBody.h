// One simulated 2D body: mass properties, forces, velocities and the pose of its centre of
// mass, the matrices derived from the pose, and two integrators (velocities, pose).
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "math/Matrix3x3.h"
#include "physics/Forces.h"
#include "physics/MassProperties.h"
#include "physics/ODESolver.h"

#include <cstdint>

namespace Physics2D {

class RigidBody;
using RigidBodyCallback = void (*)(RigidBody* body, void* data);

class RigidBody : public Core::Object {
    CORE_DECLARE_CLASS(RigidBody)
public:
    enum IntegratorKind : std::int32_t { IntegratorEuler = 0, IntegratorHeun = 1, IntegratorRungeKutta = 2, IntegratorNone = 3 };
    static constexpr const char* kScriptName = "RigidBody";

    // The empty body the object stream fills.
    RigidBody();
    RigidBody(const MassProperties& massProperties, std::int32_t integratorKind, RigidBodyCallback updateCallback,
              RigidBodyCallback postCollisionCallback, void* data);
    // A copy of the source's motion, kind, callbacks and forces (clones, at indices 0, 1, ...).
    RigidBody(const RigidBody& source, void* data);
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // One simulation step of both integrators, then the matrices and the update callback.
    // A body without integrators (kind 3) is not moved: only the setters place it.
    virtual void Integrate(float step);
    // Sums the forces for this step, times Scale.
    void AccumulateForces(float step);
    void RefreshTransform(bool afterCollision);

    void SetPosition(const Math::Point2D& position);
    void SetOrientation(float degrees);
    void SetVelocity(const Math::Vector2D& velocity);
    void SetAngularVelocity(float degreesPerSecond);
    void SetMassProperties(const MassProperties& massProperties) { m_MassProperties = massProperties; }

    const MassProperties& GetMassProperties() const { return m_MassProperties; }
    Math::Point2D GetPosition() const { return m_Position; }
    float GetOrientation() const { return m_Orientation * kToDegrees; }
    float GetOrientationRadians() const { return m_Orientation; }
    Math::Vector2D GetVelocity() const { return m_Velocity; }
    float GetAngularVelocity() const { return m_AngularVelocity * kToDegrees; }
    float GetAngularVelocityRadians() const { return m_AngularVelocity; }
    const Math::Matrix3x3& GetMatrix() const { return m_Transform; }
    const Math::Matrix3x3& GetRotationMatrix() const { return m_Rotation; }
    const Math::Matrix3x3& GetInverseMatrix() const { return m_Inverse; }
    Math::Point2D GetCenterOfMass() const { return m_WorldCenterOfMass; }
    Math::Vector2D GetForceAccumulator() const { return m_ForceAccumulator; }
    float GetTorqueAccumulator() const { return m_TorqueAccumulator; }
    std::int32_t GetIntegratorKind() const { return m_IntegratorKind; }
    ODESolver* GetVelocityIntegrator() const { return m_VelocityIntegrator.Get(); }
    ODESolver* GetPositionIntegrator() const { return m_PositionIntegrator.Get(); }

    void SetUpdateCallback(RigidBodyCallback callback) { m_UpdateCallback = callback; }
    RigidBodyCallback GetUpdateCallback() const { return m_UpdateCallback; }
    void SetPostCollisionUpdateCallback(RigidBodyCallback callback) { m_PostCollisionCallback = callback; }
    void SetData(void* data) { m_Data = data; }
    void* GetData() const { return m_Data; }

    std::uint32_t AddForce(const Core::SmartPointer<Force>& force);
    bool RemoveForce(std::uint32_t index) { return m_Forces.RemoveForce(index); }
    bool RemoveAllForces() { return m_Forces.RemoveAllForces(); }
    const Forces& GetForces() const { return m_Forces; }
    Forces& GetForces() { return m_Forces; }

    // The solver's acceleration for this body while a pass uses it (three floats: x, y,
    // angular), else null.
    void SetConstraintTerm(float* term) { m_ConstraintTerm = term; }
    float* GetConstraintTerm() const { return m_ConstraintTerm; }
    // The engine's position correction writes the pose fields directly.
    void ShiftPose(float dx, float dy, float dAngle) {
        m_Position.x += dx;
        m_Position.y += dy;
        m_Orientation += dAngle;
    }
    void ZeroAccumulators() {
        m_ForceAccumulator = Math::Vector2D(0.0f, 0.0f);
        m_TorqueAccumulator = 0.0f;
    }

    // Membership marks of the engine's per-pass lists: equal to the pass's stamp when the
    // body is in that list, so a pass tests membership without searching.
    std::uint32_t passStamp = 0;
    std::uint32_t touchStamp = 0;
    // The carry-over's number for this body, valid while groupStamp is its grouping's.
    std::uint32_t groupStamp = 0;
    std::uint32_t groupNumber = 0;
    // The position pass's list of the joints at this body: its first link, valid while
    // jointsStamp is that pass's.
    std::uint32_t jointsStamp = 0;
    std::uint32_t firstJointLink = 0;

    static void VelocityDerivative(float time, const FloatVector& state, FloatVector& output, void* data);
    static void PositionDerivative(float time, const FloatVector& state, FloatVector& output, void* data);

private:
    static constexpr float kToDegrees = 57.29578f;
    void BuildIntegrators(std::int32_t kind);
    void RebuildMatrices();

    Core::SmartPointer<ODESolver> m_VelocityIntegrator;
    Core::SmartPointer<ODESolver> m_PositionIntegrator;
    MassProperties m_MassProperties;
    std::int32_t m_IntegratorKind = IntegratorEuler;
    Forces m_Forces;
    Math::Vector2D m_ForceAccumulator;
    float m_TorqueAccumulator = 0.0f;
    float* m_ConstraintTerm = nullptr;
    Math::Vector2D m_Velocity;
    float m_AngularVelocity = 0.0f;
    Math::Point2D m_Position;
    float m_Orientation = 0.0f;
    Math::Matrix3x3 m_Rotation;
    Math::Matrix3x3 m_Transform;
    Math::Matrix3x3 m_Inverse;
    Math::Point2D m_WorldCenterOfMass;
    RigidBodyCallback m_UpdateCallback = nullptr;
    RigidBodyCallback m_PostCollisionCallback = nullptr;
    void* m_Data = nullptr;
};

} // namespace Physics2D
