// A texture that exists only in memory, for tests of layout and routing without a
// graphics context (engine and GUI tests).
#pragma once

#include "renderer/ITexture.h"

namespace TestSupport {

class FakeTexture : public Renderer::ITexture {
public:
    FakeTexture(int width, int height, const char* name = "fake") : m_Width(width), m_Height(height), m_Name(name) {}
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    // As a reloaded sheet of another size.
    void SetSize(int width, int height) {
        m_Width = width;
        m_Height = height;
    }
    int GetFormat() const override { return 0; }
    int GetType() const override { return 1; }
    unsigned int GetHandle() const override { return 0; }
    void Reload() override {}
    void ReleaseHandle() override {}
    bool HasMipmaps() const override { return false; }
    const Core::String& GetName() const override { return m_Name; }

private:
    int m_Width;
    int m_Height;
    Core::String m_Name;
};

} // namespace TestSupport
