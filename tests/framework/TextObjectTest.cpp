// Text objects: the font taken from the font cache and named in the record by its last
// path component, records read back byte for byte, font names from records kept inside
// the fonts directory, the HUD flag, the colour of each frame, and a drawn text line.
#include "core/ClassRegistry.h"
#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "framework/Text.h"
#include "platform/FileSystem.h"
#include "DrawFixture.h"
#include "lua.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextObjectTestFile {

using Core::SmartPointer;

namespace {

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// A font's directory and its file stem share one name: "Title" gives a path ending in
// \Resources\Fonts\Title\Title.
std::string FontPath(const std::string& name) {
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Fonts\\" + name + "\\" + name;
}

class TextObject : public ::testing::Test {
protected:
    // Writes the text as an object record, reads a new object from it and writes that one again.
    // Comparing the two records catches a field that is saved but not restored. The first record
    // goes out through `bytes`, and the result is null if no object came back.
    SmartPointer<Kelvane::Text> RoundTrip(Kelvane::Text& text, std::vector<std::uint8_t>& bytes) {
        Core::MemoryFile out;
        out.WriteObject(&text);
        bytes = Bytes(out);
        Core::MemoryFile in(out.GetData(), out.GetSize());
        SmartPointer<Kelvane::Text> loaded;
        in >> loaded;
        EXPECT_FALSE(in.HasFailed());
        // Nothing may be left over, or whatever follows this object in a larger file would be read
        // from the wrong place.
        EXPECT_EQ(in.GetBytesLeft(), 0u);
        if (loaded) {
            Core::MemoryFile again;
            again.WriteObject(loaded.Get());
            EXPECT_EQ(Bytes(again), bytes) << "the record is not written back byte for byte";
        }
        return loaded;
    }

    // The tests never name this member. It is here so that a font cache exists from before a
    // test's first text until after its last one is gone.
    BitmapFontCache m_Fonts;
};

} // namespace

TEST_F(TextObject, FontNamedByItsLastComponentAndLoadedFromTheFontsDirectory) {
    // The constructor takes the font path as given, whereas the record keeps only its last
    // component. The font's name therefore differs after loading, here FontPath("Title"), while
    // the record bytes stay the same.
    SmartPointer<Kelvane::Text> text(new Kelvane::Text("Hello", "Fonts\\Title\\Title"));
    ASSERT_NE(text->GetEngineText(), nullptr);
    EXPECT_EQ(text->GetEngineText()->GetParent(), &text->GetNode());
    EXPECT_STREQ(text->GetEngineText()->GetFont()->GetName().c_str(), "Fonts\\Title\\Title");
    text->SetHUDObject(true);
    text->SetVisible(false);

    std::vector<std::uint8_t> bytes;
    SmartPointer<Kelvane::Text> loaded = RoundTrip(*text, bytes);
    ASSERT_TRUE(loaded);
    // The record ends with "Hello", "Title" and the HUD flag.
    const std::uint8_t tail[] = {5, 0, 0, 0, 'H', 'e', 'l', 'l', 'o', 5, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 1};
    ASSERT_GE(bytes.size(), sizeof(tail));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - sizeof(tail), bytes.end()),
              std::vector<std::uint8_t>(tail, tail + sizeof(tail)));
    EXPECT_STREQ(loaded->GetText().c_str(), "Hello");
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_TRUE(loaded->GetEngineText()->IsScreenSpace());
    EXPECT_FALSE(loaded->GetEngineText()->IsVisible()) << "the text follows the object's visibility";
    ASSERT_TRUE(loaded->GetEngineText()->GetFont());
    EXPECT_EQ(std::string(loaded->GetEngineText()->GetFont()->GetName().c_str()), FontPath("Title"));
}

// Font names come from saved games: only the last component counts, so no name reaches
// outside the fonts directory; one that keeps nothing gives the default font.
TEST_F(TextObject, RecordFontNamesStayInsideTheFontsDirectory) {
    struct Case {
        const char* saved;
        std::string path;
    };
    // Both kinds of slash separate components. "C:\Windows\Font" is accepted because its last
    // component is plain "Font", while "C:Font" has no separator, keeps its colon and is refused.
    // "a\" ends in a separator, so its last component is empty.
    const Case cases[] = {
        {"Title", FontPath("Title")},
        {"../../../etc/passwd", FontPath("passwd")},
        {"..\\..\\Secret", FontPath("Secret")},
        {"/abs/Font", FontPath("Font")},
        {"C:\\Windows\\Font", FontPath("Font")},
        {"C:Font", ""},
        {"..", ""},
        {"Fonts/..", ""},
        {".", ""},
        {"a\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(std::string(Kelvane::Text::GetRecordFontPath(c.saved).c_str()), c.path);
    }

    // Through a record: the hostile name is cut before the font cache sees it.
    Kelvane::Text text("x", "any");
    Core::MemoryFile out;
    text.Save(out);
    std::vector<std::uint8_t> bytes = Bytes(out);
    // Replace the trailing font name "any" with a climbing one.
    bytes.resize(bytes.size() - (4 + 3 + 1));
    Core::MemoryFile patched;
    patched.Write(bytes.data(), bytes.size());
    Core::WriteString(patched, "..\\..\\..\\evil");
    patched.WriteByte(0);
    Core::MemoryFile in(patched.GetData(), patched.GetSize());
    Kelvane::Text loaded("", "");
    loaded.Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(std::string(loaded.GetEngineText()->GetFont()->GetName().c_str()), FontPath("evil"));
}

TEST_F(TextObject, ScriptMadeWithoutAFontHasNoTextUntilLoaded) {
    lua_State* state = luaL_newstate();
    lua_pushstring(state, "only the text");
    // With the text as its sole argument and no font, the script constructor makes no engine text.
    // The Lua state is closed straight after, so nothing below may depend on it.
    Kelvane::Text bare(state);
    lua_close(state);
    EXPECT_EQ(bare.GetEngineText(), nullptr);
    EXPECT_TRUE(bare.IsScripted());
    // Without an engine text there is nowhere to keep these values, so the setters do nothing and
    // the getters answer with an empty string and false. Updating and cloning must cope with the
    // null as well.
    bare.SetText("ignored");
    bare.SetHUDObject(true);
    EXPECT_STREQ(bare.GetText().c_str(), "");
    EXPECT_FALSE(bare.IsHUDObject());
    bare.FrameUpdate(0.1f);
    SmartPointer<Core::Object> copy(bare.Clone());
    EXPECT_EQ(static_cast<Kelvane::Text*>(copy.Get())->GetEngineText(), nullptr);

    // Its record is an empty text in the default font; reading it gives an engine text.
    Core::MemoryFile out;
    bare.Save(out);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    bare.Load(in);
    ASSERT_FALSE(in.HasFailed());
    ASSERT_NE(bare.GetEngineText(), nullptr);
    EXPECT_EQ(bare.GetEngineText()->GetParent(), &bare.GetNode());
}

TEST_F(TextObject, CopyHasItsOwnNodeAndColourReachesTheNodeEachFrame) {
    Kelvane::Text text("abc", "f");
    text.SetColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    text.SetOpacity(0.25f);
    // The setters change the object alone. The engine text still has opacity 1 here and takes over
    // colour and opacity in FrameUpdate.
    EXPECT_FLOAT_EQ(text.GetEngineText()->GetOpacity(), 1.0f);
    text.FrameUpdate(0.016f);
    EXPECT_FLOAT_EQ(text.GetEngineText()->GetOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(text.GetEngineText()->GetColor().r, 0.0f);

    SmartPointer<Kelvane::Text> copy(static_cast<Kelvane::Text*>(text.Clone()));
    ASSERT_NE(copy->GetEngineText(), nullptr);
    EXPECT_NE(copy->GetEngineText(), text.GetEngineText());
    EXPECT_EQ(copy->GetEngineText()->GetFont(), text.GetEngineText()->GetFont()) << "the font is shared";
    // The copy already shows the opacity that the original's node had been given, without a
    // FrameUpdate of its own.
    EXPECT_FLOAT_EQ(copy->GetEngineText()->GetOpacity(), 0.25f);
    copy->SetText("changed");
    EXPECT_STREQ(text.GetText().c_str(), "abc");

    // An object made by class name gets the default font and an engine text at once, unlike one
    // made by a script without a font.
    SmartPointer<Core::Object> made(Core::CreateByName("Kelvane::Text"));
    auto* fromRegistry = dynamic_cast<Kelvane::Text*>(made.Get());
    ASSERT_NE(fromRegistry, nullptr);
    ASSERT_NE(fromRegistry->GetEngineText(), nullptr);
    EXPECT_EQ(std::string(fromRegistry->GetEngineText()->GetFont()->GetName().c_str()), FontPath("DefaultFont"));
}

TEST_F(TextObject, NetworkRecordsCarryTheTextAndTheHudFlag) {
    Kelvane::Text sender("score 10", "f");
    // The flag is set on the sender before the full record is written, so the receiver's false
    // further down shows that NetworkSave leaves it out. It arrives with the NetworkSyncSend
    // record.
    sender.SetHUDObject(true);
    Kelvane::Text receiver("", "f");

    Core::MemoryFile full;
    sender.NetworkSave(full);
    Core::MemoryFile fullIn(full.GetData(), full.GetSize());
    receiver.NetworkLoad(fullIn);
    EXPECT_FALSE(fullIn.HasFailed());
    EXPECT_EQ(fullIn.GetBytesLeft(), 0u);
    EXPECT_STREQ(receiver.GetText().c_str(), "score 10");
    EXPECT_FALSE(receiver.IsHUDObject()) << "the full record has no flag";

    // An empty text has to be sent like any other. If it were taken for "no change", the receiver
    // would go on showing "score 10".
    sender.SetText("");
    Core::MemoryFile tick;
    sender.NetworkSyncSend(tick);
    Core::MemoryFile tickIn(tick.GetData(), tick.GetSize());
    receiver.NetworkSyncReceive(tickIn);
    EXPECT_FALSE(tickIn.HasFailed());
    EXPECT_EQ(tickIn.GetBytesLeft(), 0u);
    EXPECT_STREQ(receiver.GetText().c_str(), "") << "an empty text empties the receiver";
    EXPECT_TRUE(receiver.IsHUDObject());

    // A record cut short changes nothing.
    Core::MemoryFile cut(tick.GetData(), tick.GetSize() - 1);
    // The record carries an empty text, so a receiver that applied it before noticing the lost
    // byte would end up empty. The text "kept" tells the two apart: the whole record must be read
    // before any of it is applied.
    receiver.SetText("kept");
    receiver.NetworkSyncReceive(cut);
    EXPECT_TRUE(cut.HasFailed());
    EXPECT_STREQ(receiver.GetText().c_str(), "kept");
}

TEST_F(TextObject, DamagedRecordsFail) {
    Kelvane::Text text("some text", "font");
    Core::MemoryFile out;
    out.WriteObject(&text);
    // The cuts are 1, 4, 7, 10 and 13 bytes. They end the record before the flag, within the
    // letters of "font", within that name's length and, for the last two, within "some text".
    for (std::size_t cut = 1; cut < 16; cut += 3) {
        Core::MemoryFile in(out.GetData(), out.GetSize() - cut);
        SmartPointer<Core::Object> loaded(in.ReadObject());
        EXPECT_TRUE(in.HasFailed()) << "cut by " << cut;
    }
    // A text length far beyond the bytes left.
    std::vector<std::uint8_t> bytes = Bytes(out);
    // Counts back over the flag (1), "font" and its length (4 + 4) and "some text" and its length
    // (9 + 4) to where the text's length begins. Changing its highest byte turns 9 into
    // 0x7F000009, over two billion, which must be refused by comparing it with the bytes left.
    const std::size_t textLength = bytes.size() - (4 + 9 + 4 + 4 + 1);
    bytes[textLength + 3] = 0x7F;
    Core::MemoryFile in(bytes.data(), bytes.size());
    SmartPointer<Core::Object> loaded(in.ReadObject());
    EXPECT_TRUE(in.HasFailed());
}

class TextPixels : public DrawTest::DrawFixture {};

TEST_F(TextPixels, TextLineDrawsInTheObjectsColour) {
    // This fixture does not derive from TextObject, so it needs a font cache of its own, declared
    // before the text so that it is destroyed after it.
    BitmapFontCache fonts;
    Open(64, 64);
    AddCamera(0, 0);
    const std::string stem = DrawTest::TempPath("font");
    DrawTest::WriteBlockFont(stem, "A");  // only 'A' is inked
    SmartPointer<Kelvane::Text> text(new Kelvane::Text("A A", stem.c_str()));
    // Other tests name fonts without having files for them, and a text can be made that way.
    // Pixels need a font that was really loaded, so the test stops here if it was not.
    ASSERT_TRUE(text->GetEngineText()->GetFont()->IsDescriptionLoaded());
    text->SetColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // The camera at 0,0 puts the world origin at pixel 32,32, so the line starts at x = 32 - 24 =
    // 8. Samples at 16, 32 and 48 are then the middles of three cells 16 wide: A, blank, A.
    text->SetPosition(Math::Point2D(-24.0f, -8.0f));
    Show(*text);

    RenderFrame();
    EXPECT_PIXEL(16, 32, DrawTest::kGreen);
    EXPECT_PIXEL(32, 32, DrawTest::kBlack);  // the blank
    EXPECT_PIXEL(48, 32, DrawTest::kGreen);
    EXPECT_PIXEL(16, 44, DrawTest::kBlack);  // above the line

    text->SetColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Two blanks move the ink to the third cell alone. The first cell turning black shows that the
    // old glyphs are gone and not merely drawn over.
    text->SetText("  A");
    RenderFrame();
    EXPECT_PIXEL(16, 32, DrawTest::kBlack);
    EXPECT_PIXEL(48, 32, DrawTest::kRed);
}

} // namespace TextObjectTestFile
