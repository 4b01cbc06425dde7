// The pointer's place in a window and in the scaled picture it shows.
#include "platform/PictureMapping.h"

#include "platform/Window.h"

#include <algorithm>
#include <cmath>

namespace PAL {

namespace {

// One axis of a scaled picture: `offset` pixels from the first of the `area` screen pixels
// it covers, as one of its own `picture` pixels. Inside, the area's first and last pixels
// are the picture's first and last, the rest spread evenly between them, so every edge
// is reached whichever way the picture is scaled (shown smaller, it has fewer screen
// pixels than its own). Outside (beyond the window), the place stays outside.
int ClientToPictureAxis(int offset, int area, int picture) {
    if (offset < 0 || offset >= area)
        return static_cast<int>(std::floor(static_cast<double>(offset) * picture / area));
    if (area == 1) return 0;
    // Rounded to the nearest: offset * (picture - 1) / (area - 1) + 1/2, in integers.
    return static_cast<int>((2LL * offset * (picture - 1) + (area - 1)) / (2LL * (area - 1)));
}

// The other way: the screen pixel of the area that reads back as `value`, where one does.
int PictureToClientAxis(int value, int area, int picture) {
    if (value < 0 || value >= picture)
        return static_cast<int>(std::floor((static_cast<double>(value) + 0.5) * area / picture));
    if (picture == 1) return area / 2;
    return static_cast<int>((2LL * value * (area - 1) + (picture - 1)) / (2LL * (picture - 1)));
}

} // namespace

void ClientToPicture(const Window* window, int& x, int& y) {
    if (window == nullptr || !window->HasPictureSize()) return;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    window->GetPictureArea(areaX, areaY, areaWidth, areaHeight);
    if (areaWidth <= 0 || areaHeight <= 0) return;
    // The bars belong to the window, and the window to the game (a full screen is all of
    // it): a place on a bar is the picture's nearest edge pixel, so that the pointer there
    // is still the game's, drawn by it, and no desktop arrow shows. Beyond the window the
    // place stays outside.
    int clientWidth = 0, clientHeight = 0;
    window->GetClientSize(clientWidth, clientHeight);
    if (x >= 0 && x < clientWidth && y >= 0 && y < clientHeight) {
        x = std::clamp(x, areaX, areaX + areaWidth - 1);
        y = std::clamp(y, areaY, areaY + areaHeight - 1);
    }
    x = ClientToPictureAxis(x - areaX, areaWidth, window->GetPictureWidth());
    y = ClientToPictureAxis(y - areaY, areaHeight, window->GetPictureHeight());
}

void PictureToClient(const Window* window, int& x, int& y) {
    if (window == nullptr || !window->HasPictureSize()) return;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    window->GetPictureArea(areaX, areaY, areaWidth, areaHeight);
    if (areaWidth <= 0 || areaHeight <= 0) return;
    x = areaX + PictureToClientAxis(x, areaWidth, window->GetPictureWidth());
    y = areaY + PictureToClientAxis(y, areaHeight, window->GetPictureHeight());
}

} // namespace PAL
