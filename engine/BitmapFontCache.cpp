// Font cache: fonts shared by their exact name.
#include "engine/BitmapFontCache.h"

namespace {
BitmapFontCache* g_FontCache = nullptr;
}

BitmapFontCache::BitmapFontCache() {
    if (g_FontCache == nullptr) g_FontCache = this;
}

BitmapFontCache::~BitmapFontCache() {
    // A cache that is not the published one must not withdraw it.
    if (g_FontCache == this) g_FontCache = nullptr;
}

BitmapFontCache* BitmapFontCache::GetInstance() { return g_FontCache; }

void BitmapFontCache::SetInstance(BitmapFontCache* cache) { g_FontCache = cache; }

Core::SmartPointer<Engine::BitmapFont> BitmapFontCache::GetFont(const Core::String& name) {
    auto found = m_Fonts.find(name);
    if (found != m_Fonts.end() && found->second) return found->second;
    Core::SmartPointer<Engine::BitmapFont> font(ENGINE_NEW Engine::BitmapFont(name));
    // The font is cached even if its files failed to load, so later calls return the same object
    // without trying again until Clear.
    m_Fonts[name] = font;
    return font;
}
