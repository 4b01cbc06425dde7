// The game's screen classes on a running game with a fake mouse and keyboard: the cursor
// following the mouse and passing over frame 3, the volume slider's drag, clamp and the
// volume it gives, the menu's highlight by keys and mouse and its mute icons, the about
// screen's button, the stage display's hunger bar, blink and dialog highlights, and the
// records that keep the screens' state.
// Collision results of "the cursor is over this button" are written as the collision
// step writes them.
#include "game/app/CommonLevelsClass.h"
#include "game/app/GameLevelClass.h"
#include "game/app/GameLevelClass_S1.h"
#include "game/app/GameLevelClass_S2.h"
#include "game/app/GameLevelClass_T.h"
#include "game/app/MenuClass.h"
#include "game/app/MyGame.h"
#include "game/app/VolSlider.h"
#include "game/app/cursorClass.h"

#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/CurrentLevel.h"
#include "framework/Layer.h"
#include "framework/LevelFactory.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/Viewport.h"
#include "gui/HUD.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/VirtualKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/input/FakeInputSource.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ScreenClassesTestFile {

using Core::SmartPointer;

namespace {

class NoLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 7; }
    Kelvane::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
};

// `frames` frames of 16 x 16 in one row.
SmartPointer<Kelvane::SpriteAnimation> Strip(int frames) {
    return SmartPointer<Kelvane::SpriteAnimation>(new Kelvane::SpriteAnimation(
        SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(16 * frames, 16, "strip.png")), frames, 1,
        std::vector<float>(static_cast<std::size_t>(frames), 0.1f)));
}

// A game (its window under Xvfb), a fake input source, and one test level made current
// with one layer; the tests put their objects in the layer and step the level by hand.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Input.SetClientArea(0, 0, 800, 600);
        m_Factory = new NoLevels();
        m_Game = std::make_unique<MyGame>(m_Factory, Engine::ApplicationSettings(800, 600, 60, 0, false, false), 0);
        ASSERT_EQ(GetMyGame(), m_Game.get());
        GameTest::DrawOnTinyWindow(*m_Game);
        m_Game->OnStart();
    }
    void TearDown() override {
        for (auto& object : m_Objects) object->TearDown();
        m_Objects.clear();
        Kelvane::SetCurrentLevel(nullptr);
        if (m_Level) m_Level->TearDown();
        m_Layer = nullptr;
        m_Level = nullptr;
        m_Game->Shutdown();
        m_Game.reset();
    }

    // Makes `level` current with one layer (with a collision layer) and an 800 x 600 viewport.
    void Use(Kelvane::Level* level, int viewportWidth = 800, int viewportHeight = 600) {
        m_Level = level;
        m_Layer = new Kelvane::Layer(0.0f, true);
        m_Level->AppendLayer(*m_Layer);
        SmartPointer<Kelvane::Viewport> viewport(new Kelvane::Viewport(0, 0, viewportWidth, viewportHeight));
        m_Level->AppendViewport(*viewport);
        Kelvane::SetCurrentLevel(m_Level.Get());
    }

    // A sprite of `frames` frames named `name` in the layer, with a collision object.
    template <class T = Kelvane::Sprite>
    T* Add(const char* name, int frames = 1, float x = 0.0f, float y = 0.0f) {
        T* sprite = new T();
        sprite->SetAnimations({Strip(frames).Get()});
        sprite->SetName(name);
        sprite->SetPositionXY(x, y);
        m_Layer->AddGameObject(sprite);
        EXPECT_NE(sprite->AddCollision(*new Collision2D::DynamicObject(), m_Layer->GetCollisionLayerId()), 0u);
        m_Objects.emplace_back(sprite);
        return sprite;
    }

    // This frame's collision results: `a` and `b` overlap (both are told).
    static void Overlap(Kelvane::GameObject& a, Kelvane::GameObject& b) {
        for (auto pair : {std::make_pair(&a, &b), std::make_pair(&b, &a)}) {
            Collision2D::CollisionResults& results = pair.first->GetCollisionObject()->GetResults();
            results.NextRectangleResult().id = static_cast<std::int32_t>(pair.second->GetCollisionIdentifier());
            results.AddRectangleResult();
        }
    }
    void ClearResults() {
        for (auto& object : m_Objects) object->GetCollisionObject()->GetResults().Clear();
    }

    // The devices read this frame's state: `keys` (virtual keys) and the left button held.
    void Poll(std::initializer_list<int> keys, bool leftButton = false) {
        m_Input.HoldOnly(keys);
        m_Input.SetDown(Input::kVkLeftButton, leftButton);
        Input::Keyboard::GetInstance()->Update();
        Input::Mouse::GetInstance()->Update();
    }

    InputTest::FakeInputSource m_Input;
    NoLevels* m_Factory = nullptr;
    std::unique_ptr<MyGame> m_Game;
    SmartPointer<Kelvane::Level> m_Level;
    SmartPointer<Kelvane::Layer> m_Layer;
    std::vector<SmartPointer<Kelvane::GameObject>> m_Objects;
};

} // namespace

TEST_F(ScreenTest, TheCursorFollowsTheMouseAroundTheViewportsMiddleAndPassesOverFrameThree) {
    Use(new Kelvane::Level(), 640, 480);
    auto* cursor = Add<cursorClass>("cursor", 5);
    GUI::HUD::GetInstance()->ShowCursor(true);
    for (const auto& screen : {std::make_pair(0, 600), std::make_pair(320, 360), std::make_pair(799, 0)}) {
        m_Input.MoveCursor(screen.first, screen.second);
        Poll({});
        const Math::Point2D mouse = Input::Mouse::GetInstance()->GetPosition();
        cursor->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(cursor->GetPositionX(), mouse.x - 320.0f) << screen.first;
        EXPECT_FLOAT_EQ(cursor->GetPositionY(), mouse.y - 240.0f) << screen.second;
    }
    EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible()) << "the game's cursor replaces the GUI's";

    const int shown[5] = {0, 1, 2, 1, 4};
    for (int frame = 0; frame < 5; ++frame) {
        cursor->SetCurrentFrameIndex(frame, false);
        cursor->Update(1.0f / 60.0f);
        EXPECT_EQ(cursor->GetCurrentFrameIndex(), shown[frame]) << frame;
    }
}

TEST_F(ScreenTest, TheCursorStaysWithoutAViewport) {
    m_Level = new Kelvane::Level();
    m_Layer = new Kelvane::Layer(0.0f, true);
    m_Level->AppendLayer(*m_Layer);
    Kelvane::SetCurrentLevel(m_Level.Get());
    auto* cursor = Add<cursorClass>("cursor", 5, 12.0f, 34.0f);
    m_Input.MoveCursor(100, 100);
    Poll({});
    cursor->Update(0.0f);
    EXPECT_FLOAT_EQ(cursor->GetPositionX(), 12.0f);
    EXPECT_FLOAT_EQ(cursor->GetPositionY(), 34.0f);
}

TEST_F(ScreenTest, TheSliderStartsFromTheVolumeDragsWithinItsTrackAndSetsTheVolume) {
    Use(new Kelvane::Level());
    Add("barslider", 1, 400.0f, -95.0f);
    auto* cursor = Add<cursorClass>("cursor", 5);
    auto* handle = Add<VolSlider>("barhandle", 1, 0.0f, -95.0f);
    m_Game->volume = 0.5f;
    handle->OnStart();
    EXPECT_FLOAT_EQ(handle->GetPositionX(), 400.0f);
    EXPECT_FLOAT_EQ(m_Game->sliderX, 400.0f);

    // A press elsewhere, then moving over the handle with the button held: no drag.
    cursor->SetPositionXY(100.0f, 0.0f);
    Poll({}, true);
    handle->Update(0.0f);
    Poll({}, true);
    Overlap(*handle, *cursor);
    handle->Update(0.0f);
    EXPECT_FALSE(handle->dragging);
    ClearResults();
    Poll({}, false);
    handle->Update(0.0f);

    // A press on the handle drags it; past either end it stops at the end.
    struct Step {
        float cursorX;
        float handleX;
        float volume;
    };
    Overlap(*handle, *cursor);
    cursor->SetPositionXY(430.0f, 0.0f);
    Poll({}, true);
    handle->Update(0.0f);
    ClearResults();
    EXPECT_TRUE(handle->dragging);
    EXPECT_FLOAT_EQ(handle->GetPositionX(), 430.0f);
    const Step steps[] = {{450.0f, 450.0f, 0.75f}, {900.0f, 500.0f, 1.0f}, {-50.0f, 300.0f, 0.0f}, {350.0f, 350.0f, 0.25f}};
    for (const Step& step : steps) {
        cursor->SetPositionXY(step.cursorX, 0.0f);
        Poll({}, true);
        handle->Update(0.0f);
        EXPECT_FLOAT_EQ(handle->GetPositionX(), step.handleX) << step.cursorX;
        EXPECT_FLOAT_EQ(m_Game->sliderX, step.handleX);
        EXPECT_FLOAT_EQ(m_Game->volume, step.volume) << step.cursorX;
    }
    // Let go: the handle stays where it was left, whatever the cursor does.
    Poll({}, false);
    handle->Update(0.0f);
    EXPECT_FALSE(handle->dragging);
    cursor->SetPositionXY(480.0f, 0.0f);
    Poll({}, true);
    handle->Update(0.0f);
    EXPECT_FLOAT_EQ(handle->GetPositionX(), 350.0f);
    EXPECT_FLOAT_EQ(m_Game->volume, 0.25f);

    // A slider place from another track still gives a volume between 0 and 1.
    m_Game->sliderX = 2000.0f;
    handle->Update(0.0f);
    EXPECT_FLOAT_EQ(m_Game->volume, 1.0f);
}

TEST_F(ScreenTest, TheMenuHighlightsByArrowKeysAndTheMouseTakesOver) {
    auto* menu = new MenuClass();
    Use(menu);
    auto* cursor = Add<cursorClass>("cursor", 5);
    auto* play = Add("play");
    auto* credit = Add("credit");
    auto* exit = Add("exit");
    auto* loading = Add("loading");
    menu->selected = 2;
    menu->keyboardUsed = true;
    menu->OnStart();
    EXPECT_FALSE(loading->GetVisible());
    EXPECT_EQ(menu->selected, 0);
    EXPECT_FALSE(menu->keyboardUsed);

    auto visible = [&]() {
        std::string shown;
        shown += play->GetVisible() ? 'P' : '-';
        shown += credit->GetVisible() ? 'C' : '-';
        shown += exit->GetVisible() ? 'E' : '-';
        return shown;
    };
    // Each press goes down in one frame and is let go in the next.
    const struct {
        int key;
        int selected;
        const char* shown;
    } presses[] = {
        {Input::kVkRight, 1, "P--"}, {Input::kVkRight, 2, "-C-"}, {Input::kVkRight, 3, "--E"},
        {Input::kVkRight, 0, "---"}, {Input::kVkRight, 1, "P--"}, {Input::kVkLeft, 0, "---"},
        {Input::kVkLeft, 3, "--E"},  {Input::kVkLeft, 2, "-C-"},
    };
    Poll({});  // keys held when the keyboard was made count only once let go
    for (const auto& press : presses) {
        Poll({press.key});
        menu->Update(0.0f);
        Poll({});
        menu->Update(0.0f);
        EXPECT_EQ(menu->selected, press.selected);
        EXPECT_EQ(visible(), press.shown) << press.selected;
    }
    EXPECT_EQ(cursor->GetCurrentFrameIndex(), 4);

    // The first press of a visit picks "play" whichever arrow it is.
    menu->OnStart();
    Poll({Input::kVkLeft});
    menu->Update(0.0f);
    EXPECT_EQ(menu->selected, 1);

    // Keyboard on "credit", mouse over "play": play lights, the choice is dropped.
    menu->selected = 2;
    Poll({});
    Overlap(*cursor, *play);
    menu->Update(0.0f);
    EXPECT_EQ(visible(), "P--");
    EXPECT_EQ(menu->selected, 0);
    ClearResults();
    menu->Update(0.0f);
    EXPECT_EQ(visible(), "---");
}

TEST_F(ScreenTest, TheMenusMuteIconsSwapPlacesOnAClick) {
    auto* menu = new MenuClass();
    Use(menu);
    auto* cursor = Add<cursorClass>("cursor", 5);
    auto* on = Add("vol_1", 1, 360.0f, -256.0f);
    auto* off = Add("vol_0", 1, 360.0f, 600.0f);
    menu->OnStart();

    // Over the icon without a click: nothing.
    Overlap(*cursor, *on);
    Poll({});
    menu->Update(0.0f);
    EXPECT_FALSE(m_Game->mute);
    // The click mutes; the unmute test of the same frame does not fire.
    Poll({}, true);
    menu->Update(0.0f);
    EXPECT_TRUE(m_Game->mute);
    EXPECT_FLOAT_EQ(on->GetPositionY(), 600.0f);
    EXPECT_FLOAT_EQ(off->GetPositionY(), -256.0f);
    ClearResults();

    Overlap(*cursor, *off);
    Poll({}, false);
    menu->Update(0.0f);
    Poll({}, true);
    menu->Update(0.0f);
    EXPECT_FALSE(m_Game->mute);
    EXPECT_FLOAT_EQ(on->GetPositionY(), -256.0f);
    EXPECT_FLOAT_EQ(off->GetPositionY(), 600.0f);
}

TEST_F(ScreenTest, TheAboutScreensButtonLightsUnderTheCursorOrForGoodByTheLeftArrow) {
    auto* about = new CommonLevelsClass();
    Use(about);
    auto* cursor = Add<cursorClass>("cursor", 5);
    auto* back = Add("backToMain");
    about->OnStart();
    Poll({});
    about->Update(0.0f);
    EXPECT_FALSE(back->GetVisible());
    EXPECT_EQ(cursor->GetCurrentFrameIndex(), 4);
    Overlap(*cursor, *back);
    about->Update(0.0f);
    EXPECT_TRUE(back->GetVisible());
    ClearResults();
    about->Update(0.0f);
    EXPECT_FALSE(back->GetVisible());

    Poll({Input::kVkLeft});
    about->Update(0.0f);
    for (int frame = 0; frame < 3; ++frame) {
        Poll({});
        about->Update(0.0f);
        EXPECT_TRUE(back->GetVisible()) << frame;
    }
    Poll({Input::kVkRight});
    about->Update(0.0f);
    EXPECT_FALSE(back->GetVisible());
    EXPECT_FALSE(about->keySelected);
}

TEST_F(ScreenTest, TheHungerBarShrinksThenSlidesAndBlinksWhenLow) {
    auto* stage = new GameLevelClass();
    Use(stage);
    auto* bar = Add("innerbar", 1, -250.0f, 260.0f);
    auto* frame = Add("hungerbar", 1, -250.0f, 260.0f);
    auto* handle = Add("barhandle", 1, -10.0f, 489.0f);
    m_Game->sliderX = 40.0f;
    stage->OnStart();
    EXPECT_FLOAT_EQ(m_Game->food, 100.0f);
    EXPECT_FLOAT_EQ(stage->barX, -250.0f);
    EXPECT_FLOAT_EQ(bar->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(handle->GetPositionX(), 30.0f) << "moved right by the slider's place";

    // The first unpaused frame starts the clock; every frame takes 0.01.
    stage->Update(0.0f);
    EXPECT_TRUE(stage->hungerRunning);
    EXPECT_FLOAT_EQ(m_Game->food, 99.99f);

    // At 30.01 (after this frame's 0.01, 30) the bar is at its thinnest with no extra shift.
    m_Game->food = 30.01f;
    stage->Update(0.0f);
    EXPECT_NEAR(bar->GetScaleX(), 0.3f, 1e-5f);
    EXPECT_NEAR(bar->GetPositionX(), -250.0f - 70.0f * 0.5f - 70.0f / 3.0f, 1e-3f);
    // At 10 it stays at 0.3 and slides 20 further left.
    m_Game->food = 10.01f;
    stage->Update(0.0f);
    EXPECT_NEAR(bar->GetScaleX(), 0.3f, 1e-6f);
    EXPECT_NEAR(bar->GetPositionX(), -250.0f - 90.0f * 0.5f - 90.0f / 3.0f - 20.0f, 1e-3f);

    // Below 40 the bar blinks, the frame with it, 0.04 a frame down from full.
    bar->SetOpacity(1.0f);
    stage->Update(0.0f);
    EXPECT_FLOAT_EQ(bar->GetOpacity(), 0.96f);
    EXPECT_FLOAT_EQ(frame->GetOpacity(), 0.96f);
    bar->SetOpacity(0.0f);
    stage->Update(0.0f);
    EXPECT_FLOAT_EQ(bar->GetOpacity(), 0.04f);
    // Fed above 40 it stands full again.
    m_Game->food = 60.0f;
    stage->Update(0.0f);
    EXPECT_FLOAT_EQ(bar->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(frame->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(stage->blinkStep, 0.0f);

    // Eating past full is cut back at the next running frame.
    m_Game->food = 130.0f;
    stage->Update(0.0f);
    EXPECT_FLOAT_EQ(m_Game->food, 99.99f);

    // Paused: the food and the bar stand still.
    m_Game->pause = true;
    const float x = bar->GetPositionX();
    for (int i = 0; i < 5; ++i) stage->Update(0.0f);
    EXPECT_FLOAT_EQ(m_Game->food, 99.99f);
    EXPECT_FLOAT_EQ(bar->GetPositionX(), x);
}

TEST_F(ScreenTest, TheStageDialogLightsYesAndNoAndTheIconsMuteEvenWhilePaused) {
    auto* stage = new GameLevelClass_S2();
    Use(stage);
    auto* cursor = Add<cursorClass>("cursor", 5);
    cursor->SetCurrentFrameIndex(4, false);
    auto* yes = Add("yes");
    auto* no = Add("no");
    auto* on = Add("vol_1", 1, 170.0f, -95.0f);
    auto* off = Add("vol_0", 1, 170.0f, 600.0f);
    stage->OnStart();
    EXPECT_EQ(cursor->GetCurrentFrameIndex(), 0) << "a stage starts with the cursor's first frame";
    EXPECT_FLOAT_EQ(m_Game->food, 100.0f);
    m_Game->pause = true;

    Poll({});
    Overlap(*cursor, *yes);
    stage->Update(0.0f);
    EXPECT_TRUE(yes->GetVisible());
    EXPECT_FALSE(no->GetVisible());
    ClearResults();

    Overlap(*cursor, *on);
    Poll({}, true);
    stage->Update(0.0f);
    EXPECT_FALSE(yes->GetVisible());
    EXPECT_TRUE(m_Game->mute);
    EXPECT_FLOAT_EQ(on->GetPositionY(), 600.0f);
    EXPECT_FLOAT_EQ(off->GetPositionY(), -95.0f);
    EXPECT_FLOAT_EQ(m_Game->food, 100.0f) << "paused: no hunger";
    EXPECT_FALSE(stage->hungerRunning);
}

// ---------------------------------------------------------------------------------------
// Records: the screens' own state goes after the level's (or sprite's) record

// `object` written, then read back with `cut` bytes left off the end, as records of
// `version`; null (and `failed`) when the read failed.
template <class T>
SmartPointer<T> ReadBack(Core::Object& object, bool& failed, std::size_t cut = 0,
                         std::uint32_t version = Core::File::kNewestRecordVersion) {
    Core::MemoryFile out;
    out.WriteObject(&object);
    Core::MemoryFile in(out.GetData(), out.GetSize() - cut);
    in.SetRecordVersion(version);
    SmartPointer<T> loaded;
    in >> loaded;
    failed = in.HasFailed() || !loaded;
    return failed ? SmartPointer<T>() : loaded;
}

// What a class's fields take in its record.
template <class Fields>
std::size_t RecordSize(Fields fields) {
    Core::MemoryFile out;
    Kelvane::SaveFields(out, fields);
    return out.GetSize();
}

TEST(ScreenRecords, EveryStageLevelKeepsItsHungerDisplay) {
    const std::vector<std::function<GameLevelClass*()>> makers = {
        [] { return new GameLevelClass(); }, [] { return new GameLevelClass_T(); },
        [] { return new GameLevelClass_S1(); }, [] { return new GameLevelClass_S2(); }};
    for (const auto& make : makers) {
        SmartPointer<GameLevelClass> level(make());
        SCOPED_TRACE(level->GetClassName());
        level->hungerRunning = true;
        level->barX = -321.5f;
        level->blinkStep = 0.04f;
        bool failed = true;
        SmartPointer<GameLevelClass> loaded = ReadBack<GameLevelClass>(*level, failed);
        ASSERT_FALSE(failed);
        EXPECT_STREQ(loaded->GetClassName(), level->GetClassName());
        EXPECT_TRUE(loaded->hungerRunning);
        EXPECT_EQ(loaded->barX, -321.5f);
        EXPECT_EQ(loaded->blinkStep, 0.04f);

        // A save from before the display was kept: the level's record alone, and the
        // fields as a level is made.
        loaded = ReadBack<GameLevelClass>(*level, failed, RecordSize(GameLevelClassFields()), 1);
        ASSERT_FALSE(failed);
        EXPECT_FALSE(loaded->hungerRunning);
        EXPECT_EQ(loaded->barX, 0.0f);

        // A bar place or blink that is no number is refused.
        for (float GameLevelClassFields::*field : {&GameLevelClassFields::barX, &GameLevelClassFields::blinkStep}) {
            const float kept = level.Get()->*field;
            level.Get()->*field = std::numeric_limits<float>::quiet_NaN();
            ReadBack<GameLevelClass>(*level, failed);
            EXPECT_TRUE(failed);
            level.Get()->*field = kept;
        }
    }
}

TEST(ScreenRecords, TheMenuTheAboutScreenAndTheSliderKeepTheirChoices) {
    bool failed = true;
    SmartPointer<MenuClass> menu(new MenuClass());
    menu->selected = 2;
    menu->keyboardUsed = true;
    SmartPointer<MenuClass> menuRead = ReadBack<MenuClass>(*menu, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(menuRead->selected, 2);
    EXPECT_TRUE(menuRead->keyboardUsed);
    menuRead = ReadBack<MenuClass>(*menu, failed, RecordSize(MenuClassFields()), 1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(menuRead->selected, 0);
    // The arrows step from 0 to 3 and wrap only at those ends: any other choice would
    // never come back into range.
    for (std::int32_t choice : {-1, 4, 1000}) {
        menu->selected = choice;
        ReadBack<MenuClass>(*menu, failed);
        EXPECT_TRUE(failed) << choice;
    }

    SmartPointer<CommonLevelsClass> about(new CommonLevelsClass());
    about->keySelected = true;
    SmartPointer<CommonLevelsClass> aboutRead = ReadBack<CommonLevelsClass>(*about, failed);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(aboutRead->keySelected);
    aboutRead = ReadBack<CommonLevelsClass>(*about, failed, RecordSize(CommonLevelsClassFields()), 1);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(aboutRead->keySelected);

    SmartPointer<VolSlider> slider(new VolSlider());
    slider->dragging = true;
    SmartPointer<VolSlider> sliderRead = ReadBack<VolSlider>(*slider, failed);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(sliderRead->dragging) << "a handle saved mid-drag is still held";
    sliderRead = ReadBack<VolSlider>(*slider, failed, RecordSize(VolSliderFields()), 1);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(sliderRead->dragging);
    SmartPointer<Core::Object> copy(slider->Clone());
    EXPECT_FALSE(dynamic_cast<VolSlider&>(*copy).dragging) << "a copy starts undragged";
}

} // namespace ScreenClassesTestFile
