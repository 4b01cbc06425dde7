// Script face of Kelvane::SpriteAnimation ("SpriteAnimation"): the object at stack index
// 1, its arguments after it; wrong or missing arguments change nothing and return no
// values.
#include "framework/SpriteAnimation.h"

#include "collision/CollisionScriptSupport.h"
#include "lua.hpp"
#include "renderer/TextureManager.h"

namespace Kelvane {

namespace {

// Turns script calls into calls on the animation description and its results back into Lua values.
// The constructor checks its arguments one by one and calls Build only when they pass, so an early
// return leaves the object empty. After that, the table of names leads a call to a Script method,
// which reads its argument, calls the plain method of the same purpose and returns the number of
// values it pushed. Nothing here raises a Lua error for a bad argument.
constexpr int kFirst = 2;

using Collision2D::Script::ReadInt32;

// Returns 1, the count of values pushed, so a caller can hand this result straight back to Lua.
int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}

} // namespace

// Arguments start at index 1 here, not at kFirst, as there is no object on the stack yet. For
// ("walk.png", 4, 2, 0.1, 0.1, 0.2) top is 6, so indexes 4 to 6 give three delays and three frames
// of a 4 x 2 grid.
SpriteAnimation::SpriteAnimation(lua_State* state) {
    const int top = lua_gettop(state);
    if (top < 4 || lua_type(state, 1) != LUA_TSTRING) return;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!ReadInt32(state, 2, columns) || !ReadInt32(state, 3, rows) || columns < 1 || rows < 1) return;
    std::vector<float> delays;
    delays.reserve(static_cast<std::size_t>(top - 3));
    for (int index = 4; index <= top; ++index) {
        // The type itself is tested, so a numeric string such as "0.1" is refused, and one bad
        // delay drops the whole animation.
        if (lua_type(state, index) != LUA_TNUMBER) return;
        delays.push_back(static_cast<float>(lua_tonumber(state, index)));
    }
    std::size_t length = 0;
    const char* image = lua_tolstring(state, 1, &length);
    // The temporary returned by GetTexture lives until this declaration ends, so the local pointer
    // holds the texture before the temporary lets go.
    Core::SmartPointer<Renderer::ITexture> texture(
        Renderer::TextureManager::GetTexture(Core::String(image, length), true).Get());
    Build(texture, columns, rows, delays);
}

int SpriteAnimation::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<SpriteAnimation> SpriteAnimation::s_ScriptMethods[] = {
    {"SetName", &SpriteAnimation::ScriptSetName},
    {"SetName", &SpriteAnimation::ScriptSetName},
    {"GetName", &SpriteAnimation::ScriptGetName},
    {"GetFrameWidth", &SpriteAnimation::ScriptGetFrameWidth},
    {"GetFrameHeight", &SpriteAnimation::ScriptGetFrameHeight},
    {"GetFramesCount", &SpriteAnimation::ScriptGetFramesCount},
    {"GetFrameDelay", &SpriteAnimation::ScriptGetFrameDelay},
    {"SetLoopStartingFrame", &SpriteAnimation::ScriptSetLoopStartingFrame},
    {"GetLoopStartingFrame", &SpriteAnimation::ScriptGetLoopStartingFrame},
    {"SetLoopEndingFrame", &SpriteAnimation::ScriptSetLoopEndingFrame},
    {"GetLoopEndingFrame", &SpriteAnimation::ScriptGetLoopEndingFrame},
    {nullptr, nullptr},
};

// A number is not taken as a name, although lua_tolstring would convert one. The length goes
// along, so a zero byte inside the name does not end it.
int SpriteAnimation::ScriptSetName(lua_State* state) {
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    std::size_t length = 0;
    const char* name = lua_tolstring(state, kFirst, &length);
    SetName(Core::String(name, length));
    return 0;
}

int SpriteAnimation::ScriptGetName(lua_State* state) {
    // The copy must outlive the push, which reads from its buffer; Lua then keeps a copy of its
    // own.
    const Core::String name = GetName();
    lua_pushlstring(state, name.c_str(), name.size());
    return 1;
}

int SpriteAnimation::ScriptGetFrameWidth(lua_State* state) { return PushNumber(state, GetFrameWidth()); }
int SpriteAnimation::ScriptGetFrameHeight(lua_State* state) { return PushNumber(state, GetFrameHeight()); }
int SpriteAnimation::ScriptGetFramesCount(lua_State* state) { return PushNumber(state, GetFramesCount()); }

// 0 without an engine animation; nothing for a frame outside its frames.
int SpriteAnimation::ScriptGetFrameDelay(lua_State* state) {
    std::int32_t frame = 0;
    if (!ReadInt32(state, kFirst, frame)) return 0;
    // Tested after the argument: an unreadable frame returns nothing even when the animation is
    // empty.
    if (!m_EngineAnimation) return PushNumber(state, 0.0);
    float delay = 0.0f;
    if (!GetFrameDelay(frame, delay)) return 0;
    return PushNumber(state, delay);
}

int SpriteAnimation::ScriptSetLoopStartingFrame(lua_State* state) {
    std::int32_t frame = 0;
    if (ReadInt32(state, kFirst, frame)) SetLoopStartingFrame(frame);
    return 0;
}

int SpriteAnimation::ScriptGetLoopStartingFrame(lua_State* state) { return PushNumber(state, GetLoopStartingFrame()); }

int SpriteAnimation::ScriptSetLoopEndingFrame(lua_State* state) {
    std::int32_t frame = 0;
    if (ReadInt32(state, kFirst, frame)) SetLoopEndingFrame(frame);
    return 0;
}

int SpriteAnimation::ScriptGetLoopEndingFrame(lua_State* state) { return PushNumber(state, GetLoopEndingFrame()); }

} // namespace Kelvane
