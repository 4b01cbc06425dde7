// The box of every scene node: a local box, the world box derived from it each update,
// and a small translucent mesh that can show the world box.
#pragma once

#include "core/Base.h"
#include "core/SmartPointer.h"
#include "engine/Mesh.h"
#include "math/Color.h"
#include "math/Frustum.h"
#include "math/Matrix4x4.h"

#include <memory>

namespace Core {
class File;
}

namespace Engine {

class BoundingVolume {
public:
    // Both boxes the cube -5 .. 5; a debug colour drawn at random, alpha 0.5. The debug
    // mesh in that colour is built when first asked for: most nodes never show bounds.
    BoundingVolume();
    // Both boxes copied, the debug mesh cloned (or its colour and vertices copied).
    BoundingVolume(const BoundingVolume& other);
    BoundingVolume& operator=(const BoundingVolume& other);
    ~BoundingVolume();

    // The world box with its planes. The reference stays valid, with these values, until
    // the next call on this volume.
    const Math::Frustum& GetBox() const;
    // The world origin and corners alone, which is all that culling and merging read.
    const Math::BoxCorners& GetWorldCorners() const { return m_World; }
    const Math::Frustum& GetLocalBox() const { return m_Seldom->localBox; }
    // Local and world box := box; the debug mesh follows.
    void SetBox(const Math::Frustum& box);
    // World corner i := matrix applied to local corner i (origin and planes untouched).
    void Transform(const Math::Matrix4x4& matrix);
    // This world box grows to the axis-aligned box around it and the other's world box.
    // A group merges every child each update: the face planes, which only the last merge
    // decides, are built when the box is next read or transformed.
    void Merge(const BoundingVolume& other);

    // Asks the processor for what updates read and write: the flags, the transform last
    // applied, the summaries and the world corners, which lie together.
    void Prefetch() const {
        const char* first = reinterpret_cast<const char*>(&m_PlanesStale);
        __builtin_prefetch(first);
        __builtin_prefetch(first + 64);
        __builtin_prefetch(first + 128);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_World.corners[7]));
    }

    // Built on the first call; its vertices are the world corners of the last refresh,
    // or the origin before any.
    const Core::SmartPointer<Mesh>& GetDebugMesh() const;
    // Debug-mesh vertex i := world corner i.
    void RefreshDebugMesh();

private:
    // What a frame's update and drawing never touch, held apart so that the nodes of a
    // large scene stay small and what each frame reads of them lies on few cache lines.
    struct SeldomUsed : Core::Base {
        SeldomUsed() = default;
        // A copy clones the debug mesh, so that each volume shows its own box.
        SeldomUsed(const SeldomUsed& other);
        SeldomUsed& operator=(const SeldomUsed& other);

        // The planes of the world box, and the box GetBox hands out (its origin and
        // corners copied from m_World when asked for).
        Math::Frustum worldBox;
        Math::Frustum localBox;
        Math::Color debugColor;
        // Until the mesh exists: the corners its vertices take when it is built.
        Math::Vector3 debugCorners[8];
        Core::SmartPointer<Mesh> debugMesh;
    };

    void BuildDebugMesh() const;
    // Notes whether the local corners are those of an axis-aligned box in the order of
    // Math::SetBoxCorners (bit for bit), which lets Transform share the products and sums
    // that corners have in common.
    void NoteLocalBoxShape();

    // Set by Merge until the world planes are rebuilt.
    mutable bool m_PlanesStale = false;
    // True while the world corners are exactly those Transform made with m_TransformedBy
    // from the local box: the same matrix again changes nothing and is skipped.
    bool m_WorldIsTransformed = false;
    // True while the world corners are those the last merge laid out from a low and a
    // high corner, which lets the next merge fold them in three steps instead of eight.
    bool m_WorldIsMerged = false;
    // True while m_SummaryLow and m_SummaryHigh hold SummariseBox of the world corners,
    // made when this box is first merged into another and kept until the corners change,
    // so that a box that stays put folds in one step.
    mutable bool m_SummaryValid = false;
    // True while the local corners are an axis-aligned box laid out as SetBoxCorners lays
    // them (see NoteLocalBoxShape).
    bool m_LocalIsAlignedBox = false;
    mutable Math::Vector3 m_SummaryLow;
    mutable Math::Vector3 m_SummaryHigh;
    // For a local box of that shape: its low and high corners.
    Math::Vector3 m_LocalLow;
    Math::Vector3 m_LocalHigh;
    Math::Matrix4x4 m_TransformedBy;
    Math::BoxCorners m_World;
    std::unique_ptr<SeldomUsed> m_Seldom;
};

// A bounding volume moves no bytes: node records carry no box.
inline Core::File& operator<<(Core::File& file, const BoundingVolume&) { return file; }
inline Core::File& operator>>(Core::File& file, BoundingVolume&) { return file; }

} // namespace Engine
