// The base of every render-state kind: a small counted value object that applies
// itself through the renderer's Set operation of its kind and reads the renderer's
// current values back through the Get operation.
#pragma once

#include "core/Object.h"

namespace Renderer {

class IRenderer;

// Codes shared by the state kinds; the renderer maps each onto the graphics
// library's constant, and a code outside a table takes the table's fallback.
namespace CompareFunction {
enum { Never = 0, Less, Equal, LessOrEqual, Greater, GreaterOrEqual, NotEqual, Always };
}
namespace BlendFactor {
enum {
    Zero = 0, One, SourceColor, OneMinusSourceColor, DestinationColor, OneMinusDestinationColor,
    SourceAlpha, OneMinusSourceAlpha, DestinationAlpha, OneMinusDestinationAlpha, SourceAlphaSaturate
};
}
namespace StencilOperation {
enum { Keep = 0, Zero, Replace, Increment, Decrement, Invert };
}
namespace TextureEnvironment {
enum { Replace = 0, Decal, Modulate, Blend };
}
namespace TextureFilter {
enum { Nearest = 0, Linear };
}
namespace TextureWrap {
enum { Repeat = 0, Clamp, ClampToEdge, ClampToBorder };
}

class State : public Core::Object {
public:
    // Hands this state to the renderer's Set operation of its kind.
    virtual void Apply(IRenderer& renderer);
    // Copies the renderer's current values of this kind into this state.
    virtual void Fetch(IRenderer& renderer);
    // The kind's default values.
    virtual void SetDefaults();
};

} // namespace Renderer
