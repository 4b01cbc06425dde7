// The framework's drawing classes in scripts: Text, and the tile map with its bank and
// bank entries.
#include "BindingTestSupport.h"

#include "engine/BitmapFontCache.h"
#include "framework/Text.h"

#include <string>

namespace BindingTest {

namespace {

class DrawingScriptsTest : public BindingsTest {
protected:
    // The object of class T held by the global `name`, which scripts made and never own.
    template <class T>
    T* Global(const char* name) {
        lua_getglobal(L, name);
        T* object = LuaBinding<T>::CheckObject(L, -1);
        lua_pop(L, 1);
        return object;
    }

    BitmapFontCache m_Fonts;
};

} // namespace

TEST_F(DrawingScriptsTest, TextMethodsAndAnObjectWithoutAFont) {
    ASSERT_EQ(Run(L, "t = Text:new('Score', 'Fonts/Title/Title')"), "");
    auto* text = Global<Kelvane::Text>("t");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetEngineText(), nullptr);
    EXPECT_TRUE(text->IsScripted());
    EXPECT_STREQ(text->GetEngineText()->GetFont()->GetName().c_str(), "Fonts/Title/Title");
    EXPECT_EQ(Eval(L, "t:GetText()"), "Score");
    EXPECT_EQ(Run(L, "t:SetText('Lives 3') t:SetHUDObject(true)"), "");
    EXPECT_STREQ(text->GetText().c_str(), "Lives 3");
    EXPECT_TRUE(text->GetEngineText()->IsScreenSpace());
    EXPECT_EQ(Eval(L, "t:IsHUDObject()"), "true");
    // Wrong or missing arguments change nothing and return nothing.
    EXPECT_EQ(Eval(L, "select('#', t:SetText())"), "0");
    EXPECT_EQ(Eval(L, "select('#', t:SetText({}))"), "0");
    EXPECT_EQ(Eval(L, "select('#', t:SetHUDObject())"), "0");
    EXPECT_TRUE(text->IsHUDObject());
    EXPECT_STREQ(text->GetText().c_str(), "Lives 3");
    // The game object's methods are there too, and a copy is a Text of its own.
    EXPECT_EQ(Run(L, "t:SetPositionX(4) c = t:Clone()"), "");
    auto* copy = Global<Kelvane::Text>("c");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy->GetText().c_str(), "Lives 3");
    EXPECT_FLOAT_EQ(copy->GetPositionX(), 4.0f);
    EXPECT_EQ(Eval(L, "Text.className"), "Text");

    ASSERT_EQ(Run(L, "b = Text:new('alone')"), "");
    auto* bare = Global<Kelvane::Text>("b");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetEngineText(), nullptr);
    EXPECT_EQ(Run(L, "b:SetText('x') b:SetHUDObject(true)"), "");
    EXPECT_EQ(Eval(L, "b:GetText()"), "");
    EXPECT_EQ(Eval(L, "b:IsHUDObject()"), "false");
    EXPECT_NE(Run(L, "Text:new('a', {})"), "") << "the font name is checked by Lua";
    delete text;
    delete copy;
    delete bare;
}

} // namespace BindingTest
