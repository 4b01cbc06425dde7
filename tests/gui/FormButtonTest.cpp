// Forms, buttons, check boxes and radio buttons driven through the HUD.
#include "HudTestSupport.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Form.h"
#include "gui/RadioButton.h"

using namespace GuiTest;

namespace {

// The position is set before the form joins the HUD, so the form is already in place at its first
// update.
Core::SmartPointer<GUI::Form> AddForm(GUI::HUD& hud, Math::Point2D at = Math::Point2D(0, 0)) {
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetPosition(at);
    hud.AddForm(form.Get());
    return form;
}

// Adds the control first and positions it afterwards. The position counts from the parent's client
// origin: (20, 20) in a form at (0, 0) ends up at (28, 28), behind the 8-pixel borders.
template <class T>
Core::SmartPointer<T> AddTo(GUI::Control& parent, Math::Point2D at) {
    Core::SmartPointer<T> control(new T());
    parent.AddControl(control.Get());
    control->SetPosition(at);
    return control;
}

// Events are given the counter's address, so a counter has to stay where it is for as long as its
// event can fire.
struct Counter {
    int count = 0;
    void Hit(GUI::Control*) { ++count; }
};

} // namespace

TEST_F(HudFixture, NewFormLayout) {
    auto form = AddForm(*m_Hud, Math::Point2D(100, 50));
    EXPECT_EQ(form->GetControlSize(), Math::Point2D(256, 256));
    // The borders take 8 pixels left, right and below, and the caption takes 32 above: 256 - 8 - 8
    // = 240 wide and 256 - 8 - 32 = 216 high.
    EXPECT_EQ(form->GetClientRectangle(), GUI::NRectangle(108, 58, 240, 216));
    GUI::Button* close = form->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetControlSize(), Math::Point2D(20, 20));
    // Top-right corner 2 pixels inside the form's.
    EXPECT_EQ(close->GetRectangle().GetRight(), 100 + 256 - 2);
    EXPECT_EQ(close->GetRectangle().GetTop(), 50 + 256 - 2);
    EXPECT_EQ(close->GetName(), Core::String("CloseCloseClose"));
    EXPECT_FALSE(close->GetTabStop());
    // Caption, bottom, left and right images.
    const GUI::NRectangle expected[4] = {GUI::NRectangle(100, 274, 256, 32), GUI::NRectangle(100, 50, 256, 8),
                                         GUI::NRectangle(100, 58, 8, 216), GUI::NRectangle(348, 58, 8, 216)};
    // Listed in the order of the image index, which differs from the skin's frame number: image 1,
    // the bottom border, uses frame 3.
    const std::uint32_t frames[4] = {0, 3, 1, 2};
    for (int index = 0; index < 4; ++index) {
        GUI::GuiImage* image = form->GetFrameImage(index);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(GUI::NRectangle(image->GetPosition().x, image->GetPosition().y, image->GetWidth(), image->GetHeight()),
                  expected[index])
            << index;
        EXPECT_EQ(image->GetFrame(), frames[index]);
    }
    struct Case {
        float caption, side;
    } cases[] = {{3, 2}, {100, 20}, {12, 10}};
    // The results fit the caption height less 2, held between 2 and 20: 12 gives 10, 100 is cut to
    // 20, and 3 would give 1 but is raised to 2.
    for (const Case& c : cases) {
        form->SetCaptionHeight(c.caption);
        EXPECT_EQ(close->GetControlSize(), Math::Point2D(c.side, c.side)) << c.caption;
    }
}

TEST_F(HudFixture, CloseButtonClosesTheFormAtTheNextUpdates) {
    auto form = AddForm(*m_Hud);
    GUI::Button* close = form->GetCloseButton();
    const GUI::NRectangle& r = close->GetRectangle();
    // A point 5 pixels inside the button's bottom-left corner, copied out so that the later frames
    // do not depend on the button's rectangle.
    const float x = r.GetLeft() + 5, y = r.GetBottom() + 5;
    Frames(2, x, y);
    EXPECT_EQ(m_Hud->GetControlUnderMouse(), close);
    Click(x, y);
    // The form leaves the HUD's list during an update, so one more frame runs after the click
    // before the list is checked.
    Frame(x, y);
    EXPECT_TRUE(m_Hud->GetForms().empty());
}

TEST_F(HudFixture, FormIsDraggedByItsCaptionOnly) {
    auto form = AddForm(*m_Hud, Math::Point2D(100, 100));
    Frames(2, 150, 340);  // in the caption (100 + 256 - 32 = 324 to 356)
    Frame(150, 340, {Input::kVkLeftButton});
    EXPECT_TRUE(form->IsDragging());
    Frame(170, 330, {Input::kVkLeftButton});
    // The form moves by as much as the mouse did: +20 and -10 from (100, 100).
    EXPECT_EQ(form->GetPosition(), Math::Point2D(120, 90));
    Frame(170, 330);
    EXPECT_FALSE(form->IsDragging());
    Frame(250, 150, {Input::kVkLeftButton});  // the client area does not drag
    Frame(250, 150, {Input::kVkLeftButton});
    EXPECT_FALSE(form->IsDragging());
    Frame(250, 150);
    form->SetShowOnlyControls(true);
    EXPECT_FALSE(form->GetCloseButton()->IsVisible());
    Frames(2, 150, 330);
    // The form now stands at (120, 90), so its caption band runs from y = 314 to 346. The press at
    // 330 is inside it, yet starts no drag while the form shows only its controls.
    Frame(150, 330, {Input::kVkLeftButton});
    EXPECT_FALSE(form->IsDragging());
}

TEST_F(HudFixture, ModalFormFlashesForEightTenthsStartingInactive) {
    auto other = AddForm(*m_Hud, Math::Point2D(400, 0));
    auto modal = AddForm(*m_Hud, Math::Point2D(0, 0));
    modal->SetModal(true);
    Frames(2, 450, 100);
    // The press lands on the other form, which covers x 400 to 656. The modal form ends at 256 and
    // answers by flashing.
    Frame(450, 100, {Input::kVkLeftButton});
    EXPECT_TRUE(modal->IsFlashing());
    // The modal form is drawn after the pressed one, so the press frame already flashes.
    std::vector<bool> inactive{modal->GetDrawnColor() == modal->GetInactiveModulationColor()};
    // The limit of 40 samples, 2 s of frames, ends the loop even if the flashing does not stop.
    while (modal->IsFlashing() && inactive.size() < 40) {
        Frame(450, 100);
        inactive.push_back(modal->GetDrawnColor() == modal->GetInactiveModulationColor());
    }
    // 0.05 s frames: the phase flips when the toggle timer passes 0.1; 0.8 s ends it.
    ASSERT_GE(inactive.size(), 16u);
    // 0.8 s in steps of 0.05 s is 16 frames. A 17th is allowed because the summed float steps may
    // fall just short of the limit.
    EXPECT_LE(inactive.size(), 17u);
    EXPECT_TRUE(inactive.front());
    EXPECT_FALSE(inactive.back());
    EXPECT_NE(std::find(inactive.begin(), inactive.end(), false), inactive.end());
}

TEST_F(HudFixture, ButtonStatesFollowTheMouse) {
    auto form = AddForm(*m_Hud);
    auto button = AddTo<GUI::Button>(*form, Math::Point2D(20, 20));
    // A focused button would show Focused instead of Normal once the mouse leaves. Both buttons of
    // the form give up their tab stop so that neither takes the focus.
    form->GetCloseButton()->SetTabStop(false);
    button->SetTabStop(false);  // keep the focus out of it
    Counter clicks;
    button->GetEvent(GUI::Control::ClickEvent).Add(&clicks, &Counter::Hit);
    std::vector<int> states;
    auto note = [&]() { states.push_back(button->GetState()); };
    Frames(2, 40, 40);
    note();
    Frame(40, 40, {Input::kVkLeftButton});
    note();
    Frame(40, 40);
    note();
    // (400, 400) lies outside the form, which ends at 256, so the button loses the hover.
    Frames(2, 400, 400);
    note();
    EXPECT_EQ(states, (std::vector<int>{GUI::Button::Hovered, GUI::Button::Pressed, GUI::Button::Hovered,
                                        GUI::Button::Normal}));
    EXPECT_EQ(clicks.count, 1);

    button->SetEnabled(false);
    Frames(2, 40, 40);
    // A full press and release over the disabled button must leave the click count at 1.
    Click(40, 40);
    EXPECT_EQ(button->GetState(), GUI::Button::Disabled);
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(HudFixture, FocusedButtonShowsTheFocusedFrameAfterTheMouseLeaves) {
    auto form = AddForm(*m_Hud);
    auto button = AddTo<GUI::Button>(*form, Math::Point2D(20, 20));
    Frames(2, 40, 40);
    Click(40, 40);
    EXPECT_TRUE(button->IsFocused());
    // The click gave the button the focus, so leaving it leads to Focused, where the test above,
    // without tab stops, ends in Normal.
    Frames(2, 400, 400);
    EXPECT_EQ(button->GetState(), GUI::Button::Focused);
    Frame(400, 400);
    EXPECT_EQ(button->GetImage()->GetFrame(), 3u);
}

TEST_F(HudFixture, ButtonImageFollowsAFormMovedByAScript) {
    auto form = AddForm(*m_Hud);
    auto button = AddTo<GUI::Button>(*form, Math::Point2D(20, 20));
    form->SetPosition(300, 200);
    // No frame runs after the move, so SetPosition itself has to pass the new place on to the
    // button's image: 300 + 8 + 20 = 328 and 200 + 8 + 20 = 228.
    EXPECT_EQ(button->GetImage()->GetPosition(), Math::Point2D(328, 228));
    EXPECT_EQ(button->GetRectangle().GetPosition(), Math::Point2D(328, 228));
}

TEST_F(HudFixture, CheckBoxTogglesOnClicksButNotOnTheDoubleClick) {
    auto form = AddForm(*m_Hud);
    auto box = AddTo<GUI::CheckBox>(*form, Math::Point2D(20, 20));
    box->SetTabStop(false);  // never focused, so the frames show the plain states
    Counter changes;
    box->GetCheckedChangedEvent().Add(&changes, &Counter::Hit);
    box->SetChecked(true);  // no event from the setter
    box->SetChecked(false);
    EXPECT_EQ(changes.count, 0);
    Frames(2, 30, 30);
    Click(30, 30);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(box->GetImage()->GetFrame(), 8u);  // hover frame of the new state
    Frames(2, 30, 30);
    Click(30, 30);  // 0.15 s later: a double click, not handled
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(changes.count, 1);
    box->SetEnabled(false);
    // Checked right after the setter without a frame in between, so disabling has to switch the
    // image at once.
    EXPECT_EQ(box->GetImage()->GetFrame(), 7u);
    // Twelve frames of 0.05 s make 0.6 s, long enough that the next click is not taken for a
    // double click. The box then stays as it is because it is disabled.
    Frames(12, 30, 30);
    Click(30, 30);
    EXPECT_TRUE(box->GetChecked());
}

TEST_F(HudFixture, RadioGroupsHaveADefaultAndOneCheckedPerParent) {
    auto form = AddForm(*m_Hud);
    auto a = AddTo<GUI::RadioButton>(*form, Math::Point2D(20, 20));
    auto b = AddTo<GUI::RadioButton>(*form, Math::Point2D(60, 20));
    auto other = AddForm(*m_Hud, Math::Point2D(400, 0));
    auto c = AddTo<GUI::RadioButton>(*other, Math::Point2D(20, 20));
    // Has to come before the first frame, since the update picks the default button of each group.
    a->SetEnabled(false);
    Counter changes;
    b->GetCheckedChangedEvent().Add(&changes, &Counter::Hit);
    // The mouse is outside both forms, so the checks that follow come from the update and not from
    // hovering or clicking.
    Frame(700, 500);
    EXPECT_FALSE(a->GetChecked());  // disabled: the first enabled one is the default
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(c->GetChecked());  // another parent, another group
    // Picking the default raises the changed event for b, just as a click would.
    EXPECT_EQ(changes.count, 1);
    a->SetEnabled(true);
    Counter aChanges;
    a->GetCheckedChangedEvent().Add(&aChanges, &Counter::Hit);
    // Unlike the check box's setter, this one raises the changed event. It also unchecks b, the
    // other button under the same parent.
    a->SetChecked(true);
    EXPECT_EQ(aChanges.count, 1);
    EXPECT_FALSE(b->GetChecked());
    EXPECT_EQ(changes.count, 1);  // unchecked without an event
    EXPECT_EQ(b->GetImage()->GetFrame(), 0u);  // b holds the focus of the first update
    EXPECT_TRUE(c->GetChecked());
    // The button is already checked, so nothing changes and no second event is raised.
    a->SetChecked(true);
    EXPECT_EQ(aChanges.count, 1);
    // Unchecking does not hand the check to another button, so the group can be left with none
    // checked.
    a->SetChecked(false);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_FALSE(b->GetChecked());
}
