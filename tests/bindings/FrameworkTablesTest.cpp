// The framework's classes as the rest of the engine sees them: the names object streams
// create them by, and the method table each one binds for scripts, entry for entry. The
// shared game-object methods are listed once and the tables are composed from them, as the
// classes compose their tables from the shared lists.
#include "BindingTestSupport.h"

#include "audio/JukeBox.h"
#include "bindings/framework/GameScriptClass.h"
#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "framework/Camera.h"
#include "framework/Circle.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/ParticleSystem.h"
#include "framework/Line.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/Text.h"
#include "framework/TileBank.h"
#include "framework/TileMap.h"
#include "framework/Viewport.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace BindingTest {

namespace {

using Names = std::vector<std::string>;

// The game object's own table.
const Names kGameObject{
    "ObjectFunction", "AddManagedObject", "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted",
    "GetMountSupport", "GetLayer", "SetName", "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge", "ResetAge",
    "SetVisible", "GetVisible", "Destroy", "IsDestroyed", "SetPosition", "SetPositionX", "SetPositionY",
    "GetPosition", "GetPositionX", "GetPositionY", "SetOldPosition", "SetZOrder", "GetZOrder", "SetRotationAngle",
    "SetOldRotationAngle", "GetRotationAngle", "SetDirection", "SetDirectionX", "SetDirectionY", "GetDirection",
    "GetDirectionX", "GetDirectionY", "SetScale", "SetScaleX", "SetScaleY", "GetScale", "GetScaleX", "GetScaleY",
    "SetCenter", "SetCenterX", "SetCenterY", "GetCenter", "GetCenterX", "GetCenterY", "SetModulationColor",
    "SetModulationR", "SetModulationG", "SetModulationB", "GetModulationColor", "GetModulationR", "GetModulationG",
    "GetModulationB", "SetOpacity", "GetOpacity", "AddCollision", "RemoveCollision", "ObjectInCollision",
    "GetCollisionId", "GetCollisionObject", "GetTileMapCollisionObject", "AddPhysicalProperties",
    "RemovePhysicalProperties", "SetMassProperties", "GetMassProperties", "GetCenterOfMass", "SetVelocity",
    "GetVelocity", "SetAngularVelocity", "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection",
    "GetVelocityDirection", "AddForce", "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard",
    "GetNetworkMouse", "GetNetworkOwner", "ChangeNetworkOwner", "GetNumberOfCollidedSprites",
    "GetNumberOfCollidedCircles", "GetNumberOfCollidedLineSegments", "GetNumberOfCollidedTileMaps",
    "GetCollidedSprite", "GetCollidedTileMap", "IsCollidedWithSprite", "IsCollidedWithSpriteLineSegment",
    "IsCollidedWithSpriteCircle", "IsCollidedWithLineSegment", "IsCollidedWithCircle", "IsCollidedWithTileMap",
    "IsMyLineSegmentCollided", "IsMyCircleCollided", "GetTileMapNewEntries_UsingBoundingRectangle",
    "GetTileMapStaticEntries_UsingBoundingRectangle", "GetTileMapNewEntries_UsingHotSpot",
    "GetTileMapStaticEntries_UsingHotSpot", "GetCollidedCircleData", "GetCollidedLineSegmentData",
    "GetCollidedTileMapData", "GetCollidedSpriteData", "SetScript", "RunScript"};

// Appends the parts one after another, keeping their order and any repeated names, because the
// result is compared entry by entry with a bound table. Named lists and braced literals can be
// mixed in one call.
Names Join(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The game object's entries up to its tile-map queries, without the two that the derived
// classes place elsewhere or leave out.
Names SharedEntries() {
    // The search result is the exclusive end of the copy, so this name and the five after it
    // (three more collision data getters, SetScript and RunScript) stay out. Classes that have
    // them add them back in their own place.
    const auto end = std::find(kGameObject.begin(), kGameObject.end(), "GetCollidedCircleData");
    Names shared;
    // Of the game object's 111 entries, 6 lie past the end and 2 are skipped here, which leaves
    // 103.
    for (auto it = kGameObject.begin(); it != end; ++it)
        if (*it != "ChangeNetworkOwner" && *it != "AddManagedObject") shared.push_back(*it);
    return shared;
}
// The same with AddManagedObject second, as the sound, text and tile map have it.
Names SharedEntriesManagedSecond() {
    Names shared = SharedEntries();
    // Index 1 is right behind ObjectFunction, which must therefore stay first in the shared list.
    // The result has 104 entries.
    shared.insert(shared.begin() + 1, "AddManagedObject");
    return shared;
}
// SetScript and RunScript are cut off by SharedEntries and come back here, together with two
// network methods that the game object's table does not have. The sprite cannot use this list,
// because its table has AddManagedObject between RunScript and SaveNetworkData.
const Names kScriptEntries{"SetScript", "RunScript", "SaveNetworkData", "LoadNetworkData"};

// These 41 entries close the sprite's table. Their order counts: the flip setters stand together
// before the flip getters, so sorting the list into pairs would fail the comparison.
const Names kSpriteOwn{
    "SetFlipHorizontal", "SetFlipVertical", "GetFlipHorizontal", "GetFlipVertical", "GetCurrentFrameDelay",
    "GetFrameDelay", "GetFramesCount", "GetFrameWidth", "GetFrameHeight", "SetCurrentFrameIndex",
    "GetCurrentFrameIndex", "IsEndOfAnimation", "SetLoop", "GetLoop", "GoToFirstFrame", "GoToLastFrame",
    "SetAnimationSpeed", "GetAnimationSpeed", "Play", "Stop", "IsPlaying", "IsPaused", "Pause", "GetAnimationsCount",
    "SetCurrentAnimationIndex", "GetCurrentAnimationIndex", "SetCurrentAnimationName", "GetCurrentAnimationName",
    "IsInViewport", "SetHUDObject", "IsHUDObject", "SetCollisionActorIndex", "SetVisibleCollisionData",
    "GetVisibleCollisionData", "SetCollisionDataColor", "GetCollisionDataColor", "SetVisibleBoundingRectangle",
    "GetVisibleBoundingRectangle", "SetBoundingRectangleColor", "GetBoundingRectangleColor", "Clone"};

// The 38 entries that close the particle system's table. WarmUp comes after Clone here, while the
// other composed tables end with Clone.
const Names kParticleSystemOwn{
    "SetSrcBlendFactor", "GetSrcBlendFactor", "SetDstBlendFactor", "GetDstBlendFactor", "IsInViewport",
    "SetHUDObject", "IsHUDObject", "SetUseLocalCoordinates", "GetUseLocalCoordinates", "SetEmitter", "GetEmitter",
    "SetGravity", "GetGravity", "SetEmissionRate", "GetEmissionRate", "SetRecycleParticles", "GetRecycleParticles",
    "SetDestroyIfNotRecycling", "GetDestroyIfNotRecycling", "SetParticleStartingColor", "GetParticleStartingColor",
    "SetParticleEndingColor", "GetParticleEndingColor", "SetParticleLifeTime", "GetParticleLifeTime",
    "SetParticleRotationSpeed", "GetParticleRotationSpeed", "SetParticleSpeed", "GetParticleSpeed",
    "SetParticleStartingScale", "GetParticleStartingScale", "SetParticleEndingScale", "GetParticleEndingScale",
    "SetParticleDirection", "GetParticleDirection", "Reset", "Clone", "WarmUp"};

// A complete table, not composed from the shared entries: it begins with ObjectFunction and
// AddManagedObject like a game object's, but has no position, collision or physics methods.
const Names kLevel{"ObjectFunction", "AddManagedObject", "SetName", "GetName", "AddLayer", "GetLayersCount",
                   "GetLayer", "AddViewport", "RemoveViewport", "GetViewportsCount", "GetViewport", "CreateJukeBox",
                   "GetJukeBox", "SetClearBackBuffer", "GetClearBackBuffer", "SetClearColor", "GetClearColor",
                   "GetGameObjects", "GetGameObjectsByName", "SetScript", "RunScript"};

// Also a complete table. It has neither ObjectFunction nor the script entries, so nothing from the
// shared lists fits in front of it.
const Names kLayer{"SetName", "GetName", "SetZOrder", "GetZOrder", "SetScale", "GetScale", "SetRotation",
                   "GetRotation", "GetIndex", "GetLayerCollision", "AddGameObject", "AddNetworkGameObject",
                   "RemoveGameObject", "AddCollisionData", "ReadInformation_StaticCollision",
                   "SetCollisionProperties", "GetCollisionId", "GetGameObjects", "GetGameObjectsCount",
                   "SetVisibleCollisionData", "GetVisibleCollisionData", "SetCollisionDataColor",
                   "GetCollisionDataColor", "SetVisibleLayerPartition", "GetVisibleLayerPartition",
                   "SetLayerPartitionColor", "GetLayerPartitionColor"};

const Names kViewport{"GetWidth", "GetHeight", "Set", "Get", "SetWidth", "SetHeight", "SetPosition",
                      "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY",
                      "SetClearColor", "GetClearColor", "SetCamera", "GetCamera", "SetName", "GetName",
                      "SetBackground", "GetBackground"};

// SetName stands twice on purpose: the bound table is expected to hold it twice, and the
// comparison counts every entry. Dropping one would leave 10 names where 11 are required.
const Names kSpriteAnimation{"SetName", "SetName", "GetName", "GetFrameWidth", "GetFrameHeight", "GetFramesCount",
                             "GetFrameDelay", "SetLoopStartingFrame", "GetLoopStartingFrame", "SetLoopEndingFrame",
                             "GetLoopEndingFrame"};

// The jukebox comes from the audio headers but is bound in the same way, so its table is checked
// with the others.
const Names kJukeBox{"PlayMusic", "SetCurrentPlaylist", "StopMusic", "PauseMusic", "RewindMusic", "IsPlaying",
                     "SetMusicVolume", "GetMusicVolume", "SetRepeat", "GetRepeat", "SetShuffle", "GetShuffle",
                     "SetFadeTime", "GetFadeTime", "GetCurrentTrack", "NextTrack", "PreviousTrack"};

// The game's table: its order is spread over several descriptions, so it is compared as a
// set of names, each once.
const Names kGame{
    // Display, window, engines, network entry points, managed objects.
    "ObjectFunction", "SetTitle", "GetTitle", "SetIcon", "GetIcon", "GetDirectory", "GetExecutableName",
    "GetExecutableNameNoExtension", "GetCollisionEngine", "GetPhysicsEngine", "GetNetworkEngine", "GetSoundEngine",
    "GetSceneGraph", "SetMasterVolume", "GetMasterVolume", "GetResolutionWidth", "GetResolutionHeight",
    "AddCollisionAssets", "GetCollisionAssets", "NetworkStart", "NetworkShutdown", "HostNetworkGame",
    "JoinNetworkGame", "IsNetworkGame", "IsServer", "GetOnlineSessionsCount", "GetOnlineSession",
    "SetDesiredFrameRate", "LockFrameRate", "IsFrameRateLocked", "GetDesiredFrameRate", "GetCurrentFrameRate",
    "GetKeyboard", "GetMouse", "SetVSync", "IsVSync", "ToggleFullScreen", "IsFullScreen", "AutoToggleFullScreen",
    "Exit", "SetOneWayCollision", "AddManagedObject",
    // Levels.
    "GoToLevel", "GoToNextLevel", "GoToPreviousLevel", "GoToLastLevel", "GoToFirstLevel", "GoToStartingLevel",
    "RestartLevel", "GetLevelsCount", "GetCurrentLevelIndex", "GetCurrentLevel",
    // Saved games and replays.
    "Save", "Load", "GetSavedGames", "GetReplayFiles", "ReplayRecordingStart", "ReplayRecordingStop",
    "ReplayStart", "ReplayStop"};
// Reads the names straight from the method table of T, in table order and with repeats kept, so
// that both order and duplicates can be checked. No Lua state is needed for this.
template <class T>
Names BoundNames() {
    Names names;
    // The table carries no count; an entry with a null name ends it. A table with nothing but that
    // entry gives an empty list, as expected for TileBankEntry.
    for (const LuaMethodEntry<T>* entry = ScriptClass<T>::Methods(); entry->name != nullptr; ++entry)
        names.push_back(entry->name);
    return names;
}

// Both lists in full, with the first entry where they part, for a readable failure.
std::string Difference(const Names& actual, const Names& expected) {
    std::ostringstream text;
    // Passing both ends stops the walk at the shorter list, so lists of different length can be
    // compared without reading past either one.
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    // The entry number counts from 0. When one list is the beginning of the other, its iterator is
    // at the end and must not be dereferenced, so "(end)" is printed instead: bound {A, B} against
    // expected {A} reports entry 1, bound 'B', expected '(end)'.
    text << "bound " << actual.size() << ", expected " << expected.size() << "; first difference at entry "
         << (parted.first - actual.begin()) << ": bound '" << (parted.first != actual.end() ? *parted.first : "(end)")
         << "', expected '" << (parted.second != expected.end() ? *parted.second : "(end)") << "'";
    return text.str();
}

// One row of the table test: what a class binds and what it should bind, both already expanded to
// full name lists.
struct TableCase {
    // Labels failures and is matched against the row of the same index in the list of sizes.
    const char* name;
    Names bound;
    Names expected;
};

} // namespace

// Compares 14 tables as ordered lists, so a method that is added, removed, renamed or merely moved
// fails here. After an intended change, both the name list and the literal size must be updated. A
// change to the game object's list also reaches every table composed from it.
TEST(FrameworkTablesTest, EveryFrameworkTableHoldsExactlyItsEntriesInOrder) {
    const Names shared = SharedEntries();
    const Names managedSecond = SharedEntriesManagedSecond();
    // The composed tables differ mainly in where AddManagedObject stands: second for Sound, Text
    // and TileMap, after RunScript for Sprite, before SetScript for ParticleSystem and after
    // LoadNetworkData for Camera.
    const TableCase cases[] = {
        {"GameObject", BoundNames<Kelvane::GameObject>(), kGameObject},
        {"Sprite", BoundNames<Kelvane::Sprite>(),
         Join({shared,
               {"GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData", "GetCollidedSpriteData",
                "SetScript", "RunScript", "AddManagedObject", "SaveNetworkData", "LoadNetworkData"},
               kSpriteOwn})},
        {"Sound", BoundNames<Kelvane::Sound>(),
         Join({managedSecond, kScriptEntries,
               {"GetFileName", "Play", "Stop", "Pause", "Rewind", "IsPlaying", "SetVolume", "GetVolume", "SetPitch",
                "GetPitch", "SetIntensity", "GetIntensity", "SetLooping", "GetLooping", "Clone"}})},
        {"Text", BoundNames<Kelvane::Text>(),
         Join({managedSecond, kScriptEntries, {"SetText", "GetText", "SetHUDObject", "IsHUDObject", "Clone"}})},
        {"TileMap", BoundNames<Kelvane::TileMap>(),
         Join({managedSecond, kScriptEntries,
               {"GetColumnsCount", "GetRowsCount", "SetTile", "GetTile", "SetVisibleTile", "GetVisibleTile",
                "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical", "GetFlipVertical", "ShowAllTiles",
                "HideAllTiles", "SetHUDObject", "IsHUDObject", "Clone"}})},
        {"Camera", BoundNames<Kelvane::Camera>(),
         Join({shared, kScriptEntries,
               {"AddManagedObject", "SetFOV", "GetFOV", "UpdateFromKeyboard", "MakeActiveListener",
                "IsActiveListener", "Clone"}})},
        {"Level", BoundNames<Kelvane::Level>(), kLevel},
        {"Layer", BoundNames<Kelvane::Layer>(), kLayer},
        {"Viewport", BoundNames<Kelvane::Viewport>(), kViewport},
        {"SpriteAnimation", BoundNames<Kelvane::SpriteAnimation>(), kSpriteAnimation},
        {"TileBank", BoundNames<Kelvane::TileBank>(), {"SetAnimation"}},
        {"TileBankEntry", BoundNames<Kelvane::TileBankEntry>(), {}},
        {"JukeBox", BoundNames<Kelvane::JukeBox>(), kJukeBox},
        {"ParticleSystem", BoundNames<Kelvane::ParticleSystem>(), Join({shared, {"AddManagedObject"}, kScriptEntries,
                                                                          kParticleSystemOwn})},
    };
    // The totals are written out as numbers instead of being computed, so a slip in the helper
    // lists shows up by itself. For Sprite, 103 shared, 9 placed by hand and 41 of its own make
    // 153.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"GameObject", 111}, {"Sprite", 153}, {"Sound", 123}, {"Text", 113},          {"TileMap", 123},
        {"Camera", 114},     {"Level", 21},   {"Layer", 27},  {"Viewport", 20},       {"SpriteAnimation", 11},
        {"TileBank", 1},     {"TileBankEntry", 0}, {"JukeBox", 17}, {"ParticleSystem", 146}};
    // The bound comes from cases alone, so sizes needs a row for each case, in the same order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TableCase& table = cases[i];
        // Guards the pairing by index: if the two lists get out of step, the test stops here
        // instead of checking a table against another one's size.
        ASSERT_STREQ(sizes[i].first, table.name);
        // Checks the expected list before the bound one, which tells a mistake in this test's
        // lists from a change in the class.
        EXPECT_EQ(table.expected.size(), sizes[i].second) << table.name << ": the composition itself";
        // Difference runs only when the comparison fails, since the streamed message is not
        // evaluated otherwise.
        EXPECT_EQ(table.bound, table.expected) << table.name << ": " << Difference(table.bound, table.expected);
    }
}

// Compares without regard to order, in both directions: the first loop finds repeated and
// unexpected names, the second finds names that are not bound.
TEST(FrameworkTablesTest, TheGameTableHoldsEachOfItsNamesOnceAndNothingElse) {
    // Pins the length of the expected list itself, so a name lost from it is noticed here and not
    // only as an unexpected binding.
    ASSERT_EQ(kGame.size(), 60u);
    const Names bound = BoundNames<Kelvane::Game>();
    // A multiset keeps repeats, so count gives how often a name is bound; a plain set would hide a
    // second binding.
    std::multiset<std::string> counted(bound.begin(), bound.end());
    const std::set<std::string> expected(kGame.begin(), kGame.end());
    for (const std::string& name : bound) {
        EXPECT_EQ(counted.count(name), 1u) << name << " is bound more than once";
        EXPECT_EQ(expected.count(name), 1u) << name << " is not a method of the game";
    }
    for (const std::string& name : kGame) {
        EXPECT_EQ(counted.count(name), 1u) << name << " is missing";
    }
}

// Checks the names in both directions: the listed classes can be created and report the name they
// were created by, and the classes at the end cannot be created at all.
TEST(FrameworkTablesTest, FrameworkClassesAreCreatedByTheirRegisteredNames) {
    const char* const registered[] = {"Kelvane::GameObject", "Kelvane::Sprite",   "Kelvane::Level",
                                      "Kelvane::Sound",      "Kelvane::Camera",   "Kelvane::Layer",
                                      "Kelvane::Viewport",   "Kelvane::Playlist", "Kelvane::JukeBox",
                                      "Kelvane::Text",       "Kelvane::TileMap",  "Kelvane::Circle",
                                      "Kelvane::Line"};
    for (const char* name : registered) {
        // CreateByName hands over a raw pointer that the caller must free; the unique_ptr does so
        // at the end of each round, also when an assertion leaves the test early.
        std::unique_ptr<Core::Object> object(Core::CreateByName(name));
        ASSERT_NE(object, nullptr) << name;
        // The reported name must include the namespace and match exactly, because it is the string
        // a reader later passes to CreateByName.
        EXPECT_STREQ(object->GetClassName(), name) << "streams write the registered name";
    }
    // Made by name, the camera and the viewport get the values a default one has.
    std::unique_ptr<Core::Object> camera(Core::CreateByName("Kelvane::Camera"));
    // The cast relies on the registered name standing for exactly this class; nothing checks the
    // type at run time.
    EXPECT_FLOAT_EQ(static_cast<Kelvane::Camera*>(camera.get())->GetFOV(), 45.0f);
    std::unique_ptr<Core::Object> viewport(Core::CreateByName("Kelvane::Viewport"));
    // Only borrows the object; the unique_ptr above keeps it alive for the checks that follow.
    const auto* view = static_cast<Kelvane::Viewport*>(viewport.get());
    EXPECT_EQ(view->GetWidth(), 800);
    EXPECT_EQ(view->GetHeight(), 600);
    EXPECT_FLOAT_EQ(view->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(view->GetPosition().y, 0.0f);

    // Not registered: a stream naming them cannot be read back.
    for (const char* name : {"Kelvane::SpriteAnimation", "Kelvane::Game", "Kelvane::TileBank",
                             "Kelvane::TileBankEntry", "Kelvane::KelPlayer", "Kelvane::KelGroup"}) {
        // An unknown name gives null and not an error, and there is nothing to free. Having a
        // method table does not imply being registered: Game, SpriteAnimation, TileBank and
        // TileBankEntry have one and still belong here.
        EXPECT_EQ(Core::CreateByName(name), nullptr) << name;
    }
}

// The Lua side of the tables: what a script finds on a sprite and on a plain game object.
TEST_F(BindingsTest, ScriptsFindEachClassesOwnMethods) {
    // Each expression joins the type names of a few lookups, so one string shows which methods
    // exist. In the first, Clone and SaveNetworkData are functions and ChangeNetworkOwner is nil:
    // the game object lists it, SharedEntries drops it, and a lookup on Sprite must not find it
    // through GameObject either. GetCollidedSpriteData is missing from Camera in the same way.
    const char* const checks[][2] = {
        {"type(Sprite.Clone) .. type(Sprite.SaveNetworkData) .. type(Sprite.ChangeNetworkOwner)",
         "functionfunctionnil"},
        {"type(GameObject.GetCollidedSpriteData) .. type(GameObject.Clone) .. type(GameObject.SaveNetworkData)",
         "functionnilnil"},
        {"type(Camera.Clone) .. type(Camera.GetCollidedSpriteData)", "functionnil"},
        {"type(Game.AddCollisionAssets) .. type(Game.ObjectFunction)", "functionfunction"},
    };
    // The expression doubles as the failure message, since the joined result alone does not say
    // which lookup went wrong.
    for (const auto& check : checks) EXPECT_EQ(Eval(L, check[0]), check[1]) << check[0];
}

} // namespace BindingTest
