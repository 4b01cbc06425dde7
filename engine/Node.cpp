// Scene-graph node: the shared update steps, flags, copying and the node record.
#include "engine/Node.h"

#include "core/File.h"
#include "engine/DrawingSize.h"
#include "engine/SceneGraph.h"
#include "math/Frustum.h"

#include <algorithm>

namespace Engine {

namespace {
// SetUpdateCallback stores this in place of null, and RunUpdateCallback compares against its
// address to skip the call and the reference counting around it.
void DoNothing(const Core::SmartPointer<Node>&, float) {}
}

CORE_IMPLEMENT_CLASS(Engine::Node, "Engine::Node")

Node::Node() : m_UpdateCallback(&DoNothing), m_Bookkeeping(new Bookkeeping()) {}

Node::Node(const Node& other)
    : Core::Object(other),
      m_UpdateCallback(other.m_UpdateCallback),
      m_Reserved(other.m_Reserved),
      m_MergeBounds(other.m_MergeBounds),
      m_ShowBounds(other.m_ShowBounds),
      m_Visible(other.m_Visible),
      m_ScreenSpace(other.m_ScreenSpace),
      m_WorldMatrix(other.m_WorldMatrix),
      m_BoundingVolume(other.m_BoundingVolume),
      m_Bookkeeping(new Bookkeeping()) {
    // Only the name is taken over. The list of naming nodes and the place in the parent's list
    // describe the source's own links, so the copy starts with fresh ones.
    m_Bookkeeping->name = other.m_Bookkeeping->name;
    // m_Parent is still null here, so this enters the copy in the parent's list. Copying the bare
    // pointer would leave the parent unable to clear it on its destruction.
    SetParent(other.m_Parent);
    for (const auto& controller : other.m_Controllers) {
        if (!controller) continue;
        // Each controller is cloned because AddController attaches it to this node; a shared one
        // would be attached to the copy while the source still lists it.
        Core::SmartPointer<Controller> copy(static_cast<Controller*>(controller->Clone()));
        AddController(copy);
    }
}

Node::~Node() {
    // Both directions are undone: nodes naming this one lose their pointer, then this node leaves
    // its parent's list. Controllers may be held elsewhere and outlive the node, so they are
    // detached too.
    ReleaseNamingNodes();
    SetParent(nullptr);
    for (auto& controller : m_Controllers) {
        if (controller) controller->Attach(nullptr);
    }
}

void Node::SetParent(Node* parent) {
    if (parent == m_Parent) return;
    if (m_Parent != nullptr) {
        // Removes in constant time by moving the last entry into the gap. From {A, B, C, D},
        // taking out B at place 1 gives {A, D, C} and D's place becomes 1. The list is therefore
        // not in child order, and every node's placeInParent must keep matching its slot.
        std::vector<Node*>& siblings = m_Parent->m_Bookkeeping->namedBy;
        Node* last = siblings.back();
        siblings[m_Bookkeeping->placeInParent] = last;
        last->m_Bookkeeping->placeInParent = m_Bookkeeping->placeInParent;
        siblings.pop_back();
    }
    m_Parent = parent;
    if (parent != nullptr) {
        m_Bookkeeping->placeInParent = parent->m_Bookkeeping->namedBy.size();
        parent->m_Bookkeeping->namedBy.push_back(this);
    }
}

void Node::ReleaseNamingNodes() {
    // Writes the pointer directly: SetParent would remove entries from this same list while the
    // loop walks it.
    for (Node* node : m_Bookkeeping->namedBy) node->m_Parent = nullptr;
    m_Bookkeeping->namedBy.clear();
}

Core::Object* Node::Clone() { return ENGINE_NEW Node(*this); }

void Node::Save(Core::File& file) {
    // Load reads the fields in exactly this order, so both must change together. The callback,
    // controllers and bounds are not part of this record.
    file << m_WorldMatrix;
    file.WriteObject(m_Parent);
    file.WriteByte(m_Reserved);
    file.WriteByte(m_MergeBounds);
    file.WriteByte(m_ShowBounds);
    file.WriteByte(m_Visible);
    file.WriteByte(m_ScreenSpace);
    Core::WriteString(file, m_Bookkeeping->name);
}

void Node::Load(Core::File& file) {
    file >> m_WorldMatrix;
    // The parent pointer is set by the group that takes this node, never from the record:
    // a record may name a group that does not hold the node and is freed before it.
    // Counted while looked at, so a group read here that nothing else takes is freed.
    Core::SmartPointer<Core::Object> parent(file.ReadObject());
    // No parent is a valid record; an object that is not a node fails the stream.
    if (parent && dynamic_cast<Node*>(parent.Get()) == nullptr) file.SetFailed();
    file.ReadByte(m_Reserved);
    file.ReadByte(m_MergeBounds);
    file.ReadByte(m_ShowBounds);
    file.ReadByte(m_Visible);
    file.ReadByte(m_ScreenSpace);
    Core::ReadString(file, m_Bookkeeping->name);
}

std::int32_t Node::GetNodeType() const { return NodeTypePlain; }
bool Node::IsLeaf() const { return true; }
void Node::SetSceneGraph(SceneGraph*) {}
void Node::GetWorldTransform(Math::Matrix4x4& out) const { out = m_WorldMatrix; }

Core::SmartPointer<Node> Node::FindByName(const Core::String& name) {
    if (m_Bookkeeping->name == name) return Core::SmartPointer<Node>(this);
    return Core::SmartPointer<Node>();
}

void Node::Notify() {}

void Node::Update(float dt) {
    // The parent's matrix is copied after the callback and controllers, so it replaces a world
    // matrix they set. Merging comes last, so changes they make to the bounds reach the parent in
    // the same step.
    RunUpdateCallback(dt);
    UpdateControllers(dt);
    CopyParentWorldMatrix();
    MergeIntoParent();
}

void Node::Render(const Math::ProjectionFrustum&) {}

void Node::Draw() {
    // A plain node has nothing to queue; it only keeps its debug box current.
    if (m_ShowBounds) m_BoundingVolume.RefreshDebugMesh();
}

void Node::DrawTree() {}
void Node::OnAttach() {}
void Node::OnDetach() {}
void Node::SetVisibleRecursive(bool visible) { m_Visible = visible ? 1 : 0; }
void Node::SetShowBoundsRecursive(bool show) { m_ShowBounds = show ? 1 : 0; }

void Node::AddDrawingSize(DrawingSize&) const {}

void Node::UpdateControllers(float dt) {
    // The size is read anew each round, so a controller may add another during its Update;
    // iterators would go stale if the vector grew.
    for (std::size_t i = 0; i < m_Controllers.size(); ++i) {
        if (m_Controllers[i]) m_Controllers[i]->Update(dt);
    }
}

void Node::SetVisible(bool visible, bool recursive) {
    if (recursive) {
        SetVisibleRecursive(visible);
    } else {
        m_Visible = visible ? 1 : 0;
    }
}

void Node::SetShowBounds(bool show, bool recursive) {
    if (recursive) {
        SetShowBoundsRecursive(show);
    } else {
        m_ShowBounds = show ? 1 : 0;
    }
}

void Node::SetUpdateCallback(NodeUpdateCallback callback) {
    m_UpdateCallback = callback != nullptr ? callback : &DoNothing;
}

void Node::AddController(const Core::SmartPointer<Controller>& controller) {
    if (!controller) return;
    // A controller listed twice would be updated twice per step.
    if (std::find(m_Controllers.begin(), m_Controllers.end(), controller) != m_Controllers.end()) return;
    m_Controllers.push_back(controller);
    controller->Attach(this);
}

void Node::RunUpdateCallback(float dt) {
    if (m_UpdateCallback == &DoNothing) return;
    if (GetReferenceCount() > 0) {
        Core::SmartPointer<Node> self(this);
        m_UpdateCallback(self, dt);
        return;
    }
    // A node owned outside the counting (a root held by value) must not be deleted
    // when the callback's reference goes.
    AddReference();
    {
        // The inner block makes self let go while the extra reference is still held: the count
        // runs 0, 1, 2, 1 instead of dropping from 1 to 0 through the smart pointer.
        Core::SmartPointer<Node> self(this);
        m_UpdateCallback(self, dt);
    }
    RemoveReference();
}

void Node::CopyParentWorldMatrix() {
    // The parent must have its matrix for this step already, or this node trails one step behind.
    // Without a parent the matrix stays as it is.
    if (m_Parent != nullptr) m_WorldMatrix = m_Parent->m_WorldMatrix;
}

void Node::MergeIntoParent() {
    if (m_MergeBounds && m_Parent != nullptr) m_Parent->m_BoundingVolume.Merge(m_BoundingVolume);
}

const Math::ProjectionFrustum* Node::GetCullingFrustum() {
    SceneGraph* sceneGraph = SceneGraph::GetInstance();
    return sceneGraph != nullptr ? &sceneGraph->GetViewFrustum() : nullptr;
}

bool Node::IsWorldBoxOutsideView() const {
    const Math::ProjectionFrustum* frustum = GetCullingFrustum();
    // With no scene graph there is no view to test against, so nothing counts as outside.
    if (frustum == nullptr) return false;
    // Uses the world corners as they stand, so the bounds must be transformed before the call.
    return frustum->ClassifyBox(m_BoundingVolume.GetWorldCorners()) == 2;
}

} // namespace Engine
