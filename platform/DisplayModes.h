// The display modes the monitor offers and the choice of the nearest one to a request.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Renderer {

struct DisplayMode {
    std::int32_t width = 100;
    std::int32_t height = 100;
    std::int32_t bitsPerPixel = 16;
    std::int32_t refreshRate = 60;  // Hz; 0 when the display does not say
};

inline bool operator==(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

class DisplayModes {
public:
    // The modes of the primary display, in the order the display lists them. Empty when
    // no display is open.
    DisplayModes();
    // A given list (the choice logic without a display).
    explicit DisplayModes(const std::vector<DisplayMode>& modes);

    const std::vector<DisplayMode>& GetModes() const { return m_Modes; }

    // The desktop's current mode on the primary display; 100 x 100, 16 bits, 60 Hz when
    // no display is open.
    static DisplayMode GetCurrentDisplayMode();

    // Depth first (the first listed depth at least the requested one, else the largest),
    // then the resolution of that depth (the first in ascending width-then-height order
    // not below the request, else the last), then its refresh rate (the first at least
    // the requested one, else the highest). 100 x 100, 16 bits, 60 Hz when nothing is listed.
    DisplayMode FindNearestMode(const DisplayMode& request) const;

    bool IsEmpty() const { return m_Index.empty(); }

private:
    void BuildIndex();

    std::vector<DisplayMode> m_Modes;
    // depth -> (width, height) -> refresh rates, all ascending, duplicates once.
    std::map<std::int32_t, std::map<std::pair<std::int32_t, std::int32_t>, std::set<std::int32_t>>> m_Index;
};

} // namespace Renderer
