// Rigid body: integration, transforms, copies and the stream form.
#include "physics/RigidBody.h"

#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/SavedValueBounds.h"
#include "physics/PhysicsSettings.h"

#include <cmath>

namespace Physics2D {

// Carries a body through a simulation step: AccumulateForces sums the forces, Integrate turns the
// sums into velocities and then into a pose, and RefreshTransform derives the matrices and runs a
// callback. Velocities and pose live twice, in members and in the integrators' states, so the
// setters write both and Integrate copies the states back into the members. The integrators reach
// the body through a plain data pointer. Save and Load put the body's numbers through one shared
// check.
CORE_IMPLEMENT_CLASS(Physics2D::RigidBody, "Physics2D::RigidBody")

RigidBody::RigidBody() {
    m_Forces.SetBody(this);
}

// The matrices are not built here; they follow the pose only after a position or orientation
// setter, a step or RefreshTransform.
RigidBody::RigidBody(const MassProperties& massProperties, std::int32_t integratorKind,
                     RigidBodyCallback updateCallback, RigidBodyCallback postCollisionCallback, void* data)
    : m_MassProperties(massProperties), m_IntegratorKind(integratorKind), m_UpdateCallback(updateCallback),
      m_PostCollisionCallback(postCollisionCallback), m_Data(data) {
    m_Forces.SetBody(this);
    if (integratorKind != IntegratorNone) BuildIntegrators(integratorKind);
}

// The accumulators, the matrices and the constraint term are not taken over, and the data pointer
// is the caller's, not the source's.
RigidBody::RigidBody(const RigidBody& source, void* data)
    : Core::Object(), m_MassProperties(source.m_MassProperties), m_IntegratorKind(source.m_IntegratorKind),
      m_Velocity(source.m_Velocity), m_AngularVelocity(source.m_AngularVelocity), m_Position(source.m_Position),
      m_Orientation(source.m_Orientation), m_UpdateCallback(source.m_UpdateCallback),
      m_PostCollisionCallback(source.m_PostCollisionCallback), m_Data(data) {
    m_Forces.SetBody(this);
    // Even a copy of a body without integrators gets Euler ones.
    BuildIntegrators(m_IntegratorKind == IntegratorNone ? IntegratorEuler : m_IntegratorKind);
    for (const Core::SmartPointer<Force>& force : source.m_Forces.GetSlots()) {
        // Skipping empty slots closes the gaps: forces in slots 0 and 2 of the source get indices
        // 0 and 1 here, so a source index may not fit the copy.
        if (!force) continue;
        Core::SmartPointer<Force> clone(static_cast<Force*>(force->Clone()));
        // The same floor as in RigidBody::AddForce, which this loop bypasses.
        if (clone->GetTimeToLive() < 0.0f) clone->SetTimeToLive(0.0f);
        m_Forces.AddForce(clone);
    }
}

// Both states start from the members' current values, so the motion must be set before this call.
// Each integrator gets this body as its data, which the derivative functions cast back.
void RigidBody::BuildIntegrators(std::int32_t kind) {
    const FloatVector velocity{m_Velocity.x, m_Velocity.y, m_AngularVelocity};
    const FloatVector pose{m_Position.x, m_Position.y, m_Orientation};
    switch (kind) {
    case IntegratorHeun:
        m_VelocityIntegrator = ENGINE_NEW ODESolverHeun(&VelocityDerivative, velocity, this);
        m_PositionIntegrator = ENGINE_NEW ODESolverHeun(&PositionDerivative, pose, this);
        break;
    case IntegratorRungeKutta:
        m_VelocityIntegrator = ENGINE_NEW ODESolverRungeKuttaN4(&VelocityDerivative, velocity, this);
        m_PositionIntegrator = ENGINE_NEW ODESolverRungeKuttaN4(&PositionDerivative, pose, this);
        break;
    // Euler serves kind 0 and any number outside the enum. The constructors keep kind 3 from
    // getting here.
    default:
        m_VelocityIntegrator = ENGINE_NEW ODESolverEuler(&VelocityDerivative, velocity, this);
        m_PositionIntegrator = ENGINE_NEW ODESolverEuler(&PositionDerivative, pose, this);
        break;
    }
}

// Time and state are ignored: the acceleration depends only on values that stay fixed during a
// step, so each evaluation within the step gives the same answer. With inverse mass 0.5, force x
// 10 and a constraint term of 2, x comes out as 0.5 * 10 + 2 = 7.
void RigidBody::VelocityDerivative(float, const FloatVector&, FloatVector& output, void* data) {
    const RigidBody* body = static_cast<const RigidBody*>(data);
    const float inverseMass = body->m_MassProperties.GetInverseMass();
    float x = inverseMass * body->m_ForceAccumulator.x;
    float y = inverseMass * body->m_ForceAccumulator.y;
    float angular = body->m_MassProperties.GetInverseInertia() * body->m_TorqueAccumulator;
    // The term is already an acceleration, so it is added after the inverse mass has been applied.
    if (body->m_ConstraintTerm != nullptr) {
        x += body->m_ConstraintTerm[0];
        y += body->m_ConstraintTerm[1];
        angular += body->m_ConstraintTerm[2];
    }
    output[0] = x;
    output[1] = y;
    output[2] = angular;
}

// Reads the velocity members, not the velocity integrator's state, so Integrate must update the
// members before it steps the position.
void RigidBody::PositionDerivative(float, const FloatVector&, FloatVector& output, void* data) {
    const RigidBody* body = static_cast<const RigidBody*>(data);
    output[0] = body->m_Velocity.x;
    output[1] = body->m_Velocity.y;
    output[2] = body->m_AngularVelocity;
}

void RigidBody::Integrate(float step) {
    if (!m_VelocityIntegrator || !m_PositionIntegrator) return;
    m_VelocityIntegrator->Step(step);
    // A reference, so that the limit below can be written back into the integrator.
    FloatVector& velocity = m_VelocityIntegrator->GetState();
    const float epsilon = PhysicsSettings::Epsilon;
    // Only the member is snapped to zero. The state keeps the tiny value, so very small
    // accelerations can still add up over several steps.
    m_Velocity.x = std::fabs(velocity[0]) <= epsilon ? 0.0f : velocity[0];
    m_Velocity.y = std::fabs(velocity[1]) <= epsilon ? 0.0f : velocity[1];
    m_AngularVelocity = std::fabs(velocity[2]) <= epsilon ? 0.0f : velocity[2];

    // The limit goes through degrees and back, as every angular value a script sets does.
    // A negative scale (which a script may set) mirrors the kept speeds, not the limit.
    const float limit = PhysicsSettings::MaximumAngularVelocity * std::fabs(PhysicsSettings::Scale);
    // With the start settings the limit is about 6.2832, so a speed of -7 becomes about -6.2832
    // and a speed of 5 stays as it is.
    if (m_AngularVelocity < -limit) {
        const float degrees = -limit * kRadiansToDegrees;
        m_AngularVelocity = degrees * kDegreesToRadians;
        // Without this the next step would go on from the unlimited speed.
        velocity[2] = m_AngularVelocity;
    } else if (m_AngularVelocity > limit) {
        const float degrees = limit * kRadiansToDegrees;
        m_AngularVelocity = degrees * kDegreesToRadians;
        velocity[2] = m_AngularVelocity;
    }

    // Comes after the velocity step, so the body moves with its new velocity: from rest, an
    // acceleration of 10 over a step of 0.02 gives velocity 0.2 and a move of 0.004 in this same
    // step.
    m_PositionIntegrator->Step(step);
    const FloatVector& pose = m_PositionIntegrator->GetState();
    m_Position = Math::Point2D(pose[0], pose[1]);
    m_Orientation = pose[2];
    RefreshTransform(false);
}

// Must run before Integrate, which reads these sums. Scale is applied once to the totals, not to
// each force.
void RigidBody::AccumulateForces(float step) {
    ZeroAccumulators();
    m_Forces.UpdateForces(step, m_ForceAccumulator, m_TorqueAccumulator);
    m_ForceAccumulator = m_ForceAccumulator.Scale(PhysicsSettings::Scale);
    m_TorqueAccumulator *= PhysicsSettings::Scale;
}

void RigidBody::RebuildMatrices() {
    const Math::Point2D c = m_MassProperties.GetCenterOfMass();
    // The orientation is stored in radians, but Rotation is given degrees.
    m_Rotation = Math::Matrix3x3::Rotation(m_Orientation * kRadiansToDegrees);
    // Read from right to left: move the centre of mass to the origin, rotate, move back, then
    // shift so that the centre lands on m_Position. With centre (1, 0), position (5, 2) and any
    // angle, the centre goes to (0, 0), stays there, returns to (1, 0) and moves by (4, 2) to (5,
    // 2).
    m_Transform = Math::Matrix3x3::Translation(m_Position.x - c.x, m_Position.y - c.y) *
                  Math::Matrix3x3::Translation(c.x, c.y) * m_Rotation * Math::Matrix3x3::Translation(-c.x, -c.y);
    Math::Matrix3x3::Invert(m_Transform, m_Inverse);
    m_WorldCenterOfMass = Math::Matrix3x3::TransformPoint(m_Transform, c);
}

// The callback runs last, so it sees matrices that match the pose. After a step without an update
// callback the post-collision one is called instead; after a collision the update callback is not
// considered.
void RigidBody::RefreshTransform(bool afterCollision) {
    RebuildMatrices();
    RigidBodyCallback callback = m_PostCollisionCallback;
    if (!afterCollision && m_UpdateCallback != nullptr) callback = m_UpdateCallback;
    if (callback != nullptr) callback(this, m_Data);
}

// The state must change with the member, or the next Integrate would carry on from the old
// position. The matrices are rebuilt, but no callback runs.
void RigidBody::SetPosition(const Math::Point2D& position) {
    m_Position = position;
    if (m_PositionIntegrator && m_PositionIntegrator->GetState().size() >= 2) {
        m_PositionIntegrator->GetState()[0] = position.x;
        m_PositionIntegrator->GetState()[1] = position.y;
    }
    RebuildMatrices();
}

// Takes degrees and stores radians, in the member and in the third value of the pose state.
void RigidBody::SetOrientation(float degrees) {
    m_Orientation = degrees * kDegreesToRadians;
    if (m_PositionIntegrator && m_PositionIntegrator->GetState().size() >= 3)
        m_PositionIntegrator->GetState()[2] = m_Orientation;
    RebuildMatrices();
}

// No matrix depends on the velocity, so none is rebuilt.
void RigidBody::SetVelocity(const Math::Vector2D& velocity) {
    m_Velocity = velocity;
    if (m_VelocityIntegrator && m_VelocityIntegrator->GetState().size() >= 2) {
        m_VelocityIntegrator->GetState()[0] = velocity.x;
        m_VelocityIntegrator->GetState()[1] = velocity.y;
    }
}

// The speed limit is not applied here but in the next Integrate: 720 degrees per second is stored
// as about 12.566 radians and, with the start settings and no torque, is cut to about 6.283 there.
void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    m_AngularVelocity = degreesPerSecond * kDegreesToRadians;
    if (m_VelocityIntegrator && m_VelocityIntegrator->GetState().size() >= 3)
        m_VelocityIntegrator->GetState()[2] = m_AngularVelocity;
}

// A negative time to live is raised to zero on the caller's own force object, not on a copy.
std::uint32_t RigidBody::AddForce(const Core::SmartPointer<Force>& force) {
    if (force && force->GetTimeToLive() < 0.0f) force->SetTimeToLive(0.0f);
    return m_Forces.AddForce(force);
}

namespace {

// The rule for a body's own numbers, for its writer and its reader alike: every value a
// step reads. One that is no number, or whose square overflows, turns the body and each
// body it touches into no numbers; play derives most of them, so the writer checks too.
bool CheckBodyValues(Core::File& file, const float (&motion)[9], const Math::Matrix3x3 (&matrices)[3],
                     const float (&center)[2], float maximumAngularVelocity, std::int32_t kind) {
    const float largest = Math::kLargestSavedValue;
    Core::RecordCheck check(file, "a rigid body of the physics engine");
    // The names follow the order of the motion array that Save fills and Load unpacks, so all
    // three must change together.
    const char* const motionNames[] = {"force's x", "force's y",        "torque",   "velocity's x", "velocity's y",
                                       "turning speed", "position's x", "position's y", "orientation"};
    for (int i = 0; i < 9; ++i) check.Within(motionNames[i], motion[i], -largest, largest);
    for (const Math::Matrix3x3& matrix : matrices) check.EachWithin(matrix.m, 9, largest);
    check.Within("centre of mass's x", center[0], -largest, largest)
        .Within("centre of mass's y", center[1], -largest, largest)
        .Within("largest turning speed", maximumAngularVelocity, 0.0f, largest)
        .Within("integrator kind", kind, RigidBody::IntegratorEuler, RigidBody::IntegratorNone);
    return check.Passed();
}

} // namespace

// The order of the writes is the stream format, and Load reads in the same order.
void RigidBody::Save(Core::File& file) {
    m_MassProperties.Save(file);
    m_Forces.Save(file);
    const float motion[9] = {m_ForceAccumulator.x, m_ForceAccumulator.y, m_TorqueAccumulator,
                             m_Velocity.x,         m_Velocity.y,         m_AngularVelocity,
                             m_Position.x,         m_Position.y,         m_Orientation};
    const Math::Matrix3x3 matrices[3] = {m_Rotation, m_Transform, m_Inverse};
    const float center[2] = {m_WorldCenterOfMass.x, m_WorldCenterOfMass.y};
    if (!CheckBodyValues(file, motion, matrices, center, PhysicsSettings::MaximumAngularVelocity, m_IntegratorKind))
        return;
    for (float value : motion) file.WriteFloat(value);
    for (const Math::Matrix3x3& matrix : matrices) matrix.Save(file);
    file.WriteFloat(center[0]);
    file.WriteFloat(center[1]);
    file.WriteFloat(PhysicsSettings::MaximumAngularVelocity);
    file.WriteInt32(m_IntegratorKind);
    // For a body without integrators both pointers are null, a pair that Load accepts.
    file.WriteObject(m_VelocityIntegrator.Get());
    file.WriteObject(m_PositionIntegrator.Get());
}

namespace {

// An integrator a body can own: three state values, and not owned by another body yet.
bool IsUsableIntegrator(const ODESolver* integrator) {
    // The size must be exactly three because the derivatives write indices 0 to 2. Load sets the
    // data pointer when a body takes an integrator, so a second body that refers to the same
    // object is refused.
    return integrator->GetState().size() == 3 && integrator->GetData() == nullptr;
}

} // namespace

// Apart from the forces, everything is read into locals and checked before a member changes. The
// callbacks and the data pointer are not in the stream, so the owner has to set them itself.
void RigidBody::Load(Core::File& file) {
    MassProperties massProperties;
    if (!massProperties.Load(file)) return;
    if (!m_Forces.Load(file)) return;
    float motion[9];
    if (!file.ReadFloats(motion, 9)) return;
    Math::Matrix3x3 matrices[3];
    for (Math::Matrix3x3& matrix : matrices) {
        if (!file.ReadFloats(matrix.m, 9)) return;
    }
    float center[2];
    float maximumAngularVelocity = 0.0f;
    std::int32_t kind = 0;
    if (!file.ReadFloats(center, 2) || !file.ReadFloat(maximumAngularVelocity) || !file.ReadInt32(kind)) return;
    if (!CheckBodyValues(file, motion, matrices, center, maximumAngularVelocity, kind)) return;
    Core::SmartPointer<ODESolver> velocityIntegrator;
    Core::SmartPointer<ODESolver> positionIntegrator;
    file >> velocityIntegrator;
    if (file.HasFailed()) return;
    file >> positionIntegrator;
    if (file.HasFailed()) return;
    // The body writes three values into each integrator's state and hands itself to both
    // as their data: both or neither, three values each, two different objects owned by
    // no other body.
    if (!velocityIntegrator != !positionIntegrator ||
        (velocityIntegrator && (velocityIntegrator == positionIntegrator || !IsUsableIntegrator(velocityIntegrator.Get()) ||
                                !IsUsableIntegrator(positionIntegrator.Get())))) {
        // The reads themselves succeeded, so the failure has to be marked by hand.
        file.SetFailed();
        return;
    }

    m_MassProperties = massProperties;
    m_ForceAccumulator = Math::Vector2D(motion[0], motion[1]);
    m_TorqueAccumulator = motion[2];
    m_Velocity = Math::Vector2D(motion[3], motion[4]);
    m_AngularVelocity = motion[5];
    m_Position = Math::Point2D(motion[6], motion[7]);
    m_Orientation = motion[8];
    // The matrices are taken as saved, not rebuilt from the pose.
    m_Rotation = matrices[0];
    m_Transform = matrices[1];
    m_Inverse = matrices[2];
    m_WorldCenterOfMass = Math::Point2D(center[0], center[1]);
    // This limit is shared by the whole process, so the body loaded last decides it for all
    // bodies.
    PhysicsSettings::MaximumAngularVelocity = maximumAngularVelocity;
    m_IntegratorKind = kind;
    m_VelocityIntegrator = velocityIntegrator;
    m_PositionIntegrator = positionIntegrator;
    // Testing one is enough, since the check above lets through both or neither. Each integrator
    // is connected to this body's derivative functions here, before any step can use it.
    if (m_VelocityIntegrator) {
        m_VelocityIntegrator->SetFunction(&VelocityDerivative);
        m_VelocityIntegrator->SetData(this);
        m_PositionIntegrator->SetFunction(&PositionDerivative);
        m_PositionIntegrator->SetData(this);
    }
}

int RigidBody::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
