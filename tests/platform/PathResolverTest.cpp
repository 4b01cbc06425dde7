// Resource paths: backslashes, letter case, missing parts and long paths, on a tree made here.
#include "platform/FileSystem.h"
#include "platform/PathResolver.h"

#include "core/File.h"
#include "tests/support/FifoFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One tree per process: ctest runs the cases of this fixture side by side.
        m_Root = testing::TempDir() + "PathResolverTest_" + std::to_string(getpid());
        Run("rm -rf '" + m_Root + "' && mkdir -p '" + m_Root + "/Resources/Scripts/Levels' '" + m_Root +
            "/Saves'");
        Write(m_Root + "/Resources/Scripts/Levels/LevelFactory.Lua", "return 1");
        Write(m_Root + "/Resources/icon.ico", "x");
    }
    void TearDown() override { Run("rm -rf '" + m_Root + "'"); }

    static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    static void Write(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    std::string m_Root;
};

TEST_F(PathResolverTest, ResolvesSeparatorsAndLetterCase) {
    const std::string factory = m_Root + "/Resources/Scripts/Levels/LevelFactory.Lua";
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        {factory, factory},
        {m_Root + "\\Resources\\Scripts\\Levels\\LevelFactory.Lua", factory},
        {m_Root + "/resources/SCRIPTS/levels/levelfactory.lua", factory},
        {m_Root + "\\RESOURCES/scripts\\Levels/LEVELFACTORY.LUA", factory},
        {m_Root + "//resources///Scripts/Levels/LevelFactory.Lua", factory},  // repeated separators
        {m_Root + "/Resources/./Scripts/../Scripts/Levels/LevelFactory.Lua",
         m_Root + "/Resources/./Scripts/../Scripts/Levels/LevelFactory.Lua"},
        {m_Root + "/resources/ICON.ICO", m_Root + "/Resources/icon.ico"},
        {m_Root + "/saves/", m_Root + "/Saves/"},
        // Missing parts keep their spelling after the directories that were found, so a
        // new file is created under the name given.
        {m_Root + "\\saves\\MyGame_replayData", m_Root + "/Saves/MyGame_replayData"},
        {m_Root + "/resources/Missing/Deeper/File.txt", m_Root + "/Resources/Missing/Deeper/File.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(PAL::ResolvePath(c.given.c_str()), c.expected);
    }
    EXPECT_EQ(PAL::ResolvePath(nullptr), "");
    EXPECT_EQ(PAL::ResolvePath(""), "");
}

TEST_F(PathResolverTest, DotDotAndSymbolicLinksResolveAsThePlainPathWould) {
    // Linked -> ../Saves; Dangling.sav points nowhere and has a case twin that is a file.
    ASSERT_EQ(::symlink("../Saves", (m_Root + "/Resources/Linked").c_str()), 0);
    ASSERT_EQ(::symlink((m_Root + "/Nowhere/target").c_str(), (m_Root + "/Resources/Dangling.sav").c_str()), 0);
    Write(m_Root + "/Resources/DANGLING.SAV", "other file");
    Write(m_Root + "/Saves/Slot1", "slot");
    const std::string r = m_Root + "/Resources";
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        // Lookups after ".." go on in the parent the file system gives.
        {r + "/SCRIPTS/../ICON.ICO", r + "/Scripts/../icon.ico"},
        {r + "/linked/SLOT1", r + "/Linked/Slot1"},
        // ".." after a link is the link target's parent, as for the plain path.
        {r + "/LINKED/../resources/Icon.ico", r + "/Linked/../Resources/icon.ico"},
        // ".." never skips a missing directory: the plain path fails there, so does this.
        {r + "/Missing/../ICON.ICO", r + "/Missing/../ICON.ICO"},
        // A name that exists as spelled is that entry, even a link to nothing.
        {r + "/Dangling.sav", r + "/Dangling.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(PAL::ResolvePath(c.given.c_str()), c.expected);
    }
}

TEST_F(PathResolverTest, RelativePathsResolveFromTheWorkingDirectory) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(m_Root.c_str()), 0);
    const std::string resolved = PAL::ResolvePath("RESOURCES\\scripts\\levels\\levelFACTORY.lua");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(resolved, "Resources/Scripts/Levels/LevelFactory.Lua");
}

TEST_F(PathResolverTest, OpensThroughTheEngineStreamsAndWritesNewFiles) {
    // The platform layer installed its resolver into the disk streams before main.
    ASSERT_EQ(Core::GetPathResolver(), &PAL::ResolvePath);
    {
        Core::DiskFile out((m_Root + "\\SAVES\\NewSave").c_str(), Core::DiskFile::WriteMode);
        ASSERT_FALSE(out.HasFailed());
        out.WriteInt32(1234);
    }
    struct stat info;
    EXPECT_EQ(::stat((m_Root + "/Saves/NewSave").c_str(), &info), 0);
    Core::DiskFile in((m_Root + "/saves/newsave").c_str(), Core::DiskFile::ReadMode);
    std::int32_t value = 0;
    EXPECT_TRUE(in.ReadInt32(value));
    EXPECT_EQ(value, 1234);

    std::FILE* file = PAL::OpenFile((m_Root + "\\resources\\Scripts\\LEVELS\\LevelFactory.lua").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

// Textures, icons and scripts are read whole through the platform's reader; a pipe left
// at a resource path is refused there at once instead of hanging the loader.
TEST_F(PathResolverTest, ResourceReadersRefusePipesWithoutWaiting) {
    TestSupport::FifoWatchdog watchdog(m_Root + "/Resources/Texture.png");
    ASSERT_TRUE(watchdog.Made());
    const std::string spelled = m_Root + "\\resources\\TEXTURE.PNG";
    std::vector<std::uint8_t> bytes{1, 2};
    EXPECT_FALSE(PAL::ReadWholeFile(spelled.c_str(), bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2}));
    for (const char* mode : {"rb", "wb"}) EXPECT_EQ(PAL::OpenFile(spelled.c_str(), mode), nullptr) << mode;
    EXPECT_FALSE(watchdog.HadToRescue()) << "a reader waited for the pipe's other end";

    // The reader still reads files, and modes it does not check are refused.
    const std::string icon = m_Root + "/RESOURCES/Icon.ico";
    EXPECT_TRUE(PAL::ReadWholeFile(icon.c_str(), bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'x'}));
    for (const char* mode : {"ab", "r+b", "", "wx"}) EXPECT_EQ(PAL::OpenFile(icon.c_str(), mode), nullptr) << mode;
}

TEST_F(PathResolverTest, LongPathsAreResolvedWhole) {
    // Deeper than any fixed buffer of the original: about 1500 characters.
    std::string deep = m_Root;
    std::string spelledUpper = m_Root;
    for (int i = 0; i < 60; ++i) {
        deep += "/Directory_" + std::to_string(i) + "_abcdefghijk";
        spelledUpper += "\\DIRECTORY_" + std::to_string(i) + "_ABCDEFGHIJK";
    }
    ASSERT_GT(deep.size(), 1024u);
    Run("mkdir -p '" + deep + "'");
    Write(deep + "/Data.txt", "long");
    EXPECT_EQ(PAL::ResolvePath((spelledUpper + "\\data.TXT").c_str()), deep + "/Data.txt");
    EXPECT_TRUE(PAL::IsDirectory(spelledUpper.c_str()));
    Core::StringVector names;
    PAL::ListDirectory(spelledUpper.c_str(), names);
    EXPECT_NE(std::find(names.begin(), names.end(), Core::String("Data.txt")), names.end());
}

TEST_F(PathResolverTest, DirectoryListingAndAttributes) {
    Core::StringVector names;
    names.push_back("kept");
    PAL::ListDirectory((m_Root + "\\resources").c_str(), names);
    std::sort(names.begin() + 1, names.end());
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "kept");
    EXPECT_EQ(names[1], ".");
    EXPECT_EQ(names[2], "..");
    EXPECT_EQ(names[3], "Scripts");
    EXPECT_EQ(names[4], "icon.ico");

    PAL::ListDirectory((m_Root + "/NoSuchDirectory").c_str(), names);
    EXPECT_EQ(names.size(), 5u);

    EXPECT_TRUE(PAL::IsDirectory((m_Root + "/resources/scripts").c_str()));
    EXPECT_FALSE(PAL::IsDirectory((m_Root + "/Resources/icon.ico").c_str()));
    EXPECT_FALSE(PAL::IsSystemFile((m_Root + "/Resources/icon.ico").c_str()));
    EXPECT_FALSE(PAL::IsSystemFile((m_Root + "/Resources").c_str()));
    EXPECT_TRUE(PAL::IsSystemFile("/dev/null"));
    // A missing path answers true to both, as callers of the original expect.
    EXPECT_TRUE(PAL::IsDirectory((m_Root + "/nothing").c_str()));
    EXPECT_TRUE(PAL::IsSystemFile((m_Root + "/nothing").c_str()));
}

TEST(ExecutableTest, NameAndDirectoryOfThisTestProgram) {
    char link[4096];
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    ASSERT_GT(length, 0);
    const std::string path(link, static_cast<std::size_t>(length));
    const std::string directory = PAL::GetExecutableDirectory();
    const std::string name = PAL::GetExecutableName();
    EXPECT_EQ(name, "platform_tests");
    EXPECT_EQ(directory + "/" + name, path);
    EXPECT_NE(directory.back(), '/');
}

} // namespace
