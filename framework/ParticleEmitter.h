// Where a particle system's new particles start and which way they leave. The base kind
// asks a Lua script of its own ("GetPositionAndDirection"); the derived kinds place
// particles on a fixed shape. Any emitter may carry a script with hooks and managed
// objects, as a game object does.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

// The six script methods every emitter class binds.
#define PARTICLE_EMITTER_SCRIPT_METHODS(X, Class)                      \
    X(Class, "ObjectFunction", ScriptObjectFunction)                  \
    X(Class, "GetPositionAndDirection", ScriptGetPositionAndDirection) \
    X(Class, "Clone", ScriptClone)                                    \
    X(Class, "SetScript", ScriptSetScript)                            \
    X(Class, "RunScript", ScriptRunScript)                            \
    X(Class, "AddManagedObject", ScriptAddManagedObject)

namespace Kelvane {

class ParticleEmitter : public Core::Object {
    CORE_DECLARE_CLASS(Kelvane::ParticleEmitter)
public:
    static constexpr const char* kScriptName = "ParticleEmitter";

    ParticleEmitter();
    explicit ParticleEmitter(lua_State* state);
    // Copies the flags and the script name only; CopyScript gives a copy its own script.
    ParticleEmitter(const ParticleEmitter& source);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    LuaScript* GetScriptEngine() override { return GetScript(); }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Writes where a new particle starts and its unit direction. The base kind leaves
    // both as the caller passed them unless its script answers.
    virtual void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction);
    // Once per frame step of the particle system: the script's "Update" hook.
    void Update(float dt);

    // Starts the named script from the scripts directory and calls its "Constructor".
    void RunScript();
    void SetScriptName(const Core::String& name) { m_ScriptName = name; }
    const Core::String& GetScriptName() const { return m_ScriptName; }
    bool IsScriptRunning() const { return m_ScriptRunning != 0; }
    bool IsClone() const { return m_CloneFlag != 0; }
    std::uint8_t GetRestoreFlag() const { return m_RestoreFlag; }
    void SetRestoreFlag(std::uint8_t flag) { m_RestoreFlag = flag; }
    // Null once the script engine has been restarted since the script was made.
    LuaScript* GetScript() const;

    // Objects the emitter owns, visible in its script under their names.
    void AddManagedObject(Core::Object& object, const Core::String& name);
    std::size_t GetManagedObjectCount() const { return m_ManagedObjects.size(); }
    Core::Object* GetManagedObject(std::size_t index) const { return m_ManagedObjects[index].Get(); }

    // Gives `copy` a script of its own started from the source's bytecode, clones of the
    // managed objects and the "OnClone" hook, when the source's script runs.
    static void CopyScript(ParticleEmitter& source, ParticleEmitter& copy);

    int ScriptObjectFunction(lua_State* state);
    int ScriptGetPositionAndDirection(lua_State* state);
    int ScriptClone(lua_State* state);
    int ScriptSetScript(lua_State* state);
    int ScriptRunScript(lua_State* state);
    int ScriptAddManagedObject(lua_State* state);
    static const LuaMethodEntry<ParticleEmitter> s_ScriptMethods[];

    // Results a script may hand back through ObjectFunction.
    static constexpr int kMaxObjectFunctionResults = 200;

protected:
    // Helpers of the kinds: points written x then y; a read of `count` points is whole or
    // leaves them unchanged.
    static void WritePoints(Core::File& file, const Math::Point2D* points, int count);
    static bool ReadPoints(Core::File& file, Math::Point2D* points, int count);
    // The corners of a rectangle (x, y, w, h): (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    static void MakeCorners(float x, float y, float width, float height, Math::Point2D corners[4]);
    // The outward normal of side 0 (c0 → c1, bottom), 1 (right), 2 (top) or 3 (left).
    static Math::Vector2D GetSideDirection(int side);
    // Round kinds (circle, disk): the centre then the radius; a read is whole or changes nothing.
    static void WriteCentreAndRadius(Core::File& file, const Math::Point2D& centre, float radius);
    static bool ReadCentreAndRadius(Core::File& file, Math::Point2D& centre, float& radius);
    // A direction at an angle drawn uniformly from the game's generator.
    static Math::Vector2D RandomDirection();

    // Clone of each kind: the kind's copy with its own script.
    template <class T>
    static Core::Object* CloneWithScript(T& source) {
        T* copy = ENGINE_NEW T(source);
        CopyScript(source, *copy);
        return copy;
    }

private:
    template <class T>
    friend LuaScript* StartObjectScript(T& object, const Core::String& path, bool outsideName);
    void SetScript(LuaScript* script);
    LuaScript* GetSourceScript() const;
    void SetSourceScript(LuaScript* script);
    // Makes a script when there is none, sets "self" and starts it from `path`.
    bool StartScript(const Core::String& path, bool outsideName);

    std::vector<Core::SmartPointer<Core::Object>> m_ManagedObjects;
    std::vector<Core::String> m_ManagedNames;
    std::uint8_t m_CloneFlag = 0;
    std::uint8_t m_RestoreFlag = 0;
    LuaScript* m_SourceScript = nullptr;
    std::uint32_t m_SourceScriptGeneration = 0;
    LuaScript* m_Script = nullptr;
    std::uint32_t m_ScriptGeneration = 0;
    Core::String m_ScriptName;
    std::uint8_t m_ScriptRunning = 0;
};

} // namespace Kelvane
