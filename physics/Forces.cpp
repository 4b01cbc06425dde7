// Forces: update, evaluation, clones, stream form; the slot collection of a body.
#include "physics/Forces.h"

#include "core/CountedList.h"
#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/Matrix3x3.h"
#include "math/SavedValueBounds.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Physics2D {

CORE_IMPLEMENT_CLASS(Physics2D::ConstantForce, "Physics2D::ConstantForce")
CORE_IMPLEMENT_CLASS(Physics2D::GravityForce, "Physics2D::GravityForce")
CORE_IMPLEMENT_CLASS(Physics2D::DragForce, "Physics2D::DragForce")

namespace {

// A force's places, vectors, times and own factors: a value that is no number, or whose
// square overflows, passes on to its body in the next step.
constexpr const char* kForceRecord = "a force of the physics engine";

} // namespace

void Force::Initialize(RigidBody* body) {
    m_Body = body;
    m_LocalPosition =
        body != nullptr ? Math::Matrix3x3::TransformPoint(body->GetInverseMatrix(), m_Position) : m_Position;
}

bool Force::Update(float step) {
    m_Time += step;
    if (m_Body != nullptr) {
        m_Position = Math::Matrix3x3::TransformPoint(m_Body->GetMatrix(), m_LocalPosition);
        m_LeverArm = m_Position.Subtract(m_Body->GetCenterOfMass());
    }
    Evaluate(step);
    return m_TimeToLive <= 0.0f || m_TimeToLive > m_Time;
}

void Force::CopyCloneFields(const Force& source) {
    m_Position = source.m_Position;
    m_Vector = source.m_Vector;
    m_Time = source.m_Time;
    m_TimeToLive = source.m_TimeToLive;
}

void Force::Save(Core::File& file) {
    // The block Load reads, held to its rule: the lever arm and the turning force it gives
    // are derived as the body moves.
    const float values[13] = {m_Position.x,      m_Position.y,      m_Vector.x,   m_Vector.y,     m_LocalPosition.x,
                              m_LocalPosition.y, m_LeverArm.x,      m_LeverArm.y, m_Time,         m_TimeToLive,
                              m_EvaluatedForce.x, m_EvaluatedForce.y, m_EvaluatedTorque};
    if (!Math::WriteSavedValues(file, kForceRecord, values, 13)) return;
    SaveOwn(file);
}

void Force::Load(Core::File& file) {
    float values[13];
    if (!Math::ReadSavedValues(file, kForceRecord, values, 13)) return;
    if (!LoadOwn(file)) return;
    m_Position = Math::Point2D(values[0], values[1]);
    m_Vector = Math::Vector2D(values[2], values[3]);
    m_LocalPosition = Math::Point2D(values[4], values[5]);
    m_LeverArm = Math::Vector2D(values[6], values[7]);
    m_Time = values[8];
    m_TimeToLive = values[9];
    m_EvaluatedForce = Math::Vector2D(values[10], values[11]);
    m_EvaluatedTorque = values[12];
}

// ---- constant force --------------------------------------------------------------

ConstantForce::ConstantForce(const Math::Vector2D& vector, float timeToLive) : Force(KindConstant) {
    m_Vector = vector;
    m_TimeToLive = timeToLive;
}

Core::Object* ConstantForce::Clone() {
    ConstantForce* clone = ENGINE_NEW ConstantForce();
    clone->CopyCloneFields(*this);
    clone->m_Mode = m_Mode;
    return clone;
}

void ConstantForce::Evaluate(float) {
    switch (m_Mode) {
    case ModeTorque:
        m_EvaluatedForce = Math::Vector2D(0.0f, 0.0f);
        m_EvaluatedTorque = m_Vector.x;
        break;
    case ModeForceAtPoint:
        m_EvaluatedForce = m_Vector;
        m_EvaluatedTorque = m_LeverArm.x * m_Vector.y - m_LeverArm.y * m_Vector.x;
        break;
    default:
        m_EvaluatedForce = m_Vector;
        m_EvaluatedTorque = 0.0f;
        break;
    }
}

void ConstantForce::SaveOwn(Core::File& file) { file.WriteInt32(m_Mode); }

bool ConstantForce::LoadOwn(Core::File& file) {
    // Earlier records hold no mode: their builds made a push of every constant force read.
    std::int32_t mode = ModeForce;
    if (file.GetRecordVersion() >= Core::File::kForceModeRecordVersion &&
        (!file.ReadInt32(mode) || !Core::RecordCheck(file, "a constant force of the physics engine")
                                       .Within("mode", mode, ModeForce, ModeForceAtPoint)
                                       .Passed()))
        return false;
    m_Mode = mode;
    return true;
}

// ---- gravity ---------------------------------------------------------------------

GravityForce::GravityForce(const Math::Vector2D& direction, float acceleration)
    : Force(KindGravity), m_Direction(direction), m_Acceleration(acceleration) {
    m_Direction.Normalize();
}

Core::Object* GravityForce::Clone() {
    GravityForce* clone = ENGINE_NEW GravityForce();
    clone->CopyCloneFields(*this);
    clone->m_Direction = m_Direction;
    clone->m_Acceleration = m_Acceleration;
    return clone;
}

void GravityForce::Evaluate(float) {
    if (m_Body == nullptr) return;
    const float mass = m_Body->GetMassProperties().GetMass();
    m_EvaluatedForce = Math::Vector2D(mass * m_Direction.x * m_Acceleration, mass * m_Direction.y * m_Acceleration);
    m_EvaluatedTorque = 0.0f;
}

void GravityForce::SaveOwn(Core::File& file) {
    const float values[3] = {m_Direction.x, m_Direction.y, m_Acceleration};
    Math::WriteSavedValues(file, kForceRecord, values, 3);
}

bool GravityForce::LoadOwn(Core::File& file) {
    float values[3];
    if (!Math::ReadSavedValues(file, kForceRecord, values, 3)) return false;
    m_Direction = Math::Vector2D(values[0], values[1]);
    m_Acceleration = values[2];
    return true;
}

// ---- drag ------------------------------------------------------------------------

DragForce::DragForce(float linear, float angular) : Force(KindDrag), m_Linear(linear), m_Angular(angular) {}

Core::Object* DragForce::Clone() {
    DragForce* clone = ENGINE_NEW DragForce(m_Linear, m_Angular);
    clone->CopyCloneFields(*this);
    return clone;
}

namespace {

// The coefficient past which a drag would take more than a body's velocity in one explicit
// step: the velocity changes by coefficient x step x |scale| / mass, so past mass / (step x
// |scale|) the drag would flip the velocity's sign and grow it every step. The bound is held
// just short of the value that stops the body, so that rounding (and an integrator's weights
// summing a hair over one) cannot carry the velocity past rest; what is left is below the
// engine's epsilon within a few steps. None (infinity) where the step moves nothing.
float StoppingCoefficient(float inverseMass, float step) {
    const float perStep = std::fabs(step * PhysicsSettings::Scale * inverseMass);
    if (!(perStep > 0.0f)) return std::numeric_limits<float>::infinity();
    constexpr float kShortOfStopping = 0.999f;
    return kShortOfStopping / perStep;
}

// A negative coefficient (only an old save can hold one) would add energy without bound and
// drags nothing.
float SteppedCoefficient(float coefficient, float inverseMass, float step) {
    if (!(coefficient > 0.0f)) return 0.0f;
    return std::min(coefficient, StoppingCoefficient(inverseMass, step));
}

// The angular coefficient multiplies degrees per second.
float AngularInverseMass(const MassProperties& mass) { return mass.GetInverseInertia() * kRadiansToDegrees; }

} // namespace

float DragForce::SteppedLinear(float step) const {
    return m_Body != nullptr ? SteppedCoefficient(m_Linear, m_Body->GetMassProperties().GetInverseMass(), step) : 0.0f;
}

float DragForce::SteppedAngular(float step) const {
    return m_Body != nullptr ? SteppedCoefficient(m_Angular, AngularInverseMass(m_Body->GetMassProperties()), step)
                             : 0.0f;
}

void DragForce::Evaluate(float step) {
    if (m_Body == nullptr) return;
    const float linear = SteppedLinear(step) * m_LinearShare;
    const float angular = SteppedAngular(step) * m_AngularShare;
    // The step multiplies every force by the scale, and velocities are kept times the scale:
    // with a negative scale the force that slows the body is the one along its kept velocity.
    const float against = PhysicsSettings::Scale < 0.0f ? 1.0f : -1.0f;
    const Math::Vector2D velocity = m_Body->GetVelocity();
    m_EvaluatedForce = Math::Vector2D(against * linear * velocity.x, against * linear * velocity.y);
    m_EvaluatedTorque = against * angular * (m_Body->GetAngularVelocityRadians() * kRadiansToDegrees);
}

void DragForce::SaveOwn(Core::File& file) {
    const float values[2] = {m_Linear, m_Angular};
    Math::WriteSavedValues(file, kForceRecord, values, 2);
}

bool DragForce::LoadOwn(Core::File& file) {
    float values[2];
    if (!Math::ReadSavedValues(file, kForceRecord, values, 2)) return false;
    m_Linear = values[0];
    m_Angular = values[1];
    return true;
}

// ---- the collection --------------------------------------------------------------

Forces::~Forces() {
    for (Core::SmartPointer<Force>& slot : m_Slots) Release(slot);
}

void Forces::Release(Core::SmartPointer<Force>& slot) {
    if (!slot) return;
    Core::SmartPointer<Force> force = slot;
    slot = nullptr;
    // A force held on after its body is gone must not reach the body through its link;
    // it keeps the link while another slot of this body still holds it.
    if (force->GetBody() == m_Body &&
        std::find(m_Slots.begin(), m_Slots.end(), force) == m_Slots.end())
        force->Detach();
}

std::uint32_t Forces::AddForce(const Core::SmartPointer<Force>& force) {
    if (!force) return static_cast<std::uint32_t>(-1);
    force->Initialize(m_Body);
    if (m_FreeIndices.empty()) {
        m_Slots.push_back(force);
        return static_cast<std::uint32_t>(m_Slots.size() - 1);
    }
    const std::uint32_t index = m_FreeIndices.back();
    m_Slots[index] = force;
    m_FreeIndices.pop_back();
    return index;
}

bool Forces::RemoveForce(std::uint32_t index) {
    if (index >= m_Slots.size() || !m_Slots[index]) return false;
    Release(m_Slots[index]);
    m_FreeIndices.push_back(index);
    return true;
}

bool Forces::RemoveAllForces() {
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i) {
        if (!m_Slots[i]) continue;
        Release(m_Slots[i]);
        m_FreeIndices.push_back(i);
    }
    return true;
}

// Drags each held to what stops the body within a step can together still take more than
// its velocity and carry it past rest: their sum is held to the same bound, each drag
// keeping its part of it. A drag held in two slots is evaluated, and counted, twice.
void Forces::ShareDrags(float step) {
    if (m_Body == nullptr) return;
    float linear = 0.0f;
    float angular = 0.0f;
    for (const Core::SmartPointer<Force>& slot : m_Slots) {
        if (!slot || slot->GetKind() != Force::KindDrag) continue;
        const DragForce& drag = static_cast<const DragForce&>(*slot);
        linear += drag.SteppedLinear(step);
        angular += drag.SteppedAngular(step);
    }
    const MassProperties& mass = m_Body->GetMassProperties();
    const float linearStop = StoppingCoefficient(mass.GetInverseMass(), step);
    const float angularStop = StoppingCoefficient(AngularInverseMass(mass), step);
    const float linearShare = linear > linearStop ? linearStop / linear : 1.0f;
    const float angularShare = angular > angularStop ? angularStop / angular : 1.0f;
    for (const Core::SmartPointer<Force>& slot : m_Slots) {
        if (slot && slot->GetKind() == Force::KindDrag)
            static_cast<DragForce&>(*slot).SetShare(linearShare, angularShare);
    }
}

void Forces::UpdateForces(float step, Math::Vector2D& force, float& torque) {
    ShareDrags(step);
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i) {
        Force* current = m_Slots[i].Get();
        if (current == nullptr) continue;
        const bool alive = current->Update(step);
        force += current->GetEvaluatedForce();
        torque += current->GetEvaluatedTorque();
        if (!alive) RemoveForce(i);
    }
}

void Forces::Save(Core::File& file) const {
    file.WriteUInt32(static_cast<std::uint32_t>(m_FreeIndices.size()));
    for (auto it = m_FreeIndices.rbegin(); it != m_FreeIndices.rend(); ++it) file.WriteUInt32(*it);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Slots.size()));
    for (const Core::SmartPointer<Force>& slot : m_Slots) file.WriteObject(slot.Get());
}

bool Forces::Load(Core::File& file) {
    std::uint32_t freeCount = 0;
    if (!Core::ReadCount(file, freeCount, 4)) return false;
    std::vector<std::uint32_t> freeRead(freeCount);
    for (std::uint32_t& index : freeRead) {
        if (!file.ReadUInt32(index)) return false;
    }
    std::vector<Core::SmartPointer<Force>> slots;
    if (!Core::ReadObjectList(file, slots)) return false;

    // Every empty slot is free exactly once and no occupied one is.
    std::vector<char> isFree(slots.size(), 0);
    for (std::uint32_t index : freeRead) {
        if (index >= slots.size() || slots[index] || isFree[index]) {
            file.SetFailed();
            return false;
        }
        isFree[index] = 1;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A force shared with another body's collection would act through one body's link
        // on both.
        if ((!slots[i] && !isFree[i]) || (slots[i] && slots[i]->GetBody() != nullptr && slots[i]->GetBody() != m_Body)) {
            file.SetFailed();
            return false;
        }
    }

    for (Core::SmartPointer<Force>& slot : m_Slots) Release(slot);
    m_Slots.swap(slots);
    m_FreeIndices.assign(freeRead.rbegin(), freeRead.rend());
    // Attached with the body-local points they were saved with.
    for (Core::SmartPointer<Force>& slot : m_Slots) {
        if (slot) slot->AttachLoaded(m_Body);
    }
    return true;
}

} // namespace Physics2D
