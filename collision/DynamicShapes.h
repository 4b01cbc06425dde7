// The shapes of a collision frame, each kept in the four flip variants NoFlip, HVFlip,
// HFlip and VFlip (in that order), in the moving object's local coordinates.
#pragma once

#include "core/Base.h"
#include "core/LuaMethodEntry.h"
#include "framework/script/LuaProperties.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Point2D.h"

#include <cstdint>
#include <memory>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

enum FlipVariant { NoFlip = 0, HVFlip = 1, HFlip = 2, VFlip = 3 };
constexpr int kFlipVariantCount = 4;

// Mirroring of a local point into a flipped variant.
Math::Point2D MirrorPoint(const Math::Point2D& p, FlipVariant variant);

// Four owned variants of one geometry type, empty (null) until set or read.
template <class Shape>
class FlipVariants {
public:
    Shape* Get(FlipVariant v) const { return m_Variants[v].get(); }
    void Set(FlipVariant v, const Shape& value) {
        if (m_Variants[v]) {
            *m_Variants[v] = value;
        } else {
            m_Variants[v].reset(new Shape(value));
        }
    }
    bool IsComplete() const {
        for (const auto& variant : m_Variants) {
            if (!variant) return false;
        }
        return true;
    }

private:
    std::unique_ptr<Shape> m_Variants[kFlipVariantCount];
};

// Scripts hold the shapes as userdata that refer to them; a shape has no script of its
// own and its script constructor ignores its arguments (the shape starts empty).
class DynamicCollisionCircle : public Core::Base {
public:
    static constexpr std::size_t kRecordSize = 52;
    static constexpr const char* kScriptName = "DynamicCollisionCircle";
    static constexpr bool kHasObjectScript = false;

    DynamicCollisionCircle() = default;
    explicit DynamicCollisionCircle(lua_State*) {}
    virtual ~DynamicCollisionCircle() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    Math::Circle2D* GetCircle(FlipVariant v) const { return m_Circles.Get(v); }
    void SetCircle(FlipVariant v, const Math::Circle2D& c) { m_Circles.Set(v, c); }
    std::uint32_t GetUserId() const { return m_UserId; }
    void SetUserId(std::uint32_t id) { m_UserId = id; }

    // Four circle records then the user id. A variant not set is written as the
    // default circle, so a record is always whole.
    void Save(Core::File& file) const;
    // Whole or not at all: a short stream leaves the shape unchanged.
    bool Load(Core::File& file);

    int ScriptSetUserId(lua_State* state);
    int ScriptGetUserId(lua_State* state);
    static const LuaMethodEntry<DynamicCollisionCircle> s_ScriptMethods[];
    // circleNoFlip, circleHVFlip, circleHFlip, circleVFlip.
    static const PropertyEntry s_ScriptProperties[];

private:
    FlipVariants<Math::Circle2D> m_Circles;
    std::uint32_t m_UserId = 0;
};

class DynamicCollisionLineSegment : public Core::Base {
public:
    static constexpr std::size_t kRecordSize = 68;
    static constexpr const char* kScriptName = "DynamicCollisionLineSegment";
    static constexpr bool kHasObjectScript = false;

    DynamicCollisionLineSegment() = default;
    explicit DynamicCollisionLineSegment(lua_State*) {}
    virtual ~DynamicCollisionLineSegment() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    Math::LineSegment2D* GetLineSegment(FlipVariant v) const { return m_Segments.Get(v); }
    void SetLineSegment(FlipVariant v, const Math::LineSegment2D& s) { m_Segments.Set(v, s); }
    std::uint32_t GetUserId() const { return m_UserId; }
    void SetUserId(std::uint32_t id) { m_UserId = id; }

    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    int ScriptSetUserId(lua_State* state);
    int ScriptGetUserId(lua_State* state);
    static const LuaMethodEntry<DynamicCollisionLineSegment> s_ScriptMethods[];
    // lineSegmentNoFlip, lineSegmentHVFlip, lineSegmentHFlip, lineSegmentVFlip.
    static const PropertyEntry s_ScriptProperties[];

private:
    FlipVariants<Math::LineSegment2D> m_Segments;
    std::uint32_t m_UserId = 0;
};

class DynamicCollisionHotSpot : public Core::Base {
public:
    static constexpr std::size_t kRecordSize = 32;
    static constexpr const char* kScriptName = "DynamicCollisionHotSpot";
    static constexpr bool kHasObjectScript = false;

    DynamicCollisionHotSpot() = default;
    explicit DynamicCollisionHotSpot(lua_State*) {}
    virtual ~DynamicCollisionHotSpot() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    Math::Point2D* GetHotSpot(FlipVariant v) const { return m_Points.Get(v); }
    void SetHotSpot(FlipVariant v, const Math::Point2D& p) { m_Points.Set(v, p); }

    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    // Get...: a point table copied from the variant, nil when it is missing. Set...: the
    // variant := the point table given (a non-table reads as (0, 0)); nothing when the
    // variant is missing or no argument is given.
    int ScriptGetHotSpotNoFlip(lua_State* state);
    int ScriptGetHotSpotHVFlip(lua_State* state);
    int ScriptGetHotSpotHFlip(lua_State* state);
    int ScriptGetHotSpotVFlip(lua_State* state);
    int ScriptSetHotSpotNoFlip(lua_State* state);
    int ScriptSetHotSpotHVFlip(lua_State* state);
    int ScriptSetHotSpotHFlip(lua_State* state);
    int ScriptSetHotSpotVFlip(lua_State* state);
    static const LuaMethodEntry<DynamicCollisionHotSpot> s_ScriptMethods[];

private:
    int ScriptGetHotSpot(lua_State* state, FlipVariant variant);
    int ScriptSetHotSpot(lua_State* state, FlipVariant variant);

    FlipVariants<Math::Point2D> m_Points;
};

} // namespace Collision2D
