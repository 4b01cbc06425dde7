// The emitter base: its script (started by name or from a copied emitter's bytecode),
// its hooks, its managed objects and its record.
#include "framework/ParticleEmitter.h"
#include "framework/StartObjectScript.h"

#include "core/File.h"
#include "framework/GameRandom.h"
#include "framework/script/LuaScript.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"
#include "framework/script/ScriptGlobals.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

// Runs the Lua script an emitter may carry and takes it along when the emitter is copied, saved or
// loaded. RunScript, Load and CopyScript each give the emitter a script; after that Update and
// GetPositionAndDirection call into it while the running flag is set. A script pointer is stored
// with the script engine's generation number, so it is read through its getter and not straight
// from the member. Managed objects and their names sit in two vectors that match index for index,
// and their order is also the order of their records in a saved file.
CORE_IMPLEMENT_CLASS(Kelvane::ParticleEmitter, "Kelvane::ParticleEmitter")

ParticleEmitter::ParticleEmitter() = default;

// Until CopyScript has run, the copy can have its running flag set while GetScript gives null.
// Update, GetPositionAndDirection and Save therefore test both.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& source)
    : Core::Object(source),
      m_CloneFlag(source.m_CloneFlag),
      m_RestoreFlag(source.m_RestoreFlag),
      m_ScriptName(source.m_ScriptName),
      m_ScriptRunning(source.m_ScriptRunning) {}

ParticleEmitter::~ParticleEmitter() {
    m_ManagedObjects.clear();
    m_ManagedNames.clear();
    // GetScript gives null for a script of an earlier engine generation, so a stale pointer does
    // not reach DestroyScript.
    ScriptEngine::DestroyScript(GetScript());
}

Core::Object* ParticleEmitter::Clone() { return CloneWithScript(*this); }

LuaScript* ParticleEmitter::GetScript() const {
    return m_ScriptGeneration == ScriptEngine::GetGeneration() ? m_Script : nullptr;
}

void ParticleEmitter::SetScript(LuaScript* script) {
    m_Script = script;
    m_ScriptGeneration = ScriptEngine::GetGeneration();
}

LuaScript* ParticleEmitter::GetSourceScript() const {
    return m_SourceScriptGeneration == ScriptEngine::GetGeneration() ? m_SourceScript : nullptr;
}

void ParticleEmitter::SetSourceScript(LuaScript* script) {
    m_SourceScript = script;
    m_SourceScriptGeneration = ScriptEngine::GetGeneration();
}

void ParticleEmitter::AddManagedObject(Core::Object& object, const Core::String& name) {
    m_ManagedObjects.emplace_back(&object);
    m_ManagedNames.push_back(name);
}

bool ParticleEmitter::StartScript(const Core::String& path, bool outsideName) {
    return StartObjectScript(*this, path, outsideName) != nullptr;
}

void ParticleEmitter::RunScript() {
    Core::String path;
    // If the name gives no path or the script does not start, the running flag keeps the value it
    // had.
    if (!ScriptEngine::MakeScriptPath(m_ScriptName.c_str(), ScriptEngine::ScriptOrigin::Game, path)) return;
    if (!StartScript(path, false)) return;
    // The flag is set after the hook: on an emitter that was not running before, Update and
    // GetPositionAndDirection still return at once while its constructor runs.
    GetScript()->CallHook("Constructor");
    m_ScriptRunning = 1;
}

void ParticleEmitter::Update(float dt) {
    LuaScript* script = GetScript();
    if (m_ScriptRunning == 0 || script == nullptr) return;
    lua_State* thread = script->GetThread();
    lua_checkstack(thread, 1);
    lua_pushnumber(thread, dt);
    script->CallHook("Update", 1);
}

void ParticleEmitter::GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) {
    LuaScript* script = GetScript();
    if (m_ScriptRunning == 0 || script == nullptr) return;
    lua_State* thread = script->GetThread();
    // The stack height is noted here and restored at the end, which drops the results or the error
    // message whichever way the calls went.
    const int base = lua_gettop(thread);
    lua_checkstack(thread, 3);
    if (ScriptEngine::GetGlobalProtected(thread, "GetPositionAndDirection")) {
        lua_pushnumber(thread, dt);
        if (lua_pcall(thread, 1, 2, 0) == 0) {
            // The readers raise on a table without numbers: caught here, the outputs kept.
            const Math::Point2D oldPosition = position;
            const Math::Vector2D oldDirection = direction;
            // A Lua C function cannot capture anything, so the addresses of the two outputs travel
            // as light userdata in arguments 3 and 4, behind copies of the script's two results.
            lua_pushcfunction(thread, [](lua_State* state) -> int {
                auto* point = static_cast<Math::Point2D*>(lua_touserdata(state, 3));
                auto* vector = static_cast<Math::Vector2D*>(lua_touserdata(state, 4));
                *point = GetPoint2DFromLua(state, 1);
                *vector = GetVector2DFromLua(state, 2);
                return 0;
            });
            lua_pushvalue(thread, base + 1);
            lua_pushvalue(thread, base + 2);
            lua_pushlightuserdata(thread, &position);
            lua_pushlightuserdata(thread, &direction);
            if (lua_pcall(thread, 4, 0, 0) != 0) {
                // Both are put back, because the point may already have been written when reading
                // the vector failed.
                position = oldPosition;
                direction = oldDirection;
            }
        }
    }
    lua_settop(thread, base);
}

// The record: the script state, then (while the script runs) what the managed objects and
// the "Save" hook write. The running byte is written set only when that part follows, so
// that a reader knows whether it is there.
void ParticleEmitter::Save(Core::File& file) {
    LuaScript* script = GetScript();
    // A script without a name counts as no state, since Load needs the name to restart it. With
    // the flag set but the name empty, the byte is 0 and the record ends after the two flags.
    const bool scriptState =
        m_ScriptRunning != 0 && !m_ScriptName.empty() && script != nullptr && !script->IsBusy();
    file.WriteByte(scriptState ? 1 : 0);
    Core::WriteString(file, m_ScriptName);
    file.WriteByte(m_CloneFlag);
    file.WriteByte(m_RestoreFlag);
    if (!scriptState) return;
    for (const auto& object : m_ManagedObjects)
        if (object) object->Save(file);
    script->CallHook("Save");
}

void ParticleEmitter::Load(Core::File& file) {
    std::uint8_t running = 0;
    Core::String name;
    std::uint8_t cloneFlag = 0;
    std::uint8_t restoreFlag = 0;
    file.ReadByte(running);
    Core::ReadString(file, name);
    file.ReadByte(cloneFlag);
    file.ReadByte(restoreFlag);
    // The four values go into locals first, so a record cut short here leaves the emitter as it
    // was.
    if (file.HasFailed()) return;
    m_ScriptRunning = running;
    m_ScriptName = name;
    m_CloneFlag = cloneFlag;
    m_RestoreFlag = restoreFlag;
    SetSourceScript(nullptr);
    if (running == 0 || name.empty()) return;
    // The managed objects' records follow: they can only be read by the objects that the
    // restarted script makes. A name from a record must name a source file inside the
    // scripts directory.
    Core::String path;
    // The part that follows has no stored length by which it could be skipped, so a script that
    // cannot be started makes the whole file fail.
    if (!ScriptEngine::MakeScriptPath(name.c_str(), ScriptEngine::ScriptOrigin::Outside, path) ||
        !StartScript(path, true)) {
        file.SetFailed();
        return;
    }
    LuaScript* script = GetScript();
    // The constructor has to add the same managed objects in the same order as when the record was
    // saved. Neither their count nor their names are in the file, so another set would read the
    // wrong bytes.
    script->CallHook("Constructor");
    m_ScriptRunning = 1;
    // This mirrors the busy test in Save: such a script gets neither the managed objects' records
    // nor the "Load" hook.
    if (script->IsBusy()) {
        file.SetFailed();
        return;
    }
    for (std::size_t i = 0; i < m_ManagedObjects.size() && !file.HasFailed(); ++i)
        if (m_ManagedObjects[i]) m_ManagedObjects[i]->Load(file);
    if (!file.HasFailed()) script->CallHook("Load");
}

void ParticleEmitter::WritePoints(Core::File& file, const Math::Point2D* points, int count) {
    for (int i = 0; i < count; ++i) {
        file.WriteFloat(points[i].x);
        file.WriteFloat(points[i].y);
    }
}

bool ParticleEmitter::ReadPoints(Core::File& file, Math::Point2D* points, int count) {
    // Room for four points, a rectangle's corners. A larger count is refused before anything is
    // read.
    float values[8];
    if (count > 4 || !file.ReadFloats(values, static_cast<std::size_t>(2 * count))) return false;
    for (int i = 0; i < count; ++i) points[i] = Math::Point2D(values[2 * i], values[2 * i + 1]);
    return true;
}

// For example (2, 3, 10, 4) gives (2, 3), (12, 3), (12, 7) and (2, 7).
void ParticleEmitter::MakeCorners(float x, float y, float width, float height, Math::Point2D corners[4]) {
    corners[0] = Math::Point2D(x, y);
    corners[1] = Math::Point2D(x + width, y);
    corners[2] = Math::Point2D(x + width, y + height);
    corners[3] = Math::Point2D(x, y + height);
}

Math::Vector2D ParticleEmitter::GetSideDirection(int side) {
    // The order fits MakeCorners: side i runs from corner i to the next one, so side 1 is the edge
    // at x + width and points to (1, 0). The mask wraps other values: 5 gives side 1.
    static const Math::Vector2D kDirections[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    return kDirections[side & 3];
}

void ParticleEmitter::WriteCentreAndRadius(Core::File& file, const Math::Point2D& centre, float radius) {
    WritePoints(file, &centre, 1);
    file.WriteFloat(radius);
}

bool ParticleEmitter::ReadCentreAndRadius(Core::File& file, Math::Point2D& centre, float& radius) {
    // Read into locals, so a centre whose radius is missing does not reach the caller.
    Math::Point2D readCentre;
    float readRadius = 0.0f;
    if (!ReadPoints(file, &readCentre, 1) || !file.ReadFloat(readRadius)) return false;
    centre = readCentre;
    radius = readRadius;
    return true;
}

Math::Vector2D ParticleEmitter::RandomDirection() {
    constexpr float kTwoPi = 6.2831855f; // 2 pi in single precision
    const float angle = RandomFloat(0.0f, kTwoPi);
    return Math::Vector2D(std::cos(angle), std::sin(angle));
}

void ParticleEmitter::CopyScript(ParticleEmitter& source, ParticleEmitter& copy) {
    copy.m_ScriptRunning = source.m_ScriptRunning;
    // The copy counts as a clone only once it has a script of its own. If none can be made, it
    // keeps the running flag with a null script, and the methods that call the script do nothing.
    copy.m_CloneFlag = 0;
    copy.SetSourceScript(source.GetScript());
    copy.m_ScriptName = source.m_ScriptName;
    copy.SetScript(nullptr);
    LuaScript* sourceScript = source.GetScript();
    if (copy.m_ScriptRunning == 0 || sourceScript == nullptr) return;
    LuaScript* script = ScriptEngine::CreateScript();
    if (script == nullptr) return;
    copy.m_CloneFlag = 1;
    copy.SetScript(script);
    lua_State* thread = script->GetThread();
    lua_checkstack(thread, 1);
    // "self" is set before the bytecode starts, so that code run at the start already finds the
    // copy under that name.
    copy.PushToLua(thread);
    if (!ScriptEngine::SetGlobalProtected(thread, "self")) lua_pop(thread, 1);
    script->StartFromBytecode(sourceScript);
    thread = script->GetThread();
    for (std::size_t i = 0; i < source.m_ManagedObjects.size(); ++i) {
        copy.m_ManagedNames.push_back(source.m_ManagedNames[i]);
        Core::Object* made = source.m_ManagedObjects[i]->Clone();
        // A clone that came out null still takes its place, which keeps the objects and their
        // names at matching indices.
        copy.m_ManagedObjects.emplace_back(made);
        if (made == nullptr) continue;
        lua_checkstack(thread, 1);
        made->PushToLua(thread);
        if (!ScriptEngine::SetGlobalProtected(thread, source.m_ManagedNames[i].c_str())) lua_pop(thread, 1);
    }
    // The hook comes last, when the cloned objects can be found under their names. Its argument is
    // the source emitter; the copy is "self".
    lua_checkstack(thread, 1);
    source.PushToLua(thread);
    script->CallHook("OnClone", 1);
}

} // namespace Kelvane
