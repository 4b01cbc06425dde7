// The framework's drawing classes in scripts: Text, and the tile map with its bank and
// bank entries.
#include "BindingTestSupport.h"

#include "engine/BitmapFontCache.h"
#include "framework/Text.h"
#include "framework/TileMap.h"

#include <fstream>
#include <string>

namespace DrawingScriptsTestFile {

using namespace BindingTest;

namespace {

// Runs short Lua snippets against the script classes Text, TileMap, TileBank and TileBankEntry and
// compares what scripts read back with the state of the native objects behind them. A script
// stores each object it makes in a global, Global fetches the native pointer from there, and
// further snippets change the object while the test looks at both sides. Run yields an empty
// string when the snippet raised no error. Since scripts do not own what they construct, each test
// deletes its objects at its end, after its last snippet.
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

    // The tests do not use it by name. As a fixture member it is built anew for each test and
    // destroyed only after the test body, so it outlives the objects deleted there.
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
    // select('#', ...) counts the results, which tells a call that returns nothing (0) from one
    // that returns nil (1).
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
    // The position was set before Clone ran, so the 4 shows that game object state is copied along
    // with the text.
    EXPECT_FLOAT_EQ(copy->GetPositionX(), 4.0f);
    EXPECT_EQ(Eval(L, "Text.className"), "Text");

    ASSERT_EQ(Run(L, "b = Text:new('alone')"), "");
    auto* bare = Global<Kelvane::Text>("b");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetEngineText(), nullptr);
    EXPECT_EQ(Run(L, "b:SetText('x') b:SetHUDObject(true)"), "");
    // Without a font there is no engine text to hold the string, so neither 'alone' nor the later
    // 'x' can be read back.
    EXPECT_EQ(Eval(L, "b:GetText()"), "");
    EXPECT_EQ(Eval(L, "b:IsHUDObject()"), "false");
    EXPECT_NE(Run(L, "Text:new('a', {})"), "") << "the font name is checked by Lua";
    delete text;
    delete copy;
    delete bare;
}

TEST_F(DrawingScriptsTest, TileBankEntriesNameBankTilesByColumnAndRow) {
    ASSERT_EQ(Run(L, "e = TileBankEntry:new(2, 5) z = TileBankEntry:new(258.9, -1) u = TileBankEntry:new(7)"), "");
    auto* entry = Global<Kelvane::TileBankEntry>("e");
    ASSERT_NE(entry, nullptr);
    // The index is column * 16 + row: 2 * 16 + 5 = 37.
    EXPECT_EQ(entry->GetTileIndex(), 37);
    // 258.9 truncates to 258, which is 0x102 and keeps 0x02; -1 keeps 0xFF, which is 255.
    EXPECT_EQ(Eval(L, "z.Column .. ',' .. z.Row"), "2,255") << "truncated, low 8 bits kept";
    EXPECT_EQ(Eval(L, "u.Column .. ',' .. u.Row"), "0,0") << "one argument names tile (0, 0)";
    EXPECT_EQ(Run(L, "e.Column = 4 e.Row = 11"), "");
    // Writing the script fields changes the native entry itself: 4 * 16 + 11 = 75, or 0x4B.
    EXPECT_EQ(entry->GetTileIndex(), 0x4B);
    delete entry;
    delete Global<Kelvane::TileBankEntry>("z");
    delete Global<Kelvane::TileBankEntry>("u");
}

TEST_F(DrawingScriptsTest, TileMapMethodsEditCellsAndBankAnimationsTakeEntries) {
    // SetAnimation takes the tile to animate, the frame count n, then n entries, then n delays.
    ASSERT_EQ(Run(L, "bank = TileBank:new('no texture.png')\n"
                     "a = TileBankEntry:new(1, 0) b = TileBankEntry:new(2, 0) t = TileBankEntry:new(0, 3)\n"
                     "m = TileMap:new(20, 10, bank)\n"
                     "m:SetTile(100, 100, a) m:SetTile(-1, 0, b) m:SetFlipHorizontal(-1, 0, true)\n"
                     "bank:SetAnimation(t, 2, a, b, 0.5, 0.25)"),
              "");
    auto* map = Global<Kelvane::TileMap>("m");
    auto* bank = Global<Kelvane::TileBank>("bank");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetEngineMap(), nullptr);
    EXPECT_TRUE(map->IsScripted());
    EXPECT_EQ(Eval(L, "m:GetColumnsCount() .. 'x' .. m:GetRowsCount()"), "20x10");
    EXPECT_EQ(map->GetTile(19, 9).GetTileIndex(), 0x10);
    // Column -1 ends up in the last column, 19, and not in column 0; the flip given for -1 lands
    // on the same cell.
    EXPECT_EQ(map->GetTile(19, 0).GetTileIndex(), 0x20);
    EXPECT_EQ(Eval(L, "m:GetFlipHorizontal(19, 0)"), "true");
    EXPECT_EQ(Eval(L, "m:GetTile(19, 0).Column"), "2");
    EXPECT_EQ(Eval(L, "m:GetVisibleTile(19, 0)"), "true");
    EXPECT_EQ(Run(L, "m:SetVisibleTile(19, 0, false) m:SetFlipVertical(0, 0, true) m:SetHUDObject(true)"), "");
    EXPECT_EQ(Eval(L, "m:GetVisibleTile(19, 0)"), "false");
    EXPECT_EQ(Eval(L, "m:GetFlipVertical(0, 0)"), "true");
    EXPECT_EQ(Eval(L, "m:IsHUDObject()"), "true");
    EXPECT_EQ(Run(L, "m:ShowAllTiles()"), "");
    EXPECT_TRUE(map->IsTileVisible(5, 5));
    EXPECT_EQ(Run(L, "m:HideAllTiles()"), "");
    EXPECT_FALSE(map->IsTileVisible(5, 5));

    // Entry t is (0, 3), so its slot is 0 * 16 + 3. The reference stays bound to the bank's slot,
    // so the size check after the rejected call reads the current state.
    const Engine::TileAnimation& slot = bank->GetEngineBank()->GetSlot(0x03);
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_EQ(slot[0].tile, 0x10);
    EXPECT_FLOAT_EQ(slot[0].delay, 0.5f);
    EXPECT_EQ(slot[1].tile, 0x20);
    EXPECT_FLOAT_EQ(slot[1].delay, 0.25f);
    // A non-entry among the entries changes nothing; n = 0 stops the animation.
    EXPECT_EQ(Run(L, "bank:SetAnimation(t, 2, a, 5, 0.5, 0.25)"), "");
    EXPECT_EQ(slot.size(), 2u);
    EXPECT_EQ(Run(L, "bank:SetAnimation(t, 0, a, 1)"), "");
    EXPECT_TRUE(bank->GetEngineBank()->GetSlot(0x03).empty());

    // Too few arguments, or a third argument that is no entry, do nothing.
    EXPECT_EQ(Eval(L, "select('#', m:SetTile(0, 0))"), "0");
    EXPECT_EQ(Eval(L, "select('#', m:GetTile(0))"), "0");
    EXPECT_EQ(Run(L, "m:SetTile(0, 0, bank)"), "");
    // HideAllTiles ran before, so the cell was hidden; passing a bank as the tile raises no error
    // and leaves it that way.
    EXPECT_FALSE(map->IsTileVisible(0, 0));
    EXPECT_NE(Run(L, "m:SetTile('x', 0, a)"), "") << "columns and rows are checked by Lua";

    EXPECT_EQ(Run(L, "c = m:Clone()"), "");
    auto* copy = Global<Kelvane::TileMap>("c");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTile(19, 9).GetTileIndex(), 0x10);

    // Other argument counts, sizes below 1 and a third argument that is no bank give
    // objects without a map, on which every method is harmless.
    ASSERT_EQ(Run(L, "n1 = TileMap:new(3, 3) n2 = TileMap:new(0, 3, bank) n3 = TileMap:new(3, 3, a)\n"
                     "n4 = TileMap:new(-5, 2, bank)\n"
                     "n1:SetTile(0, 0, a) n1:ShowAllTiles() x = n1:GetTile(0, 0) n2:SetVisibleTile(0, 0, true)"),
              "");
    EXPECT_EQ(Eval(L, "n1:GetColumnsCount()"), "0");
    // In turn: no bank given, zero columns, an entry in place of the bank, a negative column
    // count.
    for (const char* name : {"n1", "n2", "n3", "n4"}) {
        auto* bare = Global<Kelvane::TileMap>(name);
        ASSERT_NE(bare, nullptr) << name;
        EXPECT_EQ(bare->GetEngineMap(), nullptr) << name;
        delete bare;
    }
    // Both maps go before the bank, so no map outlives the bank it was made with.
    delete map;
    delete copy;
    delete bank;
    for (const char* name : {"a", "b", "t"}) delete Global<Kelvane::TileBankEntry>(name);
}

TEST_F(DrawingScriptsTest, TileMapFromAFileGivenToTheScriptConstructor) {
    const std::string path = ::testing::TempDir() + "draw_script_map.txt";
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the constructor reads it. Binary mode keeps each \r\n as written.
    std::ofstream(path, std::ios::binary) << "W: 2\r\nH: 1\r\nDim: 16\r\nTiles count:1\r\n\r\n#Tile 0\r\n"
                                             "Pos:3 4\r\nCnt: 1\r\nDurations: 1\r\nFrame tiles: 0\r\nIds:0\r\n"
                                             "\r\nCells count:1\r\n(1,0,3,4)\r\n";
    ASSERT_EQ(Run(L, "bank = TileBank:new('none.png') m = TileMap:new(2, 1, bank, '" + path + "')"), "");
    auto* map = Global<Kelvane::TileMap>("m");
    ASSERT_NE(map, nullptr);
    // The cell line (1,0,3,4) puts tile column 3, row 4 into cell (1, 0): 3 * 16 + 4 = 0x34.
    EXPECT_EQ(map->GetTile(1, 0).GetTileIndex(), 0x34);
    EXPECT_TRUE(map->IsTileVisible(1, 0));
    EXPECT_FALSE(map->IsTileVisible(0, 0));
    delete map;
    delete Global<Kelvane::TileBank>("bank");
}

} // namespace DrawingScriptsTestFile
