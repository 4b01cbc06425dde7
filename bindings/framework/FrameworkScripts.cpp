// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"

#include "framework/GameObject.h"
#include "framework/Text.h"
#include "framework/TileBank.h"
#include "framework/TileMap.h"

namespace {
const ScriptClassRegistration<Kelvane::TileBankEntry> s_TileBankEntry(BindingSlot::TileBankEntry);
const ScriptClassRegistration<Kelvane::TileBank> s_TileBank(BindingSlot::TileBank);
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
const ScriptClassRegistration<Kelvane::Text> s_Text(BindingSlot::Text);
const ScriptClassRegistration<Kelvane::TileMap> s_TileMap(BindingSlot::TileMap);
} // namespace
