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
    void AddDrawingSize(DrawingSize& size) const override;

    void PrefetchChildList() const override {
        if (!m_Children.empty()) __builtin_prefetch(m_Children.data());
    }
    void PrefetchFirstChild() const override {
        if (!m_Children.empty()) m_Children.front()->Prefetch();
    }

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
    // Before child i is visited: asks for child i + 3, the child list of child i + 2 and
    // the first child of child i + 1. Children and their own children lie wherever they
    // were allocated; each step of this pipeline has a whole sibling's visit to arrive,
    // so that in a large flat scene a visit seldom waits for memory.
    void PrefetchAhead(std::size_t i) const {
        const std::size_t count = m_Children.size();
        if (i + 3 < count) m_Children[i + 3]->Prefetch();
        if (i + 2 < count) m_Children[i + 2]->PrefetchChildList();
        if (i + 1 < count) m_Children[i + 1]->PrefetchFirstChild();
    }

    std::vector<NodePtr> m_Children;

private:
    // Takes a child read from a stream as its one holder; false when the child is held
    // already, would close a cycle or make the tree deeper than kMaxLoadDepth.
    bool TakeLoadedChild(Node& child);
};

} // namespace Engine
