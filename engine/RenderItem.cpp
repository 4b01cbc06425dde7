// Render item defaults.
#include "engine/RenderItem.h"

RenderItem::RenderItem() : m_Color(1.0f, 1.0f, 1.0f, 1.0f) {}
