// Constraints between two rigid bodies as rows for the solver: the joint family (nail,
// hinge, spring, slider, fixed, angular motor). Contacts are in Contact.h.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"
#include "physics/ConstraintSolver.h"
#include "physics/RigidBody.h"

#include <cstdint>
#include <string>

namespace Physics2D {

class Joint : public Core::Object {
public:
    enum Type : std::int32_t {
        TypeNone = 0, TypeNail = 1, TypeHinge = 2, TypeSpring = 3, TypeSlider = 4, TypeFixed = 5,
        TypeAngularMotor = 6, TypeContact = 7
    };
    static constexpr const char* kScriptName = "Joint";

    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    virtual void SetUpGeometry() {}
    virtual void UpdateActiveRows() { m_ActiveRows = m_Rows; }
    // Writes the active rows through the views lent for this pass.
    virtual void WriteRows() = 0;

    // Points the views at the solver's rows from `firstRow` on.
    void LendRows(ConstraintSolver& solver, std::uint32_t firstRow);

    RigidBody* GetBody1() const { return m_Body1.Get(); }
    RigidBody* GetBody2() const { return m_Body2.Get(); }
    void SetBodies(RigidBody* body1, RigidBody* body2);
    void SetBody1(RigidBody* body) { m_Body1 = body; }
    void SetBody2(RigidBody* body) { m_Body2 = body; }
    bool IsActive() const { return m_Active != 0; }
    void SetActive(bool active) { m_Active = active ? 1 : 0; }
    std::int32_t GetType() const { return m_Type; }
    std::int32_t GetRows() const { return m_Rows; }
    std::int32_t GetActiveRows() const { return m_ActiveRows; }
    float GetErrorReduction() const { return m_ErrorReduction; }

    // Membership mark of the engine's active list for the current pass.
    std::uint32_t activeStamp = 0;

protected:
    Joint() = default;
    // The rows a joint of this class writes once constructed with its arguments.
    virtual std::int32_t ClassRows() const = 0;
    virtual std::int32_t ClassType() const = 0;
    void SetTypeAndRows(std::int32_t type, std::int32_t rows) {
        m_Type = type;
        m_Rows = rows;
    }
    void SetErrorReduction(float factor);
    // β: the inverse step times the error-reduction factor.
    float Beta() const;

    void WriteRow(int row, const Math::Vector2D& linear1, float angular1, const Math::Vector2D& linear2,
                  float angular2, float rightHandSide, float softness, float lower, float upper);
    ConstraintRowLink& Link(int row) { return m_Links[row]; }

    virtual void SaveOwn(Core::File& file) = 0;
    virtual bool LoadOwn(Core::File& file) = 0;
    // How a refusal names the record: "a slider joint of the physics engine".
    std::string RecordName() const;
    // After a record is read: what the class derives from its fields.
    virtual void AfterLoad() {}

    std::int32_t m_Type = TypeNone;
    std::int32_t m_Rows = 0;
    std::int32_t m_ActiveRows = 0;
    std::uint8_t m_Active = 1;
    float m_ErrorReduction = 0.0f;
    std::uint8_t m_ContactFlag = 0;
    Core::SmartPointer<RigidBody> m_Body1;
    Core::SmartPointer<RigidBody> m_Body2;

private:
    float* m_Jacobian = nullptr;
    float* m_RightHandSide = nullptr;
    float* m_Softness = nullptr;
    float* m_Lower = nullptr;
    float* m_Upper = nullptr;
    ConstraintRowLink* m_Links = nullptr;
};

bool IsStaticBody(const RigidBody* body);
float Cross(const Math::Vector2D& r, const Math::Vector2D& u);

// A pin of one anchor point of both bodies, with a limit on the relative angle (degrees);
// the hinge and the spring share its layout.
class JointNail : public Joint {
    CORE_DECLARE_CLASS(JointNail)
public:
    static constexpr const char* kScriptName = "JointNail";

    JointNail() = default;
    JointNail(const Math::Point2D& anchor, float errorReduction);
    explicit JointNail(lua_State* state);

    int PushToLua(lua_State* state) override;
    void SetUpGeometry() override;
    void UpdateActiveRows() override;
    void WriteRows() override;

    Math::Point2D GetLocalAnchor1() const { return m_LocalAnchor1; }
    Math::Point2D GetLocalAnchor2() const { return m_LocalAnchor2; }
    Math::Point2D GetWorldAnchor1() const { return m_WorldAnchor1; }
    Math::Point2D GetWorldAnchor2() const { return m_WorldAnchor2; }
    Math::Vector2D GetWorkingVector() const { return m_Working; }
    float GetAngleLimit() const { return m_AngleLimit; }
    float GetRestAngle() const { return m_RestAngle; }
    // fmod(θ2 − θ1 − rest angle, 360), degrees.
    float GetRelativeAngle() const;

protected:
    std::int32_t ClassRows() const override { return 2; }
    std::int32_t ClassType() const override { return TypeNail; }
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

    Math::Vector2D m_Normal;
    Math::Vector2D m_Tangent;
    Math::Vector2D m_LocalAxis;
    Math::Vector2D m_WorldAxis;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    float m_AngleLimit = 0.0f;
    Math::Point2D m_LocalAnchor1;
    Math::Point2D m_LocalAnchor2;
    Math::Point2D m_WorldAnchor1;
    Math::Point2D m_WorldAnchor2;
    Math::Vector2D m_Working;
    Math::Vector2D m_LeverArm2;
    float m_RestAngle = 0.0f;
};

class JointHinge : public JointNail {
    CORE_DECLARE_CLASS(JointHinge)
public:
    static constexpr const char* kScriptName = "JointHinge";

    JointHinge() = default;
    JointHinge(const Math::Point2D& anchor, float limitDegrees, float errorReduction);
    explicit JointHinge(lua_State* state);
    int PushToLua(lua_State* state) override;

protected:
    std::int32_t ClassType() const override { return TypeHinge; }
};

// Soft along its direction (stiffness, damping); rigid across it.
class JointSpring : public JointNail {
    CORE_DECLARE_CLASS(JointSpring)
public:
    static constexpr const char* kScriptName = "JointSpring";

    JointSpring() = default;
    JointSpring(const Math::Point2D& anchor, const Math::Vector2D& direction, float stiffness, float damping,
                float errorReduction);
    explicit JointSpring(lua_State* state);
    int PushToLua(lua_State* state) override;

protected:
    std::int32_t ClassType() const override { return TypeSpring; }
};

// Relative rotation fixed; body 2's centre of mass slides along an axis of body 1.
class JointSlider : public Joint {
    CORE_DECLARE_CLASS(JointSlider)
public:
    static constexpr const char* kScriptName = "JointSlider";

    JointSlider() = default;
    JointSlider(const Math::Vector2D& axis, float errorReduction);
    explicit JointSlider(lua_State* state);

    int PushToLua(lua_State* state) override;
    void SetUpGeometry() override;
    void WriteRows() override;

protected:
    std::int32_t ClassRows() const override { return 2; }
    std::int32_t ClassType() const override { return TypeSlider; }
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;
    void AfterLoad() override { m_AxisIsRowDirection = m_ActiveRows > 0; }

private:
    Math::Vector2D m_LocalAxis;
    Math::Vector2D m_WorldAxis;
    Math::Vector2D m_LocalOffset;
    Math::Vector2D m_Offset;
    Math::Vector2D m_Drift;
    float m_RestAngle = 0.0f;
    // Once rows were written the world-axis field holds the row direction (the axis
    // turned +90 degrees), not the axis.
    bool m_AxisIsRowDirection = false;
};

class JointFixed : public Joint {
    CORE_DECLARE_CLASS(JointFixed)
public:
    static constexpr const char* kScriptName = "JointFixed";

    // The stream creator's joint: factor 0.7, type 5, three rows.
    JointFixed() : JointFixed(0.7f) {}
    explicit JointFixed(float errorReduction);
    explicit JointFixed(lua_State* state);

    int PushToLua(lua_State* state) override;
    void SetUpGeometry() override;
    void WriteRows() override;

protected:
    std::int32_t ClassRows() const override { return 3; }
    std::int32_t ClassType() const override { return TypeFixed; }
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

private:
    Math::Vector2D m_LocalOffset;
    Math::Vector2D m_Offset;
    Math::Vector2D m_Working;
    float m_RestAngle = 0.0f;
};

// Drives ω1 − ω2 towards a speed (radians per second) with a bounded torque.
class JointAngularMotor : public Joint {
    CORE_DECLARE_CLASS(JointAngularMotor)
public:
    static constexpr const char* kScriptName = "JointAngularMotor";

    JointAngularMotor() = default;
    JointAngularMotor(float speed, float maximumTorque);
    explicit JointAngularMotor(lua_State* state);

    int PushToLua(lua_State* state) override;
    void WriteRows() override;

protected:
    std::int32_t ClassRows() const override { return 1; }
    std::int32_t ClassType() const override { return TypeAngularMotor; }
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

private:
    float m_Speed = 0.0f;
    float m_MaximumTorque = 0.0f;
};

} // namespace Physics2D
