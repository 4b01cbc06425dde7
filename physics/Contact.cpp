// Contact rows and the penetration update after the position pass.
#include "physics/Contact.h"

#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/Matrix3x3.h"
#include "math/SavedValueBounds.h"
#include "physics/ConstraintSolver.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Physics2D {

// Turns one touching point between two bodies into two solver rows, one along the normal and one
// for friction, and measures the overlap that remains once the bodies have been corrected.
// SetUpGeometry must run first, since WriteRows shifts the point by the displacements it finds.
// WriteRows also keeps the point in each body's local coordinates, and ComputePenetration later
// carries those through the bodies' new matrices. Saving and loading share one ordered list of
// fields, so the geometry survives between these steps.
CORE_IMPLEMENT_CLASS(Physics2D::Contact, "Physics2D::Contact")

Contact::Contact(const Math::Point2D& point, const Math::Vector2D& normal, const Math::Point2D& referencePosition1,
                 const Math::Point2D& referencePosition2, float penetration, float restitution, float friction,
                 bool twoBodies)
    : m_Point(point), m_Normal(normal), m_Reference1(referencePosition1), m_Reference2(referencePosition2),
      m_Penetration(penetration), m_Restitution(restitution), m_Friction(friction), m_TwoBodies(twoBodies ? 1 : 0) {
    SetTypeAndRows(TypeContact, 2);
    m_ContactFlag = 1;
    // The tangent is the normal turned a quarter turn, so normalising first gives both unit
    // length: (0, 2) becomes (0, 1), with tangent (-1, 0).
    m_Normal.Normalize();
    m_Tangent = Math::Vector2D(-m_Normal.y, m_Normal.x);
}

void Contact::SetUpGeometry() {
    // How far each body has moved from its reference position; a body that is not set leaves its
    // displacement as it was.
    if (m_Body1) m_Displacement1 = m_Body1->GetPosition().Subtract(m_Reference1);
    if (m_Body2) m_Displacement2 = m_Body2->GetPosition().Subtract(m_Reference2);
}

void Contact::WriteRows() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (m_Rows == 0 || body1 == nullptr || body2 == nullptr) return;
    m_Point1 = m_Point.Add(m_Displacement1);
    m_Point2 = m_Point.Add(m_Displacement2);
    m_LeverArm1 = m_Point1.Subtract(body1->GetCenterOfMass());
    m_LeverArm2 = m_Point2.Subtract(body2->GetCenterOfMass());
    // Local coordinates stay fixed to the body while the solver moves it, so ComputePenetration
    // can find where this same spot ended up.
    m_LocalPoint1 = Math::Matrix3x3::TransformPoint(body1->GetInverseMatrix(), m_Point1);
    m_LocalPoint2 = Math::Matrix3x3::TransformPoint(body2->GetInverseMatrix(), m_Point2);
    m_SeparationBefore = m_Point2.Subtract(m_Point1);

    const Math::Vector2D& n = m_Normal;
    const Math::Vector2D& t = m_Tangent;
    const float angular1 = Cross(m_LeverArm1, n);
    const float angular2 = Cross(m_LeverArm2, n);
    // Speed of body 1's point relative to body 2's along the normal, spin included. It is negative
    // while they approach, because the normal row pushes body 1 along the normal and body 2
    // against it.
    const float normalVelocity = n.Dot(body1->GetVelocity()) + angular1 * body1->GetAngularVelocityRadians() -
                                 n.Dot(body2->GetVelocity()) - angular2 * body2->GetAngularVelocityRadians();
    // The position pass asks for enough speed to undo the depth in one step: a depth of 0.01 at 60
    // steps a second gives 0.6. Otherwise the row asks for a bounce: an approach at -4 with
    // restitution 0.5 asks for +2.
    const float rightHandSide = PhysicsSettings::PositionPass
                                    ? PhysicsSettings::SimulationInverseStep * m_Penetration
                                    : -m_Restitution * normalVelocity;
    const float inf = PhysicsSettings::PlusInfinity;
    // Bounds from zero to infinity let the contact push the bodies apart but never pull them
    // together.
    WriteRow(0, n, angular1, n.GetNegated(), -angular2, rightHandSide, 0.0f, 0.0f, inf);
    // The zero right-hand side asks for no sliding along the tangent.
    WriteRow(1, t, Cross(m_LeverArm1, t), t.GetNegated(), -Cross(m_LeverArm2, t), 0.0f, 0.0f, -m_Friction,
             m_Friction);
    Link(1).SetBoundsRow(0);
    // The solver replaces this row's bounds in each sweep with plus and minus the linked
    // multiplier times this factor: 10 with friction 0.3 allows -3 to 3. A negative factor would
    // put the lower bound above the upper one, hence the absolute value.
    Link(1).SetBoundsFactor(std::fabs(m_Friction));
}

float Contact::ComputePenetration() {
    if (!m_Body1 || !m_Body2) return 0.0f;
    m_Corrected1 = Math::Matrix3x3::TransformPoint(m_Body1->GetMatrix(), m_LocalPoint1);
    m_Corrected2 = Math::Matrix3x3::TransformPoint(m_Body2->GetMatrix(), m_LocalPoint2);
    // Overlap shows as body 2's point lying ahead of body 1's along the normal. With normal (0,
    // 1), a separation going from (0, 0.02) to (0, 0.005) leaves a depth of 0.005, and one ending
    // at (0, -0.001) leaves none.
    m_SeparationAfter = m_Corrected2.Subtract(m_Corrected1);
    m_SeparationBefore = m_Point2.Subtract(m_Point1);
    // Points that crossed each other during the correction no longer overlap.
    if (m_SeparationBefore.Dot(m_SeparationAfter) > 0.0f) return std::max(0.0f, m_SeparationAfter.Dot(m_Normal));
    return 0.0f;
}

std::array<float*, Contact::kSavedFloats> Contact::SavedFloats() {
    // This order is the layout of the saved record, so moving an entry would make existing records
    // load into the wrong fields. The pointers lead into this contact and must not outlive it.
    return {&m_Point.x, &m_Point.y, &m_Normal.x, &m_Normal.y, &m_Tangent.x, &m_Tangent.y, &m_Reference1.x,
            &m_Reference1.y, &m_Reference2.x, &m_Reference2.y, &m_Displacement1.x, &m_Displacement1.y,
            &m_Displacement2.x, &m_Displacement2.y, &m_SeparationBefore.x, &m_SeparationBefore.y,
            &m_SeparationAfter.x, &m_SeparationAfter.y, &m_Reserved.x, &m_Reserved.y, &m_ReservedValue1,
            &m_ReservedValue2, &m_LocalPoint1.x, &m_LocalPoint1.y, &m_LocalPoint2.x, &m_LocalPoint2.y, &m_Point1.x,
            &m_Point1.y, &m_Point2.x, &m_Point2.y, &m_Corrected1.x, &m_Corrected1.y, &m_Corrected2.x,
            &m_Corrected2.y, &m_LeverArm1.x, &m_LeverArm1.y, &m_LeverArm2.x, &m_LeverArm2.y, &m_Penetration,
            &m_Restitution, &m_Friction};
}

void Contact::SaveOwn(Core::File& file) {
    float values[kSavedFloats];
    const std::array<float*, kSavedFloats> fields = SavedFloats();
    for (std::size_t i = 0; i < kSavedFloats; ++i) values[i] = *fields[i];
    if (!Math::WriteSavedValues(file, RecordName().c_str(), values, kSavedFloats)) return;
    file.WriteByte(m_TwoBodies);
}

// Points, vectors, depths and material factors of a contact of the last frame: a value
// that is no number, or one so large its squares overflow, would spread through the solver
// into every body it touches.
bool Contact::LoadOwn(Core::File& file) {
    // Values are read into locals and copied only after the floats and the flag have both been
    // accepted, so a failed load leaves the contact unchanged.
    float values[kSavedFloats];
    bool twoBodies = false;
    if (!Math::ReadSavedValues(file, RecordName(), values, kSavedFloats) || !Core::ReadFlag(file, RecordName(), "two-body", twoBodies))
        return false;
    const std::array<float*, kSavedFloats> fields = SavedFloats();
    for (std::size_t i = 0; i < kSavedFloats; ++i) *fields[i] = values[i];
    m_TwoBodies = twoBodies ? 1 : 0;
    return true;
}

} // namespace Physics2D
