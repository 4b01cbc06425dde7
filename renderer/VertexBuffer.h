// Buffer-object interfaces for the renderer's buffered drawing. The engine draws from
// client arrays; these exist so that a buffer implementation can be plugged in.
#pragma once

#include "core/Object.h"

namespace Renderer {

class IVertexBuffer : public Core::Object {
public:
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
};

class IIndexBuffer : public Core::Object {
public:
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    virtual bool Uses32BitIndices() const = 0;
    // The address the draw call takes for index 0 (an offset while a buffer is bound).
    virtual const void* GetIndexData() const = 0;
};

} // namespace Renderer
