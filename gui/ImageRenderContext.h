// One GUI quad: a text render context that carries a texture filter and writes it into
// its effect just before the render queue draws it.
#pragma once

#include "engine/TextRenderContext.h"

#include <cstdint>

namespace GUI {

class ImageRenderContext : public Engine::TextRenderContext {
public:
    ImageRenderContext() = default;

    std::size_t GetSize() const override { return sizeof(ImageRenderContext); }

    void Reset() override;
    // The filter goes into the effect (when it is a GUI image effect) and the effect's
    // parameters are updated.
    void PreDraw() override;

    void SetFilter(std::int32_t filter) { m_Filter = filter; }
    std::int32_t GetFilter() const { return m_Filter; }

private:
    std::int32_t m_Filter = 0;
};

} // namespace GUI
