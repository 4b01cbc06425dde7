// The node tree: transform composition, bounds, flags, lookup, copying and records.
#include "core/File.h"
#include "engine/Camera.h"
#include "engine/Group.h"
#include "engine/RenderQueue.h"
#include "engine/SceneGraph.h"
#include "engine/TransformationGroup.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The tests build their trees from these groups. The returned pointer holds a reference of its
// own, so a group kept in a local variable outlives any parent it is added to.
Core::SmartPointer<TransformationGroup> MakeTransform(float x, float y, const char* name) {
    Core::SmartPointer<TransformationGroup> group(new TransformationGroup());
    group->SetLocalTransform(Math::Matrix4x4::Translation(x, y, 0.0f));
    group->SetName(name);
    return group;
}

// Sends the zero point through the matrix, which leaves just its translation, so a test can
// compare a position without looking at scale or matrix layout.
Math::Vector3 Origin(const Math::Matrix4x4& matrix) { return Math::TransformPoint(matrix, Math::Vector3(0, 0, 0)); }

// Counts the nodes whose Draw runs during a traversal.
int g_Drawn = 0;
// Checks m_Visible itself, because a traversal reaches its Draw even when the node is hidden. The
// counter is shared and never resets itself, so a test must zero it before each traversal it
// measures.
class CountingNode : public Node {
public:
    void Draw() override {
        if (m_Visible) ++g_Drawn;
    }
    void DrawTree() override { Draw(); }
};

} // namespace

TEST(NodeTree, TransformsComposeParentFirstAndReachChildrenInTheSameUpdate) {
    Core::SmartPointer<SceneGraph> root(new SceneGraph(nullptr));
    auto layer = MakeTransform(100, 0, "layer");
    auto object = MakeTransform(0, 0, "object");
    // Scale first, then translate: the local transform applies first to points.
    object->SetLocalTransform(Math::Matrix4x4::Translation(5, 0, 0) * Math::Matrix4x4::Scale(2, 2, 1));
    NodePtr leaf(new Node());
    root->AddChild(NodePtr(layer));
    layer->AddChild(NodePtr(object));
    object->AddChild(leaf);
    // World matrices are written by the update, so everything read below depends on this call. One
    // call has to carry the layer's matrix down through the object to the leaf.
    root->UpdateScene(0.016f);

    // The point x = 1 is scaled to 2, moved by the object to 7 and by the layer to 107. With
    // translation before scale it would be (1 + 5) * 2 + 100 = 112. The leaf sits at the object's
    // origin, hence 105.
    const Math::Vector3 p = Math::TransformPoint(object->GetWorldMatrix(), Math::Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(p.x, 107.0f);
    EXPECT_FLOAT_EQ(Origin(leaf->GetWorldMatrix()).x, 105.0f);
    EXPECT_EQ(leaf->GetParent(), object.Get());

    // Moving the layer shows in the next update of every descendant.
    layer->SetLocalTransform(Math::Matrix4x4::Translation(0, 50, 0));
    root->UpdateScene(0.016f);
    EXPECT_FLOAT_EQ(Origin(leaf->GetWorldMatrix()).y, 50.0f);

    Math::Matrix4x4 world;
    // Composed on request from the object's local matrix and the parent's world matrix: x = 5
    // comes from the object, y = 50 from the layer, whose earlier x = 100 was replaced.
    object->GetWorldTransform(world);
    EXPECT_FLOAT_EQ(Origin(world).x, 5.0f);
    EXPECT_FLOAT_EQ(Origin(world).y, 50.0f);
    // Before the next update: the group's own new local transform counts at once, the
    // parent contributes the world matrix of its last update.
    object->SetLocalTransform(Math::Matrix4x4::Translation(7, 0, 0));
    layer->SetLocalTransform(Math::Matrix4x4::Translation(0, 80, 0));
    // Yields (7, 50): the 7 was set just above, while the layer's 80 stays unseen until an update
    // rewrites its world matrix.
    object->GetWorldTransform(world);
    EXPECT_FLOAT_EQ(Origin(world).x, 7.0f);
    EXPECT_FLOAT_EQ(Origin(world).y, 50.0f);
    // Without a parent the world transform is the local transform.
    auto lone = MakeTransform(3, 4, "lone");
    lone->GetWorldTransform(world);
    EXPECT_EQ(world, lone->GetLocalTransform());
}

TEST(NodeTree, ChildBoxesEnlargeTheirParentOnlyWhenMergeIsSet) {
    Core::SmartPointer<SceneGraph> root(new SceneGraph(nullptr));
    auto parent = MakeTransform(0, 0, "parent");
    auto far = MakeTransform(1000, 0, "far");
    root->AddChild(NodePtr(parent));
    parent->AddChild(NodePtr(far));
    root->UpdateScene(0.0f);
    // The group box of "far" (the debug cube of 10 units) reaches x = 1005.
    EXPECT_NEAR(parent->GetBoundingVolume().GetBox().corners[0].x, 1005.0f, 1e-3f);

    // The flag sits on the child and says whether its box counts towards the parent's. Boxes are
    // merged during the update, so the change needs another one; the parent then falls back to its
    // own cube, 5 units to each side of its origin.
    far->SetMergeBounds(false);
    root->UpdateScene(0.0f);
    EXPECT_NEAR(parent->GetBoundingVolume().GetBox().corners[0].x, 5.0f, 1e-3f);
}

TEST(NodeTree, VisibilityRecursesOnlyWhenAsked) {
    g_Drawn = 0;
    Core::SmartPointer<Group> group(new Group());
    group->AddChild(NodePtr(new CountingNode()));
    group->AddChild(NodePtr(new CountingNode()));

    // The second argument asks for recursion. Without it the group's own flag changes and the
    // children keep theirs, so both still count themselves.
    group->SetVisible(false, false);
    group->DrawTree();
    EXPECT_EQ(g_Drawn, 2) << "children of a hidden group still draw through DrawTree";
    EXPECT_TRUE(group->GetChild(0)->IsVisible());

    g_Drawn = 0;
    // The group is hidden already, so what this call adds is the recursion into the children;
    // their own flags bring the count to 0.
    group->SetVisible(false, true);
    group->DrawTree();
    EXPECT_EQ(g_Drawn, 0);
    EXPECT_FALSE(group->GetChild(1)->IsVisible());
}

TEST(NodeTree, FindByNamePrefersTheGroupThenChildrenDepthFirstInOrder) {
    auto top = MakeTransform(0, 0, "a");
    auto first = MakeTransform(0, 0, "b");
    auto nested = MakeTransform(0, 0, "c");
    auto second = MakeTransform(0, 0, "c");
    auto sameAsTop = MakeTransform(0, 0, "a");
    // Added first and named like the top group, so a search that looked at children before the
    // group itself would return this one.
    top->AddChild(NodePtr(sameAsTop));
    top->AddChild(NodePtr(first));
    first->AddChild(NodePtr(nested));
    top->AddChild(NodePtr(second));

    EXPECT_EQ(top->FindByName("a").Get(), top.Get());
    // Two groups are called "c". The nested one lies deeper, but its parent "b" comes before the
    // second "c" in child order, so a breadth-first search would give the other answer.
    EXPECT_EQ(top->FindByName("c").Get(), nested.Get());
    EXPECT_FALSE(top->FindByName("missing"));
}

TEST(NodeTree, ClonesAreIndependentSubtreesParentedToTheirNewGroups) {
    auto source = MakeTransform(7, 0, "source");
    source->AddChild(NodePtr(MakeTransform(1, 0, "x")));
    source->AddChild(NodePtr(MakeTransform(2, 0, "y")));

    // Clone returns a plain pointer to the base type; the smart pointer takes it over, and the
    // cast relies on the clone having its source's type.
    Core::SmartPointer<TransformationGroup> one(static_cast<TransformationGroup*>(source->Clone()));
    Core::SmartPointer<TransformationGroup> two(static_cast<TransformationGroup*>(source->Clone()));
    ASSERT_EQ(one->GetChildCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(one->GetChild(i)->GetParent(), one.Get());
        EXPECT_EQ(two->GetChild(i)->GetParent(), two.Get());
        EXPECT_NE(one->GetChild(i).Get(), two->GetChild(i).Get());
        EXPECT_NE(one->GetChild(i).Get(), source->GetChild(i).Get());
    }
    EXPECT_EQ(one->GetChild(1)->GetName(), Core::String("y"));
    EXPECT_EQ(one->GetLocalTransform(), source->GetLocalTransform());
    // Writes to a child of the clone, then checks that the source's child still has its
    // translation of (1, 0, 0). A shared child would show (9, 9, 9).
    static_cast<TransformationGroup*>(one->GetChild(0).Get())->SetLocalTransform(Math::Matrix4x4::Translation(9, 9, 9));
    EXPECT_EQ(static_cast<TransformationGroup*>(source->GetChild(0).Get())->GetLocalTransform(),
              Math::Matrix4x4::Translation(1, 0, 0));
}

TEST(NodeTree, SavedGroupReadsBackWithChildOrderParentsAndFlags) {
    auto group = MakeTransform(3, 4, "root");
    const char* names[] = {"first", "second", "third"};
    for (const char* name : names) group->AddChild(NodePtr(MakeTransform(1, 1, name)));
    // Each flag is set on a different child, so a flag lost in the record or read into the wrong
    // child shows up.
    group->GetChild(1)->SetVisible(false, false);
    group->GetChild(2)->SetScreenSpace(true);

    Core::MemoryFile out;
    out.WriteObject(group.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    ASSERT_FALSE(in.HasFailed());
    auto* copy = dynamic_cast<TransformationGroup*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), Core::String("root"));
    EXPECT_EQ(copy->GetLocalTransform(), Math::Matrix4x4::Translation(3, 4, 0));
    ASSERT_EQ(copy->GetChildCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->GetChild(i)->GetName(), Core::String(names[i]));
        EXPECT_EQ(copy->GetChild(i)->GetParent(), copy);
    }
    EXPECT_FALSE(copy->GetChild(1)->IsVisible());
    EXPECT_TRUE(copy->GetChild(2)->IsScreenSpace());
    // Nothing may be left over: a reader that takes fewer bytes than the writer produced would put
    // whatever follows in a stream out of step.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

TEST(NodeTree, UnregisteredNodesAreStreamedAsTheirNearestRegisteredBase) {
    Core::SmartPointer<Camera> camera(new Camera(45.0f, 1.0f, 100.0f));
    camera->SetName("eye");
    camera->SetVisible(false, false);
    // No update runs in this test, so the world matrix is written directly through the returned
    // reference. It belongs to the node's record and must survive the round trip.
    camera->GetWorldMatrix() = Math::Matrix4x4::Translation(1, 2, 3);
    EXPECT_STREQ(camera->GetClassName(), "Engine::Node");

    Core::MemoryFile out;
    out.WriteObject(camera.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    auto* node = dynamic_cast<Node*>(read.Get());
    ASSERT_NE(node, nullptr);
    // The record carries the class name reported above, so the reader builds a plain node. Name,
    // visibility and world matrix come back; the camera type does not.
    EXPECT_EQ(dynamic_cast<Camera*>(node), nullptr);
    EXPECT_EQ(node->GetNodeType(), 0);
    EXPECT_EQ(node->GetName(), Core::String("eye"));
    EXPECT_FALSE(node->IsVisible());
    EXPECT_EQ(node->GetWorldMatrix(), Math::Matrix4x4::Translation(1, 2, 3));

    SceneGraph root(nullptr);
    EXPECT_STREQ(root.GetClassName(), "Engine::Group");
}

TEST(NodeTree, ChildrenThatOutliveTheirGroupForgetIt) {
    auto kept = MakeTransform(1, 2, "kept");
    NodePtr moved(new Node());
    {
        auto group = MakeTransform(10, 0, "group");
        auto other = MakeTransform(0, 0, "other");
        group->AddChild(NodePtr(kept));
        group->AddChild(moved);
        other->AddChild(moved);  // now parented to the other group, still listed in the first
        // Drops the last reference and destroys the group while the other one lives. Its child
        // list still holds the moved node, so the destructor may clear a parent pointer only where
        // it names this group.
        group = nullptr;
        EXPECT_EQ(moved->GetParent(), other.Get()) << "a child parented elsewhere keeps that parent";
    }
    EXPECT_EQ(kept->GetParent(), nullptr);
    Math::Matrix4x4 world;
    // A parent pointer left behind would make this call read a destroyed group. With none, the
    // result is the local transform.
    kept->GetWorldTransform(world);
    EXPECT_EQ(world, kept->GetLocalTransform());
}

TEST(NodeTree, GroupRecordWithImpossibleChildCountFailsTheStream) {
    Core::MemoryFile out;
    Core::SmartPointer<Group> group(new Group());
    // An empty group is saved, so no child records follow and the count ends the data.
    group->Save(out);
    // Replace the child count (the last four bytes) by a count no stream could hold.
    std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // Read lowest byte first, the four bytes give 0x7FFFFFFF, or 2147483647. That is still
    // positive as a signed 32-bit number, so a test for negative counts would not stop it.
    bytes[bytes.size() - 4] = 0xFF;
    bytes[bytes.size() - 3] = 0xFF;
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0x7F;
    Core::MemoryFile in(bytes.data(), bytes.size());
    Core::SmartPointer<Group> read(new Group());
    read->Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(read->GetChildCount(), 0u);
}

TEST(NodeTree, NoNodeKeepsPointingAtADestroyedGroup) {
    // Removed from the group, then the group goes: the child keeps naming it until then.
    NodePtr removed(new Node());
    // A copy names its source's parent until a group takes it.
    NodePtr copy;
    {
        auto group = MakeTransform(10, 0, "group");
        group->AddChild(removed);
        group->AddChild(NodePtr(new Node()));
        // From here the child is missing from the group's list but still names the group. Clearing
        // parent pointers by walking that list alone would miss it, and the same goes for the copy
        // made below, which was never listed.
        group->RemoveChild(removed);
        EXPECT_EQ(removed->GetParent(), group.Get()) << "removing a child leaves its parent pointer";
        copy = static_cast<Node*>(group->GetChild(0)->Clone());
        EXPECT_EQ(copy->GetParent(), group.Get());
        // A node that names the group and is destroyed first leaves nothing behind.
        NodePtr(static_cast<Node*>(group->GetChild(0)->Clone()));
    }
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);

    // The same after the child moved on: only the group it names now matters.
    auto second = MakeTransform(0, 0, "second");
    {
        auto first = MakeTransform(0, 0, "first");
        first->AddChild(removed);
        first->RemoveChild(removed);
        // The child now names the second group, so the end of the first one at the closing brace
        // must leave its parent pointer alone.
        second->AddChild(removed);
    }
    EXPECT_EQ(removed->GetParent(), second.Get());
    second->RemoveChild(removed);
    second = nullptr;
    EXPECT_EQ(removed->GetParent(), nullptr);
    Core::SmartPointer<Group> holder(new Group());
    holder->AddChild(removed);
    // Nothing is checked after this: the update and the draw just have to run over a child that
    // has passed through two destroyed groups.
    holder->Update(0.0f);
    holder->DrawTree();
}

TEST(NodeTree, DebugBoxesAreBuiltOnlyForBoundsThatAreShown) {
    // The count covers the whole process, so the test compares against a starting value. The
    // difference of 2 is the group and its child.
    const std::int32_t before = Core::Object::GetLiveObjectCount();
    auto group = MakeTransform(20, 0, "shown");
    group->AddChild(NodePtr(new Node()));
    EXPECT_EQ(Core::Object::GetLiveObjectCount() - before, 2) << "no debug mesh or effect yet";

    RenderQueue queue;
    group->DrawTree();
    EXPECT_TRUE(queue.GetOpaqueItems().empty() && queue.GetTransparentItems().empty());

    Core::SmartPointer<SceneGraph> root(new SceneGraph(nullptr));
    root->AddChild(NodePtr(group));
    root->UpdateScene(0.0f);
    group->SetShowBounds(true, true);
    // DrawTree takes no queue as argument; the items turn up in the queue constructed last, so
    // each measured draw gets a fresh one first.
    RenderQueue shown;
    group->DrawTree();
    // Both lists are joined, so the test does not depend on whether the box is queued as opaque or
    // transparent.
    std::vector<RenderItem> items = shown.GetOpaqueItems();
    items.insert(items.end(), shown.GetTransparentItems().begin(), shown.GetTransparentItems().end());
    ASSERT_EQ(items.size(), 1u) << "the group's box; a plain node queues nothing";
    ASSERT_TRUE(items[0].m_Effect);
    ASSERT_TRUE(items[0].m_Mesh);
    EXPECT_EQ(items[0].m_Mesh.Get(), group->GetBoundingVolume().GetDebugMesh().Get());
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(items[0].m_Mesh->GetIndices().size(), 36u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(items[0].m_Mesh->GetVertices()[i], group->GetBoundingVolume().GetBox().corners[i]);
    // The group stands at x = 20 and its cube reaches 5 units each way, so the first corner is
    // (25, 5, 5).
    EXPECT_EQ(items[0].m_Mesh->GetVertices()[0], Math::Vector3(25, 5, 5));

    // The effect is made once and kept.
    RenderQueue again;
    group->DrawTree();
    std::vector<RenderItem> next = again.GetOpaqueItems();
    next.insert(next.end(), again.GetTransparentItems().begin(), again.GetTransparentItems().end());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].m_Effect.Get(), items[0].m_Effect.Get());
}
