// The GUI in scripts: "NRectangle" with its methods and size tables, and the library "GUI".
#include "BindingTestSupport.h"

#include "bindings/ScriptRegistry.h"
#include "gui/NRectangle.h"
#include "gui/ResourcePaths.h"
#include "gui/SizeTable.h"

namespace GuiScriptsTestFile {

using namespace BindingTest;

namespace {

// Exposes one C++ rectangle to Lua as the global r, so a test can change it from a script and
// check m_Rectangle directly, or the other way round. Rectangles that a script makes itself go
// through Adopt into m_Made and are deleted in TearDown.
class GuiScripts : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        m_Rectangle.PushToLua(L);
        lua_setglobal(L, "r");
    }
    void TearDown() override {
        // The globals that named these rectangles are stale from here on, so no script may run
        // after this loop.
        for (GUI::NRectangle* made : m_Made) delete made;
        BindingsTest::TearDown();
    }
    // Scripts never own the rectangles they get: the test frees what its scripts made.
    void Adopt(const char* global) {
        // The type check reads the top of the stack, and lua_settop(L, 0) then clears the whole
        // stack rather than one value. The order of the Adopt calls fixes the index in m_Made.
        lua_getglobal(L, global);
        m_Made.push_back(LuaBinding<GUI::NRectangle>::CheckObject(L, -1));
        lua_settop(L, 0);
    }

    // The values are left, bottom, width and height, so the right edge is 10 + 20 = 30 and the top
    // is also 30.
    GUI::NRectangle m_Rectangle{10, 10, 20, 20};
    std::vector<GUI::NRectangle*> m_Made;
};

} // namespace

TEST_F(GuiScripts, RectangleMethodsReadAndWriteTheRectangle) {
    // Eval gives its result as text, so numbers and booleans are both compared as strings.
    struct Case {
        const char* expression;
        const char* result;
    } reads[] = {
        {"r:GetLeft()", "10"},          {"r:GetRight()", "30"},        {"r:GetTop()", "30"},
        {"r:IsInside(10, 10)", "true"}, {"r:IsInside(30.1, 15)", "false"},
        {"r:IsValid()", "true"},        {"r:GetPosition().X", "10"},   {"r:GetSize().Width", "20"},
        {"r:GetSize().className", "Size"},
        // Wrong arguments give no values.
        {"select('#', r:IsInside('a', 1))", "0"}, {"select('#', r:IsInside(1))", "0"},
    };
    for (const Case& c : reads) EXPECT_EQ(Eval(L, c.expression), c.result) << c.expression;

    // The position (1, 2) moved by (1, 1) ends at (2, 3), and the size stays 30 by 40.
    ASSERT_EQ(Run(L, "r:SetPosition(CreatePoint(1, 2)) r:SetSize(CreateSize(30, 40)) r:Translate(1, 1)"), "");
    EXPECT_FALSE(m_Rectangle != GUI::NRectangle(2, 3, 30, 40));
    // The last call passes a string as the width: it raises no error and leaves the 7 set before
    // it.
    ASSERT_EQ(Run(L, "r:SetLeft(5) r:SetBottom(6) r:SetWidth(7) r:SetHeight(8) r:SetWidth('x')"), "");
    EXPECT_FALSE(m_Rectangle != GUI::NRectangle(5, 6, 7, 8));
    // A size that is not a table reads as 0 x 0; a table without numbers is an error.
    ASSERT_EQ(Run(L, "r:SetSize(5)"), "");
    EXPECT_EQ(m_Rectangle.GetWidth(), 0.0f);
    // Run returns the error text, and an empty string on success, so a non-empty result here means
    // the script failed.
    EXPECT_NE(Run(L, "r:SetSize({ Width = 'wide' })"), "");
    ASSERT_EQ(Run(L, "r:SetLeft(3) r:LuaZeroize()"), "");
    EXPECT_FALSE(m_Rectangle != GUI::NRectangle());
}

TEST_F(GuiScripts, IntersectAndScriptConstructionMakeNewRectangles) {
    // Rectangle a covers 0 to 10 each way and b covers 5 to 15, so they share the square from 5 to
    // 10. The receiver r, at 10 to 30, has no part in the result.
    ASSERT_EQ(Run(L, "a = NRectangle() a:SetSize(CreateSize(10, 10)) "
                     "b = NRectangle() b:SetPosition(CreatePoint(5, 5)) b:SetSize(CreateSize(10, 10)) "
                     "c = r:Intersect(a, b)"),
              "");
    // All three are adopted before the first check, so they are freed even when a check fails.
    // This order puts c at m_Made[2].
    Adopt("a");
    Adopt("b");
    Adopt("c");
    EXPECT_FALSE(*m_Made[2] != GUI::NRectangle(5, 5, 5, 5));
    EXPECT_EQ(Eval(L, "c:IsValid()"), "true");
    // select('#', ...) counts the returned values, which tells a call that returns nothing from
    // one that returns nil.
    EXPECT_EQ(Eval(L, "select('#', r:Intersect(a))"), "0");
    EXPECT_EQ(Eval(L, "select('#', r:Intersect(a, 4))"), "0");
}

TEST_F(GuiScripts, GuiLibraryBuildsThePaths) {
    // The expected paths come from the C++ functions themselves, so this checks that scripts get
    // the same answers, not what the paths are. The number 12 is accepted as the name "12".
    struct Case {
        const char* expression;
        Core::String expected;
    } cases[] = {
        {"GUI.GetSkinsPath()", GUI::GetSkinsPath()},
        {"GUI.GetOverlaysPath()", GUI::GetOverlaysPath()},
        {"GUI.GetFontsPath()", GUI::GetFontsPath()},
        {"GUI.GetCursorsPath()", GUI::GetCursorsPath()},
        {"GUI.GetFormsPath()", GUI::GetFormsPath()},
        {"GUI.GetFontPathFromName('DefaultFont')", GUI::GetFontPathFromName("DefaultFont")},
        {"GUI.GetSkinPathFromName('DefaultButtonSkin')", GUI::GetSkinPathFromName("DefaultButtonSkin")},
        {"GUI.GetImagePathFromName('White.png')", GUI::GetImagePathFromName("White.png")},
        {"GUI.GetCursorPathFromName('Arrow.png')", GUI::GetCursorPathFromName("Arrow.png")},
        {"GUI.GetOverlayPathFromName(12)", GUI::GetOverlayPathFromName("12")},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(L, c.expression), std::string(c.expected)) << c.expression;
    // A missing name gives no values, while a table in its place is a script error.
    EXPECT_EQ(Eval(L, "select('#', GUI.GetSkinPathFromName())"), "0");
    EXPECT_NE(Run(L, "GUI.GetSkinPathFromName({})"), "");
}

TEST_F(GuiScripts, SlotsOfTheLibraryAndTheRectangle) {
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    // -1 stands for "not found"; the two assertions after the loop stop the test before it could
    // be used as an index.
    int library = -1;
    int rectangle = -1;
    for (int i = 0; i < count; ++i) {
        if (entries[i].slot == BindingSlot::GuiLibrary) library = i;
        if (entries[i].slot == BindingSlot::NRectangle) rectangle = i;
    }
    ASSERT_GE(library, 0);
    ASSERT_GE(rectangle, 0);
    EXPECT_STREQ(entries[library].name, "GUI");
    EXPECT_STREQ(entries[rectangle].name, "NRectangle");
    // A class the fixed order has no place for is built after all of it.
    EXPECT_GT(static_cast<int>(BindingSlot::NRectangle), static_cast<int>(BindingSlot::RandomLibrary));
}

} // namespace GuiScriptsTestFile
