/*
 * Points the save directory at a folder named for the process and back again, and runs sibling
 * programs to their end, turning the outcome into text a test can compare with the empty string.
 * The path OwnSaveFolder returns is what RemoveSaveFolder later needs.
 */
#include "tests/game/freshprocess/FreshProcessTestSupport.h"

#include "tests/game/EndToEnd/ChildProcess.h"

#include "framework/SaveDirectory.h"
#include "platform/FileSystem.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace FreshProcess {

namespace {

// Starting a game and playing a few hundred frames: seconds, minutes under the sanitizers
// on a crowded machine.
constexpr auto kProcessBound = std::chrono::minutes(20);

} // namespace

std::string OwnSaveFolder(const std::string& name) {
    const std::string folder =
        std::string(PAL::GetExecutableDirectory()) + "/" + name + "-" + std::to_string(::getpid());
    // A folder left under a reused process id would bring old saves into the case; an absent one
    // is no error, but a failed removal throws.
    std::filesystem::remove_all(folder);
    Kelvane::SetSaveDirectory(folder);
    return folder;
}

void RemoveSaveFolder(const std::string& folder) {
    Kelvane::SetSaveDirectory(std::string());
    std::error_code ignored;
    // With the error code passed, a failed removal does not throw out of a fixture's teardown.
    std::filesystem::remove_all(folder, ignored);
}

ProcessEnd RunGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& log) {
    std::vector<std::string> command{std::string(PAL::GetExecutableDirectory()) + "/" + program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EndToEnd::ChildProcess child(command, {}, {}, log);
    if (!child.Started()) return {program + " did not start", std::string()};
    const std::optional<int> exit = child.WaitForExit(kProcessBound);
    // Read only after the wait, so a program that ended has written its output; one that outran
    // the bound leaves what it had written so far.
    std::ifstream logged(log);
    ProcessEnd end;
    end.said.assign(std::istreambuf_iterator<char>(logged), std::istreambuf_iterator<char>());
    // No exit code means the bound ran out; exit code 3 gives "program exit 3: " and the output.
    if (!exit.has_value()) end.failure = program + " did not end";
    else if (*exit != 0) end.failure = program + " exit " + std::to_string(*exit) + ": " + end.said;
    return end;
}

} // namespace FreshProcess
