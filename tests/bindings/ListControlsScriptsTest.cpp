// Scroll bars, list items, list boxes and combo boxes in scripts.
#include "BindingTestSupport.h"

#include "engine/RenderQueue.h"
#include "gui/HUD.h"
#include "gui/ScrollBar.h"

namespace ListControlsScriptsTestFile {

using namespace BindingTest;

namespace {

// Each test builds its controls in Lua on a form added to HUD.Get(), compares what the getters
// return, then steps m_Hud from C++. Setup scripts use globals so that later Eval calls can reach
// the same objects.
class ListControlScripts : public BindingsTest {
protected:
    // Declared before m_Hud, so the queue is constructed first and destroyed last.
    RenderQueue m_Queue;
    GUI::HUD m_Hud;
};

// Eval returns text, so numbers and booleans are compared in their string form.
struct Case {
    const char* expression;
    const char* result;
};

} // namespace

TEST_F(ListControlScripts, ScrollBarMethods) {
    // Run returns the error message, empty on success. ASSERT stops the test here because the rows
    // below need these globals.
    ASSERT_EQ(Run(L, R"(
        f = Form.new()
        HUD.Get():AddForm(f)
        h = ScrollBar.new()
        v = ScrollBar:new(1)
        f:AddControl(h)
        f:AddControl(v)
        v:SetMaximum(0)
        h:SetMinimum(-3)
        h:SetSmallChange(20)
        h:SetValue(150)
        h:SetLargeChange()
        h:SetVisible(false)
    )"),
              "");
    // Values outside the range are adjusted, not refused: maximum 0 reads back as 1, minimum -3 as
    // 0, small change 20 as 10 and value 150 as 100. The last row counts results: a getter given a
    // surplus argument still returns one value.
    const Case cases[] = {
        {"v:GetMaximum()", "1"},
        {"v:GetLargeChange()", "1"},
        {"h:GetMinimum()", "0"},
        {"h:GetSmallChange()", "10"},
        {"h:GetLargeChange()", "10"},
        {"h:GetValue()", "100"},
        {"h:GetVisible()", "false"},
        {"h:GetTabStop()", "false"},
        {"h:GetSkin()", ""},
        {"v:GetParent() == f", "true"},
        {"f:GetControl(2) == v", "true"},
        {"select('#', h:GetValue(1))", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(L, c.expression), c.result) << c.expression;
    lua_getglobal(L, "v");
    GUI::ScrollBar* vertical = LuaBinding<GUI::ScrollBar>::CheckObject(L, -1);
    // Emptying the stack before the ASSERT means a failure returns with nothing left on it; the
    // global v still refers to the scroll bar.
    lua_settop(L, 0);
    ASSERT_NE(vertical, nullptr);
    // The 1 passed to ScrollBar:new selected this orientation.
    EXPECT_EQ(vertical->GetOrientation(), GUI::ScrollBar::Vertical);
    for (int frame = 0; frame < 2; ++frame) m_Hud.Update(1.0f / 60.0f);
}

TEST_F(ListControlScripts, ListItemsAndListBoxes) {
    // AddItem(5) and AddItem() raise no error and add nothing, so the list ends with three
    // entries.
    ASSERT_EQ(Run(L, R"(
        f = Form.new()
        HUD.Get():AddForm(f)
        l = ListBox.new()
        f:AddControl(l)
        a = ListItem:new("alpha", f)
        b = ListItem:new("beta")
        c = ListItem.new()
        c:SetName(42)
        c:SetData(b)
        l:AddItem(a)
        l:AddItem(b)
        l:AddItem(c)
        l:AddItem(5)
        l:AddItem()
    )"),
              "");
    // A missing index gives no result at all, while an index out of range gives nil. Entry 0 is
    // selected without any call to select it.
    const Case cases[] = {
        {"a:GetName()", "alpha"},
        {"a:GetData() == f", "true"},
        {"b:GetData() == nil", "true"},
        {"c:GetName()", "42"},
        {"c:GetData() == b", "true"},
        {"l:GetItemsCount()", "3"},
        {"l:GetItem(0) == a", "true"},
        {"l:GetItem(2.9) == c", "true"},  // truncated
        {"l:GetItem(3) == nil", "true"},  // outside the entries: nil
        {"l:GetItem(-1) == nil", "true"},
        {"select('#', l:GetItem())", "0"},
        {"l:GetSelectedIndex()", "0"},
        {"l:GetSelectedString()", "alpha"},
        {"l:GetSelectedData() == f", "true"},
        {"l:GetSkin()", ""},
        {"l:GetControlsCount()", "1"},  // its scroll bar
        {"ListItem:new('x', CreatePoint(1, 2)):GetData() == nil", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(L, c.expression), c.result) << c.expression;
    // Removing an item twice, or naming none, changes nothing: three entries become two, and index
    // 0 now shows beta.
    ASSERT_EQ(Run(L, "l:RemoveItem(a) l:RemoveItem(a) l:RemoveItem()"), "");
    EXPECT_EQ(Eval(L, "l:GetItemsCount() .. ' ' .. l:GetSelectedString()"), "2 beta");
    ASSERT_EQ(Run(L, "l:ClearItems()"), "");
    // The selected index is 0 for an empty list too, so it doesn't prove that an entry exists.
    EXPECT_EQ(Eval(L, "l:GetItemsCount() .. ' ' .. l:GetSelectedIndex()"), "0 0");
    EXPECT_EQ(Eval(L, "l:GetSelectedString()"), "");
    EXPECT_EQ(Eval(L, "l:GetSelectedData() == nil"), "true");
    for (int frame = 0; frame < 2; ++frame) m_Hud.Update(1.0f / 60.0f);
}

TEST_F(ListControlScripts, ComboBoxes) {
    ASSERT_EQ(Run(L, R"(
        f = Form.new()
        HUD.Get():AddForm(f)
        c = ComboBox.new()
        f:AddControl(c)
        c:SetWidth(150)
        a = ListItem:new("alpha", f)
        b = ListItem:new("beta")
        c:AddItem(a)
        c:AddItem(b)
        c:AddItem(7)
        c:SetText("typed")
    )"),
              "");
    const Case cases[] = {
        {"c:GetItemsCount()", "2"},
        {"c:GetItem(1) == b", "true"},
        {"c:GetItem(1.7) == b", "true"},
        {"c:GetItem(2) == nil", "true"},
        {"select('#', c:GetItem())", "0"},
        {"c:GetSelectedIndex()", "0"},
        {"c:GetSelectedString()", "alpha"},
        {"c:GetSelectedData() == f", "true"},
        {"c:GetText()", ""},  // the control's own text: SetText goes to the text box
        {"c:GetControl(1):GetText()", "typed"},
        {"c:GetControlsCount()", "3"},
        {"c:GetWidth()", "150"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(L, c.expression), c.result) << c.expression;
    // The call without an item is ignored, so only alpha goes and beta takes its place at index 0.
    ASSERT_EQ(Run(L, "c:RemoveItem(a) c:RemoveItem()"), "");
    EXPECT_EQ(Eval(L, "c:GetItemsCount() .. ' ' .. c:GetSelectedString()"), "1 beta");
    ASSERT_EQ(Run(L, "c:ClearItems()"), "");
    // ClearItems empties the text box as well as the list; the brackets make the empty text
    // visible.
    EXPECT_EQ(Eval(L, "c:GetItemsCount() .. ' [' .. c:GetControl(1):GetText() .. ']'"), "0 []");
    EXPECT_EQ(Eval(L, "c:GetSelectedData() == nil"), "true");
    for (int frame = 0; frame < 2; ++frame) m_Hud.Update(1.0f / 60.0f);
}

} // namespace ListControlsScriptsTestFile
