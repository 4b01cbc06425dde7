// Every class of the script API is in place once the game is linked: the 71 engine classes,
// the 44 game classes and "MyGame", each at its slot; every game class is made by its name
// and offers scripts exactly the list of its kind.
#include "bindings/BindingOrder.h"
#include "bindings/ScriptBindings.h"
#include "bindings/ScriptRegistry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "framework/script/ScriptEngine.h"
#include "lua.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The game's classes by the method list they offer, in slot order within each kind.
const std::vector<std::string> kSpriteClasses = {
    "CharacterClass", "BunnyClass",        "SpearClass",       "BullClass",         "TreeClass",        "cursorClass",
    "BullTreeClass",  "BBQClass",          "BirdClass",        "CharacterClass_S1", "SpearClass_S1",    "Vines",
    "SpearClass_T",   "BBQFruitClass_T",   "GBunnyClass",      "Rock_S1",           "Mushroom_T",       "Vines_a",
    "Vines_b",        "Vines_c",           "Vines_d",          "Vines_e",           "Water_S1",         "Mushroom_S1",
    "VolSlider",      "MonkeyClass",       "MonkeyProjectile", "CharacterClass_S2", "SpearClass_S2",    "SuperBirdClass",
    "BirdBuddyClass", "BirdShitClass",     "BirdGlowClass",    "CharacterClass_T"};
// These three lists together must name every class between the slots of CharacterClass and
// GameLevelClass_S2: 34 sprites, 4 cameras and 6 levels make 44. A class added to that range but
// to none of the lists fails the size and set checks below.
const std::vector<std::string> kCameraClasses = {"Camera0Class", "Camera0Class_S1", "Camera0Class_T", "Camera0Class_S2"};
const std::vector<std::string> kLevelClasses = {"CommonLevelsClass", "MenuClass",         "GameLevelClass",
                                                "GameLevelClass_S1", "GameLevelClass_T", "GameLevelClass_S2"};

// What each list holds, with the class table's own className, new and RegisterFunction.
constexpr std::size_t kSpriteList = 144 + 3;
constexpr std::size_t kCameraList = 105 + 3;
constexpr std::size_t kLevelList = 17 + 3;

// Keyed by slot, so the map iterates in slot order and a slot registered twice keeps only the
// later name. Counting a slot therefore gives 0 or 1, never more.
std::map<int, std::string> Registrations() {
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    std::map<int, std::string> bySlot;
    for (int i = 0; i < count; ++i) bySlot[static_cast<int>(entries[i].slot)] = entries[i].name;
    return bySlot;
}

TEST(GameClassRegistration, All116ClassesTakeTheirSlots) {
    const std::map<int, std::string> bySlot = Registrations();
    int classes = 0;
    for (int slot = static_cast<int>(BindingSlot::Object); slot <= static_cast<int>(BindingSlot::GameLevelClass_S2);
         ++slot) {
        // This slot lies inside the range but is not a class, so it is neither required nor
        // counted.
        if (slot == static_cast<int>(BindingSlot::GuiLibrary)) continue;
        EXPECT_EQ(bySlot.count(slot), 1u) << "nothing registered at slot " << slot;
        classes += static_cast<int>(bySlot.count(slot));
    }
    const auto game = bySlot.find(static_cast<int>(BindingSlot::MyGame));
    ASSERT_NE(game, bySlot.end());
    EXPECT_EQ(game->second, "MyGame");
    // The loop must have found 115 classes; the 1 is MyGame, looked up by its own slot.
    EXPECT_EQ(classes + 1, 116);

    // The game's 44 in their order, by name.
    std::vector<std::string> gameClasses;
    // An empty slot still adds an entry, so an index stays the distance from CharacterClass's slot
    // and one gap does not shift the names after it.
    for (int slot = static_cast<int>(BindingSlot::CharacterClass); slot <= static_cast<int>(BindingSlot::GameLevelClass_S2);
         ++slot)
        gameClasses.push_back(bySlot.count(slot) ? bySlot.at(slot) : std::string("(none)"));
    EXPECT_EQ(gameClasses.size(), kSpriteClasses.size() + kCameraClasses.size() + kLevelClasses.size());
    EXPECT_EQ(gameClasses[0], "CharacterClass");
    EXPECT_EQ(gameClasses[1], "Camera0Class");
    EXPECT_EQ(gameClasses[16], "BBQFruitClass_T");
    EXPECT_EQ(gameClasses[43], "GameLevelClass_S2");
    // Slot order mixes the kinds, with Camera0Class second among the sprites, so the names are
    // compared as sets. A "(none)" left by an empty slot is in no list and fails the comparison.
    std::set<std::string> listed(kSpriteClasses.begin(), kSpriteClasses.end());
    listed.insert(kCameraClasses.begin(), kCameraClasses.end());
    listed.insert(kLevelClasses.begin(), kLevelClasses.end());
    EXPECT_EQ(std::set<std::string>(gameClasses.begin(), gameClasses.end()), listed);
}

TEST(GameClassRegistration, EveryGameClassIsMadeByItsNameAndRunsNoScript) {
    std::vector<std::string> all = kSpriteClasses;
    all.insert(all.end(), kCameraClasses.begin(), kCameraClasses.end());
    all.insert(all.end(), kLevelClasses.begin(), kLevelClasses.end());
    for (const std::string& name : all) {
        Core::SmartPointer<Core::Object> object(Core::CreateByName(name.c_str()));
        // Fatal, because the next lines go through the pointer.
        ASSERT_NE(object.Get(), nullptr) << name;
        EXPECT_EQ(std::string(object->GetClassName()), name);
        EXPECT_EQ(object->GetScriptEngine(), nullptr) << name;
        EXPECT_GT(object->GetSize(), 0u) << name;
    }
    EXPECT_EQ(Core::CreateByName("MyGame"), nullptr) << "the game is made by the program alone";
}

TEST(GameClassRegistration, EachClassTableHoldsExactlyTheListOfItsKind) {
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    lua_State* L = ScriptEngine::GetState();
    // Collects the string keys of a global table and ignores their values. A global that is
    // missing or not a table gives an empty set, which fails the checks below.
    auto keys = [L](const std::string& table) {
        std::set<std::string> names;
        lua_getglobal(L, table.c_str());
        if (lua_istable(L, -1)) {
            // A nil key asks lua_next for the first entry.
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                // The type is tested first because lua_tostring turns a number key into a string
                // in place, which would confuse the next lua_next.
                if (lua_type(L, -2) == LUA_TSTRING) names.insert(lua_tostring(L, -2));
                // Drops the value and leaves the key, from which lua_next goes on. At the end it
                // pops that key itself, so only the global remains to be popped.
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        return names;
    };
    const std::set<std::string> sprite = keys("cursorClass");
    // Fixing the size at 147 first matters: comparing classes only with each other would also pass
    // if all lacked the same method.
    ASSERT_EQ(sprite.size(), kSpriteList);
    for (const std::string& name : kSpriteClasses) EXPECT_EQ(keys(name), sprite) << name;
    const std::set<std::string> camera = keys("Camera0Class");
    ASSERT_EQ(camera.size(), kCameraList);
    for (const std::string& name : kCameraClasses) EXPECT_EQ(keys(name), camera) << name;
    const std::set<std::string> level = keys("MenuClass");
    ASSERT_EQ(level.size(), kLevelList);
    for (const std::string& name : kLevelClasses) EXPECT_EQ(keys(name), level) << name;
    ScriptEngine::Shutdown();
}

} // namespace
