// The generator of script sequences: calls of every bound method that sets, adds or drives
// something, on every object the running stage holds, with values from the edges of the
// number line and from play's range, mixed with frames, keys, saves, loads and replays. What
// it may call is read from the script binding itself (each object's class table), so a
// method bound later is called without a new line here.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace GeneratedPlay {

// One step of a script: a Lua statement, or a directive of the runner:
//   @frames N       N frames of play
//   @key NAME N     the hero's key NAME (left, right, jump, action) held N frames, then let go
//   @save SLOT      the game saved to the file SLOT
//   @load SLOT      the file SLOT loaded
//   @record NAME    a replay recording NAME started; @stop stops it
//   @play NAME      the replay NAME played to its end
using Script = std::vector<std::string>;

std::string ToText(const Script& script);
// Lines of a kept case; blank lines and lines starting with "--" are skipped.
Script FromText(const std::string& text);

// What the runner tells the generator of the game's state.
struct PlayState {
    bool recording = false;
    // Counts the runner's bindings of names: the objects may differ after each.
    int bindings = 0;
};

class ScriptCallGenerator {
public:
    explicit ScriptCallGenerator(std::uint64_t seed) : m_Random(seed) {}

    // The next step for the game whose script state is `state` (the runner's names bound:
    // O, layers, viewports, level, physics, ids). Some generated steps the caller may
    // refuse (Allowed); it then asks again.
    std::string Next(lua_State* state, const PlayState& play);

    // The calls the generator made that reached a bound method, by class and method: what
    // the test reports as covered.
    const std::map<std::string, int>& GetCalled() const { return m_Called; }
    void NoteCalled(const std::string& classAndMethod) { ++m_Called[classAndMethod]; }

    // The methods the generator would call on objects of `className` (from its class table).
    static std::vector<std::string> CallableMethods(lua_State* state, const std::string& target, std::string& className);

private:
    std::string Call(lua_State* state, const PlayState& play);
    std::string Number();
    std::string Argument(char kind, lua_State* state, int depth);
    std::string Arguments(const std::string& shape, lua_State* state, int depth);
    std::string Made(const std::vector<std::string>& classes, lua_State* state, int depth);
    std::vector<std::pair<std::string, std::string>> Targets(lua_State* state);
    std::string ShapeSuggestedBy(const std::string& method);
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_Random); }
    template <class List>
    const auto& Pick(const List& list) {
        return list[static_cast<std::size_t>(Below(static_cast<int>(std::size(list))))];
    }

    // Each sequence leans on one class and a few of its methods, and on a few edge numbers:
    // a rare call is then made often in some sequences instead of once in none.
    void ChooseFocus(const std::vector<std::pair<std::string, std::string>>& targets, lua_State* state);
    const std::vector<std::string>& MethodsOf(const std::string& className, const std::string& target, lua_State* state);

    std::mt19937_64 m_Random;
    bool m_Focused = false;
    std::vector<std::string> m_FocusMethods;
    std::vector<std::string> m_FocusEdges;
    // Each family's (forces, joints, emitters) kind and argument shape this sequence leans on.
    std::map<std::string, std::pair<std::string, std::string>> m_MadeFocus;
    int m_TargetsBinding = -1;
    std::vector<std::pair<std::string, std::string>> m_Targets;
    std::map<std::string, std::vector<std::string>> m_MethodsOfClass;
    std::vector<std::string> m_Forces, m_Joints, m_Emitters;
    std::map<std::string, int> m_Called;
};

} // namespace GeneratedPlay
