// A game of one level that a binding test builds itself, for the tests that set numbers on
// what the level holds and then draw, save or load it; and the tables' value placeholder.
#pragma once

#include "framework/Camera.h"
#include "framework/Game.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace BindingTest {

// The factory of a game of one level: `fill` gives the named, empty level its layers,
// objects and viewports.
class OneLevel : public Kelvane::LevelFactory {
public:
    OneLevel(const char* name, std::function<void(Kelvane::Level&)> fill);
    std::uint32_t GetLevelsCount() override { return 1; }
    Kelvane::Level* CreateLevel(std::uint32_t) override;
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }

private:
    std::string m_Name;
    std::function<void(Kelvane::Level&)> m_Fill;
};

// A layer at that depth, with collision or without, appended to the level.
Kelvane::Layer& AppendLayer(Kelvane::Level& level, float depth, bool collision);

// Two objects with bodies of mass and inertia 1, "a" at (-5, 10) and "b" at (5, 10); "a"
// has a moving collision object too when `shapeOnA`.
void AddTwoBodies(Kelvane::Layer& layer, bool shapeOnA);

// A camera named "camera" at depth `z` on the layer, seen through a viewport of the
// whole `width` x `height` window.
Kelvane::Camera& AddCameraView(Kelvane::Level& level, Kelvane::Layer& layer, float fieldOfView, float z, int width,
                               int height);

// The game of `level` in a `width` x `height` window at 60 frames a second, its level
// built and the objects in their layer.
std::unique_ptr<Kelvane::Game> StartOneLevelGame(OneLevel* level, int width, int height);
// Shuts the game down and lets its window's messages go.
void EndGame(std::unique_ptr<Kelvane::Game>& game);

// A table's statement with each V that stands alone replaced by the value.
std::string WithValue(const char* statement, const char* value);

} // namespace BindingTest
