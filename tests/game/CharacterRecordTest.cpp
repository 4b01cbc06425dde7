// The character's records and copies: a save taken with the machines part-way through
// their states loads back into a new character (by its registered name) as it was, its
// fields too, for every character class, with what the power level derives rebuilt after
// the load; a record of the layout before the fields still reads; a damaged record or
// unsound fields fail without changing what they cut; and a copy carries its own machines
// in the same states. Also its script constructor, and, in the real game, the hero of
// each stage saved awake and awake again in the loaded game.
#include "tests/game/FirstVersionRecord.h"
#include "tests/game/CharacterTestSupport.h"

#include "tests/game/Stage1TestSupport.h"
#include "tests/game/StagePixelSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Object.h"
#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "framework/SpriteAnimation.h"
#include "framework/StateFields.h"
#include "framework/StateHash.h"
#include "framework/script/ScriptObjects.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterClass_T.h"
#include "tests/support/FakeTexture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace CharacterRecordTestFile {

using namespace CharacterTest;
using C = CharacterClass;

namespace {

std::vector<std::uint8_t> Bytes(Core::Object& object, std::uint32_t version = Core::File::kNewestRecordVersion) {
    Core::MemoryFile file;
    file.SetRecordVersion(version);
    object.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// CharacterClassFields as the record holds them.
std::vector<std::uint8_t> FieldBytes(C& character) {
    Core::MemoryFile file;
    Kelvane::SaveFields(file, static_cast<CharacterClassFields&>(character));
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

    EXPECT_EQ(FieldBytes(*loaded), FieldBytes(character)) << "the fields came back";
    EXPECT_TRUE(loaded->squatRequested);
    EXPECT_FALSE(loaded->asleep);
    EXPECT_FALSE(loaded->dead);

    // The record is the sprite's, the three machines' and the fields, nothing else.
    Core::SmartPointer<Kelvane::Sprite> plain(new Kelvane::Sprite());
    Core::MemoryFile spritePart(saved.data(), saved.size());
    plain->Load(spritePart);
    ASSERT_FALSE(spritePart.HasFailed());
    EXPECT_EQ(spritePart.GetBytesLeft(), MachineBytes(character).size() + FieldBytes(character).size());
}

TEST_F(CharacterRecords, ADamagedRecordFailsAndLeavesTheMachineItCutAsItWas) {
    StartMidState();
    C& character = Character();
    const std::vector<std::uint8_t> saved = Bytes(character);
    const std::size_t fields = FieldBytes(character).size();
    const std::size_t machines = MachineBytes(character).size();
    const std::size_t spriteBytes = saved.size() - machines - fields;

    Core::SmartPointer<C> target = NewCharacter();
    const std::vector<std::uint8_t> fresh = MachineBytes(*target);
    const std::vector<std::uint8_t> freshFields = FieldBytes(*target);
    const std::size_t gameEnd = saved.size() - fields;
    const std::size_t gameStart = gameEnd - Bytes(*character.GameSM).size();
    // Every cut: the stream fails. Cut inside the sprite part, no machine is touched; cut
    // inside the game machine's part, that machine stays as it was; cut inside the
    // fields, none of them changes.
    // Every cut in the machines' and fields' part; in the sprite's part, a sample and its
    // last bytes.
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
        if (length >= gameStart && length < gameEnd) {
            EXPECT_EQ(Bytes(*into->GameSM), Bytes(*target->GameSM)) << length;
            EXPECT_EQ(into->GameSM->GetCurrentIndex(), C::kPlay) << length;
        }
        EXPECT_EQ(FieldBytes(*into), freshFields) << length;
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
    // Its fields are not copied: they are the start values until it enters a level.
    copy->dead = false;
    copy->asleep = false;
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

std::uint64_t StateHashOf(C& character) {
    Kelvane::StateHash hash;
    character.AddToStateHash(hash);
    return hash.GetValue();
}

// The record's own parts after the base part: a variant's machines, then its fields of
// `ownFields` bytes. A machine's record has the same size in every state, so the base
// part's size is that of the layout every class's record starts with.
std::size_t BasePartSize(C& character) { return CharacterTest::VariantBasePart(character).size(); }

// The record as a build before the fields wrote it: the sprite (in that build's layout)
// and the machines only.
std::vector<std::uint8_t> OlderLayout(C& character, std::size_t ownFields) {
    const std::vector<std::uint8_t> record = Bytes(character, 1);
    const std::size_t baseEnd = CharacterTest::VariantBasePart(character, 1).size();
    const std::size_t baseFields = FieldBytes(character).size();
    std::vector<std::uint8_t> older(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(baseEnd - baseFields));
    older.insert(older.end(), record.begin() + static_cast<std::ptrdiff_t>(baseEnd),
                 record.end() - static_cast<std::ptrdiff_t>(ownFields));
    return older;
}

// The machines that run, then the record's machines after the base part (a variant's).
std::vector<std::uint8_t> SixMachineBytes(C& character, std::size_t ownFields) {
    std::vector<std::uint8_t> all = MachineBytes(character);
    const std::vector<std::uint8_t> record = Bytes(character);
    all.insert(all.end(), record.begin() + static_cast<std::ptrdiff_t>(BasePartSize(character)),
               record.end() - static_cast<std::ptrdiff_t>(ownFields));
    return all;
}

template <class Character>
std::function<void(C&)> RaiseTo(std::int32_t level) {
    return [level](C& character) {
        auto& own = dynamic_cast<Character&>(character);
        own.powerLevel = level;
        own.ApplyPowerLevel();
    };
}

// A variant's own fields as the record holds them, and their size.
template <class Character, class Fields>
std::vector<std::uint8_t> OwnFields(C& character) {
    Core::MemoryFile file;
    Kelvane::SaveFields(file, static_cast<Fields&>(dynamic_cast<Character&>(character)));
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}
template <class Character, class Fields>
std::size_t OwnFieldBytes(C& character) {
    return OwnFields<Character, Fields>(character).size();
}

// Each character class on the character's stage.
struct Variant {
    const char* className;
    std::function<StageContents()> contents;
    std::int32_t startPower;
    std::int32_t raisedPower;
    std::function<void(C&)> raise;  // through the class's own ApplyPowerLevel
    bool mountsMorpher;
    // The class's own fields: the size of their record, values no start gives them, and
    // the check that those came back.
    std::function<std::size_t(C&)> ownFieldBytes;
    std::function<void(C&)> setOwn;
    std::function<void(C&)> expectOwn;
};

StageContents Stage2Contents() {
    StageContents contents;
    contents.makeCharacter = [] { return new CharacterClass_S2(); };
    contents.powerFrames = 5;
    contents.characterAnimations = 15;
    contents.tree = false;
    return contents;
}

std::vector<Variant> Variants() {
    const auto none = [](C&) {};
    const auto noFields = [](C&) { return std::size_t{0}; };
    StageContents tutorial;
    tutorial.tutorial = true;
    return {
        {"CharacterClass", [] { return StageContents(); }, 0, 1, RaiseTo<C>(1), true, noFields, none, none},
        {"CharacterClass_T", [tutorial] { return tutorial; }, 0, 1, RaiseTo<CharacterClass_T>(1), false, noFields,
         none, none},
        {"CharacterClass_S1", [] { return Stage1Test::Contents(); }, 2, 3, RaiseTo<CharacterClass_S1>(3), true,
         OwnFieldBytes<CharacterClass_S1, CharacterClass_S1Fields>,
         [](C& character) {
             auto& own = dynamic_cast<CharacterClass_S1&>(character);
             own.climbDistX = 3.5f;
             own.climbDistY = 7.25f;
             own.climbIndex = 7;
             own.climbOffsetX = -12.0f;
             own.climbFromTop = true;
         },
         [](C& character) {
             const auto& own = dynamic_cast<CharacterClass_S1&>(character);
             EXPECT_FLOAT_EQ(own.climbDistX, 3.5f);
             EXPECT_FLOAT_EQ(own.climbDistY, 7.25f);
             EXPECT_EQ(own.climbIndex, 7);
             EXPECT_FLOAT_EQ(own.climbOffsetX, -12.0f);
             EXPECT_TRUE(own.climbFromTop);
         }},
        {"CharacterClass_S2", Stage2Contents, 3, 4, RaiseTo<CharacterClass_S2>(4), true,
         OwnFieldBytes<CharacterClass_S2, CharacterClass_S2Fields>,
         [](C& character) {
             auto& own = dynamic_cast<CharacterClass_S2&>(character);
             own.tookOff = true;
             own.fallSpeed = 21;
             own.creditPage = 4;
             own.endingFrames = 17;
         },
         [](C& character) {
             const auto& own = dynamic_cast<CharacterClass_S2&>(character);
             EXPECT_TRUE(own.tookOff);
             EXPECT_EQ(own.fallSpeed, 21);
             EXPECT_EQ(own.creditPage, 4);
             EXPECT_EQ(own.endingFrames, 17);
         }},
    };
}

} // namespace

// Saved awake part-way through a level at a new power level, each class's character reads
// back into a new object with every field as it was; the rebuild after a load shows the
// power level on the indicator and carries "morpher" again, without the pop or the
// transformation of a change. A record of the layout before the fields reads in full
// with the version it names, and leaves the fields as they were.
TEST_F(CharacterRecords, EachCharacterClassComesBackAwakeAtItsPowerLevelAndReadsTheOlderLayout) {
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.className);
        ASSERT_NO_FATAL_FAILURE(Start(v.contents()));
        {
            C& character = Character();
            ASSERT_STREQ(character.GetClassName(), v.className);
            EXPECT_EQ(character.powerLevel, v.startPower);
            ASSERT_GE(StepUntil([&] { return character.GetCurrentFrameIndex() == 0 && !character.IsPlaying(); }, 300),
                      0);
            Tap(C::kJumpKey);
            ASSERT_GE(StepUntil([&] { return !character.asleep; }, 300), 0);
            v.raise(character);
            ASSERT_GE(StepUntil([&] { return character.morphDone && character.controlsEnabled && !Find("pCopy"); },
                                300),
                      0);
            Step(2);
            character.levelFinished = true;
            character.won = true;
            character.canJump = false;
            character.chargeCounter = 37;
            v.setOwn(character);
            const std::int32_t jumpForce = character.jumpForce;

            Core::MemoryFile out;
            out.WriteObject(&character);
            Core::MemoryFile in(out.GetData(), out.GetSize());
            Core::SmartPointer<Core::Object> read(in.ReadObject());
            ASSERT_FALSE(in.HasFailed());
            auto* loaded = dynamic_cast<C*>(read.Get());
            ASSERT_NE(loaded, nullptr);
            EXPECT_STREQ(loaded->GetClassName(), v.className);
            EXPECT_EQ(loaded->powerLevel, v.raisedPower);
            EXPECT_FALSE(loaded->asleep) << "a loaded hero does not lie down again";
            EXPECT_FALSE(loaded->dead);
            EXPECT_TRUE(loaded->levelFinished);
            EXPECT_TRUE(loaded->won);
            EXPECT_FALSE(loaded->canJump);
            EXPECT_EQ(loaded->chargeCounter, 37);
            EXPECT_EQ(loaded->jumpForce, jumpForce);
            v.expectOwn(*loaded);
            EXPECT_EQ(StateHashOf(*loaded), StateHashOf(character)) << "the state a replay compares";

            // The stage's indicator at another frame and "morpher" carried by nothing: the
            // rebuild puts both back as the power level has them.
            Kelvane::Sprite& power = *Find("power");
            Kelvane::Sprite& morpher = *Find("morpher");
            power.SetCurrentFrameIndex(0, false);
            if (Kelvane::GameObject* carrier = morpher.GetMountParent()) carrier->UnMount(morpher);
            Collision2D::DynamicObject& collision = *character.GetCollisionObject();
            collision.SetCanCollid(3, false);
            collision.SetCanCollid(5, true);
            loaded->RebuildAfterLoad();
            EXPECT_EQ(power.GetCurrentFrameIndex(), v.raisedPower);
            EXPECT_EQ(Find("pCopy"), nullptr) << "no pop";
            EXPECT_TRUE(loaded->morphDone) << "no transformation";
            EXPECT_TRUE(loaded->controlsEnabled);
            EXPECT_EQ(loaded->jumpForce, jumpForce);
            EXPECT_EQ(morpher.GetMountParent() == loaded, v.mountsMorpher);
            // The golden bird's level opens Z 3 to the character and closes Z 5.
            const bool full = v.raisedPower == CharacterClass_S2::kFullPowerLevel;
            EXPECT_EQ(collision.GetCanCollid(3), full);
            EXPECT_EQ(collision.GetCanCollid(5), !full);
            if (Kelvane::GameObject* carrier = morpher.GetMountParent()) carrier->UnMount(morpher);

            // The older layout, from a copy that no layer holds.
            Core::SmartPointer<Core::Object> copied(character.Clone());
            C& copy = dynamic_cast<C&>(*copied);
            const std::size_t ownFields = v.ownFieldBytes(copy);
            const std::vector<std::uint8_t> older = OlderLayout(copy, ownFields);
            Core::SmartPointer<Core::Object> made(Core::CreateByName(v.className));
            C& old = dynamic_cast<C&>(*made);
            const std::vector<std::uint8_t> fresh = FieldBytes(old);
            ASSERT_TRUE(FirstVersion::LoadInto(old, older));
            EXPECT_EQ(SixMachineBytes(old, ownFields), SixMachineBytes(copy, ownFields));
            EXPECT_EQ(FieldBytes(old), fresh) << "the fields keep what they held";
            EXPECT_EQ(old.powerLevel, v.startPower);
        }
        m_Harness.reset();
    }
}

// Values a record may not bring: each fails the stream and leaves the fields it came with
// as they were, while the same record with sound values reads.
TEST_F(CharacterRecords, UnsoundFieldsFailTheRecordAndChangeNothing) {
    Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Fields = std::function<std::vector<std::uint8_t>(C&)>;
    const Fields base = FieldBytes;
    const Fields stage1 = OwnFields<CharacterClass_S1, CharacterClass_S1Fields>;
    const Fields stage2 = OwnFields<CharacterClass_S2, CharacterClass_S2Fields>;
    struct Case {
        const char* what;
        const char* className;
        std::function<void(C&)> spoil;
        Fields fields;  // the fields the spoilt value is read with
    };
    const Case cases[] = {
        {"power level 5", "CharacterClass", [](C& c) { c.powerLevel = 5; }, base},
        {"power level -1", "CharacterClass_S2", [](C& c) { c.powerLevel = -1; }, base},
        {"charge count at the int's end", "CharacterClass", [](C& c) { c.chargeCounter = INT32_MIN; }, base},
        {"walk force far beyond the game's", "CharacterClass_T", [](C& c) { c.walkForce = 1 << 24; }, base},
        {"saved velocity not a number", "CharacterClass",
         [nan](C& c) { c.savedVelocity = Math::Vector2D(nan, 0.0f); }, base},
        {"climb offset not a number", "CharacterClass_S1",
         [nan](C& c) { dynamic_cast<CharacterClass_S1&>(c).climbOffsetX = nan; }, stage1},
        {"climb index below -1", "CharacterClass_S1",
         [](C& c) { dynamic_cast<CharacterClass_S1&>(c).climbIndex = -2; }, stage1},
        {"credit page at the int's end", "CharacterClass_S2",
         [](C& c) { dynamic_cast<CharacterClass_S2&>(c).creditPage = INT32_MAX; }, stage2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto make = [&] {
            Core::SmartPointer<Core::Object> made(Core::CreateByName(c.className));
            return Core::SmartPointer<C>(dynamic_cast<C*>(made.Get()));
        };
        Core::SmartPointer<C> source = make();
        ASSERT_NE(source.Get(), nullptr);
        source->asleep = false;
        source->powerLevel = 1;
        {
            Core::SmartPointer<C> into = make();
            const std::vector<std::uint8_t> sound = Bytes(*source);
            Core::MemoryFile file(sound.data(), sound.size());
            into->Load(file);
            ASSERT_FALSE(file.HasFailed()) << "sound values read";
            EXPECT_FALSE(into->asleep);
        }
        c.spoil(*source);
        const std::vector<std::uint8_t> spoilt = Bytes(*source);
        Core::SmartPointer<C> into = make();
        Core::SmartPointer<C> untouched = make();
        Core::MemoryFile file(spoilt.data(), spoilt.size());
        into->Load(file);
        EXPECT_TRUE(file.HasFailed());
        EXPECT_EQ(c.fields(*into), c.fields(*untouched));
    }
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

namespace {

// The real game's stages, saved with their hero awake and read back into a fresh game.
class LoadedHero : public StagePixels::StageWithOwnSaves {};

} // namespace

TEST_F(LoadedHero, OnEveryStageAHeroSavedAwakeIsStillAwakeInTheLoadedGame) {
    const auto hero = [] { return Kelvane::FindObject<CharacterClass>("character"); };
    for (std::uint32_t stage : {0u, 1u, 2u}) {
        SCOPED_TRACE(stage);
        ASSERT_NO_FATAL_FAILURE(StartOn(stage));
        ASSERT_NE(hero(), nullptr);
        ASSERT_GE(m_Harness->StepUntil([&] { return hero()->GetCurrentFrameIndex() == 0 && !hero()->IsPlaying(); }, 300),
                  0);
        m_Harness->PressKey(CharacterClass::kJumpKey);
        ASSERT_GE(m_Harness->StepUntil([&] { return !hero()->asleep; }, 300), 0);
        m_Harness->Step(10);
        const std::int32_t power = hero()->powerLevel;
        const std::string name = "awake-" + std::to_string(stage);
        ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath(name.c_str())));

        m_Harness.reset();
        m_Harness = std::make_unique<GameTest::GameHarness>();
        ASSERT_TRUE(m_Harness->Step());
        ASSERT_TRUE(Load(name));
        ASSERT_NE(hero(), nullptr);
        EXPECT_FALSE(hero()->asleep);
        EXPECT_EQ(hero()->powerLevel, power);
        m_Harness->Step(60);
        EXPECT_FALSE(hero()->asleep) << "it stays up";
        EXPECT_NE(hero()->GetCurrentAnimationIndex(), CharacterClass::kSleepAnimation);
        const Kelvane::Sprite* indicator = GameTest::Find("power");
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->GetCurrentFrameIndex(), power);
        m_Harness.reset();
    }
}

} // namespace CharacterRecordTestFile
