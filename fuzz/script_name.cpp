// Script names from saved games and the network. An accepted outside name must name a
// file inside the scripts directory, however it is spelled, and loading it must not
// reach anything else.
#include "core/String.h"
#include "framework/script/ScriptFiles.h"
#include "fuzz/FuzzSupport.h"
#include "platform/PathResolver.h"

#include "lua.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The path with '\' read as '/', "." parts dropped and ".." parts applied, as the
// operating system would walk it (no symbolic links below the scripts directory).
std::string Normalise(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\') {
            flush();
        } else {
            part.push_back(c);
        }
    }
    flush();
    std::string result;
    for (const std::string& p : parts) result += "/" + p;
    return result;
}

// The directory itself ("." names it) or anything below it.
bool IsWithin(const std::string& path, const std::string& directory) {
    if (path.compare(0, directory.size(), directory) != 0) return false;
    return path.size() == directory.size() || path[directory.size()] == '/';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A name is a C string: it ends at the first zero byte.
    const std::string name(reinterpret_cast<const char*>(data), size);
    const char* cName = name.c_str();

    FUZZ_CHECK(ScriptEngine::IsAllowedScriptName(cName, ScriptEngine::ScriptOrigin::Game));
    Core::String path("unchanged");
    const bool allowed = ScriptEngine::MakeScriptPath(cName, ScriptEngine::ScriptOrigin::Outside, path);
    FUZZ_CHECK(allowed == ScriptEngine::IsAllowedScriptName(cName, ScriptEngine::ScriptOrigin::Outside));
    if (!allowed) {
        FUZZ_CHECK(path == Core::String("unchanged"));
        return 0;
    }

    // Inside the scripts directory, both as written and as found on disk.
    const std::string directory = Normalise(ScriptEngine::GetScriptsDirectory().c_str());
    const std::string written = Normalise(path.c_str());
    FUZZ_CHECK(IsWithin(written, directory));
    const std::string found = Normalise(PAL::ResolvePath(path.c_str()));
    FUZZ_CHECK(IsWithin(found, Normalise(PAL::ResolvePath(ScriptEngine::GetScriptsDirectory().c_str()))));

    lua_State* state = luaL_newstate();
    FUZZ_CHECK(state != nullptr);
    const int status = ScriptEngine::LoadScriptFile(state, path.c_str(), false);
    FUZZ_CHECK(lua_gettop(state) == 1);
    FUZZ_CHECK(status == 0 ? lua_isfunction(state, -1) : lua_isstring(state, -1));
    lua_close(state);
    return 0;
}
