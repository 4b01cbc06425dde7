// The control base without input: opacity, absolute positions, clipping, tab order,
// font and skin changes.
#include "HudTestSupport.h"

using namespace GuiTest;

namespace {

// Replaces the two change hooks with counters, so a test can tell a setter call that changed
// something from one that was ignored.
struct Counting : GUI::Control {
    using GUI::Control::Control;
    int skinChanges = 0;
    int fontChanges = 0;
    void OnSkinChanged() override { ++skinChanges; }
    void OnFontChanged() override { ++fontChanges; }
};

// Reports a client origin of (4, 4) whatever the size, so a test can tell the parent's border
// apart from its position when both add to a child's place.
struct Bordered : GUI::Control {
    using GUI::Control::Control;
    Math::Point2D GetClientOrigin() const override { return Math::Point2D(4, 4); }
};

// The name and tab index are set before AddControl, because adding a child sorts the parent's tab
// stops, and the index has to be there by then.
Core::SmartPointer<GUI::Control> Child(GUI::Control& parent, const char* name, std::int32_t tabIndex = 0) {
    Core::SmartPointer<GUI::Control> child(new GUI::Control());
    child->SetName(name);
    child->SetTabIndex(tabIndex);
    parent.AddControl(child.Get());
    return child;
}

// Joins the names in tab order, so one string comparison checks which controls are stops as well
// as their order. It relies on one-letter names to stay readable.
std::string TabOrder(const GUI::Control& parent) {
    std::string order;
    for (const auto& stop : parent.GetTabStops()) order += stop->GetName().c_str();
    return order;
}

} // namespace

TEST(Control, OpacityIsClampedAndMultipliedDownTheTree) {
    GUI::Control parent;
    Core::SmartPointer<GUI::Control> child(new GUI::Control());
    parent.AddControl(child.Get());
    child->SetOpacity(-0.5f);
    EXPECT_EQ(child->GetOpacity(), 0.0f);
    child->SetOpacity(3.0f);
    EXPECT_EQ(child->GetOpacity(), 1.0f);
    parent.SetOpacity(0.5f);
    child->SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(child->GetEffectiveOpacity(), 0.25f);
}

TEST(Control, AbsolutePositionAddsTheParentsClientOrigin) {
    Bordered parent(Math::Point2D(100, 50), Math::Point2D(200, 200));
    Core::SmartPointer<GUI::Control> child(new GUI::Control(Math::Point2D(10, 20), Math::Point2D(5, 5)));
    parent.AddControl(child.Get());
    // Parent position, client origin and own position add up: 100 + 4 + 10 = 114 and 50 + 4 + 20 =
    // 74.
    EXPECT_EQ(child->GetAbsolutePosition(), Math::Point2D(114, 74));
    EXPECT_EQ(child->GetRectangle(), GUI::NRectangle(114, 74, 5, 5));
    parent.SetPosition(0, 0);  // children follow at once
    EXPECT_EQ(child->GetRectangle(), GUI::NRectangle(14, 24, 5, 5));
}

TEST(Control, ClippedRectanglesFollowTheClipMode) {
    GUI::Control parent(Math::Point2D(0, 0), Math::Point2D(100, 100));
    Core::SmartPointer<GUI::Control> child(new GUI::Control(Math::Point2D(200, 0), Math::Point2D(10, 10)));
    parent.AddControl(child.Get());
    // The child starts at x = 200, past the parent's right edge at 100. With no overlap the result
    // is the all-zero rectangle, not an empty one at the child's place.
    EXPECT_EQ(child->GetClippedRectangle(), GUI::NRectangle(0, 0, 0, 0));
    EXPECT_EQ(child->GetClippedClientRectangle(), GUI::NRectangle(0, 0, 0, 0));
    child->SetClipMode(GUI::Control::ClipNone);
    child->RecomputeRectangles();
    EXPECT_EQ(child->GetClippedRectangle(), child->GetRectangle());
    child->SetPosition(95, 0);
    child->SetClipMode(GUI::Control::ClipToParentClient);
    child->RecomputeRectangles();
    // The child spans x 95 to 105 and the parent ends at 100, so 5 of its 10 pixels remain. The
    // height fits and stays 10.
    EXPECT_EQ(child->GetClippedRectangle(), GUI::NRectangle(95, 0, 5, 10));
}

TEST(Control, TabStopsSortStablyByIndexAndRenumber) {
    GUI::Control parent;
    auto a = Child(parent, "A");
    auto b = Child(parent, "B");
    auto c = Child(parent, "C");
    auto d = Child(parent, "D");
    // Every add sorts and renumbers, and a newcomer with index 0 ties with the first stop and
    // lands right behind it. A, B becomes 0, 1; C at 0 gives A, C, B; D at 0 gives A, D, C, B.
    EXPECT_EQ(TabOrder(parent), "ADCB");

    GUI::Control other;
    auto a2 = Child(other, "A");
    auto b2 = Child(other, "B");
    auto c2 = Child(other, "C");
    // Scripts set indices; the order waits for the next sort.
    a2->SetTabIndex(5);
    b2->SetTabIndex(0);
    c2->SetTabIndex(5);
    EXPECT_EQ(TabOrder(other), "ACB");
    // Adding D triggers the sort over A = 5, C = 5, B = 0, D = 9. B comes first, and A stays
    // before C because the sort keeps the earlier order of equal indices.
    auto d2 = Child(other, "D", 9);
    EXPECT_EQ(TabOrder(other), "BACD");
    // The gaps and the tie from 0, 5, 5, 9 are gone: after the sort the indices are 0 to 3.
    for (std::size_t index = 0; index < other.GetTabStops().size(); ++index)
        EXPECT_EQ(other.GetTabStops()[index]->GetTabIndex(), static_cast<std::int32_t>(index));
    // Unlike a changed index, a cleared tab stop shows in the list without another add.
    c2->SetTabStop(false);
    EXPECT_EQ(TabOrder(other), "BAD");
}

TEST(Control, AddingNothingOrItselfChangesNothing) {
    GUI::Control parent;
    parent.AddControl(nullptr);
    parent.AddControl(&parent);
    EXPECT_EQ(parent.GetChildCount(), 0u);
    EXPECT_EQ(parent.GetParent(), nullptr);
}

TEST(Control, SameSkinOrFontNameChangesOnceAndComparesCase) {
    Counting control;
    control.SetSkin("Blue");
    control.SetSkin("Blue");
    control.SetSkin("blue");
    // "Blue" counts once, its repeat is ignored, and "blue" counts again because case matters.
    EXPECT_EQ(control.skinChanges, 2);
    control.SetFont("Arial");
    control.SetFont("Arial");
    EXPECT_EQ(control.fontChanges, 1);
}

TEST(Control, FindChildByName) {
    GUI::Control parent;
    auto a = Child(parent, "A");
    auto b = Child(parent, "B");
    EXPECT_EQ(parent.FindChild("B"), b.Get());
    EXPECT_EQ(parent.FindChild("Z"), nullptr);
    // Two children have the indices 0 and 1, so 2 is the first one out of range and gives null.
    EXPECT_EQ(parent.GetChild(2), nullptr);
}
