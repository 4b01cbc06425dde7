// Forces acting on one rigid body, and the numbered slots a body keeps them in. A slot
// index is the handle to remove a force by; freed indices are reused last-freed first.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Physics2D {

class RigidBody;

class Force : public Core::Object {
public:
    enum Kind : std::int32_t { KindConstant = 0, KindGravity = 1, KindDrag = 2 };
    static constexpr const char* kScriptName = "Force";

    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Attaches the force; the application point is read as a world point now and stays
    // fixed to the body from then on.
    void Initialize(RigidBody* body);
    // Attaches a force read from a stream, keeping its stored body-local point.
    void AttachLoaded(RigidBody* body) { m_Body = body; }
    // Drops the body link (the force left its last collection on that body).
    void Detach() { m_Body = nullptr; }
    // One step: time, application point, lever arm, evaluation. False once the time to
    // live (when positive) is reached.
    bool Update(float step);
    virtual void Evaluate(float step) = 0;

    void SetPosition(const Math::Point2D& point) { m_Position = point; }
    Math::Point2D GetPosition() const { return m_Position; }
    Math::Vector2D GetVector() const { return m_Vector; }
    RigidBody* GetBody() const { return m_Body; }
    float GetTime() const { return m_Time; }
    void SetTimeToLive(float seconds) { m_TimeToLive = seconds; }
    float GetTimeToLive() const { return m_TimeToLive; }
    Math::Vector2D GetEvaluatedForce() const { return m_EvaluatedForce; }
    float GetEvaluatedTorque() const { return m_EvaluatedTorque; }
    Math::Point2D GetLocalPosition() const { return m_LocalPosition; }
    std::int32_t GetKind() const { return m_Kind; }

protected:
    explicit Force(std::int32_t kind) : m_Kind(kind) {}
    // What a clone shares with its source: point, vector, time and time to live.
    void CopyCloneFields(const Force& source);
    // The fields a class adds after the shared ones.
    virtual void SaveOwn(Core::File&) {}
    virtual bool LoadOwn(Core::File&) { return true; }

    Math::Point2D m_Position;
    Math::Vector2D m_Vector;
    RigidBody* m_Body = nullptr;
    Math::Point2D m_LocalPosition;
    Math::Vector2D m_LeverArm;
    float m_Time = 0.0f;
    float m_TimeToLive = 0.0f;
    Math::Vector2D m_EvaluatedForce;
    float m_EvaluatedTorque = 0.0f;
    std::int32_t m_Kind;
};

class ConstantForce : public Force {
    CORE_DECLARE_CLASS(ConstantForce)
public:
    enum Mode : std::int32_t { ModeForce = 0, ModeTorque = 1, ModeForceAtPoint = 2 };
    static constexpr const char* kScriptName = "ConstantForce";

    ConstantForce() : Force(KindConstant) {}
    ConstantForce(const Math::Vector2D& vector, float timeToLive);
    explicit ConstantForce(lua_State* state);

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Evaluate(float step) override;

    // A mode other than the three evaluates as a push, and is kept as one: a record holds
    // only the three.
    void SetMode(std::int32_t mode) { m_Mode = mode == ModeTorque || mode == ModeForceAtPoint ? mode : ModeForce; }
    std::int32_t GetMode() const { return m_Mode; }
    void SetVector(const Math::Vector2D& vector) { m_Vector = vector; }

protected:
    // The mode, from record version 3 on (Core::File::kForceModeRecordVersion).
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

private:
    std::int32_t m_Mode = ModeForce;
};

class GravityForce : public Force {
    CORE_DECLARE_CLASS(GravityForce)
public:
    static constexpr const char* kScriptName = "GravityForce";

    GravityForce() : GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f) {}
    GravityForce(const Math::Vector2D& direction, float acceleration);
    explicit GravityForce(lua_State* state);

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Evaluate(float step) override;

    Math::Vector2D GetDirection() const { return m_Direction; }
    float GetAcceleration() const { return m_Acceleration; }

protected:
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

private:
    Math::Vector2D m_Direction;
    float m_Acceleration = 0.0f;
};

class DragForce : public Force {
    CORE_DECLARE_CLASS(DragForce)
public:
    static constexpr const char* kScriptName = "DragForce";

    DragForce() : DragForce(0.0f, 0.0f) {}
    DragForce(float linear, float angular);
    explicit DragForce(lua_State* state);

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Evaluate(float step) override;

    // The coefficients a step of `step` seconds may use, each held on its own to what stops
    // the body within the step (0 for a negative one).
    float SteppedLinear(float step) const;
    float SteppedAngular(float step) const;
    // The part of its stepped coefficients the next evaluation uses: the body's collection
    // holds the sum of all its drags to what one drag may use.
    void SetShare(float linear, float angular) {
        m_LinearShare = linear;
        m_AngularShare = angular;
    }

protected:
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

private:
    float m_Linear = 0.0f;
    float m_Angular = 0.0f;  // per degree per second
    float m_LinearShare = 1.0f;
    float m_AngularShare = 1.0f;
};

class Forces {
public:
    static constexpr const char* kScriptName = "Forces";

    Forces() = default;
    Forces(const Forces&) = delete;
    Forces& operator=(const Forces&) = delete;
    virtual ~Forces();

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    std::uint32_t AddForce(const Core::SmartPointer<Force>& force);
    bool RemoveForce(std::uint32_t index);
    bool RemoveAllForces();
    // Adds every force's evaluation into the accumulators (not reset here) and drops the
    // forces that expired on this step.
    void UpdateForces(float step, Math::Vector2D& force, float& torque);

    void SetBody(RigidBody* body) { m_Body = body; }
    RigidBody* GetBody() const { return m_Body; }
    const std::vector<Core::SmartPointer<Force>>& GetSlots() const { return m_Slots; }
    const std::vector<std::uint32_t>& GetFreeIndices() const { return m_FreeIndices; }

    void Save(Core::File& file) const;
    // Whole or not at all. Refuses free indices that are out of range, repeated or name an
    // occupied slot, empty slots that are not free, and a force already attached to
    // another body. The forces read are attached to this collection's body.
    bool Load(Core::File& file);

private:
    void Release(Core::SmartPointer<Force>& slot);
    void ShareDrags(float step);

    std::vector<Core::SmartPointer<Force>> m_Slots;
    // Used as a stack: the back is the next index reused.
    std::vector<std::uint32_t> m_FreeIndices;
    RigidBody* m_Body = nullptr;
};

} // namespace Physics2D
