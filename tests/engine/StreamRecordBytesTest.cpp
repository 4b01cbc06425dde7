// Byte-exact records of the streamed scene classes, written out field by field from
// the documented layouts (little-endian, object records as presence byte, u32 class
// name length, name, i32 identifier, then the object's own data).
#include "core/File.h"
#include "engine/Group.h"
#include "engine/Node.h"
#include "engine/SceneGraph.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TileBank.h"
#include "engine/TransformationGroup.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class Bytes {
public:
    Bytes& U8(std::uint8_t value) {
        m_Data.push_back(value);
        return *this;
    }
    Bytes& U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) m_Data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    Bytes& F32(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(bits);
    }
    // Core::String form: i32 length, then the bytes.
    Bytes& Str(const std::string& text) {
        I32(static_cast<std::int32_t>(text.size()));
        m_Data.insert(m_Data.end(), text.begin(), text.end());
        return *this;
    }
    // The head of an object record; the object's data follows unless it is a repeat.
    Bytes& Object(const std::string& className, std::int32_t identifier) {
        U8(1);
        U32(static_cast<std::uint32_t>(className.size()));
        m_Data.insert(m_Data.end(), className.begin(), className.end());
        return I32(identifier);
    }
    // Sixteen floats, column-major: the translation sits in elements 12 to 14.
    Bytes& Matrix(float tx = 0, float ty = 0, float tz = 0) {
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) F32(column == row ? 1.0f : 0.0f);
        }
        const std::size_t end = m_Data.size();
        const float translation[3] = {tx, ty, tz};
        for (int i = 0; i < 3; ++i) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &translation[i], sizeof bits);
            for (int b = 0; b < 4; ++b) m_Data[end - 16 + 4 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
        return *this;
    }
    // Node flags in record order: reserved, merge-bounds, show-bounds, visible, screen-space.
    Bytes& Flags(std::uint8_t reserved, std::uint8_t merge, std::uint8_t show, std::uint8_t visible,
                 std::uint8_t screen) {
        return U8(reserved).U8(merge).U8(show).U8(visible).U8(screen);
    }
    Bytes& Raw(const Bytes& other) {
        m_Data.insert(m_Data.end(), other.m_Data.begin(), other.m_Data.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Data() const { return m_Data; }

private:
    std::vector<std::uint8_t> m_Data;
};

std::vector<std::uint8_t> Written(Core::Object* object) {
    Core::MemoryFile out;
    out.WriteObject(object);
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

} // namespace

TEST(StreamRecordBytes, TransformationGroupWithAChild) {
    Core::SmartPointer<TransformationGroup> group(new TransformationGroup());
    group->SetName("g");
    group->SetLocalTransform(Math::Matrix4x4::Translation(5, 6, 7));
    group->GetWorldMatrix() = Math::Matrix4x4::Translation(1, 2, 3);
    group->SetShowBounds(true, false);
    NodePtr child(new Node());
    child->SetName("n");
    child->SetVisible(false, false);
    child->SetScreenSpace(true);
    group->AddChild(child);

    Bytes expected;
    expected.Object("Engine::TransformationGroup", 1);
    expected.Matrix(1, 2, 3).U8(0).Flags(1, 1, 1, 1, 0).Str("g");  // node: world, no parent, flags, name
    expected.I32(1);                                               // child count
    expected.Object("Engine::Node", 2);
    expected.Matrix().Object("Engine::TransformationGroup", 1);  // the parent, as a repeat
    expected.Flags(1, 1, 0, 0, 1).Str("n");
    expected.Matrix(5, 6, 7).Matrix().Matrix();  // local transform, two reserved matrices
    EXPECT_EQ(Written(group.Get()), expected.Data());
}

// The two reserved matrices are read only to be written again: a record's values, a -0
// or a NaN among them, come back bit for bit, and identities stay identities.
TEST(StreamRecordBytes, ATransformationGroupWritesBackTheReservedMatricesItRead) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Bytes first;
        Bytes second;
    };
    std::vector<Case> cases;
    cases.push_back({"identities", Bytes().Matrix(), Bytes().Matrix()});
    cases.push_back({"moved first", Bytes().Matrix(4, 5, 6), Bytes().Matrix()});
    cases.push_back({"negative zero in the first", Bytes().Matrix(-0.0f, 0, 0), Bytes().Matrix()});
    cases.push_back({"NaN in the second", Bytes().Matrix(), Bytes().Matrix(0, nan, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes record;
        record.Object("Engine::TransformationGroup", 1);
        record.Matrix().U8(0).Flags(1, 1, 0, 1, 0).Str("g").I32(0);  // node, no children
        record.Matrix(1, 2, 3).Raw(c.first).Raw(c.second);           // local, then the reserved pair
        Core::MemoryFile in(record.Data().data(), record.Data().size());
        Core::SmartPointer<Core::Object> read(in.ReadObject());
        ASSERT_TRUE(read);
        EXPECT_EQ(Written(read.Get()), record.Data());
    }
}

TEST(StreamRecordBytes, SpriteWithItsAnimation) {
    Core::SmartPointer<Renderer::ITexture> texture(new TestSupport::FakeTexture(32, 16, "D:\\Art\\walk.png"));
    Core::SmartPointer<SpriteAnimation> animation(
        new SpriteAnimation(texture, 16, 8, std::vector<SpriteFrame>{{1, 2, 0.5f}, {3, 4, 0.25f}}));
    animation->SetName("walk");
    animation->SetLoopStartingFrame(1);
    Core::SmartPointer<Sprite> sprite(new Sprite(std::vector<Core::SmartPointer<SpriteAnimation>>{animation}));
    sprite->SetModulationColor(0.5f, 0.25f, 1.0f, 0.75f);
    sprite->SetOpacity(0.5f);
    sprite->SetAnimationSpeed(2.0f);
    sprite->SetCurrentFrameIndex(1, false);
    sprite->SetPlaying(true);
    sprite->SetFlipHorizontal(true);

    Bytes expected;
    expected.Object("Engine::Sprite", 1);
    expected.Matrix().U8(0).Flags(1, 1, 0, 1, 0).Str("");
    expected.I32(1);  // animation count
    expected.Object("Engine::SpriteAnimation", 2);
    expected.I32(2).I32(1).I32(2).F32(0.5f).I32(3).I32(4).F32(0.25f);  // frames
    expected.Str("walk").Str("walk.png");                               // name, texture file name only
    expected.I32(1).I32(1).I32(16).I32(8);                              // loop range, frame size
    expected.F32(0.5f).F32(0.25f).F32(1.0f).F32(0.75f);                 // modulation colour
    expected.F32(0.5f).F32(0.0f).F32(2.0f);                             // opacity, timer, speed
    expected.I32(1).I32(0);                                             // frame, animation
    expected.U8(0).U8(1).U8(1).U8(0).U8(1).U8(0);  // end, loop, playing, paused, flips
    EXPECT_EQ(Written(sprite.Get()), expected.Data());
}

TEST(StreamRecordBytes, TileBankSlotsAndPathFromTheTileMapsFolder) {
    Core::SmartPointer<Renderer::ITexture> texture(
        new TestSupport::FakeTexture(256, 256, "C:\\Game\\Resources\\TileMaps\\Forest\\bank.png"));
    Core::SmartPointer<TileBank> bank(new TileBank(texture));
    bank->SetSlot(3, TileAnimation{{0x21, 0.25f}, {0x22, 0.5f}});
    bank->SetSlot(255, TileAnimation{{0x07, 1.0f}});

    Bytes expected;
    expected.Object("Engine::TileBank", 1);
    expected.Str("TileMaps\\Forest\\bank.png");
    for (int slot = 0; slot < 256; ++slot) {
        if (slot == 3) {
            expected.U32(2).U8(0x21).F32(0.25f).U8(0x22).F32(0.5f);
        } else if (slot == 255) {
            expected.U32(1).U8(0x07).F32(1.0f);
        } else {
            expected.U32(0);
        }
    }
    EXPECT_EQ(Written(bank.Get()), expected.Data());
}

TEST(StreamRecordBytes, TextWithFontNameAndReservedValues) {
    Core::SmartPointer<Text> text(new Text("Hi", false));
    text->SetFont(Core::SmartPointer<BitmapFont>(new BitmapFont("Fonts\\NoSuchFont")));
    text->SetColor(1.0f, 0.5f, 0.25f, 1.0f);
    text->SetOpacity(0.75f);
    text->SetName("label");

    Bytes expected;
    expected.Object("Engine::Text", 1);
    expected.Matrix().U8(0).Flags(1, 1, 0, 1, 0).Str("label");
    expected.Str("Hi").Str("Fonts\\NoSuchFont");
    expected.F32(1.0f).F32(0.5f).F32(0.25f).F32(1.0f).F32(0.75f);  // colour, opacity
    expected.F32(0).F32(0);                                          // reserved point
    expected.U8(0);                                                  // deferred flag
    expected.F32(0).F32(0).F32(1.0f).F32(0);                         // reserved values
    EXPECT_EQ(Written(text.Get()), expected.Data());
}

TEST(StreamRecordBytes, ChildListsThatCloseACycleOrHoldAnotherClassFailTheStream) {
    struct Case {
        const char* what;
        Bytes child;
    };
    Bytes self;
    self.Object("Engine::Group", 1);  // the group being read, as its own child
    Bytes grandparent;
    grandparent.Object("Engine::Group", 2).Matrix().Object("Engine::Group", 1).Flags(1, 1, 0, 1, 0).Str("inner");
    grandparent.I32(1).Object("Engine::Group", 1);  // the inner group's child is the outer one
    Bytes animation;
    animation.Object("Engine::SpriteAnimation", 2).I32(0).Str("").Str("").I32(0).I32(0).I32(0).I32(0);
    const Case cases[] = {{"itself", self}, {"an ancestor", grandparent}, {"a sprite animation", animation}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes record;
        record.Object("Engine::Group", 1).Matrix().U8(0).Flags(1, 1, 0, 1, 0).Str("outer").I32(1);
        std::vector<std::uint8_t> bytes = record.Data();
        bytes.insert(bytes.end(), c.child.Data().begin(), c.child.Data().end());
        Core::MemoryFile in(bytes.data(), bytes.size());
        Core::Object* read = in.ReadObject();
        EXPECT_TRUE(in.HasFailed());
        ASSERT_NE(read, nullptr);
        Core::SmartPointer<Group> group(dynamic_cast<Group*>(read));
        ASSERT_TRUE(group);
        // No child refers back up the tree, so a traversal ends.
        for (std::size_t i = 0; i < group->GetChildCount(); ++i) {
            const Group* child = dynamic_cast<const Group*>(group->GetChild(i).Get());
            if (child != nullptr) {
                EXPECT_EQ(child->GetChildCount(), 0u);
            }
            EXPECT_NE(group->GetChild(i).Get(), group.Get());
        }
        group->DrawTree();
    }
}

namespace {

// A group record up to and including its child count; `parent` is the parent record.
Bytes GroupHead(std::int32_t identifier, const Bytes& parent, const char* name, std::int32_t children) {
    Bytes bytes;
    bytes.Object("Engine::Group", identifier).Matrix();
    bytes.Raw(parent).Flags(1, 1, 0, 1, 0).Str(name).I32(children);
    return bytes;
}

Bytes NoParent() { return Bytes().U8(0); }
Bytes Repeat(const char* className, std::int32_t identifier) { return Bytes().Object(className, identifier); }

Bytes NodeRecord(std::int32_t identifier, const Bytes& parent, const char* name) {
    Bytes bytes;
    bytes.Object("Engine::Node", identifier).Matrix();
    return bytes.Raw(parent).Flags(1, 1, 0, 1, 0).Str(name);
}

const Bytes kAnimationData = Bytes().I32(0).Str("").Str("").I32(0).I32(0).I32(0).I32(0);

// Every node below `node` names the group that holds it; counts the nodes reached.
int CheckHolders(const Node& node) {
    int reached = 1;
    if (const Group* group = dynamic_cast<const Group*>(&node)) {
        for (std::size_t i = 0; i < group->GetChildCount(); ++i) {
            EXPECT_EQ(group->GetChild(i)->GetParent(), group);
            reached += CheckHolders(*group->GetChild(i));
        }
    }
    return reached;
}

} // namespace

TEST(StreamRecordBytes, ANodesParentIsTheGroupThatHoldsItNotTheOneItsRecordNames) {
    struct Case {
        const char* what;
        Bytes claimed;  // the parent record of node "n"
        bool failed;
    };
    const Case cases[] = {
        {"a sibling group", Repeat("Engine::Group", 2), false},
        {"a new group that holds nothing", GroupHead(4, NoParent(), "stray", 0), false},
        {"no parent", NoParent(), false},
        {"an object of another class", Bytes().Object("Engine::SpriteAnimation", 4).Raw(kAnimationData), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t live = Core::Object::GetLiveObjectCount();
        {
            // root holds x and n; n's record names `claimed` as its parent.
            Bytes bytes = GroupHead(1, NoParent(), "root", 2);
            bytes.Raw(GroupHead(2, Repeat("Engine::Group", 1), "x", 0));
            bytes.Raw(NodeRecord(3, c.claimed, "n"));
            Core::MemoryFile in(bytes.Data().data(), bytes.Data().size());
            Core::SmartPointer<Group> root(dynamic_cast<Group*>(in.ReadObject()));
            ASSERT_TRUE(root);
            EXPECT_EQ(in.HasFailed(), c.failed);
            EXPECT_EQ(root->GetParent(), nullptr);
            if (root->GetChildCount() == 2) {
                NodePtr node = root->GetChild(1);
                EXPECT_EQ(node->GetParent(), root.Get());
                // The claimed parent leaving must not leave the node reading freed memory.
                root->RemoveChild(root->GetChild(0));
                Core::SmartPointer<SceneGraph> scene(new SceneGraph(nullptr));
                scene->AddChild(NodePtr(root));
                scene->UpdateScene(0.0f);
                scene->DrawTree();
                EXPECT_EQ(node->GetParent(), root.Get());
            }
        }
        EXPECT_EQ(Core::Object::GetLiveObjectCount(), live) << "what the record created is freed";
    }
}

TEST(StreamRecordBytes, ANodeHasOneHolderAndAChildListNeverClosesACycle) {
    struct Case {
        const char* what;
        Bytes record;
    };
    // The outer group's child lists its ancestor; its own parent record names nothing,
    // so recorded parents show no loop.
    Bytes nullParentLoop = GroupHead(1, NoParent(), "outer", 1);
    nullParentLoop.Raw(GroupHead(2, NoParent(), "inner", 1)).Raw(Repeat("Engine::Group", 1));
    // Three levels, the innermost listing the outermost.
    Bytes deepLoop = GroupHead(1, NoParent(), "a", 1);
    deepLoop.Raw(GroupHead(2, NoParent(), "b", 1)).Raw(GroupHead(3, NoParent(), "c", 1)).Raw(Repeat("Engine::Group", 1));
    // One group listing the same node twice.
    Bytes twice = GroupHead(1, NoParent(), "twice", 2);
    twice.Raw(NodeRecord(2, Repeat("Engine::Group", 1), "n")).Raw(Repeat("Engine::Node", 2));
    // Two sibling groups both listing one node.
    Bytes siblings = GroupHead(1, NoParent(), "root", 2);
    siblings.Raw(GroupHead(2, Repeat("Engine::Group", 1), "a", 1)).Raw(NodeRecord(3, Repeat("Engine::Group", 2), "n"));
    siblings.Raw(GroupHead(4, Repeat("Engine::Group", 1), "b", 1)).Raw(Repeat("Engine::Node", 3));
    // Forty levels, each group listing the next one twice: traversal would cost 2^40.
    Bytes doubling;
    for (int level = 1; level <= 40; ++level) doubling.Raw(GroupHead(level, NoParent(), "level", 2));
    doubling.Raw(GroupHead(41, NoParent(), "leaf", 0));
    for (int level = 40; level >= 1; --level) doubling.Raw(Repeat("Engine::Group", level + 1));
    const Case cases[] = {{"a loop past a null parent record", nullParentLoop},
                          {"a loop three levels up", deepLoop},
                          {"the same child twice", twice},
                          {"one child of two groups", siblings},
                          {"every level listed twice", doubling}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t live = Core::Object::GetLiveObjectCount();
        {
            Core::MemoryFile in(c.record.Data().data(), c.record.Data().size());
            Core::SmartPointer<Group> root(dynamic_cast<Group*>(in.ReadObject()));
            ASSERT_TRUE(root);
            EXPECT_TRUE(in.HasFailed());
            EXPECT_LE(CheckHolders(*root), 41);
            // The traversals end: no node is reached twice.
            Core::SmartPointer<SceneGraph> scene(new SceneGraph(nullptr));
            scene->AddChild(NodePtr(root));
            scene->UpdateScene(0.0f);
            scene->DrawTree();
            EXPECT_FALSE(root->FindByName("missing"));
        }
        EXPECT_EQ(Core::Object::GetLiveObjectCount(), live) << "refused and unheld nodes are freed";
    }
}

TEST(StreamRecordBytes, ANodeSavedAloneBringsItsGroupsAndComesBackHeldByNone) {
    // A leaf written on its own carries its parent's record, which lists the leaf again.
    Core::SmartPointer<TransformationGroup> group(new TransformationGroup());
    group->SetName("layer");
    NodePtr leaf(new Node());
    leaf->SetName("leaf");
    group->AddChild(leaf);
    group->AddChild(NodePtr(new Node()));
    Core::MemoryFile out;
    out.WriteObject(leaf.Get());
    out.WriteObject(group.Get());

    const std::int32_t live = Core::Object::GetLiveObjectCount();
    {
        Core::MemoryFile in(out.GetData(), out.GetSize());
        NodePtr read(dynamic_cast<Node*>(in.ReadObject()));
        ASSERT_TRUE(read);
        // The group read along is the stream's until it is read by itself.
        ASSERT_NE(read->GetParent(), nullptr);
        Core::SmartPointer<TransformationGroup> readGroup(dynamic_cast<TransformationGroup*>(in.ReadObject()));
        EXPECT_FALSE(in.HasFailed());
        ASSERT_TRUE(readGroup);
        EXPECT_EQ(read->GetParent(), readGroup.Get());
        EXPECT_EQ(readGroup->GetName(), Core::String("layer"));
        ASSERT_EQ(readGroup->GetChildCount(), 2u);
        EXPECT_EQ(readGroup->GetChild(0).Get(), read.Get());
        EXPECT_EQ(in.GetBytesLeft(), 0u);
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), live);
    {
        // Read without the second record, the group goes with the stream.
        auto in = std::make_unique<Core::MemoryFile>(out.GetData(), out.GetSize());
        NodePtr read(dynamic_cast<Node*>(in->ReadObject()));
        ASSERT_TRUE(read);
        EXPECT_NE(read->GetParent(), nullptr);
        in.reset();
        EXPECT_EQ(read->GetParent(), nullptr);
        EXPECT_EQ(read->GetName(), Core::String("leaf"));
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), live);
    {
        // Loaded in place rather than through an object record: the reads inside are the
        // outermost ones, and the group handed over to the node's Load goes with it.
        Bytes bytes;
        bytes.Matrix().Raw(GroupHead(1, NoParent(), "stray", 0)).Flags(1, 1, 0, 1, 0).Str("leaf");
        Core::MemoryFile in(bytes.Data().data(), bytes.Data().size());
        NodePtr node(new Node());
        node->Load(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(node->GetName(), Core::String("leaf"));
        EXPECT_EQ(node->GetParent(), nullptr);
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), live);
}

TEST(StreamRecordBytes, TextureNamesInRecordsStayUnderTheResourcePath) {
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"walk.png", true},
        {"TileMaps\\Forest\\bank.png", true},
        {"", true},
        {"../walk.png", false},
        {"TileMaps\\..\\..\\secret.png", false},
        {"/etc/secret.png", false},
        {"\\\\server\\share\\walk.png", false},
        {"C:\\Art\\walk.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes animation;
        animation.Object("Engine::SpriteAnimation", 1).I32(0).Str("walk").Str(c.name).I32(0).I32(0).I32(16).I32(16);
        Bytes bank;
        bank.Object("Engine::TileBank", 1).Str(c.name);
        for (int slot = 0; slot < TileBank::kSlotCount; ++slot) bank.U32(0);
        for (const Bytes* record : {&animation, &bank}) {
            Core::MemoryFile in(record->Data().data(), record->Data().size());
            Core::SmartPointer<Core::Object> read(in.ReadObject());
            ASSERT_TRUE(read);
            EXPECT_EQ(in.HasFailed(), !c.taken);
        }
    }
}

namespace {

// A root whose children are `levels` nodes, each naming as its parent a new group that
// holds the group named by the node before: a chain that grows upwards, one level per
// record, at a constant nesting depth. The root finally takes the top of the chain.
Bytes UpwardChain(int levels) {
    Bytes bytes = GroupHead(1, NoParent(), "root", levels + 1);
    for (int level = 1; level <= levels; ++level) {
        const std::int32_t group = 2 * level;
        // Written in place: the node record with its parent's record inside.
        bytes.Object("Engine::Node", group + 1).Matrix();
        bytes.Object("Engine::Group", group).Matrix().U8(0).Flags(1, 1, 0, 1, 0).Str("link").I32(level == 1 ? 0 : 1);
        if (level > 1) bytes.Object("Engine::Group", group - 2);
        bytes.Flags(1, 1, 0, 1, 0).Str("holder");
    }
    return bytes.Object("Engine::Group", 2 * levels);
}

} // namespace

TEST(StreamRecordBytes, TreesThatGrowUpwardsStayWithinTheDepthTraversalsTake) {
    {
        Bytes bytes = UpwardChain(100);
        Core::MemoryFile in(bytes.Data().data(), bytes.Data().size());
        Core::SmartPointer<Group> root(dynamic_cast<Group*>(in.ReadObject()));
        ASSERT_TRUE(root);
        EXPECT_FALSE(in.HasFailed());
        ASSERT_EQ(root->GetChildCount(), 101u);
        int depth = 0;
        for (const Node* node = root->GetChild(100).Get(); dynamic_cast<const Group*>(node)->GetChildCount() > 0; ++depth) {
            node = dynamic_cast<const Group*>(node)->GetChild(0).Get();
        }
        EXPECT_EQ(depth, 99);
    }
    // Deep enough to exhaust the stack of a recursive update (in a sanitizer build);
    // refused long before.
    const std::int32_t live = Core::Object::GetLiveObjectCount();
    {
        Bytes bytes = UpwardChain(20000);
        Core::MemoryFile in(bytes.Data().data(), bytes.Data().size());
        Core::SmartPointer<Group> root(dynamic_cast<Group*>(in.ReadObject()));
        ASSERT_TRUE(root);
        EXPECT_TRUE(in.HasFailed());
        for (std::size_t i = 0; i < root->GetChildCount(); ++i) {
            ASSERT_TRUE(root->GetChild(i)->IsLeaf()) << "the chain's top is not taken";
        }
        Core::SmartPointer<SceneGraph> scene(new SceneGraph(nullptr));
        scene->AddChild(NodePtr(root));
        scene->UpdateScene(0.0f);
        scene->DrawTree();
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), live);
}
