/*
 * Keeps the eight local corners of a box and the world corners made from them by a matrix or by
 * merging with other boxes. SetBox starts a new box, Transform works from the local corners and so
 * drops earlier merges, and Merge replaces the world box with one around both. Flags record which
 * of these wrote m_World, so that planes, the low and high summary and repeated transforms are
 * worked out only when needed. GetBox and Merge update such cached state even through const
 * references, so sharing a volume between threads needs a lock.
 */
#include "engine/BoundingVolume.h"

#include "core/Random.h"

#include <cstring>


namespace Engine {

namespace {

// Twelve triangles, two per face, over the engine's corner order.
const std::uint32_t kBoxIndices[36] = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                       5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1};

float RandomChannel() { return static_cast<float>(Core::Rand()) / static_cast<float>(Core::kRandMax); }

} // namespace

BoundingVolume::BoundingVolume() : m_Seldom(ENGINE_NEW SeldomUsed()) {
    // Drawn in separate statements because the evaluation order of function arguments is
    // unspecified; this way the random sequence fills red, green and blue in that order.
    const float red = RandomChannel();
    const float green = RandomChannel();
    const float blue = RandomChannel();
    m_Seldom->debugColor = Math::Color(red, green, blue, 0.5f);
    const float e = 5.0f;
    // Corner 0 is the high corner and corner 6 the low one, the order NoteLocalBoxShape needs to
    // recognise an aligned box.
    const Math::Vector3 cube[8] = {{e, e, e},   {-e, e, e},   {-e, e, -e},  {e, e, -e},
                                   {e, -e, e},  {-e, -e, e},  {-e, -e, -e}, {e, -e, -e}};
    Math::Frustum& local = m_Seldom->localBox;
    for (int i = 0; i < 8; ++i) local.corners[i] = cube[i];
    m_Seldom->worldBox = local;
    m_World = local;
    NoteLocalBoxShape();
}

BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : m_PlanesStale(other.m_PlanesStale),
      m_WorldIsTransformed(other.m_WorldIsTransformed),
      m_WorldIsMerged(other.m_WorldIsMerged),
      m_SummaryValid(other.m_SummaryValid),
      m_LocalIsAlignedBox(other.m_LocalIsAlignedBox),
      m_SummaryLow(other.m_SummaryLow),
      m_SummaryHigh(other.m_SummaryHigh),
      m_LocalLow(other.m_LocalLow),
      m_LocalHigh(other.m_LocalHigh),
      m_TransformedBy(other.m_TransformedBy),
      m_World(other.m_World),
      m_Seldom(ENGINE_NEW SeldomUsed(*other.m_Seldom)) {}

// Copies into the existing m_Seldom record instead of sharing the other's, so a later change to
// one volume does not reach the other.
BoundingVolume& BoundingVolume::operator=(const BoundingVolume& other) {
    if (this == &other) return *this;
    m_PlanesStale = other.m_PlanesStale;
    m_WorldIsTransformed = other.m_WorldIsTransformed;
    m_WorldIsMerged = other.m_WorldIsMerged;
    m_SummaryValid = other.m_SummaryValid;
    m_LocalIsAlignedBox = other.m_LocalIsAlignedBox;
    m_SummaryLow = other.m_SummaryLow;
    m_SummaryHigh = other.m_SummaryHigh;
    m_LocalLow = other.m_LocalLow;
    m_LocalHigh = other.m_LocalHigh;
    m_TransformedBy = other.m_TransformedBy;
    m_World = other.m_World;
    *m_Seldom = *other.m_Seldom;
    return *this;
}

BoundingVolume::~BoundingVolume() = default;

// The debug mesh is cloned because RefreshDebugMesh moves its vertices in place; a shared mesh
// would move for both volumes.
BoundingVolume::SeldomUsed::SeldomUsed(const SeldomUsed& other)
    : worldBox(other.worldBox),
      localBox(other.localBox),
      debugColor(other.debugColor),
      debugMesh(other.debugMesh ? static_cast<Mesh*>(other.debugMesh->Clone()) : nullptr) {
    for (int i = 0; i < 8; ++i) debugCorners[i] = other.debugCorners[i];
}

BoundingVolume::SeldomUsed& BoundingVolume::SeldomUsed::operator=(const SeldomUsed& other) {
    if (this == &other) return *this;
    worldBox = other.worldBox;
    localBox = other.localBox;
    debugColor = other.debugColor;
    for (int i = 0; i < 8; ++i) debugCorners[i] = other.debugCorners[i];
    debugMesh = other.debugMesh ? static_cast<Mesh*>(other.debugMesh->Clone()) : nullptr;
    return *this;
}

const Math::Frustum& BoundingVolume::GetBox() const {
    Math::Frustum& box = m_Seldom->worldBox;
    // m_World holds corners only. They are copied into the full box on each call, while the planes
    // are rebuilt only after a merge has marked them stale.
    static_cast<Math::BoxCorners&>(box) = m_World;
    if (m_PlanesStale) {
        Math::SetBoxPlanes(box);
        m_PlanesStale = false;
    }
    return box;
}

const Core::SmartPointer<Mesh>& BoundingVolume::GetDebugMesh() const {
    if (!m_Seldom->debugMesh) BuildDebugMesh();
    return m_Seldom->debugMesh;
}

void BoundingVolume::BuildDebugMesh() const {
    Core::SmartPointer<Mesh> mesh(ENGINE_NEW Mesh());
    MeshSubset subset;
    subset.m_FirstIndex = 0;
    // The last index is inclusive: 0 to 35 covers the 36 entries of kBoxIndices.
    subset.m_LastIndex = 35;
    subset.m_Material = -1;
    subset.m_Blended = 1;
    mesh->AddSubset(subset);
    const Math::Color& color = m_Seldom->debugColor;
    for (int i = 0; i < 8; ++i) {
        mesh->AddVertex(m_Seldom->debugCorners[i]);
        mesh->AddColor(Math::Vector4(color.r, color.g, color.b, color.a));
    }
    for (std::uint32_t index : kBoxIndices) mesh->AddIndex(index);
    m_Seldom->debugMesh = mesh;
}

void BoundingVolume::SetBox(const Math::Frustum& box) {
    m_Seldom->localBox = box;
    m_Seldom->worldBox = box;
    m_World = box;
    // The given box brings its own planes, so none need building.
    m_PlanesStale = false;
    // Makes the next Transform recompute even for an unchanged matrix, since the local corners it
    // starts from are new.
    m_WorldIsTransformed = false;
    m_WorldIsMerged = false;
    m_SummaryValid = false;
    NoteLocalBoxShape();
    RefreshDebugMesh();
}

void BoundingVolume::NoteLocalBoxShape() {
    const Math::Vector3* c = m_Seldom->localBox.corners;
    const Math::Vector3& low = c[6];
    const Math::Vector3& high = c[0];
    // Corner i takes x, y and z from high (1) or low (0), as Math::SetBoxCorners lays them.
    static const int kPattern[8][3] = {{1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0},
                                       {1, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}};
    // Compares bits because 0.0f == -0.0f holds, yet the two can give different bits in
    // Transform's short path, which must match the general one exactly.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; };
    m_LocalIsAlignedBox = true;
    // With low (0, 0, 0) and high (2, 3, 4), corner 1 must be (0, 3, 4). One mismatch ends the
    // loop and sends Transform down the general path.
    for (int i = 0; i < 8 && m_LocalIsAlignedBox; ++i) {
        m_LocalIsAlignedBox = same(c[i].x, kPattern[i][0] ? high.x : low.x) &&
                              same(c[i].y, kPattern[i][1] ? high.y : low.y) &&
                              same(c[i].z, kPattern[i][2] ? high.z : low.z);
    }
    m_LocalLow = low;
    m_LocalHigh = high;
}

void BoundingVolume::Transform(const Math::Matrix4x4& matrix) {
    // Planes are stale only after a merge, which also ends the transformed state.
    if (m_WorldIsTransformed && std::memcmp(matrix.m, m_TransformedBy.m, sizeof(matrix.m)) == 0) return;
    // The planes are built from the merged corners before they are overwritten.
    if (m_PlanesStale) GetBox();
    // Kept for the comparison above: the same matrix again costs no work until SetBox or Merge
    // clears the flag.
    m_TransformedBy = matrix;
    m_WorldIsTransformed = true;
    m_WorldIsMerged = false;
    m_SummaryValid = false;
    if (!m_LocalIsAlignedBox) {
        const Math::Vector3* local = m_Seldom->localBox.corners;
        for (int i = 0; i < 8; ++i) m_World.corners[i] = Math::TransformPoint(matrix, local[i]);
        return;
    }
    // Each coordinate of each corner is the sum Math::TransformPoint forms, in its order
    // ((x term + y term) + z term) + translation; a box's corners share their terms and
    // their partial sums, so each is computed once and the results are the same bits.
    const float* m = matrix.m;
    const float low[3] = {m_LocalLow.x, m_LocalLow.y, m_LocalLow.z};
    const float high[3] = {m_LocalHigh.x, m_LocalHigh.y, m_LocalHigh.z};
    float out[8][3];
    // The matrix is stored by columns, so row 0 uses m[0], m[4], m[8] and the translation m[12].
    // With m[0] = 2 and x from -1 to 3, the x terms are -2 and 6.
    for (int row = 0; row < 3; ++row) {
        const float x[2] = {m[row] * low[0], m[row] * high[0]};
        const float y[2] = {m[4 + row] * low[1], m[4 + row] * high[1]};
        const float z[2] = {m[8 + row] * low[2], m[8 + row] * high[2]};
        const float t = m[12 + row];
        // The (x, y, z) choices of corners 0 .. 7, as in NoteLocalBoxShape.
        const float xy11 = x[1] + y[1];
        const float xy01 = x[0] + y[1];
        const float xy10 = x[1] + y[0];
        const float xy00 = x[0] + y[0];
        // The digits are the x and y choices, so xy01 is low x with high y. Each sum serves two
        // corners that differ only in z; regrouping the additions could change the rounding.
        out[0][row] = (xy11 + z[1]) + t;
        out[1][row] = (xy01 + z[1]) + t;
        out[2][row] = (xy01 + z[0]) + t;
        out[3][row] = (xy11 + z[0]) + t;
        out[4][row] = (xy10 + z[1]) + t;
        out[5][row] = (xy00 + z[1]) + t;
        out[6][row] = (xy00 + z[0]) + t;
        out[7][row] = (xy10 + z[0]) + t;
    }
    for (int i = 0; i < 8; ++i) m_World.corners[i] = Math::Vector3(out[i][0], out[i][1], out[i][2]);
}

void BoundingVolume::Merge(const BoundingVolume& other) {
    // Both boxes are read before this one is written, so merging with itself holds.
    Math::Vector3 low = m_World.corners[0];
    // Starting from a corner of this box, not from zero, keeps the origin out of the bounds unless
    // a box reaches it.
    Math::Vector3 high = low;
    if (m_WorldIsMerged) {
        Math::GrowBoundsByLaidOutBox(low, high, m_World);
    } else {
        Math::GrowBounds(low, high, m_World);
    }
    if (other.m_WorldIsMerged) {
        Math::GrowBoundsByLaidOutBox(low, high, other.m_World);
    } else {
        // The summary is stored in the other volume, so merging it again skips this step until its
        // corners change and the flag is cleared.
        if (!other.m_SummaryValid) {
            Math::SummariseBox(other.m_SummaryLow, other.m_SummaryHigh, other.m_World);
            other.m_SummaryValid = true;
        }
        Math::GrowBoundsBySummary(low, high, other.m_SummaryLow, other.m_SummaryHigh);
    }
    // The result includes any gap: spans of 0 to 2 and 5 to 6 on x become 0 to 6.
    Math::SetBoxCorners(m_World, low, high, 0.0f);
    m_PlanesStale = true;
    m_WorldIsTransformed = false;
    m_WorldIsMerged = true;
    m_SummaryValid = false;
}

void BoundingVolume::RefreshDebugMesh() {
    SeldomUsed& seldom = *m_Seldom;
    if (!seldom.debugMesh) {
        for (int i = 0; i < 8; ++i) seldom.debugCorners[i] = m_World.corners[i];
        return;
    }
    // Once built, the mesh is updated in place, so holders of the pointer see the new corners; one
    // with fewer than eight vertices is left alone.
    if (seldom.debugMesh->GetVertexCount() < 8) return;
    for (int i = 0; i < 8; ++i) seldom.debugMesh->SetVertex(i, m_World.corners[i]);
}

} // namespace Engine
