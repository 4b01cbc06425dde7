// The character's records and copies: a save taken with the machines part-way through
// their states loads back into a new character (by its registered name) as it was, a
// damaged record fails without changing the machine it cut, and a copy carries its own
// machines in the same states. Also its script constructor.
#include "tests/game/CharacterTestSupport.h"

#include "core/File.h"
#include "core/Object.h"
#include "framework/SpriteAnimation.h"
#include "framework/script/ScriptObjects.h"
#include "tests/support/FakeTexture.h"

#include <string>
#include <vector>

using namespace CharacterTest;
using C = CharacterClass;

namespace {

std::vector<std::uint8_t> Bytes(Core::Object& object) {
    Core::MemoryFile file;
    object.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

std::vector<std::uint8_t> MachineBytes(C& character) {
    std::vector<std::uint8_t> all;
    for (C::Machine* machine : {character.PlatformSM.Get(), character.AnimationSM.Get(), character.GameSM.Get()}) {
        const std::vector<std::uint8_t> bytes = Bytes(*machine);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

Core::SmartPointer<C> NewCharacter() {
    Core::SmartPointer<Core::Object> made(Core::CreateByName("CharacterClass"));
    return Core::SmartPointer<C>(dynamic_cast<C*>(made.Get()));
}

class CharacterRecords : public CharacterStage {
public:
    // Eating (0.8 s, part-way), on the ground, and winning (2 s, part-way).
    void StartMidState() {
        Start();
        WakeUp();
        Hold(C::kSquatKey);
        Step(2);
        ASSERT_EQ(AnimationState(), C::kSquat);
        Character().ate = true;
        Step(10);
        ASSERT_EQ(AnimationState(), C::kEat);
        Character().GameSM->RequestState(C::kWin);
        Step(7);
        ASSERT_EQ(GameState(), C::kWin);
    }
};

} // namespace

TEST_F(CharacterRecords, ASaveMidStateLoadsIntoANewCharacterAsItWas) {
    StartMidState();
    C& character = Character();
    const std::vector<std::uint8_t> saved = Bytes(character);

    Core::SmartPointer<C> loaded = NewCharacter();
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_STREQ(loaded->GetClassName(), "CharacterClass");
    Core::MemoryFile file(saved.data(), saved.size());
    loaded->Load(file);
    ASSERT_FALSE(file.HasFailed());
    EXPECT_EQ(file.GetBytesLeft(), 0u);
    EXPECT_EQ(loaded->AnimationSM->GetCurrentIndex(), C::kEat);
    EXPECT_FLOAT_EQ(loaded->AnimationSM->GetTimeInState(), character.AnimationSM->GetTimeInState());
    EXPECT_GT(loaded->AnimationSM->GetTimeInState(), 0.1f);
    EXPECT_EQ(loaded->GameSM->GetCurrentIndex(), C::kWin);
    EXPECT_FLOAT_EQ(loaded->GameSM->GetTimeInState(), character.GameSM->GetTimeInState());
    EXPECT_EQ(loaded->PlatformSM->GetCurrentIndex(), C::kOnTheGround);
    EXPECT_EQ(loaded->GetCurrentAnimationIndex(), C::kEatAnimation);
    EXPECT_FLOAT_EQ(loaded->GetPositionX(), character.GetPositionX());
    EXPECT_EQ(MachineBytes(*loaded), MachineBytes(character)) << "saved again, the same machines";
    // The machines act on the character they were loaded into.
    EXPECT_EQ(loaded->AnimationSM->GetOwner(), loaded.Get());

    // The record is the sprite's and then the three machines', nothing else.
    Core::SmartPointer<Kelvane::Sprite> plain(new Kelvane::Sprite());
    Core::MemoryFile spritePart(saved.data(), saved.size());
    plain->Load(spritePart);
    ASSERT_FALSE(spritePart.HasFailed());
    EXPECT_EQ(spritePart.GetBytesLeft(), MachineBytes(character).size());
}

TEST_F(CharacterRecords, ADamagedRecordFailsAndLeavesTheMachineItCutAsItWas) {
    StartMidState();
    C& character = Character();
    const std::vector<std::uint8_t> saved = Bytes(character);
    const std::size_t machines = MachineBytes(character).size();
    const std::size_t spriteBytes = saved.size() - machines;

    Core::SmartPointer<C> target = NewCharacter();
    const std::vector<std::uint8_t> fresh = MachineBytes(*target);
    const std::size_t gameStart = saved.size() - Bytes(*character.GameSM).size();
    // Every cut: the stream fails. Cut inside the sprite part, no machine is touched; cut
    // inside the game machine's part, that machine stays as it was.
    // Every cut in the machines' part; in the sprite's part, a sample and its last bytes.
    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < spriteBytes; length += 11) cuts.push_back(length);
    for (std::size_t length = spriteBytes > 3 ? spriteBytes - 3 : 0; length < saved.size(); ++length)
        cuts.push_back(length);
    for (std::size_t length : cuts) {
        Core::SmartPointer<C> into = NewCharacter();
        Core::MemoryFile file(saved.data(), length);
        into->Load(file);
        EXPECT_TRUE(file.HasFailed()) << length;
        if (length < spriteBytes) {
            EXPECT_EQ(MachineBytes(*into), fresh) << length;
        }
        if (length >= gameStart) {
            EXPECT_EQ(Bytes(*into->GameSM), Bytes(*target->GameSM)) << length;
            EXPECT_EQ(into->GameSM->GetCurrentIndex(), C::kPlay) << length;
        }
    }

    // A state index outside the machine (the animation machine's current state) fails the
    // stream and leaves that machine as it was.
    const std::size_t animationEnd = gameStart;
    // Its record ends with time, current, pending, initial (4 bytes each) and entering.
    const std::size_t current = animationEnd - 1 - 4 * 3;
    for (std::int32_t bad : {11, -1, 1000000}) {
        std::vector<std::uint8_t> damaged = saved;
        for (int i = 0; i < 4; ++i) damaged[current + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bad >> (8 * i));
        Core::SmartPointer<C> into = NewCharacter();
        Core::MemoryFile file(damaged.data(), damaged.size());
        into->Load(file);
        EXPECT_TRUE(file.HasFailed()) << bad;
        EXPECT_EQ(into->AnimationSM->GetCurrentIndex(), C::kAwaken) << bad;
        EXPECT_EQ(into->GameSM->GetCurrentIndex(), C::kPlay) << bad;
    }
    // The same index made valid is taken: the offset is the one meant.
    std::vector<std::uint8_t> valid = saved;
    valid[current] = static_cast<std::uint8_t>(C::kPick);
    Core::SmartPointer<C> into = NewCharacter();
    Core::MemoryFile file(valid.data(), valid.size());
    into->Load(file);
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(into->AnimationSM->GetCurrentIndex(), C::kPick);
}

TEST_F(CharacterRecords, ThroughTheObjectStreamTheCharacterComesBackByItsClassName) {
    StartMidState();
    Core::MemoryFile file;
    file.WriteObject(&Character());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::SmartPointer<C> read;
    in >> read;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_NE(read.Get(), nullptr);
    EXPECT_EQ(read->AnimationSM->GetCurrentIndex(), C::kEat);
    EXPECT_EQ(read->GameSM->GetCurrentIndex(), C::kWin);
}

TEST_F(CharacterRecords, ACopyCarriesItsOwnMachinesInTheSameStates) {
    StartMidState();
    C& character = Character();
    Core::SmartPointer<C> copy(dynamic_cast<C*>(character.Clone()));
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_STREQ(copy->GetClassName(), "CharacterClass");
    EXPECT_EQ(MachineBytes(*copy), MachineBytes(character));
    for (C::Machine* machine : {copy->PlatformSM.Get(), copy->AnimationSM.Get(), copy->GameSM.Get()})
        EXPECT_EQ(machine->GetOwner(), copy.Get());
    EXPECT_NE(copy->AnimationSM.Get(), character.AnimationSM.Get());

    // Stepped on its own, the copy's machine moves on and the original's does not.
    const std::vector<std::uint8_t> original = MachineBytes(character);
    // Its members are not copied: they are the start values until it enters a level.
    copy->dead = false;
    for (int i = 0; i < 60; ++i) copy->AnimationSM->UpdateWithOwner(1.0f / 60.0f);
    EXPECT_EQ(copy->AnimationSM->GetCurrentIndex(), C::kSquat) << "the meal is over";
    EXPECT_EQ(MachineBytes(character), original);
    EXPECT_EQ(character.AnimationSM->GetCurrentIndex(), C::kEat);

    // In a layer under another name, the copy starts afresh and plays on its own.
    copy->SetName("character2");
    ASSERT_TRUE(Front().AddGameObject(copy.Get()));
    copy->walkForce = 0;
    Step();
    EXPECT_EQ(copy->walkForce, 240) << "started";
    EXPECT_EQ(character.AnimationSM->GetCurrentIndex(), C::kEat);
}

namespace {

class CharacterScript : public GameTest::ScriptApiTest {};

} // namespace

TEST_F(CharacterScript, TheScriptConstructorTakesItsAnimationsAndAlwaysBuildsTheMachines) {
    Core::SmartPointer<Kelvane::SpriteAnimation> animations[2];
    for (auto& animation : animations) {
        animation = new Kelvane::SpriteAnimation(
            Core::SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(32, 16, "strip.png")), 2, 1,
            std::vector<float>{0.1f, 0.1f});
    }
    animations[0]->PushToLua(L);
    lua_setglobal(L, "stand");
    animations[1]->PushToLua(L);
    lua_setglobal(L, "walk");
    ASSERT_EQ(GameTest::Run(L, "made = CharacterClass:new(stand, walk) bare = CharacterClass()"), "");
    EXPECT_EQ(GameTest::Eval(L, "made.className"), "CharacterClass");
    for (const char* name : {"made", "bare"}) {
        lua_getglobal(L, name);
        auto* character = dynamic_cast<C*>(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(L, -1)));
        lua_pop(L, 1);
        Core::SmartPointer<C> held(character);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->GetAnimationsCount(), std::string(name) == "made" ? 2 : 0) << name;
        ASSERT_NE(character->PlatformSM.Get(), nullptr) << name;
        ASSERT_NE(character->AnimationSM.Get(), nullptr) << name;
        ASSERT_NE(character->GameSM.Get(), nullptr) << name;
        EXPECT_EQ(character->AnimationSM->GetOwner(), character);
        EXPECT_EQ(character->AnimationSM->GetCurrentIndex(), C::kAwaken);
        EXPECT_EQ(character->PlatformSM->GetCurrentIndex(), C::kOnTheGround);
        EXPECT_EQ(character->GameSM->GetCurrentIndex(), C::kPlay);
        EXPECT_EQ(character->GetScriptEngine(), nullptr);
    }
}
