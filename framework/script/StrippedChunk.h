// Stripped Lua 5.1 binary chunks: the compiled code without source name, line numbers,
// local or upvalue names. The system library only exports the full dump, so its output
// is rewritten field by field into the stripped form that Lua's own loader reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ScriptEngine {

// Rewrites the full binary chunk `chunk` (as lua_dump writes it on this machine) into
// `stripped`. False, with `stripped` unchanged, when the chunk is not a well-formed
// Lua 5.1 chunk of this machine's layout (header: 4-byte int, 8-byte size_t,
// 4-byte instruction, 8-byte double, little-endian).
bool StripChunk(const std::uint8_t* chunk, std::size_t size, std::vector<std::uint8_t>& stripped);

// True when the bytes start with the binary-chunk signature (ESC "Lua").
bool IsBinaryChunk(const char* data, std::size_t size);

} // namespace ScriptEngine
