/*
 * Keeps render states in a list where SetState lets no two share a dynamic type, and applies them
 * in list order, or not at all while there is no renderer.
 */
#include "renderer/Pass.h"

#include "renderer/IRenderer.h"

#include <typeinfo>

namespace Renderer {

namespace {

// The dynamic kind of a state, taken through a reference so that typeid has no call to evaluate.
const std::type_info& KindOf(const State& state) { return typeid(state); }

} // namespace

Core::Object* Pass::Clone() {
    Pass* copy = ENGINE_NEW Pass();
    copy->m_States.reserve(m_States.size());
    for (const Core::SmartPointer<State>& state : m_States) {
        copy->m_States.push_back(static_cast<State*>(state->Clone()));
    }
    return copy;
}

int Pass::SetState(const Core::SmartPointer<State>& state) {
    for (std::size_t i = 0; i < m_States.size(); ++i) {
        // The exact class is compared, so a class derived from a listed state counts as another
        // kind. `state` must not be null once the list has entries, as it is dereferenced here.
        if (KindOf(*m_States[i]) == KindOf(*state)) {
            m_States[i] = state;
            return static_cast<int>(i);
        }
    }
    m_States.push_back(state);
    return static_cast<int>(m_States.size()) - 1;
}

Core::SmartPointer<State> Pass::GetState(int index) const { return m_States[index]; }

void Pass::Apply() {
    IRenderer* renderer = IRenderer::GetInstancePointer();
    if (renderer == nullptr) return;
    for (const Core::SmartPointer<State>& state : m_States) state->Apply(*renderer);
}

} // namespace Renderer
