// The script library "GUI": the resource-path functions, each returning a string.
#include "gui/ResourcePaths.h"

#include "lua.hpp"

namespace GUI {

namespace {

int PushPath(lua_State* state, const Core::String& path) {
    lua_pushlstring(state, path.data(), path.size());
    return 1;
}

template <Core::String (*Path)()>
int ScriptDirectory(lua_State* state) {
    return PushPath(state, Path());
}

// (name) -> path; nothing without an argument. A value that is neither a string nor a
// number raises the standard bad-argument error.
template <Core::String (*Path)(const Core::String&)>
int ScriptNamedPath(lua_State* state) {
    if (lua_gettop(state) < 1) return 0;
    std::size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    return PushPath(state, Path(Core::String(name, length)));
}

const luaL_Reg kFunctions[] = {
    {"GetSkinsPath", ScriptDirectory<GetSkinsPath>},
    {"GetOverlaysPath", ScriptDirectory<GetOverlaysPath>},
    {"GetFontsPath", ScriptDirectory<GetFontsPath>},
    {"GetCursorsPath", ScriptDirectory<GetCursorsPath>},
    {"GetFormsPath", ScriptDirectory<GetFormsPath>},
    {"GetFontPathFromName", ScriptNamedPath<GetFontPathFromName>},
    {"GetSkinPathFromName", ScriptNamedPath<GetSkinPathFromName>},
    {"GetImagePathFromName", ScriptNamedPath<GetImagePathFromName>},
    {"GetCursorPathFromName", ScriptNamedPath<GetCursorPathFromName>},
    {"GetOverlayPathFromName", ScriptNamedPath<GetOverlayPathFromName>},
    {nullptr, nullptr},
};

} // namespace

const luaL_Reg* GetScriptLibraryFunctions() { return kFunctions; }

} // namespace GUI
