// The shapes of the static world: a circle or a line segment in world coordinates that a
// collision layer stores beside its moving objects. Each class numbers its shapes with a
// process-wide running id.
#pragma once

#include "collision/MainCollisionObject.h"
#include "core/Base.h"
#include "core/LuaMethodEntry.h"
#include "framework/script/LuaProperties.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"

#include <cstdint>
#include <memory>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

template <class Shape, ObjectKind Kind>
class StaticShape : public MainCollisionObject, public Core::Base {
public:
    StaticShape() : MainCollisionObject(Kind), m_Id(s_IdCounter++) {}
    // Script constructor: the arguments are ignored.
    explicit StaticShape(lua_State*) : StaticShape() {}
    StaticShape(const StaticShape& other)
        : MainCollisionObject(other), Core::Base(), m_Id(s_IdCounter++), m_UserId(other.m_UserId),
          m_Z(other.m_Z), m_Mark(other.m_Mark) {
        if (other.m_Shape) m_Shape.reset(new Shape(*other.m_Shape));
    }
    StaticShape& operator=(const StaticShape&) = delete;
    virtual ~StaticShape() = default;
    // Scripts hold a static shape as a userdata that refers to it; it has no script.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;

    // The shape keeps its own copy: a caller's object stays the caller's.
    void SetShape(const Shape& shape) {
        if (m_Shape) {
            *m_Shape = shape;
        } else {
            m_Shape.reset(new Shape(shape));
        }
    }
    Shape* GetShape() const { return m_Shape.get(); }

    std::uint32_t GetId() const { return m_Id; }
    // The slot of the layer store that holds the shape (0 while it is in none); results
    // name the shape by it, not by the running id, which stops matching slots once
    // shapes live in several layers or were removed.
    std::int32_t GetSlot() const { return m_Slot; }
    void SetSlot(std::int32_t slot) { m_Slot = slot; }
    // The shape's collision id in the layer with index `layer`.
    std::uint32_t GetCollisionId(std::uint8_t layer) const {
        const std::uint32_t base = Kind == KindStaticCircle ? kStaticCircleBase : kStaticLineSegmentBase;
        return EncodeCollisionId(static_cast<std::uint32_t>(m_Slot) + base, layer, m_Z);
    }
    std::uint32_t GetUserId() const { return m_UserId; }
    void SetUserId(std::uint32_t userId) { m_UserId = userId; }
    std::uint8_t GetZCollision() const { return m_Z; }
    void SetZCollision(std::uint8_t z) { m_Z = z; }
    // The mark byte of the saved record: set once the broad phase has tested the shape.
    std::uint8_t GetMark() const { return m_Mark; }
    void SetMark(std::uint8_t mark) { m_Mark = mark; }
    // The visit stamp of the broad phase: equal to the current visit's stamp when the
    // shape was already tested against the object being tested, so a shape listed in
    // several cells meets each object once without clearing every shape per object.
    std::uint32_t GetVisitStamp() const { return m_VisitStamp; }
    void SetVisitStamp(std::uint32_t stamp) { m_VisitStamp = stamp; }

    static void ResetIdCounter() { s_IdCounter = 1; }
    static void RestoreIdCounter(std::uint32_t value) { s_IdCounter = value; }
    static std::uint32_t GetIdCounter() { return s_IdCounter; }

    // kind, shape, the class counter, id, user id, Z, mark (one byte).
    void Save(Core::File& file) const;
    // Whole or not at all; sets the class counter to the stored value.
    bool Load(Core::File& file);

    // Script methods both static shapes share (StaticShapeScript.h).
    int ScriptSetZCollision(lua_State* state);
    int ScriptGetId(lua_State* state);
    int ScriptSetUserId(lua_State* state);
    int ScriptGetUserId(lua_State* state);
    int ScriptGetZ_Collision(lua_State* state);
    // Set...: copies the geometry of the script's shape (the script keeps its object);
    // Get...: the held shape itself, nil when none.
    int ScriptSetShape(lua_State* state);
    int ScriptGetShape(lua_State* state);

private:
    std::unique_ptr<Shape> m_Shape;
    std::uint32_t m_Id;
    std::int32_t m_Slot = 0;
    std::uint32_t m_UserId = 0;
    std::uint8_t m_Z = 0;
    std::uint8_t m_Mark = 0;
    std::uint32_t m_VisitStamp = 0;

    // Defined here, one per shape class, so every file that numbers a shape sees it.
    static inline std::uint32_t s_IdCounter = 1;
};

class StaticCollisionCircle : public StaticShape<Math::Circle2D, KindStaticCircle> {
public:
    static constexpr std::size_t kRecordSize = 30;
    static constexpr const char* kScriptName = "StaticCollisionCircle";
    using StaticShape::StaticShape;
    virtual int PushToLua(lua_State* state);
    static const LuaMethodEntry<StaticCollisionCircle> s_ScriptMethods[];
    // circle: the held circle (nil when none); assigning copies a circle's values into it.
    static const PropertyEntry s_ScriptProperties[];
    // A copy with a new running id and a circle of its own.
    StaticCollisionCircle* Clone() const { return new (__FILE__, __LINE__) StaticCollisionCircle(*this); }
    void SetCircle(const Math::Circle2D& c) { SetShape(c); }
    Math::Circle2D* GetCircle() const { return GetShape(); }
};

class StaticCollisionLineSegment : public StaticShape<Math::LineSegment2D, KindStaticLineSegment> {
public:
    static constexpr std::size_t kRecordSize = 34;
    static constexpr const char* kScriptName = "StaticCollisionLineSegment";
    using StaticShape::StaticShape;
    virtual int PushToLua(lua_State* state);
    static const LuaMethodEntry<StaticCollisionLineSegment> s_ScriptMethods[];
    // lineSegment: the held segment (nil when none); assigning copies a segment's ends.
    static const PropertyEntry s_ScriptProperties[];
    StaticCollisionLineSegment* Clone() const { return new (__FILE__, __LINE__) StaticCollisionLineSegment(*this); }
    void SetLineSegment(const Math::LineSegment2D& s) { SetShape(s); }
    Math::LineSegment2D* GetLineSegment() const { return GetShape(); }
};

} // namespace Collision2D
