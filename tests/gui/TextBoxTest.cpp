// Text boxes and their caret driven frame by frame: typing through the keyboard's
// character mapping, key repeat, scrolling, the input rules, the caret's blink and the
// saved records.
#include "HudTestSupport.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "gui/Caret.h"
#include "gui/Form.h"
#include "gui/TextBox.h"

#include <algorithm>
#include <string>

namespace TextBoxTestFile {

using namespace GuiTest;

namespace {

class TextBoxes : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        m_Form = new GUI::Form();
        m_Hud->AddForm(m_Form.Get());
        m_Box = Add(10, 10);
        Frame(500, 500);  // the form focuses its first tab stop, the box takes the input
        ASSERT_TRUE(m_Box->IsInputControl());
        ASSERT_TRUE(m_Box->IsFocused());
    }
    Core::SmartPointer<GUI::TextBox> Add(float x, float y) {
        Core::SmartPointer<GUI::TextBox> box(new GUI::TextBox());
        m_Form->AddControl(box.Get());
        box->SetPosition(x, y);
        return box;
    }
    std::string Text(const GUI::TextBox& box) const { return box.GetText().c_str(); }
    std::string Text() const { return Text(*m_Box); }
    // Each key pressed in one frame and released in the next.
    void Type(std::initializer_list<int> keys) {
        for (int key : keys) {
            Frame(500, 500, {key});
            Frame(500, 500);
        }
    }
    float Width(const std::string& text) const {
        std::int32_t width = 0, height = 0;
        m_Box->GetFont()->MeasureText(text.c_str(), width, height);
        return static_cast<float>(width);
    }
    // One frame like Frame, the queued objects kept for inspection.
    bool FrameQueuesCaret(GUI::TextBox& box, std::initializer_list<int> keys = {}, float seconds = 0.125f) {
        m_Queue.ClearScreenObjects();
        m_Source.HoldOnly(keys);
        m_Mouse->Update();
        m_Keyboard->Update();
        m_Hud->Update(seconds);
        const auto& queued = m_Queue.GetScreenObjects();
        const Engine::ScreenObject* caret = box.GetCaret()->GetRenderContext().Get();
        const bool found = std::any_of(queued.begin(), queued.end(),
                                       [caret](const auto& object) { return object.Get() == caret; });
        m_Queue.ClearScreenObjects();
        return found;
    }

    BitmapFontCache m_Fonts;
    Core::SmartPointer<GUI::Form> m_Form;
    Core::SmartPointer<GUI::TextBox> m_Box;
};

constexpr int A = Input::kVkA;
constexpr int B = Input::kVkA + 1;
constexpr int C = Input::kVkA + 2;

} // namespace

TEST_F(TextBoxes, StartsAsOneEmptyLineOneFontLineHigh) {
    ASSERT_TRUE(m_Box->GetFont());
    const float lineHeight = m_Box->GetFont()->GetLineHeight();
    EXPECT_GT(lineHeight, 0.0f);
    EXPECT_EQ(m_Box->GetHeight(), lineHeight);
    EXPECT_EQ(m_Box->GetLines().GetLineCount(), 1u);
    EXPECT_EQ(m_Box->GetSkin(), Core::String("DefaultTextBoxSkin"));
    EXPECT_EQ(m_Box->GetCaret()->GetHeight(), lineHeight - 4);
    EXPECT_EQ(m_Box->GetCaret()->GetWidth(), 2.0f);
    // Any size asked for keeps the box one line high, without Resize events.
    EventLog log;
    log.Watch(*m_Box);
    m_Box->SetControlSize(Math::Point2D(120, 80));
    EXPECT_EQ(m_Box->GetWidth(), 120.0f);
    EXPECT_EQ(m_Box->GetHeight(), lineHeight);
    EXPECT_EQ(m_Box->GetTextAreaWidth(), 120.0f);
    EXPECT_TRUE(log.Take().empty());
    m_Box->SetTextAreaWidth(130);
    EXPECT_EQ(m_Box->GetTextAreaWidth(), 120.0f);
    m_Box->SetTextAreaWidth(50);
    EXPECT_EQ(m_Box->GetTextAreaWidth(), 50.0f);
}

TEST_F(TextBoxes, TypesThroughTheKeyboardMapping) {
    Type({A, B, Input::kVkBackspace, C});
    EXPECT_EQ(Text(), "ac");
    // Shift and Caps Lock, digits and punctuation; keys without a character, Enter and Tab
    // change nothing.
    Frame(500, 500, {Input::kVkLeftShift, A});
    Frame(500, 500);
    Type({Input::kVk0 + 1, Input::kVkSpace, Input::kVkPeriod, Input::kVkEnter, Input::kVkTab, Input::kVkLeft,
          Input::kVkF1, Input::kVkLeftShift});
    EXPECT_EQ(Text(), "acA1 .");
    m_Source.SetToggled(Input::kVkCapsLock, true);
    Type({B});
    Frame(500, 500, {Input::kVkRightShift, B});
    Frame(500, 500);
    EXPECT_EQ(Text(), "acA1 .Bb");
}

TEST_F(TextBoxes, BackspaceOnAnEmptyBoxRemovesTheLineUntilTheNextFrame) {
    Frame(500, 500, {Input::kVkBackspace});
    EXPECT_EQ(m_Box->GetLines().GetLineCount(), 0u);
    EXPECT_EQ(Text(), "");
    Frame(500, 500);
    EXPECT_EQ(m_Box->GetLines().GetLineCount(), 1u);
    Type({A});
    EXPECT_EQ(Text(), "a");
}

TEST_F(TextBoxes, HeldKeysRepeatAfterHalfASecondThenEveryThirtyMilliseconds) {
    // Frames of 1/64 s: the hold reaches 0.5 s at frame 32; a repeat needs more than
    // 0.03 s, two frames.
    const float dt = 1.0f / 64.0f;
    std::vector<std::size_t> lengths;
    for (int frame = 0; frame <= 38; ++frame) {
        Frame(500, 500, {A}, dt);
        lengths.push_back(Text().size());
    }
    EXPECT_EQ(lengths[0], 1u);
    EXPECT_EQ(lengths[31], 1u);
    EXPECT_EQ(lengths[32], 2u);
    EXPECT_EQ(lengths[33], 2u);
    EXPECT_EQ(lengths[34], 3u);
    EXPECT_EQ(lengths[36], 4u);
    EXPECT_EQ(lengths[38], 5u);
    // A second key restarts both timers: B once, then half a second of nothing; the held
    // key with the lowest code (A) repeats after it.
    for (int frame = 0; frame <= 32; ++frame) {
        Frame(500, 500, {A, B}, dt);
        if (frame == 31) {
            EXPECT_EQ(Text(), "aaaaab");
        }
    }
    EXPECT_EQ(Text(), "aaaaaba");
    // Long frames repeat once per frame at most.
    Frame(500, 500, {C}, 0.6f);
    Frame(500, 500, {C}, 0.6f);
    Frame(500, 500, {C}, 0.6f);
    EXPECT_EQ(Text(), "aaaaabaccc");
}

TEST_F(TextBoxes, ScrollsToKeepTheEndOfTheTextInView) {
    const float visible = m_Box->GetCaret()->GetRectangle().GetWidth();
    ASSERT_GT(visible, 1.0f);
    ASSERT_LT(visible, m_Box->GetWidth() + 1);
    std::string typed;
    while (Width(typed + "a") <= visible) {
        Type({A});
        typed += "a";
        ASSERT_EQ(m_Box->GetScrollOffset(), 0.0f) << typed;
    }
    Type({A});
    typed += "a";
    // The end jumps to half the box's width inside the right edge.
    const float offset = Width(typed) - visible + m_Box->GetWidth() * 0.5f;
    EXPECT_EQ(m_Box->GetScrollOffset(), offset);
    EXPECT_EQ(m_Box->GetLines().GetLayoutRectangle().GetLeft(),
              m_Box->GetCaret()->GetRectangle().GetLeft() - offset);
    // The caret follows the end of the text, held inside the box.
    const Math::Point2D at = m_Box->GetAbsolutePosition();
    EXPECT_EQ(m_Box->GetCaret()->GetPosition().x, std::min(at.x + Width(typed) + 1 - offset, at.x + m_Box->GetWidth() - 2));
    EXPECT_EQ(m_Box->GetCaret()->GetPosition().y,
              at.y + m_Box->GetHeight() + 2 - m_Box->GetFont()->GetLineHeight());
    // Deleting back below the visible start scrolls back, never below 0.
    for (std::size_t count = typed.size(); count > 0; --count) Type({Input::kVkBackspace});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_Box->GetScrollOffset(), 0.0f);
}

TEST_F(TextBoxes, EditsOnlyWhileFocusedAndTheInputControl) {
    auto other = Add(10, 60);
    Type({A});
    EXPECT_EQ(Text(), "a");
    // Pressing the other box moves the focus and the input to it.
    const GUI::NRectangle r = other->GetRectangle();
    Frame(r.GetLeft() + 5, r.GetBottom() + 3);
    Click(r.GetLeft() + 5, r.GetBottom() + 3);
    ASSERT_TRUE(other->IsInputControl());
    Type({B});
    EXPECT_EQ(Text(), "a");
    EXPECT_EQ(Text(*other), "b");
    EXPECT_FALSE(FrameQueuesCaret(*m_Box));
    EXPECT_TRUE(FrameQueuesCaret(*other));
    // Focused but not the input control: no typing, no caret.
    other->Control::Focus();
    m_Hud->SetInputControl(m_Box.Get());
    m_Box->Control::Unfocus();
    Type({C});
    EXPECT_EQ(Text(), "a");
    EXPECT_EQ(Text(*other), "b");
    EXPECT_FALSE(FrameQueuesCaret(*m_Box));
    EXPECT_FALSE(FrameQueuesCaret(*other));
}

TEST_F(TextBoxes, SetTextSplitsAtLineFeedsAndGetTextJoins) {
    m_Box->SetText("first\nsecond");
    EXPECT_EQ(m_Box->GetLines().GetLineCount(), 2u);
    EXPECT_EQ(Text(), "first\nsecond");
    Type({A});
    EXPECT_EQ(std::string(m_Box->GetLines().GetLine(0).c_str()), "firsta");
    // The control's own text is not used.
    EXPECT_EQ(Text(), "firsta\nsecond");
}

TEST_F(TextBoxes, CaretBlinksAndInputShowsIt) {
    GUI::Caret& caret = *m_Box->GetCaret();
    // The caret stands one pixel after the text's width from the box's left edge: with
    // no text it lies on the skin's border, outside the text area it is clipped to.
    Type({A});
    // Frames of 1/8 s: shown for four, hidden for four.
    std::string phases;
    for (int frame = 0; frame < 16; ++frame) phases += FrameQueuesCaret(*m_Box) ? 'S' : '-';
    const std::size_t firstHidden = phases.find('-');
    ASSERT_NE(firstHidden, std::string::npos);
    EXPECT_EQ(phases.substr(firstHidden, 10), "----SSSS--") << phases;
    // Input shows it and keeps the timer at 0 while a key is held.
    while (caret.IsShown()) FrameQueuesCaret(*m_Box);
    EXPECT_TRUE(FrameQueuesCaret(*m_Box, {Input::kVkLeft}));
    for (int frame = 0; frame < 20; ++frame) ASSERT_TRUE(FrameQueuesCaret(*m_Box, {Input::kVkLeft}));
    EXPECT_EQ(caret.GetBlinkTimer(), 0.0f);
    // A left click anywhere shows it again.
    while (caret.IsShown()) FrameQueuesCaret(*m_Box);
    EXPECT_TRUE(FrameQueuesCaret(*m_Box, {Input::kVkLeftButton}));
}

TEST(Caret, BlinkPhasesTimerAndRecord) {
    GUI::Caret caret;
    struct Step {
        float seconds;
        bool shown;
        float timer;
    } steps[] = {
        {0.25f, true, 0.25f}, {0.25f, false, 0.0f}, {0.375f, false, 0.375f}, {0.125f, true, 0.0f},
        {1.75f, false, 0.0f},  // a long step flips once and drops the excess
    };
    for (const Step& step : steps) {
        caret.Update(step.seconds);
        EXPECT_EQ(caret.IsShown(), step.shown);
        EXPECT_EQ(caret.GetBlinkTimer(), step.timer);
    }

    caret.SetPosition(Math::Point2D(3, 4));
    caret.SetClipRectangle(GUI::NRectangle(1, 2, 30, 40));
    caret.SetDepth(5);
    caret.SetWidth(2);
    caret.SetHeight(12);
    caret.SetOpacity(0.5f);
    caret.Update(0.125f);
    Core::MemoryFile saved;
    caret.Save(saved);
    ASSERT_EQ(saved.GetSize(), 12u * 4 + 2);
    std::vector<std::uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    GUI::Caret loaded;
    Core::MemoryFile in(bytes.data(), bytes.size());
    loaded.Load(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetPosition(), Math::Point2D(3, 4));
    EXPECT_EQ(loaded.GetRectangle(), GUI::NRectangle(1, 2, 30, 40));
    EXPECT_EQ(loaded.GetDepth(), 5.0f);
    EXPECT_EQ(loaded.GetHeight(), 12.0f);
    EXPECT_EQ(loaded.GetOpacity(), 0.5f);
    EXPECT_EQ(loaded.GetBlinkTimer(), 0.125f);
    EXPECT_FALSE(loaded.IsShown());
    // A short record changes nothing.
    GUI::Caret cut;
    Core::MemoryFile shortRecord(bytes.data(), bytes.size() - 1);
    cut.Load(shortRecord);
    EXPECT_TRUE(shortRecord.HasFailed());
    EXPECT_EQ(cut.GetWidth(), 32.0f);
    EXPECT_TRUE(cut.IsShown());
    // An inactive caret (only a record can make one) neither blinks nor draws.
    bytes[48] = 0;
    GUI::Caret inactive;
    Core::MemoryFile inactiveRecord(bytes.data(), bytes.size());
    inactive.Load(inactiveRecord);
    ASSERT_FALSE(inactive.IsActive());
    inactive.Update(0.5f);
    EXPECT_FALSE(inactive.IsShown());
    EXPECT_EQ(inactive.GetBlinkTimer(), 0.125f);
}

TEST_F(TextBoxes, CaretClippedToNothingQueuesNothing) {
    GUI::Caret caret;
    caret.SetWidth(2);
    caret.SetHeight(10);
    caret.SetPosition(Math::Point2D(20, 20));
    caret.SetClipRectangle(GUI::NRectangle(0, 0, 100, 100));
    caret.Update(0.01f);
    ASSERT_EQ(m_Queue.GetScreenObjects().size(), 1u);
    EXPECT_EQ(m_Queue.GetScreenObjects()[0].Get(), caret.GetRenderContext().Get());
    m_Queue.ClearScreenObjects();
    caret.SetClipRectangle(GUI::NRectangle(0, 0, 0, 100));
    caret.Update(0.01f);
    EXPECT_TRUE(m_Queue.GetScreenObjects().empty());
}

TEST_F(TextBoxes, SavedWithTheHudAndTypingGoesOnAfterLoad) {
    m_Box->SetName("box");
    m_Box->SetControlSize(Math::Point2D(40, 10));
    for (int count = 0; count < 12; ++count) Type({A});
    const float offset = m_Box->GetScrollOffset();
    ASSERT_GT(offset, 0.0f);
    Core::MemoryFile saved;
    m_Hud->Save(saved);
    const std::vector<std::uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    m_Box = nullptr;
    m_Form = nullptr;
    m_Hud->Clear();

    Core::MemoryFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(m_Hud->Load(in));
    auto* form = dynamic_cast<GUI::Form*>(m_Hud->GetForm(0LL));
    ASSERT_NE(form, nullptr);
    auto* box = dynamic_cast<GUI::TextBox*>(form->FindChild("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(*box), "aaaaaaaaaaaa");
    EXPECT_EQ(box->GetScrollOffset(), offset);
    EXPECT_EQ(box->GetWidth(), 40.0f);
    ASSERT_NE(box->GetCaret(), nullptr);
    ASSERT_NE(box->GetImage(), nullptr);
    EXPECT_EQ(box->GetLines().GetFont().Get(), box->GetFont().Get());
    EXPECT_EQ(m_Hud->GetInputControl(), box);
    Type({B});
    EXPECT_EQ(Text(*box), "aaaaaaaaaaaab");

    // Every cut of the record fails cleanly.
    for (std::size_t size = 0; size < bytes.size(); size += 37) {
        GUI::HUD hud;
        Core::MemoryFile cut(bytes.data(), size);
        EXPECT_FALSE(hud.Load(cut)) << size;
    }
}

TEST_F(TextBoxes, ScriptTextBoxIsBareAndSafe) {
    Core::SmartPointer<GUI::TextBox> bare(new GUI::TextBox(static_cast<lua_State*>(nullptr)));
    EXPECT_EQ(bare->GetCaret(), nullptr);
    EXPECT_EQ(bare->GetImage(), nullptr);
    m_Form->AddControl(bare.Get());
    bare->SetPosition(10, 100);
    bare->SetText("x");
    const GUI::NRectangle r = bare->GetRectangle();
    Frame(r.GetLeft() + 5, r.GetBottom() + 5);
    Click(r.GetLeft() + 5, r.GetBottom() + 5);
    ASSERT_TRUE(bare->IsInputControl());
    Type({A});
    EXPECT_EQ(Text(*bare), "xa");
    bare->SetFont("DefaultFont");
    bare->SetSkin("DefaultTextBoxSkin");
    ASSERT_NE(bare->GetImage(), nullptr);
    Frames(3, 500, 500);
}

} // namespace TextBoxTestFile
