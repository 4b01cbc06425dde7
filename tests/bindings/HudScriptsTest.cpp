// The HUD and the controls in scripts: the library "HUD", forms and controls made with
// `new` as whole default controls, and the shared control methods.
#include "BindingTestSupport.h"

#include "engine/RenderQueue.h"
#include "gui/Form.h"
#include "gui/HUD.h"

namespace HudScriptsTestFile {

using namespace BindingTest;

namespace {

// Keeps a live HUD for each test, which scripts reach through HUD.Get() and the test drives
// through m_Hud.Update. The queue is declared first, so it is built before the HUD and destroyed
// after it.
class HudScripts : public BindingsTest {
protected:
    RenderQueue m_Queue;
    GUI::HUD m_Hud;
};

} // namespace

TEST_F(HudScripts, ScriptsBuildAFormOfControlsThatDrawsAndUpdates) {
    // The variables are Lua globals, so the later Eval calls still find them. The order of the
    // AddControl calls matters: b is added first and is expected at index 1, because the form
    // already has its close button.
    ASSERT_EQ(Run(L, R"(
        hud = HUD.Get()
        f = Form.new()
        f:SetName("main")
        hud:AddForm(f)
        b = Button.new()
        b:SetText("OK")
        b:SetPosition(10, 20)
        f:AddControl(b)
        p = ProgressBar.new()
        p:SetValue(150)
        f:AddControl(p)
        c = CheckBox.new()
        c:SetChecked(true)
        f:AddControl(c)
        r = RadioButton.new()
        f:AddControl(r)
        l = Label.new()
        l:SetShowOnlyText(false)
        f:AddControl(l)
        g = GroupBox.new()
        g:SetText("Group")
        f:AddControl(g)
        x = PictureBox.new()
        f:AddControl(x)
        k = Control:new(CreatePoint(5, 6), CreateSize(30, 40))
        f:AddControl(k)
        hud:AddForm(b)
    )"),
              "");
    // Some rows check limits as well as getters: the progress bar was given 150 and answers 100.
    // Lookups that find nothing return no values, hence the select('#', ...) rows that expect 0.
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"hud:IsCursorVisible()", "true"},
        {"hud:GetForm(0) == f", "true"},
        {"hud:GetForm('main') == f", "true"},
        {"select('#', hud:GetForm(1))", "0"},  // a button is not a form
        {"select('#', hud:GetForm(-1))", "0"},
        {"select('#', hud:GetForm('none'))", "0"},
        {"f:GetControlsCount()", "9"},  // the close button and the eight above
        {"f:GetControl(1) == b", "true"},
        {"f:GetControl('CloseCloseClose') ~= nil", "true"},
        {"select('#', f:GetControl(40))", "0"},
        {"b:GetParent() == f", "true"},
        {"b:GetPositionX() .. ',' .. b:GetPositionY()", "10,20"},
        {"b:GetText()", "OK"},
        {"b:GetSkin()", "DefaultButtonSkin"},
        {"p:GetValue()", "100"},
        {"c:GetChecked()", "true"},
        {"l:GetShowOnlyText()", "false"},
        {"k:GetWidth() .. ',' .. k:GetHeight()", "30,40"},
        {"k:GetPosition().X", "5"},
        {"f:GetCaptionHeight()", "32"},
        {"f:GetModal()", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(L, c.expression), c.result) << c.expression;

    // Values of the wrong kind change nothing; user data takes controls only.
    ASSERT_EQ(Run(L, "b:SetUserData(5) b:SetWidth('wide') b:SetOpacity(3) k:SetUserData(b)"), "");
    // The number given to SetUserData was not stored, so the getter returns no value at all.
    EXPECT_EQ(Eval(L, "select('#', b:GetUserData())"), "0");
    EXPECT_EQ(Eval(L, "k:GetUserData() == b"), "true");
    // The opacity of 3 set above is limited to 1.
    EXPECT_EQ(Eval(L, "b:GetOpacity()"), "1");
    // The radio button was never checked by the script; it becomes checked on its own, so the
    // frames must run before the next check.
    for (int frame = 0; frame < 3; ++frame) m_Hud.Update(1.0f / 60.0f);
    EXPECT_EQ(Eval(L, "r:GetChecked()"), "true");  // the group's default
    // Closing is not checked straight after the call: the form list is expected to be empty only
    // once two more updates have run. Empty also means that button b, passed to AddForm earlier,
    // is not left in the list.
    ASSERT_EQ(Run(L, "f:SetModal(true) f:Close()"), "");
    m_Hud.Update(1.0f / 60.0f);
    m_Hud.Update(1.0f / 60.0f);
    EXPECT_TRUE(m_Hud.GetForms().empty());
}

TEST_F(HudScripts, TextBoxesKeepTheirTextAsLines) {
    // The raw string literal leaves \r\n untouched for Lua, which turns it into the two control
    // characters.
    ASSERT_EQ(Run(L, R"(
        f = Form.new()
        HUD.Get():AddForm(f)
        t = TextBox.new()
        f:AddControl(t)
        t:SetText("one\r\ntwo")
        t:SetPosition(5, 6)
    )"),
              "");
    // The carriage return is gone: the text is kept as lines and joined again with a single
    // newline.
    EXPECT_EQ(Eval(L, "t:GetText()"), "one\ntwo");
    EXPECT_EQ(Eval(L, "t:GetParent() == f"), "true");
    EXPECT_EQ(Eval(L, "f:GetControl(1) == t"), "true");
    EXPECT_EQ(Eval(L, "t:GetPositionX()"), "5");
    // Unlike the name functions of the GUI library, SetText does not take a number as its text.
    ASSERT_EQ(Run(L, "t:SetText(5) t:SetText()"), "");  // not a string: nothing changes
    EXPECT_EQ(Eval(L, "t:GetText()"), "one\ntwo");
    // Nothing is checked after these frames; they run the update of a form that holds a text box.
    for (int frame = 0; frame < 3; ++frame) m_Hud.Update(1.0f / 60.0f);
}

TEST_F(HudScripts, TextEditsLoadFilesAndKeepTheirTextAsLines) {
    // The path is later pasted between single quotes in Lua code, so it must not contain a quote
    // or a backslash.
    const std::string path = ::testing::TempDir() + "hud_scripts_text_edit.txt";
    {
        // Binary mode writes the \r\n exactly as given, so the test knows which line ends the
        // control has to handle.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("from\r\na file", file);
        std::fclose(file);
    }
    ASSERT_EQ(Run(L, R"(
        f = Form.new()
        HUD.Get():AddForm(f)
        e = TextEdit.new()
        f:AddControl(e)
        e:SetText("one\ntwo")
    )"),
              "");
    EXPECT_EQ(Eval(L, "e:GetText()"), "one\ntwo");
    EXPECT_EQ(Eval(L, "e:GetParent() == f"), "true");
    // Three loads that cannot work: no argument, a number, and a path with an extra "x" that names
    // no file. None raises an error, and the text set before stays.
    ASSERT_EQ(Run(L, "e:SetTextFromFile() e:SetTextFromFile(3) e:SetTextFromFile('" + path + "x')"), "");
    EXPECT_EQ(Eval(L, "e:GetText()"), "one\ntwo");
    ASSERT_EQ(Run(L, "e:SetTextFromFile('" + path + "')"), "");
    // A successful load replaces the old text, and the file's \r\n comes back as \n, as with
    // SetText on a text box.
    EXPECT_EQ(Eval(L, "e:GetText()"), "from\na file");
    for (int frame = 0; frame < 3; ++frame) m_Hud.Update(1.0f / 60.0f);
    std::remove(path.c_str());
}

} // namespace HudScriptsTestFile
