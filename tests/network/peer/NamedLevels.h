// A level factory that knows its levels by name only: each level is empty (no script, no
// objects), and the factory writes down the name of every level it builds, in order, so a
// test sees each switch a game made.
#pragma once

#include "core/String.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetTest {

class NamedLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return kCount; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        if (index >= kCount) return nullptr;
        auto* level = new Kelvane::Level();
        level->SetName(kNames[index]);
        built.push_back(kNames[index]);
        return level;
    }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            if (name == kNames[i]) {
                index = i;
                return true;
            }
        }
        return false;
    }
    // The index of a name of this factory; the count of levels for any other.
    static std::uint32_t IndexOf(const std::string& name) {
        std::uint32_t index = 0;
        while (index < kCount && name != kNames[index]) ++index;
        return index;
    }

    std::vector<std::string> built;

private:
    static constexpr std::uint32_t kCount = 3;
    static constexpr const char* kNames[kCount] = {"lobby", "cave", "summit"};
};

} // namespace NetTest
