// Missing pictures: looked up on disk before the texture cache, reported once per name.
#include "engine/MissingPicture.h"

#include "platform/FileSystem.h"
#include "platform/PathResolver.h"

#include <cstdio>
#include <set>
#include <string>

namespace Engine {

namespace {

// Names already reported: a level of a hundred sprites over one missing strip says so
// once. Records are read on the main thread only.
std::set<std::string>& ReportedPictures() {
    static std::set<std::string> reported;
    return reported;
}

} // namespace

bool FindRecordPicture(const Core::String& path) {
    if (PAL::IsRegularFile(path.c_str())) return true;
    if (ReportedPictures().insert(std::string(path.c_str(), path.size())).second)
        std::fprintf(stderr, "The picture %s could not be found; what shows it is drawn as nothing.\n",
                     PAL::ResolvePath(path.c_str()).c_str());
    return false;
}

} // namespace Engine
