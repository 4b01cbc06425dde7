// The script methods of the bound class "Sprite" after the game object's, written once:
// every class derived from Kelvane::Sprite expands the same list into a table of its own
// type (the game object's lists first, then this one).
#pragma once

// Pairs each script name with the Sprite method that answers it and leaves the form of the pair to
// the macro passed as X. Sprite's own table passes LUA_METHOD_ENTRY and its class. A derived class
// can name the inherited methods through its own type, since C++ converts a pointer to a base
// member into one to a derived member. No commas stand between the entries, so X must supply any
// separator itself. A new method needs its line here to reach the tables built from the list, and
// each line but the last must end in a backslash with nothing after it.
#define SPRITE_SCRIPT_METHODS(X, Class)                                    \
    X(Class, "SetFlipHorizontal", ScriptSetFlipHorizontal)                 \
    X(Class, "SetFlipVertical", ScriptSetFlipVertical)                     \
    X(Class, "GetFlipHorizontal", ScriptGetFlipHorizontal)                 \
    X(Class, "GetFlipVertical", ScriptGetFlipVertical)                     \
    X(Class, "GetCurrentFrameDelay", ScriptGetCurrentFrameDelay)           \
    X(Class, "GetFrameDelay", ScriptGetFrameDelay)                         \
    X(Class, "GetFramesCount", ScriptGetFramesCount)                       \
    X(Class, "GetFrameWidth", ScriptGetFrameWidth)                         \
    X(Class, "GetFrameHeight", ScriptGetFrameHeight)                       \
    X(Class, "SetCurrentFrameIndex", ScriptSetCurrentFrameIndex)           \
    X(Class, "GetCurrentFrameIndex", ScriptGetCurrentFrameIndex)           \
    X(Class, "IsEndOfAnimation", ScriptIsEndOfAnimation)                   \
    X(Class, "SetLoop", ScriptSetLoop)                                     \
    X(Class, "GetLoop", ScriptGetLoop)                                     \
    X(Class, "GoToFirstFrame", ScriptGoToFirstFrame)                       \
    X(Class, "GoToLastFrame", ScriptGoToLastFrame)                         \
    X(Class, "SetAnimationSpeed", ScriptSetAnimationSpeed)                 \
    X(Class, "GetAnimationSpeed", ScriptGetAnimationSpeed)                 \
    X(Class, "Play", ScriptPlay)                                           \
    X(Class, "Stop", ScriptStop)                                           \
    X(Class, "IsPlaying", ScriptIsPlaying)                                 \
    X(Class, "IsPaused", ScriptIsPaused)                                   \
    X(Class, "Pause", ScriptPause)                                         \
    X(Class, "GetAnimationsCount", ScriptGetAnimationsCount)               \
    X(Class, "SetCurrentAnimationIndex", ScriptSetCurrentAnimationIndex)   \
    X(Class, "GetCurrentAnimationIndex", ScriptGetCurrentAnimationIndex)   \
    X(Class, "SetCurrentAnimationName", ScriptSetCurrentAnimationName)     \
    X(Class, "GetCurrentAnimationName", ScriptGetCurrentAnimationName)     \
    X(Class, "IsInViewport", ScriptIsInViewport)                           \
    X(Class, "SetHUDObject", ScriptSetHUDObject)                           \
    X(Class, "IsHUDObject", ScriptIsHUDObject)                             \
    X(Class, "SetCollisionActorIndex", ScriptSetCollisionActorIndex)       \
    X(Class, "SetVisibleCollisionData", ScriptSetVisibleCollisionData)     \
    X(Class, "GetVisibleCollisionData", ScriptGetVisibleCollisionData)     \
    X(Class, "SetCollisionDataColor", ScriptSetCollisionDataColor)         \
    X(Class, "GetCollisionDataColor", ScriptGetCollisionDataColor)         \
    X(Class, "SetVisibleBoundingRectangle", ScriptSetVisibleBoundingRectangle) \
    X(Class, "GetVisibleBoundingRectangle", ScriptGetVisibleBoundingRectangle) \
    X(Class, "SetBoundingRectangleColor", ScriptSetBoundingRectangleColor) \
    X(Class, "GetBoundingRectangleColor", ScriptGetBoundingRectangleColor)
