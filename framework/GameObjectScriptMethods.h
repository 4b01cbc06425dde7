// The script methods of the bound class "GameObject", written once: every class derived
// from Kelvane::GameObject expands the same list into a table of its own type.
#pragma once

// The bound class "GameObject": its own table.
#define GAME_OBJECT_SCRIPT_METHODS(X, Class)                          \
    X(Class, "ObjectFunction", ScriptObjectFunction)                  \
    X(Class, "AddManagedObject", ScriptAddManagedObject)              \
    GAME_OBJECT_POSE_SCRIPT_METHODS(X, Class)                         \
    X(Class, "ChangeNetworkOwner", ScriptChangeNetworkOwner)          \
    GAME_OBJECT_QUERY_SCRIPT_METHODS(X, Class)                        \
    GAME_OBJECT_COLLIDED_DATA_SCRIPT_METHODS(X, Class)                \
    X(Class, "SetScript", ScriptSetScript)                            \
    X(Class, "RunScript", ScriptRunScript)

// The entries every class derived from Kelvane::GameObject starts its table with:
// ObjectFunction and the game object's methods up to its tile-map queries. Where the
// derived tables place AddManagedObject and the script methods differs by class.
#define GAME_OBJECT_SHARED_SCRIPT_METHODS(X, Class)                   \
    X(Class, "ObjectFunction", ScriptObjectFunction)                  \
    GAME_OBJECT_POSE_SCRIPT_METHODS(X, Class)                         \
    GAME_OBJECT_QUERY_SCRIPT_METHODS(X, Class)

// The shared entries with AddManagedObject second, then the object's script: the start
// of the tables of the sound, the text and the tile map.
#define GAME_OBJECT_COMMON_SCRIPT_METHODS(X, Class)                   \
    X(Class, "ObjectFunction", ScriptObjectFunction)                  \
    X(Class, "AddManagedObject", ScriptAddManagedObject)              \
    GAME_OBJECT_POSE_SCRIPT_METHODS(X, Class)                         \
    GAME_OBJECT_QUERY_SCRIPT_METHODS(X, Class)                        \
    X(Class, "SetScript", ScriptSetScript)                            \
    X(Class, "RunScript", ScriptRunScript)

// Mounts, name, life, pose, look, collision and physics.
#define GAME_OBJECT_POSE_SCRIPT_METHODS(X, Class)                 \
    GAME_OBJECT_MOUNT_NAME_AGE_SCRIPT_METHODS(X, Class)           \
    X(Class, "ResetAge", ScriptResetAge)                          \
    GAME_OBJECT_VISIBILITY_SCRIPT_METHODS(X, Class)               \
    X(Class, "Destroy", ScriptDestroy)                            \
    GAME_OBJECT_PLACE_LOOK_BODY_SCRIPT_METHODS(X, Class)

// Its parts, which the game's own classes bind without ResetAge and Destroy.
#define GAME_OBJECT_MOUNT_NAME_AGE_SCRIPT_METHODS(X, Class)       \
    X(Class, "Mount", ScriptMount)                                \
    X(Class, "GetMount", ScriptGetMount)                          \
    X(Class, "UnMount", ScriptUnMount)                            \
    X(Class, "GetMountsCount", ScriptGetMountsCount)              \
    X(Class, "IsMounted", ScriptIsMounted)                        \
    X(Class, "GetMountSupport", ScriptGetMountSupport)            \
    X(Class, "GetLayer", ScriptGetLayer)                          \
    X(Class, "SetName", ScriptSetName)                            \
    X(Class, "GetName", ScriptGetName)                            \
    X(Class, "GetID", ScriptGetID)                                \
    X(Class, "SetLifeTime", ScriptSetLifeTime)                    \
    X(Class, "GetLifeTime", ScriptGetLifeTime)                    \
    X(Class, "GetAge", ScriptGetAge)

// Kept apart from the lists around it because ResetAge and Destroy sit on either side of it in the
// pose list: GetAge, ResetAge, SetVisible, GetVisible, Destroy, IsDestroyed. A class that binds
// without those two expands the parts itself and still gets this pair. An entry hands X the class,
// the name scripts call and the method behind it, so Class must have or inherit both methods. No
// comma or semicolon stands between entries, so X has to bring any separator its table needs. The
// last entry carries no backslash; one added after it would pull the next line into the macro.
#define GAME_OBJECT_VISIBILITY_SCRIPT_METHODS(X, Class)           \
    X(Class, "SetVisible", ScriptSetVisible)                      \
    X(Class, "GetVisible", ScriptGetVisible)

// The part of the pose list that follows Destroy, usable alone by a table that leaves Destroy out.
// It ends by expanding the network input list, so a table that takes this one already holds
// GetNetworkKeyboard, GetNetworkMouse and GetNetworkOwner, and adding that list again would enter
// them twice. A nested list macro is looked up when the outer one is used, not where it is
// defined, which is why this list may name one defined further down. A new entry in the middle
// needs its trailing backslash, or the macro ends there and the remaining entries become stray
// code.
#define GAME_OBJECT_PLACE_LOOK_BODY_SCRIPT_METHODS(X, Class)      \
    X(Class, "IsDestroyed", ScriptIsDestroyed)                    \
    X(Class, "SetPosition", ScriptSetPosition)                    \
    X(Class, "SetPositionX", ScriptSetPositionX)                  \
    X(Class, "SetPositionY", ScriptSetPositionY)                  \
    X(Class, "GetPosition", ScriptGetPosition)                    \
    X(Class, "GetPositionX", ScriptGetPositionX)                  \
    X(Class, "GetPositionY", ScriptGetPositionY)                  \
    X(Class, "SetOldPosition", ScriptSetOldPosition)              \
    X(Class, "SetZOrder", ScriptSetZOrder)                        \
    X(Class, "GetZOrder", ScriptGetZOrder)                        \
    X(Class, "SetRotationAngle", ScriptSetRotationAngle)          \
    X(Class, "SetOldRotationAngle", ScriptSetOldRotationAngle)    \
    X(Class, "GetRotationAngle", ScriptGetRotationAngle)          \
    X(Class, "SetDirection", ScriptSetDirection)                  \
    X(Class, "SetDirectionX", ScriptSetDirectionX)                \
    X(Class, "SetDirectionY", ScriptSetDirectionY)                \
    X(Class, "GetDirection", ScriptGetDirection)                  \
    X(Class, "GetDirectionX", ScriptGetDirectionX)                \
    X(Class, "GetDirectionY", ScriptGetDirectionY)                \
    X(Class, "SetScale", ScriptSetScale)                          \
    X(Class, "SetScaleX", ScriptSetScaleX)                        \
    X(Class, "SetScaleY", ScriptSetScaleY)                        \
    X(Class, "GetScale", ScriptGetScale)                          \
    X(Class, "GetScaleX", ScriptGetScaleX)                        \
    X(Class, "GetScaleY", ScriptGetScaleY)                        \
    X(Class, "SetCenter", ScriptSetCenter)                        \
    X(Class, "SetCenterX", ScriptSetCenterX)                      \
    X(Class, "SetCenterY", ScriptSetCenterY)                      \
    X(Class, "GetCenter", ScriptGetCenter)                        \
    X(Class, "GetCenterX", ScriptGetCenterX)                      \
    X(Class, "GetCenterY", ScriptGetCenterY)                      \
    X(Class, "SetModulationColor", ScriptSetModulationColor)      \
    X(Class, "SetModulationR", ScriptSetModulationR)              \
    X(Class, "SetModulationG", ScriptSetModulationG)              \
    X(Class, "SetModulationB", ScriptSetModulationB)              \
    X(Class, "GetModulationColor", ScriptGetModulationColor)      \
    X(Class, "GetModulationR", ScriptGetModulationR)              \
    X(Class, "GetModulationG", ScriptGetModulationG)              \
    X(Class, "GetModulationB", ScriptGetModulationB)              \
    X(Class, "SetOpacity", ScriptSetOpacity)                      \
    X(Class, "GetOpacity", ScriptGetOpacity)                      \
    X(Class, "AddCollision", ScriptAddCollision)                  \
    X(Class, "RemoveCollision", ScriptRemoveCollision)            \
    X(Class, "ObjectInCollision", ScriptObjectInCollision)        \
    X(Class, "GetCollisionId", ScriptGetCollisionId)              \
    X(Class, "GetCollisionObject", ScriptGetCollisionObject)      \
    X(Class, "GetTileMapCollisionObject", ScriptGetTileMapCollisionObject)\
    X(Class, "AddPhysicalProperties", ScriptAddPhysicalProperties)\
    X(Class, "RemovePhysicalProperties", ScriptRemovePhysicalProperties)\
    X(Class, "SetMassProperties", ScriptSetMassProperties)        \
    X(Class, "GetMassProperties", ScriptGetMassProperties)        \
    X(Class, "GetCenterOfMass", ScriptGetCenterOfMass)            \
    X(Class, "SetVelocity", ScriptSetVelocity)                    \
    X(Class, "GetVelocity", ScriptGetVelocity)                    \
    X(Class, "SetAngularVelocity", ScriptSetAngularVelocity)      \
    X(Class, "GetAngularVelocity", ScriptGetAngularVelocity)      \
    X(Class, "SetSpeed", ScriptSetSpeed)                          \
    X(Class, "GetSpeed", ScriptGetSpeed)                          \
    X(Class, "SetVelocityDirection", ScriptSetVelocityDirection)  \
    X(Class, "GetVelocityDirection", ScriptGetVelocityDirection)  \
    X(Class, "AddForce", ScriptAddForce)                          \
    X(Class, "RemoveForce", ScriptRemoveForce)                    \
    X(Class, "RemoveAllForces", ScriptRemoveAllForces)            \
    X(Class, "GetPhysicsId", ScriptGetPhysicsId)                  \
    GAME_OBJECT_NETWORK_INPUT_SCRIPT_METHODS(X, Class)

// The input and the owner of a networked object. Only the bound class "GameObject" lets a
// script change the owner (ChangeNetworkOwner follows these in its table).
#define GAME_OBJECT_NETWORK_INPUT_SCRIPT_METHODS(X, Class)            \
    X(Class, "GetNetworkKeyboard", ScriptGetNetworkKeyboard)          \
    X(Class, "GetNetworkMouse", ScriptGetNetworkMouse)                \
    X(Class, "GetNetworkOwner", ScriptGetNetworkOwner)

// What the object collided with this frame.
#define GAME_OBJECT_QUERY_SCRIPT_METHODS(X, Class)                    \
    X(Class, "GetNumberOfCollidedSprites", ScriptGetNumberOfCollidedSprites) \
    X(Class, "GetNumberOfCollidedCircles", ScriptGetNumberOfCollidedCircles) \
    X(Class, "GetNumberOfCollidedLineSegments", ScriptGetNumberOfCollidedLineSegments) \
    X(Class, "GetNumberOfCollidedTileMaps", ScriptGetNumberOfCollidedTileMaps) \
    X(Class, "GetCollidedSprite", ScriptGetCollidedSprite)            \
    X(Class, "GetCollidedTileMap", ScriptGetCollidedTileMap)          \
    X(Class, "IsCollidedWithSprite", ScriptIsCollidedWithSprite)      \
    X(Class, "IsCollidedWithSpriteLineSegment", ScriptIsCollidedWithSpriteLineSegment) \
    X(Class, "IsCollidedWithSpriteCircle", ScriptIsCollidedWithSpriteCircle) \
    X(Class, "IsCollidedWithLineSegment", ScriptIsCollidedWithLineSegment) \
    X(Class, "IsCollidedWithCircle", ScriptIsCollidedWithCircle)      \
    X(Class, "IsCollidedWithTileMap", ScriptIsCollidedWithTileMap)    \
    X(Class, "IsMyLineSegmentCollided", ScriptIsMyLineSegmentCollided) \
    X(Class, "IsMyCircleCollided", ScriptIsMyCircleCollided)          \
    X(Class, "GetTileMapNewEntries_UsingBoundingRectangle", ScriptGetTileMapNewEntriesUsingBoundingRectangle) \
    X(Class, "GetTileMapStaticEntries_UsingBoundingRectangle", ScriptGetTileMapStaticEntriesUsingBoundingRectangle) \
    X(Class, "GetTileMapNewEntries_UsingHotSpot", ScriptGetTileMapNewEntriesUsingHotSpot) \
    X(Class, "GetTileMapStaticEntries_UsingHotSpot", ScriptGetTileMapStaticEntriesUsingHotSpot)

// Of the lists in this header only the one for the bound class "GameObject" expands these four,
// between the tile-map queries and SetScript. The shared and the common lists stop at the queries,
// so a derived class that offers the collision data has to expand this list in its own table, and
// its Class must then have or inherit the four methods. An entry added here therefore reaches the
// "GameObject" table at once, but a derived table only where that table names the list.
#define GAME_OBJECT_COLLIDED_DATA_SCRIPT_METHODS(X, Class)             \
    X(Class, "GetCollidedCircleData", ScriptGetCollidedCircleData)    \
    X(Class, "GetCollidedLineSegmentData", ScriptGetCollidedLineSegmentData) \
    X(Class, "GetCollidedTileMapData", ScriptGetCollidedTileMapData)  \
    X(Class, "GetCollidedSpriteData", ScriptGetCollidedSpriteData)

// Methods that the classes derived from Kelvane::GameObject bind and the bound class
// "GameObject" itself does not.
#define GAME_OBJECT_DERIVED_SCRIPT_METHODS(X, Class)                   \
    X(Class, "Clone", ScriptClone)                                    \
    X(Class, "SaveNetworkData", ScriptSaveNetworkData)                \
    X(Class, "LoadNetworkData", ScriptLoadNetworkData)
