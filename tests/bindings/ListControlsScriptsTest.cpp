// Scroll bars, list items, list boxes and combo boxes in scripts.
#include "BindingTestSupport.h"

#include "engine/RenderQueue.h"
#include "gui/HUD.h"

using namespace BindingTest;

namespace {

class ListControlScripts : public BindingsTest {
protected:
    RenderQueue m_Queue;
    GUI::HUD m_Hud;
};

struct Case {
    const char* expression;
    const char* result;
};

} // namespace

TEST_F(ListControlScripts, ScrollBarMethods) {
    ASSERT_EQ(Run(L, R"(
        f = Form.new()
        HUD.Get():AddForm(f)
        h = ScrollBar.new()
        v = ScrollBar.new(1)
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
    for (int frame = 0; frame < 2; ++frame) m_Hud.Update(1.0f / 60.0f);
}
