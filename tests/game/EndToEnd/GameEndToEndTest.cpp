// The built game as a player meets it: the executable runs on a virtual display of its
// own, gets real key and mouse events, and is judged by what its window shows. The
// screenshots of every screen are kept beside the test for a person to look at.
#include "ChildProcess.h"
#include "FullScreenRequests.h"
#include "GameProgress.h"
#include "OwnWindow.h"
#include "Screenshot.h"
#include "VirtualDisplay.h"
#include "WindowManager.h"
#include "XdoTool.h"
#include "tests/support/RequiredProgram.h"

#include "core/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace EndToEnd;
using namespace std::chrono_literals;

namespace {

// Waits are bounded by the game's own progress (GameProgress), never by the clock: each
// fails once the game has had this much processor time since the wait began, or had none
// for kNoProgressAfter. Under both sanitizers, starved to a third of a core, the game took
// 2.4 to 7.7 s of it to show its logo, at most 11 s for a screen (fade, settle, four
// still looks) and 0.1 to 2 s to react to a key or a click; the bounds are many times that, and
// the machine's load stretches the wall time of a wait, not the processor time it takes.
constexpr ProcessorTime kStartBudget{120.0};
constexpr ProcessorTime kScreenBudget{60.0};
constexpr ProcessorTime kReactionBudget{20.0};
constexpr auto kNoProgressAfter = 120s;
constexpr auto kPollInterval = 100ms;
// A screen has settled when looks this far apart, four in a row, barely differ: fades
// have ended. Software rendering draws a still scene to the same bits every frame, and a
// fade step changes most pixels by a level at least, so any change counts. The window of
// three seconds sees several frames even of a sanitizer build on a crowded machine, so a
// fade that crawls is not taken for a still screen.
// Between two looks the game also presents frames: it writes to its display server at
// least `writes` times (two or three a frame). A game that gets almost no processor, or
// spends it loading the next screen, shows the same picture look after look without being
// settled: a fade stands still until it draws again.
struct Settling {
    std::chrono::milliseconds gap;
    unsigned long long writes;
    int looks;
};
constexpr Settling kSettled{1000ms, 12, 4};
// The logo holds only two seconds, so it is judged over a shorter window, and a slow
// machine may see it only fading: then a fading look is kept.
constexpr Settling kLogoHeld{400ms, 6, 3};
constexpr ProcessorTime kLogoSettleBudget{4.0};
constexpr int kSettleTolerance = 0;
constexpr double kSettledBelow = 0.003;
// Settled enough for a screen with a slow motion of its own (the credits scroll).
constexpr double kNearlySettledBelow = 0.10;
// The drawn cursor has moved when this share of the screen changed by this much.
constexpr double kCursorMovedAbove = 0.0005;
// The drawn cursor is near a point when this many pixels within this many of it changed.
constexpr int kCursorReach = 40;
constexpr int kCursorPixels = 40;
constexpr int kCursorTolerance = 6;
// Held at least this long: several frames even of a sanitizer build on a busy machine.
constexpr auto kShortestHold = 500ms;
// Held long enough for the display to repeat the key many times.
constexpr auto kLongHold = 2s;
// A click that leaves a screen with a motion of its own shows it by changing this much.
constexpr double kScreenLeftAbove = 0.30;
// Pixels differ in content when a channel differs by more than this.
constexpr int kContentTolerance = 24;
// A screen shows something when more than this share of it is not its background.
constexpr double kNotBlankAbove = 0.01;
// A menu button lit by the keyboard changes this share of the screen (the menu at rest
// changes less than kSettledBelow between looks).
constexpr double kButtonLitAbove = 0.005;
// A lit "Play" differs from an unlit one in this share of its place (the cursor alone
// covers less).
constexpr double kButtonLitShare = 0.15;
// A player's fast presses, this far apart.
constexpr int kFastPressGapMs = 80;
// Two screens are different screens when more than this share of their pixels differ;
// the cursor alone covers far less.
constexpr double kOtherScreenAbove = 0.02;

// The game's own coordinates: origin at the window's centre, y up, 800 x 600 units.
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
// The virtual display's size (VirtualDisplay), which offers no 800 x 600 mode.
constexpr int kDisplayWidth = 1024;
constexpr int kDisplayHeight = 768;
struct GamePoint {
    int x;
    int y;
};
// A dark sheet (the game's is a deep red, 40, 0, 0): darker than this on every channel.
constexpr int kDarkBelow = 64;
// The game-over picture (one 320 x 80 frame on (0, -64)) shows when this share of its
// place differs from the sheet around it.
constexpr GamePoint kGameOverFrom{-160, -24};
constexpr GamePoint kGameOverTo{160, -104};
constexpr double kGameOverShowsAbove = 0.05;
// Where the sheet shows alone once it covers the level: above the picture (below the
// heads-up display, which stays drawn over it) and below it, where the ground was. A
// fading sheet still lets the level's shapes through by more than this.
constexpr GamePoint kSheetAboveFrom{-300, 160};
constexpr GamePoint kSheetAboveTo{300, 0};
constexpr GamePoint kSheetBelowFrom{-400, -140};
constexpr GamePoint kSheetBelowTo{400, -300};
constexpr GamePoint kSheetSample{0, 100};
constexpr int kSheetTolerance = 4;
constexpr double kSheetAloneBelow = 0.01;
// The hunger bar and its frame, top left; low food blinks them, which changes this share
// of their place between two looks.
constexpr GamePoint kHungerBarFrom{-400, 290};
constexpr GamePoint kHungerBarTo{-120, 230};
constexpr double kBlinkingAbove = 0.05;
// A change this small shows the hunter getting up.
constexpr double kStirredAbove = 0.0005;
// Hunger runs by frames: the bar loses a hundredth at a time, blinks below 40 and the
// hunter starves, 100 and 165 seconds after it wakes at the locked 60 frames a second,
// longer when the machine draws fewer. So the waits are bounded by the game's progress,
// not by the clock: low hunger by the bar shrinking (no change of it for this long fails;
// a hundredth takes 1.7 s at full speed, 5 s at a third of it), and what follows by the
// processor time the game took for the frames until then: the 65 s of frames that remain
// take about 0.65 of it.
constexpr auto kBarStalledAfter = 120s;
constexpr double kStarvedAfterLowShare = 65.0 / 100.0;
// Room for frames that take more than the average so far (the dark sheet, the picture).
constexpr double kPaceMargin = 3.0;

constexpr GamePoint kPlay{0, 40};
constexpr GamePoint kCredit{0, -50};
constexpr GamePoint kExit{0, -140};
constexpr GamePoint kBackToMain{-270, -240};
constexpr GamePoint kDialogYes{-130, -19};
constexpr GamePoint kDialogNo{93, -16};
constexpr GamePoint kQuietCorner{390, -290};
// The window's title once the menu started.
constexpr const char* kMenuTitle = "VARDELUNE v3.0";
constexpr const char* kLoadingTitle = "(Loading Game) VARDELUNE";
// What the game writes when full screen at its size cannot be had and it keeps its window.
constexpr const char* kWindowFallBack = "is not offered by this display; running in a window";

std::string OutputDirectory() {
    const char* configured = std::getenv("GAME_SCREENSHOT_DIR");
    std::string directory = configured != nullptr ? configured : "screenshots";
    std::filesystem::create_directories(directory);
    return directory;
}

class GameEndToEndTest : public ::testing::Test {
protected:
    explicit GameEndToEndTest(DesktopKind desktop = {}) : m_Display(desktop) {}

    void SetUp() override {
        const char* executable = std::getenv("GAME_EXECUTABLE");
        ASSERT_NE(executable, nullptr) << "GAME_EXECUTABLE names the built game";
        m_Executable = executable;
        ASSERT_TRUE(m_Display.Ready()) << "the virtual display did not start";
        m_Input = std::make_unique<XdoTool>(m_Display.Name());
        m_Output = OutputDirectory();
    }

    void TearDown() override {
        if (m_Game) m_Game->Stop();
    }

    // Starts the game and waits for its window; its output goes to <run>.log.
    void StartGame(const std::string& run) {
        m_Run = run;
        const std::filesystem::path executable(m_Executable);
        m_Game = std::make_unique<ChildProcess>(
            std::vector<std::string>{executable.string()},
            std::vector<std::string>{"DISPLAY=" + m_Display.Name(), "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
                                     "MESA_SHADER_CACHE_DISABLE=true"},
            executable.parent_path().string(), m_Output + "/" + run + ".log");
        ASSERT_TRUE(m_Game->Started());
        GameProgress progress(*m_Game, kStartBudget, kNoProgressAfter);
        while ((m_Window = m_Display.FindWindowOf(m_Game->Pid())) == 0 && progress.GoesOn()) {
            ASSERT_FALSE(m_Game->ExitCode()) << "the game ended before it opened its window: " << *m_Game->ExitCode();
            std::this_thread::sleep_for(kPollInterval);
        }
        ASSERT_NE(m_Window, 0u) << "no window of the game: " << progress.Describe();
        // Seen the moment it shows: a window shown untitled reads "Unnamed Window" (or
        // nothing) in a window manager's bar while the game loads.
        EXPECT_EQ(m_Display.WindowTitle(m_Window), kLoadingTitle) << "the window showed before it had the game's title";
        ASSERT_TRUE(m_Input->Focus(m_Window));
    }

    // Every look at the window; with GAME_E2E_TRACE set, each is saved too, numbered.
    Screenshot Capture() {
        Screenshot picture = m_Display.Capture(m_Window);
        if (std::getenv("GAME_E2E_TRACE") != nullptr) {
            char number[16];
            std::snprintf(number, sizeof number, "%05d", ++m_Looks);
            picture.SavePng(m_Output + "/trace-" + m_Run + "-" + number + ".png");
        }
        return picture;
    }

    // Looks at the window until `accept` holds, the game ends or the wait reaches its
    // bound (`budget` of the game's processor time); the last look is kept in `last` (and
    // saved as <run>-<name>-timeout.png at the bound).
    bool WaitFor(const std::string& name, const std::function<bool(const Screenshot&)>& accept, ProcessorTime budget,
                 Screenshot* last) {
        GameProgress progress(*m_Game, budget, kNoProgressAfter);
        for (;;) {
            *last = Capture();
            if (!last->Empty() && accept(*last)) return Reached(name, progress);
            if (m_Game->ExitCode()) return false;
            if (!progress.GoesOn()) break;
            std::this_thread::sleep_for(kPollInterval);
        }
        TimedOut(name, *last, progress);
        return false;
    }

    // A wait that got there, and what it took of the game's processor time: the figures
    // the bounds are set by.
    static bool Reached(const std::string& name, const GameProgress& progress) {
        std::printf("%s: reached after %.2f s of the game's processor time\n", name.c_str(), progress.Spent().count());
        return true;
    }

    // A wait that reached its bound: the look kept, and why, for the reader of the log.
    void TimedOut(const std::string& name, const Screenshot& last, const GameProgress& progress) {
        last.SavePng(m_Output + "/" + m_Run + "-" + name + "-timeout.png");
        std::printf("%s: %s\n", name.c_str(), progress.Describe().c_str());
    }

    // Waits for the game to end by itself, as long as it makes progress.
    std::optional<int> WaitForExit(ProcessorTime budget = kScreenBudget) {
        GameProgress progress(*m_Game, budget, kNoProgressAfter);
        for (;;) {
            if (const std::optional<int> code = m_Game->WaitForExit(kPollInterval)) return code;
            if (!progress.GoesOn()) break;
        }
        std::printf("exit: %s\n", progress.Describe().c_str());
        return std::nullopt;
    }

    // Like WaitFor, but without a fixed deadline while the game shows progress: it fails
    // only when `progressed` (from the last look that showed progress to this one) stays
    // false for `stalledAfter`.
    bool WaitWhileProgressing(const std::string& name, const std::function<bool(const Screenshot&)>& accept,
                              const std::function<bool(const Screenshot&, const Screenshot&)>& progressed,
                              std::chrono::steady_clock::duration stalledAfter, Screenshot* last) {
        Screenshot progressLook = Capture();
        auto stalled = std::chrono::steady_clock::now() + stalledAfter;
        for (;;) {
            *last = Capture();
            if (!last->Empty() && accept(*last)) return true;
            if (m_Game->ExitCode()) return false;
            if (!last->Empty() && progressed(progressLook, *last)) {
                progressLook = *last;
                stalled = std::chrono::steady_clock::now() + stalledAfter;
            }
            if (std::chrono::steady_clock::now() >= stalled) break;
            std::this_thread::sleep_for(kPollInterval);
        }
        last->SavePng(m_Output + "/" + m_Run + "-" + name + "-stalled.png");
        return false;
    }

    // Waits until the screen stops changing (less than `below` of it between two looks:
    // fades and transitions are over) and that still screen passes `accept`.
    bool WaitForSettled(const std::string& name, double below, const std::function<bool(const Screenshot&)>& accept,
                        Screenshot* settled, ProcessorTime budget = kScreenBudget, Settling settling = kSettled) {
        GameProgress progress(*m_Game, budget, kNoProgressAfter);
        Screenshot previous = Capture();
        int stillLooks = 1;
        for (;;) {
            // The gap, and frames the game presented in it.
            const auto gapEnds = std::chrono::steady_clock::now() + settling.gap;
            const unsigned long long writesFrom = m_Game->WriteCalls();
            do {
                std::this_thread::sleep_for(kPollInterval);
            } while ((std::chrono::steady_clock::now() < gapEnds || m_Game->WriteCalls() - writesFrom < settling.writes) &&
                     progress.GoesOn() && !m_Game->ExitCode());
            *settled = Capture();
            const bool still =
                !settled->Empty() && settled->DifferenceFraction(previous, kSettleTolerance) < below;
            stillLooks = still ? stillLooks + 1 : 1;
            if (stillLooks >= settling.looks && accept(*settled)) return Reached(name, progress);
            if (m_Game->ExitCode() || !progress.GoesOn()) break;
            previous = *settled;
        }
        TimedOut(name, *settled, progress);
        // What kept the screen from settling: the look before the last, and where they differ.
        previous.SavePng(m_Output + "/" + m_Run + "-" + name + "-timeout-before.png");
        std::printf("%s: the last two looks differ in %.4f of the screen, within %s; the last %s the wait\n",
                    name.c_str(), settled->DifferenceFraction(previous, kSettleTolerance),
                    settled->DifferenceBounds(previous, kSettleTolerance).c_str(),
                    accept(*settled) ? "passes" : "does not pass");
        return false;
    }

    // Waits until the game presented a few more frames (kSettled's writes to its display):
    // what it makes of the pointer where it is now, it has done by then.
    bool WaitForFrames(const std::string& name) {
        GameProgress progress(*m_Game, kReactionBudget, kNoProgressAfter);
        const unsigned long long from = m_Game->WriteCalls();
        while (m_Game->WriteCalls() - from < kSettled.writes) {
            if (m_Game->ExitCode() || !progress.GoesOn()) {
                std::printf("%s: %s\n", name.c_str(), progress.Describe().c_str());
                return false;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        return true;
    }

    // How many lines of the game's output so far hold `text`.
    int CountInLog(const std::string& text) const {
        std::ifstream log(m_Output + "/" + m_Run + ".log");
        int count = 0;
        for (std::string line; std::getline(log, line);)
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    void Keep(const Screenshot& picture, const std::string& name) {
        EXPECT_TRUE(picture.SavePng(m_Output + "/" + m_Run + "-" + name + ".png")) << name;
    }

    // Where the game's picture lies in its window: all of it, or scaled to fit a full screen
    // of other proportions, centred between bars.
    struct PictureArea {
        int x, y, width, height;
    };
    bool GamePictureArea(PictureArea* area) const {
        int width = 0, height = 0;
        if (!m_Display.WindowSize(m_Window, &width, &height)) return false;
        *area = PictureArea{0, 0, width, height};
        if (width * kGameHeight > height * kGameWidth)
            area->width = height * kGameWidth / kGameHeight;
        else
            area->height = width * kGameHeight / kGameWidth;
        area->x = (width - area->width) / 2;
        area->y = (height - area->height) / 2;
        return true;
    }
    // The window pixel (from its top-left) of a point in the game's coordinates.
    bool WindowPoint(GamePoint point, int* x, int* y) const {
        PictureArea area{};
        if (!GamePictureArea(&area)) return false;
        *x = area.x + area.width / 2 + point.x * area.width / kGameWidth;
        *y = area.y + area.height / 2 - point.y * area.height / kGameHeight;
        return true;
    }
    // Moves the pointer to a point in the game's coordinates; false when it cannot.
    bool PointAt(GamePoint point) {
        int x = 0, y = 0;
        return WindowPoint(point, &x, &y) && m_Display.MovePointer(m_Window, x, y);
    }
    // Places the pointer at a point in the game's coordinates with a warp (no device motion).
    bool WarpTo(GamePoint point) {
        int x = 0, y = 0;
        return WindowPoint(point, &x, &y) && m_Display.WarpPointer(m_Window, x, y);
    }
    // The game drew something new around `point` since `before`: its cursor came there.
    std::function<bool(const Screenshot&)> ChangedAround(const Screenshot& before, GamePoint point) const {
        int centreX = 0, centreY = 0;
        WindowPoint(point, &centreX, &centreY);
        return [before, centreX, centreY](const Screenshot& now) {
            if (now.width != before.width || now.height != before.height) return false;
            int changed = 0;
            for (int y = std::max(0, centreY - kCursorReach); y < std::min(now.height, centreY + kCursorReach); ++y) {
                for (int x = std::max(0, centreX - kCursorReach); x < std::min(now.width, centreX + kCursorReach); ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * now.width + x) * 3;
                    for (int channel = 0; channel < 3; ++channel) {
                        if (std::abs(now.rgb[at + channel] - before.rgb[at + channel]) > kContentTolerance) {
                            ++changed;
                            break;
                        }
                    }
                }
            }
            return changed >= kCursorPixels;
        };
    }

    // Holds a key or the left button down at least kShortestHold and until the game shows
    // it noticed (`reacted`) or ends, then lets go: the game samples its devices once a
    // frame, so a press shorter than a frame could pass unseen.
    bool Hold(const std::function<bool()>& press, const std::function<bool()>& release, const std::string& name,
              const std::function<bool(const Screenshot&)>& reacted,
              std::chrono::steady_clock::duration atLeast = kShortestHold) {
        if (!press()) return false;
        const auto shortest = std::chrono::steady_clock::now() + atLeast;
        Screenshot last;
        const bool seen = WaitFor(name, reacted, kReactionBudget, &last) || m_Game->ExitCode().has_value();
        std::this_thread::sleep_until(shortest);
        const bool released = release();
        return seen && released;
    }
    bool HoldKey(const std::string& keys, const std::string& name,
                 const std::function<bool(const Screenshot&)>& reacted,
                 std::chrono::steady_clock::duration atLeast = kShortestHold) {
        return Hold([&] { return m_Input->KeyDown(keys); }, [&] { return m_Input->KeyUp(keys); }, name, reacted,
                    atLeast);
    }
    // Points at a button, waits until the game drew its cursor there, and clicks until
    // more than `changedAbove` of the screen changed from what it showed under the pointer
    // (or the game ends).
    bool Click(GamePoint point, const std::string& name, double changedAbove = kOtherScreenAbove) {
        const Screenshot before = Capture();
        if (!PointAt(point)) return false;
        Screenshot moved;
        if (!WaitFor(name + "-pointer", OtherThan(before, kCursorTolerance, kCursorMovedAbove), kScreenBudget,
                     &moved))
            return false;
        Screenshot hovering;
        if (!WaitForSettled(name + "-hover", kNearlySettledBelow, [](const Screenshot&) { return true; }, &hovering))
            return false;
        return Hold([&] { return m_Input->MouseDown(1); }, [&] { return m_Input->MouseUp(1); }, name,
                    OtherThan(hovering, kContentTolerance, changedAbove));
    }

    // Starts the game as `run`, skips its logo with `key` and waits until the menu has
    // settled, the pointer kept out of the way.
    void StartAtTheMenu(const std::string& run, const std::string& key, Screenshot* menu) {
        ASSERT_NO_FATAL_FAILURE(StartGame(run));
        ASSERT_TRUE(PointAt(kQuietCorner));
        Screenshot logo;
        ASSERT_TRUE(WaitFor("logo", ShowsBeforeTheMenu(), kStartBudget, &logo)) << "the logo never showed";
        ASSERT_TRUE(HoldKey(key, "skip-logo", TitleIs(kMenuTitle))) << key << " did not skip the logo";
        ASSERT_TRUE(WaitForSettled("menu", kSettledBelow, NewScreen(logo), menu)) << "no menu after the logo";
    }

    // "Exit" on the menu ends the game, and it ends well.
    void ExitFromTheMenu() {
        ASSERT_TRUE(Click(kExit, "exit")) << "exit did nothing";
        const std::optional<int> code = WaitForExit();
        ASSERT_TRUE(code.has_value()) << "the game did not quit from the menu";
        EXPECT_EQ(*code, 0);
    }

    // The share of pixels within the rectangle of game points from `from` to `to` (any two
    // corners) that differ between `a` and `b` by more than `tolerance` on a channel.
    double RegionDifference(const Screenshot& a, const Screenshot& b, GamePoint from, GamePoint to,
                            int tolerance = kContentTolerance) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (a.width != b.width || a.height != b.height || !WindowPoint(from, &x0, &y0) || !WindowPoint(to, &x1, &y1))
            return 1.0;
        int differing = 0, total = 0;
        for (int y = std::max(0, std::min(y0, y1)); y < std::min(a.height, std::max(y0, y1)); ++y) {
            for (int x = std::max(0, std::min(x0, x1)); x < std::min(a.width, std::max(x0, x1)); ++x, ++total) {
                const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
                for (int channel = 0; channel < 3; ++channel) {
                    if (std::abs(a.rgb[at + channel] - b.rgb[at + channel]) > tolerance) {
                        ++differing;
                        break;
                    }
                }
            }
        }
        return total == 0 ? 0.0 : static_cast<double>(differing) / total;
    }

    // A dark sheet over the screen, so opaque that nothing of the level shows through (the
    // sky above the picture and the ground below it all of its one colour), and within the
    // rectangle of game points from `from` to `to` a picture over it: more than `above` of
    // its pixels differ from the sheet. The heads-up display stays drawn over the sheet.
    bool PictureOnDarkSheet(const Screenshot& look, GamePoint from, GamePoint to, double above) const {
        int x = 0, y = 0;
        if (look.Empty() || !WindowPoint(kSheetSample, &x, &y) || x >= look.width || y >= look.height) return false;
        const std::uint8_t* sample = &look.rgb[(static_cast<std::size_t>(y) * look.width + x) * 3];
        if (sample[0] >= kDarkBelow || sample[1] >= kDarkBelow || sample[2] >= kDarkBelow) return false;
        Screenshot sheet = look;
        for (std::size_t at = 0; at + 2 < sheet.rgb.size(); at += 3)
            for (int channel = 0; channel < 3; ++channel) sheet.rgb[at + channel] = sample[channel];
        for (const auto& [corner, opposite] :
             {std::pair{kSheetAboveFrom, kSheetAboveTo}, std::pair{kSheetBelowFrom, kSheetBelowTo}})
            if (RegionDifference(look, sheet, corner, opposite, kSheetTolerance) >= kSheetAloneBelow) return false;
        return RegionDifference(look, sheet, from, to) > above;
    }

    // The game's window is `width` x `height` (its own size in a window, the desktop's in
    // full screen).
    std::function<bool(const Screenshot&)> WindowIs(int width, int height) const {
        return [this, width, height](const Screenshot&) {
            int nowWidth = 0, nowHeight = 0;
            return m_Display.WindowSize(m_Window, &nowWidth, &nowHeight) && nowWidth == width && nowHeight == height;
        };
    }

    static std::function<bool(const Screenshot&)> OtherThan(const Screenshot& before,
                                                            int tolerance = kContentTolerance,
                                                            double above = kOtherScreenAbove) {
        return [before, tolerance, above](const Screenshot& now) {
            return now.DifferenceFraction(before, tolerance) > above;
        };
    }
    static bool NotBlank(const Screenshot& picture) {
        return picture.ForegroundFraction(kContentTolerance) > kNotBlankAbove;
    }
    // The game's window title is `title` (the menu sets its own).
    std::function<bool(const Screenshot&)> TitleIs(const std::string& title) const {
        return [this, title](const Screenshot&) { return m_Display.WindowTitle(m_Window) == title; };
    }
    // Something shows and the menu has not yet taken the window: the logo.
    std::function<bool(const Screenshot&)> ShowsBeforeTheMenu() const {
        return [this](const Screenshot& look) {
            return NotBlank(look) && m_Display.WindowTitle(m_Window) != kMenuTitle;
        };
    }
    // Another screen than `before`, and one that shows something.
    static std::function<bool(const Screenshot&)> NewScreen(const Screenshot& before) {
        return [before](const Screenshot& now) { return OtherThan(before)(now) && NotBlank(now); };
    }
    // The same screen as `before`, give or take the cursor.
    static std::function<bool(const Screenshot&)> SameScreen(const Screenshot& before) {
        return [before](const Screenshot& now) { return !OtherThan(before)(now); };
    }

    std::string m_Executable;
    VirtualDisplay m_Display;
    std::unique_ptr<XdoTool> m_Input;
    std::string m_Output;
    std::string m_Run;
    std::unique_ptr<ChildProcess> m_Game;
    unsigned long m_Window = 0;
    int m_Looks = 0;
};

TEST_F(GameEndToEndTest, LogoMenuAboutAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartGame("flow"));
    ASSERT_TRUE(PointAt(kQuietCorner));

    // The logo: something shows before the menu takes the window; kept once it has faded
    // in and holds, when the machine is quick enough to see it hold.
    Screenshot logo;
    ASSERT_TRUE(WaitFor("logo", ShowsBeforeTheMenu(), kStartBudget, &logo)) << "the logo never showed";
    Screenshot held;
    if (WaitForSettled("logo-held", kSettledBelow, ShowsBeforeTheMenu(), &held, kLogoSettleBudget, kLogoHeld))
        logo = held;
    Keep(logo, "1-logo");

    // A key skips the logo; the menu comes out of black.
    ASSERT_TRUE(HoldKey("space", "skip-logo", TitleIs(kMenuTitle))) << "space did not skip the logo";
    Screenshot menu;
    ASSERT_TRUE(WaitForSettled("menu", kSettledBelow, NewScreen(logo), &menu))
        << "no menu after the logo";
    Keep(menu, "2-menu");
    EXPECT_TRUE(NotBlank(menu));
    EXPECT_GT(menu.DifferenceFraction(logo, kContentTolerance), kOtherScreenAbove);

    // "Credits": the menu fades to black and the about screen's credits start to scroll.
    ASSERT_TRUE(Click(kCredit, "credit")) << "a click on credits did nothing";
    Screenshot about;
    ASSERT_TRUE(WaitForSettled("about", kNearlySettledBelow,
                               NewScreen(menu), &about))
        << "no about screen";
    Keep(about, "3-about");
    EXPECT_TRUE(NotBlank(about));
    EXPECT_GT(about.DifferenceFraction(menu, kContentTolerance), kOtherScreenAbove);

    // The credits scroll on under the pointer; the menu comes back out of black.
    ASSERT_TRUE(Click(kBackToMain, "back", kScreenLeftAbove)) << "a click on back did nothing";
    Screenshot menuAgain;
    ASSERT_TRUE(WaitForSettled("menu-again", kSettledBelow, SameScreen(menu),
                               &menuAgain))
        << "back did not return to the menu";
    ExitFromTheMenu();
}

// Each case starts the game afresh; this one plays from the menu, so that the two run side
// by side.
TEST_F(GameEndToEndTest, PlayPauseDialogAndBackToTheMenu) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("play", "space", &menu));

    // "Play": the loading screen fades in, then the tutorial level.
    ASSERT_TRUE(Click(kPlay, "play")) << "a click on play did nothing";
    Screenshot level;
    ASSERT_TRUE(WaitForSettled("tutorial", kSettledBelow,
                               NewScreen(menu), &level))
        << "the tutorial level did not come";
    Keep(level, "4-tutorial");

    // Escape brings the pause dialog; "no" takes it away and the level goes on.
    ASSERT_TRUE(HoldKey("Escape", "escape", OtherThan(level))) << "Escape did not open the dialog";
    Screenshot dialog;
    ASSERT_TRUE(WaitForSettled("dialog", kSettledBelow, OtherThan(level), &dialog));
    Keep(dialog, "5-dialog");
    EXPECT_TRUE(NotBlank(dialog));
    EXPECT_GT(dialog.DifferenceFraction(level, kContentTolerance), kOtherScreenAbove);
    ASSERT_TRUE(Click(kDialogNo, "no")) << "no did nothing";
    Screenshot closed;
    ASSERT_TRUE(WaitForSettled("dialog-closed", kSettledBelow, OtherThan(dialog), &closed));
    EXPECT_LT(closed.DifferenceFraction(level, kContentTolerance), kOtherScreenAbove) << "the level as before";

    // Escape again, and "yes" leaves the level for the menu.
    ASSERT_TRUE(HoldKey("Escape", "escape-again", OtherThan(closed)));
    Screenshot dialogAgain;
    ASSERT_TRUE(WaitForSettled("dialog-again", kSettledBelow, OtherThan(closed), &dialogAgain));
    ASSERT_TRUE(Click(kDialogYes, "yes")) << "yes did nothing";
    Screenshot backInMenu;
    ASSERT_TRUE(WaitForSettled("menu-after-play", kSettledBelow,
                               SameScreen(menu), &backInMenu))
        << "yes did not lead back to the menu";
    Keep(backInMenu, "6-menu-after-play");
    ExitFromTheMenu();
}

// The pointer placed the way remote desktops and accessibility tools place it, no button
// held and no device moving: the game's cursor follows it; and a press right after a
// move, before the game drew its cursor there, still lands on the button under it.
TEST_F(GameEndToEndTest, TheCursorFollowsThePointerAndAClickRightAfterAMoveLands) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("pointer", "space", &menu));

    // Only motion: each place gets the cursor drawn at it.
    Screenshot before = menu;
    for (GamePoint point : {GamePoint{-300, 200}, GamePoint{250, -200}, GamePoint{-200, -250}}) {
        ASSERT_TRUE(WarpTo(point));
        Screenshot now;
        EXPECT_TRUE(WaitFor("follow", ChangedAround(before, point), kReactionBudget, &now))
            << "the cursor did not come to (" << point.x << ", " << point.y << ")";
        before = now;
    }
    Keep(before, "pointer-followed");

    // A move to "credits" and the press at once: the menu fades to the about screen.
    ASSERT_TRUE(WarpTo(kCredit));
    ASSERT_TRUE(Hold([&] { return m_Input->MouseDown(1); }, [&] { return m_Input->MouseUp(1); }, "credit-at-once",
                     OtherThan(before, kContentTolerance, kOtherScreenAbove)))
        << "the press right after the move was lost";
    Screenshot about;
    ASSERT_TRUE(WaitForSettled("about", kNearlySettledBelow, NewScreen(menu), &about)) << "no about screen";
    Keep(about, "pointer-about");
}

// A player who wakes the hunter and leaves it standing: the hunger bar runs low and
// blinks, the hunter starves, the screen goes dark and the game-over picture plays on it
// before the menu returns. Hunger runs by frames and starving takes 9900 of them (165
// seconds at 60 a second, more on a busy machine), so the case runs as a test of its own,
// started first, on the game built as it ships (see CMakeLists.txt).
TEST_F(GameEndToEndTest, StandingStillTheHunterStarvesAndTheGameIsOverBeforeTheMenu) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("starving", "space", &menu));
    ASSERT_TRUE(Click(kPlay, "play")) << "a click on play did nothing";
    Screenshot asleep;
    ASSERT_TRUE(WaitForSettled("tutorial", kSettledBelow, NewScreen(menu), &asleep))
        << "the tutorial level did not come";
    ASSERT_TRUE(PointAt(kQuietCorner));

    // W wakes the hunter; the hunger clock runs from then on.
    const auto woken = std::chrono::steady_clock::now();
    const ProcessorTime wokenAt = m_Game->ProcessorTime();
    ASSERT_TRUE(HoldKey("w", "wake", OtherThan(asleep, kContentTolerance, kStirredAbove)))
        << "W did not wake the hunter";

    // Low food blinks the bar: two looks a moment apart differ over it. Until then the bar
    // shrinks, which is the progress the wait needs to see.
    Screenshot previous = Capture();
    Screenshot blinking;
    ASSERT_TRUE(WaitWhileProgressing(
        "low-hunger",
        [&](const Screenshot& now) {
            const bool blinks = RegionDifference(previous, now, kHungerBarFrom, kHungerBarTo) > kBlinkingAbove;
            previous = now;
            return blinks;
        },
        [&](const Screenshot& before, const Screenshot& now) {
            return RegionDifference(before, now, kHungerBarFrom, kHungerBarTo) > 0.0;
        },
        kBarStalledAfter, &blinking))
        << "the hunger bar stopped shrinking before it blinked";
    const auto lowHunger = std::chrono::steady_clock::now();
    Keep(blinking, "7-hud-low-hunger");
    const ProcessorTime toLowHunger = m_Game->ProcessorTime() - wokenAt;
    std::printf("low hunger %.0f s after waking, %.1f s of the game's processor time\n",
                std::chrono::duration<double>(lowHunger - woken).count(), toLowHunger.count());

    // Starved: the dark sheet covers the level and the game-over picture comes up on it.
    Screenshot gameOver;
    ASSERT_TRUE(WaitFor("game-over",
                        [&](const Screenshot& now) {
                            return PictureOnDarkSheet(now, kGameOverFrom, kGameOverTo, kGameOverShowsAbove);
                        },
                        toLowHunger * kStarvedAfterLowShare * kPaceMargin, &gameOver))
        << "no game-over picture on a dark screen";
    const auto over = std::chrono::steady_clock::now();
    Keep(gameOver, "8-gameover");
    std::printf("game over %.0f s after waking\n", std::chrono::duration<double>(over - woken).count());

    Screenshot backInMenu;
    ASSERT_TRUE(WaitForSettled("menu-after-game-over", kSettledBelow, SameScreen(menu), &backInMenu))
        << "the menu did not return after the game-over picture";
    Keep(backInMenu, "9-menu-after-game-over");
}

TEST_F(GameEndToEndTest, FullScreenKeyAndAltF4) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("keys", "Return", &menu));

    int width = 0, height = 0;
    ASSERT_TRUE(m_Display.WindowSize(m_Window, &width, &height));
    EXPECT_EQ(width, kGameWidth);
    EXPECT_EQ(height, kGameHeight);
    EXPECT_EQ(CountInLog(kWindowFallBack), 1) << "the game starts in its window";
    // This display offers no 800 x 600 mode: F12 gives the desktop's full screen, the
    // picture scaled to it, and F12 again the window.
    // Held well past the display's key repeat: one press, one switch.
    ASSERT_TRUE(HoldKey("F12", "f12-full", WindowIs(kDisplayWidth, kDisplayHeight), kLongHold))
        << "F12 gave no full screen";
    Screenshot full;
    ASSERT_TRUE(WaitForSettled("after-f12", kSettledBelow, NotBlank, &full)) << "the game draws on in full screen";
    Keep(full, "f12-full");
    EXPECT_TRUE(WindowIs(kDisplayWidth, kDisplayHeight)(full)) << "the held F12 switched back to the window";
    EXPECT_EQ(full.width, kDisplayWidth);
    ASSERT_TRUE(HoldKey("F12", "f12-window", WindowIs(width, height))) << "F12 did not give the window back";
    Screenshot windowed;
    ASSERT_TRUE(WaitForSettled("after-f12-again", kSettledBelow, NotBlank, &windowed)) << "the game draws on after F12";
    Keep(windowed, "f12-window");

    ASSERT_TRUE(m_Input->Focus(m_Window));
    ASSERT_TRUE(HoldKey("alt+F4", "alt-f4", [](const Screenshot&) { return false; }));
    const std::optional<int> code = WaitForExit();
    ASSERT_TRUE(code.has_value()) << "Alt+F4 did not quit";
    EXPECT_EQ(*code, 0);
}

// A key tapped faster than a frame (xdotool's press and release a few milliseconds
// apart) is seen: the menu's first arrow lights the "Play" button.
TEST_F(GameEndToEndTest, AKeyTappedFasterThanAFrameIsSeen) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("tap", "Return", &menu));
    ASSERT_TRUE(m_Input->Tap("Right"));
    Screenshot lit;
    EXPECT_TRUE(WaitFor("tap-right", OtherThan(menu, kContentTolerance, kButtonLitAbove), kScreenBudget, &lit))
        << "the tap did not light a button";
    Keep(lit, "tap-right");
}

// A window destroyed from outside (no close request: the X window is simply gone) ends
// the game as its close button does: exit code 0, no X error, the sound device closed.
TEST_F(GameEndToEndTest, AWindowDestroyedFromOutsideEndsTheGameCleanly) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("destroyed", "Return", &menu));
    ASSERT_TRUE(m_Input->DestroyWindow(m_Window));
    const std::optional<int> code = WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the game went on without its window";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(CountInLog("X Error"), 0);
    EXPECT_EQ(CountInLog("device not closed"), 0);
}

// The game on a player's desktop: a window manager frames its window, gives the focus and
// carries out its full-screen requests, later and a step at a time.
class DesktopGameTest : public GameEndToEndTest {
protected:
    explicit DesktopGameTest(DesktopKind desktop = {kDisplayWidth, kDisplayHeight, true})
        : GameEndToEndTest(desktop) {}
    void SetUp() override {
        REQUIRE_PROGRAM(WindowManager::kProgram, WindowManager::kPackage);
        GameEndToEndTest::SetUp();
    }
};

// The game on a desktop with a window of the test's own beside it, as another program's
// would be.
class GameOnADesktopTest : public DesktopGameTest {
protected:
    void TearDown() override {
        DesktopGameTest::TearDown();
        m_Other.reset();
    }

    // The other window, in the screen's bottom-right corner, clear of the game's window,
    // which the manager puts at the top left.
    void OpenOtherWindow(bool blankCursor) {
        m_Other = std::make_unique<OwnWindow>(m_Display, kOtherWindowX, kOtherWindowY, kOtherWindowSize,
                                              kOtherWindowSize, blankCursor);
        ASSERT_TRUE(m_Other->Ready()) << "the test's own window did not show";
    }
    bool PointAtOtherWindow() {
        return m_Display.MovePointer(m_Other->Id(), kOtherWindowSize / 2, kOtherWindowSize / 2);
    }
    // A point of the desktop itself, outside every window.
    bool PointAtDesktop() { return m_Display.MovePointer(m_Display.DesktopWindow(), kDesktopX, kDesktopY); }

    // Waits until the server shows the cursor hidden (no opaque pixel) or shown (some).
    bool WaitForSystemCursor(const std::string& name, bool hidden) {
        int opaque = -1;
        const auto reached = [&](const Screenshot&) {
            opaque = m_Display.CursorOpaquePixels();
            return hidden ? opaque == 0 : opaque > 0;
        };
        Screenshot last;
        if (WaitFor(name, reached, kReactionBudget, &last)) return true;
        std::printf("%s: the system cursor has %d opaque pixels\n", name.c_str(), opaque);
        return false;
    }

    // A real click on the other window: the manager gives it the focus.
    bool FocusOtherWindow() {
        if (!PointAtOtherWindow() || !m_Input->MouseDown(1) || !m_Input->MouseUp(1)) return false;
        const auto deadline = std::chrono::steady_clock::now() + kFocusTimeout;
        while (m_Display.FocusedWindow() != m_Other->Id()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(kPollInterval);
        }
        return true;
    }

    // One real click on a point of the game, pressed and released at once as a player's
    // quick click is, once the game drew its cursor there; true when the screen then
    // changed by more than `changedAbove`.
    bool ClickOnce(GamePoint point, const std::string& name, double changedAbove = kOtherScreenAbove) {
        const Screenshot before = Capture();
        if (!PointAt(point)) return false;
        Screenshot moved;
        // Around the point only: with the pointer away, the game's cursor hides where it
        // stopped, which may be over this very button, lit already; then the cursor's own
        // few pixels are all that change.
        if (!WaitFor(name + "-pointer", ChangedAround(before, point), kScreenBudget, &moved)) return false;
        Screenshot hovering;
        if (!WaitForSettled(name + "-hover", kNearlySettledBelow, [](const Screenshot&) { return true; }, &hovering))
            return false;
        if (!m_Input->MouseDown(1) || !m_Input->MouseUp(1)) return false;
        Screenshot after;
        return WaitFor(name, OtherThan(hovering, kContentTolerance, changedAbove), kReactionBudget, &after);
    }

    static constexpr int kOtherWindowX = 860;
    static constexpr int kOtherWindowY = 600;
    static constexpr int kOtherWindowSize = 120;
    static constexpr int kDesktopX = 1010;
    static constexpr int kDesktopY = 10;
    // Only a bound on a broken manager: it moves the focus at once.
    static constexpr auto kFocusTimeout = 30s;

    std::unique_ptr<OwnWindow> m_Other;
};

// The desktop's cursor is hidden while the pointer is over the game's window, where the game
// draws its own, and shown elsewhere: on the logo, the menu, the level and its pause dialog.
// The cursor image the server shows is read, which no screenshot holds.
TEST_F(GameOnADesktopTest, TheSystemCursorIsHiddenOnlyOverTheGame) {
    // The check itself: a window whose cursor is blank reads as hidden, the desktop as shown.
    ASSERT_NO_FATAL_FAILURE(OpenOtherWindow(true));
    ASSERT_TRUE(PointAtOtherWindow());
    EXPECT_EQ(m_Display.CursorOpaquePixels(), 0) << "a blank cursor reads as hidden";
    ASSERT_TRUE(PointAtDesktop());
    EXPECT_GT(m_Display.CursorOpaquePixels(), 0) << "the desktop's cursor reads as shown";

    // The logo.
    ASSERT_NO_FATAL_FAILURE(StartGame("system-cursor"));
    ASSERT_TRUE(PointAt(kQuietCorner));
    Screenshot logo;
    ASSERT_TRUE(WaitFor("logo", ShowsBeforeTheMenu(), kStartBudget, &logo)) << "the logo never showed";
    EXPECT_TRUE(WaitForSystemCursor("logo-hidden", true)) << "the system cursor shows over the logo";

    // The menu: out and back in.
    ASSERT_TRUE(HoldKey("space", "skip-logo", TitleIs(kMenuTitle))) << "space did not skip the logo";
    Screenshot menu;
    ASSERT_TRUE(WaitForSettled("menu", kSettledBelow, NewScreen(logo), &menu)) << "no menu after the logo";
    EXPECT_TRUE(WaitForSystemCursor("menu-hidden", true)) << "the system cursor shows over the menu";
    ASSERT_TRUE(PointAtDesktop());
    EXPECT_TRUE(WaitForSystemCursor("menu-outside", false)) << "no cursor on the desktop beside the menu";
    ASSERT_TRUE(PointAt(kQuietCorner));
    EXPECT_TRUE(WaitForSystemCursor("menu-back", true)) << "the system cursor shows over the menu once back";

    // Play, and its pause dialog.
    ASSERT_TRUE(Click(kPlay, "play")) << "a click on play did nothing";
    Screenshot level;
    ASSERT_TRUE(WaitForSettled("tutorial", kSettledBelow, NewScreen(menu), &level)) << "the tutorial did not come";
    EXPECT_TRUE(WaitForSystemCursor("play-hidden", true)) << "the system cursor shows over the level";
    ASSERT_TRUE(PointAtDesktop());
    EXPECT_TRUE(WaitForSystemCursor("play-outside", false)) << "no cursor on the desktop beside the level";
    ASSERT_TRUE(PointAt(kQuietCorner));
    EXPECT_TRUE(WaitForSystemCursor("play-back", true)) << "the system cursor shows over the level once back";
    ASSERT_TRUE(m_Input->Focus(m_Window));
    ASSERT_TRUE(HoldKey("Escape", "escape", OtherThan(level))) << "Escape did not open the dialog";
    Screenshot dialog;
    ASSERT_TRUE(WaitForSettled("dialog", kSettledBelow, OtherThan(level), &dialog));
    ASSERT_TRUE(PointAt(kQuietCorner));
    EXPECT_TRUE(WaitForSystemCursor("dialog-hidden", true)) << "the system cursor shows over the dialog";
}

// The same in full screen, and in the window again after it.
TEST_F(GameOnADesktopTest, TheSystemCursorIsHiddenOverTheGameInFullScreenAndAfter) {
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("system-cursor-full", "space", &menu));
    int width = 0, height = 0;
    ASSERT_TRUE(m_Display.WindowSize(m_Window, &width, &height));
    const auto windowIs = [&](int wantedWidth, int wantedHeight) {
        return [&, wantedWidth, wantedHeight](const Screenshot&) {
            int nowWidth = 0, nowHeight = 0;
            return m_Display.WindowSize(m_Window, &nowWidth, &nowHeight) && nowWidth == wantedWidth &&
                   nowHeight == wantedHeight;
        };
    };
    // Full screen once the window covers the screen: the manager may place it a moment
    // after it took the screen's size.
    const auto coversTheScreen = [&](const Screenshot& look) {
        int x = -1, y = -1;
        return windowIs(kDisplayWidth, kDisplayHeight)(look) && m_Display.WindowPlace(m_Window, &x, &y) && x == 0 &&
               y == 0;
    };
    ASSERT_TRUE(HoldKey("F12", "f12-full", coversTheScreen)) << "F12 gave no full screen";
    ASSERT_TRUE(PointAt(kQuietCorner));
    EXPECT_TRUE(WaitForSystemCursor("full-hidden", true)) << "the system cursor shows in full screen";
    ASSERT_TRUE(PointAt(kPlay));
    EXPECT_TRUE(WaitForSystemCursor("full-moved", true)) << "the system cursor shows in full screen";

    ASSERT_TRUE(HoldKey("F12", "f12-window", windowIs(width, height))) << "F12 did not give the window back";
    ASSERT_TRUE(PointAtDesktop());
    EXPECT_TRUE(WaitForSystemCursor("window-outside", false)) << "no cursor on the desktop after full screen";
    ASSERT_TRUE(PointAt(kQuietCorner));
    EXPECT_TRUE(WaitForSystemCursor("window-back", true)) << "the system cursor shows over the window again";
}

// A click on the game while another window has the focus gives the game the focus, and it
// acts at once as the click it is: on the menu, in the pause dialog and in play.
TEST_F(GameOnADesktopTest, TheClickThatFocusesTheGameActs) {
    ASSERT_NO_FATAL_FAILURE(OpenOtherWindow(false));
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("focus-click", "space", &menu));

    ASSERT_TRUE(FocusOtherWindow()) << "the other window did not take the focus";
    ASSERT_TRUE(ClickOnce(kPlay, "play")) << "the click that focused the game did not press play";
    EXPECT_EQ(m_Display.FocusedWindow(), m_Window) << "the click gave the game the focus";
    Screenshot level;
    ASSERT_TRUE(WaitForSettled("tutorial", kSettledBelow, NewScreen(menu), &level)) << "the tutorial did not come";

    ASSERT_TRUE(HoldKey("Escape", "escape", OtherThan(level))) << "Escape did not open the dialog";
    Screenshot dialog;
    ASSERT_TRUE(WaitForSettled("dialog", kSettledBelow, OtherThan(level), &dialog));
    ASSERT_TRUE(FocusOtherWindow()) << "the other window did not take the focus";
    ASSERT_TRUE(ClickOnce(kDialogNo, "no")) << "the click that focused the game did not answer the dialog";
    EXPECT_EQ(m_Display.FocusedWindow(), m_Window) << "the click gave the game the focus";
    Screenshot closed;
    ASSERT_TRUE(WaitForSettled("dialog-closed", kSettledBelow, OtherThan(dialog), &closed));
    EXPECT_LT(closed.DifferenceFraction(level, kContentTolerance), kOtherScreenAbove) << "the level as before";
}

// On "Play", away from its centre: a pointer kept at its offset from the window's corner,
// or at its place on the desktop, leaves this pixel of the picture.
constexpr GamePoint kOnPlay{-45, 48};
// The "Play" button's place, where lighting it shows.
constexpr GamePoint kPlayFrom{-90, 65};
constexpr GamePoint kPlayTo{90, 15};

struct DesktopSize {
    int width;
    int height;
};

class FullScreenPointerTest : public DesktopGameTest, public ::testing::WithParamInterface<DesktopSize> {
protected:
    FullScreenPointerTest() : DesktopGameTest(DesktopKind{GetParam().width, GetParam().height, true}) {}

    // The picture's pixel (its own 800 x 600, from its top-left) the pointer is over.
    bool GamePixelUnderPointer(int* x, int* y) const {
        int windowX = 0, windowY = 0;
        PictureArea area{};
        if (!m_Display.PointerIn(m_Window, &windowX, &windowY) || !GamePictureArea(&area)) return false;
        *x = (windowX - area.x) * kGameWidth / area.width;
        *y = (windowY - area.y) * kGameHeight / area.height;
        return true;
    }
    // The pointer lies on the screen pixels that show the picture's pixel (x, y), give or
    // take one screen pixel; `where` says where it is.
    bool PointerOverGamePixel(int x, int y, std::string* where) const {
        int windowX = 0, windowY = 0;
        PictureArea area{};
        if (!m_Display.PointerIn(m_Window, &windowX, &windowY) || !GamePictureArea(&area)) return false;
        const auto covers = [](int screen, int origin, int extent, int pixel, int pixels) {
            const double from = origin + static_cast<double>(pixel) * extent / pixels;
            const double to = origin + static_cast<double>(pixel + 1) * extent / pixels;
            return screen >= from - 1.0 && screen < to + 1.0;
        };
        *where = "the pointer is at (" + std::to_string(windowX) + ", " + std::to_string(windowY) +
                 ") of the window, the picture's (" + std::to_string(x) + ", " + std::to_string(y) + ") at (" +
                 std::to_string(area.x + x * area.width / kGameWidth) + ", " +
                 std::to_string(area.y + y * area.height / kGameHeight) + ")";
        return covers(windowX, area.x, area.width, x, kGameWidth) &&
               covers(windowY, area.y, area.height, y, kGameHeight);
    }
};

// F12 both ways with the pointer on a lit "Play": the pointer stays over the same pixel of
// the picture, and the button stays lit.
TEST_P(FullScreenPointerTest, ThePointerStaysOverItsPixelOfThePictureAndWhatWasLitStaysLit) {
    const DesktopSize desktop = GetParam();
    const std::string size = std::to_string(desktop.width) + "x" + std::to_string(desktop.height);
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("f12-pointer-" + size, "Return", &menu));
    ASSERT_TRUE(PointAt(kOnPlay));
    const auto playLit = [&](const Screenshot& unlit) {
        return [this, unlit](const Screenshot& now) {
            return RegionDifference(now, unlit, kPlayFrom, kPlayTo) > kButtonLitShare;
        };
    };
    Screenshot lit;
    ASSERT_TRUE(WaitForSettled("play-lit", kSettledBelow, playLit(menu), &lit)) << "the pointer did not light Play";
    Keep(lit, "lit");
    int pixelX = 0, pixelY = 0;
    ASSERT_TRUE(GamePixelUnderPointer(&pixelX, &pixelY));
    std::string where;

    ASSERT_TRUE(HoldKey("F12", "f12-full", WindowIs(desktop.width, desktop.height))) << "F12 gave no full screen";
    Screenshot full;
    ASSERT_TRUE(WaitForSettled("full", kSettledBelow, NotBlank, &full));
    Keep(full, "full");
    EXPECT_TRUE(PointerOverGamePixel(pixelX, pixelY, &where)) << "in full screen " << where;

    ASSERT_TRUE(HoldKey("F12", "f12-window", WindowIs(kGameWidth, kGameHeight))) << "F12 gave no window";
    Screenshot windowed;
    ASSERT_TRUE(WaitForSettled("windowed", kSettledBelow, NotBlank, &windowed));
    Keep(windowed, "windowed");
    EXPECT_TRUE(PointerOverGamePixel(pixelX, pixelY, &where)) << "back in the window " << where;
    EXPECT_TRUE(playLit(menu)(windowed)) << "Play went dark back in the window";

    // Play lit in full screen: against full screen with the pointer away from it.
    ASSERT_TRUE(PointAt(kQuietCorner));
    ASSERT_TRUE(HoldKey("F12", "f12-full-away", WindowIs(desktop.width, desktop.height)));
    Screenshot fullAway;
    ASSERT_TRUE(WaitForSettled("full-away", kSettledBelow, NotBlank, &fullAway));
    EXPECT_TRUE(playLit(fullAway)(full)) << "Play went dark in full screen";
}

INSTANTIATE_TEST_SUITE_P(TwoDesktops, FullScreenPointerTest,
                         ::testing::Values(DesktopSize{kDisplayWidth, kDisplayHeight}, DesktopSize{1280, 720}),
                         [](const ::testing::TestParamInfo<DesktopSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Ten fast F12 presses with a terminal of the test's own behind the game, which had the
// focus before the game came: every key stays the game's, and the game ends in the mode
// the presses give (ten: the window it started in; nine more: full screen).
TEST_F(DesktopGameTest, FastFullScreenPressesNeverReachTheWindowBehind) {
    OwnWindow terminal(m_Display, 0, 0, kDisplayWidth, kDisplayHeight, false);
    ASSERT_TRUE(terminal.Ready());
    ASSERT_TRUE(m_Input->Focus(terminal.Id()));
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("f12-fast", "Return", &menu));
    ASSERT_EQ(terminal.KeysReceived(), 0) << "the game did not have the focus";
    for (const auto& [presses, full] : {std::pair{10, false}, std::pair{9, true}}) {
        SCOPED_TRACE(std::to_string(presses) + " presses");
        ASSERT_TRUE(m_Input->Taps("F12", presses, kFastPressGapMs));
        Screenshot after;
        EXPECT_TRUE(WaitForSettled("after-" + std::to_string(presses), kSettledBelow,
                                   full ? WindowIs(kDisplayWidth, kDisplayHeight) : WindowIs(kGameWidth, kGameHeight),
                                   &after))
            << "the game is not in the mode the presses give";
        EXPECT_EQ(terminal.KeysReceived(), 0) << "keys reached the window behind the game";
    }
}

// A full screen of other proportions than the picture's: the picture between black bars.
// The whole screen is the game's, the bars too: no desktop arrow shows anywhere on it (the
// game's own pointer stops at the picture's edge). The cursor image the server shows is
// read, after the game has had frames to act on the pointer's place.
struct BarredDesktop {
    int width;
    int height;
    std::vector<std::pair<int, int>> onTheBars;  // screen pixels
};

void PrintTo(const BarredDesktop& desktop, std::ostream* out) { *out << desktop.width << "x" << desktop.height; }

class FullScreenBarsTest : public DesktopGameTest, public ::testing::WithParamInterface<BarredDesktop> {
protected:
    FullScreenBarsTest() : DesktopGameTest(DesktopKind{GetParam().width, GetParam().height, true}) {}
};

TEST_P(FullScreenBarsTest, NoDesktopArrowOverTheBars) {
    const BarredDesktop& desktop = GetParam();
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("bars-" + std::to_string(desktop.width) + "x" +
                                               std::to_string(desktop.height),
                                           "Return", &menu));
    const auto coversTheScreen = [&](const Screenshot& look) {
        int x = -1, y = -1;
        return WindowIs(desktop.width, desktop.height)(look) && m_Display.WindowPlace(m_Window, &x, &y) && x == 0 &&
               y == 0;
    };
    ASSERT_TRUE(HoldKey("F12", "f12-full", coversTheScreen)) << "F12 gave no full screen";
    Screenshot full;
    ASSERT_TRUE(WaitForSettled("full", kSettledBelow, NotBlank, &full));
    Keep(full, "full");
    PictureArea area{};
    ASSERT_TRUE(GamePictureArea(&area));
    ASSERT_TRUE(area.x > 0 || area.y > 0) << "no bars on this desktop";

    std::vector<std::pair<int, int>> places = desktop.onTheBars;
    // Each bar's pixel next to the picture and the screen's far corners.
    if (area.x > 0) {
        places.insert(places.end(), {{area.x - 1, area.y + area.height / 2}, {area.x + area.width, area.y},
                                     {0, 0}, {desktop.width - 1, desktop.height - 1}});
    } else {
        places.insert(places.end(), {{area.x + area.width / 2, area.y - 1}, {area.x, area.y + area.height},
                                     {0, 0}, {desktop.width - 1, desktop.height - 1}});
    }
    for (const auto& [x, y] : places) {
        const std::string where = std::to_string(x) + "," + std::to_string(y);
        SCOPED_TRACE("at " + where);
        // Over the picture first: the pointer then crosses its edge onto the bar.
        ASSERT_TRUE(PointAt(kQuietCorner));
        ASSERT_TRUE(WaitForFrames("picture-" + where));
        EXPECT_EQ(m_Display.CursorOpaquePixels(), 0) << "the desktop's arrow shows over the picture";
        ASSERT_TRUE(m_Display.MovePointer(m_Display.DesktopWindow(), x, y));
        ASSERT_TRUE(WaitForFrames("bar-" + where));
        EXPECT_EQ(m_Display.CursorOpaquePixels(), 0) << "the desktop's arrow shows over the bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwoDesktops, FullScreenBarsTest,
    ::testing::Values(BarredDesktop{1280, 1024, {{640, 10}, {640, 31}}},
                      BarredDesktop{1920, 1080, {{100, 500}, {238, 500}, {1700, 500}}}),
    [](const ::testing::TestParamInfo<BarredDesktop>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// Back from full screen the window is exactly where it was, as the window manager has it
// (the client area's top-left on the screen), after every one of ten round trips, after
// switches made while the manager fell behind, and after three bursts of fast presses (three
// round trips and one burst under the sanitizers: there the game's paths are checked for
// memory faults, which every trip takes; the release phase hunts the timings). The
// presses of a burst that come while a switch is under way are counted, not each carried
// out: the game ends in the mode their number gives (twenty: the window), with at most one
// switch after the one under way at the last press.
TEST_F(DesktopGameTest, TheWindowComesBackToItsPlaceAndABurstEndsInItsMode) {
    constexpr int kRoundTrips = CORE_ADDRESS_SANITIZER ? 3 : 10;
    constexpr int kBursts = CORE_ADDRESS_SANITIZER ? 1 : 3;
    constexpr int kBurstPresses = 20;
    constexpr int kBurstGapMs = 30;
    constexpr int kBehindRounds = 2;
    constexpr int kBehindPresses = 4;  // back to the window
    Screenshot menu;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu("f12-place", "Return", &menu));
    FullScreenRequests requests(m_Display);
    ASSERT_TRUE(requests.Ready());
    int startX = 0, startY = 0;
    ASSERT_TRUE(m_Display.WindowPlace(m_Window, &startX, &startY));
    const auto expectAtStart = [&](const std::string& when) {
        int x = 0, y = 0;
        ASSERT_TRUE(m_Display.WindowPlace(m_Window, &x, &y));
        EXPECT_EQ(x, startX) << when;
        EXPECT_EQ(y, startY) << when;
    };
    for (int trip = 1; trip <= kRoundTrips; ++trip) {
        const std::string name = "trip-" + std::to_string(trip);
        ASSERT_TRUE(HoldKey("F12", name + "-full", WindowIs(kDisplayWidth, kDisplayHeight))) << name;
        ASSERT_TRUE(HoldKey("F12", name + "-window", WindowIs(kGameWidth, kGameHeight))) << name;
        Screenshot windowed;
        ASSERT_TRUE(WaitForSettled(name, kSettledBelow, NotBlank, &windowed)) << name;
        expectAtStart("after round trip " + std::to_string(trip));
    }
    EXPECT_EQ(requests.Total(), 2 * kRoundTrips) << "a full-screen request each way on every round trip";

    // A manager that falls behind, as on a busy machine: each switch comes before it has
    // carried out the ones before (on the way back to the window, the frame is not there
    // yet), and it carries them all out later.
    WindowManager* manager = m_Display.Manager();
    ASSERT_NE(manager, nullptr);
    for (int round = 1; round <= kBehindRounds; ++round) {
        const std::string name = "behind-" + std::to_string(round);
        ASSERT_TRUE(manager->Pause(true));
        for (int press = 1; press <= kBehindPresses; ++press) {
            const int before = requests.Total();
            ASSERT_TRUE(requests.Taps("F12", 1, 0));
            Screenshot look;
            const auto switched = [&](const Screenshot&) { return requests.Total() > before; };
            EXPECT_TRUE(WaitFor(name + "-" + std::to_string(press), switched, kReactionBudget, &look))
                << "press " << press << " of " << name << " made no switch";
        }
        ASSERT_TRUE(manager->Pause(false));
        Screenshot windowed;
        ASSERT_TRUE(WaitForSettled(name, kSettledBelow, WindowIs(kGameWidth, kGameHeight), &windowed)) << name;
        expectAtStart("after " + name);
    }

    for (int burst = 1; burst <= kBursts; ++burst) {
        const std::string name = "burst-" + std::to_string(burst);
        ASSERT_TRUE(requests.Taps("F12", kBurstPresses, kBurstGapMs));
        Screenshot after;
        EXPECT_TRUE(WaitForSettled(name, kSettledBelow, WindowIs(kGameWidth, kGameHeight), &after))
            << "not in the window after " << name;
        // The switch under way when the last press came may make its request after it
        // (going full screen, the request comes last); then at most one more.
        EXPECT_LE(requests.SinceLastTap(), 2) << "switches after the last press of " << name;
        expectAtStart("after " + name);
    }
}

} // namespace
