// The base of every scene-graph node: world matrix, bounds, flags, name and
// controllers, and the virtual operations the tree traversals call.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/BoundingVolume.h"
#include "engine/Controller.h"
#include "math/Matrix4x4.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Math {
class ProjectionFrustum;
}

namespace Engine {

struct DrawingSize;
class Node;
class SceneGraph;

// Called at the start of a node's update with the node and the step in seconds.
using NodeUpdateCallback = void (*)(const Core::SmartPointer<Node>& node, float dt);

enum NodeType : std::int32_t {
    NodeTypePlain = 0,
    NodeTypeCamera = 1,
    NodeTypeGroup = 3,
    NodeTypeTransformationGroup = 4,
    NodeTypeSceneGraph = 5,
};

class Node : public Core::Object {
    CORE_DECLARE_CLASS(Engine::Node)
public:
    Node();
    // The copy names the source's parent until a group takes it.
    Node(const Node& other);
    Node& operator=(const Node&) = delete;
    ~Node() override;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    virtual std::int32_t GetNodeType() const;
    virtual bool IsLeaf() const;
    virtual void SetSceneGraph(SceneGraph* sceneGraph);
    virtual void GetWorldTransform(Math::Matrix4x4& out) const;
    virtual Core::SmartPointer<Node> FindByName(const Core::String& name);
    virtual void Notify();
    // dt in seconds. Needs a parent: only the scene-graph root updates without one.
    virtual void Update(float dt);
    virtual void Render(const Math::ProjectionFrustum& frustum);
    virtual void Draw();
    virtual void DrawTree();
    virtual void OnAttach();
    virtual void OnDetach();
    virtual void SetVisibleRecursive(bool visible);
    virtual void SetShowBoundsRecursive(bool show);
    virtual void UpdateControllers(float dt);
    // Adds what this node (and, for a group, the nodes under it) queues in one view at
    // most, seen or not; nothing for a node that draws nothing.
    virtual void AddDrawingSize(DrawingSize& size) const;

    void SetVisible(bool visible, bool recursive);
    bool IsVisible() const { return m_Visible != 0; }
    void SetShowBounds(bool show, bool recursive);
    bool IsShowBounds() const { return m_ShowBounds != 0; }
    void SetMergeBounds(bool merge) { m_MergeBounds = merge ? 1 : 0; }
    bool IsMergeBounds() const { return m_MergeBounds != 0; }
    void SetScreenSpace(bool screenSpace) { m_ScreenSpace = screenSpace ? 1 : 0; }
    bool IsScreenSpace() const { return m_ScreenSpace != 0; }
    bool GetReservedFlag() const { return m_Reserved != 0; }

    Core::String GetName() const { return m_Bookkeeping->name; }
    void SetName(const Core::String& name) { m_Bookkeeping->name = name; }

    BoundingVolume& GetBoundingVolume() { return m_BoundingVolume; }
    const BoundingVolume& GetBoundingVolume() const { return m_BoundingVolume; }
    Math::Matrix4x4& GetWorldMatrix() { return m_WorldMatrix; }
    const Math::Matrix4x4& GetWorldMatrix() const { return m_WorldMatrix; }
    Node* GetParent() const { return m_Parent; }
    // A node that is destroyed clears the parent pointer of every node still naming it
    // (a child removed from its group keeps naming the group until then).
    void SetParent(Node* parent);

    // Asks the processor for the parts of this node that its update and drawing read (its
    // first lines, its bounds, and the first fields of its own class, which follow the
    // base), so that a traversal can fetch a sibling while it works on the node before.
    void Prefetch() const {
        const char* self = reinterpret_cast<const char*>(this);
        __builtin_prefetch(self);
        __builtin_prefetch(self + 64);
        m_BoundingVolume.Prefetch();
        __builtin_prefetch(self + sizeof(Node));
        __builtin_prefetch(self + sizeof(Node) + 64);
    }

    // For traversals that work several siblings ahead of the one they are at: a group asks
    // for the block that lists its children, then, once that has arrived, for its first
    // child. A leaf has neither.
    virtual void PrefetchChildList() const {}
    virtual void PrefetchFirstChild() const {}

    void SetUpdateCallback(NodeUpdateCallback callback);
    void AddController(const Core::SmartPointer<Controller>& controller);
    std::size_t GetControllerCount() const { return m_Controllers.size(); }

protected:
    // The pieces of Update that the subclasses combine in their own orders.
    void RunUpdateCallback(float dt);
    void CopyParentWorldMatrix();
    void MergeIntoParent();
    // The view frustum of the current scene graph, or null when there is none.
    static const Math::ProjectionFrustum* GetCullingFrustum();
    // True when the world box of this node is completely outside the current view.
    bool IsWorldBoxOutsideView() const;
    // Clears the parent pointer of every node that names this one.
    void ReleaseNamingNodes();

    // What every update and draw reads comes first, so that it shares the object's first
    // cache lines; names and bookkeeping follow the bounds.
    NodeUpdateCallback m_UpdateCallback;
    Node* m_Parent = nullptr;  // not counted: set by the group that holds this node
    std::uint8_t m_Reserved = 1;
    std::uint8_t m_MergeBounds = 1;
    std::uint8_t m_ShowBounds = 0;
    std::uint8_t m_Visible = 1;
    std::uint8_t m_ScreenSpace = 0;
    Math::Matrix4x4 m_WorldMatrix;
    std::vector<Core::SmartPointer<Controller>> m_Controllers;
    BoundingVolume m_BoundingVolume;

private:
    friend class Group;

    // What frames never read, held apart so that the nodes every traversal streams
    // through stay small.
    struct Bookkeeping : Core::Base {
        Core::String name;
        // The nodes whose parent pointer names this node, and this node's place in its
        // parent's list, so that neither outlives the other with a dangling pointer.
        std::vector<Node*> namedBy;
        std::size_t placeInParent = 0;
        // Levels of the tree below this node as stream reads built it (0 for a leaf);
        // reads keep every tree within a depth that the recursive traversals can take.
        std::int32_t loadedHeight = 0;
    };
    std::unique_ptr<Bookkeeping> m_Bookkeeping;
};

using NodePtr = Core::SmartPointer<Node>;

} // namespace Engine
