/*
 * Brings a level to a save point by pressing the player's keys, plays on with scripted keys, and
 * turns what each frame left into records that can be compared. One game goes through StartLevel,
 * PlayToSavePoint and PlayOnAfterSave; another starts with LoadAsANextSession and then plays on
 * the same way. Records cross between processes as text through WriteRecordsFile and ReadRecords,
 * and FirstDifference finds where two runs part. The hero and other objects are looked up by name
 * in the running game, so these functions need a level built before they have anything to act on.
 */
#include "tests/game/freshprocess/PlayScript.h"

#include "core/Random.h"
#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "framework/StateHash.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/MyLevelFactory.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/SpearClass.h"
#include "tests/support/HeroKeys.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>

namespace FreshProcess {

namespace {

constexpr std::uint32_t kTutorialLevel = 5;
// Frames within which the flow reaches a level, the hero lies down asleep, wakes, or the
// ending begins: each is a few hundred at the game's pace; the bounds only end a run that
// went wrong.
constexpr int kFlowFrames = 600;
constexpr int kSleepFrames = 900;
constexpr int kWakeFrames = 300;
constexpr int kToTheEndingFrames = 6000;
// Walked before the jump, and frames of the ending before its save.
constexpr int kWalkFrames = 240;
constexpr int kEndingFramesBeforeSave = 90;
constexpr std::int32_t kGoldenPower = 4;
// Over the gorge past the cliff's edge, above the goal far below.
constexpr float kPastTheCliffsEdge = 1800.0f;
// The jump crouches for a few frames before it takes off.
constexpr int kTakeOffFrames = 60;

// Looked up again at each use and not kept across steps, since the level can be rebuilt or left
// while frames run. Null when the level has no hero, which callers test where that can happen.
CharacterClass* Hero() { return Kelvane::FindObject<CharacterClass>("character"); }

// Only the keys that HeroKeys lists go up, so a key pressed by a script here has to be in that
// list to be let go.
void ReleaseAll(GameTest::GameHarness& harness) {
    for (const HeroKeys::Key& key : HeroKeys::NoneDown()) harness.SetKey(key.engineCode, false);
}

// The text has to stay on one line, because ReadRecords takes it up to the line's end. It serves
// messages only: FirstDifference decides by the hashes. Nine significant digits are enough to tell
// any two different single-precision floats apart.
std::string Describe(MyGame& game) {
    std::ostringstream out;
    out << std::setprecision(9);
    if (const CharacterClass* hero = Hero()) {
        out << "hero (" << hero->GetPositionX() << ", " << hero->GetPositionY() << ") animation "
            << hero->GetCurrentAnimationIndex() << (hero->IsAsleep() ? " asleep" : "") << (hero->dead ? " dead" : "")
            << " power " << hero->powerLevel;
    } else {
        out << "no hero";
    }
    out << "; food " << game.food << (game.levelComplete ? " level complete" : "") << (game.pause ? " paused" : "")
        << "; level " << game.GetCurrentLevelIndex() << " flow " << game.GetLevelsManagementSM()->GetCurrentIndex()
        << "; generator " << Core::GetRandState();
    // The camera, the gauge and the spear are each left out when the level has none, so the text's
    // length varies from level to level.
    if (const Kelvane::GameObject* camera = Kelvane::FindObject<Kelvane::GameObject>("camera0"))
        out << "; camera (" << camera->GetPositionX() << ", " << camera->GetPositionY() << ")";
    if (const Kelvane::Sprite* gauge = GameTest::Find("innerbar"))
        out << "; gauge x " << gauge->GetPositionX() << " scale " << gauge->GetScaleX();
    if (const SpearClass* spear = Kelvane::FindObject<SpearClass>("spear"))
        out << "; spear (" << spear->GetPositionX() << ", " << spear->GetPositionY() << ")"
            << (spear->inHand ? " in hand" : "") << (spear->flying ? " flying" : "");
    return out.str();
}

// A name as one word: its spaces (none in the game's levels) written as '_'.
std::string OneWord(const std::string& name) {
    // ReadRecords splits fields at white space, so an empty name would vanish and shift every
    // field after it. A name such as "big bird" becomes "big_bird"; applying this twice changes
    // nothing more, which matters because RecordFrame and WriteRecords both do it.
    if (name.empty()) return "-";
    std::string word = name;
    for (char& c : word)
        if (c == ' ' || c == '\n' || c == '\t') c = '_';
    return word;
}

} // namespace

const std::vector<PlayLevel>& PlayLevels() {
    // Built at the first call and kept until the program ends, so the pointers FindPlayLevel hands
    // out stay valid. The summit and the ending share level and flow state and differ only in the
    // last flag.
    static const std::vector<PlayLevel> levels = {
        {"tutorial", kTutorialLevel, static_cast<std::int32_t>(LevelsManagementState::Tutorial), false},
        {"meadow", 0, static_cast<std::int32_t>(LevelsManagementState::Level0), false},
        {"waterfall", 1, static_cast<std::int32_t>(LevelsManagementState::Level1), false},
        {"summit", 2, static_cast<std::int32_t>(LevelsManagementState::Level2), false},
        {"ending", 2, static_cast<std::int32_t>(LevelsManagementState::Level2), true},
    };
    return levels;
}

// Compares the text exactly, case included; an unknown name gives null.
const PlayLevel* FindPlayLevel(const std::string& name) {
    for (const PlayLevel& level : PlayLevels())
        if (name == level.name) return &level;
    return nullptr;
}

std::string LoadAsANextSession(GameTest::GameHarness& harness, const char* folder, const char* name) {
    // The folder is passed on nowhere else, so it has to be set before the path is made from the
    // bare save name.
    Kelvane::SetSaveDirectory(folder);
    harness.Step();
    std::vector<std::uint8_t> bytes;
    const Kelvane::SaveReadResult read =
        Kelvane::ReadSaveFile(Kelvane::GetSavePath(name), Kelvane::kMaximumSaveFileSize, bytes);
    // Starts as the reader's failure. When the read fails, the test below stops before the load
    // and that text is reported; otherwise the load is handed the same string for its own reason.
    std::string reason = read.failure;
    if (!read.read || !Kelvane::LoadGameFromFileBytes(harness.Game(), bytes.data(), bytes.size(), reason))
        return "the save did not load: " + reason;
    return {};
}

std::unique_ptr<GameTest::GameHarness> StartLevel(const PlayLevel& level) {
    auto harness = std::make_unique<GameTest::GameHarness>(new MyLevelFactory(), level.level);
    // The first frame builds the level under the logo's state; the level's own state then
    // builds it again (the tutorial's after its loading screen), as for a player.
    harness->Step();
    harness->Game().GetLevelsManagementSM()->RequestState(level.flowState);
    // All three are needed: the first frame has already built this level, so its index and a hero
    // alone would not show that the flow has reached the state that plays it. The harness is
    // returned even if the wait runs out; PlayToSavePoint checks hero and level again.
    harness->StepUntil(
        [&] { return harness->State() == level.flowState && harness->Level() == level.level && Hero() != nullptr; },
        kFlowFrames);
    harness->Step();
    return harness;
}

std::string PlayToSavePoint(GameTest::GameHarness& harness, const PlayLevel& level) {
    if (Hero() == nullptr || harness.Level() != level.level) return "the level did not start";
    // Lying down, then asleep on the animation's first frame; the jump key wakes the hero
    // on every level.
    if (harness.StepUntil([&] { return Hero()->GetCurrentFrameIndex() == 0 && !Hero()->IsPlaying(); },
                          kSleepFrames) < 0)
        return "the hero never lay asleep";
    harness.PressKey(CharacterClass::kJumpKey);
    if (harness.StepUntil([&] { return !Hero()->IsAsleep() && !Hero()->dead; }, kWakeFrames) < 0)
        return "the hero did not wake";
    // Stays down after the walk, until it is released below on either path.
    harness.SetKey(CharacterClass::kRightKey, true);
    harness.Step(kWalkFrames);
    if (level.toTheEnding) {
        // The walk ends at the barrier before the cliff's edge, which the golden bird's
        // power opens: put over the gorge with that power (4: a fall no longer kills), as if
        // the player had eaten the bird, the hero floats down onto the goal far below.
        ReleaseAll(harness);
        // The power is set through the summit hero's own class, so a level marked toTheEnding must
        // have that hero.
        auto* summitHero = dynamic_cast<CharacterClass_S2*>(Hero());
        if (summitHero == nullptr) return "the summit's hero is missing";
        summitHero->powerLevel = kGoldenPower;
        summitHero->ApplyPowerLevel();
        // The height is kept and the walk's speed cleared, so the fall starts from rest.
        Hero()->SetOldPositionXY(kPastTheCliffsEdge, Hero()->GetPositionY());
        Hero()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        // A hero gone from the level also ends the wait, because won could not be read then; the
        // check after it tells that case from a win.
        if (harness.StepUntil([&] { return Hero() == nullptr || Hero()->won; }, kToTheEndingFrames) < 0)
            return "the ending did not begin (hero at " + std::to_string(Hero()->GetPositionX()) + ", " +
                   std::to_string(Hero()->GetPositionY()) + ")";
        if (Hero() == nullptr) return "the hero left the level";
        ReleaseAll(harness);
        harness.Step(kEndingFramesBeforeSave);
        return std::string();
    }
    // A turn and a jump (the meadow's bull gives the jump back to a hero facing left);
    // the keys go up while the hero is in the air.
    harness.SetKey(CharacterClass::kRightKey, false);
    harness.SetKey(CharacterClass::kLeftKey, true);
    harness.Step(3);
    harness.SetKey(CharacterClass::kJumpKey, true);
    // The result is kept so that the keys go up whether or not the hero took off. The hero must
    // still be in the air two frames later, so a hop that lands at once counts as a failure too.
    const bool tookOff = harness.StepUntil([&] { return Hero()->inAir; }, kTakeOffFrames) >= 0;
    ReleaseAll(harness);
    harness.Step(2);
    if (!tookOff || !Hero()->inAir)
        return "the hero did not jump (animation " + std::to_string(Hero()->GetCurrentAnimationIndex()) +
               (Hero()->canJump ? "" : ", no jump allowed") + (Hero()->controlsEnabled ? "" : ", no controls") +
               " at x " + std::to_string(Hero()->GetPositionX()) + ")";
    return std::string();
}

void SetKeysAfterSave(GameTest::GameHarness& harness, int frame) {
    // Sets each listed key either down or up from the frame number alone, so two games given the
    // same number get the same keys.
    for (const HeroKeys::Key& key : HeroKeys::At(frame)) harness.SetKey(key.engineCode, key.down);
}

FrameRecord RecordFrame(MyGame& game) {
    FrameRecord record;
    record.hash = game.ComputeStateHash();
    record.seen = Describe(game);
    const Kelvane::Level* level = game.GetCurrentLevel();
    // Without a level the record still holds the hash and the description, with no objects.
    if (level == nullptr) return record;
    for (std::uint32_t index = 0; index < level->GetLayersCount(); ++index) {
        const Kelvane::Layer* layer = level->GetLayer(index);
        if (layer == nullptr) continue;
        for (const auto& entry : layer->GetUpdateSet()) {
            Kelvane::GameObject* object = entry.second.Get();
            // A new hash for each object makes its share depend on that object alone, so one
            // changed object does not alter the shares of those after it.
            Kelvane::StateHash hash;
            Kelvane::Game::AddObjectToStateHash(hash, *object);
            std::ostringstream pose;
            // Commas without spaces keep the pose one word for ReadRecords, as in "12.5,3,0,40,1".
            pose << std::setprecision(9) << object->GetPositionX() << ',' << object->GetPositionY() << ','
                 << object->GetRotationAngle() << ',' << object->GetAge() << ',' << object->GetVisible();
            record.objects.push_back({object->GetIdentifier(), OneWord(object->GetName().c_str()),
                                      OneWord(object->GetClassName()), hash.GetValue(), pose.str()});
        }
    }
    return record;
}

std::vector<FrameRecord> PlayOnAfterSave(GameTest::GameHarness& harness, int frames, int first) {
    std::vector<FrameRecord> records;
    for (int frame = 0; frame < frames; ++frame) {
        // The keys are set before the step that uses them, and the record is taken after it. With
        // frames 200 and first 400, the keys are those of frames 400 to 599, and the record at
        // index 0 belongs to frame 400.
        SetKeysAfterSave(harness, first + frame);
        harness.Step();
        records.push_back(RecordFrame(harness.Game()));
    }
    return records;
}

// One line a frame: hash, object count, then per object its identifier, hash, kind and
// name, then what was seen, to the end of the line.
void WriteRecords(std::ostream& out, const std::vector<FrameRecord>& records) {
    out << records.size() << '\n';
    for (const FrameRecord& record : records) {
        out << record.hash << ' ' << record.objects.size();
        for (const ObjectShare& object : record.objects)
            out << ' ' << object.identifier << ' ' << object.hash << ' ' << OneWord(object.kind) << ' '
                << OneWord(object.name) << ' ' << object.pose;
        // The bar ends the object fields; what follows may contain spaces.
        out << " |" << record.seen << '\n';
    }
}

bool WriteRecordsFile(const char* path, const std::vector<FrameRecord>& records, const std::string& firstLine) {
    std::ofstream out(path);
    // ReadRecords expects the record count first, so a reader of a file with this line must take
    // the line off before calling it.
    if (!firstLine.empty()) out << firstLine << '\n';
    WriteRecords(out, records);
    // Closing flushes what is still buffered, so a write that fails only then is seen by the test
    // below. A file that never opened fails the same test.
    out.close();
    if (!out) std::fprintf(stderr, "the records could not be written to %s\n", path);
    return static_cast<bool>(out);
}

// False at the first field that cannot be read. The vector is then left untouched if the count
// itself was bad, and otherwise holds the records read before the failure.
bool ReadRecords(std::istream& in, std::vector<FrameRecord>& records) {
    std::size_t count = 0;
    if (!(in >> count)) return false;
    records.clear();
    for (std::size_t i = 0; i < count; ++i) {
        FrameRecord record;
        std::size_t objects = 0;
        if (!(in >> record.hash >> objects)) return false;
        record.objects.resize(objects);
        for (ObjectShare& object : record.objects)
            if (!(in >> object.identifier >> object.hash >> object.kind >> object.name >> object.pose)) return false;
        std::string rest;
        std::getline(in, rest);
        // The objects have been read by now, so the first bar is the separator, and any later one
        // belongs to the description. A record without objects, "77 0 |no hero", reads the same
        // way.
        const std::size_t bar = rest.find('|');
        if (bar == std::string::npos) return false;
        record.seen = rest.substr(bar + 1);
        records.push_back(std::move(record));
    }
    return true;
}

std::string FirstDifference(const std::vector<FrameRecord>& expected, const std::vector<FrameRecord>& got) {
    // Runs of unequal length are reported by their counts alone, without comparing any frame.
    if (expected.size() != got.size())
        return std::to_string(got.size()) + " frames played, " + std::to_string(expected.size()) + " expected";
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        const FrameRecord& e = expected[frame];
        const FrameRecord& g = got[frame];
        if (e.hash == g.hash) continue;
        std::ostringstream out;
        out << "frame " << frame + 1 << " after the save differs\n  the saved game went on: " << e.seen
            << "\n  the loaded game:        " << g.seen << "\n  objects that differ:";
        std::size_t listed = 0;
        for (const ObjectShare& object : e.objects) {
            // Objects are paired by identifier, not by position, so a different order in the two
            // lists is no difference in itself.
            const ObjectShare* other = nullptr;
            for (const ObjectShare& candidate : g.objects)
                if (candidate.identifier == object.identifier) other = &candidate;
            if (other != nullptr && other->hash == object.hash) continue;
            // At most 20 objects are named over both loops. The 21st ends this loop with the count
            // at 21, so the next loop adds none; after 18 here, two extra ones can still be named.
            if (++listed > 20) break;
            out << "\n    " << object.kind << " '" << object.name << "' #" << object.identifier;
            if (other == nullptr)
                out << " is missing";
            else if (other->pose != object.pose)
                out << ": pose " << object.pose << " against " << other->pose;
            else
                out << ": its own state (the pose " << object.pose << " agrees)";
        }
        for (const ObjectShare& object : g.objects) {
            bool known = false;
            for (const ObjectShare& candidate : e.objects) known = known || candidate.identifier == object.identifier;
            if (!known && ++listed <= 20)
                out << "\n    " << object.kind << " '" << object.name << "' #" << object.identifier << " is extra";
        }
        // The frame hashes differ although the objects' shares agree, so the cause is something
        // the game's hash covers outside those shares.
        if (listed == 0) out << " none (the generator, the level flow, the shared values or a body)";
        return out.str();
    }
    return std::string();
}

} // namespace FreshProcess
