// The axis-aligned collision rectangle (y up: top is the largest y) and the overlap,
// intersection, union and placement the broad phase runs on it.
#pragma once

#include "framework/script/LuaProperties.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

class KelRect {
public:
    static constexpr const char* kScriptName = "KelRect";
    static constexpr bool kHasObjectScript = false;
    // Every method that takes one copies it, so one a script makes is the script's own.
    static constexpr bool kCopiedByEveryTaker = true;

    KelRect() = default;
    KelRect(float topValue, float leftValue, float rightValue, float bottomValue)
        : top(topValue), left(leftValue), right(rightValue), bottom(bottomValue) {}
    // Script constructor: (top, left, right, bottom) with four or more arguments, each
    // checked as a number; with fewer the rectangle keeps its zeros.
    explicit KelRect(lua_State* state);
    virtual ~KelRect() = default;
    KelRect(const KelRect&) = default;
    KelRect& operator=(const KelRect&) = default;

    bool operator==(const KelRect& o) const {
        return top == o.top && left == o.left && right == o.right && bottom == o.bottom;
    }

    // A rectangle has no script of its own; scripts hold it as a userdata ("KelRect")
    // that refers to it, with the four fields as properties.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);
    static const PropertyEntry s_ScriptProperties[];

    // 16 bytes: top, left, right, bottom.
    void Save(Core::File& file) const;
    // All four or none: a short stream leaves the rectangle as it was.
    bool Load(Core::File& file);

    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Edges and corners that only touch count as overlap.
bool RectanglesOverlap(const KelRect& a, const KelRect& b);
// `out` is always written; true when it is at least one unit wide and high after
// truncation toward zero.
bool IntersectRectangles(const KelRect& a, const KelRect& b, KelRect& out);
void UniteRectangles(const KelRect& a, const KelRect& b, KelRect& out);
// The bounding box of src rotated by `angle` degrees about (0,0), then moved by (x, y).
// Angles of exactly 0 and 360 do not rotate.
void TransformRectangle(const KelRect& src, KelRect& dst, float x, float y, float angle);

} // namespace Collision2D
