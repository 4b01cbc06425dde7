// Stripped chunks: rewritten from lua_dump's output, loadable by Lua, free of debug data.
#include "ScriptTestSupport.h"

#include "framework/script/StrippedChunk.h"

using ScriptTest::EngineTest;

namespace {

class StrippedChunkTest : public EngineTest {
protected:
    // Compiles `source` under the chunk name "@Named.lua" and returns the full dump.
    std::vector<std::uint8_t> FullDump(const std::string& source) {
        EXPECT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "@Named.lua"), 0);
        std::vector<std::uint8_t> bytes;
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
    for (const char* name : {"Named.lua", "secretLocal", "outerFunction", "count", "here"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    EXPECT_NE(text.find("abc"), std::string::npos) << "string constants stay";

    ASSERT_EQ(luaL_loadbuffer(L, reinterpret_cast<const char*>(stripped.data()), stripped.size(), "loaded_chunk"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    EXPECT_EQ(Number(L, "result"), 40 + 2 + 0 + 1 + 1 + 3);
    lua_getglobal(L, "Fails");
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "failed");
    lua_pop(L, 1);
    // Stripping again changes nothing.
    std::vector<std::uint8_t> twice;
    ASSERT_TRUE(ScriptEngine::StripChunk(stripped.data(), stripped.size(), twice));
    EXPECT_EQ(twice, stripped);
}

// Programs of every shape the writer must carry: each returns a text of its results and
// defines `probe`, a closure with at least one upvalue. Names that only debug information
// holds are spelled "debugName..." so that their absence can be checked in the bytes.
std::vector<std::pair<std::string, std::string>> VariedPrograms() {
    std::vector<std::pair<std::string, std::string>> programs;

    // Forty nested functions, each adding an upvalue of its parent's to its own local.
    std::string nested = "local debugNameTop = 1\nfunction probe() return debugNameTop end\n";
    std::string body = "local function debugNameLevel0(debugNameArg) return debugNameArg end\n";
    for (int level = 1; level <= 40; ++level) {
        const std::string n = std::to_string(level);
        body = "local debugNameUp" + n + " = " + n + "\nlocal function debugNameLevel" + n +
               "(debugNameArg)\n" + body + "return debugNameLevel" + std::to_string(level - 1) + "(debugNameArg + debugNameUp" +
               n + ")\nend\n";
    }
    programs.push_back({"nested", nested + body + "return tostring(debugNameLevel40(0))\n"});

    // Sixty upvalues in one closure (Lua's limit).
    std::string upvalues = "local debugNameSum\n";
    std::string sum = "0";
    for (int i = 1; i <= 60; ++i) {
        upvalues += "local debugNameU" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        sum += " + debugNameU" + std::to_string(i);
    }
    upvalues += "function probe() return " + sum + " end\nreturn tostring(probe())\n";
    programs.push_back({"upvalues", upvalues});

    // Varargs, the old implicit `arg` table, methods and every loop form.
    programs.push_back({"varargs", R"(
local debugNameBase = 10
function probe(...) return debugNameBase + select('#', ...) end
local function debugNameOld(...) return arg.n end
local object = { field = 2 }
function object:Twice(x) return self.field * x end
local total = 0
for i = 1, 3 do total = total + i end
for _, v in ipairs({ 4, 5 }) do total = total + v end
local w = 0 while w < 2 do w = w + 1 end
repeat w = w - 1 until w == 0
return table.concat({ probe(1, nil, 3), debugNameOld(1, 2), object:Twice(4), total }, ',')
)"});

    // More constants than an instruction can address directly, strings with zero bytes, a long
    // string, the extreme numbers, booleans and nil, and a table constructor long enough to need
    // the extra word of its last SETLIST.
    std::string constants = "local debugNameUp = 0\nfunction probe() return debugNameUp end\nlocal t = {}\n";
    for (int i = 0; i < 400; ++i)
        constants += "t[" + std::to_string(i) + "] = 'k" + std::to_string(i) + "' .. " + std::to_string(i) + ".5\n";
    constants += "local long = string.rep('a\\0b', 30000)\n";
    constants += "local big = {";
    for (int i = 0; i < 26000; ++i) constants += std::to_string(i % 7) + ",";
    constants += "}\n";
    constants += "local e = '' local z = -0.0 local huge = 1e308 local tiny = 4.9e-324\n";
    constants += "return table.concat({ t[0], t[399], #long, long:byte(2), #big, big[26000], 1 / z, huge, tostring(tiny > 0),"
                 " tostring(e == nil), tostring(true ~= false) }, ',')\n";
    programs.push_back({"constants", constants});

    // Three hundred sibling functions.
    std::string siblings = "local debugNameUp = 1\nfunction probe() return debugNameUp end\nlocal fs = {}\n";
    for (int i = 0; i < 300; ++i)
        siblings += "fs[" + std::to_string(i) + "] = function(debugNameX) return debugNameX * " + std::to_string(i) + " end\n";
    siblings += "local s = 0 for i = 0, 299 do s = s + fs[i](2) end return tostring(s)\n";
    programs.push_back({"siblings", siblings});
    return programs;
}

TEST_F(StrippedChunkTest, EveryShapeOfFunctionRunsTheSameAndKeepsNoDebugInformation) {
    for (const auto& [label, source] : VariedPrograms()) {
        ASSERT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "@Varied.lua"), 0) << label << lua_tostring(L, -1);
        std::vector<std::uint8_t> stripped;
        ASSERT_TRUE(ScriptEngine::DumpStripped(L, stripped)) << label;
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << label << lua_tostring(L, -1);
        const std::string expected = lua_tostring(L, -1);
        lua_pop(L, 1);
        EXPECT_EQ(Run(L, "assert(debug.getupvalue(probe, 1) ~= nil)"), "") << label << ": the full chunk has names";

        const std::string bytes(stripped.begin(), stripped.end());
        EXPECT_EQ(bytes.find("Varied.lua"), std::string::npos) << label;
        EXPECT_EQ(bytes.find("debugName"), std::string::npos) << label;
        ASSERT_EQ(luaL_loadbuffer(L, bytes.data(), bytes.size(), "loaded_chunk"), 0) << label << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << label << lua_tostring(L, -1);
        EXPECT_EQ(lua_tostring(L, -1), expected) << label;
        lua_pop(L, 1);
        EXPECT_EQ(Run(L, "assert(debug.getupvalue(probe, 1) == nil, 'upvalue name')\n"
                         "assert(next(debug.getinfo(probe, 'L').activelines) == nil, 'line info')\n"
                         "assert(debug.getinfo(probe, 'S').source == '=?', 'source')\n"),
                  "")
            << label;
        EXPECT_EQ(lua_gettop(L), 0) << label;
    }
}

TEST_F(StrippedChunkTest, DumpStrippedGoesThroughTheScratchBuffer) {
    ASSERT_EQ(luaL_loadstring(L, "return 1"), 0);
    std::vector<std::uint8_t> stripped;
    EXPECT_TRUE(ScriptEngine::DumpStripped(L, stripped));
    EXPECT_EQ(lua_gettop(L), 1) << "the function stays";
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
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + size);
        ASSERT_FALSE(ScriptEngine::StripChunk(cut.data(), cut.size(), out)) << size;
    }
    EXPECT_EQ(out, std::vector<std::uint8_t>{9});

    std::vector<std::uint8_t> trailing = full;
    trailing.push_back(0);
    EXPECT_FALSE(ScriptEngine::StripChunk(trailing.data(), trailing.size(), out));
    const std::pair<std::size_t, std::uint8_t> headerChanges[] = {
        {4, 0x52}, {6, 0}, {7, 8}, {8, 4}, {10, 4}, {11, 1}};
    for (const auto& change : headerChanges) {
        std::vector<std::uint8_t> altered = full;
        altered[change.first] = change.second;
        EXPECT_FALSE(ScriptEngine::StripChunk(altered.data(), altered.size(), out)) << change.first;
    }
    // A huge string length in the source-name field.
    std::vector<std::uint8_t> huge = full;
    huge[12 + 7] = 0x7F;
    EXPECT_FALSE(ScriptEngine::StripChunk(huge.data(), huge.size(), out));
}

TEST(BinaryChunk, IsRecognisedByItsSignature) {
    EXPECT_TRUE(ScriptEngine::IsBinaryChunk("\x1bLua", 4));
    EXPECT_FALSE(ScriptEngine::IsBinaryChunk("-- Lua", 6));
    EXPECT_FALSE(ScriptEngine::IsBinaryChunk("", 0));
}

} // namespace
