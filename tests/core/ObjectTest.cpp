// Reference counts, live-object count, copies, clones and the Lua face of Core::Object.
#include "TestClasses.h"

#include "core/Memory.h"
#include "core/Object.h"
#include "core/ScriptUserdata.h"
#include "core/SmartPointer.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Core::Object;
using Core::SmartPointer;

TEST(ObjectModel, ConstructionCopyAndCloneStartAtCountZeroAndMoveTheLiveCount) {
    const int32_t before = Object::GetLiveObjectCount();
    Object* original = Object::Create();
    EXPECT_EQ(Object::GetLiveObjectCount(), before + 1);
    original->AddReference();
    original->AddReference();

    Object copy(*original);
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    Object* clone = original->Clone();
    EXPECT_EQ(clone->GetReferenceCount(), 0);
    EXPECT_STREQ(clone->GetClassName(), "Object");
    EXPECT_EQ(Object::GetLiveObjectCount(), before + 3);

    delete clone;
    delete original;
    EXPECT_EQ(Object::GetLiveObjectCount(), before + 1);  // the stack copy is still alive
}

TEST(ObjectModel, ScriptConstructorDoesNotCountAsLive) {
    const int32_t before = Object::GetLiveObjectCount();
    {
        Object scripted(static_cast<lua_State*>(nullptr));
        EXPECT_EQ(Object::GetLiveObjectCount(), before);
    }
    // Its destruction still subtracts one, as every destruction does.
    EXPECT_EQ(Object::GetLiveObjectCount(), before - 1);
    { Object balance; (void)balance; }
}

TEST(ObjectModel, LiveCountAddsUpAcrossThreadsThatEnded) {
    // Objects made on one thread and destroyed on another, by threads that have ended
    // by the time the count is read: every change must still be in the total.
    const int32_t before = Object::GetLiveObjectCount();
    std::vector<Object*> made(50);
    std::thread maker([&] {
        for (Object*& object : made) object = Object::Create();
    });
    maker.join();
    EXPECT_EQ(Object::GetLiveObjectCount(), before + 50);

    std::thread destroyer([&] {
        for (int i = 0; i < 20; ++i) delete made[i];
        // Read while this thread still runs: its own share is counted too.
        EXPECT_EQ(Object::GetLiveObjectCount(), before + 30);
    });
    destroyer.join();
    EXPECT_EQ(Object::GetLiveObjectCount(), before + 30);
    for (int i = 20; i < 50; ++i) delete made[i];
    EXPECT_EQ(Object::GetLiveObjectCount(), before);
}

TEST(ObjectModel, ClassNameAndSizePerClass) {
    Object bare;
    CoreTest::Node node;
    Object& asBase = node;
    EXPECT_STREQ(bare.GetClassName(), "Object");
    EXPECT_EQ(bare.GetSize(), sizeof(Object));
    EXPECT_STREQ(asBase.GetClassName(), "Test::Node");
    EXPECT_EQ(asBase.GetSize(), sizeof(CoreTest::Node));
    EXPECT_NE(asBase.GetSize(), bare.GetSize());
    EXPECT_EQ(bare.GetScriptEngine(), nullptr);
}

// These tests read an object's count right after a release that its other holders keep
// from deleting it. GCC cannot know the counts, follows the release's deleting branch and
// reports a use after free on a path no run takes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

TEST(SmartPointer, CountsHoldersAndDeletesAtTheLastRelease) {
    const int destroyedBefore = CoreTest::Node::s_Destroyed;
    CoreTest::Node* node = new CoreTest::Node();
    {
        SmartPointer<CoreTest::Node> first(node);
        EXPECT_EQ(node->GetReferenceCount(), 1);
        {
            SmartPointer<CoreTest::Node> second(first);
            SmartPointer<Object> asBase(first);
            EXPECT_EQ(node->GetReferenceCount(), 3);
        }
        EXPECT_EQ(node->GetReferenceCount(), 1);
        SmartPointer<CoreTest::Node>& sameHolder = first;
        first = sameHolder;  // assigned to itself: unchanged
        first = node;
        EXPECT_EQ(node->GetReferenceCount(), 1);
        EXPECT_EQ(CoreTest::Node::s_Destroyed, destroyedBefore);
    }
    EXPECT_EQ(CoreTest::Node::s_Destroyed, destroyedBefore + 1);
}

TEST(SmartPointer, NullHoldersAndReassignment) {
    { SmartPointer<Object> empty; EXPECT_TRUE(empty == nullptr); EXPECT_FALSE(empty); }

    Object* a = Object::Create();
    Object* b = Object::Create();
    SmartPointer<Object> holderA(a);
    SmartPointer<Object> keepB(b);
    SmartPointer<Object> moving(a);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    moving = keepB;  // adds to b, releases a
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(b->GetReferenceCount(), 2);
    moving = nullptr;
    EXPECT_EQ(b->GetReferenceCount(), 1);
    EXPECT_TRUE(moving == nullptr);
}

TEST(SmartPointer, MovesHandTheReferenceOverWithoutCounting) {
    const int destroyedBefore = CoreTest::Node::s_Destroyed;
    CoreTest::Node* node = new CoreTest::Node();
    SmartPointer<CoreTest::Node> source(node);

    SmartPointer<CoreTest::Node> moved(std::move(source));
    EXPECT_EQ(node->GetReferenceCount(), 1);
    EXPECT_TRUE(source == nullptr);
    EXPECT_EQ(moved.Get(), node);

    SmartPointer<Object> asBase(std::move(moved));  // derived to base
    EXPECT_EQ(node->GetReferenceCount(), 1);
    EXPECT_TRUE(moved == nullptr);

    SmartPointer<Object> target;
    target = std::move(asBase);
    EXPECT_EQ(node->GetReferenceCount(), 1);
    EXPECT_TRUE(asBase == nullptr);

    SmartPointer<Object>& alias = target;
    target = std::move(alias);  // self-move keeps the reference
    EXPECT_EQ(target.Get(), node);
    EXPECT_EQ(node->GetReferenceCount(), 1);

    // Moving into a holder of the same object drops exactly one of the two references.
    SmartPointer<Object> second(target);
    EXPECT_EQ(node->GetReferenceCount(), 2);
    second = std::move(target);
    EXPECT_EQ(node->GetReferenceCount(), 1);
    EXPECT_TRUE(target == nullptr);
    EXPECT_EQ(CoreTest::Node::s_Destroyed, destroyedBefore);

    // A move over the last holder of another object deletes that object.
    second = SmartPointer<Object>(Object::Create());
    EXPECT_EQ(CoreTest::Node::s_Destroyed, destroyedBefore + 1);
    EXPECT_EQ(second->GetReferenceCount(), 1);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(SmartPointer, MoveAssignmentEmptiesTheSourceBeforeReleasingWhatItHeld) {
    // The source lives inside the object that the assignment releases: it must already be
    // empty when that object is destroyed, or the new object would be released twice.
    const int destroyedBefore = CoreTest::Node::s_Destroyed;
    CoreTest::Node* parent = new CoreTest::Node();
    CoreTest::Node* child = new CoreTest::Node();
    parent->m_Child = child;
    SmartPointer<Object> holder(parent);
    holder = std::move(parent->m_Child);
    EXPECT_EQ(CoreTest::Node::s_Destroyed, destroyedBefore + 1);  // the parent only
    EXPECT_EQ(holder.Get(), child);
    EXPECT_EQ(child->GetReferenceCount(), 1);
}

TEST(SmartPointer, LastReleaseReturnsTheBlockWithTheDerivedClassSize) {
    CoreTest::Node* node = new CoreTest::Node();
    void* address = node;
    { SmartPointer<Object> holder(node); }
    // Last freed, first reused: the block went back to the free list of the Node size.
    void* again = Core::PoolAllocator::GetInstance()->Allocate(sizeof(CoreTest::Node));
    EXPECT_EQ(again, address);
    Core::PoolAllocator::GetInstance()->Free(again, sizeof(CoreTest::Node));
}

TEST(ObjectModel, PushToLuaMakesAnObjectUserdataWithTheRegisteredMetatable) {
    lua_State* state = luaL_newstate();
    auto* object = new Object();

    // Without a registered metatable the userdata has none, and no binding takes it.
    EXPECT_EQ(object->PushToLua(state), 1);
    const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, -1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tag, nullptr);
    EXPECT_FALSE(lua_getmetatable(state, -1));
    lua_pop(state, 1);

    // A binding's metatable (collected through Core::CollectScriptUserdata) and its tag: the
    // userdata holds the object, and every push gives the same one.
    static const Core::ScriptClassTag tag = {"Object", nullptr};
    Core::RegisterScriptClassTag(&tag);
    luaL_newmetatable(state, "Object");
    lua_pushcfunction(state, &Core::CollectScriptUserdata);
    lua_setfield(state, -2, "__gc");
    const void* metatable = lua_topointer(state, -1);
    lua_pop(state, 1);
    EXPECT_EQ(object->PushToLua(state), 1);
    EXPECT_EQ(object->PushToLua(state), 1);
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    block = Core::ToScriptUserdata(state, -1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tag, &tag);
    EXPECT_EQ(block->handle->object, object);
    EXPECT_EQ(Core::ToScriptObject(state, -1, "Object"), object);
    EXPECT_EQ(Core::ToScriptObject(state, -1, "Other"), nullptr);
    ASSERT_TRUE(lua_getmetatable(state, -1));
    EXPECT_EQ(lua_topointer(state, -1), metatable);
    lua_pop(state, 1);

    // Destroying the object empties the userdata that Lua still holds.
    delete object;
    EXPECT_EQ(block->handle->object, nullptr);
    EXPECT_EQ(Core::ToScriptObject(state, -1, "Object"), nullptr);
    lua_settop(state, 0);

    EXPECT_EQ(Object::PushUserdata(state, nullptr, "Object"), 1);
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_close(state);
}

} // namespace
