// GUI quad context: reset and the before-draw hook.
#include "gui/ImageRenderContext.h"

#include "gui/ImageEffect.h"

namespace GUI {

void ImageRenderContext::Reset() {
    m_Filter = 0;
    TextRenderContext::Reset();
}

void ImageRenderContext::PreDraw() {
    if (!m_Effect) return;
    if (ImageEffect* effect = dynamic_cast<ImageEffect*>(m_Effect.Get())) effect->SetFilter(m_Filter);
    m_Effect->Update();
}

} // namespace GUI
