// The process entry: hands the command line to the engine and returns its exit code.
#include "engine/EngineMain.h"
#include "platform/Video.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// The arguments as one command-line text, blank-separated; an argument with a blank
// in it is quoted so the text keeps it whole.
std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        const std::string argument = argv[i];
        if (argument.find_first_of(" \t") != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    const std::string commandLine = JoinArguments(argc, argv);
    try {
        return EngineMain(commandLine.c_str());
    } catch (const PAL::DisplayError& error) {
        std::fprintf(stderr, "vardelune: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vardelune: stopped by an error: %s\n", error.what());
        return 1;
    }
}
