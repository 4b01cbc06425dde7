// A technique: its passes, and one reset state per kind its passes use, which saves
// the renderer's values before a pass is applied and restores them after the draw.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "renderer/Pass.h"
#include "renderer/State.h"

#include <vector>

namespace Renderer {

class Technique : public Core::Object {
public:
    Technique() = default;

    // Clones every pass and every reset state.
    Core::Object* Clone() override;

    void AddPass(const Core::SmartPointer<Pass>& pass);
    // `index` must be below GetPassCount().
    Core::SmartPointer<Pass> GetPass(int index) const;
    int GetPassCount() const { return static_cast<int>(m_Passes.size()); }

    // Call once the passes are final: a kind added to a pass later is not restored.
    // Calling it again adds no second state of a kind already present.
    void BuildResetStates();
    int GetResetStateCount() const { return static_cast<int>(m_ResetStates.size()); }
    Core::SmartPointer<State> GetResetState(int index) const { return m_ResetStates[index]; }

    // Fetches, respectively applies, every reset state through the process-wide renderer.
    void SaveStates();
    void RestoreStates();

private:
    std::vector<Core::SmartPointer<Pass>> m_Passes;
    std::vector<Core::SmartPointer<State>> m_ResetStates;
};

} // namespace Renderer
