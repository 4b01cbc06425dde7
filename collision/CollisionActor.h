// A moving object's outlines by animation: an actor lists animations, an animation lists
// frames. Neither owns what it lists; the game's collision assets own every frame and
// animation (see DeleteCollisionAssets), since scripts may share them between actors.
#pragma once

#include "collision/CollisionFrame.h"
#include "core/Base.h"
#include "core/LuaMethodEntry.h"

#include <vector>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

class CollisionAnimation : public Core::Base {
public:
    static constexpr const char* kScriptName = "CollisionAnimation";
    static constexpr bool kHasObjectScript = false;

    CollisionAnimation() = default;
    // Script constructor: the arguments are ignored.
    explicit CollisionAnimation(lua_State*) {}
    virtual ~CollisionAnimation() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);
    // (frame): appends the frame when the argument is a CollisionFrame; nothing otherwise.
    int ScriptAddCollisionFrame(lua_State* state);
    static const LuaMethodEntry<CollisionAnimation> s_ScriptMethods[];

    void AddFrame(CollisionFrame* frame) { m_Frames.push_back(frame); }
    std::size_t GetFrameCount() const { return m_Frames.size(); }
    CollisionFrame* GetFrame(std::size_t i) const { return m_Frames[i]; }
    std::vector<CollisionFrame*>& GetFrames() { return m_Frames; }

private:
    std::vector<CollisionFrame*> m_Frames;
};

class CollisionActor : public Core::Base {
public:
    static constexpr const char* kScriptName = "CollisionActor";
    static constexpr bool kHasObjectScript = false;

    CollisionActor() = default;
    // Script constructor: the arguments are ignored.
    explicit CollisionActor(lua_State*) {}
    virtual ~CollisionActor() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);
    // (animation): appends it when the argument is a CollisionAnimation; nothing otherwise.
    int ScriptAddCollisionAnimation(lua_State* state);
    static const LuaMethodEntry<CollisionActor> s_ScriptMethods[];

    void AddAnimation(CollisionAnimation* animation) { m_Animations.push_back(animation); }
    std::size_t GetAnimationCount() const { return m_Animations.size(); }
    CollisionAnimation* GetAnimation(std::size_t i) const { return m_Animations[i]; }
    const std::vector<CollisionAnimation*>& GetAnimations() const { return m_Animations; }
    // The frame at (animation, frame), null when either index is outside its list.
    CollisionFrame* FindFrame(std::int32_t animation, std::int32_t frame) const;

    void Save(Core::File& file) const;
    // Reads into an empty actor, creating its animations and frames. Counts are bounded
    // by the bytes left; on failure the stream is failed, everything created is freed
    // and the actor is left empty.
    bool Load(Core::File& file);

private:
    std::vector<CollisionAnimation*> m_Animations;
};

// Frees every actor of a collection, every animation they list and every frame those
// list, each exactly once however often it is shared, and empties the collection.
void DeleteCollisionAssets(std::vector<CollisionActor*>& actors);

} // namespace Collision2D
