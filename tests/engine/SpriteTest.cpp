// Sprite playback, frame selection in the sheet, flips, clamping and records.
#include "core/File.h"
#include "engine/Group.h"
#include "engine/RenderQueue.h"
#include "engine/Sprite.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Lays the frames out as columns 0 to frames - 1 of row 0, on a fake texture exactly that wide: 3
// frames make a 192 x 64 sheet of 64 x 64 cells. The column therefore equals the frame index,
// which lets the saved-game test tell frames apart by column. The loop range stays at the
// constructor's default unless a test sets it.
Core::SmartPointer<SpriteAnimation> MakeAnimation(int frames, float delay, const char* name = "walk") {
    std::vector<SpriteFrame> list;
    for (int i = 0; i < frames; ++i) list.push_back(SpriteFrame{i, 0, delay});
    Core::SmartPointer<Renderer::ITexture> texture(new TestSupport::FakeTexture(64 * frames, 64));
    Core::SmartPointer<SpriteAnimation> animation(new SpriteAnimation(texture, 64, 64, list));
    animation->SetName(name);
    return animation;
}

// The order of the list gives the animation indexes, so in the selection test "walk" is 0 and
// "jump" is 1.
Core::SmartPointer<Sprite> MakeSprite(std::vector<Core::SmartPointer<SpriteAnimation>> animations) {
    return Core::SmartPointer<Sprite>(new Sprite(animations));
}

// Records the index after each update, so the first entry is the result of one step and the
// starting frame is not in the list.
std::vector<int> Play(Sprite& sprite, int updates, float dt) {
    std::vector<int> shown;
    for (int i = 0; i < updates; ++i) {
        sprite.Update(dt);
        shown.push_back(sprite.GetCurrentFrameIndex());
    }
    return shown;
}

} // namespace

TEST(Sprite, PlaybackFollowsLoopRangeDelaysAndStops) {
    struct Case {
        const char* name;
        int frames;
        int loopStart;
        int loopEnd;
        bool loop;
        float speed;
        std::vector<int> expected;
    };
    // Delay 0.1 s and steps of 0.15 s: every update advances exactly one frame.
    const Case cases[] = {
        {"loop range 2..4 never shows frame 5", 6, 2, 4, true, 1.0f, {1, 2, 3, 4, 2, 3, 4, 2}},
        {"whole strip loops", 3, 0, 2, true, 1.0f, {1, 2, 0, 1, 2, 0}},
        {"no loop stops on the last frame", 3, 0, 2, false, 1.0f, {1, 2, 2, 2, 2}},
        {"speed 0 never moves", 3, 0, 2, true, 0.0f, {0, 0, 0, 0}},
        {"half speed needs two updates", 3, 0, 2, true, 0.5f, {0, 1, 1, 2}},
        // Loop ranges from scripts or saved games are forced inside the frames.
        {"loop end past the frames", 3, 1, 40, true, 1.0f, {1, 2, 1, 2, 1}},
        {"negative loop start", 3, -7, 1, true, 1.0f, {1, 0, 1, 0}},
        {"start after end", 4, 3, 1, true, 1.0f, {1, 1, 1}},
    };
    // The loop range belongs to the animation and the play state to the sprite, so each row builds
    // both anew and nothing carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto animation = MakeAnimation(c.frames, 0.1f);
        // Both bounds are stored before playback, and the odd ones show only in the frames played.
        // With 3 frames, an end of 40 acts as 2, giving 1, 2, 1, 2. With start 3 and end 1, the
        // range shrinks to frame 1 alone, which then repeats.
        animation->SetLoopStartingFrame(c.loopStart);
        animation->SetLoopEndingFrame(c.loopEnd);
        auto sprite = MakeSprite({animation});
        sprite->SetLoop(c.loop);
        // At half speed a step of 0.15 s counts as 0.075 s: the first update stays below the 0.1 s
        // delay and the second passes it. The third shows frame 1 again because the timer starts
        // over at each advance; keeping the 0.05 s left over would give 0.125 s and move on too
        // early.
        sprite->SetAnimationSpeed(c.speed);
        sprite->SetPlaying(true);
        EXPECT_EQ(Play(*sprite, static_cast<int>(c.expected.size()), 0.15f), c.expected);
    }
}

// Relies on a new sprite looping over its whole strip by default. With two frames, updates 1 and 3
// move to frame 1 and updates 2 and 4 wrap to frame 0, so the flag has to drop again on the update
// after each wrap.
TEST(Sprite, EndOfAnimationIsRaisedForOneUpdateAtEachWrap) {
    auto sprite = MakeSprite({MakeAnimation(2, 0.1f)});
    sprite->SetPlaying(true);
    std::vector<bool> ends;
    for (int i = 0; i < 4; ++i) {
        sprite->Update(0.15f);
        ends.push_back(sprite->IsEndOfAnimation());
    }
    EXPECT_EQ(ends, (std::vector<bool>{false, true, false, true}));
}

TEST(Sprite, ZeroDelayStillLastsOneUpdateAndExcessTimeIsDropped) {
    auto sprite = MakeSprite({MakeAnimation(4, 0.0f)});
    sprite->SetPlaying(true);
    // A step of 0 leaves the timer at 0, which is not greater than the delay of 0, so the frame
    // stays.
    sprite->Update(0.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0) << "the timer must exceed the delay";
    sprite->Update(10.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1) << "at most one frame per update";
}

TEST(Sprite, PlayAfterEndRestartsAndAfterPauseResumes) {
    auto sprite = MakeSprite({MakeAnimation(3, 0.1f)});
    sprite->SetLoop(false);
    sprite->SetPlaying(true);
    // Two updates reach frame 2, the last one; the third finds no frame to go to, stops playback
    // and raises the end flag.
    Play(*sprite, 3, 0.15f);
    ASSERT_FALSE(sprite->IsPlaying());
    ASSERT_TRUE(sprite->IsEndOfAnimation());
    // Starting again at the end rewinds to frame 0 at once, before any update.
    sprite->SetPlaying(true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);

    sprite->Update(0.15f);
    sprite->Pause();
    EXPECT_TRUE(sprite->IsPaused());
    // A paused sprite ignores time: this step would otherwise move it from frame 1 to frame 2.
    sprite->Update(0.15f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
    // The same call that rewound a finished sprite keeps frame 1 here, because the sprite was only
    // paused.
    sprite->SetPlaying(true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
    // Turning playback off is a stop, not a pause: it also goes back to frame 0.
    sprite->SetPlaying(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(sprite->IsPlaying());
}

TEST(Sprite, AnimationAndFrameSelectionIgnoreIndexesOutOfRange) {
    auto sprite = MakeSprite({MakeAnimation(3, 0.1f, "walk"), MakeAnimation(2, 0.1f, "jump")});
    sprite->SetCurrentAnimationByName("jump", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1);
    EXPECT_EQ(sprite->GetCurrentAnimationName(), Core::String("jump"));
    // An unknown name selects animation 0, whereas an index out of range, tried below, leaves the
    // selection as it is.
    sprite->SetCurrentAnimationByName("nothing", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0);

    sprite->SetCurrentFrameIndex(2, false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    // 3 is the first index past the three frames of "walk" and is also past the two animations, so
    // one list serves both setters.
    for (int bad : {3, -1, 1000}) {
        sprite->SetCurrentFrameIndex(bad, true);
        EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
        sprite->SetCurrentAnimationIndex(bad, true);
        EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0);
    }
    sprite->GoToLastFrame(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    sprite->GoToFirstFrame(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
}

// The 256 x 128 sheet holds 8 columns and 2 rows of 32 x 64 cells, so a cell spans 0.125 by 0.5 in
// texture coordinates. Frame (3, 1) covers 0.375 to 0.5 across and 0.5 to 1 up.
TEST(Sprite, TextureMatrixSelectsFrameCellModulo256) {
    std::vector<SpriteFrame> frames = {{0, 0, 0.1f}, {3, 1, 0.1f}, {256, 257, 0.1f}};
    Core::SmartPointer<Renderer::ITexture> texture(new TestSupport::FakeTexture(256, 128));
    Core::SmartPointer<SpriteAnimation> animation(new SpriteAnimation(texture, 32, 64, frames));
    auto sprite = MakeSprite({animation});

    sprite->SetCurrentFrameIndex(1, true);
    Math::Matrix4x4 matrix = sprite->GetFrameTextureMatrix();
    Math::Vector3 bottomLeft = Math::TransformPoint(matrix, Math::Vector3(0, 0, 0));
    Math::Vector3 topRight = Math::TransformPoint(matrix, Math::Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(bottomLeft.x, 3 * 0.125f);
    EXPECT_FLOAT_EQ(bottomLeft.y, 0.5f);
    EXPECT_FLOAT_EQ(topRight.x, 4 * 0.125f);
    EXPECT_FLOAT_EQ(topRight.y, 1.0f);

    // Without the wrap at 256, column 256 would start at 256 * 0.125 = 32 instead of 0.
    sprite->SetCurrentFrameIndex(2, true);
    bottomLeft = Math::TransformPoint(sprite->GetFrameTextureMatrix(), Math::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(bottomLeft.x, 0.0f) << "column 256 is column 0";
    EXPECT_FLOAT_EQ(bottomLeft.y, 0.5f) << "row 257 is row 1";
}

TEST(Sprite, QueuedQuadIsFrameSizedFlippedAndAlwaysTransparent) {
    // DrawTree takes no queue argument, yet its items arrive in this one, so the queue has to
    // exist before anything is drawn.
    RenderQueue queue;
    Core::SmartPointer<Group> parent(new Group());
    // No scene update runs here, so the parent's world matrix is written directly.
    parent->GetWorldMatrix() = Math::Matrix4x4::Translation(100, 50, 0);
    auto sprite = MakeSprite({MakeAnimation(2, 0.1f)});
    // The modulation alpha of 0.1 differs from the opacity on purpose: a product of the two would
    // come out as 0.075, not 0.75.
    sprite->SetModulationColor(0.5f, 0.25f, 1.0f, 0.1f);
    sprite->SetOpacity(0.75f);
    parent->AddChild(NodePtr(sprite));

    Math::Frustum before;
    sprite->GetWorldBoundingBox(before);
    sprite->SetFlipHorizontal(true);
    sprite->SetFlipVertical(true);
    parent->DrawTree();
    ASSERT_EQ(queue.GetTransparentItems().size(), 1u);
    const RenderItem& item = queue.GetTransparentItems()[0];
    EXPECT_EQ(item.m_Mesh.Get(), queue.GetUnitQuad().Get());
    EXPECT_EQ(item.m_Effect.Get(), queue.GetQuadEffect().Get());
    EXPECT_FLOAT_EQ(item.m_Color.r, 0.5f);
    EXPECT_FLOAT_EQ(item.m_Color.a, 0.75f) << "the drawn alpha is the opacity";
    // Both flips turn the quad by 180 degrees: the unit quad's (0.5, 0.5) lands bottom-left.
    const Math::Vector3 corner = Math::TransformPoint(item.m_WorldMatrix, Math::Vector3(0.5f, 0.5f, 0));
    // The flipped corner is (-0.5, -0.5) * 64 = (-32, -32) from the parent's (100, 50), which is
    // (68, 18).
    EXPECT_FLOAT_EQ(corner.x, 100 - 32);
    EXPECT_FLOAT_EQ(corner.y, 50 - 32);

    Math::Frustum after;
    sprite->GetWorldBoundingBox(after);
    // A flip may swap which corner is which, so the extremes over all eight are compared rather
    // than corner by corner.
    float minBefore = 1e9f, minAfter = 1e9f, maxBefore = -1e9f, maxAfter = -1e9f;
    for (int i = 0; i < 8; ++i) {
        minBefore = std::min(minBefore, before.corners[i].x);
        maxBefore = std::max(maxBefore, before.corners[i].x);
        minAfter = std::min(minAfter, after.corners[i].x);
        maxAfter = std::max(maxAfter, after.corners[i].x);
    }
    EXPECT_FLOAT_EQ(minBefore, minAfter);
    EXPECT_FLOAT_EQ(maxBefore, maxAfter);

    sprite->SetVisible(false, false);
    parent->DrawTree();
    // The queue was not cleared after the first draw, so the count stays 1 only if the hidden
    // sprite adds nothing.
    EXPECT_EQ(queue.GetTransparentItems().size(), 1u);
}

// A sprite reuses its last quad and frame matrices while nothing they come from changes;
// a moved parent, another frame, a flip or a new sheet size must each show at once.
TEST(Sprite, QueuedMatricesFollowEveryChangeFromFrameToFrame) {
    RenderQueue queue;
    Core::SmartPointer<Group> parent(new Group());
    std::vector<SpriteFrame> frames = {{0, 0, 0.1f}, {1, 0, 0.1f}};
    // The raw pointer is kept to resize the sheet later; it stays valid as long as the smart
    // pointer below holds the texture.
    TestSupport::FakeTexture* sheet = new TestSupport::FakeTexture(128, 64);
    Core::SmartPointer<Renderer::ITexture> texture(sheet);
    Core::SmartPointer<SpriteAnimation> animation(new SpriteAnimation(texture, 64, 64, frames));
    auto sprite = MakeSprite({animation});
    parent->AddChild(NodePtr(sprite));

    // Clears the queue first so that item 0 belongs to this draw. EXPECT_EQ does not leave the
    // lambda, hence the default item when nothing was queued.
    auto drawn = [&]() {
        queue.Clear();
        parent->DrawTree();
        EXPECT_EQ(queue.GetTransparentItems().size(), 1u);
        return queue.GetTransparentItems().empty() ? RenderItem() : queue.GetTransparentItems()[0];
    };
    auto corner = [](const Math::Matrix4x4& matrix, float x, float y) {
        return Math::TransformPoint(matrix, Math::Vector3(x, y, 0));
    };
    EXPECT_FLOAT_EQ(corner(drawn().m_WorldMatrix, 0.5f, 0.5f).x, 32.0f);
    EXPECT_FLOAT_EQ(corner(drawn().m_TextureMatrix, 0, 0).x, 0.0f);

    parent->GetWorldMatrix() = Math::Matrix4x4::Translation(10, 20, 0);
    EXPECT_FLOAT_EQ(corner(drawn().m_WorldMatrix, 0.5f, 0.5f).x, 42.0f);
    // Each call of drawn() draws again, so this one also checks the matrix of a draw before which
    // nothing changed.
    EXPECT_FLOAT_EQ(corner(drawn().m_WorldMatrix, 0.5f, 0.5f).y, 52.0f);

    sprite->SetFlipHorizontal(true);
    EXPECT_FLOAT_EQ(corner(drawn().m_WorldMatrix, 0.5f, 0.5f).x, 10.0f - 32.0f);

    sprite->SetCurrentFrameIndex(1, true);
    // The horizontal flip is still on, yet the cell starts at 64 / 128 = 0.5 as usual: flips go
    // into the world matrix, not the texture matrix.
    EXPECT_FLOAT_EQ(corner(drawn().m_TextureMatrix, 0, 0).x, 0.5f);

    // Only the texture changes here, with no call on the sprite or animation. Frame 1 now spans 64
    // / 256 = 0.25 to 128 / 256 = 0.5.
    sheet->SetSize(256, 64);
    EXPECT_FLOAT_EQ(corner(drawn().m_TextureMatrix, 0, 0).x, 0.25f);
    EXPECT_FLOAT_EQ(corner(drawn().m_TextureMatrix, 1, 1).x, 0.5f);
}

TEST(Sprite, BadIndexesFromASavedGameAreClampedWhenUsed) {
    auto sprite = MakeSprite({MakeAnimation(3, 0.1f)});
    Core::MemoryFile out;
    sprite->Save(out);
    // Saved with the parent record "no parent"; patch current frame and animation.
    std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // The offsets count back from the end of the record, past the animations of varying length in
    // front. Any change to what Save writes from the current frame onwards shifts them.
    const std::size_t flags = bytes.size() - 6;
    const std::size_t animationIndex = flags - 4;
    const std::size_t frameIndex = animationIndex - 4;
    // Sets the low byte of a little-endian integer. The sprite was saved on frame 0, so the upper
    // bytes are already zero and the value becomes 64.
    bytes[frameIndex] = 0x40;  // frame 64 of 3
    bytes[frameIndex + 3] = 0x00;
    bytes[flags + 2] = 1;  // playing

    Core::MemoryFile in(bytes.data(), bytes.size());
    Core::SmartPointer<Sprite> loaded(new Sprite());
    loaded->Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded->GetAnimationsCount(), 1);
    EXPECT_EQ(loaded->GetCurrentFrame().column, 2) << "the last frame stands in for frame 64";
    loaded->Update(0.15f);
    EXPECT_EQ(loaded->GetCurrentFrameIndex(), 0) << "advancing past the clamped last frame wraps";

    // A current animation outside the list draws and updates nothing.
    bytes[animationIndex] = 9;
    Core::MemoryFile again(bytes.data(), bytes.size());
    Core::SmartPointer<Sprite> other(new Sprite());
    other->Load(again);
    other->Update(0.15f);
    EXPECT_EQ(other->GetCurrentFrame().column, 0);
    EXPECT_EQ(other->GetCurrentAnimationName(), Core::String());
}

TEST(Sprite, AnimationRecordWithTooManyFramesFailsCleanly) {
    Core::MemoryFile out;
    // The record claims a million frames but ends four bytes after the count. Loading has to mark
    // the file as failed and leave the animation without frames, not with a partly filled list.
    out.WriteInt32(1000000);
    out.WriteInt32(0);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<SpriteAnimation> animation(new SpriteAnimation());
    animation->Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(animation->GetFramesCount(), 0);
}
