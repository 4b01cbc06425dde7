// Text edits driven frame by frame: lines typed with Enter and Backspace, the scroll bars
// following the text's size and the caret, the current line after SetText, loading files,
// the input rules and the saved records.
#include "GuiTestSupport.h"
#include "HudTestSupport.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/TextEdit.h"

#include <string>

namespace TextEditTestFile {

using namespace GuiTest;

namespace {

class TextEdits : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        m_Form = new GUI::Form();
        m_Hud->AddForm(m_Form.Get());
        m_Edit = new GUI::TextEdit();
        m_Form->AddControl(m_Edit.Get());
        m_Edit->SetPosition(10, 10);
        m_Edit->SetControlSize(Math::Point2D(200, 100));
        Frame(500, 500);  // the form focuses its first tab stop, the edit takes the input
        ASSERT_TRUE(m_Edit->IsInputControl());
        ASSERT_TRUE(m_Edit->GetFont());
        m_LineHeight = m_Edit->GetFont()->GetLineHeight();
        ASSERT_GT(m_LineHeight, 0.0f);
    }
    std::string Text() const { return m_Edit->GetText().c_str(); }
    std::uint32_t Current() const { return m_Edit->GetLines().GetCurrentLine(); }
    void Type(std::initializer_list<int> keys) {
        for (int key : keys) {
            Frame(500, 500, {key});
            Frame(500, 500);
        }
    }
    void TypeRepeated(int key, int count) {
        for (int index = 0; index < count; ++index) Type({key});
    }
    float Width(const std::string& text) const {
        std::int32_t width = 0, height = 0;
        m_Edit->GetFont()->MeasureText(text.c_str(), width, height);
        return static_cast<float>(width);
    }
    GUI::ScrollBar& Horizontal() const { return *m_Edit->GetHorizontalScrollBar(); }
    GUI::ScrollBar& Vertical() const { return *m_Edit->GetVerticalScrollBar(); }
    // The caret's quad lies inside the text's view (the caret's clip rectangle).
    bool CaretInView() const {
        const GUI::Caret& caret = *m_Edit->GetCaret();
        const GUI::NRectangle& view = caret.GetRectangle();
        const Math::Point2D& at = caret.GetPosition();
        return at.x >= view.GetLeft() && at.x + caret.GetWidth() <= view.GetRight() + 1 &&
               at.y >= view.GetBottom() - 1 && at.y + caret.GetHeight() <= view.GetTop() + 1;
    }

    BitmapFontCache m_Fonts;
    Core::SmartPointer<GUI::Form> m_Form;
    Core::SmartPointer<GUI::TextEdit> m_Edit;
    float m_LineHeight = 0.0f;
};

constexpr int A = Input::kVkA;
constexpr int B = Input::kVkA + 1;
constexpr int C = Input::kVkA + 2;
constexpr int X = Input::kVkA + 23;

} // namespace

TEST_F(TextEdits, EnterOpensLinesAndBackspaceJoinsThemBack) {
    EXPECT_EQ(m_Edit->GetLines().GetLineCount(), 1u);  // put there by the first frame with the input
    Type({A, B, Input::kVkEnter, C});
    EXPECT_EQ(Text(), "ab\nc");
    EXPECT_EQ(Current(), 1u);
    Type({Input::kVkBackspace, Input::kVkBackspace});
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Current(), 0u);
    // Tab is typed as a tab character; keys without a character do nothing.
    Type({Input::kVkTab, Input::kVkLeft, Input::kVkF1, A});
    EXPECT_EQ(Text(), "ab\ta");
    EXPECT_EQ(m_Edit->GetLines().GetLineWidth(0), Width("ab\ta"));
    // Held keys repeat as in the text box: one at once, then after half a second.
    const float dt = 1.0f / 64.0f;
    for (int frame = 0; frame <= 34; ++frame) Frame(500, 500, {Input::kVkEnter}, dt);
    EXPECT_EQ(m_Edit->GetLines().GetLineCount(), 4u);
    EXPECT_EQ(Current(), 3u);
}

TEST_F(TextEdits, ScrollBarsComeOnWhenTheTextOutgrowsTheView) {
    EXPECT_FALSE(Horizontal().IsEnabled());
    EXPECT_FALSE(Vertical().IsEnabled());
    EXPECT_TRUE(Horizontal().IsVisible());
    EXPECT_TRUE(Vertical().IsVisible());
    EXPECT_TRUE(Horizontal().IsSubControl());
    EXPECT_EQ(Horizontal().GetWidth(), 200 - 17.0f);
    EXPECT_EQ(Vertical().GetPosition(), Math::Point2D(200 - 17, 16));
    EXPECT_EQ(Vertical().GetHeight(), 100 - 17.0f);

    std::string wide(40, 'w');
    m_Edit->SetText(Core::String(wide.c_str()) + "\nshort");
    ASSERT_GT(Width(wide), 200 - 16.0f);
    EXPECT_TRUE(Horizontal().IsEnabled());
    EXPECT_EQ(Horizontal().GetMaximum(), Width(wide) - (200 - 16));
    EXPECT_FALSE(Vertical().IsEnabled());

    std::string tall;
    const int lines = static_cast<int>((100 - 16) / m_LineHeight) + 3;
    for (int line = 0; line < lines; ++line) tall += "line\n";
    m_Edit->SetText(tall.c_str());
    EXPECT_FALSE(Horizontal().IsEnabled());
    EXPECT_TRUE(Horizontal().IsVisible());
    EXPECT_TRUE(Vertical().IsEnabled());
    EXPECT_EQ(Vertical().GetMaximum(), m_LineHeight * static_cast<float>(lines + 1) - (100 - 16));
}

TEST_F(TextEdits, EditsScrollTowardsTheCaret) {
    // Lines typed past the bottom: the vertical bar ends at its maximum, the end in view.
    const int lines = static_cast<int>((100 - 16) / m_LineHeight) + 4;
    for (int line = 0; line < lines; ++line) Type({A, Input::kVkEnter});
    Type({B});
    ASSERT_TRUE(Vertical().IsEnabled());
    EXPECT_EQ(Vertical().GetValueFloat(), Vertical().GetMaximum());
    EXPECT_TRUE(CaretInView());
    const GUI::NRectangle& layout = m_Edit->GetLines().GetLayoutRectangle();
    const float lastBottom = layout.GetTop() - static_cast<float>(Current() + 1) * m_LineHeight;
    EXPECT_GE(lastBottom, m_Edit->GetCaret()->GetRectangle().GetBottom() - 1);

    // A long line scrolls right so that its end is in view, and back when it shrinks.
    TypeRepeated(C, 40);
    ASSERT_TRUE(Horizontal().IsEnabled());
    EXPECT_GT(Horizontal().GetValueFloat(), 0.0f);
    EXPECT_TRUE(CaretInView());
    TypeRepeated(Input::kVkBackspace, 41);
    EXPECT_EQ(Horizontal().GetValueFloat(), 0.0f);
    EXPECT_TRUE(CaretInView());

    // Typing on the first line of a tall text keeps that line in view: the view lies below
    // its top edge in text coordinates.
    std::string tall;
    for (int line = 0; line < lines; ++line) tall += "line\n";
    Vertical().SetValueSilently(0);
    m_Edit->SetText("");
    m_Edit->SetText(tall.c_str());
    ASSERT_EQ(Current(), 0u);
    Type({X});
    EXPECT_EQ(std::string(m_Edit->GetLines().GetLine(0).c_str()), "linex");
    EXPECT_EQ(Vertical().GetValueFloat(), 0.0f);
    EXPECT_TRUE(CaretInView());
    // From the end of the text, typing on the first line scrolls back to the top.
    Vertical().SetValueSilently(Vertical().GetMaximum());
    Frame(500, 500);
    Type({X});
    EXPECT_EQ(Vertical().GetValueFloat(), 0.0f);
    EXPECT_TRUE(CaretInView());
}

TEST_F(TextEdits, SetTextKeepsTheCurrentLineOnTheText) {
    m_Edit->SetText("one\ntwo\nthree");
    EXPECT_EQ(Current(), 0u);
    Type({A});
    EXPECT_EQ(Text(), "onea\ntwo\nthree");
    // Enter appends a line at the end of the text and steps the current line by one.
    Type({Input::kVkEnter, B});
    EXPECT_EQ(Text(), "onea\ntwob\nthree\n");
    EXPECT_EQ(Current(), 1u);
    Type({Input::kVkEnter, Input::kVkEnter, C});
    EXPECT_EQ(Current(), 3u);
    // Fewer lines than the current line: the next key writes on the last line there is.
    m_Edit->SetText("single");
    EXPECT_EQ(Current(), 0u);
    Type({X});
    EXPECT_EQ(Text(), "singlex");
    m_Edit->SetText("");
    Type({X});
    EXPECT_EQ(Text(), "x");
}

TEST_F(TextEdits, SetTextFromFileReadsThroughTheResolverWithACap) {
    const std::string path = TempPath("Notes.TXT");
    WriteBytes(path, Bytes{'f', 'i', 'r', 's', 't', '\r', '\n', 0xE9, '\t', 'x', '\r', '\n'});
    EXPECT_TRUE(m_Edit->SetTextFromFile(path.c_str()));
    EXPECT_EQ(Text(), "first\n\xE9\tx\n");
    EXPECT_EQ(m_Edit->GetLines().GetLineCount(), 3u);

    // The path's letter case need not match the file's: the platform's resolver finds it.
    std::string otherCase = path;
    otherCase.replace(otherCase.size() - 9, 9, "notes.txt");
    m_Edit->SetText("kept");
    EXPECT_TRUE(m_Edit->SetTextFromFile(otherCase.c_str()));
    EXPECT_EQ(Text(), "first\n\xE9\tx\n");

    // Missing files, directories and files beyond the cap leave the text as it was.
    m_Edit->SetText("kept");
    const std::string large = TempPath("large.txt");
    WriteBytes(large, Bytes(GUI::TextEdit::kMaxFileBytes + 1, 'a'));
    const std::string atCap = TempPath("cap.txt");
    WriteBytes(atCap, Bytes(GUI::TextEdit::kMaxFileBytes, 'b'));
    for (const std::string& refused : {TempPath("missing.txt"), ::testing::TempDir(), large}) {
        EXPECT_FALSE(m_Edit->SetTextFromFile(refused.c_str())) << refused;
        EXPECT_EQ(Text(), "kept");
    }
    EXPECT_TRUE(m_Edit->SetTextFromFile(atCap.c_str()));
    EXPECT_EQ(m_Edit->GetText().size(), GUI::TextEdit::kMaxFileBytes);
    EXPECT_TRUE(Horizontal().IsEnabled());
    const std::string empty = TempPath("empty.txt");
    WriteBytes(empty, Bytes{});
    EXPECT_TRUE(m_Edit->SetTextFromFile(empty.c_str()));
    EXPECT_EQ(Text(), "");
}

TEST_F(TextEdits, PressingAnotherControlStopsTheTyping) {
    Core::SmartPointer<GUI::Button> button(new GUI::Button());
    m_Form->AddControl(button.Get());
    button->SetPosition(10, 150);
    Type({A});
    const GUI::NRectangle r = button->GetRectangle();
    Frame(r.GetLeft() + 5, r.GetBottom() + 5);
    Click(r.GetLeft() + 5, r.GetBottom() + 5);
    ASSERT_FALSE(m_Edit->IsInputControl());
    // Even focused again, the edit does not type until it has the input.
    m_Edit->Control::Focus();
    Type({B});
    EXPECT_EQ(Text(), "a");
    // Pressing its scroll bar gives it the input back.
    std::string tall;
    for (int line = 0; line < 12; ++line) tall += "line\n";
    m_Edit->SetText(tall.c_str());
    ASSERT_TRUE(Vertical().IsEnabled());
    Frame(500, 500);
    const GUI::NRectangle bar = Vertical().GetRectangle();
    Frame(bar.GetLeft() + 4, bar.GetBottom() + 30);
    ASSERT_EQ(m_Hud->GetControlUnderMouse(), &Vertical());
    Click(bar.GetLeft() + 4, bar.GetBottom() + 30);
    ASSERT_TRUE(m_Edit->IsInputControl());
    Type({C});
    EXPECT_EQ(std::string(m_Edit->GetLines().GetLine(0).c_str()), "linec");
}

TEST_F(TextEdits, SavedWithTheHudAndTypingGoesOnAfterLoad) {
    m_Edit->SetName("edit");
    std::string tall;
    for (int line = 0; line < 12; ++line) tall += "line\n";
    m_Edit->SetText(tall.c_str());
    Type({A, Input::kVkEnter, B});
    const std::string before = Text();
    const float vertical = Vertical().GetValueFloat();
    Core::MemoryFile saved;
    m_Hud->Save(saved);
    const std::vector<std::uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    m_Edit = nullptr;
    m_Form = nullptr;
    m_Hud->Clear();

    Core::MemoryFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(m_Hud->Load(in));
    auto* form = dynamic_cast<GUI::Form*>(m_Hud->GetForm(0LL));
    ASSERT_NE(form, nullptr);
    auto* edit = dynamic_cast<GUI::TextEdit*>(form->FindChild("edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(std::string(edit->GetText().c_str()), before);
    EXPECT_EQ(edit->GetLines().GetCurrentLine(), 1u);
    ASSERT_NE(edit->GetCaret(), nullptr);
    ASSERT_NE(edit->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(edit->GetVerticalScrollBar()->GetParent(), edit);
    EXPECT_EQ(edit->GetVerticalScrollBar()->GetValueFloat(), vertical);
    EXPECT_EQ(edit->GetChildCount(), 2u);
    EXPECT_EQ(m_Hud->GetInputControl(), edit);
    Type({C});
    EXPECT_EQ(std::string(edit->GetLines().GetLine(1).c_str()), "linebc");

    for (std::size_t size = 0; size < bytes.size(); size += 41) {
        GUI::HUD hud;
        Core::MemoryFile cut(bytes.data(), size);
        EXPECT_FALSE(hud.Load(cut)) << size;
    }
}

TEST_F(TextEdits, ScriptTextEditIsBareAndSafe) {
    Core::SmartPointer<GUI::TextEdit> bare(new GUI::TextEdit(static_cast<lua_State*>(nullptr)));
    EXPECT_EQ(bare->GetCaret(), nullptr);
    EXPECT_EQ(bare->GetHorizontalScrollBar(), nullptr);
    m_Form->AddControl(bare.Get());
    bare->SetPosition(10, 140);
    bare->SetControlSize(Math::Point2D(100, 40));
    const GUI::NRectangle r = bare->GetRectangle();
    Frame(r.GetLeft() + 5, r.GetBottom() + 5);
    Click(r.GetLeft() + 5, r.GetBottom() + 5);
    ASSERT_TRUE(bare->IsInputControl());
    Type({A, Input::kVkEnter, B});
    EXPECT_EQ(std::string(bare->GetText().c_str()), "a\nb");
    bare->SetFont("DefaultFont");
    bare->SetSkin("DefaultTextEditSkin");
    bare->SetText("x\ny");
    Frames(3, 500, 500);
}

} // namespace TextEditTestFile
