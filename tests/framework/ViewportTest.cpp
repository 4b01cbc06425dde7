// Viewports without a window: the rectangle, the counted camera, and the record with the
// background that travels by file name within the saved level's folder.
#include "framework/Viewport.h"

#include "core/File.h"
#include "core/SmartPointer.h"
#include "engine/Camera.h"
#include "engine/Viewport.h"
#include "framework/GameServices.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace ViewportTestFile {

using Core::SmartPointer;
using Kelvane::Camera;
using Kelvane::Viewport;

namespace {

// Read at the moment CurrentLevel is called, so a test changes the current level by pointing this
// at another string. Only the pointer is kept, so the string must outlive its use; the tests use
// literals.
const char* g_LevelName = "";
Core::String CurrentLevel() { return Core::String(g_LevelName); }

// The game's current level, as the game reports it.
class ViewportRecords : public ::testing::Test {
protected:
    // Only the level name service is filled in; the others keep whatever a default GameServices
    // holds.
    void SetUp() override {
        Kelvane::GameServices services;
        services.currentLevelName = &CurrentLevel;
        Kelvane::SetGameServices(services);
    }
    // Undoes both pieces of global state, so a level name set by one test cannot reach the next.
    void TearDown() override {
        Kelvane::ClearGameServices();
        g_LevelName = "";
    }
};

struct Rectangle {
    int x, y, width, height;
};

Rectangle Of(const Viewport& viewport) {
    return {viewport.GetX(), viewport.GetY(), viewport.GetWidth(), viewport.GetHeight()};
}

// A macro rather than a function, so a failed check reports the line of the test that used it. The
// do/while block makes it one statement and gives `r` its own scope, which lets one test use it
// several times.
#define EXPECT_RECTANGLE(viewport, ex, ey, ew, eh)                       \
    do {                                                                 \
        const Rectangle r = Of(viewport);                                \
        EXPECT_EQ(r.x, ex);                                              \
        EXPECT_EQ(r.y, ey);                                              \
        EXPECT_EQ(r.width, ew);                                          \
        EXPECT_EQ(r.height, eh);                                         \
    } while (0)

} // namespace

TEST(ViewportModel, RectanglesKeepWidthAndHeightAtZeroOrMore) {
    SmartPointer<Viewport> made(static_cast<Viewport*>(Core::CreateByName("Kelvane::Viewport")));
    // Has to stop the test on null, because the lines below dereference the pointer.
    ASSERT_NE(made.Get(), nullptr);
    EXPECT_STREQ(made->GetClassName(), "Kelvane::Viewport");
    EXPECT_RECTANGLE(*made, 0, 0, 800, 600);
    EXPECT_EQ(made->GetCamera(), nullptr);
    EXPECT_TRUE(made->GetName().empty());
    EXPECT_TRUE(made->GetBackground().empty());

    // Only the size is clamped: width -1 becomes 0, while x stays -5, since a position may be
    // negative.
    SmartPointer<Viewport> viewport(new Viewport(-5, 7, -1, 20));
    EXPECT_RECTANGLE(*viewport, -5, 7, 0, 20);
    viewport->SetRectangle(1, 2, 30, -40);
    EXPECT_RECTANGLE(*viewport, 1, 2, 30, 0);
    // The single setters clamp on their own as well: -3 gives width 0, and 12 replaces the height
    // that SetRectangle had clamped to 0.
    viewport->SetWidth(-3);
    viewport->SetHeight(12);
    EXPECT_RECTANGLE(*viewport, 1, 2, 0, 12);
    viewport->SetPosition(-9, 4);
    EXPECT_RECTANGLE(*viewport, -9, 4, 0, 12);
    EXPECT_EQ(viewport->GetPosition(), Math::Point2D(-9.0f, 4.0f));
    // The engine viewport is what draws: it holds the same rectangle and colour.
    viewport->SetClearColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    // These values came in through SetWidth(-3) and SetPosition(-9, 4), so the setters must pass
    // on the clamped width and the new position, not just store them in the framework object.
    EXPECT_EQ(viewport->GetEngineViewport()->GetWidth(), 0);
    EXPECT_EQ(viewport->GetEngineViewport()->GetX(), -9);
    EXPECT_FLOAT_EQ(viewport->GetEngineViewport()->GetClearColor().g, 0.5f);
}

TEST(ViewportModel, TheViewportKeepsItsCameraAliveAfterEveryOtherHolderLetGo) {
    SmartPointer<Viewport> viewport(new Viewport(0, 0, 64, 64));
    // Taken after the viewport exists and before the camera does, so the last check can ask for
    // exactly this number again.
    const std::int32_t live = Core::Object::GetLiveObjectCount();
    {
        // The inner block ends the test's own reference; after it the viewport is the one
        // remaining holder.
        SmartPointer<Camera> camera(new Camera(45.0f));
        viewport->SetCamera(camera.Get());
        camera->TearDown();  // what a layer does before it lets go
    }
    ASSERT_NE(viewport->GetCamera(), nullptr);
    // Asks only for more than the baseline, so the test does not depend on how many counted
    // objects one camera brings with it.
    EXPECT_GT(Core::Object::GetLiveObjectCount(), live);
    EXPECT_FLOAT_EQ(viewport->GetCamera()->GetEngineCamera()->GetFOV(), 45.0f);
    // Drops the last reference; a count still above the baseline here would mean that SetCamera
    // had not released what it took.
    viewport->SetCamera(nullptr);
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), live);
}

TEST_F(ViewportRecords, RoundTripWithTheCameraAndTheBackgroundsFileNameInTheSavedLevelsFolder) {
    SmartPointer<Camera> camera(new Camera(50.0f));
    SmartPointer<Viewport> viewport(new Viewport(10, 20, 300, 200));
    viewport->SetName("Main");
    viewport->SetCamera(camera.Get());
    viewport->SetClearColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    // The folder lies outside the game on purpose: of this path only "sky.png" may survive the
    // round trip.
    viewport->SetBackground("C:\\Elsewhere\\Art\\sky.png");
    // Must be set before WriteObject, which puts the current level's name into the record.
    g_LevelName = "Forest";
    Core::MemoryFile file;
    file.WriteObject(viewport.Get());
    // The current level changes before the load. The expected path still contains "Forest", which
    // shows that the folder comes from the record and not from the level being played.
    g_LevelName = "Menu";

    Core::MemoryFile reader(file.GetData(), file.GetSize());
    SmartPointer<Viewport> loaded(dynamic_cast<Viewport*>(reader.ReadObject()));
    ASSERT_FALSE(reader.HasFailed());
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded->GetName(), Core::String("Main"));
    EXPECT_RECTANGLE(*loaded, 10, 20, 300, 200);
    EXPECT_FLOAT_EQ(loaded->GetClearColor().a, 0.4f);
    ASSERT_NE(loaded->GetCamera(), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetCamera()->GetFOV(), 50.0f);
    const std::string expected =
        std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Viewports Backgrounds\\Forest\\sky.png";
    EXPECT_EQ(std::string(loaded->GetBackground().c_str()), expected);

    // Saved again under the loaded level, the record carries the same file name.
    g_LevelName = "Forest";
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    // Both strings are built with an explicit length, so zero bytes inside the records do not cut
    // the comparison short.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetData()), again.GetSize()),
              std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize()));
}

TEST_F(ViewportRecords, NoBackgroundStaysNoneAndNamesThatLeaveTheFolderAreRefused) {
    // Records written field by field, as a damaged or hostile saved game may hold them.
    struct Case {
        // The level folder may be nested, as "Deep\\Forest" is, but may not climb out through
        // "..", start at a root or name a drive. The file must be a bare name: "a/b.png" is
        // refused for its separator.
        const char* level;
        const char* file;
        bool loads;  // else the viewport keeps no background
    };
    const Case cases[] = {
        {"Forest", "", false},           {"..", "sky.png", false},      {"Forest", "..", false},
        {"Forest\\..\\..", "x.png", false}, {"/etc", "passwd", false},  {"Forest", "a/b.png", false},
        {"C:", "sky.png", false},        {"Deep\\Forest", "sky.png", true}, {"", "sky.png", true},
        {"Forest", "C:sky.png", false},
    };
    for (const Case& c : cases) {
        Core::MemoryFile record;
        // The order of the writes is the record's layout: name, camera, four integers for the
        // rectangle, four floats for the clear colour, level, background file. A change to the
        // layout in Viewport has to be repeated here and in the next test.
        Core::WriteString(record, Core::String("V"));
        record.WriteObject(nullptr);
        for (std::int32_t value : {1, 2, 3, 4}) record.WriteInt32(value);
        for (int i = 0; i < 4; ++i) record.WriteFloat(1.0f);
        Core::WriteString(record, Core::String(c.level));
        Core::WriteString(record, Core::String(c.file));

        // Starts at 8 by 8, so the rectangle 1, 2, 3, 4 below proves that the rest of the record
        // is applied even when its background is refused.
        SmartPointer<Viewport> viewport(new Viewport(0, 0, 8, 8));
        Core::MemoryFile reader(record.GetData(), record.GetSize());
        viewport->Load(reader);
        // A refused name is not a stream error: the load succeeds and only the background is left
        // out.
        EXPECT_FALSE(reader.HasFailed()) << c.level << " " << c.file;
        EXPECT_RECTANGLE(*viewport, 1, 2, 3, 4);
        EXPECT_EQ(!viewport->GetBackground().empty(), c.loads) << c.level << " " << c.file;
        EXPECT_EQ(viewport->GetEngineViewport()->GetBackground().Get(), nullptr) << "no renderer, no texture";
    }
}

TEST_F(ViewportRecords, ACameraReferenceToAnotherKindOfObjectFailsTheLoadAndChangesNothing) {
    // A valid object that the stream can write and read back, so the record is well formed and
    // only the type of the reference is wrong.
    SmartPointer<Kelvane::GameObject> notACamera(new Kelvane::GameObject());
    SmartPointer<Camera> camera(new Camera(45.0f));
    SmartPointer<Viewport> source(new Viewport(1, 1, 1, 1));
    Core::MemoryFile record;
    Core::WriteString(record, Core::String("Wrong"));
    record.WriteObject(notACamera.Get());
    for (std::int32_t value : {5, 6, 7, -8}) record.WriteInt32(value);
    for (int i = 0; i < 4; ++i) record.WriteFloat(0.5f);
    Core::WriteString(record, Core::String());
    Core::WriteString(record, Core::String());

    SmartPointer<Viewport> viewport(new Viewport(0, 0, 8, 8));
    viewport->SetCamera(camera.Get());
    Core::MemoryFile reader(record.GetData(), record.GetSize());
    viewport->Load(reader);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(viewport->GetCamera(), camera.Get());
    // The name stands before the camera in the record. For it to stay empty, Load must hold back
    // the fields it has already read until the camera is accepted.
    EXPECT_TRUE(viewport->GetName().empty());
    EXPECT_RECTANGLE(*viewport, 0, 0, 8, 8);

    // The same record with a short tail fails as well and changes nothing.
    Core::MemoryFile cut(record.GetData(), record.GetSize() - 3);
    viewport->Load(cut);
    EXPECT_TRUE(cut.HasFailed());
    EXPECT_RECTANGLE(*viewport, 0, 0, 8, 8);

    // Written right, a negative height loads as 0.
    Core::MemoryFile good;
    Core::WriteString(good, Core::String("Right"));
    good.WriteObject(camera.Get());
    for (std::int32_t value : {5, 6, 7, -8}) good.WriteInt32(value);
    for (int i = 0; i < 4; ++i) good.WriteFloat(0.5f);
    Core::WriteString(good, Core::String());
    Core::WriteString(good, Core::String());
    Core::MemoryFile goodReader(good.GetData(), good.GetSize());
    // Cleared first, so the camera found after the load can only be the one from the record.
    viewport->SetCamera(nullptr);
    viewport->Load(goodReader);
    ASSERT_FALSE(goodReader.HasFailed());
    EXPECT_EQ(viewport->GetName(), Core::String("Right"));
    EXPECT_RECTANGLE(*viewport, 5, 6, 7, 0);
    ASSERT_NE(viewport->GetCamera(), nullptr);
    // The test still holds `camera`, so its address cannot have been reused and different pointers
    // do mean different objects.
    EXPECT_NE(viewport->GetCamera(), camera.Get()) << "a new stream makes its own camera";
}

} // namespace ViewportTestFile
