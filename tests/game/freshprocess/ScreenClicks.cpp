#include "tests/game/freshprocess/ScreenClicks.h"

#include "game/app/MyGameLevelsManagementSM.h"
#include "input/KeyCodes.h"

namespace FreshProcess {

namespace {

constexpr std::uint32_t kMenuLevel = 3;
constexpr std::uint32_t kAboutLevel = 4;
// Frames within which the game answers a key or a click (one or two at its pace), another
// screen has come after a click, and the hunger clock shows it runs.
constexpr int kAnswerFrames = 10;
constexpr int kToAnotherScreenFrames = 300;
constexpr int kPlayOnFrames = 60;

// The dialog open, by Escape unless it already is.
std::string Open(GameTest::GameHarness& harness) {
    if (!harness.Game().pause) harness.PressKey(Input::kKeyEscape);
    if (harness.StepUntil([&] { return harness.Game().pause; }, kAnswerFrames) >= 0) return std::string();
    const Kelvane::Sprite* panel = GameTest::Find("yesno");
    const Kelvane::Sprite* loading = GameTest::Find("loading");
    return "Escape did not open the dialog (the panel at y " +
           (panel != nullptr ? std::to_string(panel->GetPositionY()) : std::string("-")) + ", the loading screen at " +
           (loading != nullptr ? std::to_string(loading->GetOpacity()) : std::string("-")) + ")";
}

// The cursor on the button, which lights under it when `lights`, and a click of the left
// button.
std::string Click(GameTest::GameHarness& harness, const char* name, bool lights) {
    Kelvane::Sprite* button = GameTest::Find(name);
    if (button == nullptr) return std::string("the screen has no \"") + name + "\"";
    harness.PointAt(button->GetPositionX(), button->GetPositionY());
    harness.Step(2);
    if (lights && !button->GetVisible()) return std::string("\"") + name + "\" does not light under the cursor";
    harness.SetMouseButton(0, true);
    harness.Step();
    harness.SetMouseButton(0, false);
    harness.Step();
    return std::string();
}

} // namespace

std::string NoThenYes(GameTest::GameHarness& harness) {
    MyGame& game = harness.Game();
    // A load resets the keyboard, which takes keys again once a frame has seen them all up.
    harness.Step();
    const std::int32_t playing = harness.State();
    if (std::string failed = Open(harness); !failed.empty()) return failed;
    if (std::string failed = Click(harness, "no", true); !failed.empty()) return failed;
    if (harness.StepUntil([&] { return !game.pause; }, kAnswerFrames) < 0) return "\"no\" did not close the dialog";
    const float food = game.food;
    harness.Step(kPlayOnFrames);
    if (game.pause || harness.State() != playing) return "play did not go on after \"no\"";
    if (!(game.food < food)) return "the hunger clock stands after \"no\"";

    if (std::string failed = Open(harness); !failed.empty()) return "again: " + failed;
    if (std::string failed = Click(harness, "yes", true); !failed.empty()) return failed;
    const auto menu = static_cast<std::int32_t>(LevelsManagementState::Menu);
    if (harness.StepUntil([&] { return harness.State() == menu && harness.Level() == kMenuLevel; },
                          kToAnotherScreenFrames) < 0)
        return "\"yes\" did not lead to the menu";
    return std::string();
}

std::string CreditsAndBack(GameTest::GameHarness& harness) {
    // A load resets the keyboard and the mouse; they take input again once a frame has
    // seen nothing held.
    harness.Step();
    if (harness.Level() == kMenuLevel) {
        if (std::string failed = Click(harness, "credit", false); !failed.empty()) return failed;
        if (harness.StepUntil([&] { return harness.Level() == kAboutLevel; }, kToAnotherScreenFrames) < 0)
            return "\"credits\" did not lead to the about screen";
        harness.Step();
    }
    if (harness.Level() != kAboutLevel) return "neither on the menu nor on the about screen";
    if (std::string failed = Click(harness, "backToMain", false); !failed.empty()) return failed;
    if (harness.StepUntil([&] { return harness.Level() == kMenuLevel; }, kToAnotherScreenFrames) < 0)
        return "\"back\" did not lead to the menu";
    return std::string();
}

} // namespace FreshProcess
