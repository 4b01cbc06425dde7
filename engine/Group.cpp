// Group: children in insertion order, their update, traversal, copying and record.
#include "engine/Group.h"

#include "core/File.h"
#include "engine/ObjectRecordList.h"

namespace Engine {

CORE_IMPLEMENT_CLASS(Engine::Group, "Engine::Group")

Group::Group() = default;

Group::Group(const Group& other) : Node(other) {
    m_Children.reserve(other.m_Children.size());
    for (const NodePtr& child : other.m_Children) {
        if (!child) continue;
        NodePtr copy(static_cast<Node*>(child->Clone()));
        copy->SetParent(this);
        m_Children.push_back(copy);
    }
}

Group::~Group() {
    // A child that outlives its group (held by the framework) must not keep a pointer
    // to it: its own world transform and drawing read the parent.
    for (const NodePtr& child : m_Children) {
        if (child && child->GetParent() == this) child->SetParent(nullptr);
    }
}

Core::Object* Group::Clone() { return ENGINE_NEW Group(*this); }

void Group::Save(Core::File& file) {
    Node::Save(file);
    file.WriteInt32(static_cast<std::int32_t>(m_Children.size()));
    for (const NodePtr& child : m_Children) file.WriteObject(child.Get());
}

void Group::Load(Core::File& file) {
    Node::Load(file);
    // Each child restores its own parent from its record. A child that is this group
    // or one of its ancestors would make the tree a cycle that no traversal leaves.
    ReadObjectRecordList(file, m_Children, [this](const Node& child) { return !IsSelfOrAncestor(child); });
}

bool Group::IsSelfOrAncestor(const Node& node) const {
    // Bounded walk: parent pointers read from a damaged stream may themselves loop.
    const Node* current = this;
    for (int steps = 0; current != nullptr && steps < kMaxLoadDepth; ++steps) {
        if (current == &node) return true;
        current = current->GetParent();
    }
    return current != nullptr;
}

std::int32_t Group::GetNodeType() const { return NodeTypeGroup; }
bool Group::IsLeaf() const { return false; }

void Group::SetSceneGraph(SceneGraph* sceneGraph) {
    for (const NodePtr& child : m_Children) child->SetSceneGraph(sceneGraph);
}

Core::SmartPointer<Node> Group::FindByName(const Core::String& name) {
    if (m_Name == name) return NodePtr(this);
    for (const NodePtr& child : m_Children) {
        NodePtr found = child->FindByName(name);
        if (found) return found;
    }
    return NodePtr();
}

void Group::Notify() {
    for (const NodePtr& child : m_Children) child->Notify();
}

void Group::Update(float dt) {
    RunUpdateCallback(dt);
    UpdateControllers(dt);
    CopyParentWorldMatrix();
    UpdateBoundsAndChildren(dt);
    MergeIntoParent();
}

void Group::UpdateBoundsAndChildren(float dt) {
    m_BoundingVolume.Transform(m_WorldMatrix);
    // Index loop: a child's callback may add children to this group.
    for (std::size_t i = 0; i < m_Children.size(); ++i) {
        NodePtr child = m_Children[i];
        child->Update(dt);
    }
}

void Group::Render(const Math::ProjectionFrustum&) { DrawTree(); }

void Group::Draw() {}

void Group::DrawTree() {
    Draw();
    for (std::size_t i = 0; i < m_Children.size(); ++i) {
        NodePtr child = m_Children[i];
        child->DrawTree();
    }
}

void Group::SetVisibleRecursive(bool visible) {
    m_Visible = visible ? 1 : 0;
    for (const NodePtr& child : m_Children) child->SetVisibleRecursive(visible);
}

void Group::SetShowBoundsRecursive(bool show) {
    m_ShowBounds = show ? 1 : 0;
    for (const NodePtr& child : m_Children) child->SetShowBoundsRecursive(show);
}

void Group::AddChild(const NodePtr& child) {
    if (!child) return;
    child->SetParent(this);
    m_Children.push_back(child);
    child->OnAttach();
}

void Group::RemoveChild(const NodePtr& child) {
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it) {
        if (it->Get() == child.Get()) {
            m_Children.erase(it);
            return;
        }
    }
}

void Group::RemoveAllChildren() {
    for (const NodePtr& child : m_Children) child->OnDetach();
    m_Children.clear();
}

} // namespace Engine
