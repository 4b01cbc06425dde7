// A text kept as a list of lines, each with its measured width and its own string mesh,
// drawn with a bitmap font from the top of a layout rectangle downwards and cut to a clip
// rectangle. The text controls embed one and save it inside their own records.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/BitmapFont.h"
#include "engine/StringRenderContext.h"
#include "gui/NRectangle.h"
#include "math/Color.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace GUI {

class TextBreaker {
public:
    // No lines; layout and clip rectangles over the whole drawing area; the default font.
    TextBreaker();
    TextBreaker(const TextBreaker&) = delete;
    TextBreaker& operator=(const TextBreaker&) = delete;

    // Replaces the text and splits it at line feeds (carriage returns before them are
    // dropped); the lines are rendered at the next Draw. A current line past the new last
    // line is brought back onto it.
    void SetText(const Core::String& text);
    // The lines joined with "\n" (the empty line when there is none).
    const Core::String& GetText() const;

    std::size_t GetLineCount() const { return m_Lines.size(); }
    // The empty line for an index past the last line.
    const Core::String& GetLine(std::size_t index) const;
    // Ignored for an index past the last line.
    void SetLine(std::size_t index, const Core::String& line);
    void AppendLine(const Core::String& line);
    // Ignored for an index past the last line. The lines after it keep the places they
    // were last rendered at until the next refill.
    void RemoveLine(std::size_t index);

    std::uint32_t GetCurrentLine() const { return m_CurrentLine; }
    void SetCurrentLine(std::uint32_t line) { m_CurrentLine = line; }

    // Each marks the line meshes for a refill only when the value changes.
    void SetColor(const Math::Color& color);
    void SetOpacity(float opacity);
    void SetDepth(float depth);
    void SetLayoutRectangle(const NRectangle& rectangle);
    void SetClipRectangle(const NRectangle& rectangle);
    void SetFont(const Core::SmartPointer<Engine::BitmapFont>& font);

    const Math::Color& GetColor() const { return m_Color; }
    float GetOpacity() const { return m_Opacity; }
    float GetDepth() const { return m_Depth; }
    const NRectangle& GetLayoutRectangle() const { return m_Layout; }
    const NRectangle& GetClipRectangle() const { return m_Clip; }
    const Core::SmartPointer<Engine::BitmapFont>& GetFont() const { return m_Font; }
    float GetWidestLine() const { return m_WidestLine; }
    float GetTextHeight() const { return m_TextHeight; }
    float GetLineWidth(std::size_t index) const { return index < m_Widths.size() ? m_Widths[index] : 0.0f; }
    // The line's mesh; null until the line is first rendered.
    const Core::SmartPointer<Engine::StringRenderContext>& GetLineContext(std::size_t index) const {
        return m_Contexts[index];
    }
    std::size_t GetLineContextCount() const { return m_Contexts.size(); }
    bool IsDirty() const { return m_Dirty; }
    // The font's line height; 0 without a font.
    float GetLineHeight() const;
    // The width of `text` measured with the font; 0 without a font.
    float MeasureWidth(const Core::String& text) const;

    // Refills the visible lines when anything changed, then queues them.
    void Draw();

    // The selection, counted in characters over the lines without line breaks.
    void SetSelection(std::uint32_t start, std::uint32_t length) {
        m_SelectionStart = start;
        m_SelectionLength = length;
    }
    std::uint32_t GetSelectionStart() const { return m_SelectionStart; }
    std::uint32_t GetSelectionLength() const { return m_SelectionLength; }
    // One rectangle per selected line, at the place the line is drawn; none without a
    // selection. A selection reaching past the text is cut at its end.
    void GetSelectionRectangles(std::vector<NRectangle>& rectangles) const;

    void Save(Core::File& file) const;
    // The font is not stored: the owner sets it first. A short record, or counts that do
    // not fit the bytes left or disagree with each other, fail the stream and leave the
    // breaker unchanged.
    bool Load(Core::File& file);

private:
    // A line with its width and an empty mesh slot; extents and meshes are left to the caller.
    void AddLine(const Core::String& line);
    void RecomputeExtents();
    void ClampCurrentLine();
    void PrepareGraphics() const;
    void RenderLine(std::size_t index);

    std::uint32_t m_SelectionStart = 0;
    std::uint32_t m_SelectionLength = 0;
    std::uint32_t m_CurrentLine = 0;
    Math::Color m_Color{0.0f, 0.0f, 0.0f, 1.0f};
    // The joined text is kept here, as the saved form stores it.
    mutable Core::String m_Text;
    Core::String m_EmptyLine;
    NRectangle m_Layout;
    NRectangle m_Clip;
    Core::SmartPointer<Engine::BitmapFont> m_Font;
    float m_Opacity = 1.0f;
    float m_Depth = 0.0f;
    float m_WidestLine = 0.0f;
    float m_TextHeight = 0.0f;
    std::vector<Core::String> m_Lines;
    std::vector<Core::SmartPointer<Engine::StringRenderContext>> m_Contexts;
    std::vector<float> m_Widths;
    bool m_Dirty = true;
};

} // namespace GUI
