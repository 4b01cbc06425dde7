// The save folder's writes and reads against a file system that fails a chosen step: each
// failure is reported with its step and the system's reason, leaves the previous save and
// no temporary file behind, and says the previous save is kept only when there was one.
// Abandoned temporary files are cleaned; oversized files are refused before a read.
#include "framework/SaveDirectory.h"

#include "DrawFixture.h"
#include "platform/SaveFileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SaveDirectoryTest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

enum class Step { kNone, kMakeDirectory, kOpenDirectory, kCreate, kWrite, kSyncFile, kClose, kRename, kSyncDirectory };

// The operating system's calls, but the chosen step fails with the chosen error (without
// being carried out), and reads are counted.
class FailingFileSystem : public PAL::SaveFileSystem {
public:
    Step failing = Step::kNone;
    int error = EIO;
    int reads = 0;

    int MakeDirectory(const std::string& path) override {
        return Fails(Step::kMakeDirectory) ? error : SaveFileSystem::MakeDirectory(path);
    }
    int OpenDirectory(const std::string& path, int& directory) override {
        return Fails(Step::kOpenDirectory) ? error : SaveFileSystem::OpenDirectory(path, directory);
    }
    int CreateNewFile(int directory, const std::string& name, int& file) override {
        return Fails(Step::kCreate) ? error : SaveFileSystem::CreateNewFile(directory, name, file);
    }
    int WriteAll(int file, const std::uint8_t* data, std::size_t size) override {
        return Fails(Step::kWrite) ? error : SaveFileSystem::WriteAll(file, data, size);
    }
    // The file is synced before the rename, the folder after it.
    int Sync(int descriptor) override {
        const Step step = m_Renamed ? Step::kSyncDirectory : Step::kSyncFile;
        return Fails(step) ? error : SaveFileSystem::Sync(descriptor);
    }
    int Close(int descriptor) override {
        // The file's close comes before the rename; the folder's, after it, never fails.
        const int closed = SaveFileSystem::Close(descriptor);
        return !m_Renamed && Fails(Step::kClose) ? error : closed;
    }
    int Rename(int directory, const std::string& from, const std::string& to) override {
        if (Fails(Step::kRename)) return error;
        m_Renamed = true;
        return SaveFileSystem::Rename(directory, from, to);
    }
    int Read(int file, std::uint8_t* data, std::size_t size, std::size_t& got) override {
        ++reads;
        return SaveFileSystem::Read(file, data, size, got);
    }
    void Reset() { m_Renamed = false; }

private:
    bool Fails(Step step) const { return failing == step; }
    bool m_Renamed = false;
};

class SaveDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        m_Directory = DrawTest::TempPath("SaveFolder");
        fs::remove_all(m_Directory);
        PAL::SetSaveFileSystem(&m_FileSystem);
    }
    void TearDown() override {
        PAL::SetSaveFileSystem(nullptr);
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
    }
    Kelvane::SaveWriteResult Write(const std::string& name, const Bytes& bytes) {
        m_FileSystem.Reset();
        return Kelvane::WriteSaveFileAtomically(m_Directory + "/" + name, bytes.data(), bytes.size());
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(m_Directory + "/" + name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    FailingFileSystem m_FileSystem;
    std::string m_Directory;
};

TEST_F(SaveDirectory, EveryFailedStepIsReportedWithItsCauseAndLeavesThePreviousSave) {
    const Bytes previous = {1, 2, 3};
    const Bytes next = {4, 5, 6, 7};
    const struct {
        Step step;
        int error;
        const char* says;
        bool replaced;  // the new file took the name before the failure
    } cases[] = {
        {Step::kMakeDirectory, EACCES, "folder could not be made", false},
        {Step::kOpenDirectory, EMFILE, "folder could not be opened", false},
        {Step::kCreate, EDQUOT, "new file could not be made", false},
        {Step::kWrite, ENOSPC, "could not be written", false},
        {Step::kSyncFile, EIO, "could not be synced to the disk", false},
        {Step::kClose, EIO, "could not be closed", false},
        {Step::kRename, EXDEV, "renamed into place", false},
        {Step::kSyncDirectory, EIO, "may not survive a crash", true},
    };
    for (const auto& c : cases) {
        for (const bool hadPrevious : {false, true}) {
            SCOPED_TRACE(std::string(c.says) + (hadPrevious ? ", over a save" : ", a new save"));
            fs::remove_all(m_Directory);
            if (hadPrevious) {
                m_FileSystem.failing = Step::kNone;
                ASSERT_TRUE(Write("slot", previous));
            }
            m_FileSystem.failing = c.step;
            m_FileSystem.error = c.error;
            const Kelvane::SaveWriteResult result = Write("slot", next);
            EXPECT_FALSE(result.written);
            EXPECT_EQ(result.replaced, c.replaced);
            const std::string message = Kelvane::DescribeWriteFailure(result);
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_NE(message.find(PAL::DescribeError(c.error)), std::string::npos) << message;
            const bool kept = hadPrevious && !c.replaced;
            EXPECT_EQ(message.find("the previous save is kept") != std::string::npos, kept) << message;
            if (!fs::exists(m_Directory)) continue;
            EXPECT_EQ(Read("slot"), c.replaced ? next : hadPrevious ? previous : Bytes{});
            const std::vector<std::string> left = Entries();
            EXPECT_EQ(left, (hadPrevious || c.replaced ? std::vector<std::string>{"slot"} : std::vector<std::string>{}))
                << "no temporary file is left";
        }
    }
}

TEST_F(SaveDirectory, TemporaryFilesOfInterruptedSavesAreRemovedOnceTheyAreOld) {
    fs::create_directories(m_Directory);
    const auto now = fs::file_time_type::clock::now();
    // Left by a save that died an hour ago; another being written right now; a folder and
    // a save that only look alike.
    std::ofstream(m_Directory + "/.writing-abandoned") << "half";
    fs::last_write_time(m_Directory + "/.writing-abandoned", now - std::chrono::hours(1));
    std::ofstream(m_Directory + "/.writing-in-progress") << "half";
    fs::create_directory(m_Directory + "/.writing-folder");
    fs::last_write_time(m_Directory + "/.writing-folder", now - std::chrono::hours(1));
    std::ofstream(m_Directory + "/writing-old") << "a save";
    fs::last_write_time(m_Directory + "/writing-old", now - std::chrono::hours(1));

    ASSERT_TRUE(Write("slot", Bytes{1}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{".writing-folder", ".writing-in-progress", "slot", "writing-old"}));
}

TEST_F(SaveDirectory, AFileTooLargeForASaveIsRefusedBeforeItIsRead) {
    fs::create_directories(m_Directory);
    const std::string path = m_Directory + "/huge";
    // Sparse: no disk space is used.
    std::ofstream(path).close();
    fs::resize_file(path, Kelvane::kMaximumSaveFileSize + 1);
    Bytes bytes;
    Kelvane::SaveReadResult read = Kelvane::ReadSaveFile(path, Kelvane::kMaximumSaveFileSize, bytes);
    EXPECT_FALSE(read.read);
    EXPECT_FALSE(read.missing);
    EXPECT_NE(read.failure.find(std::to_string(Kelvane::kMaximumSaveFileSize + 1) + " bytes"), std::string::npos)
        << read.failure;
    EXPECT_EQ(m_FileSystem.reads, 0);
    EXPECT_EQ(bytes.capacity(), 0u) << "nothing was allocated for it";

    // At the bound it is read whole.
    fs::resize_file(path, 1000);
    read = Kelvane::ReadSaveFile(path, 1000, bytes);
    EXPECT_TRUE(read.read) << read.failure;
    EXPECT_EQ(bytes, Bytes(1000, 0));

    read = Kelvane::ReadSaveFile(m_Directory + "/absent", Kelvane::kMaximumSaveFileSize, bytes);
    EXPECT_FALSE(read.read);
    EXPECT_TRUE(read.missing);
}

} // namespace SaveDirectoryTest
