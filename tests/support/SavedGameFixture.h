// A small game for the saved-game fuzz target, its seeds and its benchmark: a factory of
// three levels built from objects that need no files (game objects with bodies and a
// joint, circles, lines, a camera and its viewport), and the game made once per process
// with its first level running.
#pragma once

#include "core/Clock.h"
#include "core/SmartPointer.h"
#include "engine/ApplicationSettings.h"
#include "framework/Camera.h"
#include "framework/Circle.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"
#include "framework/Line.h"
#include "framework/Viewport.h"
#include "physics/Joint.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"

#include <cstdint>
#include <string>

namespace SavedGameFixture {

// Level i holds `objects` game objects per level index step: level 0 a handful, the
// others more; every fourth object has a body, each pair of bodies a hinge.
class Factory : public Kelvane::LevelFactory {
public:
    explicit Factory(std::uint32_t objects = 6) : m_Objects(objects) {}
    std::uint32_t GetLevelsCount() override { return 3; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        auto* level = new Kelvane::Level();
        level->SetName(("level" + std::to_string(index)).c_str());
        Core::SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer(1.0f, true));
        level->AppendLayer(*layer);
        auto* camera = new Kelvane::Camera();
        camera->SetName("camera");
        camera->MakeActiveListener();
        layer->AddGameObject(camera);
        Core::SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(0, 0, 64, 48));
        view->SetCamera(camera);
        level->AppendViewport(*view);
        Kelvane::GameObject* lastBody = nullptr;
        const std::uint32_t count = m_Objects * (index + 1);
        for (std::uint32_t i = 0; i < count; ++i) {
            Kelvane::GameObject* object = nullptr;
            if (i % 3 == 1)
                object = new Kelvane::Circle(2.0f + static_cast<float>(i % 7));
            else if (i % 3 == 2)
                object = new Kelvane::Line(Math::Point2D(0.0f, 0.0f), Math::Point2D(3.0f, static_cast<float>(i % 5)));
            else
                object = new Kelvane::GameObject();
            object->SetName(("object" + std::to_string(i % 16)).c_str());
            object->SetPosition(Math::Point2D(static_cast<float>(i % 40) * 4.0f, static_cast<float>(i / 40) * 4.0f));
            layer->AddGameObject(object);
            if (i % 4 == 0 &&
                object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0)) {
                if (lastBody != nullptr && Kelvane::Game::GetInstance() != nullptr)
                    Kelvane::Game::GetInstance()->GetPhysicsEngine()->AddJoint(
                        lastBody->GetPhysicsId(), object->GetPhysicsId(),
                        new Physics2D::JointHinge(object->GetPositionRef(), 30.0f, 0.5f));
                lastBody = object;
            }
        }
        return level;
    }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }

private:
    std::uint32_t m_Objects;
};

class FixtureGame : public Kelvane::Game {
public:
    explicit FixtureGame(Factory* factory)
        : Game(factory, Engine::ApplicationSettings(64, 48, 60, 0, false, false), 0) {}
};

// An Update after the clock has moved on, so that the frame has a duration.
inline void NextUpdate(Kelvane::Game& game) {
    const double start = Core::GetTime();
    while (Core::GetTime() - start < 1.0) {
    }
    game.Update();
}

// Builds the game and runs its first two updates: the level is built and its objects
// have entered their layer.
inline Kelvane::Game* MakeGame(std::uint32_t objects = 6) {
    auto* game = new FixtureGame(new Factory(objects));
    NextUpdate(*game);
    NextUpdate(*game);
    return game;
}

} // namespace SavedGameFixture
