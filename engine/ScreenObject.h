// Something drawn in screen space by the render queue after the scene: GUI images
// and strings, cursors and viewport backgrounds.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "math/Vector3.h"
#include "renderer/Effect.h"
#include "renderer/ITexture.h"

#include <cstdint>

namespace Engine {

class ScreenObject : public Core::Object {
public:
    // 0 a textured quad; the GUI's string context answers 1.
    virtual std::int32_t GetKind() const = 0;
    virtual Core::SmartPointer<Renderer::Effect> GetEffect() const = 0;
    virtual Core::SmartPointer<Renderer::ITexture> GetTexture() const = 0;
    virtual Math::Matrix4x4& GetTransform() = 0;
    virtual Math::Matrix4x4& GetTextureTransform() = 0;
    virtual Math::Vector3* GetCorners() = 0;
    // (u, v) pairs, one per corner.
    virtual float* GetTexCoords() = 0;
    virtual Math::Color GetColor() const = 0;
    virtual std::uint16_t* GetIndices() = 0;
    virtual std::int32_t GetIndexCount() const = 0;
    // The sort key of the screen-object list: smaller draws first.
    virtual float GetDepth() const = 0;
    virtual void Reset() = 0;
    virtual std::uint8_t GetFlag() const = 0;
    virtual bool HasEffect() const = 0;
    // Called by the render queue right before it draws the object.
    virtual void PreDraw() {}
    virtual std::int32_t GetPrimitiveType() const = 0;
};

} // namespace Engine
