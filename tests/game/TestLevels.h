// Seven levels built in C++ with the objects the game's flow looks for, in the places the
// game's own level script puts them: the logos, the menu's buttons and overlays, the about
// screen's credits and, in the tutorial and the stages, the closed dialog.
#pragma once

#include "core/Memory.h"
#include "core/SmartPointer.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <string>

namespace GameTest {

class TestLevels : public Kelvane::LevelFactory {
public:
    static constexpr const char* kNames[7] = {"Level0", "Level1", "Level2", "Menu", "About", "Tutorial", "Logo"};

    std::uint32_t GetLevelsCount() override { return 7; }
    void Reload() override { ++reloads; }
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        for (std::uint32_t i = 0; i < 7; ++i) {
            if (name == kNames[i]) {
                index = i;
                return true;
            }
        }
        return false;
    }

    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        auto* level = new Kelvane::Level();
        level->SetName(kNames[index]);
        Core::SmartPointer<Kelvane::Layer> back(new Kelvane::Layer());
        Core::SmartPointer<Kelvane::Layer> front(new Kelvane::Layer());
        level->AppendLayer(*back);
        if (layers > 1) level->AppendLayer(*front);
        m_Layer = layers > 1 ? front.Get() : back.Get();
        switch (index) {
        case 6:
            Add("studiologo", 0.0f, 0.0f, true, 0.0f);
            Add("kvlogo", 0.0f, 0.0f, true, 0.0f);
            break;
        case 3:
            Add("fade", 0.0f, 0.0f, true, 1.0f);
            Add("play", 0.0f, 0.0f, true, 1.0f);
            Add("credit", 0.0f, 0.0f, false, 1.0f);
            Add("exit", 0.0f, 0.0f, false, 1.0f);
            Add("loading", 0.0f, 0.0f, false, 0.0f);
            // A closed dialog, to show that the menu never opens it.
            Add("yesno", -1.0f, 660.0f, true, 1.0f);
            Add("yes", -153.0f, -680.0f, true, 1.0f);
            Add("no", 74.0f, -675.0f, true, 1.0f);
            break;
        case 4:
            Add("thanks", 0.0f, 0.0f, true, 1.0f);
            Add("backToMain", 0.0f, 0.0f, true, 1.0f);
            break;
        default:
            Add("yesno", -1.0f, 660.0f, true, 1.0f);
            Add("yes", -153.0f, -680.0f, true, 1.0f);
            Add("no", 74.0f, -675.0f, true, 1.0f);
            Add("barhandle", 37.0f, 489.0f, true, 1.0f);
            Add("barslider", 5.0f, 489.0f, true, 1.0f);
            Add("vol_1", 300.0f, 600.0f, true, 1.0f);
            Add("vol_0", 300.0f, 600.0f, true, 1.0f);
            Add("fade", 0.0f, 0.0f, true, 0.0f);
            Add("gameover", 0.0f, 500.0f, false, 1.0f);
            Add("cursor", 0.0f, 0.0f, true, 1.0f);
            break;
        }
        return level;
    }

    int reloads = 0;
    // Layers of the levels built from now on: 2, or 1 (no layer for the music).
    int layers = 2;

private:
    void Add(const char* name, float x, float y, bool visible, float opacity) {
        auto* sprite = new Kelvane::Sprite();
        sprite->SetName(name);
        sprite->SetPositionXY(x, y);
        sprite->SetVisible(visible);
        sprite->SetOpacity(opacity);
        m_Layer->AddGameObject(sprite);
    }

    Kelvane::Layer* m_Layer = nullptr;
};

} // namespace GameTest
