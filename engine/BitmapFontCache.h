// The application's fonts, shared by name. The rendering application owns one and
// publishes it; every font user goes through it.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/BitmapFont.h"

#include <map>

class BitmapFontCache {
public:
    // The first cache constructed while none is published becomes the published one.
    BitmapFontCache();
    ~BitmapFontCache();
    BitmapFontCache(const BitmapFontCache&) = delete;
    BitmapFontCache& operator=(const BitmapFontCache&) = delete;

    // The published cache; null when none exists.
    static BitmapFontCache* GetInstance();
    static void SetInstance(BitmapFontCache* cache);

    // The font cached under exactly this name, created and cached when absent.
    Core::SmartPointer<Engine::BitmapFont> GetFont(const Core::String& name);
    std::size_t GetFontCount() const { return m_Fonts.size(); }
    void Clear() { m_Fonts.clear(); }

private:
    std::map<Core::String, Core::SmartPointer<Engine::BitmapFont>> m_Fonts;
};
