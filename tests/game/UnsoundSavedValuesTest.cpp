// A saved game is outside input: a sealed save of the current version that holds a value
// play cannot give is refused whole, its message names the record and the value, and the
// running game goes on as it was. Each class has its table of (value, unsound value) rows,
// put into a live object of the real game on its level: the checked writer refuses the save
// in the words the load refuses the same save in, written without the checks.
#include "UnsoundSaveSupport.h"

#include "core/File.h"
#include "framework/StateFields.h"
#include "game/app/Camera0Class.h"
#include "game/app/Camera0Class_S1.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/GameLevelClass.h"
#include "game/app/MenuClass.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/SpearClass.h"
#include "game/world/BBQClass.h"
#include "game/world/BBQFruitClass_T.h"
#include "game/world/BullClass.h"
#include "game/world/BullTreeClass.h"
#include "game/world/MonkeyClass.h"
#include "game/world/Mushroom_S1.h"
#include "game/world/Mushroom_T.h"
#include "game/world/SuperBirdClass.h"
#include "game/world/TreeClass.h"
#include "game/world/Vines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace UnsoundSavedValuesTestFile {

using namespace UnsoundSaveTest;

namespace {

constexpr std::int32_t kMostInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeastInt = std::numeric_limits<std::int32_t>::min();
const float kNaN = std::nanf("");
const float kInf = std::numeric_limits<float>::infinity();

// One unsound value: the value's name in the refusal, and how a live object comes to hold
// it.
template <class T>
struct Row {
    const char* value;
    std::function<void(T&)> spoil;
};

class UnsoundRows : public UnsoundSave {
protected:
    template <class T>
    void ExpectEveryRowRefused(const char* record, const std::vector<Row<T>>& rows) {
        for (const Row<T>& row : rows) {
            SCOPED_TRACE(std::string(record) + ": " + row.value);
            ExpectRefusedAlike<T>(std::string(record) + "'s " + row.value, row.value, row.spoil);
        }
    }
};

TEST_F(UnsoundRows, OnTheMeadowEveryClassRefusesWhatPlayCannotGive) {
    ASSERT_NO_FATAL_FAILURE(Start(kMeadow));
    ExpectEveryRowRefused<MyGame>("the game", {
        {"food", [](MyGame& g) { g.food = -1e30f; }},
        {"food", [](MyGame& g) { g.food = kNaN; }},
        {"menu choice", [](MyGame& g) { g.menuChoice = 99; }},
        {"logo phase", [](MyGame& g) { g.logoPhase = kMostInt; }},
        {"logo count", [](MyGame& g) { g.logoCounter = kMostInt; }},
    });
    ExpectEveryRowRefused<CharacterClass>("the hero", {
        {"gravity", [](CharacterClass& c) { c.gravity = 1000000; }},
        {"jump force", [](CharacterClass& c) { c.jumpForce = -1000000; }},
        {"most jumps", [](CharacterClass& c) { c.maxJumps = -1000; }},
        {"jumps done", [](CharacterClass& c) { c.jumpsDone = kMostInt; }},
        {"power level", [](CharacterClass& c) { c.powerLevel = 3; }},
        {"power level", [](CharacterClass& c) { c.powerLevel = 4; }},
        {"horizontal force", [](CharacterClass& c) { c.forceX = kLeastInt; }},
        {"walk force", [](CharacterClass& c) { c.walkForce = -240; }},
        {"charge count", [](CharacterClass& c) { c.chargeCounter = kMostInt; }},
        {"saved velocity's x", [](CharacterClass& c) { c.paused = true, c.savedVelocity.x = kNaN; }},
    });
    ExpectEveryRowRefused<SpearClass>("the spear", {
        {"throw count", [](SpearClass& s) { s.throwFrames = -7; }},
        {"flight angle", [](SpearClass& s) { s.flightAngle = kInf; }},
        {"angle offset", [](SpearClass& s) { s.angleOffset = 90.0f; }},
        {"pick-up reach", [](SpearClass& s) { s.pickUpReach = kMostInt; }},
        {"saved velocity's y", [](SpearClass& s) { s.savedVelocity.y = -kInf; }},
    });
    ExpectEveryRowRefused<BullClass>("the bull", {
        {"range", [](BullClass& b) { b.range = kLeastInt; }},
        {"range", [](BullClass& b) { b.range = kMostInt; }},
        {"saved velocity's x", [](BullClass& b) { b.paused = true, b.savedVelocity.x = kNaN; }},
        {"saved velocity's y", [](BullClass& b) { b.paused = true, b.savedVelocity.y = kInf; }},
    });
    ExpectEveryRowRefused<TreeClass>("the falling tree", {
        {"angle", [](TreeClass& t) { t.angle = kNaN; }},
        {"fall step", [](TreeClass& t) { t.fallStep = -1; }},
    });
    ExpectEveryRowRefused<BullTreeClass>("the falling tree", {
        {"angle", [](BullTreeClass& t) { t.angle = 1e30f; }},
        {"fall step", [](BullTreeClass& t) { t.fallStep = kMostInt; }},
    });
    ExpectEveryRowRefused<BBQClass>("the roast", {
        {"reach", [](BBQClass& r) { r.reach = kMostInt; }},
        {"left bias", [](BBQClass& r) { r.biasLeft = 21; }},
        {"right bias", [](BBQClass& r) { r.biasRight = -1000; }},
    });
    ExpectEveryRowRefused<Camera0Class>("the camera", {
        {"follow point's x", [](Camera0Class& c) { c.followX = kNaN; }},
        {"follow point's y", [](Camera0Class& c) { c.followY = 1e30f; }},
    });
    ExpectEveryRowRefused<GameLevelClass>("the level's hunger bar", {
        {"full place", [](GameLevelClass& l) { l.barX = kInf; }},
        {"blink step", [](GameLevelClass& l) { l.blinkStep = 5.0f; }},
    });
}

TEST_F(UnsoundRows, AtTheWaterfallEveryClassRefusesWhatPlayCannotGive) {
    ASSERT_NO_FATAL_FAILURE(Start(kWaterfall));
    ExpectEveryRowRefused<CharacterClass_S1>("the hero", {
        {"power level", [](CharacterClass_S1& c) { c.powerLevel = 4; }},
        {"climb index", [](CharacterClass_S1& c) { c.climbIndex = -2; }},
        {"climb distance's x", [](CharacterClass_S1& c) { c.climbDistX = kNaN; }},
        {"climb offset", [](CharacterClass_S1& c) { c.climbOffsetX = -kInf; }},
    });
    ExpectEveryRowRefused<Camera0Class_S1>("the waterfall's camera", {
        {"left bound", [](Camera0Class_S1& c) { c.leftBound = kLeastInt; }},
        {"left bound", [](Camera0Class_S1& c) { c.leftBound = kMostInt; }},
    });
    ExpectEveryRowRefused<MonkeyClass>("the monkey", {
        {"count", [](MonkeyClass& m) { m.counter = kMostInt; }},
        {"hits", [](MonkeyClass& m) { m.hits = kMostInt; }},
        {"hits handled", [](MonkeyClass& m) { m.hits = 0, m.hitsHandled = 1; }},
        {"attack delay", [](MonkeyClass& m) { m.attackDelay = 61; }},
        {"saved velocity's x", [](MonkeyClass& m) { m.paused = true, m.savedVelocity.x = kNaN; }},
    });
    ExpectEveryRowRefused<Mushroom_S1>("the mushroom", {
        {"count", [](Mushroom_S1& m) { m.counter = -1; }},
        {"opacity", [](Mushroom_S1& m) { m.opacity = kNaN; }},
    });
    ExpectEveryRowRefused<Vines>("the vine", {
        {"number", [](Vines& v) { v.index = 99; }},
        {"last number", [](Vines& v) { v.lastIndex = -1; }},
    });
}

TEST_F(UnsoundRows, OnTheSummitEveryClassRefusesWhatPlayCannotGive) {
    ASSERT_NO_FATAL_FAILURE(Start(kSummit));
    ExpectEveryRowRefused<CharacterClass_S2>("the hero", {
        {"power level", [](CharacterClass_S2& c) { c.powerLevel = 5; }},
        {"credit page", [](CharacterClass_S2& c) { c.creditPage = kMostInt; }},
        {"fall speed", [](CharacterClass_S2& c) { c.fallSpeed = kLeastInt; }},
    });
    ExpectEveryRowRefused<Camera0Class_S2>("the summit's camera", {
        {"left bound", [](Camera0Class_S2& c) { c.minX = kLeastInt; }},
        {"floor", [](Camera0Class_S2& c) { c.minY = 0; }},
        {"ceiling", [](Camera0Class_S2& c) { c.maxY = kMostInt; }},
        {"sun's climb", [](Camera0Class_S2& c) { c.sunOffset = kNaN; }},
    });
    ExpectEveryRowRefused<SuperBirdClass>("the golden bird", {
        {"orbit angle", [](SuperBirdClass& b) { b.orbitAngle = kInf; }},
        {"orbit step", [](SuperBirdClass& b) { b.orbitStep = 100.0f; }},
        {"scatter", [](SuperBirdClass& b) { b.scatter = 7; }},
    });
    // The golden bird's bird part: its window, its start and its counts.
    ExpectEveryRowRefused<SuperBirdClass>("the bird", {
        {"count", [](SuperBirdClass& b) { b.counter = -1; }},
        {"opacity", [](SuperBirdClass& b) { b.opacity = kNaN; }},
        {"start's x", [](SuperBirdClass& b) { b.startX = kMostInt; }},
        {"reach", [](SuperBirdClass& b) { b.reach = -1; }},
    });
}

TEST_F(UnsoundRows, InTheTutorialEveryClassRefusesWhatPlayCannotGive) {
    ASSERT_NO_FATAL_FAILURE(Start(kTutorial));
    ExpectEveryRowRefused<CharacterClass_T>("the hero", {
        {"power level", [](CharacterClass_T& c) { c.powerLevel = 3; }},
        {"power level", [](CharacterClass_T& c) { c.powerLevel = -1; }},
    });
    ExpectEveryRowRefused<BBQFruitClass_T>("the pineapple", {
        {"saved velocity's x", [](BBQFruitClass_T& f) { f.paused = true, f.savedVelocity.x = kInf; }},
    });
    ExpectEveryRowRefused<Mushroom_T>("the mushroom", {
        {"count", [](Mushroom_T& m) { m.counter = kMostInt; }},
    });
}

TEST_F(UnsoundRows, OnTheMenuThePauseAndTheChoicesAreRefused) {
    ASSERT_NO_FATAL_FAILURE(Start(kMenu));
    ExpectEveryRowRefused<MenuClass>("the menu", {
        {"chosen button", [](MenuClass& m) { m.selected = 99; }},
    });
    // The menu has no dialog, so nothing there can have paused the game.
    const std::function<void(MyGame&)> pause = [](MyGame& g) { g.pause = true; };
    ExpectRefusedAlike<MyGame>("the game", "the pause is set in a level without the dialog", pause);
    ExpectRefused(SpoiledSave<MyGame>(pause), "the game", "the pause is set in a level without the dialog");
}

// A byte no writer gives, put into a sealed save where a flag or an index is stored, is
// refused in words that name the record, the field and its range: a flag of a creature's
// record and of the game's own, and the index of the game's level machine.
TEST_F(UnsoundRows, AFlagOrAnIndexNoWriterGivesIsRefusedByName) {
    ASSERT_NO_FATAL_FAILURE(Start(kMeadow));
    // `record` found once in `save`, `value` written `offset` bytes into it, the seal made
    // again over the changed record.
    auto patched = [](Bytes save, const Bytes& record, std::size_t offset, std::int32_t value, std::size_t width) {
        const auto at = std::search(save.begin(), save.end(), record.begin(), record.end());
        EXPECT_NE(at, save.end());
        if (at == save.end()) return Bytes();
        EXPECT_EQ(std::search(at + 1, save.end(), record.begin(), record.end()), save.end()) << "found twice";
        std::memcpy(&*(at + static_cast<std::ptrdiff_t>(offset)), &value, width);
        save.resize(save.size() - Kelvane::kSealSize);
        Kelvane::AppendSeal(save, Kelvane::kSavedGameSeal);
        return save;
    };
    auto fieldsOf = [](auto& fields) {
        Core::MemoryFile file;
        Kelvane::SaveFields(file, fields);
        return Bytes(file.GetData(), file.GetData() + file.GetSize());
    };

    // The bull's state, with values that make it stand out; `dead` leads it.
    BullFields bull;
    Bytes spoiled = SpoiledSave<BullClass>([&](BullClass& b) {
        b.range = 271828;
        b.savedVelocity = Math::Vector2D(314.25f, -271.75f);
        bull = b;
    });
    ExpectRefused(patched(spoiled, fieldsOf(bull), 0, 2, 1), "the bull's dead flag is 2", "outside 0 to 1");

    // The game's own state: `levelComplete` follows the food.
    MyGameFields game;
    spoiled = SpoiledSave<MyGame>([&](MyGame& g) {
        g.food = 77.125f;
        g.logoCounter = 918273;
        game = g;
    });
    ExpectRefused(patched(spoiled, fieldsOf(game), 4, 2, 1), "the game's levelComplete flag is 2", "outside 0 to 1");

    // The level machine's record ends with its current, next and first state indexes and
    // its entering flag.
    Bytes now;
    ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), now));
    Kelvane::AppendSeal(now, Kelvane::kSavedGameSeal);
    Core::MemoryFile machine;
    Game().GetLevelsManagementSM()->Save(machine);
    const Bytes record(machine.GetData(), machine.GetData() + machine.GetSize());
    const std::string states = std::to_string(Game().GetLevelsManagementSM()->GetStateCount() - 1);
    for (const std::int32_t index : {99, -5}) {
        ExpectRefused(patched(now, record, record.size() - 13, index, 4),
                      "the state machine levelsManagementSM's current state index is " + std::to_string(index),
                      "outside 0 to " + states);
    }

    // The game's level indexes follow its resolution: the current one, then the starting
    // one. The levels' own records, before them, may hold the same size: the last is the
    // game's.
    const std::int32_t fields[3] = {Game().GetResolutionWidth(), Game().GetResolutionHeight(),
                                    static_cast<std::int32_t>(Game().GetCurrentLevelIndex())};
    Bytes pattern(sizeof fields);
    std::memcpy(pattern.data(), fields, sizeof fields);
    std::size_t last = now.size();
    for (auto at = std::search(now.begin(), now.end(), pattern.begin(), pattern.end()); at != now.end();
         at = std::search(at + 1, now.end(), pattern.begin(), pattern.end()))
        last = static_cast<std::size_t>(at - now.begin());
    ASSERT_LT(last, now.size());
    const Bytes tail(now.begin() + static_cast<std::ptrdiff_t>(last), now.end() - Kelvane::kSealSize);
    const std::string levels = "outside 0 to " + std::to_string(m_Harness->Game().GetLevelFactory()->GetLevelsCount() - 1);
    for (const std::int32_t index : {7, 99})
        ExpectRefused(patched(now, tail, 8, index, 4), "the game's level index is " + std::to_string(index), levels);
    ExpectRefused(patched(now, tail, 12, 1000, 4), "the game's starting level index is 1000", levels);
}

} // namespace

} // namespace UnsoundSavedValuesTestFile
