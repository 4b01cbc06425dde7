// Game objects with scripts: small object scripts written to a scratch folder inside the
// scripts directory, started through the object, their hooks, calls between two
// scripts, copies, and the records that carry scripts along.
#include "BindingTestSupport.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/NetworkSeam.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"
#include "platform/FileSystem.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace GameObjectScriptTestFile {

using namespace BindingTest;

using Core::SmartPointer;
using Kelvane::GameObject;

// A game class: the game object's list and the list its derived classes share, from the
// same macros as the bound class "GameObject".
class ScriptedThing : public GameObject {
public:
    // PushToLua hands this name to PushUserdata, so a ScriptedThing reaches Lua under its own
    // binding and not under the one of GameObject.
    static constexpr const char* kScriptName = "ScriptedThing";
    ScriptedThing() = default;
    explicit ScriptedThing(lua_State* state) : GameObject(state) {}
    ScriptedThing(const ScriptedThing&) = default;
    // The copy comes from the copy constructor and belongs to the caller. The clone test shows
    // both ways to own one: a copy made by a script is deleted by hand, a native one goes into a
    // SmartPointer.
    Core::Object* Clone() override { return new ScriptedThing(*this); }
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, kScriptName); }
    static const LuaMethodEntry<ScriptedThing> s_ScriptMethods[];
};

// No commas stand between the two macros, so each expansion has to end its entries with one. The
// pair of null pointers closes the table; entries placed after it would lie beyond the end mark.
const LuaMethodEntry<ScriptedThing> ScriptedThing::s_ScriptMethods[] = {
    GAME_OBJECT_SCRIPT_METHODS(LUA_METHOD_ENTRY, ScriptedThing)
    GAME_OBJECT_DERIVED_SCRIPT_METHODS(LUA_METHOD_ENTRY, ScriptedThing)
    {nullptr, nullptr},
};

namespace {

// Gives each test a script folder of its own below Resources/Scripts, plus helpers that write
// scripts there and read back the globals of an object's script.
class GameObjectScriptTest : public BindingsTest {
protected:
    // The base fixture comes first because the registration needs the Lua state L. ScriptedThing
    // is a class of this test only, so it has to be registered here before a script can receive
    // one.
    void SetUp() override {
        BindingsTest::SetUp();
        LuaBinding<ScriptedThing>::Register(L);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        m_Folder = "objtest-" + std::to_string(::getpid()) + "-" + info->name();
        m_Directory = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts" / m_Folder;
        // An aborted run skips TearDown and may leave a folder behind; when a process id comes
        // round again, its old scripts must not mix with the new ones.
        std::filesystem::remove_all(m_Directory);
        std::filesystem::create_directories(m_Directory);
    }
    // The folder goes last, so the script files are still on disk while the base fixture winds
    // down.
    void TearDown() override {
        BindingsTest::TearDown();
        std::filesystem::remove_all(m_Directory);
    }
    // Writes an object script and returns its script name.
    std::string WriteScript(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is completely on
        // disk before the name is returned and the script can be started at once. Binary mode
        // keeps the bytes as given.
        std::ofstream(m_Directory / name, std::ios::binary) << text;
        return m_Folder + "/" + name;
    }
    // A global of the object's own script as text ("nil" when missing).
    static std::string Global(GameObject& object, const char* name) {
        // The object must already have a script, as the pointer is not checked. The text is
        // evaluated on that script's thread, so expressions such as "self == nil" or "#got" work
        // as well as plain names.
        lua_State* thread = object.GetScript()->GetThread();
        return Eval(thread, name);
    }

    std::string m_Folder;
    std::filesystem::path m_Directory;
};

// Copies the whole buffer from its start, wherever the file's read or write position stands, so
// that two records can be compared byte by byte.
std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Each part appends its name to one global string, so a single comparison checks which hooks ran,
// how often and in what order. The "log or ''" start would also reveal a chunk that ran twice on
// the same globals: "chunk;" would appear two times.
const char* const kRecorder =
    "log = (log or '') .. 'chunk;'\n"
    "function Constructor() log = log .. 'Constructor;' end\n"
    "function OnStart() log = log .. 'OnStart;' end\n"
    "function OnEnd() log = log .. 'OnEnd;' end\n"
    "function Update(dt) log = log .. 'Update' .. dt .. ';' end\n"
    "function Destroy() log = log .. 'Destroy;' end\n"
    "function Save() log = log .. 'Save;' end\n"
    "function Load() log = log .. 'Load;' end\n";

} // namespace

// Follows one object from script start to OnEnd and reads the order of its hooks from the log.
TEST_F(GameObjectScriptTest, RunScriptRunsTheChunkThenConstructorAndHooksFollow) {
    const std::string name = WriteScript("recorder.lua", kRecorder);
    ASSERT_EQ(Run(L, "g = GameObject.new() g:SetScript('" + name + "') g:RunScript()"), "");
    // The object was made by GameObject.new() in Lua, but the test deletes it at the end; the
    // pointer taken here is what it needs for that and for the native calls in between.
    lua_getglobal(L, "g");
    GameObject* object = LuaBinding<GameObject>::CheckObject(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetScript(), nullptr);
    EXPECT_TRUE(object->IsScriptStarted());
    EXPECT_EQ(Global(*object, "log"), "chunk;Constructor;");
    EXPECT_EQ(Global(*object, "self == nil"), "false");

    object->OnStart();
    object->FrameUpdate(0.5f);
    object->Destroy();
    // The second call must leave no trace: the log expected below holds "Destroy;" once, followed
    // by OnEnd, which still runs on a destroyed object.
    object->Destroy();
    object->OnEnd();
    // FrameUpdate's time step arrives as the hook's argument. 0.5 is exact in binary, so Lua
    // prints it as "0.5" and the text comparison is reliable.
    EXPECT_EQ(Global(*object, "log"), "chunk;Constructor;OnStart;Update0.5;Destroy;OnEnd;");
    delete object;
}

// Covers three scripts stepped by FrameUpdate: one whose chunk is still waiting, one without an
// Update function and one whose Update raises an error.
TEST_F(GameObjectScriptTest, HooksWaitWhileTheScriptWaits) {
    const std::string name = WriteScript("waiting.lua",
                                         "count = 0\n"
                                         "function Update() count = count + 1 end\n"
                                         "Script.WaitFrame(2)\n");
    GameObject object;
    object.SetScripted(true);
    object.SetScriptName(name.c_str());
    ASSERT_TRUE(object.StartScript(true));
    // The chunk has set count to 0 and is now suspended in WaitFrame(2). Without this check the
    // "0" expected below could also come from a script that never reached the wait.
    ASSERT_TRUE(object.GetScript()->IsBusy());
    // One frame is too short to end a wait of two, so Update must be held back; had it run, count
    // would be 1.
    object.FrameUpdate(0.1f);
    EXPECT_EQ(Global(object, "count"), "0");

    // A script whose chunk has no Update is stepped without effect.
    const std::string plain = WriteScript("plain.lua", "x = 1\n");
    GameObject quiet;
    quiet.SetScripted(true);
    quiet.SetScriptName(plain.c_str());
    ASSERT_TRUE(quiet.StartScript(false));
    quiet.FrameUpdate(0.1f);
    EXPECT_EQ(Global(quiet, "x"), "1");

    // A failing hook is ignored and the next one still runs.
    const std::string failing = WriteScript("failing.lua", "function Update() error('boom') end\n"
                                                           "function OnEnd() ended = true end\n");
    GameObject loud;
    loud.SetScripted(true);
    loud.SetScriptName(failing.c_str());
    ASSERT_TRUE(loud.StartScript(false));
    // The height is taken before the failing call. An error message left behind would raise it by
    // one for each failing frame, and the stack would grow for as long as the object lives.
    const int top = lua_gettop(loud.GetScript()->GetThread());
    loud.FrameUpdate(0.1f);
    EXPECT_EQ(lua_gettop(loud.GetScript()->GetThread()), top);
    // A thread left busy by the error would hold back later hooks, as the waiting script above
    // does, and OnEnd would not set its flag.
    EXPECT_FALSE(loud.GetScript()->IsBusy());
    loud.OnEnd();
    EXPECT_EQ(Global(loud, "ended"), "true");
}

// ObjectFunction takes the function's name, the number of results wanted and then the arguments,
// and runs the function in the script of the object it is called on.
TEST_F(GameObjectScriptTest, ObjectFunctionCallsAcrossTwoScripts) {
    const std::string adder = WriteScript("adder.lua", "function Add(a, b) return a + b end\n");
    const std::string caller = WriteScript("caller.lua", "x = 0\n");
    GameObject callee;
    GameObject other;
    GameObject bare;
    // Each pair holds its own copy of the script name, and the copy bound here lives until the end
    // of the loop body, so the c_str() pointer stays valid through StartScript.
    for (auto [object, name] : {std::pair{&callee, adder}, std::pair{&other, caller}}) {
        object->SetScripted(true);
        object->SetScriptName(name.c_str());
        ASSERT_TRUE(object->StartScript(false));
    }
    lua_State* thread = other.GetScript()->GetThread();
    SetGlobal(thread, "callee", &callee);
    SetGlobal(thread, "bare", &bare);
    // One result is asked for and 2 and 3 are the arguments, which gives 5. With a count of 0, or
    // with no count at all, the two calls below return no value, not even nil.
    EXPECT_EQ(Eval(thread, "callee:ObjectFunction('Add', 1, 2, 3)"), "5");
    EXPECT_EQ(Eval(thread, "select('#', callee:ObjectFunction('Add', 0, 2, 3))"), "0");
    EXPECT_EQ(Eval(thread, "select('#', callee:ObjectFunction('Add'))"), "0");
    // A callee without a script answers nothing; a missing function hands back its error.
    EXPECT_EQ(Eval(thread, "select('#', bare:ObjectFunction('Add', 1, 2, 3))"), "0");
    // The error message takes the place of the result, so a caller that wants a value has to tell
    // a string answer from a failed call.
    EXPECT_EQ(Eval(thread, "type(callee:ObjectFunction('Missing', 1))"), "string");
    // A huge count is capped, and the callee's stack is left as it was.
    const int before = lua_gettop(callee.GetScript()->GetThread());
    // Add returns a single value, so the remaining results up to the cap are nil. The cap keeps a
    // script from demanding a billion stack slots.
    EXPECT_EQ(Eval(thread, "select('#', callee:ObjectFunction('Add', 1e9, 2, 3))"),
              std::to_string(GameObject::kMaxObjectFunctionResults));
    EXPECT_EQ(lua_gettop(callee.GetScript()->GetThread()), before);
    // A guard on the callee's globals that raises makes a failed call, not a crash.
    lua_State* calleeThread = callee.GetScript()->GetThread();
    // getfenv(1) is the environment of the chunk run here, which is the callee's globals. From now
    // on, looking up a missing name raises an error, so "Guarded" fails at the lookup, before
    // there is a function to call.
    ASSERT_EQ(Run(calleeThread, "setmetatable(getfenv(1), {__index = function(t, k) error('no ' .. k) end})"), "");
    // With no results wanted the error message is dropped too; the same call with a count of 1
    // hands it back as a string.
    EXPECT_EQ(Eval(thread, "select('#', callee:ObjectFunction('Guarded', 0))"), "0");
    EXPECT_EQ(Eval(thread, "type(callee:ObjectFunction('Guarded', 1))"), "string");
    EXPECT_EQ(lua_gettop(calleeThread), before);
}

// Two objects with the same script name share the compiled chunk but not the variables it sets.
TEST_F(GameObjectScriptTest, SecondObjectStartsFromTheFirstOnesBytecodeWithItsOwnGlobals) {
    // If both scripts wrote to the same globals, the second run would find n at 1 and make it 2;
    // separate globals leave both at 1.
    const std::string name = WriteScript("counter.lua", "n = (n or 0) + 1\nfunction Who() return self end\n");
    GameObject a;
    GameObject b;
    for (GameObject* object : {&a, &b}) {
        object->SetScripted(true);
        object->SetScriptName(name.c_str());
        ASSERT_TRUE(object->StartScript(false));
    }
    EXPECT_EQ(a.GetSourceScript(), nullptr);
    // The second script names the first as its source, while the first has none. The objects are
    // destroyed in reverse order of declaration, so here b goes before the script it was started
    // from.
    EXPECT_EQ(b.GetSourceScript(), a.GetScript());
    EXPECT_EQ(Global(a, "n"), "1");
    EXPECT_EQ(Global(b, "n"), "1");
    lua_State* ta = a.GetScript()->GetThread();
    lua_getglobal(ta, "self");
    EXPECT_EQ(lua_touserdata(ta, -1) != nullptr, true);
    lua_pop(ta, 1);
    // Puts b into a's globals, so that one script can compare its own self with the other object.
    SetGlobal(ta, "other", &b);
    EXPECT_EQ(Eval(ta, "self == other"), "false");
}

// A copy made through the script binding is started and announced to OnClone; one made by calling
// Clone() in C++ has a script that has not run yet.
TEST_F(GameObjectScriptTest, CloneStartsTheCopysScriptAndCallsOnCloneWithTheSource) {
    const std::string name = WriteScript("cloned.lua", "started = (started or 0) + 1\n"
                                                       "function Constructor() constructed = true end\n");
    // OnClone and its list are globals of the main state, not of the object's script. The copy's
    // script can still read cloneSources below, so names it does not define itself are found
    // there.
    ASSERT_EQ(Run(L, "cloneSources = {} function OnClone(source) table.insert(cloneSources, source) end"), "");
    ScriptedThing thing;
    thing.SetScriptName(name.c_str());
    thing.SetScripted(true);
    ASSERT_TRUE(thing.StartScript(false));
    // The SmartPointer keeps the helper alive for the whole test; the check further down that the
    // copy holds a different object needs the original for comparison.
    SmartPointer<GameObject> managed(new GameObject());
    ASSERT_TRUE(thing.AddManagedObject(*managed, "helper"));

    lua_State* thread = thing.GetScript()->GetThread();
    ASSERT_EQ(Run(thread, "copy = self:Clone()"), "");
    lua_getglobal(thread, "copy");
    ScriptedThing* copy = LuaBinding<ScriptedThing>::CheckObject(thread, -1);
    lua_pop(thread, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsClone());
    ASSERT_NE(copy->GetScript(), nullptr);
    EXPECT_NE(copy->GetScript(), thing.GetScript());
    // The copy's chunk ran on fresh globals: had it taken over the source's, started would have
    // gone from 1 to 2.
    EXPECT_EQ(Global(*copy, "started"), "1");
    EXPECT_EQ(Global(*copy, "constructed"), "nil") << "a copy runs no Constructor";
    EXPECT_EQ(Global(*copy, "#cloneSources"), "1");
    // The list must hold the object that was copied, not the new copy, so the source is published
    // to the main state and compared there.
    SetGlobal(L, "source", &thing);
    EXPECT_EQ(Eval(L, "cloneSources[1] == source"), "true");
    // The managed objects were copied into the copy's script under their names.
    ASSERT_EQ(copy->GetManagedObjectCount(), 1u);
    EXPECT_NE(copy->GetManagedObject(0), managed.Get());
    EXPECT_EQ(Global(*copy, "helper == nil"), "false");
    // The Lua global "copy" does not own the object, so the test frees it.
    delete copy;

    // A copy made from native code gets a script that is not started.
    SmartPointer<GameObject> native(static_cast<GameObject*>(thing.Clone()));
    ASSERT_NE(native->GetScript(), nullptr);
    // State New means that the chunk has not run, so this copy has none of the script's globals
    // yet.
    EXPECT_EQ(native->GetScript()->GetState(), LuaScript::New);
}

// The script engine is shut down while an object still holds a script. The object must lose its
// links, for the script it pointed to is gone.
TEST_F(GameObjectScriptTest, ARestartOfTheScriptEngineLeavesNoStaleScript) {
    const std::string name = WriteScript("plain.lua", "x = 1\n");
    GameObject object;
    object.SetScripted(true);
    object.SetScriptName(name.c_str());
    ASSERT_TRUE(object.StartScript(false));
    ScriptEngine::Shutdown();
    ScriptEngine::Initialize();
    // The restarted engine begins without the bindings, so they are registered again before new
    // scripts are made.
    RegisterScriptBindings();
    EXPECT_EQ(object.GetScript(), nullptr);
    EXPECT_EQ(object.GetScriptEngine(), nullptr);
    // New scripts may take the old one's memory; the object's teardown must not touch them.
    std::vector<LuaScript*> fresh;
    // Eight new scripts make it likely that one lands at the old address. If the object still kept
    // the old pointer, its teardown would then hit a live script and the count at the end would
    // fall below eight.
    for (int i = 0; i < 8; ++i) fresh.push_back(ScriptEngine::CreateScript());
    object.FrameUpdate(0.1f);
    object.TearDown();
    EXPECT_EQ(ScriptEngine::GetLiveScripts().size(), fresh.size());
}

// Saves an object, loads the record into a second one and saves that again; equal bytes show that
// no saved field was lost or changed on the way.
TEST_F(GameObjectScriptTest, SavedRecordRoundTripsAndRestartsTheScript) {
    const std::string name = WriteScript("saved.lua", kRecorder);
    // Restarts the numbering, so the identifier of the source does not depend on the tests that
    // ran before.
    GameObject::ResetIdCounter();
    GameObject source;
    source.SetName("Spear");
    source.SetPosition(Math::Point2D(1.5f, -2.0f));
    source.SetCenter(Math::Point2D(0.25f, 0.5f));
    source.SetRotationAngle(45.0f);
    source.SetScale(2.0f, 0.5f);
    source.SetOpacity(0.75f);
    source.SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetVisible(false);
    source.SetLifeTime(3.0f);
    source.SetZ(-1.0f);
    source.SetScripted(true);
    source.SetScriptName(name.c_str());
    ASSERT_TRUE(source.StartScript(false));
    Core::MemoryFile first;
    source.Save(first);
    EXPECT_EQ(Global(source, "log"), "chunk;Constructor;Save;");

    GameObject restored;
    Core::MemoryFile input(first.GetData(), first.GetSize());
    restored.Load(input);
    ASSERT_FALSE(input.HasFailed());
    // Load must use up exactly what Save wrote; a byte too many or too few would shift whatever is
    // read next from the same file.
    EXPECT_EQ(input.GetBytesLeft(), 0u);
    EXPECT_STREQ(restored.GetName().c_str(), "Spear");
    EXPECT_FALSE(restored.GetVisible());
    ASSERT_NE(restored.GetScript(), nullptr);
    // The log has no "Save;" although the source's log had one: Lua globals are not part of the
    // record. Loading runs the chunk and the Constructor again and calls Load afterwards.
    EXPECT_EQ(Global(restored, "log"), "chunk;Constructor;Load;");
    Core::MemoryFile second;
    restored.Save(second);
    EXPECT_EQ(Bytes(first), Bytes(second));

    // Without a script: flag 0, empty name, no hook, nothing started on reading.
    GameObject plain;
    Core::MemoryFile plainRecord;
    plain.Save(plainRecord);
    const std::vector<std::uint8_t> bytes = Bytes(plainRecord);
    const std::vector<std::uint8_t> tail = {0, 0, 0, 0, 0, 0, 0};  // flag, empty name, clone, started
    // Stepping back seven bytes from the end, as the next check does, is only valid when the
    // record has at least that many.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 7));
    GameObject plainCopy;
    Core::MemoryFile plainInput(plainRecord.GetData(), plainRecord.GetSize());
    plainCopy.Load(plainInput);
    EXPECT_EQ(plainCopy.GetScript(), nullptr);
}

TEST_F(GameObjectScriptTest, NetworkRecordsRoundTripAndTheFirstSyncSnaps) {
    GameObject source;
    source.SetName("Bird");
    source.SetPosition(Math::Point2D(10.0f, 20.0f));
    source.SetRotationAngle(30.0f);
    Core::MemoryFile full;
    source.NetworkSave(full);
    // No identity: byte 0 after the two reserved words, no ids.
    const std::size_t identityAt = 4 + 4 + 8 + 8 + 4 + 8 + 1 + 12 + 16 + 8;
    // The terms above add up to 73, so the identity byte has offset 73 and the record without ids
    // is 81 bytes long.
    ASSERT_GT(full.GetSize(), identityAt);
    EXPECT_EQ(full.GetData()[identityAt], 0);
    EXPECT_EQ(full.GetSize(), identityAt + 1 + 1 + 4 + 1 + 1);

    // The object takes over the id made here; the test never deletes it. The two ids add eight
    // bytes, which brings the record from 81 to 89.
    source.SetNetworkId(new Kelvane::NetObjectID(3, 77));
    Core::MemoryFile shared;
    source.NetworkSave(shared);
    EXPECT_EQ(shared.GetSize(), full.GetSize() + 8);

    GameObject replica;
    Core::MemoryFile input(shared.GetData(), shared.GetSize());
    replica.NetworkLoad(input);
    ASSERT_FALSE(input.HasFailed());
    ASSERT_NE(replica.GetNetworkId(), nullptr);
    EXPECT_EQ(replica.GetNetworkId()->GetOwnerID(), 3);
    EXPECT_EQ(replica.GetNetworkId()->GetObjectID(), 77);
    EXPECT_EQ(replica.GetPhysicsId(), 0);
    Core::MemoryFile again;
    replica.NetworkSave(again);
    EXPECT_EQ(Bytes(shared), Bytes(again));

    // The first per-tick record places the replica at once; the next only sets targets.
    replica.SetPosition(Math::Point2D(0.0f, 0.0f));
    source.SetPosition(Math::Point2D(50.0f, 60.0f));
    Core::MemoryFile tick;
    source.NetworkSyncSend(tick);
    Core::MemoryFile tickInput(tick.GetData(), tick.GetSize());
    replica.NetworkSyncReceive(tickInput);
    EXPECT_FLOAT_EQ(replica.GetPositionX(), 50.0f);
    source.SetPosition(Math::Point2D(70.0f, 60.0f));
    Core::MemoryFile tick2;
    source.NetworkSyncSend(tick2);
    Core::MemoryFile tick2Input(tick2.GetData(), tick2.GetSize());
    replica.NetworkSyncReceive(tick2Input);
    // After the first record the position no longer jumps: it stays at 50 while the target moves
    // to 70.
    EXPECT_FLOAT_EQ(replica.GetPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(replica.GetNetworkTargetPosition().x, 70.0f);
    Core::MemoryFile tickAgain;
    // A sync record carries the current position, not the target, so the replica is put where the
    // source stands before the two records are compared.
    replica.SetPosition(Math::Point2D(70.0f, 60.0f));
    replica.NetworkSyncSend(tickAgain);
    EXPECT_EQ(Bytes(tick2), Bytes(tickAgain));

    // Script flag 1 and started 0: no script name in the record.
    GameObject scripted;
    scripted.SetScripted(true);
    scripted.SetScriptName("never.lua");
    Core::MemoryFile noName;
    // The script was never started, so the file it names does not have to exist. The sizes below
    // add up to 51 bytes.
    scripted.NetworkSyncSend(noName);
    // empty name, position, centre, rotation, scales, visible, colour, flag, started
    EXPECT_EQ(noName.GetSize(), 4u + 8 + 8 + 4 + 8 + 1 + 16 + 1 + 1);
}

TEST_F(GameObjectScriptTest, ScriptValuesTravelInNetworkRecords) {
    // A script name in a received record must be a plain name in the scripts directory.
    const std::string name = m_Folder + "-net.lua";
    const std::filesystem::path file = m_Directory.parent_path() / name;
    std::ofstream(file, std::ios::binary) << "function NetworkSave() self:SaveNetworkData(true, 2.5, 'x') end\n"
                                             "function NetworkLoad() got = {self:LoadNetworkData()} end\n";
    // The destructor deletes the file on every way out of the test, including the early return of
    // a failed ASSERT.
    struct RemoveFile {
        std::filesystem::path path;
        ~RemoveFile() { std::filesystem::remove(path); }
    } removeFile{file};
    ScriptedThing sender;
    sender.SetScripted(true);
    sender.SetScriptName(name.c_str());
    ASSERT_TRUE(sender.StartScript(false));
    Core::MemoryFile record;
    // The NetworkSave hook writes to the stream set on the object, while the object's own fields
    // go to the argument. Both must be the same file for the values to follow the fields in one
    // record.
    sender.SetNetworkStream(&record);
    sender.NetworkSave(record);
    sender.SetNetworkStream(nullptr);

    // The script's values follow the object's record.
    const std::vector<std::uint8_t> all = Bytes(record);
    const std::vector<std::uint8_t> values = {
        3, 0, 0, 0, 5, 0, 0, 0, 't', 'b', 'o', 'o', 'l', 1, 4, 0, 0, 0, 't', 'n', 'u', 'm',
        0, 0, 0, 0, 0, 0, 4, 64, 6, 0, 0, 0, 's', 't', 'r', 'i', 'n', 'g', 1, 0, 0, 0, 'x'};
    ASSERT_GE(all.size(), values.size());
    // Compared from the end, so the check does not depend on how long the object's own part of the
    // record is.
    EXPECT_TRUE(std::equal(values.begin(), values.end(), all.end() - values.size()));

    ScriptedThing receiver;
    Core::MemoryFile input(record.GetData(), record.GetSize());
    // The stream is set before the load because the NetworkLoad hook reads from it while
    // NetworkLoad runs. The receiver was given no script; it starts the one named in the record.
    receiver.SetNetworkStream(&input);
    receiver.NetworkLoad(input);
    receiver.SetNetworkStream(nullptr);
    ASSERT_NE(receiver.GetScript(), nullptr);
    EXPECT_EQ(Global(receiver, "#got"), "3");
    // A boolean cannot be joined with the .. operator in Lua, hence tostring for the first value;
    // the number and the string can be joined as they are.
    EXPECT_EQ(Global(receiver, "tostring(got[1]) .. got[2] .. got[3]"), "true2.5x");

    // Outside a record: nothing written, nothing read.
    lua_State* thread = sender.GetScript()->GetThread();
    // The stream has been taken away, so both calls return no value at all.
    EXPECT_EQ(Eval(thread, "select('#', self:SaveNetworkData(1))"), "0");
    EXPECT_EQ(Eval(thread, "select('#', self:LoadNetworkData())"), "0");

    // A colour comes back as a new colour table; a table without className writes nothing.
    Core::MemoryFile colours;
    sender.SetNetworkStream(&colours);
    ASSERT_EQ(Run(thread, "self:SaveNetworkData(CreateColor(0.5, 0.25, 1, 0.75))"), "");
    const std::size_t colourSize = colours.GetSize();
    // The leading 1 could be written on its own, yet the size stays the same: one unusable value
    // makes the whole call fail before anything reaches the stream.
    EXPECT_NE(Run(thread, "self:SaveNetworkData(1, {})"), "");
    EXPECT_EQ(colours.GetSize(), colourSize);
    sender.SetNetworkStream(nullptr);
    Core::MemoryFile colourInput(colours.GetData(), colours.GetSize());
    sender.SetNetworkStream(&colourInput);
    // The pieces are "Color", 0.5, 0.25, 1 and 0.75 joined without separators. All four numbers
    // are exact in binary, so they come back with the same text.
    EXPECT_EQ(Eval(thread, "(function(c) return c.className .. c.R .. c.G .. c.B .. c.A end)(self:LoadNetworkData())"),
              "Color0.50.2510.75");
    sender.SetNetworkStream(nullptr);
}

// The number of values in a record comes from the other side, so ReadNetworkValues must not rely
// on it: it stops at the end of the data and at a fixed cap.
TEST_F(GameObjectScriptTest, PeerGivenValueCountsAreCappedAndStopAtTheRecordsEnd) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int pushed;
    };
    const std::vector<Case> cases = {
        {"count beyond the values", {0xff, 0xff, 0xff, 0x7f, 3, 0, 0, 0, 'n', 'i', 'l'}, 1},
        {"negative count", {0xff, 0xff, 0xff, 0xff, 3, 0, 0, 0, 'n', 'i', 'l'}, 0},
        {"value cut short", {2, 0, 0, 0, 4, 0, 0, 0, 't', 'n', 'u', 'm', 1, 2}, 0},
        {"unknown tags push nothing", {2, 0, 0, 0, 4, 0, 0, 0, 't', 'f', 'u', 'n', 3, 0, 0, 0, 'n', 'i', 'l'}, 1},
    };
    for (const Case& c : cases) {
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        const int top = lua_gettop(L);
        // The return value is the number of values pushed, and the stack must grow by exactly that
        // many, also when the record breaks off in the middle of a value.
        EXPECT_EQ(Kelvane::ReadNetworkValues(L, file), c.pushed) << c.what;
        EXPECT_EQ(lua_gettop(L), top + c.pushed) << c.what;
        lua_settop(L, top);
    }
    // Many nils: never more than the cap, however many the record claims and holds.
    Core::MemoryFile many;
    // The record claims 100000 values and holds 1000. Getting exactly the cap shows that the cap
    // ended the reading and not the end of the data.
    many.WriteInt32(100000);
    for (int i = 0; i < 1000; ++i) Core::WriteString(many, "nil");
    Core::MemoryFile input(many.GetData(), many.GetSize());
    const int top = lua_gettop(L);
    EXPECT_EQ(Kelvane::ReadNetworkValues(L, input), static_cast<int>(GameObject::kMaxNetworkValues));
    lua_settop(L, top);
}

// Calls the getters on an object without layer, collision, mounts or body, then with missing or
// wrong arguments, and ends with the rules for mounting.
TEST_F(GameObjectScriptTest, GettersOfMissingLinksReturnNil) {
    ASSERT_EQ(Run(L, "g = GameObject.new()"), "");
    EXPECT_EQ(Eval(L, "g:GetLayer()"), "nil");
    EXPECT_EQ(Eval(L, "g:GetCollisionObject()"), "nil");
    EXPECT_EQ(Eval(L, "g:GetMountSupport()"), "nil");
    EXPECT_EQ(Eval(L, "g:GetMount(0)"), "nil");
    EXPECT_EQ(Eval(L, "g:GetMount(-1)"), "nil");
    // Collision queries of an object without results: counts 0, data nil, entry lists empty.
    EXPECT_EQ(Eval(L, "g:GetNumberOfCollidedSprites(true)"), "0");
    // Leaving out the argument gives no value at all, which differs from the 0 returned for an
    // object without collisions.
    EXPECT_EQ(Eval(L, "select('#', g:GetNumberOfCollidedSprites())"), "0");
    EXPECT_EQ(Eval(L, "g:GetCollidedCircleData(0)"), "nil");
    EXPECT_EQ(Eval(L, "g:GetCollidedSpriteData(0, true)"), "nil");
    EXPECT_EQ(Eval(L, "g:IsCollidedWithSprite('Bull', false)"), "false");
    EXPECT_EQ(Eval(L, "#g:GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0)"), "0");
    EXPECT_EQ(Eval(L, "#g:GetTileMapNewEntries_UsingHotSpot(255, -1, -1, -1, 0, 0, 0)"), "0");
    EXPECT_EQ(Eval(L, "#g:GetTileMapStaticEntries_UsingHotSpot(255, -1, -1, -1, 0, 0)"), "0");
    // Every argument is needed: one short gives nothing.
    EXPECT_EQ(Eval(L, "select('#', g:GetTileMapNewEntries_UsingHotSpot(255, -1, -1, -1, 0, 0))"), "0");
    EXPECT_EQ(Eval(L, "select('#', g:GetTileMapStaticEntries_UsingBoundingRectangle(255, -1, -1, 0, 0))"), "0");
    EXPECT_EQ(Eval(L, "select('#', g:GetCollidedSprite(0, true))"), "0");
    EXPECT_EQ(Eval(L, "g:GetSpeed() .. ',' .. tostring(g:SetSpeed(5)) .. ',' .. g:GetPhysicsId()"), "0,false,0");
    // Wrong arguments change nothing.
    ASSERT_EQ(Run(L, "g:SetPosition(5) g:SetPositionX('a') g:SetScale(2) g:Mount(g) g:Mount(3)"), "");
    // Position and scale keep their defaults of 0 and 1, and the mount count stays 0, so an object
    // cannot be mounted on itself.
    EXPECT_EQ(Eval(L, "g:GetPositionX() .. ',' .. g:GetScaleX() .. ',' .. g:GetMountsCount()"), "0,1,0");
    // h is mounted on g, and the reverse call would close a circle, so it is refused: g reports
    // that it is not mounted. Both start at the origin, so h follows g to (2, 3).
    ASSERT_EQ(Run(L, "h = GameObject.new() g:Mount(h) h:Mount(g) g:SetPosition(CreatePoint(2, 3))"), "");
    EXPECT_EQ(Eval(L, "h:GetPositionX() .. ',' .. h:GetPositionY() .. ',' .. tostring(g:IsMounted())"), "2,3,false");
    EXPECT_EQ(Eval(L, "g:GetMount(0) == h"), "true");
    ASSERT_EQ(Run(L, "g:SetRotationAngle(90) d = g:GetDirection()"), "");
    // The sine of 90 degrees may come out slightly below 1 in floating point; adding 0.5 before
    // rounding down makes the comparison exact.
    EXPECT_EQ(Eval(L, "math.floor(d.Y + 0.5)"), "1");
    lua_getglobal(L, "g");
    // Objects made with GameObject.new() are not freed by the script, so the test deletes both.
    delete LuaBinding<GameObject>::CheckObject(L, -1);
    lua_getglobal(L, "h");
    delete LuaBinding<GameObject>::CheckObject(L, -1);
    lua_settop(L, 0);
}

TEST_F(GameObjectScriptTest, PhysicsFromScriptsWithTheGamesEngines) {
    Collision2D::CollisionEngine collision;
    Physics2D::PhysicsEngine physics;
    // Layer 0 has to exist before AddCollision(d, 0) can put an object into it.
    collision.AddLayer();
    Kelvane::GameServices services;
    services.collision = &collision;
    services.physics = &physics;
    // The services hold plain pointers to the two local engines. The object lives in the inner
    // block, so it is destroyed while both engines still exist.
    Kelvane::SetGameServices(services);
    {
        GameObject object;
        SetGlobal(L, "g", &object);
        ASSERT_EQ(Run(L, "m = MassProperties(2, 4, CreatePoint(0, 0)) f = GravityForce(CreateVector(0, -1), 9.8)"), "");
        EXPECT_EQ(Eval(L, "g:AddForce(f)"), "false") << "no body yet";
        EXPECT_EQ(Eval(L, "g:GetMassProperties():GetMass()"), "0");
        EXPECT_EQ(Eval(L, "g:AddPhysicalProperties(m, 0)"), "true");
        // An object has at most one body, so the second call is refused with false; an argument of
        // the wrong type, as in the next call, returns no value instead.
        EXPECT_EQ(Eval(L, "g:AddPhysicalProperties(m, 0)"), "false");
        EXPECT_EQ(Eval(L, "select('#', g:AddPhysicalProperties(5, 0))"), "0") << "not mass properties: nothing";
        EXPECT_EQ(Eval(L, "g:GetMassProperties():GetMass()"), "2");
        EXPECT_EQ(Eval(L, "g:AddForce(f)"), "true");
        EXPECT_EQ(Eval(L, "g:SetVelocity(CreateVector(3, 4))"), "true");
        EXPECT_EQ(Eval(L, "g:GetSpeed()"), "5");
        // Only the direction changes and the speed of 5 from (3, 4) is kept. The length 2 of the
        // argument does not count: the velocity becomes (0, 5) and the direction (0, 1).
        EXPECT_EQ(Eval(L, "g:SetVelocityDirection(CreateVector(0, 2))"), "true");
        EXPECT_EQ(Eval(L, "g:GetVelocity().Y"), "5");
        EXPECT_EQ(Eval(L, "g:GetVelocityDirection().Y"), "1");
        ASSERT_EQ(Run(L, "g:RemoveAllForces()"), "");
        EXPECT_EQ(Eval(L, "g:RemovePhysicalProperties()"), "true");
        EXPECT_EQ(Eval(L, "g:GetPhysicsId()"), "0");
        EXPECT_EQ(Eval(L, "select('#', g:GetVelocity())"), "0");

        ASSERT_EQ(Run(L, "d = DynamicObject() g:AddCollision(d, 0)"), "");
        // Identifier 0 stands for no collision object, which is also what the script reads again
        // after RemoveCollision.
        EXPECT_NE(object.GetCollisionIdentifier(), 0u);
        EXPECT_EQ(Eval(L, "g:GetCollisionObject() == nil"), "false");
        EXPECT_EQ(Eval(L, "g:GetTileMapCollisionObject()"), "nil");
        EXPECT_EQ(Eval(L, "g:ObjectInCollision()"), "false");
        ASSERT_EQ(Run(L, "g:RemoveCollision()"), "");
        EXPECT_EQ(Eval(L, "g:GetCollisionId()"), "0");
        // Clearing the stack and the global f drops the script's hold on the force, and the full
        // collection then frees it while the physics engine is still there.
        lua_settop(L, 0);
        lua_pushnil(L);
        lua_setglobal(L, "f");
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    // Withdraws the pointers before the engines are destroyed at the end of the test, so later
    // tests do not find them.
    Kelvane::ClearGameServices();
}

} // namespace GameObjectScriptTestFile
