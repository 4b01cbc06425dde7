// Where the GUI finds its data: the directories below "Resources" beside the executable
// and the paths of named skins, fonts, images, cursors and overlays. They only build
// strings, joined with '/'; opening goes through the platform's path resolver, which
// also finds a file whose letter case differs. Scripts get them as the library "GUI".
#pragma once

#include "core/String.h"

struct luaL_Reg;

namespace GUI {

Core::String GetSkinsPath();
// The overlays lie inside the skins directory.
Core::String GetOverlaysPath();
Core::String GetFontsPath();
Core::String GetFormsPath();
Core::String GetCursorsPath();
// fonts path/name/name: the stem to which the font loader adds its extensions.
Core::String GetFontPathFromName(const Core::String& name);
// skins path/name/name: the stem of a skin's ".gui" and ".png" files.
Core::String GetSkinPathFromName(const Core::String& name);
// A plain picture in the skins directory, such as "White.png".
Core::String GetImagePathFromName(const Core::String& name);
Core::String GetCursorPathFromName(const Core::String& name);
Core::String GetOverlayPathFromName(const Core::String& name);

// The functions of the script library "GUI", ended by an empty entry.
const luaL_Reg* GetScriptLibraryFunctions();

} // namespace GUI
