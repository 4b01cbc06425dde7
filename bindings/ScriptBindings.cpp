// The start-up of the script API: library scripts first, then the registrations.
#include "bindings/ScriptBindings.h"

#include "bindings/ScriptRegistry.h"

#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"

#include "platform/FileSystem.h"

#include "lua.hpp"

namespace ScriptBinding {

const char* const kLibraryScripts[kLibraryScriptCount] = {
    "Vector2D.lua", "Point2D.lua",  "Color.lua",         "Input.lua",     "Physics.lua",
    "Sound.lua",    "ParticleSystem.lua", "Path.lua",    "TileMap.lua",   "Collision2D.lua",
    "Math.lua",     "Matrix3x3.lua", "Matrix4x4.lua",    "Network.lua",   "GUI.lua",
};

Core::String GetLibraryDirectory() {
    Core::String directory(PAL::GetExecutableDirectory());
    directory += "\\Resources\\Scripts\\Library\\";
    return directory;
}

namespace {

// Room asked of the main state between the two groups of library scripts (values).
constexpr int kStackRoom = 100;
// The first nine library scripts run before the room is asked for.
constexpr int kFirstGroup = 9;

// A missing or failing library script is skipped silently; what it defined before an
// error stays.
void RunLibraryScript(lua_State* state, const Core::String& directory, const char* file) {
    const Core::String path = directory + Core::String(file);
    if (ScriptEngine::LoadScriptFile(state, path.c_str(), true) == 0) lua_pcall(state, 0, LUA_MULTRET, 0);
}

void AskStackRoom(lua_State* state, const void*) { lua_checkstack(state, kStackRoom); }

const ScriptRegistration s_MainStackRoom(BindingSlot::MainStackRoom, "(stack room)", &AskStackRoom);

} // namespace

} // namespace ScriptBinding

void RegisterScriptBindings() {
    lua_State* state = ScriptEngine::GetState();
    if (state == nullptr) return;
    const int top = lua_gettop(state);
    const Core::String directory = ScriptBinding::GetLibraryDirectory();
    for (int i = 0; i < ScriptBinding::kFirstGroup; ++i)
        ScriptBinding::RunLibraryScript(state, directory, ScriptBinding::kLibraryScripts[i]);
    lua_checkstack(state, ScriptBinding::kStackRoom);
    for (int i = ScriptBinding::kFirstGroup; i < ScriptBinding::kLibraryScriptCount; ++i)
        ScriptBinding::RunLibraryScript(state, directory, ScriptBinding::kLibraryScripts[i]);
    RunScriptRegistrations(state);
    // What the library chunks returned or raised is of no further use.
    lua_settop(state, top);
}
