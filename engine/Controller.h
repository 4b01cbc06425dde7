// A behaviour attached to a scene node: told when it is attached or detached and
// updated with the node every frame.
#pragma once

#include "core/Object.h"

namespace Engine {

class Node;

class Controller : public Core::Object {
public:
    // Receives the node it now drives, or null when it is detached.
    virtual void Attach(Node* node) = 0;
    // dt in seconds.
    virtual void Update(float dt) = 0;
};

} // namespace Engine
