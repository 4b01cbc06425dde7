// The layer's objects: the pending lists handled at the start of each update, the update
// set in identifier order, the name index, and the static shapes of its collision layer.
#include "framework/Layer.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionGrid.h"
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "framework/Circle.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Line.h"
#include "framework/NetworkSeam.h"
#include "framework/SaveDirectory.h"
#include "framework/StaticCollisionFile.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Matrix4x4.h"
#include "platform/PathResolver.h"

#include <algorithm>

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::Layer, "Kelvane::Layer")

namespace {

// Static-collision files are small texts; anything larger is no such file.
constexpr std::uint64_t kMaximumStaticCollisionFile = 64ull * 1024 * 1024;

// Points at the node inside the object itself, so the removal in Update names the same node that
// was added.
Engine::NodePtr NodeOf(GameObject& object) { return Engine::NodePtr(&object.GetNode()); }

} // namespace

// The group has to exist before UpdateTransform, which writes the matrix into it.
Layer::Layer() : m_Group(ENGINE_NEW Engine::TransformationGroup()) { UpdateTransform(); }

// The delegated constructor has already built a matrix from the default z-order, so the transform
// is computed again once m_ZOrder is set.
Layer::Layer(float zOrder, bool createCollisionLayer) : Layer() {
    m_ZOrder = zOrder;
    if (createCollisionLayer && GetCollisionEngine() != nullptr) {
        m_CollisionLayerId = static_cast<std::uint8_t>(GetCollisionEngine()->AddLayer());
        m_HoldsCollisionLayer = true;
    }
    UpdateTransform();
}

Layer::~Layer() {
    // TearDown needs the lists to find the objects, so they are cleared only afterwards.
    TearDown();
    ClearLists();
}

void Layer::ClearLists() {
    m_PendingAdditions.clear();
    m_PendingRemovals.clear();
    m_UpdateSet.clear();
    m_NameIndex.clear();
    m_LineVisuals.clear();
    m_CircleVisuals.clear();
}

void Layer::UpdateTransform() {
    using Math::Matrix4x4;
    // Only the order of rotation and scale can matter, and only when the x and y scales differ;
    // the shift runs along z, which neither of them changes.
    m_Group->SetLocalTransform(Matrix4x4::Translation(0.0f, 0.0f, m_ZOrder) * Matrix4x4::RotationZ(m_Rotation) *
                               Matrix4x4::Scale(m_ScaleX, m_ScaleY, 1.0f));
}

void Layer::SetZOrder(float z) {
    m_ZOrder = z;
    UpdateTransform();
}

void Layer::SetScale(float x, float y) {
    m_ScaleX = x;
    m_ScaleY = y;
    UpdateTransform();
}

void Layer::SetRotation(float degrees) {
    m_Rotation = degrees;
    UpdateTransform();
}

// ---------------------------------------------------------------------------------------
// Objects

void Layer::InsertGameObject(GameObject& object) {
    // The layer pointer and the name entry are set at once, but the object joins the update set
    // only in the next Update. Until then it can be found by name, CollectGameObjects leaves it
    // out, and a second AddGameObject refuses it.
    object.SetLayer(this);
    m_PendingAdditions.emplace_back(&object);
    m_NameIndex[object.GetName()].emplace_back(&object);
}

bool Layer::AddGameObject(GameObject* object, bool networked, Core::Object* owner) {
    if (object == nullptr || object->GetLayer() != nullptr || object->IsDestroyed()) return false;
    const std::uint32_t collisionId = object->GetCollisionIdentifier();
    // Identifier 0 means the object has no collision counterpart. HasGame guards the dereference
    // of the engine pointer below.
    if (collisionId != 0 && HasGame()) {
        Collision2D::CollisionEngine& collision = *GetCollisionEngine();
        collision.SetObjectPosition(collisionId, object->GetPositionRef());
        collision.SetObjectOrientation(collisionId, object->GetRotationAngle());
        // No sweep from wherever the object stood before it entered.
        if (Collision2D::DynamicObject* dynamic = collision.FindDynamicObject(collisionId)) dynamic->ResetOldPose();
    }
    // Registration comes before insertion, so when the network layer refuses, the object is in
    // none of this layer's lists and has not been given this layer.
    if (networked && !GetNetwork().AddNetObject(*object, m_Index, owner)) return false;
    InsertGameObject(*object);
    return true;
}

void Layer::RemoveFromNameIndex(GameObject& object, const Core::String& name) {
    const auto list = m_NameIndex.find(name);
    if (list == m_NameIndex.end()) return;
    ObjectList& objects = list->second;
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [&](const Core::SmartPointer<GameObject>& held) { return held.Get() == &object; });
    if (found == objects.end()) return;
    // Held while the list lets go, so the object outlives its own removal.
    const Core::SmartPointer<GameObject> keep(&object);
    objects.erase(found);
    // A name with no objects loses its entry. `objects` refers into that entry and must not be
    // used after this line.
    if (objects.empty()) m_NameIndex.erase(list);
}

void Layer::DetachGameObject(GameObject& object) {
    // Leaving twice would end and tear the object down twice.
    for (const auto& pending : m_PendingRemovals)
        if (pending.Get() == &object) return;
    m_PendingRemovals.emplace_back(&object);
    // The name disappears now, while the object stays in the update set until the next Update
    // handles the pending list.
    RemoveFromNameIndex(object, object.GetName());
}

void Layer::RemoveGameObject(GameObject& object) {
    if (object.GetLayer() != this || object.IsDestroyed()) return;
    NetworkServices& network = GetNetwork();
    if (object.IsNetworkObject() && network.IsNetworkGame()) {
        // In a network game a client can't remove a network object, and the server does so only if
        // the network layer agrees. Outside a network game the object is detached like a local
        // one.
        if (!network.IsServer() || !network.RemoveNetObject(object)) return;
    }
    DetachGameObject(object);
}

void Layer::RenameGameObject(GameObject& object, const Core::String& newName) {
    // The object must still carry its old name here, because that is the key it is looked up
    // under; this method does not change the name stored in the object.
    const ObjectList* list = FindNameList(object.GetName());
    if (list == nullptr) return;
    const bool indexed = std::any_of(list->begin(), list->end(),
                                     [&](const Core::SmartPointer<GameObject>& held) { return held.Get() == &object; });
    // A detached object is out of the index and stays out.
    if (!indexed) return;
    // Holds the object between leaving the old name's list and entering the new one, when the
    // index has no reference to it.
    const Core::SmartPointer<GameObject> keep(&object);
    RemoveFromNameIndex(object, object.GetName());
    m_NameIndex[newName].emplace_back(&object);
}

GameObject* Layer::CreateNetworkObject(const Core::String& name, Core::Object* owner) {
    NetworkServices& network = GetNetwork();
    // Only the server of a running network game creates these objects; everyone else gets null.
    if (!network.IsNetworkGame() || !network.IsServer()) return nullptr;
    GameObject* base = network.FindBaseNetObject(name);
    if (base == nullptr) return nullptr;
    // The smart pointer frees the clone if the layer refuses it. On success the pending list and
    // the name index hold it, so the raw pointer returned stays valid.
    Core::SmartPointer<GameObject> clone(dynamic_cast<GameObject*>(base->Clone()));
    if (!clone) return nullptr;
    clone->SetScriptName(base->GetScriptName());
    return AddGameObject(clone.Get(), true, owner) ? clone.Get() : nullptr;
}

const Layer::ObjectList* Layer::FindNameList(const Core::String& name) const {
    // Uses find because operator[] would add an empty entry for each unknown name.
    const auto list = m_NameIndex.find(name);
    return list != m_NameIndex.end() ? &list->second : nullptr;
}

void Layer::CollectGameObjects(std::vector<GameObject*>& list) const {
    // Appends in identifier order. Objects waiting to enter are left out, while those waiting to
    // leave are still included.
    for (const auto& entry : m_UpdateSet) list.push_back(entry.second.Get());
}

void Layer::CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list) const {
    if (const ObjectList* objects = FindNameList(name))
        for (const auto& object : *objects) list.push_back(object.Get());
}

void Layer::EndAllObjects() {
    // Works on a held copy, so an OnEnd hook that changes the update set can't break the loop or
    // free an object still to be visited.
    std::vector<Core::SmartPointer<GameObject>> objects;
    objects.reserve(m_UpdateSet.size());
    for (const auto& entry : m_UpdateSet) objects.push_back(entry.second);
    for (const auto& object : objects) object->OnEnd();
}

void Layer::Update(float dt) {
    // Indexes, not iterators: hooks may append to the list being walked.
    for (std::size_t i = 0; i < m_PendingAdditions.size(); ++i) {
        // Copied, not referenced: an object added by OnStart may make the vector reallocate. Such
        // an object is also started in this same pass.
        const Core::SmartPointer<GameObject> object = m_PendingAdditions[i];
        m_Group->AddChild(NodeOf(*object));
        m_UpdateSet[object->GetIdentifier()] = object;
        // Runs last, so the hook finds its object already in the scene group and the update set.
        object->OnStart();
    }
    m_PendingAdditions.clear();

    // Additions are handled first, so an object added and removed between two updates still gets
    // OnStart before OnEnd.
    for (std::size_t i = 0; i < m_PendingRemovals.size(); ++i) {
        const Core::SmartPointer<GameObject> object = m_PendingRemovals[i];
        m_Group->RemoveChild(NodeOf(*object));
        const auto entry = m_UpdateSet.find(object->GetIdentifier());
        // Another object may have come in under the same identifier (a loaded game).
        if (entry != m_UpdateSet.end() && entry->second.Get() == object.Get()) m_UpdateSet.erase(entry);
        // The object hears of its end before it is torn down, so the hook still works with an
        // intact object.
        object->OnEnd();
        object->TearDown();
    }
    m_PendingRemovals.clear();

    // Runs before the objects' own updates. Objects added in this hook wait in the pending list
    // until the next Update.
    OnUpdate(dt);

    // The objects of this frame, held: what their updates add or remove waits for the next.
    std::vector<Core::SmartPointer<GameObject>> objects;
    objects.reserve(m_UpdateSet.size());
    for (const auto& entry : m_UpdateSet) objects.push_back(entry.second);
    // An object removed by an earlier one in this loop still gets its update this frame, since
    // removal only takes effect in the next Update.
    for (const auto& object : objects) object->FrameUpdate(dt);
}

void Layer::TearDown() {
    // The destructor calls this again after an explicit teardown; the flag makes the second call
    // do nothing.
    if (m_TornDown != 0) return;
    m_TornDown = 1;
    // Objects still waiting to enter or leave belong to the layer too: none may keep
    // pointing at a layer that is gone.
    std::vector<Core::SmartPointer<GameObject>> objects;
    for (const auto& entry : m_UpdateSet) objects.push_back(entry.second);
    objects.insert(objects.end(), m_PendingAdditions.begin(), m_PendingAdditions.end());
    objects.insert(objects.end(), m_PendingRemovals.begin(), m_PendingRemovals.end());
    for (const auto& object : objects) object->TearDown();
    m_LineVisuals.clear();
    m_CircleVisuals.clear();
    // Static shapes are removed only if this layer obtained its own collision layer, and the
    // engine may already be gone by now.
    if (m_HoldsCollisionLayer && GetCollisionEngine() != nullptr)
        GetCollisionEngine()->RemoveAllStaticObjects(m_CollisionLayerId);
}

// ---------------------------------------------------------------------------------------
// Static collision

std::uint32_t Layer::AddStaticSegment(const Math::Point2D& a, const Math::Point2D& b, std::uint8_t z,
                                      std::uint32_t userId) {
    Collision2D::CollisionEngine* collision = GetCollisionEngine();
    if (collision == nullptr) return 0;
    auto* shape = new (__FILE__, __LINE__) Collision2D::StaticCollisionLineSegment();
    shape->SetLineSegment(Math::LineSegment2D(a, b));
    shape->SetZCollision(z);
    shape->SetUserId(userId);
    const std::uint32_t id = collision->AddObject(*shape, m_CollisionLayerId, Math::Point2D(0.0f, 0.0f));
    // Identifier 0 means the engine did not take the shape, so it is deleted here. After any other
    // identifier the shape belongs to the engine and must not be freed by this class.
    if (id == 0) delete shape;
    return id;
}

std::uint32_t Layer::AddStaticCircle(const Math::Point2D& center, float radius, std::uint8_t z,
                                     std::uint32_t userId) {
    Collision2D::CollisionEngine* collision = GetCollisionEngine();
    if (collision == nullptr) return 0;
    auto* shape = new (__FILE__, __LINE__) Collision2D::StaticCollisionCircle();
    shape->SetCircle(Math::Circle2D(center, radius));
    shape->SetZCollision(z);
    shape->SetUserId(userId);
    const std::uint32_t id = collision->AddObject(*shape, m_CollisionLayerId, Math::Point2D(0.0f, 0.0f));
    if (id == 0) delete shape;
    return id;
}

void Layer::AddStaticCollision(const StaticCollisionData& data) {
    // The returned identifiers are ignored, so one refused shape does not keep the rest from being
    // added.
    for (const auto& segment : data.segments) AddStaticSegment(segment.a, segment.b, segment.z, segment.userId);
    for (const auto& circle : data.circles) AddStaticCircle(circle.center, circle.radius, circle.z, circle.userId);
}

bool Layer::ReadStaticCollisionFile(const char* path) {
    if (path == nullptr) return false;
    std::vector<std::uint8_t> text;
    if (!PAL::ReadWholeFile(path, text, kMaximumStaticCollisionFile)) return false;
    StaticCollisionData data;
    const bool whole = ParseStaticCollisionText(text.data(), text.size(), data);
    // Whatever the parser stored is added even when it reports a failure, so a false result does
    // not mean the layer is unchanged.
    AddStaticCollision(data);
    return whole;
}

std::uint64_t Layer::MostCollisionCells() {
    // The number of cells that would fill a save file of the largest size if each took its
    // smallest record.
    return kMaximumSaveFileSize / Collision2D::CollisionGrid::kMinimumCellRecord;
}

std::uint64_t Layer::CollisionCells(std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0) return 0;
    // One cell more than the whole cells that fit: a width of exactly one cell size and a height
    // of 0 give 2 * 1 = 2. Both factors are widened first so the product is not computed in 32
    // bits.
    return (static_cast<std::uint64_t>(width / kCollisionCellSize) + 1) *
           (static_cast<std::uint64_t>(height / kCollisionCellSize) + 1);
}

void Layer::SetCollisionProperties(const Math::Point2D& origin, std::int32_t width, std::int32_t height) {
    // The grid is remembered even without a collision engine; only handing it over depends on one.
    m_GridOrigin = origin;
    m_GridWidth = width;
    m_GridHeight = height;
    m_GridCellSize = kCollisionCellSize;
    if (GetCollisionEngine() != nullptr)
        GetCollisionEngine()->SetLayerGrid(m_CollisionLayerId, origin, width, height, kCollisionCellSize);
}

// ---------------------------------------------------------------------------------------
// Collision-data display

void Layer::SetVisibleCollisionData(bool visible) {
    m_VisibleCollisionData = visible ? 1 : 0;
    if (!visible) {
        std::vector<Visual> visuals;
        // Both member lists are emptied before the first Destroy, so anything it sets off finds no
        // half-cleared list.
        visuals.swap(m_LineVisuals);
        visuals.insert(visuals.end(), m_CircleVisuals.begin(), m_CircleVisuals.end());
        m_CircleVisuals.clear();
        for (const auto& shown : visuals) shown.visual->Destroy();
        return;
    }
    Collision2D::CollisionEngine* collision = GetCollisionEngine();
    const Collision2D::CollisionLayer* shapes =
        collision != nullptr ? collision->GetLayer(m_CollisionLayerId) : nullptr;
    if (shapes == nullptr) return;
    // Lets the method be called repeatedly while the display is on: slots that already have a
    // visual are skipped and only new shapes get one.
    const auto shown = [](const std::vector<Visual>& visuals, std::int32_t slot) {
        return std::any_of(visuals.begin(), visuals.end(), [&](const Visual& v) { return v.slot == slot; });
    };
    // Slot 0 of a store is never used.
    for (std::int32_t slot = 1; slot < shapes->GetCirclesNumber(); ++slot) {
        const Collision2D::StaticCollisionCircle* circle = shapes->FindStaticCircle(slot);
        if (circle == nullptr || circle->GetCircle() == nullptr || shown(m_CircleVisuals, slot)) continue;
        Core::SmartPointer<GameObject> visual(ENGINE_NEW Circle(circle->GetCircle()->GetRadius()));
        // A circle is built from its radius alone and needs its place set, whereas a line below
        // gets its place from its end points.
        visual->SetPosition(circle->GetCircle()->GetCenter());
        ShowVisual(*visual);
        m_CircleVisuals.push_back(Visual{visual, slot});
    }
    for (std::int32_t slot = 1; slot < shapes->GetLineSegmentsNumber(); ++slot) {
        const Collision2D::StaticCollisionLineSegment* segment = shapes->FindStaticLineSegment(slot);
        if (segment == nullptr || segment->GetLineSegment() == nullptr || shown(m_LineVisuals, slot)) continue;
        const Math::LineSegment2D& ends = *segment->GetLineSegment();
        Core::SmartPointer<GameObject> visual(ENGINE_NEW Line(ends.GetPointA(), ends.GetPointB()));
        ShowVisual(*visual);
        m_LineVisuals.push_back(Visual{visual, slot});
    }
}

void Layer::ShowVisual(GameObject& visual) {
    visual.MarkAsCollisionDisplay();
    visual.SetVisible(true);
    visual.SetColor(m_CollisionDataColor);
    // The visual enters as a local object without an owner, through the pending list, so it joins
    // the scene in the next Update.
    AddGameObject(&visual, false, nullptr);
}

// A loaded layer's record holds no visuals: they are drawn anew.
void Layer::RedrawCollisionDataAfterLoad() {
    if (m_VisibleCollisionData != 0) SetVisibleCollisionData(true);
}

void Layer::SetCollisionDataColor(const Math::Color& color) {
    // Stored as well as applied, because ShowVisual gives this color to visuals created later.
    m_CollisionDataColor = color;
    for (const auto& shown : m_LineVisuals) shown.visual->SetColor(color);
    for (const auto& shown : m_CircleVisuals) shown.visual->SetColor(color);
}

} // namespace Kelvane
