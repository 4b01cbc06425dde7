// What a game object asks of the layer that owns it: to follow a change of name in its
// name index, and to take the object out at its next update; and its depth, at which
// the sound listener stands while the active camera is in the layer. The framework's
// layer implements it.
#pragma once
#include "core/Object.h"
#include "core/String.h"

namespace Kelvane {

class GameObject;

class ObjectLayer : public Core::Object {
public:
    // Called before the object stores `newName`.
    virtual void RenameGameObject(GameObject& object, const Core::String& newName) = 0;
    virtual void RemoveGameObject(GameObject& object) = 0;
    virtual float GetZOrder() const = 0;
};

} // namespace Kelvane
