// Circle outlines, line segments and the particle system's quads.
#include "engine/Circle.h"
#include "engine/Group.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderQueue.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

TEST(Circle, OutlineStepsFromZeroUpTo360Degrees) {
    struct Case {
        int step;
        std::size_t segments;
        float lastAngle;
    };
    // Both 0 and the last multiple of the step up to 360 get a segment, so the count is 360 / step
    // rounded down, plus 1: for 7 that is 51 + 1 = 52, ending at 51 * 7 = 357 degrees.
    const Case cases[] = {{5, 73, 360.0f}, {7, 52, 357.0f}, {90, 5, 360.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Circle circle(10.0f, c.step);
        const auto& points = circle.GetPoints();
        ASSERT_EQ(points.size(), 2 * c.segments);
        EXPECT_FLOAT_EQ(points[0].x, points[1].x) << "the first segment has zero length";
        const Math::Vector3& last = points.back();
        // The factor is pi / 180, from degrees to radians.
        const float radians = c.lastAngle * 0.017453292f;
        EXPECT_NEAR(last.x, 10.0f * std::cos(radians), 1e-4f);
        EXPECT_NEAR(last.y, 10.0f * std::sin(radians), 1e-4f);
        // Even indices start a segment and odd ones end it, so each start must repeat the end
        // before it for the outline to be closed up.
        for (std::size_t i = 2; i < points.size(); i += 2) EXPECT_EQ(points[i].x, points[i - 1].x);
    }
    Circle degenerate(10.0f, 0);
    EXPECT_TRUE(degenerate.GetPoints().empty()) << "a step of 0 would never end";
}

TEST(Lines, QueuedAsUnculledLinesWithTheirOwnWorldMatrix) {
    // Draw takes no queue argument, yet its items land here, so the queue has to exist before the
    // first Draw.
    RenderQueue queue;
    Core::SmartPointer<Group> parent(new Group());
    // So far out that a culling test would be likely to drop the lines; the item must be queued
    // all the same.
    parent->GetWorldMatrix() = Math::Matrix4x4::Translation(1e6f, 0, 0);
    Core::SmartPointer<Lines> lines(new Lines());
    parent->AddChild(NodePtr(lines));
    lines->AddSegment(Math::Vector3(0, 0, 0), Math::Vector3(1, 0, 0));
    lines->AddSegment(Math::Vector3(0, 1, 0), Math::Vector3(1, 1, 0));
    lines->SetSegmentEnd(1, Math::Vector3(5, 5, 0));
    lines->Update(0.0f);
    lines->SetColor(1, 0, 0, 1);
    lines->SetOpacity(0.5f);
    lines->Draw();
    ASSERT_EQ(queue.GetTransparentItems().size(), 1u);
    const RenderItem& item = queue.GetTransparentItems()[0];
    EXPECT_EQ(item.m_PrimitiveType, 1);
    EXPECT_EQ(item.m_VertexCount, 4);
    // The vertices are read as a flat run of floats, three to a point: 9 is the x of point 3, the
    // end of segment 1, which SetSegmentEnd moved to 5.
    EXPECT_EQ(item.m_Vertices[9], 5.0f);
    EXPECT_EQ(item.m_WorldMatrix, parent->GetWorldMatrix());
    // The colour's alpha of 1 times the opacity of 0.5.
    EXPECT_FLOAT_EQ(item.m_Color.a, 0.5f);

    // A copy keeps the points but starts white and opaque; a circle copy keeps its colour.
    Core::SmartPointer<Lines> copy(static_cast<Lines*>(lines->Clone()));
    EXPECT_EQ(copy->GetSegmentCount(), 2u);
    EXPECT_FLOAT_EQ(copy->GetColor().g, 1.0f);
    EXPECT_FLOAT_EQ(copy->GetOpacity(), 1.0f);
    Circle circle(1.0f, 90);
    circle.SetColor(0, 0, 1, 1);
    Core::SmartPointer<Circle> circleCopy(static_cast<Circle*>(circle.Clone()));
    EXPECT_FLOAT_EQ(circleCopy->GetColor().r, 0.0f);
}

TEST(ParticleSystem, QuadsFaceTheCameraAndFollowLocalOrWorldCoordinates) {
    Core::SmartPointer<Renderer::ITexture> texture(new TestSupport::FakeTexture(8, 4));
    Core::SmartPointer<ParticleSystem> system(new ParticleSystem(texture, 3));
    auto& particles = system->GetParticles();
    ASSERT_EQ(particles.size(), 3u);
    // The values are position, x and y scale, rotation in degrees, then colour with alpha.
    particles[0] = Particle{10, 20, 0, 1, 1, 0, 1, 0, 0, 1};
    particles[1] = Particle{0, 0, 0, 2, 2, 90, 0, 1, 0, 0.5f};
    // particles[2] keeps scale 0: a point that shows nothing.

    // A camera turned half a turn about z: quads turn with it to face it.
    system->BuildQuads(Math::Matrix4x4::RotationZ(180.0f));
    const auto& vertices = system->GetMesh()->GetVertices();
    // Six vertices for each particle, so particle 1 starts at 6 and particle 2 at 12.
    ASSERT_EQ(vertices.size(), 18u);
    // The 8 x 4 texture gives a first corner of (-4, -2) around the centre. The camera's half turn
    // makes it (4, 2), which is then added to the position (10, 20).
    EXPECT_NEAR(vertices[0].x, 10 + 4, 1e-4f);
    EXPECT_NEAR(vertices[0].y, 20 + 2, 1e-4f);
    // Scale 2, 90 degrees, then the half turn: the first corner (-8, -4) becomes (-4, 8).
    EXPECT_NEAR(vertices[6].x, -4.0f, 1e-4f);
    EXPECT_NEAR(vertices[6].y, 8.0f, 1e-4f);
    for (int i = 12; i < 18; ++i) {
        EXPECT_EQ(vertices[i].x, 0.0f);
        EXPECT_EQ(vertices[i].y, 0.0f);
    }
    // Colour 7 lies in 6 to 11, the range of particle 1, whose alpha is 0.5.
    EXPECT_FLOAT_EQ(system->GetMesh()->GetColors()[7].w, 0.5f);

    RenderQueue queue;
    Core::SmartPointer<Group> parent(new Group());
    parent->GetWorldMatrix() = Math::Matrix4x4::Translation(50, 0, 0);
    parent->AddChild(NodePtr(system));
    system->SetBlendFactors(1, 1);
    system->Draw();
    // The same system is drawn twice, so the two queued items differ by this switch: the first
    // takes the parent's matrix, the second the identity.
    system->SetUseLocalCoordinates(false);
    system->Draw();
    ASSERT_EQ(queue.GetTransparentItems().size(), 2u);
    const RenderItem& local = queue.GetTransparentItems()[0];
    EXPECT_EQ(local.m_WorldMatrix, parent->GetWorldMatrix());
    EXPECT_EQ(local.m_Effect.Get(), queue.GetParticleEffect().Get());
    EXPECT_EQ(local.m_SourceBlend, 1);
    EXPECT_EQ(local.m_Texture.Get(), texture.Get());
    EXPECT_EQ(queue.GetTransparentItems()[1].m_WorldMatrix, Math::Matrix4x4()) << "world positions, identity";

    system->SetBoundingSize(10.0f);
    Math::Frustum box;
    system->GetWorldBoundingBox(box);
    // A size of 10 reaches 5 to each side of the parent's x of 50. Corner 0 is the high end, 55,
    // and corner 6 the low end, 45, even though local coordinates are switched off by now.
    EXPECT_FLOAT_EQ(box.corners[0].x, 55.0f) << "the culling box follows the parent";
    EXPECT_FLOAT_EQ(box.corners[6].x, 45.0f);
}
