// The GUI in scripts: the rectangle class "NRectangle" and the resource-path library "GUI".
#include "bindings/LuaBinding.h"

#include "gui/NRectangle.h"
#include "gui/ResourcePaths.h"

namespace {
const ScriptLibraryRegistration s_GuiLibrary(BindingSlot::GuiLibrary, "GUI", GUI::GetScriptLibraryFunctions());
const ScriptClassRegistration<GUI::NRectangle> s_NRectangle(BindingSlot::NRectangle);
} // namespace
