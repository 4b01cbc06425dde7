// The save folder's writes and reads, step by step through the platform's file system.
// A new save is made under a fresh name and renamed into place, so that a crash leaves
// the old save or the new one, never half of either.
#include "framework/SaveDirectory.h"

#include "platform/FileSystem.h"
#include "platform/SaveFileSystem.h"

#include <cerrno>
#include <random>

namespace Kelvane {

namespace {

std::string g_SaveDirectory;

// Every temporary file's name begins so; the leading dot keeps it out of the listings (no
// save name begins with one).
constexpr char kTemporaryPrefix[] = ".writing-";
// Tries this many fresh names before giving up on a temporary file.
constexpr int kTemporaryNameAttempts = 64;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::string Failed(const char* step, int error) { return std::string(step) + " (" + PAL::DescribeError(error) + ")"; }

// A new file under a name nobody could have guessed beforehand; its name goes to `name`.
int CreateTemporaryFile(PAL::SaveFileSystem& system, int directory, std::string& name, int& file) {
    static std::random_device source;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = kTemporaryPrefix;
        std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
        for (int i = 0; i < 12; ++i, bits /= 36) name += kDigits[bits % 36];
        const int error = system.CreateNewFile(directory, name, file);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// Removes the temporary files of writes that ended without finishing (a crash, a power
// cut): plain files with the prefix, unchanged since well before `ours` was made. A
// failure here costs only disk space, and the save goes on.
void RemoveAbandonedTemporaries(PAL::SaveFileSystem& system, int directory, const std::string& ours) {
    PAL::SaveEntryInfo own;
    if (system.InspectEntry(directory, ours, own) != 0) return;
    const std::int64_t before = own.modifiedNanoseconds - kAbandonedAfterSeconds * kNanosecondsPerSecond;
    std::vector<std::string> names;
    if (system.ListEntries(directory, names) != 0) return;
    for (const std::string& name : names) {
        if (name == ours || name.compare(0, sizeof(kTemporaryPrefix) - 1, kTemporaryPrefix) != 0) continue;
        PAL::SaveEntryInfo info;
        if (system.InspectEntry(directory, name, info) == 0 && info.plainFile && info.modifiedNanoseconds < before)
            system.Remove(directory, name);
    }
}

void SplitPath(const std::string& path, std::string& directory, std::string& name) {
    const std::size_t cut = path.find_last_of('/');
    directory = cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : path.substr(0, cut);
    name = cut == std::string::npos ? path : path.substr(cut + 1);
}

// The steps after the folder is open; `result` says how far they went.
void WriteInto(PAL::SaveFileSystem& system, int directory, const std::string& name, const std::uint8_t* data,
               std::size_t size, SaveWriteResult& result) {
    PAL::SaveEntryInfo existing;
    const int inspected = system.InspectEntry(directory, name, existing);
    if (inspected == 0 && !existing.plainFile) {
        result.failure = "something that is not a plain file (a folder or a link) has its name";
        return;
    }
    if (inspected != 0 && inspected != ENOENT) {
        result.failure = Failed("what has its name could not be examined", inspected);
        return;
    }
    result.hadPrevious = inspected == 0;
    std::string temporary;
    int file = -1;
    if (const int error = CreateTemporaryFile(system, directory, temporary, file); error != 0) {
        result.failure = Failed("a new file could not be made in the save folder", error);
        return;
    }
    int error = system.WriteAll(file, data, size);
    if (error != 0) result.failure = Failed("the new file could not be written", error);
    // On the disk before the rename, so that a crash leaves the old save or the new one.
    if (error == 0 && (error = system.Sync(file)) != 0)
        result.failure = Failed("the new file could not be synced to the disk", error);
    const int closed = system.Close(file);
    if (error == 0 && (error = closed) != 0) result.failure = Failed("the new file could not be closed", error);
    if (error == 0) RemoveAbandonedTemporaries(system, directory, temporary);
    if (error == 0 && (error = system.Rename(directory, temporary, name)) != 0)
        result.failure = Failed("the new file could not be renamed into place", error);
    if (error != 0) {
        system.Remove(directory, temporary);
        return;
    }
    result.replaced = true;
    // The rename itself reaches the disk with the folder's entries.
    if ((error = system.Sync(directory)) != 0) {
        result.failure =
            Failed("the save folder could not be synced after the rename, so the new save may not survive a crash",
                   error);
        return;
    }
    result.written = true;
}

} // namespace

std::string GetSaveDirectory() {
    if (!g_SaveDirectory.empty()) return g_SaveDirectory;
    std::string directory = PAL::GetExecutableDirectory();
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + "Saves";
}

void SetSaveDirectory(const std::string& directory) { g_SaveDirectory = directory; }

std::string GetSavePath(const Core::String& name) { return GetSaveDirectory() + "/" + name.c_str(); }

std::string DescribeWriteFailure(const SaveWriteResult& result) {
    std::string text = result.failure;
    if (result.hadPrevious && !result.replaced) text += "; the previous save is kept";
    return text;
}

SaveWriteResult WriteSaveFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size) {
    SaveWriteResult result;
    std::string directoryPath;
    std::string name;
    SplitPath(path, directoryPath, name);
    if (name.empty() || name == "." || name == "..") {
        result.failure = "the path names no file";
        return result;
    }
    PAL::SaveFileSystem& system = PAL::GetSaveFileSystem();
    if (const int error = system.MakeDirectory(directoryPath); error != 0) {
        result.failure = Failed("the save folder could not be made", error);
        result.hadPrevious = IsPlainSaveFile(path);
        return result;
    }
    int directory = -1;
    if (const int error = system.OpenDirectory(directoryPath, directory); error != 0) {
        result.failure = Failed("the save folder could not be opened", error);
        // Nothing in it was touched: a save there is as it was.
        result.hadPrevious = IsPlainSaveFile(path);
        return result;
    }
    WriteInto(system, directory, name, data, size, result);
    system.Close(directory);
    return result;
}

SaveReadResult ReadSaveFile(const std::string& path, std::uint64_t maximumSize, std::vector<std::uint8_t>& out) {
    SaveReadResult result;
    out.clear();
    PAL::SaveFileSystem& system = PAL::GetSaveFileSystem();
    int file = -1;
    PAL::SaveEntryInfo info;
    if (const int error = system.OpenForReading(path, file, info); error != 0) {
        result.missing = error == ENOENT;
        result.failure = Failed("it could not be opened", error);
        return result;
    }
    if (!info.plainFile) {
        result.failure = "it is not a plain file";
    } else if (info.size > maximumSize) {
        result.failure = "it is " + std::to_string(info.size) + " bytes long, more than the " +
                         std::to_string(maximumSize) + " any such file could be";
    } else {
        out.resize(static_cast<std::size_t>(info.size));
        std::size_t done = 0;
        int error = 0;
        while (error == 0 && done < out.size()) {
            std::size_t got = 0;
            error = system.Read(file, out.data() + done, out.size() - done, got);
            if (error == 0 && got == 0) break;
            done += got;
        }
        // A file that shrank or grew while it was read is not taken half.
        std::uint8_t extra = 0;
        std::size_t more = 0;
        if (error != 0)
            result.failure = Failed("it could not be read", error);
        else if (done != out.size() || (error = system.Read(file, &extra, 1, more)) != 0 || more != 0)
            result.failure = error != 0 ? Failed("it could not be read", error) : "it changed while it was read";
        else
            result.read = true;
    }
    system.Close(file);
    if (!result.read) out = std::vector<std::uint8_t>();
    return result;
}

SaveWriteResult RemoveSaveFile(const std::string& path) {
    SaveWriteResult result;
    std::string directoryPath;
    std::string name;
    SplitPath(path, directoryPath, name);
    PAL::SaveFileSystem& system = PAL::GetSaveFileSystem();
    int directory = -1;
    if (const int error = system.OpenDirectory(directoryPath, directory); error != 0) {
        // No folder, no file in it.
        result.written = error == ENOENT;
        if (!result.written) result.failure = Failed("the save folder could not be opened", error);
        return result;
    }
    PAL::SaveEntryInfo existing;
    const int inspected = system.InspectEntry(directory, name, existing);
    if (inspected == ENOENT) {
        result.written = true;
    } else if (inspected != 0) {
        result.failure = Failed("what has its name could not be examined", inspected);
    } else if (!existing.plainFile) {
        result.failure = "something that is not a plain file (a folder or a link) has its name";
    } else if (const int error = system.Remove(directory, name); error != 0) {
        result.failure = Failed("it could not be removed", error);
    } else if (const int synced = system.Sync(directory); synced != 0) {
        result.failure = Failed("the save folder could not be synced after the removal", synced);
    } else {
        result.written = true;
    }
    system.Close(directory);
    return result;
}

bool IsPlainSaveFile(const std::string& path) {
    PAL::SaveEntryInfo info;
    return PAL::GetSaveFileSystem().InspectPath(path, info) == 0 && info.plainFile;
}

} // namespace Kelvane
