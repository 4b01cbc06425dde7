// Sprites and sprite animations without a graphics context: the frame grid cut from a
// texture, animation control, the collision frame handed on each frame, copies, the
// per-tick network record and the checks a saved record passes through.
#include "framework/Sprite.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Random.h"
#include "engine/Sprite.h"
#include "framework/CurrentLevel.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SpriteAnimation.h"
#include "physics/PhysicsEngine.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace SpriteTestFile {

using Core::SmartPointer;
using Kelvane::Sprite;
using Kelvane::SpriteAnimation;

namespace {

using Texture = SmartPointer<Renderer::ITexture>;

Texture Fake(int width, int height, const char* name = "sheet.png") {
    return Texture(new TestSupport::FakeTexture(width, height, name));
}

// `frames` frames of 16 x 16 in one row, each `delay` seconds, named `name`.
SmartPointer<SpriteAnimation> Strip(int frames, const char* name, float delay = 0.1f) {
    SmartPointer<SpriteAnimation> animation(
        new SpriteAnimation(Fake(16 * frames, 16), frames, 1, std::vector<float>(static_cast<std::size_t>(frames), delay)));
    animation->SetName(name);
    return animation;
}

// A sprite of a 4-frame "walk" and a 3-frame "jump".
SmartPointer<Sprite> WalkAndJump() {
    SmartPointer<Sprite> sprite(new Sprite());
    const auto walk = Strip(4, "walk");
    const auto jump = Strip(3, "jump");
    sprite->SetAnimations({walk.Get(), jump.Get()});
    return sprite;
}

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST(SpriteAnimationGrid, FramesAreCutRowByRowFromTheBottomLeft) {
    SpriteAnimation animation(Fake(256, 64), 4, 2, std::vector<float>(6, 0.25f));
    ASSERT_NE(animation.GetEngineAnimation(), nullptr);
    EXPECT_EQ(animation.GetFrameWidth(), 64);
    EXPECT_EQ(animation.GetFrameHeight(), 32);
    ASSERT_EQ(animation.GetFramesCount(), 6);
    const int expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 6; ++i) {
        const Engine::SpriteFrame& frame = animation.GetEngineAnimation()->GetFrame(i);
        EXPECT_EQ(frame.column, expected[i][0]) << i;
        EXPECT_EQ(frame.row, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(frame.delay, 0.25f);
    }
    EXPECT_EQ(animation.GetImageName(), Core::String("sheet.png"));
    float delay = 0.0f;
    EXPECT_TRUE(animation.GetFrameDelay(5, delay));
    EXPECT_FALSE(animation.GetFrameDelay(6, delay));
    EXPECT_FALSE(animation.GetFrameDelay(-1, delay));

    // The name reaches the engine animation; the loop range is stored as given.
    animation.SetName("run");
    EXPECT_EQ(animation.GetEngineAnimation()->GetName(), Core::String("run"));
    animation.SetLoopStartingFrame(2);
    animation.SetLoopEndingFrame(99);
    EXPECT_EQ(animation.GetLoopStartingFrame(), 2);
    EXPECT_EQ(animation.GetLoopEndingFrame(), 99);
    EXPECT_EQ(animation.GetEngineAnimation()->GetClampedLoopEnd(), 5);
}

TEST(SpriteAnimationGrid, GridsWithoutColumnsOrRowsOrTextureStayEmpty) {
    struct Case {
        const char* what;
        Texture texture;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {"no columns", Fake(64, 64), 0, 1},
        {"no rows", Fake(64, 64), 1, 0},
        {"negative columns", Fake(64, 64), -3, 1},
        {"no texture", Texture(), 1, 1},
    };
    for (const Case& c : cases) {
        SpriteAnimation animation(c.texture, c.columns, c.rows, std::vector<float>(3, 0.1f));
        EXPECT_EQ(animation.GetEngineAnimation(), nullptr) << c.what;
        EXPECT_EQ(animation.GetFramesCount(), 0) << c.what;
        EXPECT_EQ(animation.GetFrameWidth(), 0) << c.what;
        // The stored name answers while there is no engine animation.
        animation.SetName("idle");
        EXPECT_EQ(animation.GetName(), Core::String("idle")) << c.what;
    }
    // No renderer, so no texture: the image constructor stays empty too.
    SpriteAnimation byName(Core::String("missing.png"), 0, 0, 4, 0.1f);
    EXPECT_EQ(byName.GetEngineAnimation(), nullptr);
}

TEST(SpriteControl, IndexesAreAppliedOnlyWhenTheyChangeAndStayInsideTheLists) {
    auto sprite = WalkAndJump();
    ASSERT_NE(sprite->GetEngineSprite(), nullptr);
    EXPECT_EQ(sprite->GetAnimationsCount(), 2);
    sprite->SetCurrentFrameIndex(2, false);
    // The current index again does nothing, also with force: the frame stays.
    sprite->SetCurrentAnimationIndex(0, true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    sprite->SetCurrentAnimationIndex(1, false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    for (std::int32_t bad : {-1, 2, 1000}) {
        sprite->SetCurrentAnimationIndex(bad, true);
        EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1) << bad;
    }
    for (std::int32_t bad : {-1, 3, 1000}) {
        sprite->SetCurrentFrameIndex(bad, true);
        EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0) << bad;
    }
    float delay = 0.0f;
    EXPECT_TRUE(sprite->GetFrameDelay(0, 3, delay));
    EXPECT_FALSE(sprite->GetFrameDelay(1, 3, delay));
    EXPECT_FALSE(sprite->GetFrameDelay(2, 0, delay));
    EXPECT_FALSE(sprite->GetFrameDelay(-1, 0, delay));

    sprite->SetAnimationSpeed(-2.0f);
    EXPECT_EQ(sprite->GetAnimationSpeed(), 0.0f);
    sprite->SetAnimationSpeed(1.5f);
    EXPECT_EQ(sprite->GetAnimationSpeed(), 1.5f);

    sprite->Play(true);
    EXPECT_TRUE(sprite->IsPlaying());
    sprite->Pause();
    EXPECT_TRUE(sprite->IsPaused());
    EXPECT_FALSE(sprite->IsPlaying());
    sprite->SetCurrentFrameIndex(2, false);
    sprite->Play(false);
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
}

TEST(SpriteControl, ASpriteWithoutAnimationsAnswersDefaultsAndSkipsItsNode) {
    Sprite sprite;
    EXPECT_EQ(sprite.GetEngineSprite(), nullptr);
    sprite.Play(true);
    sprite.SetCurrentAnimationIndex(1, true);
    sprite.SetFlipHorizontal(true);
    sprite.SetAnimationSpeed(2.0f);
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_FALSE(sprite.GetFlipHorizontal());
    EXPECT_EQ(sprite.GetAnimationsCount(), 0);
    float delay = 0.0f;
    EXPECT_FALSE(sprite.GetFrameDelay(0, 0, delay));
    sprite.FrameUpdate(0.016f);
    EXPECT_EQ(sprite.GetNode().GetChildCount(), 0u);
}

TEST(SpriteControl, TheEngineSpriteTakesOpacityAndColourAndReplacesTheOldOneUnderTheNode) {
    auto sprite = WalkAndJump();
    sprite->SetVisible(false);
    const auto idle = Strip(1, "idle");
    sprite->SetAnimations({idle.Get()});
    ASSERT_EQ(sprite->GetNode().GetChildCount(), 1u);
    EXPECT_EQ(sprite->GetNode().GetChild(0).Get(), sprite->GetEngineSprite());
    EXPECT_FALSE(sprite->GetEngineSprite()->IsVisible()) << "the hidden node's visibility reaches the new child";
    sprite->SetOpacity(0.25f);
    sprite->SetColor(Math::Color(0.5f, 0.6f, 0.7f, 1.0f));
    sprite->FrameUpdate(0.016f);
    EXPECT_FLOAT_EQ(sprite->GetEngineSprite()->GetOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(sprite->GetEngineSprite()->GetModulationColor().g, 0.6f);
}

TEST(SpriteControl, CopiesCloneTheEngineSpriteAndTheDebugSettingsButNoShapes) {
    auto sprite = WalkAndJump();
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(2, false);
    sprite->SetFlipVertical(true);
    sprite->SetCollisionActorIndex(3);
    sprite->SetCollisionDataColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    sprite->SetVisibleCollisionData(true);
    SmartPointer<Sprite> copy(static_cast<Sprite*>(sprite->Clone()));
    ASSERT_NE(copy->GetEngineSprite(), nullptr);
    EXPECT_NE(copy->GetEngineSprite(), sprite->GetEngineSprite());
    EXPECT_EQ(copy->GetNode().GetChild(0).Get(), copy->GetEngineSprite());
    EXPECT_EQ(copy->GetEngineSprite()->GetParent(), &copy->GetNode());
    EXPECT_EQ(copy->GetCurrentAnimationIndex(), 1);
    EXPECT_EQ(copy->GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(copy->GetFlipVertical());
    EXPECT_EQ(copy->GetCollisionActorIndex(), 3);
    EXPECT_TRUE(copy->GetVisibleCollisionData());
    EXPECT_FLOAT_EQ(copy->GetCollisionDataColor().r, 1.0f);
    EXPECT_EQ(copy->GetLineShapesInUse(), 0);
    EXPECT_STREQ(copy->GetClassName(), "Kelvane::Sprite");
    // Setting animations again puts the debug settings back.
    const auto idle = Strip(1, "idle");
    copy->SetAnimations({idle.Get()});
    EXPECT_EQ(copy->GetCollisionActorIndex(), -1);
    EXPECT_FALSE(copy->GetVisibleCollisionData());
    EXPECT_FLOAT_EQ(copy->GetCollisionDataColor().r, 0.0f);
}

namespace {

class SpriteWithEngines : public ::testing::Test {
protected:
    void SetUp() override {
        m_Collision.AddLayer();
        // Actor: animation 0 of one frame, animation 1 of two; frame (1, 1) has an
        // off-centre rectangle that a horizontal flip mirrors.
        for (int a = 0; a < 2; ++a) {
            auto* animation = new Collision2D::CollisionAnimation();
            m_Animations.push_back(animation);
            for (int f = 0; f <= a; ++f) {
                auto* frame = new Collision2D::CollisionFrame();
                frame->SetBoundingRectangle(Collision2D::KelRect(10.0f, 2.0f, 6.0f, 0.0f), true);
                frame->AddLineSegment(Math::Point2D(2.0f, 0.0f), Math::Point2D(6.0f, 0.0f), 1, true);
                animation->AddFrame(frame);
                m_Frames.push_back(frame);
            }
            m_Actor->AddAnimation(animation);
        }
        m_Actors.push_back(m_Actor);
        Kelvane::GameServices services;
        services.collision = &m_Collision;
        services.physics = &m_Physics;
        services.collisionActors = &m_Actors;
        Kelvane::SetGameServices(services);
    }
    void TearDown() override {
        Kelvane::ClearGameServices();
        Collision2D::DeleteCollisionAssets(m_Actors);
    }

    Collision2D::CollisionEngine m_Collision;
    Physics2D::PhysicsEngine m_Physics;
    Collision2D::CollisionActor* m_Actor = new Collision2D::CollisionActor();
    std::vector<Collision2D::CollisionActor*> m_Actors;
    std::vector<Collision2D::CollisionAnimation*> m_Animations;
    std::vector<Collision2D::CollisionFrame*> m_Frames;
};

} // namespace

TEST_F(SpriteWithEngines, EachFrameHandsTheCurrentFrameAndFlipsToTheCollisionObject) {
    auto sprite = WalkAndJump();
    auto* object = new Collision2D::DynamicObject();
    object->AddCollisionData(m_Actor, 0, 0);
    ASSERT_NE(sprite->AddCollision(*object, 0), 0u);
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(1, false);
    sprite->SetFlipHorizontal(true);
    sprite->FrameUpdate(0.016f);
    object->PrepareFrame();
    EXPECT_EQ(object->GetCurrentFrame(), m_Frames[2]);
    // The frame's rectangle from x = 2 to 6, mirrored about the origin.
    EXPECT_FLOAT_EQ(object->GetFrameRectangle().left, -6.0f);
    EXPECT_FLOAT_EQ(object->GetFrameRectangle().right, -2.0f);

    sprite->SetFlipHorizontal(false);
    sprite->SetCurrentAnimationIndex(0, false);
    sprite->FrameUpdate(0.016f);
    object->PrepareFrame();
    EXPECT_EQ(object->GetCurrentFrame(), m_Frames[0]);
    EXPECT_FLOAT_EQ(object->GetFrameRectangle().left, 2.0f);
}

// The index a script sets changes no actor: a loaded sprite collides with the actor it
// collided with (none when it had none), whatever the index.
TEST_F(SpriteWithEngines, ALoadedSpriteCollidesWithTheActorItCollidedWithWhateverItsIndex) {
    for (const bool withActor : {true, false}) {
        for (std::int32_t index : {0, 1, -1, 7}) {
            SCOPED_TRACE(testing::Message() << "actor " << withActor << ", index " << index);
            auto sprite = WalkAndJump();
            auto* object = new Collision2D::DynamicObject();
            if (withActor) object->AddCollisionData(m_Actor, 0, 0);
            ASSERT_NE(sprite->AddCollision(*object, 0), 0u);
            sprite->SetCollisionActorIndex(index);
            sprite->SetCurrentAnimationIndex(1, false);
            Core::MemoryFile out;
            sprite->Save(out);
            object->SetOwner(nullptr);
            Core::MemoryFile in(out.GetData(), out.GetSize());
            sprite->Load(in);
            ASSERT_FALSE(in.HasFailed());
            EXPECT_EQ(object->GetOwner(), sprite.Get());
            EXPECT_EQ(sprite->GetCollisionActorIndex(), withActor ? 0 : -1);
            EXPECT_EQ(object->GetCollisionActor(), withActor ? m_Actor : nullptr);
            sprite->RemoveCollision();
        }
    }
}

TEST(SpriteRecords, TheTickRecordMovesAReplicaToTheSentFrameAndStopsItsOwnPlaying) {
    auto sender = WalkAndJump();
    sender->SetCurrentAnimationIndex(1, false);
    sender->SetCurrentFrameIndex(2, false);
    sender->SetFlipHorizontal(true);
    sender->SetHUDObject(true);
    Core::MemoryFile record;
    sender->NetworkSyncSend(record);

    auto replica = WalkAndJump();
    replica->Play(true);
    Core::MemoryFile in(record.GetData(), record.GetSize());
    replica->NetworkSyncReceive(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_FALSE(replica->IsPlaying());
    EXPECT_EQ(replica->GetCurrentAnimationIndex(), 1);
    EXPECT_EQ(replica->GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(replica->GetFlipHorizontal());
    EXPECT_TRUE(replica->IsHUDObject());
    // A frame the replica's animation lacks leaves it on a frame it has.
    sender->SetCurrentAnimationIndex(0, false);
    sender->SetCurrentFrameIndex(3, false);
    replica->SetAnimations({Strip(2, "walk").Get()});
    Core::MemoryFile second;
    sender->NetworkSyncSend(second);
    Core::MemoryFile secondIn(second.GetData(), second.GetSize());
    replica->NetworkSyncReceive(secondIn);
    EXPECT_EQ(replica->GetCurrentFrameIndex(), 0);
    EXPECT_LT(replica->GetCurrentFrameIndex(), replica->GetEngineSprite()->GetAnimation(0)->GetFramesCount());
}

TEST(SpriteRecords, SavedStateOutsideTheListsIsRefusedOrKeptInside) {
    auto sprite = WalkAndJump();
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(2, false);
    Core::MemoryFile out;
    sprite->Save(out);
    std::vector<std::uint8_t> bytes = Bytes(out);
    // The tail: ... anim index, frame index (u32 each), HUD (1), actor (4), 2 bytes,
    // 2 x i32 in use, colour (16), two empty shape lists (4 + 4), the time into the frame
    // and the end-of-animation flag (4 + 1).
    const std::size_t frameTime = 4 + 1;
    const std::size_t tail = 4 + 4 + 1 + 4 + 2 + 8 + 16 + 8 + frameTime;
    const std::size_t animationAt = bytes.size() - tail;
    const std::size_t linesInUseAt = bytes.size() - (8 + 16 + 8 + frameTime);
    auto patch32 = [&](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::vector<std::uint8_t> bad = bytes;
    patch32(bad, animationAt, 9);            // no animation 9
    patch32(bad, animationAt + 4, 0x7fffffff);  // nor such a frame
    patch32(bad, linesInUseAt, 5);           // no line shapes at all
    patch32(bad, linesInUseAt + 4, 0xffffffff);
    auto loaded = WalkAndJump();
    Core::MemoryFile in(bad.data(), bad.size());
    loaded->Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded->GetCurrentAnimationIndex(), 0);
    EXPECT_EQ(loaded->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(loaded->GetLineShapesInUse(), 0);
    EXPECT_EQ(loaded->GetCircleShapesInUse(), 0);

    // Counts beyond the bytes left fail the stream before anything is read.
    std::vector<std::uint8_t> huge = bytes;
    patch32(huge, bytes.size() - 8 - frameTime, 0x40000000);
    Core::MemoryFile hugeIn(huge.data(), huge.size());
    loaded->Load(hugeIn);
    EXPECT_TRUE(hugeIn.HasFailed());

    // Every cut of the record fails without reading past it.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        auto partial = WalkAndJump();
        Core::MemoryFile cutIn(bytes.data(), cut);
        partial->Load(cutIn);
        EXPECT_TRUE(cutIn.HasFailed()) << cut;
    }
}

// A loaded sprite takes its next frame when the saved one does: the record keeps the time
// into the frame and the end-of-animation flag (a stopped animation played again starts
// over). A record of an earlier version holds neither and starts the frame afresh; a time
// that is no time is refused.
TEST(SpriteRecords, TheTimeIntoTheFrameAndTheEndOfTheAnimationSurviveALoad) {
    auto readBack = [](const std::vector<std::uint8_t>& bytes, std::uint32_t version, bool& failed) {
        auto loaded = WalkAndJump();
        Core::MemoryFile in(bytes.data(), bytes.size());
        in.SetRecordVersion(version);
        loaded->Load(in);
        failed = in.HasFailed() || in.GetBytesLeft() != 0;
        return loaded;
    };
    for (const float played : {0.0f, 0.03f, 0.07f, 0.099f}) {
        SCOPED_TRACE(played);
        auto sprite = WalkAndJump();
        sprite->Play(true);
        sprite->GetEngineSprite()->Update(played);
        Core::MemoryFile out;
        sprite->Save(out);
        bool failed = true;
        auto loaded = readBack(Bytes(out), Core::File::kNewestRecordVersion, failed);
        ASSERT_FALSE(failed);
        EXPECT_FLOAT_EQ(loaded->GetEngineSprite()->GetFrameTimer(), played);
        for (int step = 0; step < 6; ++step) {
            sprite->GetEngineSprite()->Update(0.04f);
            loaded->GetEngineSprite()->Update(0.04f);
            EXPECT_EQ(loaded->GetCurrentFrameIndex(), sprite->GetCurrentFrameIndex()) << step;
        }
    }

    // The jump played to its end and stopped there: played again, it starts over.
    auto ended = WalkAndJump();
    ended->SetCurrentAnimationIndex(1, false);
    ended->GetEngineSprite()->SetLoop(false);
    ended->Play(true);
    for (int step = 0; step < 10; ++step) ended->GetEngineSprite()->Update(0.15f);
    ASSERT_TRUE(ended->GetEngineSprite()->IsEndOfAnimation());
    ASSERT_EQ(ended->GetCurrentFrameIndex(), 2);
    Core::MemoryFile out;
    ended->Save(out);
    const std::vector<std::uint8_t> bytes = Bytes(out);
    bool failed = true;
    auto loaded = readBack(bytes, Core::File::kNewestRecordVersion, failed);
    ASSERT_FALSE(failed);
    ended->Play(true);
    loaded->Play(true);
    EXPECT_EQ(ended->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(loaded->GetCurrentFrameIndex(), 0);

    // Version 4 wrote no frame time: read as such, the record without it loads afresh.
    const std::uint32_t before = Core::File::kSpriteFrameTimeRecordVersion - 1;
    ended->GetEngineSprite()->Update(0.05f);
    ASSERT_GT(ended->GetEngineSprite()->GetFrameTimer(), 0.0f);
    Core::MemoryFile older;
    older.SetRecordVersion(before);
    ended->Save(older);
    ASSERT_EQ(older.GetSize() + 5, out.GetSize()) << "the older layout leaves the frame time out";
    auto fresh = readBack(Bytes(older), before, failed);
    ASSERT_FALSE(failed);
    EXPECT_FLOAT_EQ(fresh->GetEngineSprite()->GetFrameTimer(), 0.0f);
    EXPECT_FALSE(fresh->GetEngineSprite()->IsEndOfAnimation());

    // A speed that is no number (a script may set one) leaves a time that is none and never
    // reaches a frame's delay: it is saved as a zero, which does the same after the load.
    auto stuck = WalkAndJump();
    stuck->SetAnimationSpeed(std::numeric_limits<float>::quiet_NaN());
    stuck->Play(true);
    stuck->GetEngineSprite()->Update(0.04f);
    ASSERT_TRUE(std::isnan(stuck->GetEngineSprite()->GetFrameTimer()));
    Core::MemoryFile stuckOut;
    stuck->Save(stuckOut);
    auto stuckBack = readBack(Bytes(stuckOut), Core::File::kNewestRecordVersion, failed);
    ASSERT_FALSE(failed) << "a save of a sprite whose speed is no number loads";
    EXPECT_EQ(stuckBack->GetEngineSprite()->GetFrameTimer(), 0.0f);
    for (int step = 0; step < 4; ++step) {
        stuck->GetEngineSprite()->Update(0.2f);
        stuckBack->GetEngineSprite()->Update(0.2f);
        EXPECT_EQ(stuckBack->GetCurrentFrameIndex(), stuck->GetCurrentFrameIndex()) << step;
    }

    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -0.01f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        std::vector<std::uint8_t> patched = bytes;
        std::memcpy(&patched[patched.size() - 5], &bad, sizeof bad);
        readBack(patched, Core::File::kNewestRecordVersion, failed);
        EXPECT_TRUE(failed);
    }
}

TEST_F(SpriteWithEngines, CollisionShapesFollowTheFrameAndHidingDestroysThem) {
    // Animation 0: a frame of five segments and one circle, then a frame of three.
    auto* shapes = new Collision2D::CollisionAnimation();
    for (int count : {5, 3}) {
        auto* frame = new Collision2D::CollisionFrame();
        frame->SetBoundingRectangle(Collision2D::KelRect(8.0f, -4.0f, 4.0f, -8.0f), true);
        for (int i = 0; i < count; ++i)
            frame->AddLineSegment(Math::Point2D(0.0f, static_cast<float>(i)), Math::Point2D(3.0f, static_cast<float>(i)),
                                  static_cast<std::uint32_t>(i), true);
        if (count == 5) frame->AddCircle(Math::Point2D(1.0f, 2.0f), 2.5f, 9, true);
        shapes->AddFrame(frame);
    }
    auto* actor = new Collision2D::CollisionActor();
    actor->AddAnimation(shapes);
    m_Actors.push_back(actor);

    SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer(0.0f, false));
    SmartPointer<Sprite> sprite(new Sprite());
    sprite->SetAnimations({Strip(2, "walk").Get()});
    sprite->SetZ(2.0f);
    auto* object = new Collision2D::DynamicObject();
    object->AddCollisionData(actor, 0, 0);
    ASSERT_NE(sprite->AddCollision(*object, 0), 0u);
    ASSERT_TRUE(layer->AddGameObject(sprite.Get()));
    sprite->SetPosition(Math::Point2D(100.0f, 50.0f));
    sprite->SetCollisionActorIndex(1);
    sprite->SetVisibleCollisionData(true);
    sprite->SetVisibleBoundingRectangle(true);
    sprite->SetCollisionDataColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    sprite->SetBoundingRectangleColor(Math::Color(1.0f, 0.0f, 1.0f, 1.0f));

    auto step = [&] {
        sprite->FrameUpdate(0.016f);
        m_Collision.Update(0.016f);
        sprite->FrameUpdate(0.016f);
    };
    // The shapes are not saved but made anew after a load, which the saved game did not
    // do: making them must leave the game's generator where it was, or the loaded game
    // (and a replay, which starts from a save) draws other numbers than the saved one.
    const std::uint32_t randomState = Core::GetRandState();
    step();
    EXPECT_EQ(Core::GetRandState(), randomState);
    ASSERT_EQ(sprite->GetLineShapesInUse(), 5);
    ASSERT_EQ(sprite->GetCircleShapesInUse(), 1);
    ASSERT_EQ(sprite->GetLineShapes().size(), 5u);
    const Kelvane::Line& fourth = *sprite->GetLineShapes()[4];
    EXPECT_FLOAT_EQ(fourth.GetStartPoint().x, 100.0f);
    EXPECT_FLOAT_EQ(fourth.GetStartPoint().y, 54.0f);
    EXPECT_FLOAT_EQ(fourth.GetEndPoint().x, 103.0f);
    EXPECT_FLOAT_EQ(fourth.GetZ(), 2.1f);
    EXPECT_FLOAT_EQ(fourth.GetColor().g, 1.0f);
    EXPECT_EQ(fourth.GetLayer(), layer.Get());
    const Kelvane::Circle& circle = *sprite->GetCircleShapes()[0];
    EXPECT_FLOAT_EQ(circle.GetRadius(), 2.5f);
    EXPECT_FLOAT_EQ(circle.GetPositionX(), 101.0f);
    EXPECT_FLOAT_EQ(circle.GetPositionY(), 52.0f);
    // The rectangle's top side, left to right, in its own colour.
    Kelvane::Line* top = sprite->GetBoundingRectangleLine(0);
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->GetStartPoint().x, 96.0f);
    EXPECT_FLOAT_EQ(top->GetStartPoint().y, 58.0f);
    EXPECT_FLOAT_EQ(top->GetEndPoint().x, 104.0f);
    EXPECT_FLOAT_EQ(top->GetColor().b, 1.0f);
    EXPECT_EQ(layer->GetPendingAdditions().size(), 1u + 5u + 1u + 4u);

    // Three segments after five: the two extra lines stay as they were.
    sprite->SetCurrentFrameIndex(1, false);
    sprite->SetPosition(Math::Point2D(200.0f, 50.0f));
    step();
    EXPECT_EQ(sprite->GetLineShapesInUse(), 3);
    EXPECT_EQ(sprite->GetCircleShapesInUse(), 0);
    ASSERT_EQ(sprite->GetLineShapes().size(), 5u);
    EXPECT_FLOAT_EQ(sprite->GetLineShapes()[0]->GetStartPoint().x, 200.0f);
    EXPECT_FLOAT_EQ(fourth.GetStartPoint().x, 100.0f);

    std::vector<SmartPointer<Kelvane::Line>> shown(sprite->GetLineShapes().begin(), sprite->GetLineShapes().end());
    sprite->SetVisibleCollisionData(false);
    sprite->SetVisibleBoundingRectangle(false);
    EXPECT_TRUE(sprite->GetLineShapes().empty());
    EXPECT_EQ(sprite->GetLineShapesInUse(), 0);
    EXPECT_EQ(sprite->GetBoundingRectangleLine(0), nullptr);
    for (const auto& line : shown) EXPECT_TRUE(line->IsDestroyRequested());
    // Hidden: the next frames make no shapes.
    step();
    EXPECT_TRUE(sprite->GetLineShapes().empty());

    // Destroyed (a script's Destroy, its lifetime's end), the sprite takes its shapes out of
    // the layer with it, and makes none while it waits to leave; its flags stay as saved.
    sprite->SetVisibleCollisionData(true);
    sprite->SetVisibleBoundingRectangle(true);
    step();
    ASSERT_EQ(sprite->GetLineShapes().size(), 3u);
    std::vector<SmartPointer<Kelvane::Line>> last(sprite->GetLineShapes().begin(), sprite->GetLineShapes().end());
    last.emplace_back(sprite->GetBoundingRectangleLine(0));
    sprite->Destroy();
    for (const auto& line : last) EXPECT_TRUE(line->IsDestroyRequested());
    step();
    EXPECT_TRUE(sprite->GetLineShapes().empty());
    EXPECT_EQ(sprite->GetBoundingRectangleLine(0), nullptr);
    EXPECT_TRUE(sprite->GetVisibleCollisionData());
    layer->TearDown();
}

TEST(SpriteRecords, ImageNamesThatLeaveTheAnimationsFolderFailTheRecord) {
    // The record names each sheet by its file name alone; a damaged or hostile one may
    // not reach outside the folder it is looked up in.
    const std::string placeholder = "PLACEHOLDER!";  // as long as every name below
    SmartPointer<Sprite> sprite(new Sprite());
    SmartPointer<SpriteAnimation> animation(
        new SpriteAnimation(Fake(32, 16, placeholder.c_str()), 2, 1, std::vector<float>(2, 0.1f)));
    sprite->SetAnimations({animation.Get()});
    Core::MemoryFile out;
    out.WriteObject(sprite.Get());
    const std::vector<std::uint8_t> bytes = Bytes(out);
    const auto at = std::search(bytes.begin(), bytes.end(), placeholder.begin(), placeholder.end());
    ASSERT_NE(at, bytes.end());

    const char* const escapes[] = {"../../ab.png", "/tmp/abc.png", "C:\\tmp\\a.png", "\\tmp\\abc.png",
                                   "sub\\..\\..\\ab", "sub/../../ab"};
    for (const char* name : escapes) {
        ASSERT_EQ(std::string(name).size(), placeholder.size()) << name;
        std::vector<std::uint8_t> patched = bytes;
        std::copy(name, name + placeholder.size(), patched.begin() + (at - bytes.begin()));
        Core::MemoryFile in(patched.data(), patched.size());
        SmartPointer<Core::Object> read(in.ReadObject());
        EXPECT_TRUE(in.HasFailed()) << name;
        // Nothing of the sprite's part was taken.
        if (auto* partial = dynamic_cast<Sprite*>(read.Get())) {
            EXPECT_EQ(partial->GetEngineSprite(), nullptr) << name;
        }
    }
    // A plain file name, or one inside a subfolder, reads.
    for (const char* name : {"walk0001.png", "sub/walk.png"}) {
        std::vector<std::uint8_t> patched = bytes;
        std::copy(name, name + placeholder.size(), patched.begin() + (at - bytes.begin()));
        Core::MemoryFile in(patched.data(), patched.size());
        SmartPointer<Core::Object> read(in.ReadObject());
        EXPECT_FALSE(in.HasFailed()) << name;
        EXPECT_NE(dynamic_cast<Sprite*>(read.Get()), nullptr) << name;
    }
}

TEST_F(SpriteWithEngines, CollisionPartnersAreSavedByIdentifierAndFoundAgainInTheCurrentLevel) {
    SmartPointer<Kelvane::Level> level(new Kelvane::Level());
    SmartPointer<Kelvane::Layer> near(new Kelvane::Layer(0.0f, false));
    SmartPointer<Kelvane::Layer> far(new Kelvane::Layer(1.0f, false));
    level->AppendLayer(*near);
    level->AppendLayer(*far);
    Kelvane::SetCurrentLevel(level.Get());
    // a and c share a layer; b stands in the other.
    std::vector<SmartPointer<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        SmartPointer<Sprite> sprite = WalkAndJump();
        auto* object = new Collision2D::DynamicObject();
        ASSERT_NE(sprite->AddCollision(*object, 0), 0u);
        ASSERT_TRUE((i == 1 ? far : near)->AddGameObject(sprite.Get()));
        sprites.push_back(sprite);
    }
    near->Update(0.0f);
    far->Update(0.0f);
    EXPECT_EQ(Sprite::FindSpriteByIdentifier(sprites[1]->GetIdentifier()), sprites[1].Get());
    EXPECT_EQ(Sprite::FindSpriteByIdentifier(Sprite::kNoPartner), nullptr);

    // a's results of this frame, as the collision layer writes them: overlaps and
    // precise results with b and c, and one with an object gone since.
    Sprite& a = *sprites[0];
    Collision2D::CollisionResults& results = a.GetCollisionObject()->GetResults();
    const std::uint32_t partners[3] = {sprites[1]->GetCollisionIdentifier(), sprites[2]->GetCollisionIdentifier(),
                                       0xdead};
    for (std::uint32_t partner : partners) {
        results.NextRectangleResult().id = static_cast<std::int32_t>(partner);
        results.AddRectangleResult();
        results.NextGeometryResult().id = static_cast<std::int32_t>(partner);
        results.AddGeometryResult();
    }
    const Kelvane::CollisionData data = a.GetCollisionData();
    const std::size_t rectangles = data.GetSpritesCount(false);
    const std::size_t precise = data.GetSpritesCount(true);
    ASSERT_EQ(rectangles, 3u);
    ASSERT_EQ(precise, 3u);
    Core::MemoryFile out;
    a.SaveCollisionPartners(out);
    ASSERT_EQ(out.GetSize(), 4u * (rectangles + precise));
    std::vector<std::uint32_t> written;
    Core::MemoryFile reread(out.GetData(), out.GetSize());
    for (std::size_t i = 0; i < rectangles + precise; ++i) {
        std::uint32_t identifier = 0;
        reread.ReadUInt32(identifier);
        written.push_back(identifier);
    }
    const std::vector<std::uint32_t> expected = {sprites[1]->GetIdentifier(), sprites[2]->GetIdentifier(),
                                                 Sprite::kNoPartner};
    EXPECT_EQ(std::vector<std::uint32_t>(written.begin(), written.begin() + 3), expected);
    EXPECT_EQ(std::vector<std::uint32_t>(written.begin() + 3, written.end()), expected);

    for (auto& record : results.rectangles) record.owner = nullptr;
    for (auto& record : results.geometry) record.partner = nullptr;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    a.LoadCollisionPartners(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(results.rectangles[0].owner, sprites[1].Get());
    EXPECT_EQ(results.rectangles[1].owner, sprites[2].Get());
    EXPECT_EQ(results.rectangles[2].owner, nullptr);
    // Precise partners only from a's own layer: c is found, b is not.
    EXPECT_EQ(results.geometry[0].partner, nullptr);
    EXPECT_EQ(results.geometry[1].partner, sprites[2].Get());
    EXPECT_EQ(results.geometry[2].partner, nullptr);
    // Fewer bytes than results: nothing is read.
    Core::MemoryFile shortIn(out.GetData(), out.GetSize() - 1);
    a.LoadCollisionPartners(shortIn);
    EXPECT_TRUE(shortIn.HasFailed());

    // Viewports by index of the current level: none there, none shown.
    EXPECT_FALSE(a.IsInViewport(0));
    EXPECT_FALSE(a.IsInViewport(-1));
    Kelvane::SetCurrentLevel(nullptr);
    EXPECT_EQ(Sprite::FindSpriteByIdentifier(sprites[1]->GetIdentifier()), nullptr);
    for (auto& sprite : sprites) sprite->RemoveCollision();
    near->TearDown();
    far->TearDown();
}

} // namespace SpriteTestFile
