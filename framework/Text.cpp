// Text object: the engine text under the object's node with a font of the application's
// font cache, its colour and opacity taken from the object every frame, and its records.
#include "framework/Text.h"

#include "core/File.h"
#include "core/PathName.h"
#include "engine/BitmapFontCache.h"
#include "platform/FileSystem.h"

namespace Kelvane {

// Keeps one engine text as a child of the object's node and passes the object's string, font, HUD
// flag, colour and opacity on to it. The string constructors and Load create that child, and
// copying clones it; an object without one still saves, writing empty strings and a zero flag.
// Each record starts with the GameObject part and reads its fields in the order they were written,
// so a writer and its reader must change together. The text's own fields are applied only after
// their reads have succeeded.
CORE_IMPLEMENT_CLASS(Kelvane::Text, "Kelvane::Text")

namespace {

// A string field: an empty string empties the target (the stream's reader keeps it).
Core::String ReadStringField(Core::File& file) {
    Core::String read;
    Core::ReadString(file, read);
    return read;
}

} // namespace

Text::Text() : Text(Core::String(), Core::String()) {}

Text::Text(const Core::String& text, const Core::String& fontName) { MakeEngineText(text, fontName); }

Text::Text(const Text& source) : GameObject(source) {
    if (source.m_EngineText) {
        // The clone goes under this object's own node; sharing the source's pointer would put one
        // engine text under two nodes.
        m_EngineText = static_cast<Engine::Text*>(source.m_EngineText->Clone());
        GetNode().AddChild(Engine::NodePtr(m_EngineText.Get()));
    }
}

Text::~Text() = default;

Core::Object* Text::Clone() { return ENGINE_NEW Text(*this); }

void Text::MakeEngineText(const Core::String& text, const Core::String& fontName) {
    m_EngineText = ENGINE_NEW Engine::Text(text, false);
    ApplyFont(fontName);
    GetNode().AddChild(Engine::NodePtr(m_EngineText.Get()));
}

// The caller must have created m_EngineText, which is used here unchecked. Without a font cache
// the text keeps the font it has.
void Text::ApplyFont(const Core::String& fontName) {
    BitmapFontCache* cache = BitmapFontCache::GetInstance();
    if (cache != nullptr) m_EngineText->SetFont(cache->GetFont(fontName));
}

Core::String Text::GetRecordFontPath(const Core::String& name) {
    const Core::String last = Core::GetFileName(name);
    if (last.empty() || last == "." || last == ".." || !Core::IsContainedRelativePath(last)) return Core::String();
    // Each font sits in a folder of its own name: "Title" gives the executable directory followed
    // by "\Resources\Fonts\Title\Title".
    return Core::String(PAL::GetExecutableDirectory()) + "\\Resources\\Fonts\\" + last + "\\" + last;
}

void Text::SetText(const Core::String& text) {
    if (m_EngineText) m_EngineText->SetText(text);
}

Core::String Text::GetText() const { return m_EngineText ? m_EngineText->GetText() : Core::String(); }

void Text::SetHUDObject(bool hud) {
    if (m_EngineText) m_EngineText->SetScreenSpace(hud);
}

bool Text::IsHUDObject() const { return m_EngineText && m_EngineText->IsScreenSpace(); }

void Text::SyncEngineNode(float) {
    if (!m_EngineText) return;
    const Math::Color& color = GetColor();
    m_EngineText->SetColor(color.r, color.g, color.b, color.a);
    m_EngineText->SetOpacity(GetOpacity());
}

void Text::Save(Core::File& file) {
    GameObject::Save(file);
    Core::String fontName;
    if (m_EngineText) {
        const Core::SmartPointer<Engine::BitmapFont> font = m_EngineText->GetFont();
        // Only the file name is stored. Load rebuilds the path with GetRecordFontPath, so the
        // record does not depend on where the program is installed.
        if (font) fontName = Core::GetFileName(font->GetName());
    }
    Core::WriteString(file, GetText());
    Core::WriteString(file, fontName);
    file.WriteByte(IsHUDObject() ? 1 : 0);
}

void Text::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.HasFailed()) return;
    const Core::String text = ReadStringField(file);
    const Core::String fontName = ReadStringField(file);
    std::uint8_t hud = 0;
    file.ReadByte(hud);
    // One check after the reads covers all three fields, so a record cut short leaves the present
    // text, font and HUD flag alone.
    if (file.HasFailed()) return;
    // Text.new with fewer than two arguments leaves no engine text, so one is made here before the
    // fields are applied.
    if (!m_EngineText) {
        m_EngineText = ENGINE_NEW Engine::Text(text, false);
        GetNode().AddChild(Engine::NodePtr(m_EngineText.Get()));
    }
    m_EngineText->SetText(text);
    ApplyFont(GetRecordFontPath(fontName));
    // The text follows the object's visibility.
    SetVisible(GetVisible());
    m_EngineText->SetScreenSpace(hud != 0);
}

void Text::NetworkSave(Core::File& file) {
    GameObject::NetworkSave(file);
    // This record carries the string alone; the sync record below adds the HUD flag, and neither
    // holds the font.
    Core::WriteString(file, GetText());
}

void Text::NetworkLoad(Core::File& file) {
    GameObject::NetworkLoad(file);
    if (file.HasFailed()) return;
    const Core::String text = ReadStringField(file);
    if (!file.HasFailed()) SetText(text);
}

void Text::NetworkSyncSend(Core::File& file) {
    GameObject::NetworkSyncSend(file);
    Core::WriteString(file, GetText());
    file.WriteByte(IsHUDObject() ? 1 : 0);
}

void Text::NetworkSyncReceive(Core::File& file) {
    GameObject::NetworkSyncReceive(file);
    if (file.HasFailed()) return;
    const Core::String text = ReadStringField(file);
    std::uint8_t hud = 0;
    file.ReadByte(hud);
    if (file.HasFailed()) return;
    SetText(text);
    SetHUDObject(hud != 0);
}

} // namespace Kelvane
