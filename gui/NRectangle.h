// An axis-aligned rectangle in GUI coordinates (pixels, origin bottom-left, y up): what
// the GUI measures controls, clips and hit tests with. Scripts hold it as "NRectangle".
#pragma once

#include "core/LuaMethodEntry.h"
#include "math/Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace GUI {

class NRectangle {
public:
    static constexpr const char* kScriptName = "NRectangle";

    NRectangle() = default;
    NRectangle(float left, float bottom, float width, float height)
        : m_Left(left), m_Bottom(bottom), m_Width(width), m_Height(height) {}
    // Script constructor: a bare (0, 0, 0, 0) rectangle whatever the arguments.
    explicit NRectangle(lua_State* state);
    NRectangle(const NRectangle& other) = default;
    NRectangle& operator=(const NRectangle& other) = default;
    virtual ~NRectangle() = default;

    // Scripts hold rectangles as userdata; a rectangle has no script of its own.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;
    // Pushes a userdata holding this rectangle with the "NRectangle" metatable. Returns 1.
    virtual int PushToLua(lua_State* state);

    float GetLeft() const { return m_Left; }
    float GetBottom() const { return m_Bottom; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetRight() const { return m_Left + m_Width; }
    float GetTop() const { return m_Bottom + m_Height; }
    void SetLeft(float left) { m_Left = left; }
    void SetBottom(float bottom) { m_Bottom = bottom; }
    void SetWidth(float width) { m_Width = width; }
    void SetHeight(float height) { m_Height = height; }
    void SetPosition(const Math::Point2D& position) {
        m_Left = position.x;
        m_Bottom = position.y;
    }
    Math::Point2D GetPosition() const { return Math::Point2D(m_Left, m_Bottom); }

    // Both edges count as inside.
    bool IsInside(float x, float y) const;
    // At least one pixel wide and high; anything less is empty.
    bool IsValid() const;
    // Writes a ∩ b into result even when it is empty (its width or height may then be
    // negative) and returns whether it is valid.
    static bool Intersect(NRectangle& result, const NRectangle& a, const NRectangle& b);
    void Translate(float dx, float dy) {
        m_Left += dx;
        m_Bottom += dy;
    }

    bool operator!=(const NRectangle& other) const;
    bool operator==(const NRectangle& other) const { return !(*this != other); }

    // Four float32: left, bottom, width, height.
    void Save(Core::File& file) const;
    // False, with the rectangle unchanged, when fewer than 16 bytes are left.
    bool Load(Core::File& file);

    // Script methods (the rectangle at stack index 1, arguments from 2; wrong arguments
    // change nothing and return no values).
    int ScriptZeroize(lua_State* state);
    int ScriptSetPosition(lua_State* state);
    int ScriptGetPosition(lua_State* state);
    int ScriptSetSize(lua_State* state);
    int ScriptGetSize(lua_State* state);
    int ScriptSetLeft(lua_State* state);
    int ScriptGetLeft(lua_State* state);
    int ScriptSetBottom(lua_State* state);
    int ScriptGetBottom(lua_State* state);
    int ScriptSetWidth(lua_State* state);
    int ScriptGetWidth(lua_State* state);
    int ScriptSetHeight(lua_State* state);
    int ScriptGetHeight(lua_State* state);
    int ScriptGetRight(lua_State* state);
    int ScriptGetTop(lua_State* state);
    int ScriptIsInside(lua_State* state);
    int ScriptIsValid(lua_State* state);
    int ScriptTranslate(lua_State* state);
    int ScriptIntersect(lua_State* state);
    static const LuaMethodEntry<NRectangle> s_ScriptMethods[];

protected:
    float m_Left = 0.0f;
    float m_Bottom = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
};

} // namespace GUI
