// The script-visible methods of the game's own classes: each binds one of three fixed
// lists of the framework's operations. The game's objects run no scripts of their own and
// are made and destroyed by the engine only, so the lists leave out the script hooks
// (ObjectFunction, SetScript, RunScript), the managed objects, ResetAge, Destroy, Clone and
// the network data calls that the framework's own classes bind.
#pragma once

#include "framework/Camera.h"
#include "framework/GameObjectScriptMethods.h"
#include "framework/SpriteScriptMethods.h"

// The 100 game-object operations that the sprite and camera lists begin with.
#define GAME_CLASS_OBJECT_SCRIPT_METHODS(X, Class) \
    X(Class, "Mount", ScriptMount) \
    X(Class, "GetMount", ScriptGetMount) \
    X(Class, "UnMount", ScriptUnMount) \
    X(Class, "GetMountsCount", ScriptGetMountsCount) \
    X(Class, "IsMounted", ScriptIsMounted) \
    X(Class, "GetMountSupport", ScriptGetMountSupport) \
    X(Class, "GetLayer", ScriptGetLayer) \
    X(Class, "SetName", ScriptSetName) \
    X(Class, "GetName", ScriptGetName) \
    X(Class, "GetID", ScriptGetID) \
    X(Class, "SetLifeTime", ScriptSetLifeTime) \
    X(Class, "GetLifeTime", ScriptGetLifeTime) \
    X(Class, "GetAge", ScriptGetAge) \
    X(Class, "SetVisible", ScriptSetVisible) \
    X(Class, "GetVisible", ScriptGetVisible) \
    X(Class, "IsDestroyed", ScriptIsDestroyed) \
    X(Class, "SetPosition", ScriptSetPosition) \
    X(Class, "SetPositionX", ScriptSetPositionX) \
    X(Class, "SetPositionY", ScriptSetPositionY) \
    X(Class, "GetPosition", ScriptGetPosition) \
    X(Class, "GetPositionX", ScriptGetPositionX) \
    X(Class, "GetPositionY", ScriptGetPositionY) \
    X(Class, "SetOldPosition", ScriptSetOldPosition) \
    X(Class, "SetZOrder", ScriptSetZOrder) \
    X(Class, "GetZOrder", ScriptGetZOrder) \
    X(Class, "SetRotationAngle", ScriptSetRotationAngle) \
    X(Class, "SetOldRotationAngle", ScriptSetOldRotationAngle) \
    X(Class, "GetRotationAngle", ScriptGetRotationAngle) \
    X(Class, "SetDirection", ScriptSetDirection) \
    X(Class, "SetDirectionX", ScriptSetDirectionX) \
    X(Class, "SetDirectionY", ScriptSetDirectionY) \
    X(Class, "GetDirection", ScriptGetDirection) \
    X(Class, "GetDirectionX", ScriptGetDirectionX) \
    X(Class, "GetDirectionY", ScriptGetDirectionY) \
    X(Class, "SetScale", ScriptSetScale) \
    X(Class, "SetScaleX", ScriptSetScaleX) \
    X(Class, "SetScaleY", ScriptSetScaleY) \
    X(Class, "GetScale", ScriptGetScale) \
    X(Class, "GetScaleX", ScriptGetScaleX) \
    X(Class, "GetScaleY", ScriptGetScaleY) \
    X(Class, "SetCenter", ScriptSetCenter) \
    X(Class, "SetCenterX", ScriptSetCenterX) \
    X(Class, "SetCenterY", ScriptSetCenterY) \
    X(Class, "GetCenter", ScriptGetCenter) \
    X(Class, "GetCenterX", ScriptGetCenterX) \
    X(Class, "GetCenterY", ScriptGetCenterY) \
    X(Class, "SetModulationColor", ScriptSetModulationColor) \
    X(Class, "SetModulationR", ScriptSetModulationR) \
    X(Class, "SetModulationG", ScriptSetModulationG) \
    X(Class, "SetModulationB", ScriptSetModulationB) \
    X(Class, "GetModulationColor", ScriptGetModulationColor) \
    X(Class, "GetModulationR", ScriptGetModulationR) \
    X(Class, "GetModulationG", ScriptGetModulationG) \
    X(Class, "GetModulationB", ScriptGetModulationB) \
    X(Class, "SetOpacity", ScriptSetOpacity) \
    X(Class, "GetOpacity", ScriptGetOpacity) \
    X(Class, "AddCollision", ScriptAddCollision) \
    X(Class, "RemoveCollision", ScriptRemoveCollision) \
    X(Class, "ObjectInCollision", ScriptObjectInCollision) \
    X(Class, "GetCollisionId", ScriptGetCollisionId) \
    X(Class, "GetCollisionObject", ScriptGetCollisionObject) \
    X(Class, "GetTileMapCollisionObject", ScriptGetTileMapCollisionObject) \
    X(Class, "AddPhysicalProperties", ScriptAddPhysicalProperties) \
    X(Class, "RemovePhysicalProperties", ScriptRemovePhysicalProperties) \
    X(Class, "SetMassProperties", ScriptSetMassProperties) \
    X(Class, "GetMassProperties", ScriptGetMassProperties) \
    X(Class, "GetCenterOfMass", ScriptGetCenterOfMass) \
    X(Class, "SetVelocity", ScriptSetVelocity) \
    X(Class, "GetVelocity", ScriptGetVelocity) \
    X(Class, "SetAngularVelocity", ScriptSetAngularVelocity) \
    X(Class, "GetAngularVelocity", ScriptGetAngularVelocity) \
    X(Class, "SetSpeed", ScriptSetSpeed) \
    X(Class, "GetSpeed", ScriptGetSpeed) \
    X(Class, "SetVelocityDirection", ScriptSetVelocityDirection) \
    X(Class, "GetVelocityDirection", ScriptGetVelocityDirection) \
    X(Class, "AddForce", ScriptAddForce) \
    X(Class, "RemoveForce", ScriptRemoveForce) \
    X(Class, "RemoveAllForces", ScriptRemoveAllForces) \
    X(Class, "GetPhysicsId", ScriptGetPhysicsId) \
    GAME_OBJECT_NETWORK_INPUT_SCRIPT_METHODS(X, Class) \
    X(Class, "GetNumberOfCollidedSprites", ScriptGetNumberOfCollidedSprites) \
    X(Class, "GetNumberOfCollidedCircles", ScriptGetNumberOfCollidedCircles) \
    X(Class, "GetNumberOfCollidedLineSegments", ScriptGetNumberOfCollidedLineSegments) \
    X(Class, "GetNumberOfCollidedTileMaps", ScriptGetNumberOfCollidedTileMaps) \
    X(Class, "GetCollidedSprite", ScriptGetCollidedSprite) \
    X(Class, "GetCollidedTileMap", ScriptGetCollidedTileMap) \
    X(Class, "IsCollidedWithSprite", ScriptIsCollidedWithSprite) \
    X(Class, "IsCollidedWithSpriteLineSegment", ScriptIsCollidedWithSpriteLineSegment) \
    X(Class, "IsCollidedWithSpriteCircle", ScriptIsCollidedWithSpriteCircle) \
    X(Class, "IsCollidedWithLineSegment", ScriptIsCollidedWithLineSegment) \
    X(Class, "IsCollidedWithCircle", ScriptIsCollidedWithCircle) \
    X(Class, "IsCollidedWithTileMap", ScriptIsCollidedWithTileMap) \
    X(Class, "IsMyLineSegmentCollided", ScriptIsMyLineSegmentCollided) \
    X(Class, "IsMyCircleCollided", ScriptIsMyCircleCollided) \
    X(Class, "GetTileMapNewEntries_UsingBoundingRectangle", ScriptGetTileMapNewEntriesUsingBoundingRectangle) \
    X(Class, "GetTileMapStaticEntries_UsingBoundingRectangle", ScriptGetTileMapStaticEntriesUsingBoundingRectangle) \
    X(Class, "GetTileMapNewEntries_UsingHotSpot", ScriptGetTileMapNewEntriesUsingHotSpot) \
    X(Class, "GetTileMapStaticEntries_UsingHotSpot", ScriptGetTileMapStaticEntriesUsingHotSpot)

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
#define GAME_CLASS_LEVEL_SCRIPT_METHODS(X, Class) \
    X(Class, "SetName", ScriptSetName) \
    X(Class, "GetName", ScriptGetName) \
    X(Class, "AddLayer", ScriptAddLayer) \
    X(Class, "GetLayersCount", ScriptGetLayersCount) \
    X(Class, "GetLayer", ScriptGetLayer) \
    X(Class, "AddViewport", ScriptAddViewport) \
    X(Class, "RemoveViewport", ScriptRemoveViewport) \
    X(Class, "GetViewportsCount", ScriptGetViewportsCount) \
    X(Class, "GetViewport", ScriptGetViewport) \
    X(Class, "CreateJukeBox", ScriptCreateJukeBox) \
    X(Class, "GetJukeBox", ScriptGetJukeBox) \
    X(Class, "SetClearBackBuffer", ScriptSetClearBackBuffer) \
    X(Class, "GetClearBackBuffer", ScriptGetClearBackBuffer) \
    X(Class, "SetClearColor", ScriptSetClearColor) \
    X(Class, "GetClearColor", ScriptGetClearColor) \
    X(Class, "GetGameObjects", ScriptGetGameObjects) \
    X(Class, "GetGameObjectsByName", ScriptGetGameObjectsByName)
