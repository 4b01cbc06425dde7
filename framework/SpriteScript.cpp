// Script face of Kelvane::Sprite ("Sprite"): the game object's methods and the sprite's
// own, the object at stack index 1 and its arguments after it; wrong or missing arguments
// change nothing and return no values, as does every animation method of a sprite not yet
// given animations.
#include "framework/Sprite.h"

#include "collision/CollisionScriptSupport.h"
#include "core/ScriptUserdata.h"
#include "framework/SpriteAnimation.h"
#include "framework/Viewport.h"
#include "framework/script/LuaValues.h"
#include "lua.hpp"

namespace Kelvane {

namespace {

// Lets scripts create a sprite and steer its animation, its screen placement and its debug
// outlines. The constructor turns its arguments into a list of animations for SetAnimations; most
// later calls depend on the engine sprite, m_EngineSprite, and many getters test it first and
// return nothing while it is null. The settings of the debug outlines live in the sprite itself,
// so their getters answer without it. Flags follow Lua's truth, where the number 0 counts as true.
constexpr int kFirst = 2;
constexpr int kSecond = 3;

using Collision2D::Script::ReadInt32;

// An absent argument gives `absent`; any other value its truth.
bool ReadFlag(lua_State* state, int index, bool absent) {
    // lua_toboolean gives 0 for a missing argument too, so absence has to be found from the stack
    // size. An explicit nil is present and reads as false: with `absent` true, f() gives true but
    // f(nil) gives false.
    if (lua_gettop(state) < index) return absent;
    return lua_toboolean(state, index) != 0;
}

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}

// Null for a value that is not an animation object, which lets the constructor skip it. The
// untyped pointer is read as Core::Object first, and dynamic_cast then checks the real class.
SpriteAnimation* ToSpriteAnimation(lua_State* state, int index) {
    void* held = Core::ToScriptObject(state, index, SpriteAnimation::kScriptName);
    return held != nullptr ? dynamic_cast<SpriteAnimation*>(static_cast<Core::Object*>(held)) : nullptr;
}

} // namespace

// The base constructor sees the same stack first. No arguments leave the sprite without a call to
// SetAnimations, a lone string names an image to show whole, and anything else is searched for
// animation objects.
Sprite::Sprite(lua_State* state) : GameObject(state) {
    const int top = lua_gettop(state);
    if (top == 0) return;
    // Only a string standing alone is an image name; among several arguments the loop below skips
    // it.
    if (top == 1 && lua_type(state, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* image = lua_tolstring(state, 1, &length);
        // The description only makes the engine animation; the sprite keeps that.
        Core::SmartPointer<SpriteAnimation> whole(ENGINE_NEW SpriteAnimation(Core::String(image, length), 1, 1, 1, 0.0f));
        // One column, one row and one frame make the whole image a single frame with zero delay.
        // `whole` has to stay alive through this call, since the list carries only a raw pointer.
        SetAnimations({whole.Get()});
        return;
    }
    std::vector<SpriteAnimation*> animations;
    // Skipped arguments leave no gap: (a, 5, b) puts a at position 0 and b at position 1. When
    // none qualifies, SetAnimations still gets an empty list.
    for (int index = 1; index <= top; ++index)
        if (SpriteAnimation* animation = ToSpriteAnimation(state, index)) animations.push_back(animation);
    SetAnimations(animations);
}

int Sprite::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// Names and methods of the class "Sprite", closed by the null pair because the array carries no
// length. Clone stands outside SPRITE_SCRIPT_METHODS, so a class expanding that list does not get
// this entry from it.
const LuaMethodEntry<Sprite> Sprite::s_ScriptMethods[] = {
    GAME_OBJECT_SHARED_SCRIPT_METHODS(LUA_METHOD_ENTRY, Sprite)
    GAME_OBJECT_COLLIDED_DATA_SCRIPT_METHODS(LUA_METHOD_ENTRY, Sprite)
    LUA_METHOD_ENTRY(Sprite, "SetScript", ScriptSetScript)
    LUA_METHOD_ENTRY(Sprite, "RunScript", ScriptRunScript)
    LUA_METHOD_ENTRY(Sprite, "AddManagedObject", ScriptAddManagedObject)
    LUA_METHOD_ENTRY(Sprite, "SaveNetworkData", ScriptSaveNetworkData)
    LUA_METHOD_ENTRY(Sprite, "LoadNetworkData", ScriptLoadNetworkData)
    SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Sprite)
    LUA_METHOD_ENTRY(Sprite, "Clone", ScriptClone)
    {nullptr, nullptr},
};

// Called without an argument this turns the flip off, unlike ScriptSetLoop, which ignores such a
// call.
int Sprite::ScriptSetFlipHorizontal(lua_State* state) {
    SetFlipHorizontal(ReadFlag(state, kFirst, false));
    return 0;
}

int Sprite::ScriptSetFlipVertical(lua_State* state) {
    SetFlipVertical(ReadFlag(state, kFirst, false));
    return 0;
}

int Sprite::ScriptGetFlipHorizontal(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, GetFlipHorizontal());
}

int Sprite::ScriptGetFlipVertical(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, GetFlipVertical());
}

int Sprite::ScriptGetCurrentFrameDelay(lua_State* state) {
    float delay = 0.0f;
    // GetFrameDelay reports failure by its result, so a sprite with no current frame returns
    // nothing instead of the initial 0.
    if (!GetFrameDelay(GetCurrentAnimationIndex(), GetCurrentFrameIndex(), delay)) return 0;
    return PushNumber(state, delay);
}

int Sprite::ScriptGetFrameDelay(lua_State* state) {
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    float delay = 0.0f;
    // The order matters: GetFrameDelay runs only once both indexes have been read.
    if (!ReadInt32(state, kFirst, animation) || !ReadInt32(state, kSecond, frame) ||
        !GetFrameDelay(animation, frame, delay))
        return 0;
    return PushNumber(state, delay);
}

namespace {

// The animation named by the first argument, or null.
Engine::SpriteAnimation* AnimationArgument(lua_State* state, const Engine::Sprite* sprite,
                                           Core::SmartPointer<Engine::SpriteAnimation>& held) {
    std::int32_t index = 0;
    if (sprite == nullptr || !ReadInt32(state, kFirst, index)) return nullptr;
    // The reference goes into the caller's pointer, so the raw pointer returned stays valid for as
    // long as the caller keeps `held`. A null animation from the sprite becomes the null result
    // the callers test for.
    held = sprite->GetAnimation(index);
    return held.Get();
}

} // namespace

int Sprite::ScriptGetFramesCount(lua_State* state) {
    // Declared before the lookup so that it keeps the animation alive until its value has been
    // read and pushed.
    Core::SmartPointer<Engine::SpriteAnimation> held;
    Engine::SpriteAnimation* animation = AnimationArgument(state, m_EngineSprite.Get(), held);
    return animation != nullptr ? PushNumber(state, animation->GetFramesCount()) : 0;
}

int Sprite::ScriptGetFrameWidth(lua_State* state) {
    Core::SmartPointer<Engine::SpriteAnimation> held;
    Engine::SpriteAnimation* animation = AnimationArgument(state, m_EngineSprite.Get(), held);
    return animation != nullptr ? PushNumber(state, animation->GetFrameWidth()) : 0;
}

int Sprite::ScriptGetFrameHeight(lua_State* state) {
    Core::SmartPointer<Engine::SpriteAnimation> held;
    Engine::SpriteAnimation* animation = AnimationArgument(state, m_EngineSprite.Get(), held);
    return animation != nullptr ? PushNumber(state, animation->GetFrameHeight()) : 0;
}

int Sprite::ScriptSetCurrentFrameIndex(lua_State* state) {
    std::int32_t index = 0;
    if (ReadInt32(state, kFirst, index)) SetCurrentFrameIndex(index, ReadFlag(state, kSecond, false));
    return 0;
}

int Sprite::ScriptGetCurrentFrameIndex(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushNumber(state, GetCurrentFrameIndex());
}

int Sprite::ScriptIsEndOfAnimation(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, m_EngineSprite->IsEndOfAnimation());
}

int Sprite::ScriptSetLoop(lua_State* state) {
    // The argument count is tested, not the type: SetLoop() changes nothing, while SetLoop(nil)
    // turns looping off.
    if (lua_gettop(state) >= kFirst) SetLoop(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Sprite::ScriptGetLoop(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, m_EngineSprite->GetLoop());
}

int Sprite::ScriptGoToFirstFrame(lua_State* state) {
    // This goes to the engine sprite directly, so the null test has to be made here.
    if (m_EngineSprite) m_EngineSprite->GoToFirstFrame(ReadFlag(state, kFirst, false));
    return 0;
}

int Sprite::ScriptGoToLastFrame(lua_State* state) {
    if (m_EngineSprite) m_EngineSprite->GoToLastFrame(ReadFlag(state, kFirst, false));
    return 0;
}

int Sprite::ScriptSetAnimationSpeed(lua_State* state) {
    // Numeric strings are ignored, but no range is applied: a negative speed or NaN is passed on.
    // Save copes with the frame timer this can leave by writing 0 for one that is negative or not
    // finite.
    if (lua_type(state, kFirst) == LUA_TNUMBER) SetAnimationSpeed(static_cast<float>(lua_tonumber(state, kFirst)));
    return 0;
}

int Sprite::ScriptGetAnimationSpeed(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushNumber(state, GetAnimationSpeed());
}

int Sprite::ScriptPlay(lua_State* state) {
    // Play() starts the sprite because an absent flag counts as true; Play(false) and Play(nil) do
    // the same as Stop.
    Play(ReadFlag(state, kFirst, true));
    return 0;
}

int Sprite::ScriptStop(lua_State*) {
    Play(false);
    return 0;
}

int Sprite::ScriptIsPlaying(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, IsPlaying());
}

int Sprite::ScriptIsPaused(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, IsPaused());
}

int Sprite::ScriptPause(lua_State*) {
    Pause();
    return 0;
}

// There is no test of m_EngineSprite here, so a number is returned in either case, where the
// getters around it return nothing.
int Sprite::ScriptGetAnimationsCount(lua_State* state) { return PushNumber(state, GetAnimationsCount()); }

int Sprite::ScriptSetCurrentAnimationIndex(lua_State* state) {
    std::int32_t index = 0;
    // The flag is read only when the index is usable, and is false when left out.
    if (ReadInt32(state, kFirst, index)) SetCurrentAnimationIndex(index, ReadFlag(state, kSecond, false));
    return 0;
}

int Sprite::ScriptGetCurrentAnimationIndex(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushNumber(state, GetCurrentAnimationIndex());
}

int Sprite::ScriptSetCurrentAnimationName(lua_State* state) {
    if (!m_EngineSprite || lua_type(state, kFirst) != LUA_TSTRING) return 0;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, kFirst, &length);
    const Core::String name(text, length);
    // Naming the current animation does nothing, even with the second argument true, so the flag
    // takes effect only on a change of name.
    if (name != m_EngineSprite->GetCurrentAnimationName())
        m_EngineSprite->SetCurrentAnimationByName(name, ReadFlag(state, kSecond, false));
    return 0;
}

int Sprite::ScriptGetCurrentAnimationName(lua_State* state) {
    if (!m_EngineSprite) return 0;
    const Core::String name = m_EngineSprite->GetCurrentAnimationName();
    lua_pushlstring(state, name.c_str(), name.size());
    return 1;
}

// Takes either a viewport object or a viewport's index. Userdata of another kind returns nothing
// and is not tried as an index.
int Sprite::ScriptIsInViewport(lua_State* state) {
    if (lua_type(state, kFirst) == LUA_TUSERDATA) {
        void* held = Core::ToScriptObject(state, kFirst, Viewport::kScriptName);
        if (held == nullptr) return 0;
        return PushBoolean(state, IsInViewportOf(dynamic_cast<Viewport*>(static_cast<Core::Object*>(held))));
    }
    std::int32_t index = 0;
    if (!ReadInt32(state, kFirst, index)) return 0;
    return PushBoolean(state, IsInViewport(index));
}

int Sprite::ScriptSetHUDObject(lua_State* state) {
    if (lua_gettop(state) >= kFirst) SetHUDObject(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Sprite::ScriptIsHUDObject(lua_State* state) {
    if (!m_EngineSprite) return 0;
    return PushBoolean(state, IsHUDObject());
}

// Setting the index does not exchange the actor the sprite collides with. When a game is saved,
// RecordCollisionActorIndex prefers the index of the actor really bound, so the value set here may
// not be the one that comes back.
int Sprite::ScriptSetCollisionActorIndex(lua_State* state) {
    std::int32_t index = 0;
    if (ReadInt32(state, kFirst, index)) SetCollisionActorIndex(index);
    return 0;
}

int Sprite::ScriptSetVisibleCollisionData(lua_State* state) {
    // Hiding destroys the shapes at once; showing only sets the flag, and UpdateCollisionShapes
    // makes the shapes when it next runs.
    if (lua_gettop(state) >= kFirst) SetVisibleCollisionData(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Sprite::ScriptGetVisibleCollisionData(lua_State* state) { return PushBoolean(state, GetVisibleCollisionData()); }

// The first argument must be a table; the channels are read from the last one.
int Sprite::ScriptSetCollisionDataColor(lua_State* state) {
    // With one table, `last` equals kFirst and both type tests look at the same value. With (a,
    // b), a must be a table too, but the colour comes from b.
    const int last = lua_gettop(state);
    if (last < kFirst || lua_type(state, kFirst) != LUA_TTABLE || lua_type(state, last) != LUA_TTABLE) return 0;
    // Shapes already on screen are recoloured when UpdateCollisionShapes next runs, as it sets the
    // colour of existing shapes as well as new ones.
    SetCollisionDataColor(GetColorFromLua(state, last));
    return 0;
}

int Sprite::ScriptGetCollisionDataColor(lua_State* state) {
    PushColorToLua(state, m_CollisionDataColor.r, m_CollisionDataColor.g, m_CollisionDataColor.b, m_CollisionDataColor.a);
    return 1;
}

int Sprite::ScriptSetVisibleBoundingRectangle(lua_State* state) {
    // Separate from the collision data's flag: hiding the rectangle destroys its four lines and
    // leaves the segments and circles alone.
    if (lua_gettop(state) >= kFirst) SetVisibleBoundingRectangle(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Sprite::ScriptGetVisibleBoundingRectangle(lua_State* state) {
    return PushBoolean(state, GetVisibleBoundingRectangle());
}

int Sprite::ScriptSetBoundingRectangleColor(lua_State* state) {
    const int last = lua_gettop(state);
    // Follows the same rule as ScriptSetCollisionDataColor, for the rectangle's own colour.
    if (last < kFirst || lua_type(state, kFirst) != LUA_TTABLE || lua_type(state, last) != LUA_TTABLE) return 0;
    SetBoundingRectangleColor(GetColorFromLua(state, last));
    return 0;
}

int Sprite::ScriptGetBoundingRectangleColor(lua_State* state) {
    const Math::Color& color = m_BoundingRectangleColor;
    PushColorToLua(state, color.r, color.g, color.b, color.a);
    return 1;
}

} // namespace Kelvane
