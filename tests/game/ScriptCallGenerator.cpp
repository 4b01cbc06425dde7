#include "tests/game/ScriptCallGenerator.h"

#include "bindings/ScriptRegistry.h"

#include "lua.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace GeneratedPlay {

namespace {

// What a generated call may do: set, add or drive. Getters change nothing a save keeps.
const char* const kVerbs[] = {"Set", "Add", "Remove", "WarmUp", "Play", "Pause", "Stop", "Mount", "UnMount",
                              "Reset", "GoTo", "Emit", "Apply"};

// Methods the generator leaves alone, and why: they replace the object's script or name (by
// which the runner finds it again after a load), copy or destroy it, or belong to a network
// session the stage has none of.
const char* const kNotGenerated[] = {"SetScript", "RunScript", "SetName", "ObjectFunction", "Destroy", "Clone",
                                     "AddManagedObject", "AddNetworkGameObject", "ChangeNetworkOwner",
                                     "LoadNetworkData", "SaveNetworkData", "RegisterFunction"};

// Numbers at the edges: zeros, not-a-number, the infinities and past the float's range, the
// bound a load holds places to and past it, subnormals, the engine's own infinity, the
// physics scale's edge and a speed's edge as the save keeps it, a hair either side of 0.
const char* const kEdges[] = {
    "0", "-0", "0/0", "-(0/0)", "math.huge", "-math.huge", "1e300", "-1e300", "3.5e38", "-3.5e38", "1e20",
    "1e15", "-1e15", "1e15*(1+2^-20)", "1e6", "-1e6", "1e6+1", "4.9e-324", "1e-40", "-1e-40", "1.2e-38", "1e-15",
    "1e-30", "physics:GetPlusInfinity()", "physics:GetMinusInfinity()", "1e15/(2*math.pi)", "1e15/15",
    "1e15/15*1.001", "2^31", "2^32", "-2^31", "1", "-1", "360", "-360", "1e9", "86400",
};

// Argument shapes: N number, P point, V vector, B boolean, O object, I body id, F force,
// J joint or motor, E emitter, M mass properties, S text.
const char* const kShapes[] = {"",    "N",  "NN", "NNN", "NNNN", "P",   "V",  "PN", "VN", "PVN", "B", "O",
                               "F",   "IN", "IV", "IIJ", "E",    "M",   "S",  "SN", "NB", "NV", "IIJ", "F",
                               "N",   "NN", "N",  "V",   "P"};
// Shapes of what the constructors of forces, joints, motors and emitters take.
const char* const kMadeShapes[] = {"", "N", "NN", "NNN", "VN", "PVN", "PNNN", "V", "PN", "PNN", "PVNNN", "NV", "P", "VNN"};

const char* const kTexts[] = {"\"\"", "\"walk\"", "\"a\""};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Evaluates `source` (which returns one string) on `state`; empty on an error.
std::string EvalString(lua_State* state, const std::string& source) {
    const int top = lua_gettop(state);
    std::string result;
    if (luaL_loadbuffer(state, source.data(), source.size(), "=generator") == 0 && lua_pcall(state, 0, 1, 0) == 0 &&
        lua_isstring(state, -1))
        result = lua_tostring(state, -1);
    lua_settop(state, top);
    return result;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

} // namespace

std::string ToText(const Script& script) {
    std::string text;
    for (const std::string& step : script) text += step + "\n";
    return text;
}

Script FromText(const std::string& text) {
    Script script;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || StartsWith(line, "--")) continue;
        script.push_back(line);
    }
    return script;
}

std::vector<std::string> ScriptCallGenerator::CallableMethods(lua_State* state, const std::string& target,
                                                              std::string& className) {
    const std::string found = EvalString(
        state, "local t = " + target +
                   " local c = t ~= nil and getmetatable(t) if type(c) ~= 'table' or type(c.className) ~= 'string' "
                   "then return '' end local out = {} for k, v in pairs(c) do if type(k) == 'string' and type(v) == "
                   "'function' then out[#out + 1] = k end end table.sort(out) return c.className .. ' ' .. "
                   "table.concat(out, ' ')");
    std::vector<std::string> words = Words(found);
    std::vector<std::string> methods;
    if (words.empty()) return methods;
    className = words.front();
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& name = words[i];
        const bool verb = std::any_of(std::begin(kVerbs), std::end(kVerbs),
                                      [&name](const char* prefix) { return StartsWith(name, prefix); });
        const bool left = std::any_of(std::begin(kNotGenerated), std::end(kNotGenerated),
                                      [&name](const char* excluded) { return name == excluded; });
        if (verb && !left) methods.push_back(name);
    }
    return methods;
}

std::vector<std::pair<std::string, std::string>> ScriptCallGenerator::Targets(lua_State* state) {
    // The runner's names: every object by name, the layers, the viewports, the level, the
    // physics engine, and the collision object of each object that has one; each with the
    // class its class table names.
    const std::vector<std::string> words = Words(EvalString(
        state, "local out = {} local function add(e, v) local c = v ~= nil and getmetatable(v) "
               "if type(c) == 'table' and type(c.className) == 'string' then out[#out + 1] = e .. ' ' .. c.className end end "
               "local names = {} for k, _ in pairs(O) do names[#names + 1] = k end table.sort(names) "
               "for _, k in ipairs(names) do add(string.format('O[%q]', k), O[k]) end "
               "for i = 1, #layers do add('layers[' .. i .. ']', layers[i]) end "
               "for i = 1, #viewports do add('viewports[' .. i .. ']', viewports[i]) end "
               "add('level', level) add('physics', physics) "
               "for _, k in ipairs(names) do local o = O[k] if o.GetCollisionObject then "
               "add(string.format('O[%q]:GetCollisionObject()', k), o:GetCollisionObject()) end end "
               "return table.concat(out, ' ')"));
    std::vector<std::pair<std::string, std::string>> targets;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) targets.emplace_back(words[i], words[i + 1]);
    return targets;
}

std::string ScriptCallGenerator::Number() {
    char text[64];
    switch (Below(6)) {
    case 0: return Pick(kEdges);
    case 1:
    case 2: return m_FocusEdges.empty() ? std::string(Pick(kEdges)) : Pick(m_FocusEdges);
    case 3: std::snprintf(text, sizeof text, "%d", Below(21)); return text;
    case 4: std::snprintf(text, sizeof text, "%.6g", std::uniform_real_distribution<double>(-1000, 1000)(m_Random)); return text;
    default: std::snprintf(text, sizeof text, "%.6g", std::uniform_real_distribution<double>(-1, 1)(m_Random)); return text;
    }
}

std::string ScriptCallGenerator::Made(const std::vector<std::string>& classes, lua_State* state, int depth) {
    if (classes.empty()) return Number();
    // Half the time the sequence's own kind and argument shape of each family, so that one
    // kind is added again and again in some sequences.
    auto focus = m_MadeFocus.find(classes.front());
    if (focus == m_MadeFocus.end())
        focus = m_MadeFocus.emplace(classes.front(), std::make_pair(std::string(Pick(classes)), std::string(Pick(kMadeShapes)))).first;
    if (Below(2)) return focus->second.first + "(" + Arguments(focus->second.second, state, depth + 1) + ")";
    return Pick(classes) + "(" + Arguments(Pick(kMadeShapes), state, depth + 1) + ")";
}

std::string ScriptCallGenerator::Argument(char kind, lua_State* state, int depth) {
    switch (kind) {
    case 'N': return Number();
    case 'P': return "CreatePoint(" + Number() + ", " + Number() + ")";
    case 'V': return "CreateVector(" + Number() + ", " + Number() + ")";
    case 'B': return Below(2) ? "true" : "false";
    case 'S': return Pick(kTexts);
    case 'O': {
        const std::vector<std::string> names = Words(EvalString(
            state, "local out = {} for k, _ in pairs(O) do out[#out + 1] = string.format('O[%q]', k) end "
                   "table.sort(out) return table.concat(out, ' ')"));
        return names.empty() ? "nil" : Pick(names);
    }
    case 'I': {
        const std::vector<std::string> names = Words(EvalString(
            state, "local out = {} for k, _ in pairs(ids) do out[#out + 1] = string.format('ids[%q]', k) end "
                   "table.sort(out) return table.concat(out, ' ')"));
        return names.empty() ? Number() : Pick(names);
    }
    case 'F': return Made(m_Forces, state, depth);
    case 'J': return Made(m_Joints, state, depth);
    case 'E': return Made(m_Emitters, state, depth);
    case 'M': return "MassProperties(" + Number() + ", " + Number() + ", " + Argument('P', state, depth) + ")";
    default: return "nil";
    }
}

std::string ScriptCallGenerator::Arguments(const std::string& shape, lua_State* state, int depth) {
    std::string out;
    for (char kind : shape) {
        if (!out.empty()) out += ", ";
        out += depth > 2 ? Number() : Argument(kind, state, depth);
    }
    return out;
}

const std::vector<std::string>& ScriptCallGenerator::MethodsOf(const std::string& className, const std::string& target,
                                                               lua_State* state) {
    auto methods = m_MethodsOfClass.find(className);
    if (methods == m_MethodsOfClass.end()) {
        std::string found;
        methods = m_MethodsOfClass.emplace(className, CallableMethods(state, target, found)).first;
    }
    return methods->second;
}

void ScriptCallGenerator::ChooseFocus(const std::vector<std::pair<std::string, std::string>>& targets,
                                      lua_State* state) {
    m_Focused = true;
    // Two method names of all the stage's classes have, each as likely as any other: the
    // physics engine's few are as likely as the sprites' many.
    std::map<std::string, std::string> classes;
    for (const auto& target : targets) classes.emplace(target.second, target.first);
    std::vector<std::string> names;
    for (const auto& entry : classes)
        for (const std::string& method : MethodsOf(entry.first, entry.second, state)) names.push_back(method);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (int i = 0; i < 2 && !names.empty(); ++i) m_FocusMethods.push_back(Pick(names));
    for (int i = 0; i < 6; ++i) m_FocusEdges.push_back(Pick(kEdges));
}

std::string ScriptCallGenerator::Call(lua_State* state, const PlayState& play) {
    if (m_Forces.empty() && m_Joints.empty()) {
        // The kinds of forces, joints, motors and emitters: every class the binding lists
        // under those names, so that a kind bound later is made too.
        const ScriptRegistrationInfo* entries = nullptr;
        const int count = GetScriptRegistrations(&entries);
        for (int i = 0; i < count; ++i) {
            const std::string name = entries[i].name;
            if (EvalString(state, "return type(" + name + ")") != "table") continue;
            if (EndsWith(name, "Force")) m_Forces.push_back(name);
            else if (StartsWith(name, "Joint")) m_Joints.push_back(name);
            else if (EndsWith(name, "Emitter")) m_Emitters.push_back(name);
        }
    }
    if (m_TargetsBinding != play.bindings) {
        m_Targets = Targets(state);
        m_TargetsBinding = play.bindings;
    }
    if (m_Targets.empty()) return "@frames 1";
    if (!m_Focused) ChooseFocus(m_Targets, state);
    // A class first, then one of its objects: the stage's hundred sprites do not drown its
    // one camera.
    std::map<std::string, std::vector<std::string>> byClass;
    for (const auto& target : m_Targets) byClass[target.second].push_back(target.first);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const bool focused = Below(10) < 7 && !m_FocusMethods.empty();
        std::string method, className, target;
        if (focused) {
            // A focused method on any object whose class has it.
            method = Pick(m_FocusMethods);
            std::vector<std::pair<std::string, std::string>> having;
            for (const auto& candidate : m_Targets) {
                const std::vector<std::string>& methods = MethodsOf(candidate.second, candidate.first, state);
                if (std::find(methods.begin(), methods.end(), method) != methods.end()) having.push_back(candidate);
            }
            if (having.empty()) continue;
            // Again a class first, then one of its objects.
            std::map<std::string, std::vector<std::string>> havingByClass;
            for (const auto& candidate : having) havingByClass[candidate.second].push_back(candidate.first);
            auto chosen = havingByClass.begin();
            std::advance(chosen, Below(static_cast<int>(havingByClass.size())));
            className = chosen->first;
            target = Pick(chosen->second);
        } else {
            auto chosen = byClass.begin();
            std::advance(chosen, Below(static_cast<int>(byClass.size())));
            className = chosen->first;
            target = Pick(chosen->second);
            const std::vector<std::string>& methods = MethodsOf(className, target, state);
            if (methods.empty()) continue;
            method = Pick(methods);
        }
        NoteCalled(className + ":" + method);
        // Most calls get the arguments the method's name suggests, the others any shape.
        const std::string shape = Below(3) ? ShapeSuggestedBy(method) : std::string(Pick(kShapes));
        return target + ":" + method + "(" + Arguments(shape, state, 0) + ")";
    }
    return "@frames 1";
}

std::string ScriptCallGenerator::ShapeSuggestedBy(const std::string& method) {
    auto has = [&method](const char* word) { return method.find(word) != std::string::npos; };
    if (has("Force")) return "F";
    if (has("Joint")) return "IIJ";
    if (has("Emitter")) return "E";
    if (has("MassProperties")) return "M";
    if (has("Color")) return "NNNN";
    if (has("Position") || has("Point") || has("Center") || has("Origin")) return Below(2) ? "NN" : "P";
    if (has("Velocity") || has("Vector") || has("Direction") || has("Gravity") || has("Scale"))
        return Below(2) ? "NN" : "V";
    if (has("Visible") || has("Loop") || has("Flip") || has("HUD")) return "B";
    if (has("Name")) return "S";
    return Below(4) ? "N" : "NN";
}

std::string ScriptCallGenerator::Next(lua_State* state, const PlayState& play) {
    static const char* const kKeys[] = {"left", "right", "jump", "action"};
    static const char* const kSlots[] = {"g1", "g2"};
    static const char* const kReplays[] = {"rep1", "rep2"};
    const int roll = Below(100);
    if (play.recording) {
        // While a recording runs the game's input is what it keeps: no script call.
        if (roll < 35) return "@frames " + std::to_string(1 + Below(20));
        if (roll < 65) return std::string("@key ") + Pick(kKeys) + " " + std::to_string(1 + Below(30));
        if (roll < 78) return std::string("@save ") + Pick(kSlots);
        if (roll < 88) return std::string("@load ") + Pick(kSlots);
        return "@stop";
    }
    if (roll < 8) {
        // A force, a joint or a motor of any kind the binding has.
        if (Below(2)) return "physics:AddJoint(" + Arguments("IIJ", state, 0) + ")";
        const std::vector<std::string> bodies = Words(EvalString(
            state, "local out = {} for k, _ in pairs(ids) do out[#out + 1] = string.format('O[%q]', k) end "
                   "table.sort(out) return table.concat(out, ' ')"));
        if (!bodies.empty()) return Pick(bodies) + ":AddForce(" + Arguments("F", state, 0) + ")";
    }
    if (roll < 70) return Call(state, play);
    if (roll < 78) return "@frames " + std::to_string(1 + Below(Below(4) == 0 ? 60 : 8));
    if (roll < 84) return std::string("@key ") + Pick(kKeys) + " " + std::to_string(1 + Below(30));
    if (roll < 91) return std::string("@save ") + Pick(kSlots);
    if (roll < 95) return std::string("@load ") + Pick(kSlots);
    if (roll < 98) return std::string("@record ") + Pick(kReplays);
    return std::string("@play ") + Pick(kReplays);
}

} // namespace GeneratedPlay
