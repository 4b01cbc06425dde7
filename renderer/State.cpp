/*
 * Does nothing by default, so a kind without overrides changes neither renderer nor itself.
 */
#include "renderer/State.h"

namespace Renderer {

void State::Apply(IRenderer&) {}

void State::Fetch(IRenderer&) {}

void State::SetDefaults() {}

} // namespace Renderer
