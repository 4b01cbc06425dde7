// A HUD driven frame by frame through the injected input source at a fixed frame time:
// the mouse over an 800 x 600 client area at the screen origin, positions given in GUI
// coordinates (origin bottom-left), and a recorder of control events.
#pragma once

#include "engine/RenderQueue.h"
#include "gui/Control.h"
#include "gui/HUD.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "input/MouseImp.h"
#include "input/VirtualKeys.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace GuiTest {

class HudFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.05f;
    static constexpr int kClientHeight = 600;

    void SetUp() override {
        m_Source.SetClientArea(0, 0, 800, kClientHeight);
        m_Mouse = Input::Mouse::Create();
        auto* imp = dynamic_cast<Input::MouseImp*>(m_Mouse.Get());
        ASSERT_NE(imp, nullptr);
        imp->SetWindow(reinterpret_cast<Input::WindowHandle>(0x1000));
        for (int update = 0; update < 3 && imp->IsSettling(); ++update) imp->Update();
        m_Keyboard = Input::Keyboard::Create();
        m_Keyboard->Update();
        m_Hud = std::make_unique<GUI::HUD>();
    }
    void TearDown() override { m_Hud.reset(); }

    // Moves the mouse to GUI (x, y) and holds exactly `keys` (virtual keys, buttons too).
    void Frame(float x, float y, std::initializer_list<int> keys = {}, float seconds = kFrame) {
        m_Source.MoveCursor(static_cast<int>(x), kClientHeight - 1 - static_cast<int>(y));
        m_Source.HoldOnly(keys);
        m_Mouse->Update();
        m_Keyboard->Update();
        m_Hud->Update(seconds);
        m_Queue.ClearScreenObjects();
    }
    void Frames(int count, float x, float y, std::initializer_list<int> keys = {}) {
        for (int frame = 0; frame < count; ++frame) Frame(x, y, keys);
    }
    // Press and release of the left button at (x, y): two frames.
    void Click(float x, float y, int button = Input::kVkLeftButton) {
        Frame(x, y, {button});
        Frame(x, y);
    }

    RenderQueue m_Queue;
    InputTest::FakeInputSource m_Source;
    Core::SmartPointer<Input::Mouse> m_Mouse;
    Core::SmartPointer<Input::Keyboard> m_Keyboard;
    std::unique_ptr<GUI::HUD> m_Hud;
};

// Records every event of the controls it watches as "name:Event" strings.
class EventLog {
public:
    void Watch(GUI::Control& control) {
        static const char* const names[GUI::Control::kEventCount] = {
            "Click", "DoubleClick", "Aux",  "MouseClick", "MouseDoubleClick", "Enter", "Hover",
            "Leave", "Move",        "Up",   "Down",       "AuxMouse",         "Resize"};
        for (int event = 0; event < GUI::Control::kEventCount; ++event) {
            m_Watchers.push_back(std::make_unique<Watcher>(this, names[event]));
            control.GetEvent(static_cast<GUI::Control::Event>(event)).Add(m_Watchers.back().get(), &Watcher::Record);
        }
    }
    // The events so far, excluding the noisy hover and move unless asked, then forgets them.
    std::vector<std::string> Take(bool withMotion = false) {
        std::vector<std::string> result;
        for (const std::string& entry : m_Entries)
            if (withMotion || (entry.find(":Hover") == std::string::npos && entry.find(":Move") == std::string::npos))
                result.push_back(entry);
        m_Entries.clear();
        return result;
    }

private:
    struct Watcher {
        Watcher(EventLog* log, const char* name) : m_Log(log), m_Name(name) {}
        void Record(GUI::Control* control) {
            m_Log->m_Entries.push_back(std::string(control->GetName().c_str()) + ":" + m_Name);
        }
        EventLog* m_Log;
        const char* m_Name;
    };
    std::vector<std::unique_ptr<Watcher>> m_Watchers;
    std::vector<std::string> m_Entries;
};

using Events = std::vector<std::string>;

} // namespace GuiTest
