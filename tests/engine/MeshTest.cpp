/*
 * Checks the mesh's arrays, clones and drawing, and the bounding volume, which carries a debug
 * mesh of its own box. The mesh tests share a helper that fills two quads of known colours and one
 * that compares two meshes part by part. The volume tests follow a box from its local corners
 * through Transform and Merge to world corners and planes, comparing merged planes bit for bit.
 * The last test reads pixels back from a real window, first drawing from the arrays and then
 * through an index buffer, so it needs a display.
 */
#include "engine/BoundingVolume.h"
#include "engine/Boxes.h"
#include "engine/Mesh.h"

#include "core/Random.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"
#include "tests/renderer/FakeBuffers.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Core::SmartPointer;
using Engine::BoundingVolume;
using Engine::Mesh;
using Engine::MeshSubset;

// Both ends of the index range are included, so a quad of six indices starting at 6 ends at 11.
MeshSubset Subset(int first, int last, int material, int blended) {
    MeshSubset subset;
    subset.m_FirstIndex = first;
    subset.m_LastIndex = last;
    subset.m_Material = material;
    subset.m_Blended = static_cast<std::uint8_t>(blended);
    return subset;
}

// Two quads side by side in a 64 x 64 pixel space: subset 0 the left, subset 1 the right.
void FillTwoQuads(Mesh& mesh) {
    const float xs[2][2] = {{0, 32}, {32, 64}};
    for (int quad = 0; quad < 2; ++quad) {
        const float x1 = xs[quad][0];
        const float x2 = xs[quad][1];
        // Indices count over the whole mesh, so the second quad's are moved up by the four
        // vertices before it: 4, 5, 6, 4, 6, 7.
        const std::uint32_t base = static_cast<std::uint32_t>(quad * 4);
        mesh.AddVertex(Math::Vector3(x1, 0, 0));
        mesh.AddVertex(Math::Vector3(x2, 0, 0));
        mesh.AddVertex(Math::Vector3(x2, 64, 0));
        mesh.AddVertex(Math::Vector3(x1, 64, 0));
        for (int i = 0; i < 4; ++i) {
            // The left quad is pure red and the right pure green, so the drawing test can tell
            // from one colour channel which of them reached a pixel.
            mesh.AddColor(Math::Vector4(quad == 0 ? 1.0f : 0.0f, quad == 1 ? 1.0f : 0.0f, 0.0f, 1.0f));
            mesh.AddTexCoord(0.25f * i, 0.5f);
        }
        for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.AddIndex(base + index);
        // The quad number doubles as the blended flag, so the two subsets differ in that field as
        // well as in their ranges.
        mesh.AddSubset(Subset(quad * 6, quad * 6 + 5, -1, quad));
    }
}

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    // The counts are asserted before the loops, which index both meshes and would run past the end
    // of the shorter one. A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ(a.GetSubsetCount(), b.GetSubsetCount());
    for (int i = 0; i < a.GetSubsetCount(); ++i) {
        EXPECT_EQ(a.GetSubset(i).m_FirstIndex, b.GetSubset(i).m_FirstIndex);
        EXPECT_EQ(a.GetSubset(i).m_LastIndex, b.GetSubset(i).m_LastIndex);
        EXPECT_EQ(a.GetSubset(i).m_Material, b.GetSubset(i).m_Material);
        EXPECT_EQ(a.GetSubset(i).m_Blended, b.GetSubset(i).m_Blended);
    }
    EXPECT_EQ(a.GetVertices(), b.GetVertices());
    ASSERT_EQ(a.GetColors().size(), b.GetColors().size());
    for (std::size_t i = 0; i < a.GetColors().size(); ++i) {
        EXPECT_EQ(a.GetColors()[i].x, b.GetColors()[i].x);
        EXPECT_EQ(a.GetColors()[i].w, b.GetColors()[i].w);
    }
    ASSERT_EQ(a.GetTexCoords().size(), b.GetTexCoords().size());
    for (std::size_t i = 0; i < a.GetTexCoords().size(); ++i) EXPECT_EQ(a.GetTexCoords()[i].u, b.GetTexCoords()[i].u);
    EXPECT_EQ(a.GetIndices(), b.GetIndices());
    EXPECT_EQ(a.GetEffectCount(), b.GetEffectCount());
    EXPECT_EQ(a.GetPrimitiveType(), b.GetPrimitiveType());
}

TEST(Mesh, ClearThenTheSameAppendsRebuildsAnIdenticalMesh) {
    Mesh reference;
    FillTwoQuads(reference);
    Mesh mesh;
    FillTwoQuads(mesh);
    // The effect and the changed primitive type give Clear one thing to drop and one to keep,
    // beyond the arrays.
    mesh.AddEffect(Renderer::Effect::CreateTileMapEffect());
    mesh.SetPrimitiveType(Renderer::Primitive::Lines);
    mesh.Clear();
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetSubsetCount(), 0);
    EXPECT_EQ(mesh.GetEffectCount(), 0);
    EXPECT_EQ(mesh.GetPrimitiveType(), Renderer::Primitive::Lines) << "the type survives Clear";
    // Clear kept Lines, while the reference still has the default type, so it must be put back
    // before the comparison.
    mesh.SetPrimitiveType(Renderer::Primitive::Triangles);
    FillTwoQuads(mesh);
    ExpectSameMesh(mesh, reference);
    EXPECT_EQ(Mesh().GetPrimitiveType(), 4);
    EXPECT_EQ(Mesh().GetSphere().GetRadius(), 1.0f);
}

TEST(Mesh, CloneIsDeepAndIndependent) {
    SmartPointer<Mesh> mesh(new Mesh());
    FillTwoQuads(*mesh);
    SmartPointer<Renderer::Effect> effect = Renderer::Effect::CreateTileMapEffect();
    mesh->AddEffect(effect);
    mesh->SetPrimitiveType(Renderer::Primitive::TriangleStrip);
    SmartPointer<Mesh> copy(static_cast<Mesh*>(mesh->Clone()));
    ExpectSameMesh(*copy, *mesh);
    ASSERT_EQ(copy->GetEffectCount(), 1);
    EXPECT_NE(copy->GetEffect(0).Get(), effect.Get()) << "effects are cloned";
    EXPECT_EQ(copy->GetEffect(0)->m_KeepOrder, effect->m_KeepOrder);

    // The copy's vertices, colours, texture coordinates and indices are each changed, and the
    // original must show none of it. The added index would make 13 of the original's 12 if the
    // array were shared.
    copy->SetVertex(0, Math::Vector3(9, 9, 9));
    copy->SetColor(0, Math::Vector4(0, 0, 0, 0));
    copy->SetTexCoord(0, Engine::TexCoord{7, 7});
    copy->AddIndex(3);
    EXPECT_EQ(mesh->GetVertices()[0], Math::Vector3(0, 0, 0));
    EXPECT_EQ(mesh->GetColors()[0].x, 1.0f);
    EXPECT_EQ(mesh->GetTexCoords()[0].u, 0.0f);
    EXPECT_EQ(mesh->GetIndices().size(), 12u);
}

TEST(BoundingVolume, DebugColoursComeFromSuccessiveRandomValues) {
    // The same seed is set twice, once to work out the expected values and once for the
    // constructors. Each volume takes three values in the order x, y, z, so the second continues
    // at expected[3]; one more Rand call in a constructor would shift the rest.
    Core::SRand(1234);
    float expected[6];
    for (float& value : expected) value = static_cast<float>(Core::Rand()) / 32767.0f;
    Core::SRand(1234);
    BoundingVolume first;
    BoundingVolume second;
    // Corner 0 of one volume and corner 7 of the other are read, so the colour is checked at both
    // ends of the vertex list.
    const Math::Vector4 a = first.GetDebugMesh()->GetColors()[0];
    const Math::Vector4 b = second.GetDebugMesh()->GetColors()[7];
    EXPECT_EQ(a.x, expected[0]);
    EXPECT_EQ(a.y, expected[1]);
    EXPECT_EQ(a.z, expected[2]);
    EXPECT_EQ(a.w, 0.5f);
    EXPECT_EQ(b.x, expected[3]);
    EXPECT_EQ(b.y, expected[4]);
    EXPECT_EQ(b.z, expected[5]);
    EXPECT_EQ(b.w, 0.5f);
}

TEST(BoundingVolume, DebugMeshIsTwelveTrianglesOverTheCornerOrder) {
    BoundingVolume volume;
    const Mesh& mesh = *volume.GetDebugMesh();
    ASSERT_EQ(mesh.GetSubsetCount(), 1);
    EXPECT_EQ(mesh.GetSubset(0).m_FirstIndex, 0);
    // Twelve triangles of three indices make 36, and the last index is included in the range,
    // hence 35.
    EXPECT_EQ(mesh.GetSubset(0).m_LastIndex, 35);
    EXPECT_EQ(mesh.GetSubset(0).m_Material, -1);
    EXPECT_EQ(mesh.GetSubset(0).m_Blended, 1);
    EXPECT_EQ(mesh.GetVertexCount(), 8);
    ASSERT_EQ(mesh.GetIndices().size(), 36u);
    EXPECT_EQ(mesh.GetVertices()[3], Math::Vector3(0, 0, 0)) << "vertices wait for the first refresh";

    // Corners 0 to 3 lie at high y, and each corner i + 4 is straight below corner i. Corner 0 is
    // the high corner on all axes and corner 6 the low one, which is why the merge test reads just
    // these two.
    const Math::Vector3 expected[8] = {{5, 5, 5},   {-5, 5, 5},   {-5, 5, -5},  {5, 5, -5},
                                       {5, -5, 5},  {-5, -5, 5},  {-5, -5, -5}, {5, -5, -5}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(volume.GetLocalBox().corners[i], expected[i]) << i;
        EXPECT_EQ(volume.GetBox().corners[i], expected[i]) << i;
    }
    // Every face gets two triangles: each corner is used by the triangles of three faces.
    int uses[8] = {};
    for (std::uint32_t index : mesh.GetIndices()) ++uses[index];
    // A face split into two triangles uses the corners on its diagonal twice and the other two
    // once, so the uses differ between corners, but three faces meet at each and give at least
    // three.
    for (int count : uses) EXPECT_GE(count, 3);

    volume.RefreshDebugMesh();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(volume.GetDebugMesh()->GetVertices()[i], expected[i]);
}

TEST(BoundingVolume, TransformMovesTheWorldCornersFromTheLocalOnes) {
    BoundingVolume volume;
    Math::Frustum box = volume.GetLocalBox();
    box.planes[2].SetCoefficients(42.0f, 0.0f, 1.0f, 0.0f);  // marks the planes, which Transform leaves alone
    volume.SetBox(box);
    volume.Transform(Math::Matrix4x4::Translation(10, 0, 0));
    EXPECT_EQ(volume.GetBox().corners[0], Math::Vector3(15, 5, 5));
    // The identity must bring back the local corners. If Transform started from the current world
    // corners, the earlier move by 10 would remain and corner 0 would still have an x of 15.
    volume.Transform(Math::Matrix4x4());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(volume.GetBox().corners[i], volume.GetLocalBox().corners[i]);
    EXPECT_EQ(volume.GetBox().planes[2].GetA(), 42.0f);
    EXPECT_EQ(volume.GetDebugMesh()->GetVertices()[0], Math::Vector3(5, 5, 5)) << "SetBox refreshed the mesh";
}

TEST(BoundingVolume, MergeGrowsToTheBoxAroundBoth) {
    BoundingVolume parent;
    parent.Transform(Math::Matrix4x4::Scale(10, 10, 10));  // -50 .. 50
    BoundingVolume child;                                  // -5 .. 5
    // The child lies wholly inside the parent, so this merge must leave the corners at 50 and -50.
    parent.Merge(child);
    EXPECT_EQ(parent.GetBox().corners[0], Math::Vector3(50, 50, 50));
    EXPECT_EQ(parent.GetBox().corners[6], Math::Vector3(-50, -50, -50));

    BoundingVolume moved;
    moved.Transform(Math::Matrix4x4::Translation(100, 0, 0));  // 95 .. 105 in x
    parent.Merge(moved);
    EXPECT_EQ(parent.GetBox().corners[0], Math::Vector3(105, 50, 50));
    EXPECT_EQ(parent.GetBox().corners[6], Math::Vector3(-50, -50, -50));
    // The origin is the middle of the merged box: in x it runs from -50 to 105, and (-50 + 105) /
    // 2 = 27.5.
    EXPECT_EQ(parent.GetBox().origin, Math::Vector3(27.5f, 0, 0));

    BoundingVolume copy(parent);
    EXPECT_NE(copy.GetDebugMesh().Get(), parent.GetDebugMesh().Get()) << "copies clone the debug mesh";
    EXPECT_EQ(copy.GetBox().corners[0], parent.GetBox().corners[0]);

    // Copies own every part of their boxes: changing the original afterwards, local box
    // and planes included, leaves them as they were.
    BoundingVolume assigned;
    assigned = parent;
    // Changes the parent only after both copies were made, one by the copy constructor and one by
    // assignment, so a box shared with either would show up below.
    parent.SetBox(Engine::MakeBox(-1, 1, -2, 2, -3, 3));
    for (const BoundingVolume* kept : {&copy, &assigned}) {
        EXPECT_EQ(kept->GetBox().corners[0], Math::Vector3(105, 50, 50));
        EXPECT_EQ(kept->GetLocalBox().corners[0], Math::Vector3(5, 5, 5));
        EXPECT_NE(kept->GetBox().planes[0].GetD(), parent.GetBox().planes[0].GetD());
    }
}

// A group merges each child in turn; the planes it builds once at the end must be
// those the last of the merges built, whatever is done to the box next.
TEST(BoundingVolume, MergedPlanesAreThoseOfTheLastMerge) {
    auto samePlanes = [](const Math::Frustum& expected, const Math::Frustum& actual, const char* when) {
        for (int i = 0; i < 6; ++i) {
            const Math::Plane& e = expected.planes[i];
            const Math::Plane& a = actual.planes[i];
            // Compares bytes rather than values, so even 0 and -0 count as different.
            EXPECT_EQ(0, std::memcmp(&e, &a, sizeof e)) << when << ": plane " << i;
        }
    };
    BoundingVolume parent;
    parent.Transform(Math::Matrix4x4::Translation(-3, 0, 0));
    // A copy of the box as it is before the first merge, from which the same merges are repeated
    // by hand.
    Math::Frustum reference = parent.GetBox();
    const Math::Matrix4x4 moves[3] = {Math::Matrix4x4::Translation(20, -1, 0), Math::Matrix4x4::Scale(0.5f, 3, 1),
                                      Math::Matrix4x4::Translation(0, 0, -9)};
    for (const Math::Matrix4x4& move : moves) {
        BoundingVolume child;
        child.Transform(move);
        parent.Merge(child);
        // Folds the children in the same order as the parent does, with no margin, but through the
        // full merge each time. The planes left by the last round are the ones the parent must
        // give.
        Math::MergeFrustums(reference, {reference, child.GetBox()}, 0.0f);
    }
    const BoundingVolume copy(parent);  // copied before any read builds the planes
    samePlanes(reference, parent.GetBox(), "read after merging");
    samePlanes(reference, copy.GetBox(), "read from a copy");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(reference.corners[i], parent.GetBox().corners[i]);
    EXPECT_EQ(reference.origin, parent.GetBox().origin);

    BoundingVolume moved;
    moved.Merge(parent);
    // This read comes straight after the merge and fixes the planes that the next volume must
    // still have after its transform.
    const Math::Frustum merged = moved.GetBox();
    BoundingVolume unread;
    unread.Merge(parent);
    unread.Transform(Math::Matrix4x4::Translation(100, 0, 0));  // corners move, planes stay
    samePlanes(merged, unread.GetBox(), "transformed before any read");
    // Transform starts again from the local box, so the merged extent is gone from the corners: 5
    // + 100 = 105.
    EXPECT_EQ(unread.GetBox().corners[0], Math::Vector3(105, 5, 5));

    BoundingVolume reset;
    reset.Merge(parent);
    reset.SetBox(copy.GetLocalBox());  // a set box keeps its own planes
    samePlanes(copy.GetLocalBox(), reset.GetBox(), "set after merging");
}

TEST(MeshDrawing, DrawSubsetDrawsOnlyThatSubsetsRange) {
    // Declared outside the try block so that the window lives on through the whole test, and
    // before the renderer so that it is destroyed after it.
    std::unique_ptr<PAL::Window> window;
    try {
        window = std::make_unique<PAL::Window>(64, 64);
    } catch (const PAL::DisplayError& error) {
        FAIL() << "This test needs a display (run it under xvfb-run): " << error.what();
    }
    window->SetVisible(true);
    Renderer::RendererSettings settings(64, 64);
    settings.window = window.get();
    SmartPointer<Renderer::IRenderer> renderer = Renderer::OGLRenderer::Create(settings);
    renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic2D(0, 64, 0, 64));
    renderer->ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
    Mesh mesh;
    FillTwoQuads(mesh);
    // The mesh has 12 indices, so a last index of 40 lies far outside. The range starts at 6, in
    // the right quad, so it gives no reason for the left pixel to change.
    mesh.AddSubset(Subset(6, 40, -1, 0));  // reaches past the index array

    mesh.Bind(*renderer);
    mesh.DrawSubset(*renderer, 1);
    mesh.DrawSubset(*renderer, 2);
    // Only subsets 0 to 2 exist, so this call must draw nothing.
    mesh.DrawSubset(*renderer, 7);
    mesh.Unbind(*renderer);
    // Unbind has to switch off the client arrays, since an array left enabled would be read by the
    // next draw call.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    // No swap has been made, so the picture is still in the back buffer.
    glReadBuffer(GL_BACK);
    // A row is 64 * 3 = 192 bytes, a multiple of 4, so the default pack alignment adds no padding
    // and the vector fits exactly.
    glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Row 32, column 10, three bytes to a pixel: (32 * 64 + 10) * 3 = 6174. Column 10 is inside
    // the left quad (0 to 32) and column 50 inside the right (32 to 64).
    const std::uint8_t* left = pixels.data() + (32 * 64 + 10) * 3;
    const std::uint8_t* right = pixels.data() + (32 * 64 + 50) * 3;
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 255) << "the right quad in its vertex colour";

    // The buffered path: the subset's range drawn through the bound index buffer as triangles.
    Mesh buffered;
    FillTwoQuads(buffered);
    // The fake is given a pointer into the mesh's own index array, so no index may be added to
    // this mesh from here on.
    SmartPointer<RendererTest::FakeIndexBuffer> indices(
        new RendererTest::FakeIndexBuffer(buffered.GetIndices().data(), true));
    SmartPointer<RendererTest::FakeVertexBuffer> vertices(new RendererTest::FakeVertexBuffer());
    buffered.SetIndexBuffer(indices);
    buffered.SetVertexBuffer(vertices);
    ASSERT_TRUE(buffered.HasVertexBuffer());
    SmartPointer<Mesh> copy(static_cast<Mesh*>(buffered.Clone()));
    EXPECT_TRUE(copy->HasVertexBuffer()) << "clones share the buffers";
    // Wipes the right quad drawn by the first half, so that green at the right pixel could only
    // come from the buffered draw.
    renderer->ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
    buffered.Bind(*renderer);  // the fake vertex buffer holds nothing: positions come from the arrays
    buffered.BindBuffers(*renderer);
    // Exactly one bind, although the copy holds the same buffers: cloning must not bind them.
    EXPECT_EQ(indices->m_Binds, 1);
    EXPECT_EQ(vertices->m_Binds, 1);
    buffered.DrawSubsetFromBuffers(*renderer, 0);
    buffered.DrawSubsetFromBuffers(*renderer, 5);  // no such subset
    buffered.UnbindBuffers(*renderer);
    buffered.Unbind(*renderer);
    EXPECT_EQ(indices->m_Unbinds, 1);
    EXPECT_EQ(vertices->m_Unbinds, 1);
    // Reads into the same vector without resizing it, so left and right still point at the two
    // pixels.
    glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(left[0], 255) << "subset 0, the left quad";
    EXPECT_EQ(right[1], 0);
    // Gives up the renderer here, while the window it was created for still exists.
    renderer = nullptr;
}

} // namespace
