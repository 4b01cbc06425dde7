// The waterfall stage's player classes as scripts and the object stream know them: made by
// their registered names, with this class's machines always built, and read back by name.
#include "tests/game/Stage1TestSupport.h"

#include "core/File.h"
#include "core/Object.h"
#include "framework/script/ScriptObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace Stage1Test {
namespace Stage1ScriptTestFile {
namespace {

class Stage1Script : public GameTest::ScriptApiTest {};

// Gives null when the global holds an engine object of another class. The pop leaves the Lua stack
// as it was found, and the global itself still refers to the object afterwards.
template <class T>
T* Global(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    auto* object = dynamic_cast<T*>(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(L, -1)));
    lua_pop(L, 1);
    return object;
}

TEST_F(Stage1Script, TheScriptsMakeEachClassByItsName) {
    // Two classes are made by calling the class name and the camera through `new` with an
    // argument, so both ways of making an object are covered. The 60 is checked below as the
    // camera's field of view.
    ASSERT_EQ(GameTest::Run(L, "c = CharacterClass_S1() s = SpearClass_S1() k = Camera0Class_S1:new(60)"), "");
    EXPECT_EQ(GameTest::Eval(L, "c.className"), "CharacterClass_S1");
    EXPECT_EQ(GameTest::Eval(L, "s.className"), "SpearClass_S1");
    EXPECT_EQ(GameTest::Eval(L, "k.className"), "Camera0Class_S1");
    // The smart pointers hold references of their own for the rest of the test, beside those of
    // the Lua globals.
    Core::SmartPointer<CharacterClass_S1> character(Global<CharacterClass_S1>(L, "c"));
    Core::SmartPointer<SpearClass_S1> spear(Global<SpearClass_S1>(L, "s"));
    Core::SmartPointer<Camera0Class_S1> camera(Global<Camera0Class_S1>(L, "k"));
    ASSERT_NE(character.Get(), nullptr);
    ASSERT_NE(spear.Get(), nullptr);
    ASSERT_NE(camera.Get(), nullptr);
    // Without animations this class's machines are still built, owned by the object.
    ASSERT_NE(character->PlatformSM.Get(), nullptr);
    EXPECT_EQ(character->PlatformSM->GetOwner(), character.Get());
    EXPECT_EQ(character->PlatformSM->GetCurrentIndex(), CharacterClass_S1::kOnTheGround_S1);
    EXPECT_EQ(character->AnimationSM->GetCurrentIndex(), CharacterClass_S1::kAwaken_S1);
    ASSERT_NE(spear->MovingSM.Get(), nullptr);
    EXPECT_EQ(spear->MovingSM->GetOwner(), spear.Get());
    EXPECT_FLOAT_EQ(camera->GetFOV(), 60.0f);
}

TEST_F(Stage1Script, TheObjectStreamReadsThemBackByClassName) {
    Core::SmartPointer<CharacterClass_S1> character(new CharacterClass_S1());
    Core::SmartPointer<SpearClass_S1> spear(new SpearClass_S1());
    Core::MemoryFile file;
    file.WriteObject(character.Get());
    file.WriteObject(spear.Get());
    // A second file over the written bytes starts reading at the beginning. The objects must be
    // read in the order they were written, the character first.
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::SmartPointer<CharacterClass_S1> readCharacter;
    Core::SmartPointer<SpearClass_S1> readSpear;
    in >> readCharacter;
    in >> readSpear;
    // One check after both reads covers either of them, and it stands before the pointers are
    // used.
    ASSERT_FALSE(in.HasFailed());
    ASSERT_NE(readCharacter.Get(), nullptr);
    ASSERT_NE(readSpear.Get(), nullptr);
    // Neither object was in a level or ran a frame, so these are the states that construction
    // leaves. Reading them also shows that the machines exist in the copies.
    EXPECT_EQ(readCharacter->GameSM->GetCurrentIndex(), CharacterClass::kPlay);
    EXPECT_EQ(readSpear->MovingSM->GetCurrentIndex(), SpearClass::kNotHolding);
}

} // namespace
} // namespace Stage1ScriptTestFile
} // namespace Stage1Test
