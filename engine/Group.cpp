// Group: children in insertion order, their update, traversal, copying and record.
#include "engine/Group.h"

#include "core/File.h"
#include "engine/DrawingSize.h"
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
    // Before the children are released: a child that outlives its group (held by the
    // framework, or removed earlier) must not keep a pointer to it, since its world
    // transform and drawing read the parent.
    ReleaseNamingNodes();
}

Core::Object* Group::Clone() { return ENGINE_NEW Group(*this); }

void Group::Save(Core::File& file) {
    Node::Save(file);
    file.WriteInt32(static_cast<std::int32_t>(m_Children.size()));
    for (const NodePtr& child : m_Children) file.WriteObject(child.Get());
}

void Group::Load(Core::File& file) {
    Node::Load(file);
    ReadObjectRecordList(file, m_Children, [this](Node& child) { return TakeLoadedChild(child); });
}

bool Group::TakeLoadedChild(Node& child) {
    // One holder per node: a node listed twice would be updated and drawn once per
    // holder, which doubles per level of a tree.
    if (child.GetParent() != nullptr || &child == this) return false;
    // The child must not hold this group, or the tree would be a cycle that no traversal
    // leaves. The walk follows the groups that really took each node while this stream
    // was read, never a parent named by a record.
    std::int32_t depth = 0;
    for (const Node* current = m_Parent; current != nullptr; current = current->GetParent()) {
        if (current == &child || ++depth >= kMaxLoadDepth) return false;
    }
    // Trees also grow upwards (a finished group taken by a later one), so the child's
    // own height counts as well.
    if (child.m_Bookkeeping->loadedHeight >= kMaxLoadDepth - depth) return false;
    child.SetParent(this);
    std::int32_t height = child.m_Bookkeeping->loadedHeight + 1;
    for (Node* current = this; current != nullptr && current->m_Bookkeeping->loadedHeight < height; ++height) {
        current->m_Bookkeeping->loadedHeight = height;
        current = current->m_Parent;
    }
    return true;
}

std::int32_t Group::GetNodeType() const { return NodeTypeGroup; }
bool Group::IsLeaf() const { return false; }

void Group::SetSceneGraph(SceneGraph* sceneGraph) {
    for (const NodePtr& child : m_Children) child->SetSceneGraph(sceneGraph);
}

Core::SmartPointer<Node> Group::FindByName(const Core::String& name) {
    if (m_Bookkeeping->name == name) return NodePtr(this);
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
        PrefetchAhead(i);
        NodePtr child = m_Children[i];
        child->Update(dt);
    }
}

void Group::Render(const Math::ProjectionFrustum&) { DrawTree(); }

void Group::Draw() {}

void Group::DrawTree() {
    Draw();
    for (std::size_t i = 0; i < m_Children.size(); ++i) {
        PrefetchAhead(i);
        NodePtr child = m_Children[i];
        child->DrawTree();
    }
}

void Group::AddDrawingSize(DrawingSize& size) const {
    // The root and the transformation groups queue their debug box when they show bounds.
    if (m_ShowBounds) size.AddItem(false);
    for (const NodePtr& child : m_Children) child->AddDrawingSize(size);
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
