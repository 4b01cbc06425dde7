// A window that shows a fixed-size picture scaled (Window::SetPictureSize) measures the
// pointer in the picture's pixels: the game reads its 800 x 600 whatever the screen. These
// turn a place in the window's client area into the picture's pixel and back.
#pragma once

namespace PAL {

class Window;

// (x, y) of the client area to the picture's pixel; unchanged without a picture size. A
// place on a bar beside the picture reads as the picture's nearest edge pixel; one beyond
// the client area stays beyond the picture.
void ClientToPicture(const Window* window, int& x, int& y);
// The picture's pixel (x, y) to the client area's pixel that reads back as it.
void PictureToClient(const Window* window, int& x, int& y);

} // namespace PAL
