// Stripped chunks: rewritten from lua_dump's output, loadable by Lua, free of debug data.
#include "ScriptTestSupport.h"

#include "framework/script/StrippedChunk.h"

using ScriptTest::EngineTest;

namespace {

// Adds a way to get an unstripped dump, debug data included, as the input that the tests strip,
// cut short or alter.
class StrippedChunkTest : public EngineTest {
protected:
    // Compiles `source` under the chunk name "@Named.lua" and returns the full dump.
    std::vector<std::uint8_t> FullDump(const std::string& source) {
        // Loading leaves the compiled function on the stack without running it. lua_dump reads it
        // there and does not remove it, hence the pop further down.
        EXPECT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "@Named.lua"), 0);
        std::vector<std::uint8_t> bytes;
        // Lua may hand over the chunk in several pieces, so the writer appends. Returning 0 tells
        // Lua to go on; another value would end the dump.
        lua_dump(L, [](lua_State*, const void* p, size_t n, void* out) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(out);
            v->insert(v->end(), static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + n);
            return 0;
        }, &bytes);
        lua_pop(L, 1);
        return bytes;
    }
};

// Every kind of constant, nested functions with upvalues and locals, varargs.
const char* const kProgram = R"(
local secretLocal = 40
local flags = { yes = true, no = false, none = nil, text = "abc", half = 0.5 }
local function outerFunction(...)
    local count = select('#', ...)
    return function(extra) return secretLocal + count + extra end
end
local add = outerFunction(1, 2)
result = add(0) + (flags.yes and 1 or 0) + flags.half * 2 + #flags.text
function Fails() local here = 1 error('failed') end
)";

TEST_F(StrippedChunkTest, RunsLikeTheFullChunkWithoutDebugInformation) {
    const std::vector<std::uint8_t> full = FullDump(kProgram);
    std::vector<std::uint8_t> stripped;
    ASSERT_TRUE(ScriptEngine::StripChunk(full.data(), full.size(), stripped));
    EXPECT_LT(stripped.size(), full.size());
    const std::string text(stripped.begin(), stripped.end());
    // These are the chunk name and names of locals, which a chunk holds only as debug data. Names
    // of globals such as "result" are string constants the code needs, so they are not in this
    // list.
    for (const char* name : {"Named.lua", "secretLocal", "outerFunction", "count", "here"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    EXPECT_NE(text.find("abc"), std::string::npos) << "string constants stay";

    ASSERT_EQ(luaL_loadbuffer(L, reinterpret_cast<const char*>(stripped.data()), stripped.size(), "loaded_chunk"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    // add(0) gives 40 + 2 + 0, where 2 is the number of arguments passed to outerFunction. Then
    // flags.yes adds 1, half * 2 adds 1 and the length of "abc" adds 3, which makes 47.
    EXPECT_EQ(Number(L, "result"), 40 + 2 + 0 + 1 + 1 + 3);
    lua_getglobal(L, "Fails");
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    // error() normally puts the chunk name and line before the message. With the line data gone
    // there is no position to add, so the bare text shows that it was removed.
    EXPECT_STREQ(lua_tostring(L, -1), "failed");
    lua_pop(L, 1);
    // Stripping again changes nothing.
    std::vector<std::uint8_t> twice;
    ASSERT_TRUE(ScriptEngine::StripChunk(stripped.data(), stripped.size(), twice));
    EXPECT_EQ(twice, stripped);
}

TEST_F(StrippedChunkTest, DumpStrippedGoesThroughTheScratchBuffer) {
    ASSERT_EQ(luaL_loadstring(L, "return 1"), 0);
    std::vector<std::uint8_t> stripped;
    EXPECT_TRUE(ScriptEngine::DumpStripped(L, stripped));
    EXPECT_EQ(lua_gettop(L), 1) << "the function stays";
    // A C function has no Lua code to dump, and the number pushed after it is no function at all.
    // Both are refused on account of the value on top of the stack, and the output vector keeps
    // its old bytes.
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    std::vector<std::uint8_t> none{1, 2, 3};
    EXPECT_FALSE(ScriptEngine::DumpStripped(L, none));
    lua_pushnumber(L, 1);
    EXPECT_FALSE(ScriptEngine::DumpStripped(L, none));
    EXPECT_EQ(none, (std::vector<std::uint8_t>{1, 2, 3}));
    lua_settop(L, 0);
}

TEST_F(StrippedChunkTest, MalformedChunksAreRefusedWithoutReadingPastTheEnd) {
    const std::vector<std::uint8_t> full = FullDump(kProgram);
    std::vector<std::uint8_t> out{9};
    // Every truncation, read from a buffer of exactly that size.
    for (std::size_t size = 0; size < full.size(); ++size) {
        // A copy with no spare bytes behind it means that a read past the end leaves the
        // allocation, where a memory checker can see it.
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + size);
        ASSERT_FALSE(ScriptEngine::StripChunk(cut.data(), cut.size(), out)) << size;
    }
    // The output still holds its first value after all those refusals, so a failed call must not
    // write to it.
    EXPECT_EQ(out, std::vector<std::uint8_t>{9});

    std::vector<std::uint8_t> trailing = full;
    trailing.push_back(0);
    EXPECT_FALSE(ScriptEngine::StripChunk(trailing.data(), trailing.size(), out));
    // Pairs of an offset and the byte to put there. Each goes into a fresh copy, so a refusal is
    // down to that one byte.
    const std::pair<std::size_t, std::uint8_t> headerChanges[] = {
        {4, 0x52}, {6, 0}, {7, 8}, {8, 4}, {10, 4}, {11, 1}};
    for (const auto& change : headerChanges) {
        std::vector<std::uint8_t> altered = full;
        altered[change.first] = change.second;
        EXPECT_FALSE(ScriptEngine::StripChunk(altered.data(), altered.size(), out)) << change.first;
    }
    // A huge string length in the source-name field.
    std::vector<std::uint8_t> huge = full;
    // The length follows the 12-byte header and takes 8 bytes, lowest first, so offset 7 is its
    // highest byte. "@Named.lua" with its null is 11 long, which turns into 0x7F0000000000000B. A
    // bounds check that adds this to a position has to be written with overflow in mind.
    huge[12 + 7] = 0x7F;
    EXPECT_FALSE(ScriptEngine::StripChunk(huge.data(), huge.size(), out));
}

TEST(BinaryChunk, IsRecognisedByItsSignature) {
    // The four signature bytes are enough by themselves; no complete header is needed for a yes.
    EXPECT_TRUE(ScriptEngine::IsBinaryChunk("\x1bLua", 4));
    EXPECT_FALSE(ScriptEngine::IsBinaryChunk("-- Lua", 6));
    EXPECT_FALSE(ScriptEngine::IsBinaryChunk("", 0));
}

} // namespace
