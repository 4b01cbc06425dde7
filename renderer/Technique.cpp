/*
 * Groups passes and brackets a draw with saving and restoring the renderer state they touch.
 * BuildResetStates derives one state object per kind from the passes; SaveStates overwrites those
 * objects with the renderer's current values, and RestoreStates applies them again. Restoring
 * without a save applies whatever the objects hold, which after building is the defaults.
 */
#include "renderer/Technique.h"

#include "renderer/IRenderer.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

namespace Renderer {

Core::Object* Technique::Clone() {
    Technique* copy = ENGINE_NEW Technique();
    for (const Core::SmartPointer<Pass>& pass : m_Passes) {
        copy->m_Passes.push_back(static_cast<Pass*>(pass->Clone()));
    }
    // Cloned, not shared: SaveStates writes into these objects, so two techniques sharing them
    // would overwrite each other's saved values.
    for (const Core::SmartPointer<State>& state : m_ResetStates) {
        copy->m_ResetStates.push_back(static_cast<State*>(state->Clone()));
    }
    return copy;
}

void Technique::AddPass(const Core::SmartPointer<Pass>& pass) { m_Passes.push_back(pass); }

Core::SmartPointer<Pass> Technique::GetPass(int index) const { return m_Passes[index]; }

void Technique::BuildResetStates() {
    // Any fixed order over the kinds serves: the list only has to hold one per kind.
    auto kindOf = [](const Core::SmartPointer<State>& pointer) {
        // typeid needs the object itself to yield the derived kind; the pointer's type is the same
        // for all.
        const State& state = *pointer;
        return std::type_index(typeid(state));
    };
    auto byKind = [&](const Core::SmartPointer<State>& a, const Core::SmartPointer<State>& b) {
        return kindOf(a) < kindOf(b);
    };
    auto sameKind = [&](const Core::SmartPointer<State>& a, const Core::SmartPointer<State>& b) {
        return kindOf(a) == kindOf(b);
    };
    for (const Core::SmartPointer<Pass>& pass : m_Passes) {
        for (int i = 0; i < pass->GetStateCount(); ++i) {
            Core::SmartPointer<State> reset(static_cast<State*>(pass->GetState(i)->Clone()));
            reset->SetDefaults();
            m_ResetStates.push_back(reset);
            // unique drops only adjacent equals, so sorting must come first. Being stable, it
            // keeps an existing entry ahead of the new one, which is then the one erased.
            std::stable_sort(m_ResetStates.begin(), m_ResetStates.end(), byKind);
            m_ResetStates.erase(std::unique(m_ResetStates.begin(), m_ResetStates.end(), sameKind),
                                m_ResetStates.end());
        }
    }
}

void Technique::SaveStates() {
    IRenderer* renderer = IRenderer::GetInstancePointer();
    if (renderer == nullptr) return;
    for (const Core::SmartPointer<State>& state : m_ResetStates) state->Fetch(*renderer);
}

void Technique::RestoreStates() {
    IRenderer* renderer = IRenderer::GetInstancePointer();
    if (renderer == nullptr) return;
    for (const Core::SmartPointer<State>& state : m_ResetStates) state->Apply(*renderer);
}

} // namespace Renderer
