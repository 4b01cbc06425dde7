// The script methods of the bound class "Level", written once: the game's level classes
// expand the same list into tables of their own type.
#pragma once

#define LEVEL_SCRIPT_METHODS(X, Class)                          \
    X(Class, "ObjectFunction", ScriptObjectFunction)           \
    X(Class, "AddManagedObject", ScriptAddManagedObject)       \
    LEVEL_OWN_SCRIPT_METHODS(X, Class)                         \
    X(Class, "SetScript", ScriptSetScript)                     \
    X(Class, "RunScript", ScriptRunScript)

// The level's own operations, which the game's level classes bind alone.
#define LEVEL_OWN_SCRIPT_METHODS(X, Class)                      \
    X(Class, "SetName", ScriptSetName)                         \
    X(Class, "GetName", ScriptGetName)                         \
    X(Class, "AddLayer", ScriptAddLayer)                       \
    X(Class, "GetLayersCount", ScriptGetLayersCount)           \
    X(Class, "GetLayer", ScriptGetLayer)                       \
    X(Class, "AddViewport", ScriptAddViewport)                 \
    X(Class, "RemoveViewport", ScriptRemoveViewport)           \
    X(Class, "GetViewportsCount", ScriptGetViewportsCount)     \
    X(Class, "GetViewport", ScriptGetViewport)                 \
    X(Class, "CreateJukeBox", ScriptCreateJukeBox)             \
    X(Class, "GetJukeBox", ScriptGetJukeBox)                   \
    X(Class, "SetClearBackBuffer", ScriptSetClearBackBuffer)   \
    X(Class, "GetClearBackBuffer", ScriptGetClearBackBuffer)   \
    X(Class, "SetClearColor", ScriptSetClearColor)             \
    X(Class, "GetClearColor", ScriptGetClearColor)             \
    X(Class, "GetGameObjects", ScriptGetGameObjects)           \
    X(Class, "GetGameObjectsByName", ScriptGetGameObjectsByName)
