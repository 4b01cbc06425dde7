// Particle systems and emitters in scripts: their method tables, the system's methods,
// and emitters driven by scripts of their own (hooks, copies, records).
#include "BindingTestSupport.h"

#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/CircleEmitter.h"
#include "framework/DiskEmitter.h"
#include "framework/FilledRectangleEmitter.h"
#include "framework/GameObject.h"
#include "framework/LineEmitter.h"
#include "framework/ParticleSystem.h"
#include "framework/PointEmitter.h"
#include "framework/RectangleEmitter.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptObjects.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

namespace ParticleScriptTestFile {

using namespace BindingTest;

using Core::SmartPointer;

namespace {

// Walks the class's method table up to the entry whose name is null, which ends it. The table's
// order is kept, so callers can compare positions as well as contents.
template <class T>
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const LuaMethodEntry<T>* entry = T::s_ScriptMethods; entry->name != nullptr; ++entry)
        names.emplace_back(entry->name);
    return names;
}

// Gives each test a script folder of its own below Resources/Scripts, where SetScript can find
// what WriteScript puts there, and a list of references that frees the objects scripts have made.
class ParticleScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders. Removing the folder first clears what an aborted run with the same id
        // may have left.
        m_Folder = "particletest-" + std::to_string(::getpid()) + "-" + info->name();
        m_Directory = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts" / m_Folder;
        std::filesystem::remove_all(m_Directory);
        std::filesystem::create_directories(m_Directory);
    }
    void TearDown() override {
        // Without this the held objects would live until the fixture itself is destroyed, which is
        // after the base class's TearDown has run.
        m_Held.clear();
        BindingsTest::TearDown();
        std::filesystem::remove_all(m_Directory);
    }
    // Returns the name relative to the Scripts folder, as SetScript takes it. The stream is a
    // temporary, so the file is flushed and closed before the function returns and can be loaded
    // at once.
    std::string WriteScript(const std::string& name, const std::string& text) {
        std::ofstream(m_Directory / name, std::ios::binary) << text;
        return m_Folder + "/" + name;
    }
    // The object held by global `name`, kept alive (and freed) by the test: scripts never
    // own what they make.
    template <class T>
    T* Adopt(const char* name) {
        // Looks the name up in the main state, not in a script's thread. If the global holds no T,
        // the result is null and nothing is kept, so tests check the pointer before they use it.
        lua_getglobal(L, name);
        T* object = LuaBinding<T>::CheckObject(L, -1);
        lua_pop(L, 1);
        if (object != nullptr) m_Held.emplace_back(object);
        return object;
    }

    std::string m_Folder;
    std::filesystem::path m_Directory;
    std::vector<SmartPointer<Core::Object>> m_Held;
};

// Each hook except GetPositionAndDirection adds its name to `log`, so one string shows which hooks
// ran and in what order. The start position depends on dt, which lets a test see the time that was
// passed: 0.5 gives (5, 2). `buddy` is there to be copied and saved along with the emitter.
const char* const kEmitterScript =
    "log = (log or '') .. 'chunk;'\n"
    "function Constructor() log = log .. 'Constructor;'\n"
    "  buddy = GameObject:new() self:AddManagedObject(buddy, 'buddy') end\n"
    "function GetPositionAndDirection(dt) return CreatePoint(dt * 10, 2), CreateVector(0, -1) end\n"
    "function Update(dt) log = log .. 'Update' .. dt .. ';' end\n"
    "function Twice(x) return x * 2 end\n"
    "function OnClone(source) log = log .. 'OnClone;' original = source end\n"
    "function Save() log = log .. 'Save;' end\n"
    "function Load() log = log .. 'Load;' end\n";

} // namespace

// Compares the method tables with lists written out here or derived from the game object's table,
// so a method that is added, dropped or renamed on one side alone makes the test fail.
TEST_F(ParticleScriptTest, TablesHoldExactlyTheirMethods) {
    // The particle system: the game object's shared methods (no collided-data tables), the
    // network data pair and its own 38.
    const std::vector<std::string> names = Names<Kelvane::ParticleSystem>();
    // A set drops duplicates, so equal sizes mean that each name occurs once. The set comparison
    // further down could not notice a repeated name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "no name twice";
    const std::vector<std::string> own = {
        "SetSrcBlendFactor", "GetSrcBlendFactor", "SetDstBlendFactor", "GetDstBlendFactor", "IsInViewport",
        "SetHUDObject", "IsHUDObject", "SetUseLocalCoordinates", "GetUseLocalCoordinates", "SetEmitter", "GetEmitter",
        "SetGravity", "GetGravity", "SetEmissionRate", "GetEmissionRate", "SetRecycleParticles",
        "GetRecycleParticles", "SetDestroyIfNotRecycling", "GetDestroyIfNotRecycling", "SetParticleStartingColor",
        "GetParticleStartingColor", "SetParticleEndingColor", "GetParticleEndingColor", "SetParticleLifeTime",
        "GetParticleLifeTime", "SetParticleRotationSpeed", "GetParticleRotationSpeed", "SetParticleSpeed",
        "GetParticleSpeed", "SetParticleStartingScale", "GetParticleStartingScale", "SetParticleEndingScale",
        "GetParticleEndingScale", "SetParticleDirection", "GetParticleDirection", "Reset", "Clone", "WarmUp"};
    ASSERT_EQ(own.size(), 38u);
    // 146 less the system's own 38 leaves 108 names that must come before them. The next check
    // compares the last 38 in order; the names ahead of them are compared as a set, without regard
    // to order.
    EXPECT_EQ(names.size(), 146u);
    EXPECT_TRUE(std::equal(own.begin(), own.end(), names.end() - static_cast<std::ptrdiff_t>(own.size())));
    std::set<std::string> expected(own.begin(), own.end());
    // The shared names are read from GameObject's table instead of being listed, so a method added
    // there is expected here too. Left out are ChangeNetworkOwner and names such as
    // GetCollided...Data.
    for (const std::string& name : Names<Kelvane::GameObject>()) {
        if (name.rfind("GetCollided", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == "Data") continue;
        if (name == "ChangeNetworkOwner") continue;
        expected.insert(name);
    }
    expected.insert("SaveNetworkData");
    expected.insert("LoadNetworkData");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);

    // These are compared as vectors, so the order must match too, and the base emitter and its six
    // shapes must offer the same table.
    const std::vector<std::string> six = {"ObjectFunction", "GetPositionAndDirection", "Clone",
                                          "SetScript",      "RunScript",               "AddManagedObject"};
    EXPECT_EQ(Names<Kelvane::ParticleEmitter>(), six);
    EXPECT_EQ(Names<Kelvane::PointEmitter>(), six);
    EXPECT_EQ(Names<Kelvane::LineEmitter>(), six);
    EXPECT_EQ(Names<Kelvane::CircleEmitter>(), six);
    EXPECT_EQ(Names<Kelvane::DiskEmitter>(), six);
    EXPECT_EQ(Names<Kelvane::RectangleEmitter>(), six);
    EXPECT_EQ(Names<Kelvane::FilledRectangleEmitter>(), six);

    // Each class takes its slot in the fixed order under its own name.
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    const std::pair<BindingSlot, const char*> slots[] = {
        {BindingSlot::ParticleEmitter, "ParticleEmitter"}, {BindingSlot::PointEmitter, "PointEmitter"},
        {BindingSlot::LineEmitter, "LineEmitter"},         {BindingSlot::CircleEmitter, "CircleEmitter"},
        {BindingSlot::DiskEmitter, "DiskEmitter"},         {BindingSlot::RectangleEmitter, "RectangleEmitter"},
        {BindingSlot::FilledRectangleEmitter, "FilledRectangleEmitter"},
        {BindingSlot::ParticleSystem, "ParticleSystem"}};
    // A slot that no entry takes leaves `found` false, so a missing registration fails just like
    // one under a different name.
    for (const auto& slot : slots) {
        bool found = false;
        for (int i = 0; i < count; ++i)
            if (entries[i].slot == slot.first) found = std::string(entries[i].name) == slot.second;
        EXPECT_TRUE(found) << slot.second;
    }
}

// Goes through the system's methods from Lua and checks the results partly in Lua and partly on
// the C++ object, so that a setter and getter that agree with each other but miss the object would
// show.
TEST_F(ParticleScriptTest, SystemMethodsSetAndAnswer) {
    ASSERT_EQ(Run(L, "p = ParticleSystem:new('', 50, 64, CreateVector(0, -10))"), "");
    auto* system = Adopt<Kelvane::ParticleSystem>("p");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->GetEngineSystem(), nullptr);
    EXPECT_TRUE(system->IsScripted());
    // select(1, ...) passes on both results, but the concatenation keeps the first; select(2, ...)
    // starts at the second. A system made for 50 particles starts with 50 at both ends of its
    // rate.
    EXPECT_EQ(Eval(L, "select(1, p:GetEmissionRate()) .. ',' .. select(2, p:GetEmissionRate())"), "50,50");
    EXPECT_EQ(Eval(L, "p:GetGravity().Y"), "-10");
    EXPECT_EQ(Eval(L, "p:GetEmitter() ~= nil"), "true");
    // No emitter was given to the constructor, so this is the one the system makes for itself.
    EXPECT_STREQ(system->GetEmitter()->GetClassName(), "Kelvane::PointEmitter");

    // The two ends of each range differ, as 5 and 7 do for the rate, so a getter that mixed them
    // up or returned one end twice would be noticed.
    ASSERT_EQ(Run(L, "e = LineEmitter:new(CreatePoint(0, 0), CreatePoint(10, 0))\n"
                     "p:SetEmitter(e) p:SetGravity(CreateVector(1, 2)) p:SetEmissionRate(5, 7)\n"
                     "p:SetRecycleParticles(false) p:SetDestroyIfNotRecycling(false)\n"
                     "p:SetParticleStartingColor(CreateColor(1, 0, 0, 1), CreateColor(1, 1, 0, 1))\n"
                     "p:SetParticleEndingColor(CreateColor(0, 0, 1, 0), CreateColor(0, 1, 1, 0))\n"
                     "p:SetParticleLifeTime(0.5, 2) p:SetParticleRotationSpeed(-1, 1) p:SetParticleSpeed(3, 4)\n"
                     "p:SetParticleStartingScale(CreateVector(1, 2), CreateVector(3, 4))\n"
                     "p:SetParticleEndingScale(CreateVector(5, 6), CreateVector(7, 8))\n"
                     "p:SetParticleDirection(1) p:SetHUDObject(true) p:SetUseLocalCoordinates(false)\n"
                     "p:SetSrcBlendFactor(2) p:SetDstBlendFactor(3)"),
              "");
    // Plain equality is enough because an object has one userdata per state: pushing the emitter
    // from C++ gives back the value that `e` already holds.
    EXPECT_EQ(Eval(L, "p:GetEmitter() == e"), "true");
    EXPECT_EQ(system->GetGravity(), Math::Vector2D(1, 2));
    EXPECT_EQ(Eval(L, "select(2, p:GetEmissionRate())"), "7");
    EXPECT_EQ(Eval(L, "p:GetRecycleParticles()"), "false");
    EXPECT_EQ(Eval(L, "p:GetDestroyIfNotRecycling()"), "false");
    EXPECT_EQ(Eval(L, "select(2, p:GetParticleStartingColor()).G"), "1");
    EXPECT_EQ(Eval(L, "p:GetParticleEndingColor().B"), "1");
    EXPECT_EQ(Eval(L, "select(2, p:GetParticleLifeTime())"), "2");
    EXPECT_EQ(Eval(L, "p:GetParticleRotationSpeed()"), "-1");
    EXPECT_EQ(Eval(L, "select(2, p:GetParticleSpeed())"), "4");
    EXPECT_EQ(Eval(L, "select(2, p:GetParticleStartingScale()).Y"), "4");
    EXPECT_EQ(Eval(L, "p:GetParticleEndingScale().X"), "5");
    EXPECT_EQ(Eval(L, "p:GetParticleDirection()"), "1");
    EXPECT_EQ(Eval(L, "p:IsHUDObject()"), "true");
    EXPECT_EQ(Eval(L, "p:GetUseLocalCoordinates()"), "false");
    EXPECT_EQ(Eval(L, "p:GetSrcBlendFactor() .. ',' .. p:GetDstBlendFactor()"), "2,3");
    EXPECT_EQ(Eval(L, "p:IsInViewport(0)"), "false") << "no level, no viewport";
    // Counting results tells a call that returned nothing from one that returned nil or false,
    // which reading the value alone could not do.
    EXPECT_EQ(Eval(L, "select('#', p:IsInViewport('x'))"), "0");

    // Too few arguments, or tables missing, change nothing and return nothing.
    EXPECT_EQ(Eval(L, "select('#', p:SetEmissionRate(1))"), "0");
    // An empty string from Run means that no error was raised. Each call here has an argument of
    // the wrong kind or one too few, and the checks below find the earlier values still in place.
    EXPECT_EQ(Run(L, "p:SetGravity(5) p:SetParticleStartingColor(CreateColor(0, 0, 0, 0)) p:SetEmitter(3)"), "");
    EXPECT_EQ(system->GetGravity(), Math::Vector2D(1, 2));
    EXPECT_EQ(Eval(L, "p:GetEmitter() == e"), "true");
    EXPECT_EQ(Eval(L, "p:GetParticleStartingColor().R"), "1");
    EXPECT_NE(Run(L, "p:SetSrcBlendFactor()"), "") << "the blend factor is checked by Lua";
    // A number in place of the table is ignored above, but a table without Y is an error: once a
    // table is given, its fields must be there.
    EXPECT_NE(Run(L, "p:SetGravity({X = 1})"), "") << "a gravity table needs both fields";

    // WarmUp and Reset reach the system; Clone gives a ParticleSystem of its own.
    ASSERT_EQ(Run(L, "p:SetEmissionRate(1000, 1000) p:WarmUp(0.1)"), "");
    // At 1000 particles a second, a step of 0.01 s is due ten, so the check does not hang on
    // fractions of a particle being carried from step to step.
    EXPECT_GT(system->GetEmittedCount(), 0u) << "ten steps of a hundredth of a second emitted";
    ASSERT_EQ(Run(L, "p:Reset() c = p:Clone()"), "");
    EXPECT_EQ(system->GetEmittedCount(), 0u);
    auto* copy = Adopt<Kelvane::ParticleSystem>("c");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, system);
    // The emitter is copied along with the system. If both shared one, a change made through the
    // copy would also alter the source.
    EXPECT_NE(copy->GetEmitter(), system->GetEmitter());
    EXPECT_EQ(Eval(L, "c:GetParticleDirection()"), "1");

    // Without four arguments, or with a count no system can hold, there is no node.
    ASSERT_EQ(Run(L, "b1 = ParticleSystem:new('x') b2 = ParticleSystem:new('', -5, 1, CreateVector(0, 0))\n"
                     "b3 = ParticleSystem:new('', 1e12, 1, CreateVector(0, 0))\n"
                     "b1:WarmUp(1) b1:Reset() b1:SetHUDObject(true) b1:SetSrcBlendFactor(1)"),
              "");
    // The three constructor calls still yield an object, but one without an engine system or
    // emitter: b1 has too few arguments, b2 a negative count and b3 a count of 1e12, beyond a
    // 32-bit integer. The script above has already called methods on b1 without an error.
    for (const char* name : {"b1", "b2", "b3"}) {
        auto* bare = Adopt<Kelvane::ParticleSystem>(name);
        ASSERT_NE(bare, nullptr) << name;
        EXPECT_EQ(bare->GetEngineSystem(), nullptr) << name;
        EXPECT_EQ(bare->GetEmitter(), nullptr) << name;
    }
    // The earlier SetHUDObject(true) had no node to store its value in, so the answer stays false.
    EXPECT_EQ(Eval(L, "b1:IsHUDObject()"), "false");
    EXPECT_EQ(Eval(L, "select('#', b1:GetEmitter())"), "0");
    // Adopted for its release alone; the pointer is not needed.
    Adopt<Kelvane::LineEmitter>("e");
}

// Checks how constructor arguments become positions and directions, which defaults fill in for
// missing ones, and what an emitter without a script answers.
TEST_F(ParticleScriptTest, EmitterConstructorsAndPositions) {
    ASSERT_EQ(Run(L, "pe = PointEmitter:new(CreatePoint(3, 4), 90, 90)\n"
                     "le = LineEmitter:new(CreatePoint(10, 0), CreatePoint(0, 0))\n"
                     "ce = CircleEmitter:new(CreatePoint(1, 1), 5) de = DiskEmitter:new()\n"
                     "re = RectangleEmitter:new(1, 2, 3, 4) fe = FilledRectangleEmitter:new(10, 20)\n"
                     "be = ParticleEmitter:new()"),
              "");
    auto* point = Adopt<Kelvane::PointEmitter>("pe");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetPoint(), Math::Point2D(3, 4));
    EXPECT_EQ(Eval(L, "select(1, pe:GetPositionAndDirection(0)).X"), "3");
    // Both angles are 90, so the direction is fixed rather than random. Its Y may miss 1 by a
    // rounding error, so it is rounded: 0.99999 plus 0.5 has the floor 1.
    EXPECT_EQ(Eval(L, "math.floor(select(2, pe:GetPositionAndDirection(0)).Y + 0.5)"), "1");
    // The end points are given from right to left along the X axis, and the expected direction
    // points across the line, with Y at -1.
    EXPECT_EQ(Eval(L, "select(2, le:GetPositionAndDirection(0)).Y"), "-1");
    auto* circle = Adopt<Kelvane::CircleEmitter>("ce");
    EXPECT_EQ(circle->GetRadius(), 5.0f);
    // Constructed without arguments, so this is the default radius.
    EXPECT_EQ(Adopt<Kelvane::DiskEmitter>("de")->GetRadius(), 100.0f);
    // The arguments are a corner and a size: 1 + 3 and 2 + 4 put the opposite corner at (4, 6).
    EXPECT_EQ(Adopt<Kelvane::RectangleEmitter>("re")->GetCorner(2), Math::Point2D(4, 6));
    // With the size left out, each side is 100: 10 + 100 and 20 + 100 give (110, 120).
    EXPECT_EQ(Adopt<Kelvane::FilledRectangleEmitter>("fe")->GetCorner(2), Math::Point2D(110, 120));
    // A base emitter without a script gives back (0, 0) and (0, 0).
    EXPECT_EQ(Eval(L, "select(1, be:GetPositionAndDirection(1)).X .. ',' .. select(2, be:GetPositionAndDirection(1)).Y"),
              "0,0");
    // Without a time step there are no results at all, unlike the pair of zero tables that a call
    // with one gives.
    EXPECT_EQ(Eval(L, "select('#', be:GetPositionAndDirection())"), "0");
    EXPECT_EQ(Eval(L, "select('#', be:ObjectFunction('Twice', 1, 2))"), "0") << "no script, nobody to call";
    EXPECT_EQ(Run(L, "c = pe:Clone()"), "");
    auto* copy = Adopt<Kelvane::PointEmitter>("c");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, point);
    EXPECT_EQ(copy->GetPoint(), Math::Point2D(3, 4));
    // These two are adopted so that the test's end frees them, as it does the emitters checked
    // above.
    Adopt<Kelvane::LineEmitter>("le");
    Adopt<Kelvane::ParticleEmitter>("be");
    EXPECT_NE(Run(L, "PointEmitter:new(CreatePoint(0, 0), 'x')"), "") << "angles are checked by Lua";
}

// Follows a scripted emitter from its start through direct calls, calls from Lua and a particle
// system's frame, then clones it and checks that the copy shares neither script nor managed
// objects with its source.
TEST_F(ParticleScriptTest, ScriptedEmitterPlacesParticlesAndItsCopyRunsItsOwnScript) {
    const std::string name = WriteScript("emitter.lua", kEmitterScript);
    ASSERT_EQ(Run(L, "e = ParticleEmitter:new() e:SetScript('" + name + "') e:RunScript()"), "");
    auto* emitter = Adopt<Kelvane::ParticleEmitter>("e");
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->GetScript(), nullptr);
    EXPECT_TRUE(emitter->IsScriptRunning());
    // The script's globals are read through its own thread. The copy made below has another thread
    // and with it a separate `log`.
    lua_State* thread = emitter->GetScript()->GetThread();
    EXPECT_EQ(Eval(thread, "log"), "chunk;Constructor;");
    // This is `buddy`, made and handed over in Constructor, so the count also shows that the hook
    // ran to its end.
    EXPECT_EQ(emitter->GetManagedObjectCount(), 1u);

    // The script answers where particles start.
    Math::Point2D position;
    Math::Vector2D direction;
    emitter->GetPositionAndDirection(0.5f, position, direction);
    // The script returns dt * 10 for X, so 0.5 gives 5. The Lua call below takes the same path
    // with 0.25 and gets 2.5.
    EXPECT_EQ(position, Math::Point2D(5, 2));
    EXPECT_EQ(direction, Math::Vector2D(0, -1));
    EXPECT_EQ(Eval(L, "select(1, e:GetPositionAndDirection(0.25)).X"), "2.5");
    emitter->Update(0.5f);
    EXPECT_EQ(Eval(thread, "log"), "chunk;Constructor;Update0.5;");
    // ObjectFunction finds the function by name among the globals of the emitter's script,
    // although the call comes from the main state; 21 doubled comes back as 42.
    EXPECT_EQ(Eval(L, "e:ObjectFunction('Twice', 1, 21)"), "42");

    // A particle system asks its scripted emitter.
    SmartPointer<Kelvane::ParticleSystem> system(new Kelvane::ParticleSystem("", 2, 10.0f, Math::Vector2D()));
    system->SetEmitter(emitter);
    system->SetParticleSpeed(1.0f, 1.0f);
    // Over a frame of 0.1 s this rate is due 100 particles, far more than the two the system
    // holds, so the first one is sure to be emitted in a single update.
    system->SetEmissionRate(1000.0f, 1000.0f);
    system->FrameUpdate(0.1f);
    // The script was given the frame's 0.1 s and answered 0.1 * 10 = 1 for X. The velocity is its
    // direction times the speed, which is 1 at both ends of the range, and zero gravity leaves it
    // unchanged.
    EXPECT_EQ(system->GetParticles()[0].emissionPosition, Math::Point2D(1, 2));
    EXPECT_EQ(system->GetParticles()[0].velocity, Math::Vector2D(0, -1));

    // A copy has its own script from the same bytecode, its own managed objects, self set
    // to the copy and OnClone called with the source.
    ASSERT_EQ(Run(L, "c = e:Clone()"), "");
    auto* copy = Adopt<Kelvane::ParticleEmitter>("c");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetScript(), nullptr);
    EXPECT_NE(copy->GetScript(), emitter->GetScript());
    EXPECT_TRUE(copy->IsClone());
    lua_State* copyThread = copy->GetScript()->GetThread();
    // The log starts again with the chunk, so the source's entries, Update0.5 among them, were not
    // carried over: the copy runs the code afresh instead of taking over the values of globals.
    EXPECT_EQ(Eval(copyThread, "log"), "chunk;OnClone;") << "no Constructor for a copy";
    // Constructor did not run for the copy, so its managed object can only come from the cloning,
    // which duplicated the source's.
    ASSERT_EQ(copy->GetManagedObjectCount(), 1u);
    EXPECT_NE(copy->GetManagedObject(0), emitter->GetManagedObject(0));
    lua_getglobal(copyThread, "self");
    EXPECT_EQ(LuaBinding<Kelvane::ParticleEmitter>::CheckObject(copyThread, -1), copy);
    lua_getglobal(copyThread, "original");
    EXPECT_EQ(LuaBinding<Kelvane::ParticleEmitter>::CheckObject(copyThread, -1), emitter);
    lua_getglobal(copyThread, "buddy");
    // The script assigns `buddy` in Constructor alone, which the copy skips. Cloning must
    // therefore set this global itself, and to the copy's own object, not the source's.
    EXPECT_EQ(ScriptEngine::ToEngineObject(copyThread, -1), copy->GetManagedObject(0));
    lua_settop(copyThread, 0);
    // Lets go of the system, and so of its hold on the emitter, while m_Held still keeps the
    // emitter alive.
    system = nullptr;
}

// Writes a running emitter to memory, reads it back and writes the result again. Equal bytes show
// that nothing in the record is lost or changed on the way.
TEST_F(ParticleScriptTest, RunningEmitterRecordRestartsItsScriptAndReadsItsObjects) {
    const std::string name = WriteScript("emitter.lua", kEmitterScript);
    ASSERT_EQ(Run(L, "e = CircleEmitter:new(CreatePoint(1, 2), 30) e:SetScript('" + name +
                         "') e:RunScript()"),
              "");
    auto* emitter = Adopt<Kelvane::CircleEmitter>("e");
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->GetManagedObjectCount(), 1u);
    // Set from C++ after Constructor has run, so the running script's own code cannot reproduce
    // the value: the loaded emitter's object can have it from the record alone.
    static_cast<Kelvane::GameObject*>(emitter->GetManagedObject(0))->SetPositionX(7.0f);

    Core::MemoryFile first;
    first.WriteObject(emitter);
    // Writing calls the script's Save hook, so saving an emitter runs Lua code and can change the
    // script's globals.
    EXPECT_EQ(Eval(emitter->GetScript()->GetThread(), "log"), "chunk;Constructor;Save;");
    Core::MemoryFile input(first.GetData(), first.GetSize());
    SmartPointer<Core::Object> read(input.ReadObject());
    ASSERT_FALSE(input.HasFailed());
    auto* loaded = dynamic_cast<Kelvane::CircleEmitter*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetScript(), nullptr);
    EXPECT_TRUE(loaded->IsScriptRunning());
    EXPECT_EQ(loaded->GetRadius(), 30.0f);
    // The script is started again from its chunk and Constructor, and Load is called after them.
    // The source's Save entry is absent because the script's globals are not part of the record.
    EXPECT_EQ(Eval(loaded->GetScript()->GetThread(), "log"), "chunk;Constructor;Load;");
    // Constructor has made a `buddy` here as well, yet there is one object and not two: what the
    // record holds goes into the object of the restarted script instead of being added beside it.
    ASSERT_EQ(loaded->GetManagedObjectCount(), 1u);
    EXPECT_EQ(static_cast<Kelvane::GameObject*>(loaded->GetManagedObject(0))->GetPositionX(), 7.0f);
    Core::MemoryFile second;
    second.WriteObject(loaded);
    // Must hold before the bytes are compared, because std::equal is given no end for the second
    // range and would read past a shorter one.
    ASSERT_EQ(second.GetSize(), first.GetSize());
    EXPECT_TRUE(std::equal(first.GetData(), first.GetData() + first.GetSize(), second.GetData()));

    // The restore flag travels with the record and does not decide the restart.
    emitter->SetRestoreFlag(1);
    Core::MemoryFile flagged;
    flagged.WriteObject(emitter);
    Core::MemoryFile flaggedInput(flagged.GetData(), flagged.GetSize());
    SmartPointer<Core::Object> again(flaggedInput.ReadObject());
    ASSERT_FALSE(flaggedInput.HasFailed());
    // Only the flag is looked at here. The first record was written without this test setting it,
    // and its script was restarted all the same.
    EXPECT_EQ(static_cast<Kelvane::ParticleEmitter*>(again.Get())->GetRestoreFlag(), 1);
}

// Checks that a texture path stored in a record from another place is resolved by its file name to
// a file that exists in this build.
TEST_F(ParticleScriptTest, RecordTextureNamesFindTheGeneratedParticleTexture) {
    // A record names its texture by file name; the game's own texture is drawn at build time.
    Core::String path;
    // The folders "old\place" exist nowhere here; only the last part of the path may decide what
    // is found.
    ASSERT_TRUE(Kelvane::ParticleSystemBase::GetRecordTexturePath(Core::String("old\\place\\Particle.png"), path));
    std::string resolved(path.c_str());
    // The path can contain backslashes, which std::filesystem treats as ordinary characters of a
    // name on POSIX systems, so the lookup needs them turned into slashes.
    std::replace(resolved.begin(), resolved.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(resolved)) << resolved;
    // A texture step that failed halfway could leave an empty file, which the check for existence
    // alone would accept.
    EXPECT_GT(std::filesystem::file_size(resolved), 0u);
}


// A warm-up runs in the call, a hundred steps a simulated second over every particle: more
// than a minute (or no number) is a script error naming the value, and no step is taken; up
// to a minute the steps are taken, counted here by the system's age (its life time is set,
// so each step ages it).
TEST_F(ParticleScriptTest, AWarmUpIsAMinuteAtMostAndAnythingLongerIsRefusedUntaken) {
    // The life time lies far beyond the longest warm-up, so the system cannot run out while its
    // age is used to count steps.
    ASSERT_EQ(Run(L, "p = ParticleSystem:new('', 50, 64, CreateVector(0, -10)) p:SetLifeTime(1e9)"), "");
    auto* system = Adopt<Kelvane::ParticleSystem>("p");
    ASSERT_NE(system, nullptr);
    // A refusal is looked for as part of the error text. The one for 0/0 stops before the value
    // because the printed form of a NaN differs between platforms. Steps are seconds times 100: 60
    // gives 6000 and 0.5 gives 50.
    const struct {
        const char* seconds;
        const char* refusal;  // null: taken
        int steps;
    } cases[] = {
        {"math.huge", "a particle system's warm-up is infinity, outside 0 to 60", 0},
        {"1e9", "a particle system's warm-up is 1e+09, outside 0 to 60", 0},
        {"1e300", "a particle system's warm-up is 1e+300, outside 0 to 60", 0},
        {"60.01", "a particle system's warm-up is 60.01, outside 0 to 60", 0},
        {"-1", "a particle system's warm-up is -1, outside 0 to 60", 0},
        {"-math.huge", "a particle system's warm-up is minus infinity, outside 0 to 60", 0},
        {"0/0", "a particle system's warm-up is ", 0},
        {"60", nullptr, 6000},
        {"0.5", nullptr, 50},
        {"0", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // One system serves all cases, so its age must go back to zero each time. Otherwise the
        // 6000 steps of the 60 s case would be counted again in the 0.5 s case after it.
        ASSERT_EQ(Run(L, "p:ResetAge() p:Reset()"), "");
        const std::string error = Run(L, std::string("p:WarmUp(") + c.seconds + ")");
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
        // The age is a sum of many float steps and not exact, so the quotient is rounded: an age
        // near 0.5 divided by 0.01 gives 50. After a refusal it is still 0, which shows that the
        // error came before the first step.
        EXPECT_EQ(static_cast<int>(std::lround(system->GetAge() / 0.01f)), c.steps);
    }
    EXPECT_NE(Run(L, "p:WarmUp('long')"), "") << "no number is Lua's argument error";
    EXPECT_EQ(Run(L, "p:WarmUp()"), "") << "nothing given, nothing done";

    // A system of more than a thousand particles gets as many particle steps as a minute of
    // a thousand: 10,000 particles warm up for 6 s at most (the largest, 100,000, for 0.6 s).
    ASSERT_EQ(Run(L, "q = ParticleSystem:new('', 10000, 64, CreateVector(0, -10)) q:SetLifeTime(1e9)"), "");
    auto* large = Adopt<Kelvane::ParticleSystem>("q");
    ASSERT_NE(large, nullptr);
    // The limit is 60 s times 1000 particles, shared among 10,000: 60000 / 10000 = 6. A value of
    // 6.01 is just past it, although a system of up to a thousand particles would take it.
    EXPECT_NE(Run(L, "q:WarmUp(6.01)").find("a particle system's warm-up is 6.01, outside 0 to 6"), std::string::npos);
    EXPECT_NE(Run(L, "q:WarmUp(60)").find(", outside 0 to 6"), std::string::npos);
    // Neither refused call has aged the system, so no step was taken before the length was
    // checked.
    EXPECT_EQ(large->GetAge(), 0.0f);
    EXPECT_EQ(Run(L, "q:WarmUp(0.5)"), "");
    EXPECT_EQ(static_cast<int>(std::lround(large->GetAge() / 0.01f)), 50);
    ASSERT_EQ(Run(L, "r = ParticleSystem:new('', 100000, 64, CreateVector(0, -10))"), "");
    ASSERT_NE(Adopt<Kelvane::ParticleSystem>("r"), nullptr);
    // 60000 / 100000 leaves 0.6 s, so even one second is too long. This system needs no long life
    // time because it takes no step.
    EXPECT_NE(Run(L, "r:WarmUp(1)").find("a particle system's warm-up is 1, outside 0 to 0.6"), std::string::npos);
}

} // namespace ParticleScriptTestFile
