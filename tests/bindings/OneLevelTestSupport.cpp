/*
 * Builds a running game around one level that the test describes in a callback. StartOneLevelGame
 * passes the factory to a Game, which has the level made through CreateLevel; the callback runs
 * there and fills it with the help of AppendLayer, AddTwoBodies and AddCameraView. EndGame takes
 * that game down again. WithValue stands apart: it only edits the text of a statement.
 */
#include "OneLevelTestSupport.h"

#include "collision/DynamicObject.h"
#include "framework/GameObject.h"
#include "framework/Viewport.h"
#include "physics/MassProperties.h"
#include "platform/Quit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

namespace BindingTest {

OneLevel::OneLevel(const char* name, std::function<void(Kelvane::Level&)> fill)
    : m_Name(name), m_Fill(std::move(fill)) {}

// The index goes unused because there is one level. The name is set before the callback runs, so
// the callback gets a level that is already named.
Kelvane::Level* OneLevel::CreateLevel(std::uint32_t) {
    auto* level = new Kelvane::Level();
    level->SetName(m_Name.c_str());
    m_Fill(*level);
    return level;
}

Kelvane::Layer& AppendLayer(Kelvane::Level& level, float depth, bool collision) {
    // The level holds the layer from here on.
    Core::SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer(depth, collision));
    level.AppendLayer(*layer);
    return *layer;
}

void AddTwoBodies(Kelvane::Layer& layer, bool shapeOnA) {
    for (const char* name : {"a", "b"}) {
        auto* object = new Kelvane::GameObject();
        object->SetName(name);
        object->SetPosition(Math::Point2D(name[0] == 'a' ? -5.0f : 5.0f, 10.0f));
        EXPECT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0));
        // Before the object enters its layer, as a level script adds one.
        if (shapeOnA && name[0] == 'a')
            object->AddCollision(*new Collision2D::DynamicObject(), layer.GetCollisionLayerId());
        // Adding is not yet entering: the object joins the layer in a later update, which is why
        // StartOneLevelGame updates twice.
        layer.AddGameObject(object);
    }
}

Kelvane::Camera& AddCameraView(Kelvane::Level& level, Kelvane::Layer& layer, float fieldOfView, float z, int width,
                               int height) {
    auto* camera = new Kelvane::Camera(fieldOfView);
    camera->SetName("camera");
    camera->SetZ(z);
    layer.AddGameObject(camera);
    Core::SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(0, 0, width, height));
    view->SetCamera(camera);
    level.AppendViewport(*view);
    return *camera;
}

std::unique_ptr<Kelvane::Game> StartOneLevelGame(OneLevel* level, int width, int height) {
    std::unique_ptr<Kelvane::Game> game(
        new Kelvane::Game(level, Engine::ApplicationSettings(width, height, 60, 0, false, false), 0));
    game->Update();  // builds the level
    game->Update();  // the objects enter their layer
    return game;
}

// The order counts: the game shuts down while it still exists, is then destroyed, and the messages
// left by its window are pumped last. The caller's pointer is null afterwards.
void EndGame(std::unique_ptr<Kelvane::Game>& game) {
    game->Shutdown();
    game.reset();
    PAL::PumpMessages();
}

std::string WithValue(const char* statement, const char* value) {
    std::string text = statement;
    // A V counts as standing alone when no letter touches it. With the value 5, "SetX(V)" becomes
    // "SetX(5)", while the V of "CreateVector" stays; a digit or underscore beside it does not
    // protect it.
    for (std::size_t at = text.find('V'); at != std::string::npos; at = text.find('V', at + 1))
        if ((at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]))) &&
            (at + 1 == text.size() || !std::isalpha(static_cast<unsigned char>(text[at + 1]))))
            text.replace(at, 1, value);
    return text;
}

} // namespace BindingTest
