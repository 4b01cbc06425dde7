// What the pixel tests of the play stages share: the real game played from its logo to a
// stage, drawn on a full-size window, and the screen box of what one object draws, found
// by drawing the frame with it and without it.
#pragma once

#include "GameTestSupport.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace StagePixels {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Pixel columns and rows of the window, rows counted from the bottom; inclusive.
struct Box {
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    bool Empty() const { return right < left; }
    void Take(int x, int y);
    bool Overlaps(const Box& other) const;
};
std::ostream& operator<<(std::ostream& out, const Box& box);

// The frame just drawn, RGB rows from the bottom, each padded to four bytes.
using Frame = std::vector<std::uint8_t>;

class StageOnScreen : public ::testing::Test {
protected:
    // Starts the game on the play stage `level` (0, 1 or 2) under the level flow's state
    // for it.
    void StartOn(std::uint32_t level);
    // Runs a frame and reads what it drew.
    Frame Capture();
    // Draws the game as it stands, without a frame of its logic, and reads it.
    Frame DrawAsItStands();
    // What the last drawing left in the window.
    Frame ReadFrame();
    // The pixel at column x, row y (from the bottom): its red, green and blue.
    static const std::uint8_t* At(const Frame& frame, int x, int y);
    // The pixel differs between the frames by more than a blend's rounding.
    static bool Differs(const Frame& before, const Frame& after, int x, int y);
    // The pixels `after` changed from `before`.
    static Box Changed(const Frame& before, const Frame& after);
    // What `sprites` draw this frame: the frame with them clear, then with them opaque.
    Box DrawnBox(std::initializer_list<Kelvane::Sprite*> sprites);
    // Draws from here on a window of kWidth x kHeight.
    void UseFullSizeWindow();
    // Hides every object of the level but `keep` (the background stays), so that what
    // changes from one frame to the next is theirs, and draws from here at full size.
    void ShowOnly(std::initializer_list<Kelvane::GameObject*> keep);
    // The highest ground line of the stage under x, no higher than `belowY`.
    std::optional<float> GroundBelow(float x, float belowY);

    MyGame& Game() { return m_Harness->Game(); }
    std::unique_ptr<GameTest::GameHarness> m_Harness;
};

// A stage test that saves: its games go to a folder of its own beside the program, named
// after the process and the case, and removed after the case.
class StageWithOwnSaves : public StageOnScreen {
protected:
    void SetUp() override;
    void TearDown() override;
    // The saved game `name` read as the game reads a save, into the running game.
    bool Load(const std::string& name);

    std::string m_Directory;
};

} // namespace StagePixels
