// Render-queue routing, the sorts and the screen-object list, without drawing.
#include "engine/RenderQueue.h"
#include "engine/SceneGraph.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Fills a RenderQueue with hand-built items and reads its lists back, so routing and sorting are
// checked without a draw call. The helpers here build meshes with a chosen blend flag, effects
// with a chosen keep-order flag and items at a chosen depth. Each test hands them to
// AddRenderItem, sorts where order matters, and compares counts, pointers or tags. In the two
// depth-sort tests m_VertexCount is such a tag: it carries the submission index. One test takes
// its queue from a SceneGraph, because the current viewport decides there; the last one covers
// TextRenderContext::Reset by itself.
Core::SmartPointer<Engine::Mesh> MakeMesh(std::uint8_t blended, int subsets = 1) {
    Core::SmartPointer<Engine::Mesh> mesh(new Engine::Mesh());
    for (int i = 0; i < subsets; ++i) {
        Engine::MeshSubset subset;
        subset.m_Blended = blended;
        mesh->AddSubset(subset);
    }
    return mesh;
}

// With keepOrder 0 the subset's blending decides the list; with 1 even an opaque subset goes to
// the transparent one.
Core::SmartPointer<Renderer::Effect> MakeEffect(std::uint8_t keepOrder) {
    Core::SmartPointer<Renderer::Effect> effect(new Renderer::Effect());
    effect->m_KeepOrder = keepOrder;
    return effect;
}

// The matrix is a pure translation, so the depth the sort derives is z itself. The item has no
// mesh: callers must set primitive type 0 or 1, or the queue may drop it.
RenderItem AtDepth(float z) {
    RenderItem item;
    item.m_WorldMatrix = Math::Matrix4x4::Translation(0, 0, z);
    return item;
}

} // namespace

TEST(RenderQueue, RoutesItemsByKindFlagsAndSubsetBlending) {
    // The first three values index the counts array below, so their order must match it. Dropped
    // is 3, past the loop's last index, which makes such a case expect zero in every list.
    enum List { Opaque, Transparent, ScreenSpace, Dropped };
    auto opaqueMesh = MakeMesh(0);
    auto blendedMesh = MakeMesh(1);
    auto plainEffect = MakeEffect(0);
    auto keepOrderEffect = MakeEffect(1);
    struct Case {
        const char* name;
        RenderItem item;
        List list;
    };
    std::vector<Case> cases;
    // Each setup starts from a default item, so a case shows just the fields that matter to its
    // route.
    auto add = [&cases](const char* name, List list, auto setup) {
        RenderItem item;
        setup(item);
        cases.push_back(Case{name, item, list});
    };
    add("opaque subset, plain effect", Opaque, [&](RenderItem& i) {
        i.m_Mesh = opaqueMesh;
        i.m_Effect = plainEffect;
        i.m_MeshSubset = 0;
    });
    add("blended subset", Transparent, [&](RenderItem& i) {
        i.m_Mesh = blendedMesh;
        i.m_Effect = plainEffect;
        i.m_MeshSubset = 0;
    });
    add("keep-order effect", Transparent, [&](RenderItem& i) {
        i.m_Mesh = opaqueMesh;
        i.m_Effect = keepOrderEffect;
        i.m_MeshSubset = 0;
    });
    // The effect is the same plain one that sends an opaque subset to the opaque list; the
    // shared-quad flag overrides that.
    add("sprite quad even with an opaque-looking effect", Transparent, [&](RenderItem& i) {
        i.m_SharedQuad = 1;
        i.m_Effect = plainEffect;
    });
    add("screen-space quad in the last viewport", ScreenSpace, [&](RenderItem& i) {
        i.m_SharedQuad = 1;
        i.m_ScreenSpace = 1;
    });
    // The screen-space flag is decided before blending: this mesh is opaque and would otherwise be
    // a candidate for the opaque list.
    add("screen-space mesh item", ScreenSpace, [&](RenderItem& i) {
        i.m_Mesh = opaqueMesh;
        i.m_ScreenSpace = 1;
    });
    add("lines without a mesh", Transparent, [&](RenderItem& i) { i.m_PrimitiveType = 1; });
    add("points without a mesh", Transparent, [&](RenderItem& i) { i.m_PrimitiveType = 0; });
    // Without a mesh, points (0) and lines (1) are kept, while triangles (4) have nothing to draw
    // and enter no list.
    add("triangles without a mesh", Dropped, [&](RenderItem& i) { i.m_PrimitiveType = 4; });
    // MakeMesh gave this mesh one subset, so 0 is the sole valid index. The queue has to cope with
    // 7 without reading a subset, and the item lands among the transparent ones.
    add("subset index outside the mesh", Transparent, [&](RenderItem& i) {
        i.m_Mesh = opaqueMesh;
        i.m_Effect = plainEffect;
        i.m_MeshSubset = 7;
    });

    // A new queue for each case keeps the counts down to that one item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue queue;
        queue.AddRenderItem(c.item);
        const std::size_t counts[3] = {queue.GetOpaqueItems().size(), queue.GetTransparentItems().size(),
                                       queue.GetScreenSpaceItems().size()};
        // For a Transparent case (1) the three lists must hold 0, 1 and 0 items, so a wrong list
        // and a double entry both fail.
        for (int list = 0; list < 3; ++list) EXPECT_EQ(counts[list], list == c.list ? 1u : 0u) << list;
    }

    // A sprite submitted with neither mesh nor effect gets the queue's own unit quad and quad
    // effect. The pointers are compared, so an equal copy would not pass.
    RenderQueue queue;
    RenderItem sprite;
    sprite.m_SharedQuad = 1;
    queue.AddRenderItem(sprite);
    EXPECT_EQ(queue.GetTransparentItems()[0].m_Effect.Get(), queue.GetQuadEffect().Get());
    EXPECT_EQ(queue.GetTransparentItems()[0].m_Mesh.Get(), queue.GetUnitQuad().Get());
}

// The particle flag replaces the effect but not the route: blending, keep-order and screen space
// choose the list as for other mesh items. Each case names its expected list through a getter.
TEST(RenderQueue, ParticleItemsTakeTheParticleEffectAndStillRouteByTheirSubset) {
    auto plainEffect = MakeEffect(0);
    auto keepOrderEffect = MakeEffect(1);
    struct Case {
        const char* name;
        std::uint8_t blended;
        Core::SmartPointer<Renderer::Effect> effect;
        std::uint8_t screenSpace;
        // A pointer to a const getter, called below on the queue made for that case.
        const std::vector<RenderItem>& (RenderQueue::*list)() const;
    };
    const Case cases[] = {
        {"blended particle mesh", 1, plainEffect, 0, &RenderQueue::GetTransparentItems},
        // The keep-order flag is read from the effect the item came with, before the swap.
        {"opaque subset, plain effect", 0, plainEffect, 0, &RenderQueue::GetOpaqueItems},
        {"opaque subset, keep-order effect", 0, keepOrderEffect, 0, &RenderQueue::GetTransparentItems},
        {"screen-space particles", 1, plainEffect, 1, &RenderQueue::GetScreenSpaceItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue queue;
        RenderItem item;
        item.m_Mesh = MakeMesh(c.blended);
        item.m_MeshSubset = 0;
        item.m_Effect = c.effect;
        item.m_Particle = 1;
        item.m_ScreenSpace = c.screenSpace;
        queue.AddRenderItem(item);
        const std::vector<RenderItem>& list = (queue.*c.list)();
        // Fatal on purpose: with an empty list, the reads of list[0] below would be out of range.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].m_Effect.Get(), queue.GetParticleEffect().Get());
        EXPECT_EQ(item.m_Effect.Get(), c.effect.Get()) << "the caller's record is left as it was";
    }
}

// The queue must belong to a scene graph here, since the graph holds the viewport count and index
// that decide whether a screen-space item is taken.
TEST(RenderQueue, ScreenSpaceItemsEnterOnlyDuringTheLastViewport) {
    Core::SmartPointer<Engine::SceneGraph> root(new Engine::SceneGraph(nullptr));
    RenderQueue& queue = root->GetRenderQueue();
    ASSERT_EQ(RenderQueue::GetInstance(), &queue);
    // With two viewports index 0 is not the last and index 1 is, so the same item is first refused
    // and then accepted.
    root->SetViewportCount(2);
    RenderItem hud;
    hud.m_SharedQuad = 1;
    hud.m_ScreenSpace = 1;

    root->SetCurrentViewportIndex(0);
    queue.AddRenderItem(hud);
    EXPECT_TRUE(queue.GetScreenSpaceItems().empty());
    root->SetCurrentViewportIndex(1);
    queue.AddRenderItem(hud);
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 1u);
    queue.Clear();
    EXPECT_TRUE(queue.GetScreenSpaceItems().empty());
}

// Items 1 and 3 share depth -5 and must keep their submission order. The sorted depths -5, -5, -3,
// -1, 2 therefore give the tags 1, 3, 2, 0, 4.
TEST(RenderQueue, TransparentItemsSortByAscendingDepthStably) {
    RenderQueue queue;
    const float depths[] = {-1.0f, -5.0f, -3.0f, -5.0f, 2.0f};
    for (int i = 0; i < 5; ++i) {
        RenderItem item = AtDepth(depths[i]);
        item.m_PrimitiveType = 1;
        item.m_VertexCount = i;  // the submission order
        queue.AddRenderItem(item);
    }
    queue.SortTransparentItems();
    std::vector<int> order;
    for (const RenderItem& item : queue.GetTransparentItems()) order.push_back(item.m_VertexCount);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0, 4}));
}

TEST(RenderQueue, LongListsWithManyEqualDepthsSortAsAStableSortDoes) {
    // 1,000 items over 7 depths, so that equal keys meet across every merge width; the
    // sort has to agree with std::stable_sort, and a second sort of the sorted list
    // changes nothing.
    RenderQueue queue;
    std::vector<std::pair<float, int>> expected;
    std::uint32_t seed = 99;
    for (int i = 0; i < 1000; ++i) {
        // Unsigned arithmetic wraps, so the sequence is the same on each run and a failure can be
        // repeated.
        seed = seed * 1664525u + 1013904223u;
        // Gives the whole numbers -3 to 3, which a float holds exactly, so the keys can be
        // compared with ==. The first seed is 1178692198; shifted it is 1151066, a multiple of 7,
        // so the first depth is -3.
        const float depth = static_cast<float>((seed >> 10) % 7) - 3.0f;
        RenderItem item = AtDepth(depth);
        item.m_PrimitiveType = 0;
        item.m_VertexCount = i;
        queue.AddRenderItem(item);
        expected.emplace_back(depth, i);
    }
    // Comparing the depth alone leaves ties to the stability of the sort, which is the property
    // under test.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });
    for (int round = 0; round < 2; ++round) {
        queue.SortTransparentItems();
        const std::vector<RenderItem>& items = queue.GetTransparentItems();
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            ASSERT_EQ(items[i].m_VertexCount, expected[i].second) << "position " << i << ", round " << round;
            ASSERT_EQ(items[i].m_DepthKey, expected[i].first);
        }
    }
}

// The expected 1, 3, 0, 2 is two groups, one per effect, each ascending by subset. Sorting by
// subset first would give 0, 1, 2, 3 and switch effects more often.
TEST(RenderQueue, OpaqueSortGroupsBySubsetWithinEffectAndMesh) {
    RenderQueue queue;
    auto mesh = MakeMesh(0, 4);
    auto effect = MakeEffect(0);
    auto other = MakeEffect(0);
    struct Submit {
        Renderer::Effect* effect;
        int subset;
    };
    const Submit submitted[] = {{effect.Get(), 3}, {effect.Get(), 1}, {other.Get(), 2}, {other.Get(), 0}};
    for (const Submit& s : submitted) {
        RenderItem item;
        item.m_Mesh = mesh;
        item.m_Effect = s.effect;
        item.m_MeshSubset = s.subset;
        queue.AddRenderItem(item);
    }
    // All four must have been routed as opaque (unblended subset, keep-order 0), or the sort below
    // would see a shorter list.
    ASSERT_EQ(queue.GetOpaqueItems().size(), 4u);
    queue.SortOpaqueItems();
    std::vector<int> subsets;
    for (const RenderItem& item : queue.GetOpaqueItems()) subsets.push_back(item.m_MeshSubset);
    EXPECT_EQ(subsets, (std::vector<int>{1, 3, 0, 2}));

    // Both directions are checked, because a comparison that held both ways would not be a valid
    // ordering for a sort.
    RenderItem a, b;
    b.m_Effect = effect;
    EXPECT_TRUE(RenderQueue::OpaqueBefore(a, b)) << "no effect goes first";
    EXPECT_FALSE(RenderQueue::OpaqueBefore(b, a));
}

// Entries that lack what they need are ignored without an error, so each kind is added once
// incomplete and once complete.
TEST(RenderQueue, BackgroundsNeedATextureAndScreenObjectsAnEffect) {
    RenderQueue queue;
    Engine::TextRenderContext background;
    queue.AddBackground(background);
    EXPECT_TRUE(queue.GetBackgrounds().empty());
    background.SetTexture(Core::SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(4, 4)));
    queue.AddBackground(background);
    ASSERT_EQ(queue.GetBackgrounds().size(), 1u);
    // No effect was set on the background; the queue supplies its own.
    EXPECT_EQ(queue.GetBackgrounds()[0].GetEffect().Get(), queue.GetBackgroundEffect().Get());

    Core::SmartPointer<Engine::TextRenderContext> object(new Engine::TextRenderContext());
    queue.AddScreenObject(Core::SmartPointer<Engine::ScreenObject>(object.Get()));
    EXPECT_TRUE(queue.GetScreenObjects().empty());
    object->SetEffect(MakeEffect(0));
    queue.AddScreenObject(Core::SmartPointer<Engine::ScreenObject>(object.Get()));
    queue.Clear();
    EXPECT_EQ(queue.GetScreenObjects().size(), 1u) << "the screen objects survive Clear";
    EXPECT_TRUE(queue.GetBackgrounds().empty());
    queue.ClearScreenObjects();
    EXPECT_TRUE(queue.GetScreenObjects().empty());
}

// Each setter first moves a field off its default, since a Reset that did nothing would otherwise
// pass.
TEST(TextRenderContext, ResetRestoresTheConstructedState) {
    Engine::TextRenderContext context;
    context.SetEffect(MakeEffect(0));
    context.SetCorner(2, Math::Vector3(1, 2, 3));
    context.SetTexCoord(1, 0.5f, 0.5f);
    context.SetColor(Math::Color(1, 1, 1, 1));
    context.SetDepth(4.0f);
    context.SetFlag(0);
    context.SetPrimitiveType(1);
    context.GetTransform() = Math::Matrix4x4::Translation(1, 1, 1);
    context.Reset();
    EXPECT_FALSE(context.HasEffect());
    EXPECT_EQ(context.GetCorners()[2].y, 0.0f);
    // Texture coordinates lie flat, two floats to a corner, so index 2 is the u of corner 1 set
    // above.
    EXPECT_EQ(context.GetTexCoords()[2], 0.0f);
    EXPECT_EQ(context.GetColor(), Math::Color(0, 0, 0, 1));
    EXPECT_EQ(context.GetDepth(), 0.0f);
    EXPECT_EQ(context.GetFlag(), 1);
    EXPECT_EQ(context.GetPrimitiveType(), 4);
    EXPECT_EQ(context.GetTransform(), Math::Matrix4x4());
    // Two triangles, 0 1 2 and 0 2 3, share the diagonal from corner 0 to corner 2 and cover the
    // quad.
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(context.GetIndices()[i], indices[i]);
    EXPECT_EQ(context.GetIndexCount(), 6);
}
