// The food and small creatures in scripts: each class table offers the game classes'
// sprite list and nothing of its own, and `new` makes an object of the class with its
// machines, also without animations.
#include "tests/game/GameTestSupport.h"

#include "core/ScriptUserdata.h"
#include "core/SmartPointer.h"
#include "game/world/BBQClass.h"
#include "game/world/BBQFruitClass_T.h"
#include "game/world/BirdClass.h"
#include "game/world/BirdGlowClass.h"
#include "game/world/BirdShitClass.h"
#include "game/world/BunnyClass.h"
#include "game/world/GBunnyClass.h"

#include <functional>
#include <set>
#include <string>

namespace CritterScriptTestFile {

namespace {

class CritterScripts : public GameTest::ScriptApiTest {
protected:
    // Collects the string keys of a global table. A global that is no table gives an empty set,
    // and the Lua stack is left as it was on either path.
    std::set<std::string> Keys(const char* table) {
        std::set<std::string> names;
        lua_getglobal(L, table);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return names;
        }
        // lua_next takes the previous key from the stack, and nil asks for the first one.
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The type is tested first because lua_tostring turns a number key into a string in
            // place, which would confuse the next lua_next call.
            if (lua_type(L, -2) == LUA_TSTRING) names.insert(lua_tostring(L, -2));
            // Drops the value but keeps the key, from which the traversal goes on.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return names;
    }
    // The object a script made into the global `name`, counted from now on.
    Core::SmartPointer<Kelvane::Sprite> Made(const char* name, const char* scriptName) {
        lua_getglobal(L, name);
        void* object = Core::ToScriptObject(L, -1, scriptName);
        lua_pop(L, 1);
        // The smart pointer holds the object independently of the script's global, so it outlives
        // the global being cleared.
        return Core::SmartPointer<Kelvane::Sprite>(static_cast<Kelvane::Sprite*>(object));
    }
};

} // namespace

TEST_F(CritterScripts, EachClassIsMadeByNewWithItsMachinesAndOffersOnlyTheSpriteList) {
    const struct {
        const char* name;
        // The static casts rely on the row's name matching the object's real class. Three rows go
        // through BirdClass and share its GetBirdSM.
        std::function<bool(Kelvane::Sprite&)> hasMachines;
    } classes[] = {
        {"BBQClass", [](Kelvane::Sprite& s) { return dynamic_cast<BBQClass*>(&s) != nullptr; }},
        {"BirdClass", [](Kelvane::Sprite& s) { return static_cast<BirdClass&>(s).GetBirdSM() != nullptr; }},
        {"BirdGlowClass", [](Kelvane::Sprite& s) { return static_cast<BirdClass&>(s).GetBirdSM() != nullptr; }},
        {"BirdShitClass", [](Kelvane::Sprite& s) { return static_cast<BirdClass&>(s).GetBirdSM() != nullptr; }},
        {"BunnyClass",
         [](Kelvane::Sprite& s) { return static_cast<BunnyClass&>(s).GetBunnyAnimationSM() != nullptr; }},
        {"GBunnyClass",
         [](Kelvane::Sprite& s) {
             auto& bunny = static_cast<GBunnyClass&>(s);
             return bunny.GetBunnyAnimationSM() != nullptr && bunny.GetHoleAnimationSM() != nullptr;
         }},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> names = Keys(c.name);
        // An exact count also catches an added name that the list of absent ones below does not
        // mention.
        EXPECT_EQ(names.size(), 144u + 3u);
        for (const char* present : {"SetCurrentAnimationIndex", "IsCollidedWithSprite", "new", "className"})
            EXPECT_EQ(names.count(present), 1u) << present;
        for (const char* absent : {"Destroy", "Clone", "SetScript", "Update"}) EXPECT_EQ(names.count(absent), 0u) << absent;

        // Without animations and with an argument that is none, the object has its machines.
        for (const std::string arguments : {"", "3, 'not an animation'"}) {
            // On the second pass for BirdClass the script reads: made = BirdClass.new(3, 'not an
            // animation'). An empty result from Run means it raised no error.
            ASSERT_EQ(GameTest::Run(L, "made = " + std::string(c.name) + ".new(" + arguments + ")"), "");
            Core::SmartPointer<Kelvane::Sprite> made = Made("made", c.name);
            ASSERT_TRUE(made);
            EXPECT_STREQ(made->GetClassName(), c.name);
            EXPECT_EQ(made->GetAnimationsCount(), 0);
            EXPECT_TRUE(c.hasMachines(*made));
            // Called from the script and read back in C++, which shows that both sides hold the
            // same object.
            ASSERT_EQ(GameTest::Run(L, "made:SetVisible(false)"), "");
            EXPECT_FALSE(made->GetVisible()) << "the sprite list reaches the object";
            // Drops the script's hold before the next pass; the C++ pointer lets go at the end of
            // this one.
            ASSERT_EQ(GameTest::Run(L, "made = nil collectgarbage()"), "");
        }
    }
}

TEST_F(CritterScripts, ThePineappleIsInTheScriptsAndItsScriptConstructorBuildsItsMachine) {
    EXPECT_EQ(Keys("BBQFruitClass_T").size(), 144u + 3u);
    // The constructor is given the Lua state directly, so an empty stack stands for a call without
    // arguments.
    lua_settop(L, 0);
    Core::SmartPointer<BBQFruitClass_T> pineapple(new BBQFruitClass_T(L));
    ASSERT_NE(pineapple->GetPineSM(), nullptr);
    // The machine must already be in its starting state after construction, without an update.
    EXPECT_EQ(pineapple->GetPineSM()->GetCurrentIndex(), BBQFruitClass_T::kStay);
    EXPECT_EQ(pineapple->GetAnimationsCount(), 0);
}

} // namespace CritterScriptTestFile
