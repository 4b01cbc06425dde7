// The script-visible methods of the game's own classes: each binds one of three fixed
// lists of the framework's operations. The game's objects run no scripts of their own and
// are made and destroyed by the engine only, so the lists leave out the script hooks
// (ObjectFunction, SetScript, RunScript), the managed objects, ResetAge, Destroy, Clone and
// the network data calls that the framework's own classes bind.
#pragma once

#include "framework/Camera.h"
#include "framework/GameObjectScriptMethods.h"
#include "framework/LevelScriptMethods.h"
#include "framework/SpriteScriptMethods.h"

// The 100 game-object operations that the sprite and camera lists begin with.
#define GAME_CLASS_OBJECT_SCRIPT_METHODS(X, Class)              \
    GAME_OBJECT_MOUNT_NAME_AGE_SCRIPT_METHODS(X, Class)         \
    GAME_OBJECT_VISIBILITY_SCRIPT_METHODS(X, Class)             \
    GAME_OBJECT_PLACE_LOOK_BODY_SCRIPT_METHODS(X, Class)        \
    GAME_OBJECT_QUERY_SCRIPT_METHODS(X, Class)

// The sprite list (144): the game object's operations, its collided-data tables, the sprite's.
#define GAME_CLASS_SPRITE_SCRIPT_METHODS(X, Class)              \
    GAME_CLASS_OBJECT_SCRIPT_METHODS(X, Class)                  \
    GAME_OBJECT_COLLIDED_DATA_SCRIPT_METHODS(X, Class)          \
    SPRITE_SCRIPT_METHODS(X, Class)

// The camera list (105): the game object's operations and the camera's own.
#define GAME_CLASS_CAMERA_SCRIPT_METHODS(X, Class)              \
    GAME_CLASS_OBJECT_SCRIPT_METHODS(X, Class)                  \
    CAMERA_OWN_SCRIPT_METHODS(X, Class)

// The level list (17).
#define GAME_CLASS_LEVEL_SCRIPT_METHODS(X, Class) LEVEL_OWN_SCRIPT_METHODS(X, Class)
