// The game's screen and level classes in scripts, each at its place in the binding order.
#include "bindings/LuaBinding.h"
#include "game/app/CommonLevelsClass.h"
#include "game/app/GameLevelClass.h"
#include "game/app/GameLevelClass_S1.h"
#include "game/app/GameLevelClass_S2.h"
#include "game/app/GameLevelClass_T.h"
#include "game/app/MenuClass.h"
#include "game/app/VolSlider.h"
#include "game/app/cursorClass.h"

namespace {
// Nothing reads these constants: they exist for what their constructors do during static
// initialization. C++ leaves the order of that between source files open, so the slot passed in
// names the place explicitly.
const ScriptClassRegistration<cursorClass> s_cursorClass(BindingSlot::cursorClass);
const ScriptClassRegistration<VolSlider> s_VolSlider(BindingSlot::VolSlider);
const ScriptClassRegistration<CommonLevelsClass> s_CommonLevelsClass(BindingSlot::CommonLevelsClass);
const ScriptClassRegistration<MenuClass> s_MenuClass(BindingSlot::MenuClass);
const ScriptClassRegistration<GameLevelClass> s_GameLevelClass(BindingSlot::GameLevelClass);
const ScriptClassRegistration<GameLevelClass_S1> s_GameLevelClass_S1(BindingSlot::GameLevelClass_S1);
const ScriptClassRegistration<GameLevelClass_T> s_GameLevelClass_T(BindingSlot::GameLevelClass_T);
// The template argument picks the class and the slot picks its place, so a line copied for another
// class needs both changed.
const ScriptClassRegistration<GameLevelClass_S2> s_GameLevelClass_S2(BindingSlot::GameLevelClass_S2);
} // namespace
