// The HUD and the control base driven frame by frame: hit testing, capture, enter and
// leave, clicks and double clicks, tab stops, modality and deferred destruction.
#include "HudTestSupport.h"

#include "gui/Button.h"
#include "gui/Form.h"

using namespace GuiTest;

namespace {

// A form at `at` with a plain child control of 40 x 40 at (20, 20) in its client area.
Core::SmartPointer<GUI::Form> MakeForm(GUI::HUD& hud, const char* name, Math::Point2D at) {
    // Gives the form alone; tests add children through MakeChild. The HUD and the returned pointer
    // then both hold the form, so a test that wants it freed must drop its own pointer too.
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetName(name);
    form->SetPosition(at);
    hud.AddForm(form.Get());
    return form;
}

// The position counts from the parent's client area, which starts 8 units in from the form's
// corner. A child at (20, 20) of a form at (0, 0) therefore covers (28, 28) to (68, 68), which is
// why the tests below point at (40, 40).
Core::SmartPointer<GUI::Control> MakeChild(GUI::Control& parent, const char* name, Math::Point2D at,
                                           Math::Point2D size = Math::Point2D(40, 40), std::int32_t tabIndex = 0) {
    Core::SmartPointer<GUI::Control> child(new GUI::Control(at, size));
    child->SetName(name);
    child->SetTabIndex(tabIndex);
    parent.AddControl(child.Get());
    return child;
}

} // namespace

TEST_F(HudFixture, OverlappingFormsHitTheLaterOneUntilTheOtherIsPressed) {
    auto a = MakeForm(*m_Hud, "A", Math::Point2D(0, 0));
    auto b = MakeForm(*m_Hud, "B", Math::Point2D(100, 0));
    Frames(2, 150, 100);  // inside both, below the captions
    EXPECT_EQ(m_Hud->GetControlUnderMouse(), b.Get());
    // The mouse has to rest on A for a frame before the press. The control under the mouse is
    // looked up after the controls' update, so a press in the frame of arrival would still meet B.
    Frame(50, 100);  // only A
    Click(50, 100);
    Frame(150, 100);
    // The press has moved A to the end of the form list, and the last form in the list wins the
    // overlap, so the same point (150, 100) that gave B now gives A.
    EXPECT_EQ(m_Hud->GetForms().back().Get(), a.Get());
    EXPECT_EQ(m_Hud->GetControlUnderMouse(), a.Get());
    EXPECT_EQ(m_Hud->GetActiveControl(), a.Get());
}

TEST_F(HudFixture, DisabledControlsAndClippedPartsAreNotHit) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    auto button = Core::SmartPointer<GUI::Button>(new GUI::Button());
    form->AddControl(button.Get());
    button->SetPosition(10, 10);
    // A disabled control is passed over by the hit test, which then answers with the form behind
    // it and not with nothing.
    button->SetEnabled(false);
    // Client area of the form: (8, 8) to (248, 224); this child reaches beyond its right edge.
    auto wide = MakeChild(*form, "wide", Math::Point2D(200, 100));
    // Absolute x runs from 308 to 348, so the case at x 320 lies within the child's own rectangle
    // but outside the form. The parent's area limits what can be hit, hence the null there.
    auto outside = MakeChild(*form, "outside", Math::Point2D(300, 100));
    struct Case {
        float x, y;
        const GUI::Control* expected;
    } cases[] = {
        {30, 25, form.Get()},    // over the disabled button
        {220, 120, wide.Get()},  // the visible part of the wide child
        {252, 120, form.Get()},  // its part over the right border
        {320, 120, nullptr},     // the child entirely outside
    };
    for (const Case& c : cases) {
        Frames(2, c.x, c.y);
        EXPECT_EQ(m_Hud->GetControlUnderMouse(), c.expected) << c.x << "," << c.y;
    }
}

TEST_F(HudFixture, ClicksAndDoubleClicksFollowTheTimeBetweenThem) {
    // The second release comes `frames` updates of `dt` after the first one.
    struct Case {
        // The time comes from the seconds given to Update, not from a real clock. 0.0625 is a
        // power of two, so eight of them add up to exactly 0.5 without rounding, which the check
        // of the upper limit needs.
        float dt;
        int frames;
        // The events that follow "c:Down" on the second press. A double click takes the place of
        // the two click events and does not come on top of them.
        Events second;
    } cases[] = {
        {0.05f, 6, {"c:DoubleClick", "c:MouseDoubleClick", "c:Up"}},  // 0.3 s
        {0.025f, 2, {"c:Click", "c:MouseClick", "c:Up"}},             // 0.05 s: too soon
        {0.05f, 12, {"c:Click", "c:MouseClick", "c:Up"}},             // 0.6 s: too late
        {0.05f, 2, {"c:DoubleClick", "c:MouseDoubleClick", "c:Up"}},  // 0.1 s: both ends count
        {0.0625f, 8, {"c:DoubleClick", "c:MouseDoubleClick", "c:Up"}}, // 0.5 s exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " x " << c.dt);
        // Drops the form of the previous case, so that one HUD serves all cases and the new child
        // starts without an earlier click.
        m_Hud->Clear();
        auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
        auto child = MakeChild(*form, "c", Math::Point2D(20, 20));
        EventLog log;
        log.Watch(*child);
        Frames(2, 40, 40);
        // Throws away the "c:Enter" of the arrival, so the next Take holds the click alone.
        log.Take();
        Frame(40, 40, {Input::kVkLeftButton}, c.dt);
        Frame(40, 40, {}, c.dt);
        // The click events are raised before "Up", and the log compares the order as well as the
        // names.
        EXPECT_EQ(log.Take(), (Events{"c:Down", "c:Click", "c:MouseClick", "c:Up"}));
        // The second press and release are themselves two of the counted updates, so the idle ones
        // are two fewer: 6 updates mean 4 idle, 1 press and 1 release, or 0.3 s from release to
        // release. With 2 the loop does not run.
        for (int frame = 0; frame < c.frames - 2; ++frame) Frame(40, 40, {}, c.dt);
        Frame(40, 40, {Input::kVkLeftButton}, c.dt);
        Frame(40, 40, {}, c.dt);
        EXPECT_EQ(log.Take(), (Events{"c:Down", c.second[0], c.second[1], c.second[2]}));
    }
}

// A pressed control keeps the capture while the button is held, so it still gets the release that
// happens elsewhere. The click depends on the mouse being over the control at the release.
TEST_F(HudFixture, PressThenLeaveGivesLeaveAndUpButNoClick) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    auto child = MakeChild(*form, "c", Math::Point2D(20, 20));
    EventLog log;
    log.Watch(*child);
    Frames(2, 40, 40);
    EXPECT_EQ(log.Take(), (Events{"c:Enter"}));
    Frame(40, 40, {Input::kVkLeftButton});
    EXPECT_EQ(log.Take(), (Events{"c:Down"}));
    Frames(2, 150, 150, {Input::kVkLeftButton});  // off the child, still held: captured
    EXPECT_EQ(m_Hud->GetCapturedControl(), child.Get());
    EXPECT_EQ(log.Take(), (Events{"c:Leave"}));
    // The button goes up at (150, 150), off the child. Capture brings it the "Up", and the missing
    // Click and MouseClick are the point of the check.
    Frame(150, 150);
    EXPECT_EQ(log.Take(), (Events{"c:Up"}));
    Frame(150, 150);
    EXPECT_EQ(m_Hud->GetCapturedControl(), nullptr);
}

TEST_F(HudFixture, LeaveFiresWhenTheMouseGoesAndMotionGivesMoveOrHover) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    auto child = MakeChild(*form, "c", Math::Point2D(20, 20));
    EventLog log;
    log.Watch(*child);
    Frame(40, 40);
    Frame(41, 40);
    // Two frames moved the mouse but one Move is logged: in the first, the child was found after
    // the controls had been updated.
    EXPECT_EQ(log.Take(true), (Events{"c:Enter", "c:Move"}));
    Frame(41, 40);
    Frame(41, 40);
    // A resting mouse gives one Hover for each update, which is why Take leaves hovers out unless
    // asked.
    EXPECT_EQ(log.Take(true), (Events{"c:Hover", "c:Hover"}));
    // The control under the mouse is found after the controls' update: the frame that
    // moves off still sees the child, so it moves, and the next one leaves.
    Frames(2, 150, 150);
    EXPECT_EQ(log.Take(true), (Events{"c:Move", "c:Leave"}));
}

TEST_F(HudFixture, RightButtonPressAndReleaseClickWithButtonTwo) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    auto child = MakeChild(*form, "c", Math::Point2D(20, 20));
    struct Buttons {
        std::vector<int> seen;
        void Down(GUI::Control*) {}
    };
    // Notes the button number of each call, with 10 added for a release, so one list shows both
    // the order and the button: 2 then 12 is right down, right up. Both overrides pass the call on
    // to GUI::Control, so its own handling still runs.
    struct Probe : GUI::Control {
        using GUI::Control::Control;
        std::vector<int> buttons;
        void OnMouseDown(const GUI::MouseEventArgs& args) override {
            buttons.push_back(args.button);
            GUI::Control::OnMouseDown(args);
        }
        void OnMouseUp(const GUI::MouseEventArgs& args) override {
            buttons.push_back(10 + args.button);
            GUI::Control::OnMouseUp(args);
        }
    };
    Core::SmartPointer<Probe> probe(new Probe(Math::Point2D(100, 100), Math::Point2D(30, 30)));
    probe->SetName("p");
    form->AddControl(probe.Get());
    EventLog log;
    log.Watch(*probe);
    Frames(2, 120, 120);
    log.Take();
    Click(120, 120, Input::kVkRightButton);
    EXPECT_EQ(probe->buttons, (std::vector<int>{2, 12}));
    // The right button raises the same events as the left one, so a handler that cares which
    // button it was has to look at the arguments.
    EXPECT_EQ(log.Take(), (Events{"p:Down", "p:Click", "p:MouseClick", "p:Up"}));
}

TEST_F(HudFixture, TabCyclesTheEligibleTabStopsOfTheActiveForm) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    // The form's close button would otherwise take a place in the cycle and upset the count of
    // presses below.
    form->GetCloseButton()->SetTabStop(false);
    auto a = MakeChild(*form, "a", Math::Point2D(0, 0));
    auto b = MakeChild(*form, "b", Math::Point2D(50, 0), Math::Point2D(40, 40), 1);
    auto c = MakeChild(*form, "c", Math::Point2D(100, 0), Math::Point2D(40, 40), 2);
    // The mouse stays at (500, 500), off the form, so that focus changes come from the keys and
    // the control states alone.
    Frame(500, 500);
    EXPECT_TRUE(a->IsFocused());  // the first update focuses the first tab stop
    // The second frame lets the key go. Without it the next call would find Tab still held and
    // there would be no new press.
    auto tab = [&]() {
        Frame(500, 500, {Input::kVkTab});
        Frame(500, 500);
    };
    tab();
    EXPECT_TRUE(b->IsFocused());
    EXPECT_FALSE(a->IsFocused());
    // From b, the first press goes to c and the second wraps round to a.
    tab();
    tab();
    EXPECT_TRUE(a->IsFocused());
    EXPECT_FALSE(c->IsFocused());
    // With b disabled, one press from a has to skip it and land on c.
    b->SetEnabled(false);
    tab();
    EXPECT_TRUE(c->IsFocused());
    c->SetVisible(false);  // hiding the focused child moves the focus on
    EXPECT_TRUE(a->IsFocused());
    a->SetEnabled(false);
    EXPECT_EQ(form->GetCurrentTabStop(), 0);  // a stays current: nothing else is eligible
    tab();
    EXPECT_EQ(form->GetCurrentTabStop(), 0);
}

TEST_F(HudFixture, EnterClicksTheFocusedControlUnlessClickOnEnterIsCleared) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    form->GetCloseButton()->SetTabStop(false);
    auto a = MakeChild(*form, "a", Math::Point2D(0, 0));
    EventLog log;
    log.Watch(*a);
    Frame(500, 500);
    // Enter raises the plain Click without MouseClick, Down or Up, so code that listens for mouse
    // events does not hear it.
    Frame(500, 500, {Input::kVkEnter});
    EXPECT_EQ(log.Take(), (Events{"a:Click"}));
    a->SetClickOnEnter(false);
    // Releases Enter first, so that the next frame is a fresh press and the empty log is due to
    // the cleared flag, not to a key held down.
    Frame(500, 500);
    Frame(500, 500, {Input::kVkEnter});
    EXPECT_EQ(log.Take(), Events{});
}

// While a form is modal, the mouse over another form raises no events there, not even Enter. A
// press on the other form makes the modal one flash and leaves it active.
TEST_F(HudFixture, AModalFormBlocksOthersAndFlashesWhenTheyArePressed) {
    auto other = MakeForm(*m_Hud, "other", Math::Point2D(300, 0));
    auto otherChild = MakeChild(*other, "oc", Math::Point2D(20, 20));
    auto modal = MakeForm(*m_Hud, "modal", Math::Point2D(0, 0));
    auto modalChild = MakeChild(*modal, "mc", Math::Point2D(20, 20));
    modal->SetModal(true);
    EventLog log;
    log.Watch(*otherChild);
    log.Watch(*modalChild);
    // The point lies on "oc", which covers (328, 28) to (368, 68), so without the modal form this
    // click would reach it.
    Frames(2, 340, 40);
    Click(340, 40);
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_TRUE(modal->IsFlashing());
    EXPECT_EQ(m_Hud->GetActiveControl(), modal.Get());
    Frames(2, 40, 40);
    Click(40, 40);
    EXPECT_EQ(log.Take(), (Events{"mc:Enter", "mc:Down", "mc:Click", "mc:MouseClick", "mc:Up"}));

    // A second modal form takes over the flag.
    auto next = MakeForm(*m_Hud, "next", Math::Point2D(500, 300));
    next->SetModal(true);
    EXPECT_FALSE(modal->GetModal());
    EXPECT_EQ(m_Hud->GetModalControl(), next.Get());
    // Clearing the flag leaves no modal control at all; the form that was modal before does not
    // get it back.
    next->SetModal(false);
    EXPECT_EQ(m_Hud->GetModalControl(), nullptr);
}

TEST_F(HudFixture, DestroyingAFormAndItsChildInOneFrameIsDeferredAndFreesOnce) {
    // Taken before the first form exists and compared after the inner block has ended, when the
    // local pointers are gone too. An object left over, the form's own parts included, would show
    // as a higher count.
    const std::int32_t before = Core::Object::GetLiveObjectCount();
    {
        auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
        auto child = MakeChild(*form, "c", Math::Point2D(20, 20));
        Frame(500, 500);
        // Kept for comparing addresses, since the counted pointers are dropped below and the HUD's
        // list must still hold the form.
        GUI::Form* raw = form.Get();
        form->Destroy();
        child->Destroy();
        form = nullptr;
        child = nullptr;
        // Destroy by itself removes nothing from the list; that takes the updates that follow. The
        // assertion also guards the index in the next line.
        ASSERT_EQ(m_Hud->GetForms().size(), 1u);
        EXPECT_EQ(m_Hud->GetForms()[0].Get(), raw);
        Frame(500, 500);  // destroyed at the end of this update, still listed
        EXPECT_EQ(m_Hud->GetForms().size(), 1u);
        EXPECT_TRUE(m_Hud->GetControls().empty());
        Frame(500, 500);
        EXPECT_TRUE(m_Hud->GetForms().empty());
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), before);
}

TEST_F(HudFixture, ADestroyedChildLeavesItsParentAtTheNextUpdate) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    auto child = MakeChild(*form, "c", Math::Point2D(20, 20));
    // The form has children of its own, such as the close button, so the test compares with this
    // count and not with 1.
    const std::size_t children = form->GetChildCount();
    Frame(40, 40);
    Frame(40, 40);
    EXPECT_EQ(m_Hud->GetControlUnderMouse(), child.Get());
    child->Destroy();
    Frame(40, 40);
    EXPECT_EQ(form->GetChildCount(), children);  // the parent drops it at its next update
    // The hit test lets go of the child one update earlier than the parent's list does. The test's
    // own pointer keeps the object alive, so comparing its address stays meaningful.
    EXPECT_NE(m_Hud->GetControlUnderMouse(), child.Get());
    Frame(40, 40);
    EXPECT_EQ(form->GetChildCount(), children - 1);
    EXPECT_EQ(m_Hud->GetControlUnderMouse(), form.Get());
}

// A refused control must leave both lists untouched, the forms as well as the controls, and null
// is refused in the same way.
TEST_F(HudFixture, AddFormRefusesControlsThatAreNotForms) {
    Core::SmartPointer<GUI::Control> plain(new GUI::Control());
    EXPECT_FALSE(m_Hud->AddForm(plain.Get()));
    EXPECT_FALSE(m_Hud->AddForm(nullptr));
    EXPECT_TRUE(m_Hud->GetForms().empty());
    EXPECT_TRUE(m_Hud->GetControls().empty());
}

TEST_F(HudFixture, GetFormByIndexAndName) {
    auto a = MakeForm(*m_Hud, "A", Math::Point2D(0, 0));
    auto b = MakeForm(*m_Hud, "B", Math::Point2D(0, 0));
    auto b2 = MakeForm(*m_Hud, "B", Math::Point2D(0, 0));
    // No frame runs in this test, so no press can reorder the forms and the index follows the
    // order of adding.
    EXPECT_EQ(m_Hud->GetForm(1), b.Get());
    // With three forms, 3 is the first index past the end; it answers null like the larger and the
    // negative one.
    EXPECT_EQ(m_Hud->GetForm(3), nullptr);
    EXPECT_EQ(m_Hud->GetForm(5), nullptr);
    EXPECT_EQ(m_Hud->GetForm(-1), nullptr);
    // Two forms share the name; the one added first is returned.
    EXPECT_EQ(m_Hud->GetForm(Core::String("B")), b.Get());
    EXPECT_EQ(m_Hud->GetForm(Core::String("C")), nullptr);
}

TEST_F(HudFixture, DefaultCursorFollowsCursorVisibleWhereNoControlIsUnderTheMouse) {
    auto form = MakeForm(*m_Hud, "F", Math::Point2D(0, 0));
    Frames(2, 500, 500);
    EXPECT_EQ(m_Hud->GetCursorManager()->GetCursor().Get(), m_Hud->GetDefaultCursor().Get());
    m_Hud->ShowCursor(false);
    Frame(500, 500);
    EXPECT_EQ(m_Hud->GetCursorManager()->GetCursor().Get(), nullptr);
    // Hiding affects the default cursor alone: over the form, the form's own cursor is set even
    // though ShowCursor(false) still holds. The second frame is needed because the form is found
    // at the end of the first.
    Frames(2, 100, 100);
    EXPECT_EQ(m_Hud->GetCursorManager()->GetCursor().Get(), form->GetCursor().Get());
}
