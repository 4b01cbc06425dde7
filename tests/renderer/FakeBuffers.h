// Buffer objects over client memory that count their binds. No graphics-library buffer
// is ever bound, so the index address they hand out is read as a client pointer.
#pragma once

#include "renderer/VertexBuffer.h"

namespace RendererTest {

class FakeIndexBuffer : public Renderer::IIndexBuffer {
public:
    FakeIndexBuffer(const void* indices, bool wide) : m_Indices(indices), m_Wide(wide) {}
    void Bind() override { ++m_Binds; }
    void Unbind() override { ++m_Unbinds; }
    bool Uses32BitIndices() const override { return m_Wide; }
    const void* GetIndexData() const override { return m_Indices; }

    int m_Binds = 0;
    int m_Unbinds = 0;

private:
    const void* m_Indices;
    bool m_Wide;
};

class FakeVertexBuffer : public Renderer::IVertexBuffer {
public:
    void Bind() override { ++m_Binds; }
    void Unbind() override { ++m_Unbinds; }

    int m_Binds = 0;
    int m_Unbinds = 0;
};

} // namespace RendererTest
