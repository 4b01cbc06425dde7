// One pass of a technique: an ordered list of render states, at most one per kind.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "renderer/State.h"

#include <vector>

namespace Renderer {

class Pass : public Core::Object {
public:
    Pass() = default;

    // Clones every state into a new list in the same order.
    Core::Object* Clone() override;

    // Replaces the state of the same kind in its position, or appends; returns the
    // state's position in the pass.
    int SetState(const Core::SmartPointer<State>& state);
    // `index` must be below GetStateCount().
    Core::SmartPointer<State> GetState(int index) const;
    int GetStateCount() const { return static_cast<int>(m_States.size()); }
    // Applies every state in order through the process-wide renderer.
    void Apply();

private:
    std::vector<Core::SmartPointer<State>> m_States;
};

} // namespace Renderer
