// Script paths and the file loader shared by object scripts, Script.Run and the library scripts.
#include "framework/script/ScriptFiles.h"

#include "framework/script/StrippedChunk.h"

#include "core/PathName.h"

#include "platform/FileSystem.h"
#include "platform/PathResolver.h"

#include "lua.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace ScriptEngine {

namespace {

// A view of bytes owned by the caller, which must outlive the load. The reader sets `size` to 0 to
// mark them as handed out.
struct MemoryChunk {
    const char* data;
    std::size_t size;
};

const char* ReadMemoryChunk(lua_State*, void* source, size_t* size) {
    auto* chunk = static_cast<MemoryChunk*>(source);
    *size = chunk->size;
    // lua_load keeps calling the reader until it gets null or a size of 0, so the second call ends
    // the chunk.
    chunk->size = 0;
    return *size != 0 ? chunk->data : nullptr;
}

// Leaves the message on the stack and returns the status, so a caller can return both at once. An
// `error` of 0 drops the reason after the colon.
int PushFileError(lua_State* state, const char* what, const char* path, int error) {
    if (error != 0)
        lua_pushfstring(state, "cannot %s %s: %s", what, path, std::strerror(error));
    else
        lua_pushfstring(state, "cannot %s %s", what, path);
    return LUA_ERRFILE;
}

} // namespace

Core::String GetScriptsDirectory() {
    Core::String directory(PAL::GetExecutableDirectory());
    directory += "\\Resources\\Scripts\\";
    return directory;
}

bool IsAllowedScriptName(const char* name, ScriptOrigin origin) {
    if (name == nullptr) return false;
    // The game's own names skip the checks below, so even an empty name or one with ".." passes.
    if (origin == ScriptOrigin::Game) return true;
    const std::size_t length = std::strlen(name);
    return length != 0 && Core::IsContainedRelativePath(name, length);
}

bool MakeScriptPath(const char* name, ScriptOrigin origin, Core::String& path) {
    if (!IsAllowedScriptName(name, origin)) return false;
    path = GetScriptsDirectory() + Core::String(name);
    return true;
}

int LoadScriptFile(lua_State* state, const char* path, bool allowBinary) {
    lua_checkstack(state, 2);
    std::FILE* file = path != nullptr ? PAL::OpenFile(path, "rb") : nullptr;
    if (file == nullptr) return PushFileError(state, "open", path != nullptr ? path : "(null)", errno);

    std::string contents;
    char block[4096];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof(block), file)) > 0) contents.append(block, count);
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    // errno is kept before fclose can change it.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) return PushFileError(state, "read", path, error);

    // As luaL_loadfile: a first line starting with '#' is skipped, but its line break
    // stays for text chunks so that line numbers still match the file.
    std::size_t start = 0;
    bool skippedLine = false;
    if (!contents.empty() && contents[0] == '#') {
        const std::size_t lineEnd = contents.find('\n');
        start = lineEnd == std::string::npos ? contents.size() : lineEnd + 1;
        skippedLine = true;
    }
    // Tested behind the '#' line, where lua_load will start, so a binary chunk cannot hide behind
    // such a line.
    const bool binary = IsBinaryChunk(contents.data() + start, contents.size() - start);
    if (binary && !allowBinary) {
        lua_pushfstring(state, "%s: precompiled chunks are not accepted from this source", path);
        return LUA_ERRSYNTAX;
    }
    if (skippedLine && !binary) contents[--start] = '\n';

    lua_pushfstring(state, "@%s", path);
    MemoryChunk chunk{contents.data() + start, contents.size() - start};
    // The name stays on the stack during the load because it keeps the string behind lua_tostring
    // alive.
    const int status = lua_load(state, ReadMemoryChunk, &chunk, lua_tostring(state, -1));
    lua_remove(state, -2);  // the chunk name
    return status;
}

} // namespace ScriptEngine
