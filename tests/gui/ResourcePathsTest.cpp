// GUI resource paths: how they are built, and that the files they name are found
// whatever the separators and letter case.
#include "GuiTestSupport.h"

#include "core/File.h"
#include "gui/GuiImage.h"
#include "gui/ResourcePaths.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

std::string Executable() { return PAL::GetExecutableDirectory(); }

} // namespace

TEST(ResourcePaths, DirectoriesAndNamedPaths) {
    const std::string e = Executable();
    struct Case {
        const char* name;
        Core::String path;
        std::string expected;
    } cases[] = {
        {"skins", GUI::GetSkinsPath(), e + "/Resources/Skins"},
        {"overlays", GUI::GetOverlaysPath(), e + "/Resources/Skins/Overlays"},
        {"fonts", GUI::GetFontsPath(), e + "/Resources/Fonts"},
        {"forms", GUI::GetFormsPath(), e + "/Resources/Forms"},
        {"cursors", GUI::GetCursorsPath(), e + "/Resources/Cursors"},
        {"skin", GUI::GetSkinPathFromName("DefaultButtonSkin"),
         e + "/Resources/Skins/DefaultButtonSkin/DefaultButtonSkin"},
        {"scroll bar skin", GUI::GetSkinPathFromName("DefaultVerticalScroolbarSkin"),
         e + "/Resources/Skins/DefaultVerticalScroolbarSkin/DefaultVerticalScroolbarSkin"},
        {"font", GUI::GetFontPathFromName("DefaultFont"), e + "/Resources/Fonts/DefaultFont/DefaultFont"},
        {"image", GUI::GetImagePathFromName("White.png"), e + "/Resources/Skins/White.png"},
        {"cursor", GUI::GetCursorPathFromName("Arrow.png"), e + "/Resources/Cursors/Arrow.png"},
        {"overlay", GUI::GetOverlayPathFromName("Glow.png"), e + "/Resources/Skins/Overlays/Glow.png"},
        // An empty name leaves the separators: one, or two for the stems.
        {"empty image", GUI::GetImagePathFromName(""), e + "/Resources/Skins/"},
        {"empty skin", GUI::GetSkinPathFromName(""), e + "/Resources/Skins//"},
        {"empty font", GUI::GetFontPathFromName(""), e + "/Resources/Fonts//"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(c.path), c.expected) << c.name;
}

TEST(ResourcePaths, SkinFilesAreFoundWhateverTheCaseAndSeparators) {
    // The skin's folder and files exist in other letter cases than the name asks for.
    const std::string folder = Executable() + "/Resources/Skins/gui_case_probe";
    std::filesystem::create_directories(folder);
    GuiTest::WriteBytes(folder + "/GUI_CASE_PROBE.gui",
                        GuiTest::SkinFileBytes({GuiTest::MakeFrame(0, 0, 16, 16, 4, 12, 4, 12)}));
    const Core::String stem = GUI::GetSkinPathFromName("Gui_Case_Probe");

    GUI::GuiImage image(stem, Math::Point2D(32, 32), new GuiTest::FakeTexture(16, 16));
    EXPECT_EQ(image.GetFrameCount(), 1u);

    // The same stem written with backslashes, as saved records hold it.
    std::string backslashed(stem);
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    GUI::GuiImage fromRecord(backslashed.c_str(), Math::Point2D(32, 32), new GuiTest::FakeTexture(16, 16));
    EXPECT_EQ(fromRecord.GetFrameCount(), 1u);
    std::filesystem::remove_all(folder);
}
