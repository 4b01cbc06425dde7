// The tutorial's signs as its level script stands them: one for each sign the content
// generator draws, on the ground, in the scenery behind the hunter, and clear of the
// things a player is to find beside them.
#include "GameTestSupport.h"

#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "game/app/MyLevelFactory.h"
#include "tools/content/ControlTexts.h"
#include "tools/content/LaterStagesLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kTutorialLevel = 5;
constexpr float kSignHeight = 128.0f;

// The highest ground line under x, or nothing.
bool GroundUnder(float x, float& top) {
    bool found = false;
    for (const Content::StageLine& line : Content::kTutorialLines) {
        if (line.userId != 0 || line.x0 == line.x1 || x < line.x0 || x > line.x1) continue;
        const float y = line.y0 + (line.y1 - line.y0) * (x - line.x0) / (line.x1 - line.x0);
        if (!found || y > top) top = y;
        found = true;
    }
    return found;
}

class TutorialSigns : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptEngine::Initialize();
        RegisterScriptBindings();
        m_Factory = new MyLevelFactory();
        m_Game = std::make_unique<MyGame>(m_Factory, Engine::ApplicationSettings(800, 600, 60, 0, false, false), 6);
        GameTest::DrawOnTinyWindow(*m_Game);
        m_Level = m_Factory->CreateLevel(kTutorialLevel);
    }
    void TearDown() override {
        if (m_Level) m_Level->TearDown();
        m_Level = nullptr;
        m_Game->Shutdown();
        m_Game.reset();
    }

    Kelvane::Sprite* One(const char* name) const {
        std::vector<Kelvane::GameObject*> found;
        m_Level->CollectGameObjectsByName(Core::String(name), found);
        return found.size() == 1 ? dynamic_cast<Kelvane::Sprite*>(found[0]) : nullptr;
    }

    MyLevelFactory* m_Factory = nullptr;
    std::unique_ptr<MyGame> m_Game;
    Core::SmartPointer<Kelvane::Level> m_Level;
};

TEST_F(TutorialSigns, EverySignStandsOnTheGroundBesideWhatItTeaches) {
    ASSERT_TRUE(m_Level);
    for (const Content::TutorialSign& wanted : Content::kTutorialSigns) {
        SCOPED_TRACE(wanted.picture);
        Kelvane::Sprite* sign = One(wanted.picture);
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->GetLayer(), m_Level->GetLayer(0)) << "scenery, behind the hunter";
        const Engine::Sprite* picture = sign->GetEngineSprite();
        ASSERT_NE(picture, nullptr) << "its picture was drawn";
        const auto animation = picture->GetAnimation(0);
        ASSERT_TRUE(animation);
        EXPECT_EQ(animation->GetFrameHeight(), static_cast<std::int32_t>(kSignHeight));
        const float halfWidth = static_cast<float>(animation->GetFrameWidth()) / 2.0f;

        // The post's foot a little into the ground under each edge of the board.
        const float bottom = sign->GetPositionY() - kSignHeight / 2.0f;
        for (float x : {sign->GetPositionX() - halfWidth + 4.0f, sign->GetPositionX(), sign->GetPositionX() + halfWidth - 4.0f}) {
            float ground = 0.0f;
            ASSERT_TRUE(GroundUnder(x, ground)) << "ground under x " << x;
            EXPECT_LE(bottom, ground) << "at x " << x;
            EXPECT_GE(bottom, ground - 12.0f) << "at x " << x;
        }
        // Not in front of, nor behind, what a player is to find.
        for (const char* thing : {"character", "spear", "pink", "apple1"}) {
            Kelvane::Sprite* found = One(thing);
            ASSERT_NE(found, nullptr) << thing;
            EXPECT_GT(std::fabs(found->GetPositionX() - sign->GetPositionX()), halfWidth + 24.0f) << thing;
        }
    }
}

} // namespace
