/*
 * Holds one non-owning pointer through which framework code reaches the running level.
 */
#include "framework/CurrentLevel.h"

namespace Kelvane {

namespace {
Level* g_CurrentLevel = nullptr;
} // namespace

void SetCurrentLevel(Level* level) { g_CurrentLevel = level; }
Level* GetCurrentLevel() { return g_CurrentLevel; }

} // namespace Kelvane
