#include "tests/game/GeneratedPlayRunner.h"

#include "collision/DynamicObject.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveDirectory.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "framework/Viewport.h"
#include "game/player/CharacterClass.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "renderer/NonFiniteDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace GeneratedPlay {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frames the saved game and the loaded one play on before their poses are compared.
constexpr int kFramesPlayedOn = 20;
// The physics engine starts again from its record; what it rebuilds (its contact cache)
// may shift a body by a rounding. A kind of force, joint or motor lost is tens of units.
constexpr float kPoseTolerance = 6.0f;
// A frame moves a body at walking speed (100 units a second) by a third of a unit within
// a minute of play at the least: a shorter simulated step freezes the world.
constexpr float kLeastStepThatMoves = 1e-6f;
// Frames a replay may run past its recorded length before the runner gives up on it.
constexpr int kReplayFramesPast = 10;

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same float, or both not numbers.
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool IsValueRefusal(const std::string& words) {
    return words.find(", outside ") != std::string::npos || words.find(", so small that") != std::string::npos ||
           words.find(" is not a number") != std::string::npos;
}

Failure Failed(const std::string& what) {
    Failure failure;
    failure.failed = true;
    failure.what = what;
    return failure;
}

int KeyCode(const std::string& name) {
    if (name == "left") return CharacterClass::kLeftKey;
    if (name == "right") return CharacterClass::kRightKey;
    if (name == "jump") return CharacterClass::kJumpKey;
    return CharacterClass::kActionKey;
}

// SCRIPT_GENERATOR_PENDING: "1" turns every open fault's steps and checks on, a list of
// fault names (comma separated) those faults'; a local run shows whether a fix holds.
bool TurnedOnByEnvironment(const char* name) {
    const char* value = std::getenv("SCRIPT_GENERATOR_PENDING");
    if (value == nullptr) return false;
    const std::string list = std::string(",") + value + ",";
    return list == ",1," || list.find(std::string(",") + name + ",") != std::string::npos;
}

// Faults the generator found that are still open. Until each is fixed, the steps that reach
// it are not generated (`step`, when it has one) and the check that sees it is not made; a
// fixed fault leaves this list, and its check is on like every other.
struct KnownFault {
    const char* name;
    const char* what;
    const char* step;  // a pattern of the steps that reach it, or null
};

// A list, not an array: it is empty while no fault is open.
const std::vector<KnownFault> kKnownFaults = {
};

const KnownFault* FindFault(const char* name) {
    for (const KnownFault& fault : kKnownFaults)
        if (std::string(fault.name) == name) return &fault;
    return nullptr;
}

} // namespace

bool CheckOn(const char* name) {
    const KnownFault* fault = FindFault(name);
    return fault == nullptr || TurnedOnByEnvironment(name);
}

bool Runner::IsPendingStep(const std::string& step) {
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> compiled;
        for (const KnownFault& fault : kKnownFaults) compiled.emplace_back(fault.step != nullptr ? fault.step : "$^");
        return compiled;
    }();
    for (std::size_t i = 0; i < std::size(kKnownFaults); ++i) {
        const KnownFault& fault = kKnownFaults[i];
        if (fault.step == nullptr || CheckOn(fault.name)) continue;
        if (std::regex_search(step, patterns[i])) return true;
    }
    return false;
}

std::string CheckRefusalWords(const std::string& words) {
    static const std::regex kNotNumbers(R"((^|[^A-Za-z])-?nan([^A-Za-z]|$))", std::regex::icase);
    if (std::regex_search(words, kNotNumbers)) return "a refusal prints a value that is not a number as nan";
    static const std::regex kRange(R"( is (\S+), outside (\S+) to (\S+?)[,;.]?( |$))");
    std::smatch match;
    if (std::regex_search(words, match, kRange)) {
        const double value = std::strtod(match[1].str().c_str(), nullptr);
        const double low = std::strtod(match[2].str().c_str(), nullptr);
        const double high = std::strtod(match[3].str().c_str(), nullptr);
        if (value >= low && value <= high) return "a refused value prints as inside the range it is refused for";
    }
    return std::string();
}

Runner::Runner(GameTest::GameHarness& harness, std::vector<std::uint8_t> start)
    : m_Harness(harness), m_Start(std::move(start)) {}

lua_State* Runner::State() const { return ScriptEngine::GetState(); }

std::string Runner::SavePath(const std::string& slot) const { return Kelvane::GetSavePath(slot.c_str()); }

void Runner::Begin() {
    for (int key : {CharacterClass::kLeftKey, CharacterClass::kRightKey, CharacterClass::kJumpKey,
                    CharacterClass::kActionKey})
        m_Harness.SetKey(key, false);
    Kelvane::Game& game = m_Harness.Game();
    if (game.IsRecordingReplay()) game.StopReplayRecording();
    if (game.IsPlayingReplay()) game.EndReplay();
    m_Harness.Step(2);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Kelvane::GetSaveDirectory(), ignored))
        std::filesystem::remove(entry.path(), ignored);
    Physics2D::PhysicsSettings::Restore();
    std::string reason;
    if (!Kelvane::LoadGameFromFileBytes(game, m_Start.data(), m_Start.size(), reason))
        ADD_FAILURE() << "the stage's starting save did not load: " << reason;
    m_Play.recording = false;
    m_RecordingName.clear();
    m_FramesRecorded = 0;
    m_FramesSinceSaveable = 0;
    m_SlotHash.clear();
    Bind();
}

// The script's names for what the running stage holds: every object by name (a repeated
// name gets "#2", "#3"...), the layers, the viewports, the level, the physics engine and
// the body ids of the objects that have bodies. A load makes everything anew.
void Runner::Bind() {
    lua_State* state = State();
    Kelvane::Game& game = m_Harness.Game();
    Kelvane::Level* level = game.GetCurrentLevel();
    if (state == nullptr || level == nullptr) return;
    ++m_Play.bindings;
    lua_newtable(state);
    std::map<std::string, int> seen;
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
        std::vector<Kelvane::GameObject*> objects;
        level->GetLayer(i)->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects) {
            std::string name = object->GetName().c_str();
            const int count = ++seen[name];
            if (count > 1) name += "#" + std::to_string(count);
            object->PushToLua(state);
            lua_setfield(state, -2, name.c_str());
        }
    }
    lua_setglobal(state, "O");
    lua_newtable(state);
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
        level->GetLayer(i)->PushToLua(state);
        lua_rawseti(state, -2, static_cast<int>(i) + 1);
    }
    lua_setglobal(state, "layers");
    lua_newtable(state);
    for (std::uint32_t i = 0; i < level->GetViewportsCount(); ++i) {
        level->GetViewport(i)->PushToLua(state);
        lua_rawseti(state, -2, static_cast<int>(i) + 1);
    }
    lua_setglobal(state, "viewports");
    level->PushToLua(state);
    lua_setglobal(state, "level");
    game.GetPhysicsEngine()->PushToLua(state);
    lua_setglobal(state, "physics");
    GameTest::Run(state, "ids = {} for k, o in pairs(O) do local id = o.GetPhysicsId and o:GetPhysicsId() "
                         "if id and id ~= 0 then ids[k] = id end end");
}

void Runner::Frames(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_Harness.Step();
        ++m_LastStepFrames;
        ++m_FramesSinceSaveable;
        if (m_Play.recording) ++m_FramesRecorded;
    }
}

std::vector<Runner::Pose> Runner::Poses() {
    std::vector<Pose> poses;
    Kelvane::Level* level = m_Harness.Game().GetCurrentLevel();
    if (level == nullptr) return poses;
    // The lines and circles that show collision data are drawn anew after a load, in the
    // order the objects are updated: only how many there are must be the same.
    std::size_t shapes = 0;
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
        std::vector<Kelvane::GameObject*> objects;
        level->GetLayer(i)->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects) {
            if (object->IsCollisionDisplay()) {
                ++shapes;
                continue;
            }
            poses.push_back(
                {object->GetName().c_str(), object->GetPositionX(), object->GetPositionY(), object->GetRotationAngle()});
        }
    }
    poses.push_back({std::to_string(shapes) + " shapes showing collision data", 0.0f, 0.0f, 0.0f});
    return poses;
}

std::vector<Runner::Outline> Runner::Outlines() {
    std::vector<Outline> outlines;
    Kelvane::Level* level = m_Harness.Game().GetCurrentLevel();
    if (level == nullptr) return outlines;
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
        std::vector<Kelvane::GameObject*> objects;
        level->GetLayer(i)->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects) {
            const Collision2D::DynamicObject* collision = object->GetCollisionObject();
            if (collision == nullptr || object->IsCollisionDisplay()) continue;
            outlines.push_back({object->GetName().c_str(), collision->GetPosition().x, collision->GetPosition().y,
                                collision->GetCenter().x, collision->GetCenter().y, collision->GetOrientation()});
        }
    }
    return outlines;
}

Failure Runner::Call(const std::string& statement) {
    Kelvane::Game& game = m_Harness.Game();
    const std::uint64_t before = game.ComputeStateHash();
    const std::string error = GameTest::Run(State(), statement);
    if (error.empty()) return Failure();
    // A call of something the game no longer holds (an object removed) made no call.
    if (error.find("attempt to") != std::string::npos) return Failure();
    if (game.ComputeStateHash() != before) return Failed("a refused call changed the game: " + error);
    if (CheckOn("words")) {
        const std::string words = CheckRefusalWords(error);
        if (!words.empty()) return Failed(words + ": " + error);
    }
    return Failure();
}

Failure Runner::AfterFrames(std::int64_t nonFiniteBefore, bool stepped) {
    if (Renderer::GetNonFiniteDrawCount() != nonFiniteBefore)
        return Failed("the game drew with a place or a transform that is not a finite number");
    // The step a frame simulated; a load sets it anew only at the next frame.
    if (stepped && CheckOn("step") && Physics2D::PhysicsSettings::SimulationStep < kLeastStepThatMoves)
        return Failed("a frame's simulated step is too short to move anything");
    return Failure();
}

Failure Runner::Save(const std::string& slot) {
    Kelvane::Game& game = m_Harness.Game();
    const std::string path = SavePath(slot);
    const Bytes previous = FileBytes(path);
    const Kelvane::SaveWriteResult written = Kelvane::SaveGameToFile(game, path);
    if (!written) {
        if (!IsValueRefusal(written.failure)) return Failed("a save was refused without naming the value");
        if (CheckOn("words") && !CheckRefusalWords(written.failure).empty())
            return Failed(CheckRefusalWords(written.failure) + ": " + written.failure);
        if (FileBytes(path) != previous) return Failed("a refused save did not keep the previous file");
        if (CheckOn("setter-bound") && m_FramesSinceSaveable == 0)
            return Failed("a setter took a value that its save then refused, with no frame between");
        return Failure();
    }
    const std::uint64_t hash = game.ComputeStateHash();
    Bytes record;
    Kelvane::SaveGameToBytes(game, record);
    // The file holds the record and its seal after it. Made again with no frame between, the
    // record is the same: what a save keeps does not follow a clock of its own (a sound the
    // mixer ends while the file is written).
    const Bytes inFile = FileBytes(path);
    if (inFile.size() < record.size() || !std::equal(record.begin(), record.end(), inFile.begin()))
        return Failed("a save made again with no frame between keeps other bytes");
    m_SlotHash[slot] = hash;
    m_FramesSinceSaveable = 0;
    // The load that checks the save loads it straight into the game, past the game's own
    // load step, which is what ends a recording at a load: inside a recording that would
    // be a load the game never made. Loads inside recordings are the @load step's.
    if (m_Play.recording) return Failure();
    // The saved game plays on ...
    const std::vector<Pose> atSave = Poses();
    const std::vector<Outline> outlinesAtSave = Outlines();
    Frames(kFramesPlayedOn);
    const std::vector<Pose> savedWentOn = Poses();
    // ... and so does the save, loaded into engines the load builds afresh.
    const Bytes file = FileBytes(path);
    std::string reason;
    Physics2D::PhysicsSettings::Restore();
    if (!Kelvane::LoadGameFromFileBytes(game, file.data(), file.size(), reason)) {
        // What play derived past a load's bound and the writer did not check: until the
        // writers check what the readers check, such a refusal is the known fault.
        if (!CheckOn("writer") && IsValueRefusal(reason)) {
            Bind();
            return Failure();
        }
        return Failed("a save that was written is refused on load: " + reason);
    }
    Bind();
    if (game.ComputeStateHash() != hash) return Failed("the loaded game's state hash is not the saved one");
    Bytes again;
    Kelvane::SaveGameToBytes(game, again);
    if (again != record) {
        // Where they part names the record that differs.
        const auto parted = std::mismatch(record.begin(), record.end(), again.begin(), again.end());
        return Failed("the loaded game saves other bytes than the saved one: from byte " +
                      std::to_string(parted.first - record.begin()) + " of " + std::to_string(record.size()) +
                      " (" + std::to_string(again.size()) + " loaded)");
    }
    const std::vector<Outline> outlines = Outlines();
    for (std::size_t i = 0; i < std::max(outlines.size(), outlinesAtSave.size()); ++i) {
        if (i >= outlines.size() || i >= outlinesAtSave.size() || outlines[i].name != outlinesAtSave[i].name)
            return Failed("the loaded game has other collision outlines than the saved one");
        const Outline& a = outlinesAtSave[i];
        const Outline& b = outlines[i];
        if (!SameValue(a.x, b.x) || !SameValue(a.y, b.y) || !SameValue(a.centreX, b.centreX) ||
            !SameValue(a.centreY, b.centreY) || !SameValue(a.angle, b.angle))
            return Failed("a loaded collision outline stands otherwise than the saved one: " + a.name + " at (" +
                          std::to_string(b.x) + ", " + std::to_string(b.y) + ") about (" + std::to_string(b.centreX) +
                          ", " + std::to_string(b.centreY) + ") instead of (" + std::to_string(a.x) + ", " +
                          std::to_string(a.y) + ") about (" + std::to_string(a.centreX) + ", " +
                          std::to_string(a.centreY) + ")");
    }
    Frames(kFramesPlayedOn);
    const std::vector<Pose> loadedWentOn = Poses();
    for (std::size_t i = 0; i < std::max(savedWentOn.size(), loadedWentOn.size()); ++i) {
        if (i >= savedWentOn.size() || i >= loadedWentOn.size() || savedWentOn[i].name != loadedWentOn[i].name) {
            return Failed("the loaded game went on with other objects: " +
                          (i < savedWentOn.size() ? savedWentOn[i].name : std::string("(none)")) + " / " +
                          (i < loadedWentOn.size() ? loadedWentOn[i].name : std::string("(none)")));
        }
        const Pose& a = savedWentOn[i];
        const Pose& b = loadedWentOn[i];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || i >= atSave.size()) continue;
        // Far from the origin a float's rounding is larger than a unit.
        const float tolerance = kPoseTolerance + 1e-5f * (std::fabs(a.x) + std::fabs(a.y)) +
                                0.02f * (std::fabs(a.x - atSave[i].x) + std::fabs(a.y - atSave[i].y));
        if (!(std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance))
            return Failed("the loaded game went on otherwise than the saved one: " + a.name + " at (" +
                          std::to_string(b.x) + ", " + std::to_string(b.y) + ") instead of (" + std::to_string(a.x) +
                          ", " + std::to_string(a.y) + ")");
    }
    return Failure();
}

Failure Runner::Load(const std::string& slot) {
    Kelvane::Game& game = m_Harness.Game();
    const Bytes file = FileBytes(SavePath(slot));
    if (file.empty()) return Failure();
    if (m_Play.recording && game.IsRecordingReplay() && CheckOn("recording")) return LoadWhileRecording(slot);
    std::string reason;
    const bool wasRecording = game.IsRecordingReplay();
    Physics2D::PhysicsSettings::Restore();
    if (!Kelvane::LoadGameFromFileBytes(game, file.data(), file.size(), reason)) {
        if (!CheckOn("writer") && IsValueRefusal(reason)) return Failure();
        return Failed("a save that was written is refused on load: " + reason);
    }
    Bind();
    m_FramesSinceSaveable = 0;
    const auto hash = m_SlotHash.find(slot);
    if (hash != m_SlotHash.end() && game.ComputeStateHash() != hash->second)
        return Failed("the loaded game's state hash is not the saved one");
    if (wasRecording && !game.IsRecordingReplay()) {
        // The recording ended at the load: then its data must be written, at the latest by
        // the next frame.
        Frames(1);
        if (!ReplayListed(m_RecordingName)) return Failed("a load ended a recording without writing it");
        m_Play.recording = false;
    }
    return Failure();
}

// Inside a recording a load is asked as a script asks it, so that the game's own load step
// decides what becomes of the recording: it either goes on or ends with its data written.
Failure Runner::LoadWhileRecording(const std::string& slot) {
    Kelvane::Game& game = m_Harness.Game();
    // A recording started in this frame saves its starting point at the start of the next,
    // before the load: a game a load would refuse ends it there, with a message and nothing
    // to write (as at a stop).
    Physics2D::PhysicsSettings::Restore();
    Bytes start;
    const bool startRefused = m_FramesRecorded == 0 && !Kelvane::SaveGameToBytes(game, start);
    if (!game.RequestLoad(slot.c_str())) return Failure();
    Frames(1);
    Bind();
    m_FramesSinceSaveable = 0;
    if (startRefused) {
        m_Play.recording = game.IsRecordingReplay();
        return Failure();
    }
    if (!game.IsRecordingReplay()) {
        Frames(1);
        if (!ReplayListed(m_RecordingName)) return Failed("a load ended a recording without writing it");
        m_Play.recording = false;
    }
    return Failure();
}

bool Runner::ReplayListed(const std::string& name) const {
    Core::StringVector names;
    m_Harness.Game().ListReplayNames(names);
    return std::any_of(names.begin(), names.end(), [&name](const Core::String& listed) { return name == listed.c_str(); });
}

Failure Runner::Record(const std::string& name) {
    if (m_Harness.Game().StartReplayRecording(name.c_str())) {
        m_Play.recording = true;
        m_RecordingName = name;
        m_FramesRecorded = 0;
    }
    return Failure();
}

Failure Runner::Stop() {
    Kelvane::Game& game = m_Harness.Game();
    // A recording whose starting save was refused (a value past a load's bound) ended
    // there, with a message: it has nothing to write.
    const bool wasRecording = m_Play.recording && game.IsRecordingReplay();
    game.StopReplayRecording();
    m_Play.recording = false;
    Frames(2);
    if (wasRecording && m_FramesRecorded > 2 && !ReplayListed(m_RecordingName))
        return Failed("a recording was stopped and nothing of it was written");
    return Failure();
}

Failure Runner::Play(const std::string& name) {
    Kelvane::Game& game = m_Harness.Game();
    if (!game.StartReplay(name.c_str())) return Failure();
    m_Harness.Step();
    const int limit = static_cast<int>(game.GetReplayFrameCount()) + kReplayFramesPast;
    for (int i = 0; i < limit && game.IsPlayingReplay(); ++i) m_Harness.Step();
    if (game.IsPlayingReplay()) return Failed("a replay did not end");
    m_Harness.Step(2);
    Bind();
    if (CheckOn("recording") && game.GetReplayOutcome() == Kelvane::Game::ReplayOutcome::kDiverged)
        return Failed("a replay did not reproduce its recording");
    return Failure();
}

Failure Runner::Step(const std::string& step, std::size_t index) {
    Failure failure;
    const std::int64_t nonFinite = Renderer::GetNonFiniteDrawCount();
    m_LastStepFrames = 0;
    if (step.empty() || step[0] != '@') {
        failure = Call(step);
    } else {
        std::istringstream in(step.substr(1));
        std::string directive, argument;
        int count = 0;
        in >> directive >> argument;
        if (directive == "frames") {
            Frames(std::max(1, std::atoi(argument.c_str())));
        } else if (directive == "key") {
            in >> count;
            m_Harness.SetKey(KeyCode(argument), true);
            Frames(std::max(1, count));
            m_Harness.SetKey(KeyCode(argument), false);
            Frames(1);
        } else if (directive == "save") {
            failure = Save(argument);
        } else if (directive == "load") {
            failure = Load(argument);
        } else if (directive == "record") {
            failure = Record(argument);
        } else if (directive == "stop") {
            failure = Stop();
        } else if (directive == "play") {
            failure = Play(argument);
        }
        if (!failure.failed) Bind();
    }
    if (!failure.failed) failure = AfterFrames(nonFinite, m_LastStepFrames > 0);
    failure.step = index;
    return failure;
}

Failure Runner::Run(const Script& script) {
    Begin();
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Failure failure = Step(script[i], i);
        if (failure.failed) return failure;
    }
    return Failure();
}

} // namespace GeneratedPlay
