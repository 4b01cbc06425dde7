// A node that owns an ordered list of child nodes and passes every traversal on to them.
#pragma once

#include "engine/Node.h"

namespace Engine {

class Group : public Node {
    CORE_DECLARE_CLASS(Engine::Group)
public:
    // Deepest tree that reads build: far beyond any saved scene, well within what the
    // recursive update, drawing and destruction take on the stack.
    static constexpr std::int32_t kMaxLoadDepth = 4096;

    Group();
    Group(const Group& other);
    ~Group() override;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    std::int32_t GetNodeType() const override;
    bool IsLeaf() const override;
    void SetSceneGraph(SceneGraph* sceneGraph) override;
    Core::SmartPointer<Node> FindByName(const Core::String& name) override;
    void Notify() override;
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;
    void SetVisibleRecursive(bool visible) override;
    void SetShowBoundsRecursive(bool show) override;

    // A null node does nothing.
    void AddChild(const NodePtr& child);
    // Leaves the child's parent pointer as it is.
    void RemoveChild(const NodePtr& child);
    void RemoveAllChildren();

    std::size_t GetChildCount() const { return m_Children.size(); }
    const NodePtr& GetChild(std::size_t index) const { return m_Children[index]; }

protected:
    // Steps 4 and 5 of a group's update: reset the world box from the local box,
    // then update the children, which may enlarge it.
    void UpdateBoundsAndChildren(float dt);

    std::vector<NodePtr> m_Children;

private:
    // Takes a child read from a stream as its one holder; false when the child is held
    // already, would close a cycle or make the tree deeper than kMaxLoadDepth.
    bool TakeLoadedChild(Node& child);
};

} // namespace Engine
