// The count of draws made with a place or a transform that is not a finite number: each draw
// path counts exactly the draws whose numbers are not finite while a test counts, and the
// game, which never switches counting on, counts nothing.
#include "FakeBuffers.h"
#include "RendererFixture.h"

#include "renderer/NonFiniteDraws.h"

#include <cmath>
#include <functional>
#include <limits>

namespace NonFiniteDrawsTestFile {

namespace {

using Core::SmartPointer;
using Math::Matrix4x4;
using RendererTest::FakeIndexBuffer;
using RendererTest::RendererFixture;
using namespace Renderer;

using NonFiniteDrawsTest = RendererFixture;

// Not a number and infinity are both needed: a check written as a comparison with itself catches
// the first but lets the second through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Vertices 0..2 are a triangle in the window; vertex 3 is the one a case spoils.
struct Vertices {
    // Three floats a vertex, so positions[4] is the y of vertex 1, while positions[9] and
    // positions[10] are the x and y of vertex 3.
    float positions[12] = {0, 0, 0, 32, 0, 0, 0, 32, 0, 10, 10, 0};
};

// The lambda has to make exactly one draw, since the test checks that the draw call count rises by
// one for each run of a case.
struct Case {
    const char* name;
    bool nonFinite;  // what the draw reads holds a number that is not finite
    std::function<void(OGLRenderer&, Vertices&)> draw;
};

// Takes a default matrix, which is finite, and spoils the single element at the given index.
Matrix4x4 With(float value, int at) {
    Matrix4x4 matrix;
    matrix.m[at] = value;
    return matrix;
}

const std::uint16_t kFirstThree[] = {0, 1, 2};
const std::uint16_t kWithTheFourth[] = {0, 1, 3};

const Case kCases[] = {
    {"finite positions", false,
     [](OGLRenderer& r, Vertices&) {
         r.SetPrimitiveType(Primitive::Triangles);
         r.DrawCount(3);
     }},
    {"a position that is not a number", true,
     [](OGLRenderer& r, Vertices& v) {
         v.positions[4] = kNaN;
         r.SetPrimitiveType(Primitive::Triangles);
         r.DrawCount(3);
     }},
    {"an infinite position past the range drawn", false,
     [](OGLRenderer& r, Vertices& v) {
         v.positions[9] = kInfinity;
         r.SetPrimitiveType(Primitive::Triangles);
         // Both ends of the range are included, so this reads vertices 0, 1 and 2 and stops just
         // short of the infinite one.
         r.DrawRange(0, 2);
     }},
    {"an infinite position through 16-bit indices", true,
     [](OGLRenderer& r, Vertices& v) {
         v.positions[9] = kInfinity;
         // Still three indices, but the last one names vertex 3. A check that looked at the first
         // three vertices instead of following the indices would miss it.
         r.SetIndexArray16(kWithTheFourth);
         r.SetPrimitiveType(Primitive::Triangles);
         r.DrawCount(3);
     }},
    {"a spoilt vertex no index reaches", false,
     [](OGLRenderer& r, Vertices& v) {
         v.positions[10] = kNaN;
         r.SetIndexArray16(kFirstThree);
         r.SetPrimitiveType(Primitive::Triangles);
         r.DrawCount(3);
     }},
    {"a world matrix that is not a number", true,
     [](OGLRenderer& r, Vertices&) {
         r.SetWorldMatrix(With(kNaN, 12));
         r.SetPrimitiveType(Primitive::Triangles);
         r.DrawCount(3);
     }},
    {"an infinite view matrix, then a finite one", false,
     [](OGLRenderer& r, Vertices&) {
         r.SetViewMatrix(With(kInfinity, 0));
         // The second call replaces the first matrix before anything is drawn. What counts is the
         // matrix in force at the draw, not one that was set along the way.
         r.SetViewMatrix(Matrix4x4());
         r.SetPrimitiveType(Primitive::Triangles);
         r.DrawCount(3);
     }},
    {"primitives under an infinite projection", true,
     [](OGLRenderer& r, Vertices&) {
         r.SetProjectionMatrix(With(-kInfinity, 5));
         r.DrawPrimitives(Primitive::Triangles, 0, 1);
     }},
    {"indexed primitives under a view that is not a number", true,
     [](OGLRenderer& r, Vertices&) {
         SmartPointer<FakeIndexBuffer> indices(new FakeIndexBuffer(kFirstThree, false));
         r.SetIndexBuffer(indices);
         r.SetViewMatrix(With(kNaN, 15));
         r.DrawIndexedPrimitives(Primitive::Triangles, 0, 1);
         // Unbound inside the case, so that the draws of later runs do not start with this buffer
         // still in place.
         r.SetIndexBuffer(nullptr);
     }},
};

} // namespace

TEST_F(NonFiniteDrawsTest, EachDrawPathCountsWhatIsNotFiniteOnlyWhileCounting) {
    // Draws the case from the fixture's matrices; the count it added.
    auto drawn = [this](const Case& c) {
        // Cases leave their matrices behind, so each run starts by putting all three back.
        // Otherwise one spoilt matrix would make the following finite cases count as well.
        m_Renderer->SetWorldMatrix(Matrix4x4());
        m_Renderer->SetViewMatrix(Matrix4x4());
        m_Renderer->SetProjectionMatrix(Matrix4x4::Orthographic2D(0.0f, kWidth, 0.0f, kHeight));
        // Made anew for every run, because some cases write a bad number into the positions.
        Vertices vertices;
        m_Renderer->SetVertexArray(vertices.positions);
        const std::int64_t before = GetNonFiniteDrawCount();
        const std::int64_t drawsBefore = m_Renderer->GetDrawCallCount();
        c.draw(*m_Renderer, vertices);
        EXPECT_EQ(m_Renderer->GetDrawCallCount(), drawsBefore + 1) << c.name << ": drawn once";
        // The vertices live only as long as this call, so the renderer must not be left holding a
        // pointer to them.
        m_Renderer->SetVertexArray(nullptr);
        m_Renderer->SetIndexArray(nullptr);
        return GetNonFiniteDrawCount() - before;
    };
    ASSERT_FALSE(IsCountingNonFiniteDraws()) << "off unless a test switches it on";
    for (const Case& c : kCases) {
        // Each case runs three times: before, during and after counting. The outer two must add
        // nothing even for the spoilt cases, which shows that the switch itself decides and not
        // only the numbers.
        EXPECT_EQ(drawn(c), 0) << c.name << ": counted with counting off";
        {
            CountNonFiniteDraws counting;
            EXPECT_EQ(drawn(c), c.nonFinite ? 1 : 0) << c.name;
            {
                // Ends at once, while the outer object is still alive. If its destructor simply
                // switched counting off, the check that follows would fail.
                CountNonFiniteDraws nested;
            }
            EXPECT_TRUE(IsCountingNonFiniteDraws()) << "a nested switch gives back what it found";
        }
        EXPECT_FALSE(IsCountingNonFiniteDraws());
        EXPECT_EQ(drawn(c), 0) << c.name << ": counted after counting ended";
    }
}

} // namespace NonFiniteDrawsTestFile
