// The joint family: geometry set-up, active rows, rows, and records.
#include "physics/Joint.h"

#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/Matrix3x3.h"
#include "math/SavedValueBounds.h"
#include "physics/ConstraintSolver.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Physics2D {

// Turns each kind of joint between two rigid bodies into rows of velocity constraints for the
// solver, and saves and loads the joints as records. Once the bodies are set, SetUpGeometry
// freezes the current pose as body-local anchors, axes, offsets and a rest angle. In a pass,
// UpdateActiveRows settles the row count, LendRows points the joint at its block in the solver,
// and WriteRows compares the present pose with the frozen one and fills the rows. A row drives
// body 1's velocity minus body 2's towards beta times the position error. Save and Load handle the
// shared fields and leave the rest to SaveOwn and LoadOwn, whose field orders must match.
CORE_IMPLEMENT_CLASS(Physics2D::JointNail, "Physics2D::JointNail")
CORE_IMPLEMENT_CLASS(Physics2D::JointHinge, "Physics2D::JointHinge")
CORE_IMPLEMENT_CLASS(Physics2D::JointSpring, "Physics2D::JointSpring")
CORE_IMPLEMENT_CLASS(Physics2D::JointSlider, "Physics2D::JointSlider")
CORE_IMPLEMENT_CLASS(Physics2D::JointFixed, "Physics2D::JointFixed")
CORE_IMPLEMENT_CLASS(Physics2D::JointAngularMotor, "Physics2D::JointAngularMotor")

bool IsStaticBody(const RigidBody* body) { return body == PhysicsSettings::StaticBody; }

// The z part of the 3D cross product, which gives the angular entry of a row from lever arm r and
// direction u: r = (2, 0) and u = (0, 1) give 2, and swapping the arguments flips the sign.
float Cross(const Math::Vector2D& r, const Math::Vector2D& u) { return r.x * u.y - r.y * u.x; }

namespace {

// The 2 × 2 rotation part of a transform applied to a direction.
Math::Vector2D Rotate(const Math::Matrix3x3& m, const Math::Vector2D& v) {
    // Elements 2 and 5, the translation column, are left out, so a direction turns with the body
    // but does not shift with its position.
    return Math::Vector2D(m.m[0] * v.x + m.m[1] * v.y, m.m[3] * v.x + m.m[4] * v.y);
}

Math::Vector2D VectorAt(const float* values) { return Math::Vector2D(values[0], values[1]); }
Math::Point2D PointAt(const float* values) { return Math::Point2D(values[0], values[1]); }

} // namespace

// ---- base ------------------------------------------------------------------------

void Joint::SetErrorReduction(float factor) { m_ErrorReduction = std::min(1.0f, std::max(0.0f, factor)); }

// Turns a position error into a correcting speed. With a step of 0.02 (inverse 50) and a factor of
// 0.2, beta is 10: an error of 0.1 asks for speed 1, which removes 0.02, a fifth of the error, in
// one step.
float Joint::Beta() const { return PhysicsSettings::SimulationInverseStep * m_ErrorReduction; }

// Local anchors, offsets and the rest angle are not recomputed here; they stay relative to the
// former bodies until SetUpGeometry runs again.
void Joint::SetBodies(RigidBody* body1, RigidBody* body2) {
    m_Body1 = body1;
    m_Body2 = body2;
}

// These are borrowed pointers into the solver's arrays, all starting at the joint's own first row,
// so WriteRow can count rows from 0. They must be lent before WriteRows runs in a pass.
void Joint::LendRows(ConstraintSolver& solver, std::uint32_t firstRow) {
    m_Jacobian = solver.GetJacobian(firstRow);
    m_RightHandSide = solver.GetRightHandSide(firstRow);
    m_Softness = solver.GetSoftness(firstRow);
    m_Lower = solver.GetLowerBound(firstRow);
    m_Upper = solver.GetUpperBound(firstRow);
    m_Links = solver.GetLink(firstRow);
}

void Joint::WriteRow(int row, const Math::Vector2D& linear1, float angular1, const Math::Vector2D& linear2,
                     float angular2, float rightHandSide, float softness, float lower, float upper) {
    // A row takes six floats, three for each body (x, y, angle), so row 2 starts at float 12. The
    // other arrays hold one value per row. The row number is not checked here; callers stay within
    // the active rows.
    float* J = m_Jacobian + row * 6;
    J[0] = linear1.x;
    J[1] = linear1.y;
    J[2] = angular1;
    J[3] = linear2.x;
    J[4] = linear2.y;
    J[5] = angular2;
    m_RightHandSide[row] = rightHandSide;
    m_Softness[row] = softness;
    m_Lower[row] = lower;
    m_Upper[row] = upper;
}

// The writer's and the reader's rule for the factor: the setter holds it to 0 to 1, as a
// larger one pushes the bodies apart harder each frame than they are out of place.
static bool CheckErrorReduction(Core::File& file, const std::string& record, float errorReduction) {
    return Core::RecordCheck(file, record).Within("error reduction", errorReduction, 0.0f, 1.0f).Passed();
}

void Joint::Save(Core::File& file) {
    CheckErrorReduction(file, RecordName(), m_ErrorReduction);
    file.WriteInt32(m_Type);
    file.WriteInt32(m_Rows);
    file.WriteInt32(m_ActiveRows);
    file.WriteByte(m_Active);
    file.WriteFloat(m_ErrorReduction);
    file.WriteByte(PhysicsSettings::PositionPass ? 1 : 0);
    file.WriteByte(m_ContactFlag);
    file.WriteObject(m_Body1.Get());
    file.WriteObject(m_Body2.Get());
    SaveOwn(file);
}

// Reads into locals in the order Save writes, and assigns members only after every check and
// LoadOwn have succeeded, so a refused record leaves the joint as it was.
void Joint::Load(Core::File& file) {
    std::int32_t type = 0;
    std::int32_t rows = 0;
    std::int32_t activeRows = 0;
    bool active = false;
    float errorReduction = 0.0f;
    bool positionPass = false;
    bool contactFlag = false;
    if (!file.ReadInt32(type) || !file.ReadInt32(rows) || !file.ReadInt32(activeRows) ||
        !Core::ReadFlag(file, RecordName(), "active", active) || !file.ReadFloat(errorReduction) ||
        !Core::ReadFlag(file, RecordName(), "position-pass", positionPass) ||
        !Core::ReadFlag(file, RecordName(), "contact", contactFlag))
        return;
    // The rows a joint writes are fixed by its class; a record that claims others would
    // have it write outside the block the solver lends it.
    const bool empty = type == TypeNone && rows == 0;
    // A record is accepted in two shapes: fully built for this very class, or empty (type and rows
    // both 0), which is how a joint that was never given its arguments is stored.
    const bool built = type == ClassType() && rows == ClassRows();
    // One row above the fixed count is allowed because a nail, hinge or spring at its angle limit
    // adds a limit row, making 3 active rows out of 2.
    if ((!empty && !built) || activeRows < 0 || activeRows > rows + 1) {
        file.SetFailed();
        return;
    }
    if (!CheckErrorReduction(file, RecordName(), errorReduction)) return;
    Core::SmartPointer<RigidBody> body1;
    Core::SmartPointer<RigidBody> body2;
    file >> body1;
    if (file.HasFailed()) return;
    file >> body2;
    if (file.HasFailed()) return;
    // LoadOwn comes last among the steps that can fail, because it changes the derived class's
    // fields when it succeeds.
    if (!LoadOwn(file)) return;
    m_Type = type;
    m_Rows = rows;
    m_ActiveRows = activeRows;
    m_Active = active ? 1 : 0;
    m_ErrorReduction = errorReduction;
    m_ContactFlag = contactFlag ? 1 : 0;
    m_Body1 = body1;
    m_Body2 = body2;
    // This is a setting shared by the whole engine, not a field of the joint, so with several
    // joints in a stream the last one loaded decides it.
    PhysicsSettings::PositionPass = positionPass;
    // Must follow the assignments above: the slider works out from m_ActiveRows whether its stored
    // axis is already a row direction, a flag the record does not carry.
    AfterLoad();
}

std::string Joint::RecordName() const {
    // Indexed by the Type values, so the order must follow that enum. ClassType is used rather
    // than m_Type so that an empty joint is still named by its class.
    static const char* const kinds[] = {"a joint",        "a nail joint",  "a hinge joint",     "a spring joint",
                                        "a slider joint", "a fixed joint", "an angular motor", "a contact"};
    const std::int32_t type = ClassType();
    return std::string(type >= 0 && type <= TypeContact ? kinds[type] : kinds[0]) + " of the physics engine";
}

// ---- nail, hinge, spring ---------------------------------------------------------

JointNail::JointNail(const Math::Point2D& anchor, float errorReduction) {
    SetTypeAndRows(TypeNail, 2);
    m_WorldAxis = Math::Vector2D(1.0f, 0.0f);
    // The relative angle comes from fmod by 360 and stays below a full turn, so with this limit
    // the limit row can appear only within the last hundredth of a degree.
    m_AngleLimit = 360.0f;
    SetErrorReduction(errorReduction);
    m_WorldAnchor1 = anchor;
    m_WorldAnchor2 = anchor;
}

JointHinge::JointHinge(const Math::Point2D& anchor, float limitDegrees, float errorReduction)
    : JointNail(anchor, errorReduction) {
    // The base constructor has already marked the joint as a nail; the type must be set again, or
    // Load would refuse the saved record as not matching ClassType.
    SetTypeAndRows(TypeHinge, 2);
    m_AngleLimit = limitDegrees;
}

JointSpring::JointSpring(const Math::Point2D& anchor, const Math::Vector2D& direction, float stiffness,
                         float damping, float errorReduction)
    : JointNail(anchor, errorReduction) {
    SetTypeAndRows(TypeSpring, 2);
    // Replaces the nail's default axis (1, 0). Stiffness and damping act along this direction,
    // while the error reduction still governs the row across it. The angle limit stays at the
    // nail's 360.
    m_WorldAxis = direction;
    m_Stiffness = stiffness;
    m_Damping = damping;
}

void JointNail::SetUpGeometry() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (body1 == nullptr || body2 == nullptr) return;
    const bool anchoredToWorld = IsStaticBody(body1) || IsStaticBody(body2);
    // With the static body on either side the axis stays fixed in the world; otherwise it turns
    // with body 1. WriteRows makes the same test when it converts back, and the two must agree.
    m_LocalAxis = anchoredToWorld ? m_WorldAxis : Rotate(body1->GetInverseMatrix(), m_WorldAxis);
    m_LocalAxis.Normalize();
    m_LocalAnchor1 = Math::Matrix3x3::TransformPoint(body1->GetInverseMatrix(), m_WorldAnchor1);
    m_LocalAnchor2 = Math::Matrix3x3::TransformPoint(body2->GetInverseMatrix(), m_WorldAnchor2);
    // Makes the present pose the zero of GetRelativeAngle, so the limit is measured from how the
    // bodies stood at set-up.
    m_RestAngle = body2->GetOrientation() - body1->GetOrientation();
}

float JointNail::GetRelativeAngle() const {
    if (!m_Body1 || !m_Body2) return 0.0f;
    return std::fmod(m_Body2->GetOrientation() - m_Body1->GetOrientation() - m_RestAngle, 360.0f);
}

void JointNail::UpdateActiveRows() {
    m_ActiveRows = m_Rows;
    // A default-made joint has a limit of 0, which any angle would meet; without this return it
    // would count a limit row while having no rows of its own.
    if (m_Rows == 0) return;
    const float a = GetRelativeAngle();
    // The row is switched on 0.01 degrees early, on either side: with a limit of 90, an angle of
    // 89.995 already counts, and so does -89.995.
    if (a < 0.01f - m_AngleLimit || a > m_AngleLimit - 0.01f) m_ActiveRows = m_Rows + 1;
}

void JointNail::WriteRows() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (m_Rows == 0 || body1 == nullptr || body2 == nullptr) return;
    const bool anchoredToWorld = IsStaticBody(body1) || IsStaticBody(body2);
    m_WorldAxis = anchoredToWorld ? m_LocalAxis : Rotate(body1->GetMatrix(), m_LocalAxis);
    m_Normal = m_WorldAxis;
    m_Tangent = Math::Vector2D(-m_Normal.y, m_Normal.x);
    m_WorldAnchor1 = Math::Matrix3x3::TransformPoint(body1->GetMatrix(), m_LocalAnchor1);
    m_WorldAnchor2 = Math::Matrix3x3::TransformPoint(body2->GetMatrix(), m_LocalAnchor2);
    // m_Working serves as body 1's lever arm only while the rows are built; at the end it is
    // overwritten with the anchor separation, which is what GetWorkingVector then returns. Hence
    // the copy in r1.
    m_Working = m_WorldAnchor1.Subtract(body1->GetCenterOfMass());
    const Math::Vector2D r1 = m_Working;
    m_LeverArm2 = m_WorldAnchor2.Subtract(body2->GetCenterOfMass());
    const Math::Vector2D& r2 = m_LeverArm2;
    const Math::Vector2D separation = m_WorldAnchor2.Subtract(m_WorldAnchor1);

    const float beta = Beta();
    float beta0 = beta;
    float softness0 = 0.0f;
    if (m_Stiffness != 0.0f) {
        const float hk = PhysicsSettings::SimulationStep * m_Stiffness;
        // Makes row 0 act as an implicitly integrated spring and damper instead of a rigid row.
        // With step 0.01, stiffness 100 and damping 1, hk is 1, beta0 is 100 * 1 / 2 = 50 and the
        // softness is 0.5. A stiffness of 0 skips this and leaves the row rigid.
        beta0 = PhysicsSettings::SimulationInverseStep * hk / (hk + m_Damping);
        softness0 = 1.0f / (hk + m_Damping);
    }
    const float inf = PhysicsSettings::PlusInfinity;
    const Math::Vector2D& n = m_Normal;
    const Math::Vector2D& t = m_Tangent;
    // Rows 0 and 1 together hold the two anchors at one point, along the axis and across it. The
    // bounds are infinite both ways because a pin must both pull and push.
    WriteRow(0, n, Cross(r1, n), n.GetNegated(), -Cross(r2, n), beta0 * separation.Dot(n), softness0, -inf, inf);
    WriteRow(1, t, Cross(r1, t), t.GetNegated(), -Cross(r2, t), beta * separation.Dot(t), 0.0f, -inf, inf);
    // The limit row exists exactly when the active rows counted it.
    if (m_ActiveRows > m_Rows) {
        const float a = GetRelativeAngle();
        const bool lower = a < 0.01f - m_AngleLimit;
        // The excess is signed: with a limit of 90, an angle of 95 gives 5 and -95 gives -5. The
        // one-sided bounds below let the row turn the bodies back from the limit but not hold them
        // against it.
        const float excess = lower ? a + m_AngleLimit : a - m_AngleLimit;
        WriteRow(2, Math::Vector2D(), 1.0f, Math::Vector2D(), -1.0f, beta * excess * kDegreesToRadians, 0.0f,
                 lower ? -inf : 0.0f, lower ? 0.0f : inf);
    }
    m_Working = separation;
}

void JointNail::SaveOwn(Core::File& file) {
    // The block LoadOwn reads, held to its rule: the anchors follow the bodies.
    const float v[24] = {m_Normal.x,       m_Normal.y,       m_Tangent.x,      m_Tangent.y,      m_LocalAxis.x,
                         m_LocalAxis.y,    m_WorldAxis.x,    m_WorldAxis.y,    m_Stiffness,      m_Damping,
                         m_AngleLimit,     m_LocalAnchor1.x, m_LocalAnchor1.y, m_LocalAnchor2.x, m_LocalAnchor2.y,
                         m_WorldAnchor1.x, m_WorldAnchor1.y, m_WorldAnchor2.x, m_WorldAnchor2.y, m_Working.x,
                         m_Working.y,      m_LeverArm2.x,    m_LeverArm2.y,    m_RestAngle};
    // The values go out by position, so this array, the indices in LoadOwn and the count of 24
    // must change together. Hinge and spring use the same block.
    Math::WriteSavedValues(file, RecordName().c_str(), v, 24);
}

bool JointNail::LoadOwn(Core::File& file) {
    float v[24];
    if (!Math::ReadSavedValues(file, RecordName(), v, 24)) return false;
    m_Normal = VectorAt(v);
    m_Tangent = VectorAt(v + 2);
    m_LocalAxis = VectorAt(v + 4);
    m_WorldAxis = VectorAt(v + 6);
    m_Stiffness = v[8];
    m_Damping = v[9];
    m_AngleLimit = v[10];
    m_LocalAnchor1 = PointAt(v + 11);
    m_LocalAnchor2 = PointAt(v + 13);
    m_WorldAnchor1 = PointAt(v + 15);
    m_WorldAnchor2 = PointAt(v + 17);
    m_Working = VectorAt(v + 19);
    m_LeverArm2 = VectorAt(v + 21);
    m_RestAngle = v[23];
    return true;
}

// ---- slider ----------------------------------------------------------------------

JointSlider::JointSlider(const Math::Vector2D& axis, float errorReduction) {
    SetTypeAndRows(TypeSlider, 2);
    m_WorldAxis = axis;
    SetErrorReduction(errorReduction);
}

void JointSlider::SetUpGeometry() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (body1 == nullptr || body2 == nullptr) return;
    // Set up again after a body went away, the axis is the last row direction turned back.
    const Math::Vector2D axis =
        m_AxisIsRowDirection ? Math::Vector2D(m_WorldAxis.y, -m_WorldAxis.x) : m_WorldAxis;
    m_LocalAxis = Rotate(body1->GetInverseMatrix(), axis);
    m_LocalAxis.Normalize();
    m_Offset = body2->GetCenterOfMass().Subtract(body1->GetCenterOfMass());
    m_LocalOffset = Rotate(body1->GetInverseMatrix(), m_Offset);
    m_RestAngle = body2->GetOrientation() - body1->GetOrientation();
}

void JointSlider::WriteRows() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (m_Rows == 0 || body1 == nullptr || body2 == nullptr) return;
    const Math::Vector2D between = body2->GetCenterOfMass().Subtract(body1->GetCenterOfMass());
    const Math::Vector2D half = between.Scale(0.5f);
    const Math::Vector2D axis = Rotate(body1->GetMatrix(), m_LocalAxis);
    // The axis turned by +90 degrees. Only motion in this direction is constrained, which leaves
    // sliding along the axis free.
    const Math::Vector2D p(-axis.y, axis.x);
    m_WorldAxis = p;
    m_AxisIsRowDirection = true;
    m_Offset = between;
    const Math::Vector2D rotatedOffset = Rotate(body1->GetMatrix(), m_LocalOffset);
    m_Drift = Math::Vector2D(m_Offset.x - rotatedOffset.x, m_Offset.y - rotatedOffset.y);
    const float angleError = body2->GetOrientation() - body1->GetOrientation() - m_RestAngle;
    const float beta = Beta();
    const float inf = PhysicsSettings::PlusInfinity;
    // Locks the relative rotation. Unlike the nail's angle this one is not wrapped, so a whole
    // turn between the bodies counts as an error of 360 degrees.
    WriteRow(0, Math::Vector2D(), 1.0f, Math::Vector2D(), -1.0f, angleError * beta * kDegreesToRadians, 0.0f, -inf,
             inf);
    // Both bodies are taken at the midpoint between their centres. Body 2's lever arm is -half,
    // and its minus sign cancels the row's own, so both angular entries are equal: for centres (4,
    // 0) apart and p = (0, 1), each is 2. The dot product keeps just the sideways part of the
    // drift.
    WriteRow(1, p, Cross(half, p), p.GetNegated(), Cross(half, p), beta * p.Dot(m_Drift), 0.0f, -inf, inf);
}

void JointSlider::SaveOwn(Core::File& file) {
    const float v[11] = {m_LocalAxis.x, m_LocalAxis.y, m_WorldAxis.x, m_WorldAxis.y, m_LocalOffset.x, m_LocalOffset.y,
                         m_Offset.x,    m_Offset.y,    m_Drift.x,     m_Drift.y,     m_RestAngle};
    Math::WriteSavedValues(file, RecordName().c_str(), v, 11);
}

bool JointSlider::LoadOwn(Core::File& file) {
    float v[11];
    if (!Math::ReadSavedValues(file, RecordName(), v, 11)) return false;
    m_LocalAxis = VectorAt(v);
    m_WorldAxis = VectorAt(v + 2);
    m_LocalOffset = VectorAt(v + 4);
    m_Offset = VectorAt(v + 6);
    m_Drift = VectorAt(v + 8);
    m_RestAngle = v[10];
    return true;
}

// ---- fixed -----------------------------------------------------------------------

JointFixed::JointFixed(float errorReduction) {
    // Three rows remove all three relative freedoms in the plane: x, y and rotation.
    SetTypeAndRows(TypeFixed, 3);
    SetErrorReduction(errorReduction);
}

void JointFixed::SetUpGeometry() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (body1 == nullptr || body2 == nullptr) return;
    m_Offset = body2->GetCenterOfMass().Subtract(body1->GetCenterOfMass());
    m_LocalOffset = Rotate(body1->GetInverseMatrix(), m_Offset);
    m_RestAngle = body2->GetOrientation() - body1->GetOrientation();
}

void JointFixed::WriteRows() {
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (m_Rows == 0 || body1 == nullptr || body2 == nullptr) return;
    // Where body 2's centre should be relative to body 1's, given body 1's present rotation; e is
    // how far the real offset has strayed from it.
    const Math::Vector2D d = Rotate(body1->GetMatrix(), m_LocalOffset);
    m_Offset = body2->GetCenterOfMass().Subtract(body1->GetCenterOfMass());
    const Math::Vector2D e(m_Offset.x - d.x, m_Offset.y - d.y);
    const float beta = Beta();
    const float inf = PhysicsSettings::PlusInfinity;
    // Rows 0 and 1 let body 2's centre move as a point carried round by the rotation at arm d,
    // hence -d.y here and d.x in the next row. For d = (2, 0) the angular entries are 0 and 2.
    // Body 2's own rate can be used because row 2 makes the two rates match.
    WriteRow(0, Math::Vector2D(1.0f, 0.0f), 0.0f, Math::Vector2D(-1.0f, 0.0f), -d.y, beta * e.x, 0.0f, -inf, inf);
    WriteRow(1, Math::Vector2D(0.0f, 1.0f), 0.0f, Math::Vector2D(0.0f, -1.0f), d.x, beta * e.y, 0.0f, -inf, inf);
    WriteRow(2, Math::Vector2D(), 1.0f, Math::Vector2D(), -1.0f,
             beta * (body2->GetOrientation() - body1->GetOrientation() - m_RestAngle) * kDegreesToRadians, 0.0f, -inf,
             inf);
    m_Working = e;
}

void JointFixed::SaveOwn(Core::File& file) {
    const float v[7] = {m_LocalOffset.x, m_LocalOffset.y, m_Offset.x, m_Offset.y, m_Working.x, m_Working.y, m_RestAngle};
    Math::WriteSavedValues(file, RecordName().c_str(), v, 7);
}

bool JointFixed::LoadOwn(Core::File& file) {
    float v[7];
    if (!Math::ReadSavedValues(file, RecordName(), v, 7)) return false;
    m_LocalOffset = VectorAt(v);
    m_Offset = VectorAt(v + 2);
    m_Working = VectorAt(v + 4);
    m_RestAngle = v[6];
    return true;
}

// ---- angular motor ---------------------------------------------------------------

JointAngularMotor::JointAngularMotor(float speed, float maximumTorque)
    : m_Speed(speed), m_MaximumTorque(maximumTorque) {
    SetTypeAndRows(TypeAngularMotor, 1);
}

// Needs no bodies or geometry: the row asks for an angular velocity difference equal to the speed,
// already in radians, and has no position error to correct, so beta plays no part.
void JointAngularMotor::WriteRows() {
    if (m_Rows == 0) return;
    WriteRow(0, Math::Vector2D(), 1.0f, Math::Vector2D(), -1.0f, m_Speed, 0.0f, -m_MaximumTorque, m_MaximumTorque);
}

// The writer's and the reader's rule. The maximum torque only bounds the row's multiplier,
// to minus it and plus it (nothing squares or sums it), and its largest value, the engine's
// plus infinity, is how a motor is left unbounded: any number from 0 up is sound there.
static bool CheckMotor(Core::File& file, const std::string& record, float speed, float maximumTorque) {
    const float largest = Math::kLargestSavedValue;
    return Core::RecordCheck(file, record)
        .Within("speed", speed, -largest, largest)
        .Within("maximum torque", maximumTorque, 0.0f, std::numeric_limits<float>::max())
        .Passed();
}

void JointAngularMotor::SaveOwn(Core::File& file) {
    CheckMotor(file, RecordName(), m_Speed, m_MaximumTorque);
    file.WriteFloat(m_Speed);
    file.WriteFloat(m_MaximumTorque);
}

bool JointAngularMotor::LoadOwn(Core::File& file) {
    float v[2];
    // The two floats are read plainly and then checked by CheckMotor, because speed and torque
    // have different ranges. Members change only if both pass.
    if (!file.ReadFloats(v, 2) || !CheckMotor(file, RecordName(), v[0], v[1])) return false;
    m_Speed = v[0];
    m_MaximumTorque = v[1];
    return true;
}

} // namespace Physics2D

namespace Physics2D {
// kScriptName is resolved in Joint's scope, so this pushes the object under the name "Joint"; a
// class that wants its own script type has to override the method with the same body.
int Joint::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }
} // namespace Physics2D
