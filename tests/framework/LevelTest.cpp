// Levels without scripts: layers and viewports, the per-frame passes, teardown, the level
// record, and the typed lookup of objects in the current level.
#include "framework/Level.h"

#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/Camera.h"
#include "framework/CurrentLevel.h"
#include "framework/FindObject.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LevelTestFile {

using Core::SmartPointer;
using Kelvane::GameObject;
using Kelvane::Layer;
using Kelvane::Level;

namespace {

// Call log shared by PassObject and PassLevel. Entries arrive in call order, so a single
// comparison shows the order across layers, passes and the level itself. It lives as long as the
// program, so a test that reads it has to clear it first.
std::vector<std::string> g_Passes;

// The overrides write to the log instead of calling the base class, so the default behaviour of
// these hooks does not run here. The name tells entries of the same pass apart.
class PassObject : public GameObject {
public:
    explicit PassObject(const char* name) { SetName(name); }
    void Update(float) override { g_Passes.push_back("update " + std::string(GetName().c_str())); }
    void PostUpdateHook1(float) override { g_Passes.push_back("post1 " + std::string(GetName().c_str())); }
    void PostUpdateHook2(float) override { g_Passes.push_back("post2 " + std::string(GetName().c_str())); }
    void OnEnd() override { g_Passes.push_back("end " + std::string(GetName().c_str())); }
};

class PassLevel : public Level {
public:
    void Update(float) override { g_Passes.push_back("level"); }
};

// Classes of a small hierarchy for the lookup.
class Animal : public GameObject {};
class Bird : public Animal {};
class Stone : public GameObject {};

using Strings = std::vector<std::string>;

// Hands back a counted pointer, so a caller can still examine the layer after the level has let go
// of it, as the teardown test does. Names are not compared: two calls with one name make two
// layers.
SmartPointer<Layer> AddLayer(Level& level, const char* name) {
    SmartPointer<Layer> layer(new Layer());
    layer->SetName(name);
    level.AppendLayer(*layer);
    return layer;
}

} // namespace

TEST(Level, LayersTakeTheirIndexAndViewportsAreKeptOnce) {
    Level level;
    auto back = AddLayer(level, "back");
    auto front = AddLayer(level, "front");
    // The slots end up as "back", "front", the second "front" and "back" again. A layer stores one
    // index, so the repeated append replaces 0 with 3. With two layers named "front", FindLayer
    // returns the one in the lower slot, 1.
    auto again = AddLayer(level, "front");
    level.AppendLayer(*back);
    EXPECT_EQ(level.GetLayersCount(), 4u);
    EXPECT_EQ(level.GetLayer(3), back.Get());
    EXPECT_EQ(back->GetIndex(), 3) << "appended twice: the later index";
    EXPECT_EQ(level.GetLayer(4), nullptr);
    EXPECT_EQ(level.FindLayer("front"), front.Get());
    EXPECT_EQ(level.FindLayer("none"), nullptr);

    SmartPointer<Kelvane::Viewport> a(new Kelvane::Viewport());
    SmartPointer<Kelvane::Viewport> b(new Kelvane::Viewport());
    b->SetName("minimap");
    // Unlike layers, a viewport already in the list is not added again: three appends leave two
    // entries. Removing a therefore succeeds once, and b moves from slot 1 to slot 0.
    level.AppendViewport(*a);
    level.AppendViewport(*a);
    level.AppendViewport(*b);
    EXPECT_EQ(level.GetViewportsCount(), 2u);
    EXPECT_EQ(level.FindViewport("minimap"), b.Get());
    EXPECT_TRUE(level.RemoveViewport(*a));
    EXPECT_FALSE(level.RemoveViewport(*a));
    EXPECT_EQ(level.GetViewport(0), b.Get());
    EXPECT_EQ(level.GetClearColor().a, 1.0f);
    EXPECT_FALSE(level.GetClearBackBuffer());
}

TEST(Level, PassesRunLayerByLayerInIdentifierOrderAndSkipNothingElse) {
    g_Passes.clear();
    // Identifiers follow construction order, so after the reset c, a and b get 0, 1 and 2. Inside
    // "first", a runs before b although b was inserted earlier. Layer order outranks the
    // identifier: c has the lowest number but sits in "second", so it comes last in each pass.
    GameObject::ResetIdCounter();
    PassLevel level;
    auto first = AddLayer(level, "first");
    auto second = AddLayer(level, "second");
    SmartPointer<PassObject> c(new PassObject("c"));  // 0
    SmartPointer<PassObject> a(new PassObject("a"));  // 1
    SmartPointer<PassObject> b(new PassObject("b"));  // 2
    second->AddGameObject(c.Get());
    first->AddGameObject(b.Get());
    first->AddGameObject(a.Get());
    level.FrameUpdate(0.5f);
    level.RunPostUpdateHook1(0.5f);
    level.RunPostUpdateHook2(0.5f);
    level.UpdateNodeTransforms();
    level.EndAllObjects();
    EXPECT_EQ(g_Passes, (Strings{"level", "update a", "update b", "update c", "post1 a", "post1 b", "post1 c",
                                 "post2 a", "post2 b", "post2 c", "end a", "end b", "end c"}));
    std::vector<GameObject*> named;
    level.CollectGameObjectsByName("b", named);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], b.Get());
    // Collecting follows the order of the passes, a, b, c, where insertion order would give b, a,
    // c. The end hooks have already run, yet the layers still hold their objects.
    std::vector<GameObject*> all;
    level.CollectGameObjects(all);
    EXPECT_EQ(all, (std::vector<GameObject*>{a.Get(), b.Get(), c.Get()}));
}

TEST(Level, TearDownRunsOnceAndEmptiesTheLevel) {
    SmartPointer<GameObject> object(new GameObject());
    SmartPointer<Core::Object> managed(new GameObject());
    SmartPointer<Layer> layer;
    {
        Level level;
        layer = AddLayer(level, "only");
        layer->AddGameObject(object.Get());
        level.FrameUpdate(0.1f);
        EXPECT_TRUE(level.AddManagedObject(*managed, "kept"));
        EXPECT_FALSE(level.AddManagedObject(*managed, "twice"));
        EXPECT_FALSE(level.AddManagedObject(level, "itself"));
        level.TearDown();
        EXPECT_TRUE(level.IsTornDown());
        EXPECT_EQ(level.GetLayersCount(), 0u);
        EXPECT_EQ(level.GetManagedObjectCount(), 0u);
        EXPECT_TRUE(layer->IsTornDown());
        EXPECT_TRUE(object->IsDestroyed());
        // AddLayer has already appended this layer, so a level that is torn down is handed the
        // same layer twice. The block then ends, and the destructor runs on a level that was given
        // layers after its teardown.
        level.AppendLayer(*AddLayer(level, "late"));
    }
    // The count goes from 1 to 2 when the level takes the object and back to 1 at teardown. A
    // refused add that kept a reference would leave more than 1, and a second release in the
    // destructor would take away the reference this pointer holds.
    EXPECT_EQ(managed->GetReferenceCount(), 1) << "released, not deleted";
}

TEST(Level, TheRecordRoundTripsLayersViewportsAndSettings) {
    SmartPointer<Level> level(new Level());
    level->SetName("Stage 1");
    level->SetClearColor(Math::Color{0.25f, 0.5f, 0.75f, 1.0f});
    level->SetClearBackBuffer(true);
    auto ground = AddLayer(*level, "ground");
    auto sky = AddLayer(*level, "sky");
    SmartPointer<GameObject> object(new GameObject());
    object->SetName("rock");
    ground->AddGameObject(object.Get());
    level->FrameUpdate(0.1f);
    SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera());
    sky->AddGameObject(camera.Get());
    SmartPointer<Kelvane::Viewport> viewport(new Kelvane::Viewport(10, 20, 300, 200));
    // The record now reaches the camera by two routes, through the layer "sky" and through this
    // viewport. The later check on the camera's layer shows that both lead to one object after
    // reading: a separate copy made for the viewport would not sit in the loaded layer 1.
    viewport->SetCamera(camera.Get());
    level->AppendViewport(*viewport);

    Core::MemoryFile out;
    out.WriteObject(level.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Level> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "Stage 1");
    EXPECT_TRUE(loaded->GetClearBackBuffer());
    EXPECT_EQ(loaded->GetClearColor().b, 0.75f);
    ASSERT_EQ(loaded->GetLayersCount(), 2u);
    EXPECT_EQ(loaded->GetLayer(1)->GetName(), "sky");
    EXPECT_EQ(loaded->GetLayer(1)->GetIndex(), 1);
    EXPECT_EQ(loaded->GetLayer(0)->GetGameObjectsCount(), 1u);
    ASSERT_EQ(loaded->GetViewportsCount(), 1u);
    EXPECT_EQ(loaded->GetViewport(0)->GetWidth(), 300);
    ASSERT_NE(loaded->GetViewport(0)->GetCamera(), nullptr);
    EXPECT_EQ(loaded->GetViewport(0)->GetCamera()->GetLayer(), loaded->GetLayer(1));
    EXPECT_EQ(loaded->GetScriptName(), "") << "no script: an empty name";

    // Comparing the bytes of a second write covers fields that no getter above looks at: a value
    // lost or changed on reading shows up as a difference.
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    EXPECT_EQ(std::vector<std::uint8_t>(again.GetData(), again.GetData() + again.GetSize()),
              std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize()));
    for (std::size_t size = 0; size < out.GetSize(); size += 5) {
        Core::MemoryFile cut(out.GetData(), size);
        SmartPointer<Level> partial;
        cut >> partial;
        EXPECT_TRUE(cut.HasFailed()) << size;
    }
    loaded->TearDown();
    level->TearDown();
}

TEST(Level, AnEmptyViewportInARecordIsNotKept) {
    Core::MemoryFile record;
    record.WriteUInt32(0);  // layers
    record.WriteUInt32(2);  // viewports: a null reference, then a viewport
    // The null reference counts as one of the two viewports announced, so the loader has to
    // consume it and go on to the next. The fields have no names in the bytes, so stopping early
    // would shift whatever is read afterwards.
    record.WriteObject(nullptr);
    SmartPointer<Kelvane::Viewport> viewport(new Kelvane::Viewport());
    record.WriteObject(viewport.Get());
    for (int i = 0; i < 4; ++i) record.WriteFloat(0.0f);
    Core::WriteString(record, "x");
    record.WriteObject(nullptr);
    record.WriteByte(0);
    record.WriteByte(0);
    Core::WriteString(record, "");
    Level level;
    Core::MemoryFile in(record.GetData(), record.GetSize());
    level.Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(level.GetViewportsCount(), 1u);
    level.RenderViewports(0.0f);  // no scene graph: nothing drawn, nothing read
}

// ---------------------------------------------------------------------------------------
// Typed lookup

TEST(FindObject, FindsTheFirstObjectOfTheNameThatIsAT) {
    Kelvane::SetCurrentLevel(nullptr);
    EXPECT_EQ(Kelvane::FindObject<GameObject>("x"), nullptr) << "no current level";
    SmartPointer<Level> level(new Level());
    Kelvane::SetCurrentLevel(level.Get());
    EXPECT_EQ(Kelvane::FindObject<GameObject>("x"), nullptr) << "no layers";

    auto layer0 = AddLayer(*level, "0");
    auto layer1 = AddLayer(*level, "1");
    auto layer2 = AddLayer(*level, "2");
    SmartPointer<Animal> animal(new Animal());
    SmartPointer<Bird> bird(new Bird());
    SmartPointer<Bird> laterBird(new Bird());
    SmartPointer<Stone> stone(new Stone());
    // With one name for all four, type and position alone decide a lookup. Layer 1 stays empty, so
    // a search for a Bird has to step over it to reach layer 2.
    for (GameObject* object : {static_cast<GameObject*>(animal.Get()), static_cast<GameObject*>(bird.Get()),
                               static_cast<GameObject*>(laterBird.Get()), static_cast<GameObject*>(stone.Get())})
        object->SetName("pet");
    layer2->AddGameObject(bird.Get());
    layer0->AddGameObject(stone.Get());
    layer0->AddGameObject(animal.Get());
    layer2->AddGameObject(laterBird.Get());

    // Found as soon as a layer holds it, before its start.
    EXPECT_EQ(Kelvane::FindObject<GameObject>("pet"), stone.Get()) << "layer 0, first inserted";
    EXPECT_EQ(Kelvane::FindObject<Animal>("pet"), animal.Get()) << "a Stone does not stop the search";
    EXPECT_EQ(Kelvane::FindObject<Bird>("pet"), bird.Get()) << "an Animal is no Bird: on to layer 2";
    EXPECT_EQ(Kelvane::FindObject<Stone>("Pet"), nullptr) << "exact names";

    layer2->RemoveGameObject(*bird);
    EXPECT_EQ(Kelvane::FindObject<Bird>("pet"), laterBird.Get()) << "detached: gone before its end hook";
    level->FrameUpdate(0.0f);
    EXPECT_EQ(Kelvane::FindObject<Bird>("pet"), laterBird.Get());

    level->TearDown();
    // SetCurrentLevel is not called here: the global pointer must not go on naming a level that is
    // gone, or the lookup below would walk released memory.
    level = nullptr;
    EXPECT_EQ(Kelvane::GetCurrentLevel(), nullptr) << "a level that goes clears itself";
    EXPECT_EQ(Kelvane::FindObject<GameObject>("pet"), nullptr);
}

// ---------------------------------------------------------------------------------------
// The sound listener

namespace {

class ListenerHost : public Kelvane::JukeBoxHost {
public:
    SoundEngine* GetSoundEngine() override { return engine; }
    Core::String GetDirectory() override { return Core::String("."); }
    SoundEngine* engine = nullptr;
};

} // namespace

TEST(Level, TheSoundListenerFollowsTheActiveCameraAtItsLayersDepth) {
    SoundEngine engine;
    // Checked before the host is registered. A failed ASSERT returns from the test at once, and
    // after registration that would leave the global host pointer aimed at a dead local.
    ASSERT_TRUE(engine.Initialize(-1, 30));
    ListenerHost host;
    host.engine = &engine;
    Kelvane::SetJukeBoxHost(&host);
    {
        Level level;
        SmartPointer<Layer> layer(new Layer());
        layer->SetZOrder(-7.0f);
        level.AppendLayer(*layer);
        SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera());
        camera->MakeActiveListener();
        camera->SetPosition(Math::Point2D(3.0f, 4.0f));
        layer->AddGameObject(camera.Get());
        // The listener's position is read after a frame has run: x and y come from the camera, z
        // from the Z order of its layer, so (3, 4) in a layer at -7 gives (3, 4, -7).
        level.FrameUpdate(0.1f);
        EXPECT_EQ(engine.GetListenerPosition()[0], 3.0f);
        EXPECT_EQ(engine.GetListenerPosition()[1], 4.0f);
        EXPECT_EQ(engine.GetListenerPosition()[2], -7.0f);

        // In no layer: the listener stands at depth 0.
        SmartPointer<Kelvane::Camera> loose(new Kelvane::Camera());
        loose->MakeActiveListener();
        loose->SetPosition(Math::Point2D(5.0f, 6.0f));
        level.FrameUpdate(0.1f);
        EXPECT_EQ(engine.GetListenerPosition()[0], 5.0f);
        EXPECT_EQ(engine.GetListenerPosition()[2], 0.0f);
        level.TearDown();
    }
    // The host is a local, so it has to be unregistered before the test returns. This comes after
    // the block, so the level's teardown and destructor still find the host and its engine in
    // place.
    Kelvane::SetJukeBoxHost(nullptr);
}

} // namespace LevelTestFile
