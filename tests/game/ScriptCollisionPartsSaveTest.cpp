// What a script does to a game object's collision, kept by a save: a click box the script
// removed stays removed in the loaded game, and a centre the script set turns and places
// the collision as it did in the saved game. Each save is loaded into a fresh game.
#include "tests/game/StagePixelSupport.h"

#include "collision/DynamicObject.h"
#include "core/AddressSanitizer.h"
#include "framework/FindObject.h"
#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "framework/script/ScriptEngine.h"
#include "lua.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace ScriptCollisionPartsSaveTestFile {

using namespace StagePixels;

namespace {

constexpr std::uint32_t kMeadowStage = 0;
// Frames played on after a save, by the saved game and by the loaded one: enough for an
// object placed off its ground by a centre to fall to it or through it.
constexpr int kFramesPlayedOn = 30;
// The physics engine starts again from its record; what it rebuilds (its contact cache)
// may shift a body by a rounding. A collision outline placed otherwise is tens of units.
constexpr float kPositionTolerance = 0.5f;

// A float as a script writes it, read back to the same float.
std::string Exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

class ScriptCollisionParts : public StageWithOwnSaves {
protected:
    // Runs `source` with `target` naming the object `name` of the running game.
    void RunOn(const char* name, const std::string& source) {
        Kelvane::GameObject* object = Kelvane::FindObject<Kelvane::GameObject>(name);
        ASSERT_NE(object, nullptr) << name;
        lua_State* state = ScriptEngine::GetState();
        object->PushToLua(state);
        lua_setglobal(state, "target");
        ASSERT_EQ(GameTest::Run(state, source), "") << name << ": " << source;
    }

    // The save `name`, loaded into a fresh game.
    void LoadInAFreshGame(const std::string& name) {
        m_Harness.reset();
        m_Harness = std::make_unique<GameTest::GameHarness>();
        ASSERT_TRUE(m_Harness->Step());
        ASSERT_TRUE(Load(name));
    }

    // Where the object `name` stands after each of the next frames.
    std::vector<Math::Point2D> PlayOn(const char* name) {
        std::vector<Math::Point2D> places;
        for (int frame = 0; frame < kFramesPlayedOn; ++frame) {
            m_Harness->Step();
            const Kelvane::GameObject* object = Kelvane::FindObject<Kelvane::GameObject>(name);
            places.push_back(object != nullptr ? Math::Point2D(object->GetPositionX(), object->GetPositionY())
                                               : Math::Point2D(NAN, NAN));
        }
        return places;
    }
};

// The meadow's click boxes, every other one removed by a script before the save.
TEST_F(ScriptCollisionParts, AClickBoxAScriptRemovedStaysRemovedAfterALoad) {
    struct ClickBox {
        const char* sprite;
        bool removed;
    };
    const ClickBox boxes[] = {{"cursor", true}, {"yes", false}, {"no", true},
                              {"vol_1", false}, {"vol_0", true}, {"barhandle", false}};
    ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
    for (const ClickBox& box : boxes) {
        ASSERT_NE(GameTest::Find(box.sprite)->GetCollisionObject(), nullptr) << box.sprite << " has its click box";
        if (box.removed) {
            ASSERT_NO_FATAL_FAILURE(RunOn(box.sprite, "target:RemoveCollision()"));
        }
    }
    m_Harness->Step();
    ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath("removed")));
    std::vector<std::uint8_t> saved;
    Kelvane::SaveGameToBytes(Game(), saved);

    ASSERT_NO_FATAL_FAILURE(LoadInAFreshGame("removed"));
    for (const ClickBox& box : boxes) {
        SCOPED_TRACE(box.sprite);
        const Kelvane::Sprite* sprite = GameTest::Find(box.sprite);
        ASSERT_NE(sprite, nullptr);
        if (box.removed) {
            EXPECT_EQ(sprite->GetCollisionIdentifier(), 0u);
            EXPECT_EQ(sprite->GetCollisionObject(), nullptr);
        } else {
            // Kept, with the rectangle the clicks test, which no record holds.
            ASSERT_NE(sprite->GetCollisionObject(), nullptr);
            EXPECT_NE(sprite->GetCollisionObject()->GetCollisionActor(), nullptr);
        }
    }
    std::vector<std::uint8_t> again;
    Kelvane::SaveGameToBytes(Game(), again);
    EXPECT_TRUE(again == saved) << "the loaded game saves other bytes than the saved one";
}

// Centres of the hero's and a bunny's collision, near and far from their places (the hero's
// last the generator found), each saved and loaded into a fresh game: the collision stands
// and falls as it did in the saved game, and the loaded centre is the set one.
TEST_F(ScriptCollisionParts, ACentreAScriptSetPlacesTheCollisionAsSavedAfterALoad) {
    struct Centre {
        const char* object;
        float x, y;
    };
    const Centre centres[] = {{"character", 0.0f, -40.0f}, {"character", 25.0f, 10.0f}, {"bunny", 13.0f, -60.0f},
                              {"bunny", -8.0f, 30.0f}, {"character", -0.0798167f, -703.437f}};
    ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
    ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath("start")));
    // Under the sanitizers, where a fresh game costs seconds, every other centre stands for
    // the table: the hero's near and far ones and a bunny's.
    const std::size_t step = CORE_ADDRESS_SANITIZER ? 2 : 1;
    for (std::size_t index = 0; index < std::size(centres); index += step) {
        const Centre& centre = centres[index];
        SCOPED_TRACE(std::string(centre.object) + " centred at (" + Exact(centre.x) + ", " + Exact(centre.y) + ")");
        ASSERT_TRUE(Load("start"));
        ASSERT_NO_FATAL_FAILURE(
            RunOn(centre.object, "target:SetCenter(CreatePoint(" + Exact(centre.x) + ", " + Exact(centre.y) + "))"));
        m_Harness->Step();
        ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath("centred")));
        const std::vector<Math::Point2D> wentOn = PlayOn(centre.object);

        ASSERT_NO_FATAL_FAILURE(LoadInAFreshGame("centred"));
        const Kelvane::GameObject* object = Kelvane::FindObject<Kelvane::GameObject>(centre.object);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->GetCollisionObject(), nullptr);
        EXPECT_EQ(object->GetCollisionObject()->GetCenter().x, centre.x);
        EXPECT_EQ(object->GetCollisionObject()->GetCenter().y, centre.y);
        const std::vector<Math::Point2D> loadedWentOn = PlayOn(centre.object);
        for (std::size_t frame = 0; frame < wentOn.size(); ++frame) {
            ASSERT_TRUE(std::fabs(wentOn[frame].x - loadedWentOn[frame].x) <= kPositionTolerance &&
                        std::fabs(wentOn[frame].y - loadedWentOn[frame].y) <= kPositionTolerance)
                << "frame " << frame + 1 << " after the load: (" << loadedWentOn[frame].x << ", "
                << loadedWentOn[frame].y << ") instead of (" << wentOn[frame].x << ", " << wentOn[frame].y << ")";
        }
    }
}

} // namespace

} // namespace ScriptCollisionPartsSaveTestFile
