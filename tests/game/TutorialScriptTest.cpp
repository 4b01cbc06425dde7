// The tutorial's classes in scripts: each is made by `new` under its own class name with
// its own machines, offering the game classes' list; the camera takes its field of view
// from the script.
#include "tests/game/GameTestSupport.h"

#include "bindings/LuaBinding.h"
#include "core/ScriptUserdata.h"
#include "core/SmartPointer.h"
#include "game/app/Camera0Class_T.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/SpearClass_T.h"
#include "game/world/Mushroom_T.h"

#include <functional>
#include <string>

namespace TutorialScriptTestFile {

namespace {

class TutorialScripts : public GameTest::ScriptApiTest {
protected:
    // Fetches what the test's script stored in the global `made`. Popping the stack copy is
    // harmless because the global still refers to the object while the smart pointer is built.
    Core::SmartPointer<Kelvane::Sprite> Made(const char* scriptName) {
        lua_getglobal(L, "made");
        void* object = Core::ToScriptObject(L, -1, scriptName);
        lua_pop(L, 1);
        return Core::SmartPointer<Kelvane::Sprite>(static_cast<Kelvane::Sprite*>(object));
    }
};

} // namespace

// Each row pairs a script class name with a check that casts to that same class, so a name and its
// cast must be changed together.
TEST_F(TutorialScripts, EachSpriteClassIsMadeByNewWithItsOwnMachines) {
    const struct {
        const char* name;
        std::function<bool(Kelvane::Sprite&)> hasMachines;
    } classes[] = {
        {"CharacterClass_T",
         [](Kelvane::Sprite& s) {
             auto& c = static_cast<CharacterClass_T&>(s);
             // The null checks come first: && stops at a missing machine before AnimationSM is
             // dereferenced for its owner and state.
             return c.PlatformSM && c.AnimationSM && c.GameSM && c.AnimationSM->GetOwner() == &c &&
                    c.AnimationSM->GetCurrentIndex() == CharacterClass_T::AnimState::kAwaken;
         }},
        {"SpearClass_T",
         [](Kelvane::Sprite& s) {
             auto& spear = static_cast<SpearClass_T&>(s);
             return spear.MovingSM && spear.MovingSM->GetOwner() == &spear;
         }},
        {"Mushroom_T",
         [](Kelvane::Sprite& s) {
             auto& mushroom = static_cast<Mushroom_T&>(s);
             return mushroom.mushSM && mushroom.mushSM->GetCurrentIndex() == Mushroom_T::kStop;
         }},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(GameTest::Run(L, std::string("made = ") + c.name + ".new()"), "");
        // Held from here to the end of the pass, so the object does not depend on the script's
        // reference alone.
        Core::SmartPointer<Kelvane::Sprite> made = Made(c.name);
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->GetClassName(), c.name);
        EXPECT_EQ(GameTest::Eval(L, "made.className"), c.name);
        EXPECT_TRUE(c.hasMachines(*made));
        ASSERT_EQ(GameTest::Run(L, "made:SetVisible(false)"), "");
        EXPECT_FALSE(made->GetVisible());
        // Clears the global and collects at once, while the C++ pointer still holds the object;
        // the next row then starts with `made` empty.
        ASSERT_EQ(GameTest::Run(L, "made = nil collectgarbage()"), "");
    }
}

TEST_F(TutorialScripts, TheTutorialCameraTakesItsFieldOfViewFromTheScript) {
    // The colon passes the class itself as the first argument, so 60 arrives second; with no
    // number given, the field of view is expected to be 45. Eval gives text, hence the quoted
    // numbers.
    for (const auto& c :
         {std::make_pair("Camera0Class_T:new()", "45"), std::make_pair("Camera0Class_T:new(60)", "60")}) {
        SCOPED_TRACE(c.first);
        // The chunk both sets the global, which the later Eval calls read, and returns the camera,
        // which lua_pcall leaves on top of the stack for CheckObject.
        ASSERT_EQ(luaL_loadstring(L, (std::string("camera = ") + c.first + " return camera").c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        Core::SmartPointer<Camera0Class_T> held(LuaBinding<Camera0Class_T>::CheckObject(L, -1));
        lua_pop(L, 1);
        ASSERT_TRUE(held);
        EXPECT_EQ(GameTest::Eval(L, "camera:GetFOV()"), c.second);
        EXPECT_EQ(GameTest::Eval(L, "camera.className"), "Camera0Class_T");
        GameTest::Run(L, "camera = nil");
    }
}

} // namespace TutorialScriptTestFile
