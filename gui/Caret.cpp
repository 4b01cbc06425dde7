// Caret: blinking, drawing and the saved record.
#include "gui/Caret.h"

#include "core/File.h"
#include "gui/Button.h"
#include "gui/Graphics.h"
#include "gui/ResourcePaths.h"
#include "gui/TRectangle.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

namespace GUI {

// Blinks a textured quad and keeps its saved record. Each Update first settles the phase from
// input and elapsed time, then queues the quad if that phase is the shown one. Position, size,
// depth, opacity and clip come from members set beforehand, so they must be current before Update
// runs.
CORE_IMPLEMENT_CLASS(GUI::Caret, "GUI::Caret")

Caret::Caret()
    : m_Texture(LoadGuiPicture(GetCursorPathFromName("Caret.png"))),
      m_Clip(0.0f, 0.0f, static_cast<float>(Graphics::GetScreenWidth()), static_cast<float>(Graphics::GetScreenHeight())),
      m_Context(ENGINE_NEW Engine::TextRenderContext()) {}

void Caret::Update(float seconds) {
    // An inactive caret neither draws nor advances its timer, so its blink phase is frozen.
    if (m_Active == 0) return;
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    if ((keyboard != nullptr && keyboard->AnyKey()) || (mouse != nullptr && mouse->IsTriggered(0))) {
        m_Shown = 1;
        m_BlinkTimer = 0.0f;
    } else {
        // Time counts only in frames without input, so a held key keeps the timer at 0 and the
        // caret steadily lit.
        m_BlinkTimer += seconds;
    }
    // A long frame flips the phase once; the excess is dropped.
    if (m_BlinkTimer >= m_BlinkPeriod) {
        // With the default period of 0.5, frames of 0.2 flip on the third one, at 0.6, and the
        // extra 0.1 is lost.
        m_BlinkTimer = 0.0f;
        m_Shown = m_Shown != 0 ? 0 : 1;
    }
    if (m_Shown == 0) return;
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    graphics->ResetState();
    graphics->SetClipRectangle(m_Clip);
    graphics->SetDepth(m_Depth);
    graphics->SetOpacity(m_Opacity);
    graphics->FillImageContext(*m_Context, TRectangle(m_Position.x, m_Position.y, m_Width, m_Height), m_Texture);
    graphics->QueueImageContext(m_Context);
}

void Caret::Save(Core::File& file) {
    file.WriteFloat(m_Position.x);
    file.WriteFloat(m_Position.y);
    m_Clip.Save(file);
    file.WriteFloat(m_Depth);
    file.WriteFloat(m_Width);
    file.WriteFloat(m_Height);
    file.WriteFloat(m_BlinkPeriod);
    file.WriteFloat(m_BlinkTimer);
    file.WriteFloat(m_Opacity);
    file.WriteByte(m_Active);
    file.WriteByte(m_Shown);
}

void Caret::Load(Core::File& file) {
    float values[12];
    std::uint8_t flags[2];
    // Everything is read before any member changes. The twelve floats are position (2), clip (4),
    // then depth, width, height, period, timer and opacity, in the order Save writes them.
    if (!file.ReadFloats(values, 12) || !file.ReadByte(flags[0]) || !file.ReadByte(flags[1])) return;
    m_Position = Math::Point2D(values[0], values[1]);
    m_Clip = NRectangle(values[2], values[3], values[4], values[5]);
    m_Depth = values[6];
    m_Width = values[7];
    m_Height = values[8];
    m_BlinkPeriod = values[9];
    m_BlinkTimer = values[10];
    m_Opacity = values[11];
    m_Active = flags[0];
    m_Shown = flags[1];
}

} // namespace GUI
