// Every method group the GUI classes bind, called from Lua: each call is followed by a
// read of what it changed, through the scripts' getters and the C++ objects behind them.
#include "BindingTestSupport.h"

#include "engine/BitmapFontCache.h"
#include "engine/RenderQueue.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Form.h"
#include "gui/GroupBox.h"
#include "gui/HUD.h"
#include "gui/Label.h"
#include "gui/PictureBox.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"

#include <vector>

namespace GuiControlScriptsTestFile {

using namespace BindingTest;

namespace {

// A statement, then an expression whose tostring must read `expected`.
struct Call {
    // May be empty: then nothing is changed and the check reads the state left by set-up or by the
    // earlier rows.
    const char* statement;
    const char* check;
    const char* expected;
};

// Builds one form holding a control of each tested kind, and gives the tests two views of it: Lua
// globals with short names, and the C++ objects behind them through Object. The HUD is a member,
// so it exists before SetUp runs, and the script's HUD.Get() reaches that same object.
class GuiControlScripts : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        // The form sits at (100, 50), from which the absolute positions in the tests are worked
        // out. Both radio buttons go into the group box g, not straight into the form, because the
        // rule of one checked button is tested between them. A failure here is fatal, so the test
        // body is then not run against a half-built form.
        ASSERT_EQ(Run(L, R"(
            hud = HUD.Get()
            f = Form.new()
            f:SetPosition(100, 50)
            hud:AddForm(f)
            k = Control:new(CreatePoint(5, 6), CreateSize(30, 40))
            f:AddControl(k)
            b = Button.new()
            f:AddControl(b)
            c = CheckBox.new()
            f:AddControl(c)
            g = GroupBox.new()
            f:AddControl(g)
            r1 = RadioButton.new()
            r2 = RadioButton.new()
            g:AddControl(r1)
            g:AddControl(r2)
            p = ProgressBar.new()
            f:AddControl(p)
            x = PictureBox.new()
            f:AddControl(x)
            l = Label.new()
            f:AddControl(l)
        )"),
                  "");
    }
    // Advances the HUD in steps of a sixtieth of a second. Several frames matter for removal,
    // which takes two updates to finish.
    void Update(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) m_Hud.Update(1.0f / 60.0f);
    }
    template <class T>
    T* Object(const char* global) {
        // Gives the C++ object behind a script global. The pointer is borrowed, so it must not be
        // used after the control has been destroyed. The whole Lua stack is cleared, so a caller
        // must not have values of its own waiting there.
        lua_getglobal(L, global);
        T* object = LuaBinding<T>::CheckObject(L, -1);
        lua_settop(L, 0);
        return object;
    }
    // Rows run in order on the same objects, and later rows build on earlier ones. A statement
    // that fails ends the list, since what follows would start from the wrong state, but it
    // returns from this helper alone and the test carries on after it. A wrong value is reported
    // and the next row still runs.
    void RunCalls(const std::vector<Call>& calls) {
        for (const Call& call : calls) {
            ASSERT_EQ(Run(L, call.statement), "") << call.statement;
            EXPECT_EQ(Eval(L, call.check), call.expected) << call.statement << " -> " << call.check;
        }
    }

    // Members are built in this order and destroyed in reverse, so the font cache and the render
    // queue exist for the whole life of the HUD.
    BitmapFontCache m_Fonts;
    RenderQueue m_Queue;
    GUI::HUD m_Hud;
};

} // namespace

TEST_F(GuiControlScripts, ControlMethodsChangeTheControl) {
    // The row expecting "115,66" adds the position (7, 8) to the client origin, so GetBottom gives
    // the edge at the control's own y, with no height added. Opacity multiplies down the tree: 0.5
    // on k and 0.5 on n read back as 0.25 from n. In the last row 5 > 4 passes a boolean as a
    // name, and "50Go" is the unchanged width joined to the unchanged text.
    RunCalls({
        {"k:SetPosition(CreatePoint(3, 4))", "k:GetPositionX() .. ',' .. k:GetPositionY()", "3,4"},
        {"k:SetPosition(5, 6)", "k:GetPosition().X .. ',' .. k:GetPosition().Y", "5,6"},
        {"k:SetPositionX(7)", "k:GetPositionX() .. ',' .. k:GetPositionY()", "7,6"},
        {"k:SetPositionY(8)", "k:GetPositionX() .. ',' .. k:GetPositionY()", "7,8"},
        // The rectangle is absolute: the form's client origin (108, 58) plus the position.
        {"k:UpdatePosition()", "k:GetRectangle():GetLeft() .. ',' .. k:GetRectangle():GetBottom()", "115,66"},
        {"k:SetWidth(90)", "k:GetWidth()", "90"},
        {"k:SetHeight(35)", "k:GetControlSize().Width .. 'x' .. k:GetControlSize().Height", "90x35"},
        {"k:SetControlSize(CreateSize(50, 20))", "k:GetWidth() .. ',' .. k:GetHeight()", "50,20"},
        {"k:SetSkin('DefaultButtonSkin')", "k:GetSkin()", "DefaultButtonSkin"},
        {"k:SetText('Go')", "k:GetText()", "Go"},
        {"k:SetFont('DefaultFont')", "k:GetFont()", "DefaultFont"},
        {"k:SetModulationColor(CreateColor(1, 0, 0.5, 1))", "k:GetModulationColor().B", "0.5"},
        {"k:SetTextModulationColor(CreateColor(0, 0, 1, 0.25))", "k:GetTextModulationColor().A", "0.25"},
        {"k:SetName('kid')", "f:GetControl('kid') == k", "true"},
        {"k:SetTabStop(false)", "k:GetTabStop()", "false"},
        {"k:SetTabIndex(4)", "k:GetTabIndex()", "4"},
        {"k:SetUserData(b)", "k:GetUserData() == b", "true"},
        {"n = Control:new(CreatePoint(1, 1), CreateSize(4, 4)) k:AddControl(n)",
         "k:GetControlsCount() .. ',' .. tostring(n:GetParent() == k) .. ',' .. tostring(k:GetControl(0) == n)",
         "1,true,true"},
        // Visibility, opacity and enabling are the effective values: a child follows its parent.
        {"k:SetVisible(false)", "tostring(k:GetVisible()) .. ',' .. tostring(n:GetVisible())", "false,false"},
        {"k:SetVisible(true)", "n:GetVisible()", "true"},
        {"k:SetOpacity(0.5) n:SetOpacity(0.5)", "n:GetOpacity()", "0.25"},
        {"k:SetEnabled(false)", "tostring(k:GetEnabled()) .. ',' .. tostring(n:GetEnabled())", "false,false"},
        {"k:SetEnabled(true)", "n:GetEnabled()", "true"},
        // Setters given nothing or the wrong kind change nothing.
        {"k:SetWidth() k:SetWidth('wide') k:SetText() k:SetName(5 > 4) k:SetVisible()", "k:GetWidth() .. k:GetText()",
         "50Go"},
    });
    GUI::Control* kid = Object<GUI::Control>("k");
    EXPECT_EQ(kid->GetModulationColor(), Math::Color(1, 0, 0.5f, 1));
    // The size became 50 by 20 after the last explicit UpdatePosition, so the rectangle is brought
    // up to date before its width is read.
    ASSERT_EQ(Run(L, "k:UpdatePosition()"), "");
    EXPECT_EQ(Eval(L, "k:GetRectangle():GetWidth()"), "50");
    EXPECT_EQ(kid->GetRectangle().GetWidth(), 50.0f);
    EXPECT_EQ(Eval(L, "b:GetFocused()"), "false");
    ASSERT_EQ(Run(L, "b:SetTabStop(true)"), "");
    // Focus is given on the C++ side and read back through the script, the opposite direction to
    // the table above.
    Object<GUI::Button>("b")->Focus();
    EXPECT_EQ(Eval(L, "b:GetFocused()"), "true");

    // A rectangle handed to a script is its own copy, freed when collected (the leak check
    // of the sanitizer build would report a copy made every call).
    ASSERT_EQ(Run(L, "for i = 1, 100 do local r = k:GetClientRectangle() end collectgarbage()"), "");
    ASSERT_EQ(Run(L, "k:Destroy()"), "");
    // Read after Destroy but before any update, while the control still counts as a child. Had
    // Destroy removed it at once, the difference checked below would be 0 and not 1.
    const std::string before = Eval(L, "f:GetControlsCount()");
    Update(2);  // destroyed at the end of one update, taken from its parent at the next
    EXPECT_EQ(std::stoi(Eval(L, "f:GetControlsCount()")), std::stoi(before) - 1);
    // A method called on the emptied handle returns no values and raises no error.
    EXPECT_EQ(Eval(L, "select('#', k:GetWidth())"), "0");  // the script's handle is empty
}

TEST_F(GuiControlScripts, FormMethodsShapeTheFrameAndCloseIt) {
    GUI::Form* form = Object<GUI::Form>("f");
    // Borders move the client area without resizing it: the left edge goes from 108 to 110 when
    // the left border becomes 10, the bottom edge is 50 + 4 = 54, and the width stays 240 after
    // both side borders have changed. The close button is an ordinary child, found under the name
    // 'CloseCloseClose'. SetShowOnlyControls(true) hides it even though it was just made visible,
    // and turning that off brings it back.
    RunCalls({
        {"", "f:GetClientRectangle():GetLeft() .. ',' .. f:GetClientRectangle():GetWidth()", "108,240"},
        {"f:SetLeftBorderWidth(10)", "f:GetClientRectangle():GetLeft() .. ',' .. f:GetLeftBorderWidth()", "110,10"},
        {"f:SetRightBorderWidth(6)", "f:GetClientRectangle():GetWidth() .. ',' .. f:GetRightBorderWidth()", "240,6"},
        {"f:SetBottomBorderHeight(4)", "f:GetClientRectangle():GetBottom() .. ',' .. f:GetBottomBorderHeight()",
         "54,4"},
        {"f:SetCaptionHeight(20)", "f:GetClientRectangle():GetHeight() .. ',' .. f:GetCaptionHeight()", "232,20"},
        {"", "f:GetControl('CloseCloseClose'):GetWidth()", "18"},
        {"f:SetCloseButtonVisible(false)",
         "tostring(f:GetCloseButtonVisible()) .. ',' .. tostring(f:GetControl('CloseCloseClose'):GetVisible())",
         "false,false"},
        {"f:SetCloseButtonVisible(true) f:SetShowOnlyControls(true)",
         "tostring(f:GetShowOnlyControls()) .. ',' .. tostring(f:GetControl('CloseCloseClose'):GetVisible())",
         "true,false"},
        {"f:SetShowOnlyControls(false)", "f:GetControl('CloseCloseClose'):GetVisible()", "true"},
        {"f:SetPicture('Gray.png')", "f:GetPicture()", "Gray.png"},
        {"f:SetInactiveModulationColor(CreateColor(0.5, 0.25, 1, 1))", "f:GetInactiveModulationColor().G", "0.25"},
        {"f:SetModal(true)", "f:GetModal()", "true"},
    });
    EXPECT_EQ(form->GetInactiveModulationColor(), Math::Color(0.5f, 0.25f, 1, 1));
    // The same button as the one looked up by name above, now reached through the form. Its height
    // is checked here as well as its width.
    EXPECT_EQ(form->GetCloseButton()->GetControlSize(), Math::Point2D(18, 18));
    // SetModal was called on the form, and the HUD must know of it too.
    EXPECT_EQ(m_Hud.GetModalControl(), form);
    ASSERT_EQ(Run(L, "f:Close()"), "");
    // Closing is not immediate, so two updates run before the HUD's list is expected to be empty.
    // The form pointer is not used from here on.
    Update(2);
    EXPECT_TRUE(m_Hud.GetForms().empty());
}

TEST_F(GuiControlScripts, ButtonMethodsMoveAndTintItsSkin) {
    GUI::Button* button = Object<GUI::Button>("b");
    // The last row leaves the button visible, half transparent and disabled, and the image checks
    // below read that final state.
    RunCalls({
        {"b:SetPosition(10, 20)", "b:GetPositionX() .. ',' .. b:GetPositionY()", "10,20"},
        {"b:SetModulationColor(CreateColor(0, 1, 0, 1))", "b:GetModulationColor().G", "1"},
        {"b:SetVisible(false)", "b:GetVisible()", "false"},
        {"b:SetVisible(true) b:SetOpacity(0.5)", "b:GetOpacity()", "0.5"},
        {"b:SetEnabled(false)", "b:GetEnabled()", "false"},
    });
    // The skin follows: placed at the absolute position, tinted, faded, shown again.
    EXPECT_EQ(button->GetImage()->GetPosition(), Math::Point2D(118, 78));
    // The colour set by the script stays on the image although the button has since been disabled.
    EXPECT_EQ(button->GetImage()->GetModulationColor(), Math::Color(0, 1, 0, 1));
    EXPECT_EQ(button->GetImage()->GetOpacity(), 0.5f);
    EXPECT_TRUE(button->GetImage()->IsVisible());
    // The frame is checked after an update. Position, colour, opacity and visibility were read
    // without one, so the setters must pass those on at once.
    Update();
    EXPECT_EQ(button->GetImage()->GetFrame(), 4u);  // the disabled frame
}

TEST_F(GuiControlScripts, CheckAndRadioMethodsFollowTheGroupRule) {
    GUI::CheckBox* check = Object<GUI::CheckBox>("c");
    GUI::RadioButton* first = Object<GUI::RadioButton>("r1");
    // SetChecked without an argument leaves the box checked; it neither clears nor toggles it.
    // Checking r2 clears r1, but clearing r2 does not bring r1 back, so a group may have no button
    // checked. r1 ends up unchecked, disabled and hidden, which the image checks below depend on.
    RunCalls({
        {"c:SetChecked(true)", "c:GetChecked()", "true"},
        {"c:SetChecked()", "c:GetChecked()", "true"},
        {"c:SetPosition(CreatePoint(30, 40))", "c:GetPositionX()", "30"},
        {"c:SetModulationColor(CreateColor(1, 1, 0, 1))", "c:GetModulationColor().B", "0"},
        {"c:SetOpacity(0.75)", "c:GetOpacity()", "0.75"},
        {"r1:SetChecked(true)", "tostring(r1:GetChecked()) .. ',' .. tostring(r2:GetChecked())", "true,false"},
        {"r2:SetChecked(true)", "tostring(r1:GetChecked()) .. ',' .. tostring(r2:GetChecked())", "false,true"},
        {"r2:SetChecked(false)", "tostring(r1:GetChecked()) .. ',' .. tostring(r2:GetChecked())", "false,false"},
        {"r1:SetEnabled(false)", "r1:GetEnabled()", "false"},
        {"r1:SetVisible(false)", "r1:GetVisible()", "false"},
    });
    EXPECT_EQ(check->GetImage()->GetFrame(), 6u);
    // The form's client origin (108, 58) plus the position (30, 40).
    EXPECT_EQ(check->GetImage()->GetPosition(), Math::Point2D(138, 98));
    EXPECT_EQ(check->GetImage()->GetModulationColor(), Math::Color(1, 1, 0, 1));
    EXPECT_EQ(check->GetImage()->GetOpacity(), 0.75f);
    EXPECT_EQ(first->GetImage()->GetFrame(), 2u);  // disabled, unchecked
    EXPECT_FALSE(first->GetImage()->IsVisible());
    ASSERT_EQ(Run(L, "c:SetEnabled(false)"), "");
    // Disabling moves the checked box from frame 6 to 7 straight away, with no update in between.
    EXPECT_EQ(check->GetImage()->GetFrame(), 7u);
}

TEST_F(GuiControlScripts, ProgressPictureLabelAndGroupMethods) {
    GUI::ProgressBar* bar = Object<GUI::ProgressBar>("p");
    GUI::Label* label = Object<GUI::Label>("l");
    GUI::GroupBox* group = Object<GUI::GroupBox>("g");
    GUI::PictureBox* picture = Object<GUI::PictureBox>("x");
    // The range is set before the value, so 70 is judged against 20 to 120. The picture name is
    // kept and read back even though no such picture exists.
    RunCalls({
        {"p:SetWidth(130) p:SetMinimum(20)", "p:GetMinimum()", "20"},
        {"p:SetMaximum(120)", "p:GetMaximum()", "120"},
        {"p:SetValue(70)", "p:GetValue()", "70"},
        {"x:SetPicture('NoSuchPicture.png')", "x:GetPicture()", "NoSuchPicture.png"},
        {"x:SetShowOnlyPicture(true)", "x:GetShowOnlyPicture()", "true"},
        {"x:SetPosition(CreatePoint(12, 13))", "x:GetPositionX() .. ',' .. x:GetPositionY()", "12,13"},
        {"l:SetText('Hello')", "l:GetText()", "Hello"},
        {"l:SetShowOnlyText(false)", "l:GetShowOnlyText()", "false"},
        {"g:SetShowOnlyControls(true)", "g:GetShowOnlyControls()", "true"},
        {"g:SetText('Options')", "g:GetText()", "Options"},
    });
    // The block counts and the drawing result are read after this frame, in which the new width,
    // range and picture name take effect.
    Update();
    EXPECT_EQ(bar->GetBlockCount(), 8u);
    // The value 70 lies halfway between 20 and 120: (70 - 20) / (120 - 20) = 0.5, and half of 8
    // blocks is 4.
    EXPECT_EQ(bar->GetFilledBlockCount(), 4u);
    EXPECT_TRUE(picture->GetShowOnlyPicture());
    EXPECT_FALSE(picture->DrewPicture());  // no such picture: nothing to draw
    // The label sized itself to its text in the default font.
    ASSERT_TRUE(label->GetFont());
    std::int32_t width = 0, height = 0;
    label->GetFont()->MeasureText("Hello", width, height);
    // The expected size comes from the font itself, not from fixed numbers, so the check holds
    // whatever the default font measures. The height is that of a single line.
    EXPECT_EQ(label->GetWidth(), static_cast<float>(width));
    EXPECT_EQ(label->GetHeight(), label->GetFont()->GetLineHeight());
    EXPECT_FALSE(label->GetShowOnlyText());
    EXPECT_TRUE(group->GetShowOnlyControls());
}

TEST_F(GuiControlScripts, HudLibraryMethods) {
    // Forms are indexed from 0 in the order they were added: f from set-up is 0 and f2 is 1. The
    // label is turned away without an error, so index 2 stays empty and GetForm returns no value
    // for it.
    RunCalls({
        {"hud:ShowCursor(false)", "hud:IsCursorVisible()", "false"},
        {"hud:ShowCursor(true)", "hud:IsCursorVisible()", "true"},
        {"", "hud:IsLoading()", "false"},
        {"f2 = Form.new() f2:SetName('second') hud:AddForm(f2)", "hud:GetForm('second') == f2", "true"},
        {"", "hud:GetForm(1) == f2", "true"},
        {"hud:AddForm(l)", "select('#', hud:GetForm(2))", "0"},  // a label is no form
    });
    // Confirms on the C++ side that the refused label left no entry behind: just f and f2 are
    // held.
    EXPECT_EQ(m_Hud.GetForms().size(), 2u);
    EXPECT_TRUE(m_Hud.IsCursorVisible());
}

} // namespace GuiControlScriptsTestFile
