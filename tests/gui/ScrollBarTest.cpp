// Scroll bars: range and change rules, thumb size and placement, arrow and track
// stepping with repeat timing, thumb dragging, part frames and the saved record.
#include "HudTestSupport.h"

#include "core/File.h"
#include "gui/Form.h"
#include "gui/ScrollBar.h"

#include <cmath>
#include <cstring>

namespace ScrollBarTestFile {

using namespace GuiTest;

namespace {

struct Counter {
    int count = 0;
    void Hit(GUI::Control*) { ++count; }
};

class ScrollBars : public HudFixture {
protected:
    static constexpr float kSixtieth = 1.0f / 60.0f;

    void SetUp() override {
        HudFixture::SetUp();
        m_Form = new GUI::Form();
        m_Hud->AddForm(m_Form.Get());
        m_Form->GetCloseButton()->SetTabStop(false);
    }
    // A bar in the form's client area at (20, y), absolute (28, y + 8).
    Core::SmartPointer<GUI::ScrollBar> Add(std::int32_t orientation, float width, float height, float y = 100) {
        Core::SmartPointer<GUI::ScrollBar> bar(new GUI::ScrollBar(orientation));
        m_Form->AddControl(bar.Get());
        bar->SetControlSize(Math::Point2D(width, height));
        bar->SetPosition(20, y);
        bar->GetValueChangedEvent().Add(&m_Changes, &Counter::Hit);
        return bar;
    }
    // The values after each of `count` frames at 60 per second with the mouse at (x, y).
    std::vector<float> Hold(GUI::ScrollBar& bar, int count, float x, float y, std::initializer_list<int> keys) {
        std::vector<float> values;
        for (int frame = 0; frame < count; ++frame) {
            Frame(x, y, keys, kSixtieth);
            values.push_back(bar.GetValueFloat());
        }
        return values;
    }

    Core::SmartPointer<GUI::Form> m_Form;
    Counter m_Changes;
};

} // namespace

TEST_F(ScrollBars, RangeAndChangeRules) {
    auto bar = Add(GUI::ScrollBar::Horizontal, 200, 16);
    EXPECT_FALSE(bar->GetTabStop());
    // (200 - 2 x 16) / (100 / 10)
    EXPECT_FLOAT_EQ(bar->GetThumbWidth(), 16.8f);
    EXPECT_EQ(bar->GetThumbHeight(), 16.0f);
    bar->SetLargeChange(1);
    EXPECT_EQ(bar->GetThumbWidth(), 8.0f);  // 1.68 is raised to the smallest thumb
    bar->SetLargeChange(10);

    struct Case {
        const char* what;
        void (GUI::ScrollBar::*set)(float);
        float argument;
        float (GUI::ScrollBar::*get)() const;
        float expected;
    } cases[] = {
        {"minimum below 0", &GUI::ScrollBar::SetMinimum, -3, &GUI::ScrollBar::GetMinimum, 0},
        {"maximum 0", &GUI::ScrollBar::SetMaximum, 0, &GUI::ScrollBar::GetMaximum, 1},
        {"changes follow the range", &GUI::ScrollBar::SetMaximum, 1, &GUI::ScrollBar::GetLargeChange, 1},
        {"maximum again", &GUI::ScrollBar::SetMaximum, 100, &GUI::ScrollBar::GetMaximum, 100},
        {"large change", &GUI::ScrollBar::SetLargeChange, 10, &GUI::ScrollBar::GetLargeChange, 10},
        {"small above large", &GUI::ScrollBar::SetSmallChange, 20, &GUI::ScrollBar::GetSmallChange, 10},
        {"large below small", &GUI::ScrollBar::SetLargeChange, 4, &GUI::ScrollBar::GetLargeChange, 10},
        {"small change 0", &GUI::ScrollBar::SetSmallChange, 0, &GUI::ScrollBar::GetSmallChange, 1},
        {"large above range", &GUI::ScrollBar::SetLargeChange, 500, &GUI::ScrollBar::GetLargeChange, 100},
        // The range never closes: the maximum stays a unit above the minimum.
        {"minimum above maximum", &GUI::ScrollBar::SetMinimum, 150, &GUI::ScrollBar::GetMaximum, 151},
        {"maximum below minimum", &GUI::ScrollBar::SetMaximum, 20, &GUI::ScrollBar::GetMaximum, 151},
        {"minimum back", &GUI::ScrollBar::SetMinimum, 0, &GUI::ScrollBar::GetMinimum, 0},
    };
    for (const Case& c : cases) {
        (bar.Get()->*c.set)(c.argument);
        EXPECT_EQ((bar.Get()->*c.get)(), c.expected) << c.what;
        EXPECT_TRUE(std::isfinite(bar->GetThumbPosition().x)) << c.what;
    }
    EXPECT_EQ(m_Changes.count, 0);  // setters move the value silently

    bar->SetMaximum(100);
    bar->SetValueAndNotify(150);
    EXPECT_EQ(bar->GetValueFloat(), 100);
    bar->SetValueAndNotify(-5);
    EXPECT_EQ(bar->GetValueFloat(), 0);
    EXPECT_EQ(m_Changes.count, 2);
    bar->SetValueAndNotify(40);
    bar->SetMaximum(30);
    EXPECT_EQ(bar->GetValueFloat(), 30);  // clamped into the new range
}

TEST_F(ScrollBars, ThumbRunsFromTheFirstArrowToTheSecond) {
    struct Case {
        std::int32_t orientation;
        float value;
        GUI::NRectangle thumb;
    } cases[] = {
        {GUI::ScrollBar::Horizontal, 0, GUI::NRectangle(44, 108, 16.8f, 16)},
        {GUI::ScrollBar::Horizontal, 100, GUI::NRectangle(212 - 16.8f, 108, 16.8f, 16)},
        // Vertical: the minimum puts the thumb against the top arrow (at 308 - 16).
        {GUI::ScrollBar::Vertical, 0, GUI::NRectangle(28, 292 - 16.8f, 16, 16.8f)},
        {GUI::ScrollBar::Vertical, 100, GUI::NRectangle(28, 124, 16, 16.8f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " @" << c.value);
        auto bar = c.orientation == GUI::ScrollBar::Vertical ? Add(c.orientation, 16, 200) : Add(c.orientation, 200, 16);
        bar->SetValueSilently(c.value);
        const GUI::NRectangle thumb = bar->GetThumbRectangle();
        EXPECT_NEAR(thumb.GetLeft(), c.thumb.GetLeft(), 1e-3f);
        EXPECT_NEAR(thumb.GetBottom(), c.thumb.GetBottom(), 1e-3f);
        EXPECT_NEAR(thumb.GetWidth(), c.thumb.GetWidth(), 1e-3f);
        EXPECT_NEAR(thumb.GetHeight(), c.thumb.GetHeight(), 1e-3f);
        // The form moved by a script carries the thumb along.
        m_Form->SetPosition(10, 0);
        EXPECT_NEAR(bar->GetThumbRectangle().GetLeft(), c.thumb.GetLeft() + 10, 1e-3f);
        m_Form->SetPosition(0, 0);
        bar->DestroyNow();
    }
}

TEST_F(ScrollBars, HeldArrowStepsAtOnceThenAfterAHalfSecondAndEveryTwentieth) {
    auto bar = Add(GUI::ScrollBar::Horizontal, 200, 16);
    Frames(2, 220, 116);  // over the second arrow
    std::vector<float> values = Hold(*bar, 60, 220, 116, {Input::kVkLeftButton});
    EXPECT_EQ(values[0], 1);  // the press
    std::vector<int> steps;  // frames (from the press) at which the value moved
    for (int frame = 1; frame < 60; ++frame)
        if (values[frame] != values[frame - 1]) steps.push_back(frame);
    ASSERT_GE(steps.size(), 5u);
    // 0.55 s after the press, then about every 0.05 s (3 frames, 4 when the sum of
    // sixtieths falls just short).
    EXPECT_GE(steps[0], 32);
    EXPECT_LE(steps[0], 34);
    for (std::size_t index = 1; index < steps.size(); ++index) {
        EXPECT_GE(steps[index] - steps[index - 1], 3);
        EXPECT_LE(steps[index] - steps[index - 1], 4);
    }
    EXPECT_EQ(values.back(), 1 + static_cast<float>(steps.size()));
    EXPECT_EQ(m_Changes.count, 1 + static_cast<int>(steps.size()));
    // The release ends the repeat.
    Frame(220, 116, {}, kSixtieth);
    const float released = bar->GetValueFloat();
    Frames(30, 220, 116);
    EXPECT_EQ(bar->GetValueFloat(), released);

    // The first arrow steps down the same way.
    Frames(2, 36, 116);
    Frame(36, 116, {Input::kVkLeftButton}, kSixtieth);
    EXPECT_EQ(bar->GetValueFloat(), released - 1);
}

TEST_F(ScrollBars, HeldTrackPagesUntilTheThumbArrivesUnderTheMouse) {
    auto bar = Add(GUI::ScrollBar::Horizontal, 200, 16);
    Frames(2, 150, 116);
    std::vector<float> values = Hold(*bar, 120, 150, 116, {Input::kVkLeftButton});
    EXPECT_EQ(values[0], 10);
    // At 60 the thumb (from 44 + 1.512 x 60 = 134.72, 16.8 wide) covers x = 150.
    EXPECT_EQ(values.back(), 60);
    EXPECT_EQ(bar->GetRepeatTimer(), 0.0f);
    Frame(150, 116);
    // A press before the thumb pages down.
    Frames(2, 60, 116);
    Frame(60, 116, {Input::kVkLeftButton});
    EXPECT_EQ(bar->GetValueFloat(), 50);
    Frame(60, 116);
}

TEST_F(ScrollBars, DraggingTheThumbFollowsTheMouse) {
    struct Case {
        std::int32_t orientation;
        Math::Point2D press, move;
        float value;
    } cases[] = {
        // 30 of the 200 - 32 - 16.8 = 151.2 free pixels.
        {GUI::ScrollBar::Horizontal, Math::Point2D(50, 116), Math::Point2D(80, 116), 100 * 30 / 151.2f},
        // Vertical (from y 18 to 218, the thumb below the top arrow): down is towards the maximum.
        {GUI::ScrollBar::Vertical, Math::Point2D(36, 193), Math::Point2D(36, 163), 100 * 30 / 151.2f},
        // Beyond the track the value stops at the end.
        {GUI::ScrollBar::Horizontal, Math::Point2D(50, 116), Math::Point2D(600, 116), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto bar = c.orientation == GUI::ScrollBar::Vertical ? Add(c.orientation, 16, 200, 10)
                                                             : Add(c.orientation, 200, 16);
        Frames(2, c.press.x, c.press.y);
        Frame(c.press.x, c.press.y, {Input::kVkLeftButton});
        EXPECT_TRUE(bar->IsDragging());
        EXPECT_EQ(bar->GetValueFloat(), 0);
        Frame(c.move.x, c.move.y, {Input::kVkLeftButton});
        EXPECT_NEAR(bar->GetValueFloat(), c.value, 1e-3f);
        EXPECT_EQ(bar->GetImage(GUI::ScrollBar::ThumbImage)->GetFrame(), 17u);
        Frame(c.move.x, c.move.y);
        EXPECT_FALSE(bar->IsDragging());
        bar->DestroyNow();
        Frame(500, 500);
    }
}

TEST_F(ScrollBars, PartFramesFollowTheMouseAndTheFrameBase) {
    auto bar = Add(GUI::ScrollBar::Horizontal, 200, 16);
    auto frame = [&](GUI::ScrollBar::Image image) { return bar->GetImage(image)->GetFrame(); };
    Frames(2, 36, 116);  // over the first arrow
    EXPECT_EQ(frame(GUI::ScrollBar::FirstArrowImage), 2u);
    EXPECT_EQ(frame(GUI::ScrollBar::SecondArrowImage), 4u);
    Frame(36, 116, {Input::kVkLeftButton});
    EXPECT_EQ(frame(GUI::ScrollBar::FirstArrowImage), 1u);
    Frame(36, 116);
    Frames(2, 50, 116);  // over the thumb
    EXPECT_EQ(frame(GUI::ScrollBar::ThumbImage), 18u);
    EXPECT_EQ(frame(GUI::ScrollBar::TrackAfterImage), 12u);
    Frames(2, 150, 116);
    EXPECT_EQ(frame(GUI::ScrollBar::ThumbImage), 16u);
    // A list box's bar reads the same parts from frame 6 of its skin on.
    bar->SetFrameBase(6);
    Frames(2, 220, 116);
    EXPECT_EQ(frame(GUI::ScrollBar::SecondArrowImage), 12u);
    EXPECT_EQ(frame(GUI::ScrollBar::FirstArrowImage), 6u);
}

TEST_F(ScrollBars, DisabledBarDrawsArrowsAndOneTrackButNoThumb) {
    auto bar = Add(GUI::ScrollBar::Horizontal, 200, 16);
    bar->SetClipRectangle(GUI::NRectangle(0, 0, 800, 600));  // no renderer: the screen is 0 x 0
    bar->SetValueSilently(50);
    bar->SetEnabled(false);
    Frames(2, 150, 116);
    Frames(2, 36, 116, {Input::kVkLeftButton});
    EXPECT_EQ(bar->GetValueFloat(), 50);  // presses do nothing
    Frame(36, 116);
    m_Hud->Update(kFrame);
    GUI::GuiImage* before = bar->GetImage(GUI::ScrollBar::TrackBeforeImage);
    EXPECT_EQ(bar->GetImage(GUI::ScrollBar::FirstArrowImage)->GetFrame(), 3u);
    EXPECT_EQ(bar->GetImage(GUI::ScrollBar::SecondArrowImage)->GetFrame(), 7u);
    EXPECT_EQ(before->GetFrame(), 15u);
    EXPECT_EQ(before->GetPosition(), Math::Point2D(44, 108));
    EXPECT_EQ(before->GetWidth(), 168.0f);
    const float depth = bar->GetDepth();
    int atDepth = 0, atThumbDepth = 0;
    for (const auto& object : m_Queue.GetScreenObjects()) {
        atDepth += object->GetDepth() == depth ? 1 : 0;
        atThumbDepth += object->GetDepth() == depth + 0.001f ? 1 : 0;
    }
    EXPECT_GT(atDepth, 0);
    EXPECT_EQ(atThumbDepth, 0);
    m_Queue.ClearScreenObjects();
    // Enabled again, the thumb is drawn above the parts.
    bar->SetEnabled(true);
    m_Hud->Update(kFrame);
    for (const auto& object : m_Queue.GetScreenObjects()) atThumbDepth += object->GetDepth() == depth + 0.001f ? 1 : 0;
    EXPECT_GT(atThumbDepth, 0);
    m_Queue.ClearScreenObjects();
}

TEST_F(ScrollBars, SavedBarReadsBackWithItsValues) {
    Core::SmartPointer<GUI::ScrollBar> bar(new GUI::ScrollBar(GUI::ScrollBar::Vertical));
    bar->SetControlSize(Math::Point2D(16, 200));
    bar->SetMaximum(40);
    bar->SetLargeChange(8);
    bar->SetValueSilently(12);
    bar->SetFrameBase(6);
    Core::MemoryFile file;
    file.WriteObject(bar.Get());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::SmartPointer<GUI::ScrollBar> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetOrientation(), GUI::ScrollBar::Vertical);
    EXPECT_EQ(loaded->GetMaximum(), 40);
    EXPECT_EQ(loaded->GetLargeChange(), 8);
    EXPECT_EQ(loaded->GetValueFloat(), 12);
    EXPECT_EQ(loaded->GetFrameBase(), 6);
    EXPECT_EQ(loaded->GetThumbRectangle(), bar->GetThumbRectangle());
    ASSERT_NE(loaded->GetImage(GUI::ScrollBar::ThumbImage), nullptr);

    // A record whose range is empty and whose values are not numbers reads as a usable bar.
    Core::MemoryFile record;
    bar->Save(record);
    std::vector<std::uint8_t> bytes(record.GetData(), record.GetData() + record.GetSize());
    // The thirteen floats and five flags end the record: minimum is 13 x 4 + 5 bytes from the end.
    const std::size_t minimum = bytes.size() - 5 - 13 * 4;
    const float bad[3] = {50, 50, NAN};
    for (int index = 0; index < 3; ++index) std::memcpy(&bytes[minimum + 4 * index], &bad[index], 4);
    Core::SmartPointer<GUI::ScrollBar> damaged(new GUI::ScrollBar());
    Core::MemoryFile in2(bytes.data(), bytes.size());
    damaged->Load(in2);
    EXPECT_FALSE(in2.HasFailed());
    EXPECT_GE(damaged->GetMaximum(), damaged->GetMinimum() + 1);
    EXPECT_TRUE(std::isfinite(damaged->GetValueFloat()));
    // A cut record fails the stream.
    for (std::size_t size : {std::size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
        Core::SmartPointer<GUI::ScrollBar> cut(new GUI::ScrollBar());
        Core::MemoryFile in3(bytes.data(), size);
        cut->Load(in3);
        EXPECT_TRUE(in3.HasFailed()) << size;
    }
}

} // namespace ScrollBarTestFile
