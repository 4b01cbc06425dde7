// GUI resource paths (see ResourcePaths.h).
#include "gui/ResourcePaths.h"

#include "platform/FileSystem.h"

namespace GUI {

namespace {

// Builds the GUI's resource paths by joining directory and file names with '/'. Each directory
// function starts from the executable's directory, asked for anew on every call, and the named
// variants append to one of those directories without checking that anything exists there.
Core::String Join(const Core::String& directory, const Core::String& name) {
    return directory + Core::String("/") + name;
}

// The executable's directory + "/Resources"; the root directory gives "/Resources".
Core::String GetResourcesPath() {
    Core::String base(PAL::GetExecutableDirectory());
    // Join() adds its own separator, so "/app/" would otherwise give "/app//Resources".
    if (!base.empty() && base.back() == '/') base.pop_back();
    return Join(base, Core::String("Resources"));
}

} // namespace

Core::String GetSkinsPath() { return Join(GetResourcesPath(), Core::String("Skins")); }
Core::String GetOverlaysPath() { return Join(GetSkinsPath(), Core::String("Overlays")); }
Core::String GetFontsPath() { return Join(GetResourcesPath(), Core::String("Fonts")); }
Core::String GetFormsPath() { return Join(GetResourcesPath(), Core::String("Forms")); }
Core::String GetCursorsPath() { return Join(GetResourcesPath(), Core::String("Cursors")); }

Core::String GetFontPathFromName(const Core::String& name) { return Join(Join(GetFontsPath(), name), name); }
// The name serves as both folder and file stem: "Blue" gives ".../Resources/Skins/Blue/Blue".
Core::String GetSkinPathFromName(const Core::String& name) { return Join(Join(GetSkinsPath(), name), name); }
Core::String GetImagePathFromName(const Core::String& name) { return Join(GetSkinsPath(), name); }
Core::String GetCursorPathFromName(const Core::String& name) { return Join(GetCursorsPath(), name); }
Core::String GetOverlayPathFromName(const Core::String& name) { return Join(GetOverlaysPath(), name); }

} // namespace GUI
