// Sprite-animation and tile-bank records find their textures under the rendering
// application's resource path.
#include "core/Clock.h"
#include "core/File.h"
#include "engine/RenderingApplication.h"
#include "engine/SpriteAnimation.h"
#include "engine/TileBank.h"
#include "tests/support/FakeTexture.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Engine;

namespace {

// Writes a sprite animation and a tile bank to memory, reads them back and checks that their
// textures come from PNG files made in a temporary folder. The originals hold fake textures with
// foreign Windows paths, so a pass shows that the path was rebuilt from the application's resource
// path. That path must be set before each read, as the reading looks it up.
class PlainApplication : public RenderingApplication {
public:
    explicit PlainApplication(const ApplicationSettings& settings) : RenderingApplication(settings) {}
};

// Returns null when the object read back is not a T, so callers assert the result before using it.
template <class T>
Core::SmartPointer<T> RoundTrip(T& object) {
    Core::MemoryFile out;
    out.WriteObject(&object);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    EXPECT_FALSE(in.HasFailed());
    return Core::SmartPointer<T>(dynamic_cast<T*>(read.Get()));
}

} // namespace

TEST(ResourceRecords, TexturesAreLoadedFromTheResourcePath) {
    // Declared before the application so that it is destroyed after it.
    Core::CoreScope core;
    PlainApplication application(ApplicationSettings(64, 64, 60, 0, false, false));
    const std::string root = ::testing::TempDir() + "resource_records";
    std::filesystem::create_directories(root + "/Animations");
    std::filesystem::create_directories(root + "/TileMaps/Forest");
    // At 32 x 16 the sheet holds two 16 x 16 cells side by side, matching frames (0, 0) and (1, 0)
    // below.
    EngineTest::Image image(32, 16);
    image.Fill(0, 0, 32, 16, 255, 255, 255, 255);
    EngineTest::WritePng(root + "/Animations/walk.png", image);
    EngineTest::Image bankImage(64, 64);
    EngineTest::WritePng(root + "/TileMaps/Forest/bank.png", bankImage);

    // Records name the sheet by its file name only, whatever directory it came from.
    Core::SmartPointer<Renderer::ITexture> original(new TestSupport::FakeTexture(32, 16, "D:\\Art\\walk.png"));
    SpriteAnimation animation(original, 16, 16, std::vector<SpriteFrame>{{0, 0, 0.1f}, {1, 0, 0.1f}});
    // The path is joined with backslashes although the folders were made with slashes: loading has
    // to find the file, while the texture's name keeps the backslashes.
    application.SetResourcePath((root + "\\Animations").c_str());
    auto readAnimation = RoundTrip(animation);
    ASSERT_TRUE(readAnimation);
    ASSERT_TRUE(readAnimation->GetTexture());
    EXPECT_EQ(readAnimation->GetTexture()->GetWidth(), 32);
    EXPECT_EQ(readAnimation->GetTexture()->GetName(), Core::String((root + "\\Animations\\walk.png").c_str()));
    EXPECT_EQ(readAnimation->GetFramesCount(), 2);

    // The bank keeps its path from the TileMaps folder on.
    Core::SmartPointer<Renderer::ITexture> bankTexture(
        new TestSupport::FakeTexture(64, 64, "C:\\Game\\Resources\\TileMaps\\Forest\\bank.png"));
    TileBank bank(bankTexture);
    // Now the root itself, because the bank's record brings its own TileMaps\Forest part; leaving
    // Animations in the path would miss the file.
    application.SetResourcePath(root.c_str());
    auto readBank = RoundTrip(bank);
    ASSERT_TRUE(readBank);
    ASSERT_TRUE(readBank->GetTexture());
    EXPECT_EQ(readBank->GetTexture()->GetWidth(), 64);
    EXPECT_EQ(readBank->GetTexture()->GetName(), Core::String((root + "\\TileMaps\\Forest\\bank.png").c_str()));
}
