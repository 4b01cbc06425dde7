// Display modes from SDL, and the nearest-mode choice.
#include "platform/DisplayModes.h"

#include "platform/Video.h"

#include <SDL.h>

namespace Renderer {

namespace {

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    DisplayMode result;
    result.width = mode.w;
    result.height = mode.h;
    // SDL counts only the bits that carry colour: 8-8-8 stored in 32-bit pixels gives 24. A
    // request for 32 then takes depth 24 when that is the largest listed.
    result.bitsPerPixel = static_cast<std::int32_t>(SDL_BITSPERPIXEL(mode.format));
    result.refreshRate = mode.refresh_rate;
    return result;
}

} // namespace

DisplayModes::DisplayModes() {
    if (PAL::IsVideoOpen()) {
        // Negative on failure, in which case the loop adds nothing.
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) == 0) m_Modes.push_back(FromSdl(mode));
        }
    }
    BuildIndex();
}

DisplayModes::DisplayModes(const std::vector<DisplayMode>& modes) : m_Modes(modes) {
    BuildIndex();
}

void DisplayModes::BuildIndex() {
    for (const DisplayMode& mode : m_Modes)
        m_Index[mode.bitsPerPixel][{mode.width, mode.height}].insert(mode.refreshRate);
}

DisplayMode DisplayModes::GetCurrentDisplayMode() {
    DisplayMode result;
    SDL_DisplayMode mode;
    if (PAL::IsVideoOpen() && SDL_GetDesktopDisplayMode(0, &mode) == 0) result = FromSdl(mode);
    return result;
}

// Widths are compared before heights, so the result can be lower than asked: with 800 x 600 and
// 1280 x 720 listed, 1024 x 768 gives 1280 x 720.
DisplayMode DisplayModes::FindNearestMode(const DisplayMode& request) const {
    DisplayMode result;
    if (m_Index.empty()) return result;

    auto depth = m_Index.lower_bound(request.bitsPerPixel);
    // The index is not empty here, so there is a last entry to step back to.
    if (depth == m_Index.end()) --depth;
    result.bitsPerPixel = depth->first;

    const auto& resolutions = depth->second;
    if (resolutions.empty()) return result;
    auto resolution = resolutions.lower_bound({request.width, request.height});
    if (resolution == resolutions.end()) --resolution;
    result.width = resolution->first.first;
    result.height = resolution->first.second;

    const auto& rates = resolution->second;
    if (rates.empty()) return result;
    auto rate = rates.lower_bound(request.refreshRate);
    // With 60 and 75 listed, 70 gives 75 and so does 100.
    if (rate == rates.end()) --rate;
    result.refreshRate = *rate;
    return result;
}

} // namespace Renderer
