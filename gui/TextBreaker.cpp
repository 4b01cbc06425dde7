// Text breaker: splitting, per-line meshes and extents, drawing of the visible lines, the
// selection rectangles and the saved form.
#include "gui/TextBreaker.h"

#include "core/File.h"
#include "gui/Control.h"
#include "gui/Graphics.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// Splits a text into lines and draws those in view. m_Lines, m_Widths and m_Contexts run in
// parallel, one entry per line, so whatever adds or removes a line must change all three. Edits of
// a single line refresh its mesh at once, while a new text, a changed setting or a load only sets
// m_Dirty and leaves the work to Draw. Draw picks the range of lines from the layout and clip
// rectangles, refills their meshes if the flag is set, and queues them. Line places are counted
// downwards from the top of the layout rectangle.
NRectangle DrawingArea() {
    return NRectangle(0.0f, 0.0f, static_cast<float>(Graphics::GetScreenWidth()),
                      static_cast<float>(Graphics::GetScreenHeight()));
}

void WriteRectangle(Core::File& file, const NRectangle& rectangle) { rectangle.Save(file); }

// A string field read whole; an empty stored string empties the target.
bool ReadText(Core::File& file, Core::String& text) {
    text.clear();
    Core::ReadString(file, text);
    return !file.HasFailed();
}

} // namespace

TextBreaker::TextBreaker() : m_Layout(DrawingArea()), m_Clip(DrawingArea()), m_Font(LoadGuiFont("DefaultFont")) {}

float TextBreaker::GetLineHeight() const { return m_Font ? m_Font->GetLineHeight() : 0.0f; }

float TextBreaker::MeasureWidth(const Core::String& text) const {
    if (!m_Font) return 0.0f;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The font reports whole numbers; the height is not needed here.
    m_Font->MeasureText(text, width, height);
    return static_cast<float>(width);
}

void TextBreaker::SetText(const Core::String& text) {
    m_Text = text;
    m_WidestLine = 0.0f;
    m_TextHeight = 0.0f;
    m_Lines.clear();
    m_Widths.clear();
    m_Contexts.clear();
    static const char kLineFeed[] = {'\n'};
    static const char kCarriageReturn[] = {'\r'};
    Core::StringVector pieces;
    // The line feeds are kept as pieces of their own, so that empty lines can be recognised.
    // "a\n\nb" is handled as "a", "\n", "\n", "b": the first feed is followed by another and adds
    // an empty line, the second only ends it, which gives three lines.
    text.Split(kLineFeed, kLineFeed + 1, pieces, true);
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        Core::String piece = pieces[index];
        if (piece == "\n") {
            // Only a line feed followed by another, or ending the text, opens an empty line.
            if (index + 1 == pieces.size() || pieces[index + 1] == "\n") AddLine(Core::String());
            continue;
        }
        // In "a\r\n\r\nb" the second "\r" is a piece of its own; trimmed to nothing, it still adds
        // the empty line between "a" and "b".
        piece.TrimRight(kCarriageReturn, kCarriageReturn + 1);
        AddLine(piece);
    }
    // AddLine leaves the extents alone, so they are computed once, after the last line.
    RecomputeExtents();
    // The lines get their meshes when they are first drawn: a long text is not laid out
    // line by line as it is split.
    m_Dirty = true;
    ClampCurrentLine();
}

// The owner's next key writes at the current line: it must name a line that exists.
void TextBreaker::ClampCurrentLine() {
    // With three lines a current line of 7 becomes 2; with no lines it becomes 0.
    if (m_CurrentLine >= m_Lines.size())
        m_CurrentLine = m_Lines.empty() ? 0u : static_cast<std::uint32_t>(m_Lines.size() - 1);
}

// The reference points into the breaker, so a caller that needs the text after changing the lines
// must copy it. With two or more lines each call rebuilds m_Text, which is why that member is
// mutable.
const Core::String& TextBreaker::GetText() const {
    if (m_Lines.empty()) return m_EmptyLine;
    if (m_Lines.size() == 1) return m_Lines[0];
    m_Text.clear();
    for (std::size_t index = 0; index < m_Lines.size(); ++index) {
        if (index > 0) m_Text += '\n';
        m_Text += m_Lines[index];
    }
    return m_Text;
}

const Core::String& TextBreaker::GetLine(std::size_t index) const {
    return index < m_Lines.size() ? m_Lines[index] : m_EmptyLine;
}

void TextBreaker::SetLine(std::size_t index, const Core::String& line) {
    if (index >= m_Lines.size()) return;
    m_Lines[index] = line;
    // The width is stored before the extents are recomputed, because the widest line is found from
    // the stored widths.
    m_Widths[index] = MeasureWidth(line);
    RecomputeExtents();
    // Only this line's mesh is refilled; the others are still valid, so the dirty flag is not
    // needed.
    RenderLine(index);
}

void TextBreaker::AddLine(const Core::String& line) {
    m_Lines.push_back(line);
    // The empty slot keeps the meshes in step with the lines; RenderLine creates the mesh when it
    // is needed.
    m_Contexts.push_back(nullptr);
    m_Widths.push_back(MeasureWidth(line));
}

void TextBreaker::AppendLine(const Core::String& line) {
    AddLine(line);
    RecomputeExtents();
    // Unlike SetText, which leaves the meshes to Draw, a single appended line is rendered right
    // away.
    RenderLine(m_Lines.size() - 1);
}

void TextBreaker::RemoveLine(std::size_t index) {
    if (index >= m_Lines.size()) return;
    // The same index goes from all three lists. The current line is not adjusted here, so the
    // caller has to do that, as EraseAtLineEnd does.
    m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(index));
    m_Widths.erase(m_Widths.begin() + static_cast<std::ptrdiff_t>(index));
    m_Contexts.erase(m_Contexts.begin() + static_cast<std::ptrdiff_t>(index));
    RecomputeExtents();
}

void TextBreaker::RecomputeExtents() {
    m_TextHeight = GetLineHeight() * static_cast<float>(m_Widths.size());
    // The search starts from zero again, so the value also shrinks when the widest line is
    // shortened or removed.
    m_WidestLine = 0.0f;
    for (float width : m_Widths) m_WidestLine = std::max(m_WidestLine, width);
}

void TextBreaker::SetColor(const Math::Color& color) {
    // The text box sets its color every frame; returning on an equal value keeps that from
    // refilling the meshes each time.
    if (color.r == m_Color.r && color.g == m_Color.g && color.b == m_Color.b && color.a == m_Color.a) return;
    m_Color = color;
    m_Dirty = true;
}

void TextBreaker::SetOpacity(float opacity) {
    if (opacity == m_Opacity) return;
    m_Opacity = opacity;
    m_Dirty = true;
}

void TextBreaker::SetDepth(float depth) {
    if (depth == m_Depth) return;
    m_Depth = depth;
    m_Dirty = true;
}

void TextBreaker::SetLayoutRectangle(const NRectangle& rectangle) {
    // The lines' positions are built into their meshes, so a moved layout, as when scrolling,
    // needs a refill.
    if (rectangle == m_Layout) return;
    m_Layout = rectangle;
    m_Dirty = true;
}

void TextBreaker::SetClipRectangle(const NRectangle& rectangle) {
    if (rectangle == m_Clip) return;
    m_Clip = rectangle;
    m_Dirty = true;
}

void TextBreaker::SetFont(const Core::SmartPointer<Engine::BitmapFont>& font) {
    // Fonts are compared by object, not by content.
    if (font.Get() == m_Font.Get()) return;
    m_Font = font;
    m_Dirty = true;
}

// Used before filling a mesh as well as before queueing, so both happen under the same clip, font,
// depth, opacity and color.
void TextBreaker::PrepareGraphics() const {
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    graphics->ResetState();
    graphics->SetClipRectangle(m_Clip);
    graphics->SetFont(m_Font);
    graphics->SetDepth(m_Depth);
    graphics->SetOpacity(m_Opacity);
    graphics->SetColor(m_Color);
}

void TextBreaker::RenderLine(std::size_t index) {
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr || index >= m_Lines.size()) return;
    PrepareGraphics();
    // A line keeps its mesh object once it has one; later calls fill it again.
    if (!m_Contexts[index]) m_Contexts[index] = ENGINE_NEW Engine::StringRenderContext();
    const float y = m_Layout.GetTop() - static_cast<float>(index + 1) * GetLineHeight();
    graphics->FillStringContext(*m_Contexts[index], m_Layout.GetLeft(), y, m_Lines[index], m_Font);
}

void TextBreaker::Draw() {
    Graphics* graphics = Graphics::GetInstance();
    const float lineHeight = GetLineHeight();
    // Written as a negated comparison so that a NaN line height returns too; zero, the height
    // without a font, would be a divisor below.
    if (graphics == nullptr || !(lineHeight > 0.0f)) return;
    PrepareGraphics();
    // The lines from the one at the clip rectangle's top to one past the layout's height.
    // Done in double so that a damaged rectangle (huge, infinite, not a number) gives no
    // line rather than an index out of range.
    const double count = static_cast<double>(m_Lines.size());
    // With the layout top at 180, the clip top at 100 and a line height of 20, four lines lie
    // above the view and drawing starts at index 4. A clip top above the layout top gives a
    // negative result, and nothing is drawn.
    const double first = std::floor((static_cast<double>(m_Layout.GetTop()) - m_Clip.GetTop()) / lineHeight);
    if (!(first >= 0.0) || !(first < count)) return;
    const double span = std::ceil(static_cast<double>(m_Layout.GetHeight()) / lineHeight) + 1.0;
    if (!(span > 0.0)) return;
    const std::size_t begin = static_cast<std::size_t>(first);
    const std::size_t end = static_cast<std::size_t>(std::min(first + span, count));
    if (m_Dirty) {
        // Lines outside the range keep their old meshes. Moving the layout or clip rectangle sets
        // the flag again, so lines that come into view that way are refilled.
        for (std::size_t index = begin; index < end; ++index) RenderLine(index);
        m_Dirty = false;
    }
    for (std::size_t index = begin; index < end; ++index) {
        // A line that moved into view without a refill, never rendered yet, gets its mesh.
        if (!m_Contexts[index]) RenderLine(index);
        graphics->QueueStringContext(m_Contexts[index]);
    }
}

void TextBreaker::GetSelectionRectangles(std::vector<NRectangle>& rectangles) const {
    rectangles.clear();
    if (m_SelectionLength == 0) return;
    std::uint64_t total = 0;
    for (const Core::String& line : m_Lines) total += line.size();
    const std::uint64_t first = m_SelectionStart;
    if (first >= total) return;
    // The index of the last selected character, inclusive. The sum is made in 64 bits, so a large
    // start and length cannot wrap around.
    const std::uint64_t last = std::min<std::uint64_t>(first + m_SelectionLength, total) - 1;
    const float lineHeight = GetLineHeight();
    std::uint64_t offset = 0;
    for (std::size_t index = 0; index < m_Lines.size(); ++index) {
        const Core::String& line = m_Lines[index];
        const std::uint64_t lineEnd = offset + line.size();
        // With lines "abc" and "defg", start 2 and length 3 give first 2 and last 4: the first
        // line contributes "c", the second "de". An empty line strictly inside the selection gets
        // a rectangle of zero width.
        if (lineEnd > first && offset <= last) {
            const std::size_t from = first > offset ? static_cast<std::size_t>(first - offset) : 0;
            const std::size_t to = last < lineEnd ? static_cast<std::size_t>(last - offset + 1) : line.size();
            // Both edges are measured from the start of the line, so they fall where the
            // characters before them end.
            const float left = MeasureWidth(line.substr(0, from));
            const float right = MeasureWidth(line.substr(0, to));
            const float bottom = m_Layout.GetTop() - static_cast<float>(index + 1) * lineHeight;
            rectangles.emplace_back(m_Layout.GetLeft() + left, bottom, right - left, lineHeight);
        } else if (first < offset && last < offset) {
            // The selection ended before this line, so no later line can be part of it.
            break;
        }
        offset = lineEnd;
    }
}

void TextBreaker::Save(Core::File& file) const {
    file.WriteUInt32(m_SelectionStart);
    file.WriteUInt32(m_SelectionLength);
    file.WriteUInt32(m_CurrentLine);
    file.WriteFloat(m_Color.r);
    file.WriteFloat(m_Color.g);
    file.WriteFloat(m_Color.b);
    file.WriteFloat(m_Color.a);
    // The text is stored beside the lines, and Load takes both as they are without splitting
    // again.
    Core::WriteString(file, m_Text);
    Core::WriteString(file, m_EmptyLine);
    WriteRectangle(file, m_Layout);
    WriteRectangle(file, m_Clip);
    file.WriteFloat(m_Opacity);
    file.WriteFloat(m_Depth);
    file.WriteFloat(m_WidestLine);
    file.WriteFloat(m_TextHeight);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Lines.size()));
    for (const Core::String& line : m_Lines) Core::WriteString(file, line);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Contexts.size()));
    file.WriteUInt32(static_cast<std::uint32_t>(m_Widths.size()));
    for (float width : m_Widths) file.WriteFloat(width);
}

bool TextBreaker::Load(Core::File& file) {
    // Everything is read into locals and moved into the members only after the last check, which
    // is what keeps the breaker unchanged on failure.
    std::uint32_t selectionStart = 0;
    std::uint32_t selectionLength = 0;
    std::uint32_t currentLine = 0;
    if (!file.ReadUInt32(selectionStart) || !file.ReadUInt32(selectionLength) || !file.ReadUInt32(currentLine))
        return false;
    float color[4];
    if (!file.ReadFloats(color, 4)) return false;
    Core::String text;
    Core::String emptyLine;
    if (!ReadText(file, text) || !ReadText(file, emptyLine)) return false;
    NRectangle layout;
    NRectangle clip;
    if (!layout.Load(file) || !clip.Load(file)) return false;
    // Opacity, depth, widest line and text height, in the order Save writes them.
    float values[4];
    if (!file.ReadFloats(values, 4)) return false;
    // Every line takes at least its four length bytes.
    std::uint32_t lineCount = 0;
    if (!file.ReadUInt32(lineCount)) return false;
    // Checked before the vector is sized, so a damaged count fails the stream instead of
    // requesting a huge amount of memory. With 100 bytes left, at most 25 lines are accepted.
    if (lineCount > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return false;
    }
    std::vector<Core::String> lines(lineCount);
    for (Core::String& line : lines)
        if (!ReadText(file, line)) return false;
    // The meshes are not stored, only their number, and the widths: both must match the
    // lines, one entry each.
    std::uint32_t contextCount = 0;
    std::uint32_t widthCount = 0;
    if (!file.ReadUInt32(contextCount) || !file.ReadUInt32(widthCount)) return false;
    if (contextCount != lineCount || widthCount != lineCount || widthCount > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return false;
    }
    std::vector<float> widths(widthCount);
    if (widthCount > 0 && !file.ReadFloats(widths.data(), widths.size())) return false;

    m_SelectionStart = selectionStart;
    m_SelectionLength = selectionLength;
    m_Color = Math::Color(color[0], color[1], color[2], color[3]);
    m_Text = text;
    m_EmptyLine = emptyLine;
    m_Layout = layout;
    m_Clip = clip;
    m_Opacity = values[0];
    m_Depth = values[1];
    m_WidestLine = values[2];
    m_TextHeight = values[3];
    m_Lines.swap(lines);
    m_Widths.swap(widths);
    // One empty slot per line; the next Draw creates the meshes for the lines in view.
    m_Contexts.assign(contextCount, nullptr);
    m_CurrentLine = currentLine;
    // The stored index was not checked against the line count while reading, so it is brought into
    // range here, once the new lines are in place.
    ClampCurrentLine();
    m_Dirty = true;
    return true;
}

} // namespace GUI
