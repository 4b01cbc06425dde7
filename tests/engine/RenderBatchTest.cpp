// Render batches: what a subset becomes in the batch arrays, which geometry they refuse,
// and which runs of queued items the queue draws with one call.
#include "engine/RenderBatch.h"
#include "engine/RenderQueue.h"
#include "renderer/LightingState.h"
#include "renderer/Pass.h"
#include "renderer/Technique.h"
#include "renderer/TexturingState.h"
#include "tests/renderer/FakeBuffers.h"
#include "tests/support/FakeTexture.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace RenderBatchTestFile {

namespace {

using Core::SmartPointer;
using Engine::Mesh;
using Engine::RenderBatch;

Engine::MeshSubset Subset(int first, int last) {
    Engine::MeshSubset subset;
    subset.m_FirstIndex = first;
    subset.m_LastIndex = last;
    return subset;
}

// A unit square of four corners; subset 0 its two triangles, subset 1 a third triangle
// over corners 1, 2, 3.
SmartPointer<Mesh> MakeSquare() {
    SmartPointer<Mesh> mesh(new Mesh());
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        mesh->AddVertex(Math::Vector3(corner[0], corner[1], 0));
        mesh->AddTexCoord(corner[0], corner[1]);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u, 1u, 2u, 3u}) mesh->AddIndex(index);
    mesh->AddSubset(Subset(0, 5));
    mesh->AddSubset(Subset(6, 8));
    return mesh;
}

std::vector<float> Slice(const float* values, std::size_t first, std::size_t count) {
    return std::vector<float>(values + first, values + first + count);
}

} // namespace

TEST(RenderBatch, AppendsTheSubsetThroughTheItemsMatricesWithItsColour) {
    RenderBatch batch;
    SmartPointer<Mesh> square = MakeSquare();
    const Math::Matrix4x4 world = Math::Matrix4x4::Translation(10, 20, -3) * Math::Matrix4x4::Scale(4, 2, 1);
    const Math::Matrix4x4 texture = Math::Matrix4x4::Translation(0.5f, 0.25f, 0) * Math::Matrix4x4::Scale(0.5f, 0.25f, 1);
    ASSERT_TRUE(batch.Append(*square, 1, world, texture, Math::Color(0.1f, 0.2f, 0.3f, 0.4f)));
    ASSERT_EQ(batch.GetVertexCount(), 3);
    // Corners 1, 2, 3 in index order.
    EXPECT_EQ(Slice(batch.GetPositions(), 0, 9), (std::vector<float>{14, 20, -3, 14, 22, -3, 10, 22, -3}));
    EXPECT_EQ(Slice(batch.GetTexCoords(), 0, 6), (std::vector<float>{1.0f, 0.25f, 1.0f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Slice(batch.GetColors(), 8, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    // A mesh of its own colours and no index array: the range counts vertices, and the
    // colours win over the item's.
    SmartPointer<Mesh> strip(new Mesh());
    for (int i = 0; i < 6; ++i) {
        strip->AddVertex(Math::Vector3(static_cast<float>(i), 0, 0));
        strip->AddTexCoord(0, 0);
        strip->AddColor(Math::Vector4(static_cast<float>(i), 0, 0, 1));
    }
    strip->AddSubset(Subset(3, 5));
    ASSERT_TRUE(batch.Append(*strip, 0, Math::Matrix4x4(), Math::Matrix4x4(), Math::Color(1, 1, 1, 1)));
    ASSERT_EQ(batch.GetVertexCount(), 6);
    EXPECT_EQ(Slice(batch.GetPositions(), 9, 9), (std::vector<float>{3, 0, 0, 4, 0, 0, 5, 0, 0}));
    EXPECT_EQ(Slice(batch.GetColors(), 12, 12), (std::vector<float>{3, 0, 0, 1, 4, 0, 0, 1, 5, 0, 0, 1}));

    batch.Clear();
    EXPECT_TRUE(batch.IsEmpty());
    ASSERT_TRUE(batch.Append(*square, 1, Math::Matrix4x4(), Math::Matrix4x4(), Math::Color(1, 1, 1, 1)));
    EXPECT_EQ(batch.GetVertexCount(), 3);
    EXPECT_EQ(Slice(batch.GetPositions(), 0, 9), (std::vector<float>{1, 0, 0, 1, 1, 0, 0, 1, 0}))
        << "a cleared batch fills from its start";
}

// Corners shared by a subset's triangles go over once; indices point into the batch.
TEST(RenderBatch, SendsSharedCornersOnceAndIndexesThem) {
    RenderBatch batch;
    SmartPointer<Mesh> square = MakeSquare();
    const Math::Matrix4x4 world = Math::Matrix4x4::Translation(10, 0, 0);
    ASSERT_TRUE(batch.Append(*square, 0, Math::Matrix4x4(), Math::Matrix4x4(), Math::Color(1, 1, 1, 1)));
    ASSERT_TRUE(batch.Append(*square, 0, world, Math::Matrix4x4(), Math::Color(1, 1, 1, 1)));
    ASSERT_EQ(batch.GetVertexCount(), 8);
    ASSERT_EQ(batch.GetIndexCount(), 12);
    EXPECT_EQ(std::vector<std::uint32_t>(batch.GetIndices(), batch.GetIndices() + 12),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(Slice(batch.GetPositions(), 12, 12), (std::vector<float>{10, 0, 0, 11, 0, 0, 11, 1, 0, 10, 1, 0}));

    // Indices spread over more vertices than they number: each gets a vertex of its own,
    // rather than the span between them.
    SmartPointer<Mesh> sparse(new Mesh());
    for (int i = 0; i < 10; ++i) {
        sparse->AddVertex(Math::Vector3(static_cast<float>(i), 0, 0));
        sparse->AddTexCoord(0, 0);
    }
    for (std::uint32_t index : {9u, 0u, 9u}) sparse->AddIndex(index);
    sparse->AddSubset(Subset(0, 2));
    ASSERT_TRUE(batch.Append(*sparse, 0, Math::Matrix4x4(), Math::Matrix4x4(), Math::Color(1, 1, 1, 1)));
    ASSERT_EQ(batch.GetVertexCount(), 11);
    EXPECT_EQ(std::vector<std::uint32_t>(batch.GetIndices() + 12, batch.GetIndices() + 15),
              (std::vector<std::uint32_t>{8, 9, 10}));
    EXPECT_EQ(Slice(batch.GetPositions(), 24, 9), (std::vector<float>{9, 0, 0, 0, 0, 0, 9, 0, 0}));
}

// One colour for the whole batch, compared bit for bit, lets it draw without a colour array.
TEST(RenderBatch, KnowsWhenAllItsColoursAreOne) {
    SmartPointer<Mesh> square = MakeSquare();
    SmartPointer<Mesh> tinted = MakeSquare();
    for (int i = 0; i < 4; ++i) tinted->AddColor(Math::Vector4(0.5f, 0.25f, 1, 1));
    SmartPointer<Mesh> mixed = MakeSquare();
    for (int i = 0; i < 4; ++i) mixed->AddColor(Math::Vector4(0.5f, 0.25f, i == 3 ? 0.0f : 1.0f, 1));
    const Math::Color white(1, 1, 1, 1);
    const Math::Color tint(0.5f, 0.25f, 1, 1);
    struct Case {
        const char* name;
        std::vector<std::pair<const Mesh*, Math::Color>> appends;
        bool oneColor;
    };
    const Case cases[] = {
        {"one item colour", {{square.Get(), white}, {square.Get(), white}}, true},
        {"two item colours", {{square.Get(), white}, {square.Get(), tint}}, false},
        {"zero and negative zero", {{square.Get(), Math::Color(0, 0, 0, 1)}, {square.Get(), Math::Color(-0.0f, 0, 0, 1)}},
         false},
        {"mesh colours equal to the item's", {{square.Get(), tint}, {tinted.Get(), white}}, true},
        {"mesh colours that differ", {{mixed.Get(), white}}, false},
        {"mesh colours, then another item colour", {{tinted.Get(), white}, {square.Get(), white}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderBatch batch;
        for (const auto& append : c.appends) {
            ASSERT_TRUE(batch.Append(*append.first, 0, Math::Matrix4x4(), Math::Matrix4x4(), append.second));
        }
        EXPECT_EQ(batch.HasOneColor(), c.oneColor);
        batch.Clear();
        EXPECT_TRUE(batch.HasOneColor()) << "a cleared batch starts over";
    }
}

TEST(RenderBatch, RefusesGeometryThatNeedsItsOwnDrawAndStaysAsItWas) {
    const Math::Matrix4x4 identity;
    Math::Matrix4x4 projective;
    projective.m[11] = -1.0f;
    Math::Matrix4x4 projectiveTexture;
    projectiveTexture.m[15] = 2.0f;
    // Each case: the square changed in one way.
    auto changedSquare = [](const std::function<void(Mesh&)>& change) {
        SmartPointer<Mesh> mesh = MakeSquare();
        change(*mesh);
        return mesh;
    };
    SmartPointer<Mesh> bare(new Mesh());
    const SmartPointer<Mesh> model = MakeSquare();
    for (const Math::Vector3& v : model->GetVertices()) bare->AddVertex(v);
    for (std::uint32_t i : model->GetIndices()) bare->AddIndex(i);
    bare->AddSubset(Subset(0, 5));
    struct Case {
        const char* name;
        SmartPointer<Mesh> mesh;
        int subset;
        Math::Matrix4x4 world;
        Math::Matrix4x4 texture;
    };
    const Case cases[] = {
        {"buffer objects", changedSquare([](Mesh& m) { m.SetVertexBuffer(new RendererTest::FakeVertexBuffer()); }), 0,
         identity, identity},
        {"lines", changedSquare([](Mesh& m) { m.SetPrimitiveType(Renderer::Primitive::Lines); }), 0, identity, identity},
        {"subset index outside", changedSquare([](Mesh&) {}), 2, identity, identity},
        {"no subset", changedSquare([](Mesh&) {}), -1, identity, identity},
        {"part of a triangle", changedSquare([](Mesh& m) { m.AddSubset(Subset(0, 3)); }), 2, identity, identity},
        {"range past the indices", changedSquare([](Mesh& m) { m.AddSubset(Subset(6, 11)); }), 2, identity, identity},
        {"index past the vertices", changedSquare([](Mesh& m) {
             for (std::uint32_t index : {9u, 1u, 2u}) m.AddIndex(index);
             m.AddSubset(Subset(9, 11));
         }),
         2, identity, identity},
        {"fewer colours than vertices", changedSquare([](Mesh& m) { m.AddColor(Math::Vector4(1, 1, 1, 1)); }), 0, identity,
         identity},
        {"no texture coordinates", bare, 0, identity, identity},
        {"projective world matrix", changedSquare([](Mesh&) {}), 0, projective, identity},
        {"projective texture matrix", changedSquare([](Mesh&) {}), 0, identity, projectiveTexture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderBatch batch;
        SmartPointer<Mesh> accepted = MakeSquare();
        ASSERT_TRUE(batch.Append(*accepted, 0, identity, identity, Math::Color(1, 1, 1, 1)));
        EXPECT_FALSE(batch.Append(*c.mesh, c.subset, c.world, c.texture, Math::Color(1, 1, 1, 1)));
        EXPECT_EQ(batch.GetVertexCount(), 4);
        EXPECT_EQ(batch.GetIndexCount(), 6);
    }

    // A batch takes at most kMaxVertices; the subset that would pass it waits for the next.
    SmartPointer<Mesh> large(new Mesh());
    const int triangles = RenderBatch::kMaxVertices / 3;
    for (int i = 0; i < 3 * triangles; ++i) {
        large->AddVertex(Math::Vector3(0, 0, 0));
        large->AddTexCoord(0, 0);
    }
    large->AddSubset(Subset(0, 3 * triangles - 1));
    RenderBatch batch;
    ASSERT_TRUE(batch.Append(*large, 0, identity, identity, Math::Color(1, 1, 1, 1)));
    SmartPointer<Mesh> square = MakeSquare();
    EXPECT_FALSE(batch.Append(*square, 1, identity, identity, Math::Color(1, 1, 1, 1)));
    EXPECT_EQ(batch.GetVertexCount(), 3 * triangles);
}

// A batch remembers what it checked of a subset; the same mesh changed afterwards (its
// indices rebuilt in the same storage, a colour array that falls short) must be checked
// again, and a mesh made where a freed one lay must never pass for it.
TEST(RenderBatch, ChecksAMeshAgainAfterItChanges) {
    const Math::Matrix4x4 identity;
    const Math::Color white(1, 1, 1, 1);
    RenderBatch batch;
    SmartPointer<Mesh> square = MakeSquare();
    ASSERT_TRUE(batch.Append(*square, 0, identity, identity, white));

    // Same counts, same storage, one index now past the vertices.
    square->Clear();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        square->AddVertex(Math::Vector3(corner[0], corner[1], 0));
        square->AddTexCoord(corner[0], corner[1]);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 2u, 7u, 0u, 1u, 2u, 3u}) square->AddIndex(index);
    square->AddSubset(Subset(0, 5));
    EXPECT_FALSE(batch.Append(*square, 0, identity, identity, white));

    SmartPointer<Mesh> other = MakeSquare();
    ASSERT_TRUE(batch.Append(*other, 0, identity, identity, white));
    other->AddColor(Math::Vector4(1, 1, 1, 1));
    EXPECT_FALSE(batch.Append(*other, 0, identity, identity, white));
    EXPECT_EQ(batch.GetVertexCount(), 8);

    // A copy has a number of its own; a mesh made after the copy is freed (often at its
    // address) with a bad index in the same subset is checked afresh.
    SmartPointer<Mesh> copy(static_cast<Mesh*>(MakeSquare()->Clone()));
    EXPECT_NE(copy->GetIdentity(), other->GetIdentity());
    ASSERT_TRUE(batch.Append(*copy, 1, identity, identity, white));
    copy = nullptr;
    SmartPointer<Mesh> successor(new Mesh());
    for (int i = 0; i < 4; ++i) {
        successor->AddVertex(Math::Vector3(0, 0, 0));
        successor->AddTexCoord(0, 0);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 1u, 2u, 1u, 9u, 3u}) successor->AddIndex(index);
    successor->AddSubset(Subset(0, 5));
    successor->AddSubset(Subset(6, 8));
    EXPECT_FALSE(batch.Append(*successor, 1, identity, identity, white));
}

namespace {

class QueueBatching : public EngineTest::SceneFixture {};

SmartPointer<Renderer::Effect> EffectWithState(const SmartPointer<Renderer::State>& state) {
    SmartPointer<Renderer::Pass> pass(new Renderer::Pass());
    pass->SetState(state);
    SmartPointer<Renderer::Technique> technique(new Renderer::Technique());
    technique->AddPass(pass);
    technique->BuildResetStates();
    SmartPointer<Renderer::Effect> effect(new Renderer::Effect());
    effect->AddTechnique(technique);
    return effect;
}

} // namespace

// Which runs of items are drawn together: the same drawing effect, texture, view and
// particle blending, and states under which the items' matrices only move vertices.
TEST_F(QueueBatching, RunsBreakWhereEffectTextureViewOrBlendingChange) {
    Open(32, 32);
    RenderQueue& queue = m_Scene->GetRenderQueue();
    SmartPointer<Mesh> square = MakeSquare();
    SmartPointer<Renderer::ITexture> textureA(new TestSupport::FakeTexture(4, 4));
    SmartPointer<Renderer::ITexture> textureB(new TestSupport::FakeTexture(4, 4));
    SmartPointer<Renderer::Effect> plain = Renderer::Effect::CreateTexturedBlendedEffect();
    SmartPointer<Renderer::Effect> other = Renderer::Effect::CreateTexturedBlendedEffect();
    SmartPointer<Renderer::LightingState> lit(new Renderer::LightingState());
    lit->m_Enabled = 1;
    SmartPointer<Renderer::TextureUnit0State> generated(new Renderer::TextureUnit0State());
    generated->m_Enabled = 1;
    generated->m_GenerateCoordinates = 1;
    SmartPointer<Renderer::Effect> lighting = EffectWithState(lit.Get());
    SmartPointer<Renderer::Effect> generating = EffectWithState(generated.Get());
    static const float kLine[6] = {0, 0, 0, 1, 1, 0};

    // One character per item: a and b the shared quad with texture A or B, p and o the
    // plain and the other effect, n the plain effect without view, l and g the lighting
    // and the generating effect, s and d particles of standard and additive blending,
    // - a line.
    auto make = [&](char kind) {
        RenderItem item;
        item.m_Mesh = square;
        item.m_MeshSubset = 0;
        item.m_Effect = plain;
        switch (kind) {
        case 'a':
        case 'b':
            item.m_SharedQuad = 1;
            item.m_Effect = queue.GetQuadEffect();
            item.m_Texture = kind == 'a' ? textureA : textureB;
            break;
        case 'o': item.m_Effect = other; break;
        case 'n': item.m_NoView = 1; break;
        case 'l': item.m_Effect = lighting; break;
        case 'g': item.m_Effect = generating; break;
        case 's':
        case 'd':
            item.m_Particle = 1;
            item.m_Effect = queue.GetParticleEffect();
            item.m_Texture = textureA;
            item.m_DestinationBlend = kind == 's' ? 7 : 1;
            break;
        case '-':
            item.m_Mesh = nullptr;
            item.m_PrimitiveType = 1;
            item.m_Vertices = kLine;
            item.m_VertexCount = 2;
            break;
        default: break;
        }
        return item;
    };
    struct Case {
        const char* items;
        int batchedDraws;
    };
    const Case cases[] = {
        {"ppp", 1}, {"aaab", 2}, {"abab", 4}, {"ppopp", 3}, {"ppnnp", 3},
        {"lll", 3}, {"ggg", 3},  {"ssds", 3}, {"pp-pp", 3}, {"aapp", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        std::vector<RenderItem> items;
        for (const char* kind = c.items; *kind != 0; ++kind) items.push_back(make(*kind));
        for (bool batching : {true, false}) {
            queue.SetBatching(batching);
            queue.ResetDrawCount();
            std::vector<RenderItem> drawn = items;
            queue.DrawItems(drawn);
            EXPECT_EQ(queue.GetDrawCount(), batching ? c.batchedDraws : static_cast<int>(items.size()))
                << (batching ? "batched" : "unbatched");
        }
    }
}

} // namespace RenderBatchTestFile
