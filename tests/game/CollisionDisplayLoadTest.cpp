// The lines and circles that show collision data (a sprite's bounding rectangle, a layer's
// static shapes) are drawn from their flags: a save and a load bring the display back once,
// and switching it off after a load takes every shape away.
#include "tests/game/StagePixelSupport.h"

#include "collision/DynamicObject.h"
#include "framework/Circle.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Line.h"
#include "framework/SavedGame.h"
#include "framework/Sprite.h"

#include <optional>

namespace CollisionDisplayLoadTestFile {

namespace {

constexpr std::uint32_t kMeadowStage = 0;

class CollisionDisplayLoad : public StagePixels::StageWithOwnSaves {
protected:
    void SetUp() override {
        StageWithOwnSaves::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
    }

    Kelvane::Level& TheLevel() { return *Game().GetCurrentLevel(); }

    // The lines and circles of every layer, those waiting to enter too.
    std::size_t Shapes() {
        std::size_t count = 0;
        for (std::uint32_t i = 0; i < TheLevel().GetLayersCount(); ++i) {
            std::vector<Kelvane::GameObject*> objects;
            TheLevel().GetLayer(i)->CollectGameObjects(objects);
            for (Kelvane::GameObject* object : objects)
                if (dynamic_cast<Kelvane::Line*>(object) != nullptr || dynamic_cast<Kelvane::Circle*>(object) != nullptr)
                    ++count;
        }
        return count;
    }

    Kelvane::Sprite* ACollidingSprite() {
        for (std::uint32_t i = 0; i < TheLevel().GetLayersCount(); ++i) {
            std::vector<Kelvane::GameObject*> objects;
            TheLevel().GetLayer(i)->CollectGameObjects(objects);
            for (Kelvane::GameObject* object : objects) {
                auto* sprite = dynamic_cast<Kelvane::Sprite*>(object);
                if (sprite != nullptr && sprite->GetCollisionObject() != nullptr) return sprite;
            }
        }
        return nullptr;
    }

    // The level's index of the first layer that shows shapes once its display is on
    // (left on), or none.
    std::optional<std::uint32_t> ShowALayersStaticShapes() {
        const std::size_t before = Shapes();
        for (std::uint32_t i = 0; i < TheLevel().GetLayersCount(); ++i) {
            Kelvane::Layer* layer = TheLevel().GetLayer(i);
            layer->SetVisibleCollisionData(true);
            m_Harness->Step(1);
            if (Shapes() > before) return i;
            layer->SetVisibleCollisionData(false);
            m_Harness->Step(1);
        }
        return std::nullopt;
    }

    // Saves, loads what was saved and plays a frame.
    void SaveAndLoad() {
        std::vector<std::uint8_t> record;
        ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), record));
        ASSERT_TRUE(Kelvane::LoadGameFromBytes(Game(), record.data(), record.size()));
        m_Harness->Step(1);
    }
};

} // namespace

TEST_F(CollisionDisplayLoad, ASpritesBoundingRectangleComesBackOnce) {
    Kelvane::Sprite* sprite = ACollidingSprite();
    ASSERT_NE(sprite, nullptr);
    const std::size_t none = Shapes();
    // A sprite draws its collision data only once a script gave it an actor index.
    sprite->SetCollisionActorIndex(Kelvane::FindCollisionActorIndex(sprite->GetCollisionObject()->GetCollisionActor()));
    sprite->SetVisibleBoundingRectangle(true);
    // Drawn in one frame, in the layer from the next.
    m_Harness->Step(2);
    const std::size_t shown = Shapes();
    ASSERT_EQ(shown, none + 4);
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
        m_Harness->Step(2);
        EXPECT_EQ(Shapes(), shown);
    }
    for (std::uint32_t i = 0; i < TheLevel().GetLayersCount(); ++i) {
        std::vector<Kelvane::GameObject*> objects;
        TheLevel().GetLayer(i)->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects)
            if (auto* loaded = dynamic_cast<Kelvane::Sprite*>(object))
                if (loaded->GetVisibleBoundingRectangle()) loaded->SetVisibleBoundingRectangle(false);
    }
    m_Harness->Step(2);
    EXPECT_EQ(Shapes(), none);
}

TEST_F(CollisionDisplayLoad, ALayersShapesComeBackOnceAndGoWhenSwitchedOff) {
    const std::size_t none = Shapes();
    const std::optional<std::uint32_t> index = ShowALayersStaticShapes();
    ASSERT_TRUE(index.has_value()) << "no layer of the meadow has static collision shapes";
    const std::size_t shown = Shapes();
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
        EXPECT_EQ(Shapes(), shown);
        // Shown again, as a script that switches it on every frame does: nothing doubles.
        TheLevel().GetLayer(*index)->SetVisibleCollisionData(true);
        m_Harness->Step(1);
        EXPECT_EQ(Shapes(), shown);
    }
    TheLevel().GetLayer(*index)->SetVisibleCollisionData(false);
    m_Harness->Step(1);
    EXPECT_EQ(Shapes(), none);
}

} // namespace CollisionDisplayLoadTestFile
