// Engine sprite: animation playback, frame selection in the sheet, culling and the
// quad it queues, and its stream record.
#include "engine/Sprite.h"

#include "core/File.h"
#include "engine/Boxes.h"
#include "engine/DrawingSize.h"
#include "engine/ObjectRecordList.h"
#include "engine/RenderQueue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Engine {

namespace {

// Plays frame animations and turns the current frame into one quad on the render queue. Update
// moves the timer and frame index on; Draw reads them, builds a world matrix from the parent's
// matrix and the frame size, culls the resulting box and fills a queue item whose texture matrix
// picks the frame's cell in the sheet. Stored animation and frame indexes may lie outside their
// lists, so playback and drawing go through GetCurrentAnimationChecked and GetClampedFrameIndex.
// Save and Load have to keep the same field order.
const Math::Matrix4x4 kIdentity;

// Matrix columns as four-float vectors: filled and stored whole, they reach memory as
// four wide stores that later wide reads can take straight from the store buffer.
typedef float Column __attribute__((vector_size(16)));

// A column is four consecutive floats, so column 3, the translation, starts at m[12]. Copying with
// memcpy asks no special alignment of the matrix.
Column LoadColumn(const Math::Matrix4x4& matrix, int column) {
    Column lanes;
    std::memcpy(&lanes, matrix.m + 4 * column, sizeof(lanes));
    return lanes;
}

void StoreColumn(Math::Matrix4x4& matrix, int column, const Column& lanes) {
    std::memcpy(matrix.m + 4 * column, &lanes, sizeof(lanes));
}

// The frustum's outside answer for a box (all eight corners behind one plane), leaving
// each plane at its first corner that is not behind: a sprite in view, the common case,
// costs a few corner tests instead of all forty-eight.
bool IsBoxOutside(const Math::ProjectionFrustum& frustum, const Math::BoxCorners& box) {
    // One plane must have all eight corners behind it. A box whose corners are behind different
    // planes counts as visible, so the test may keep a sprite that cannot be seen but does not
    // drop one that can.
    for (const Math::Plane& plane : frustum.planes) {
        int behind = 0;
        while (behind < 8 && plane.IsBehind(box.corners[behind])) ++behind;
        if (behind == 8) return true;
    }
    return false;
}

} // namespace

CORE_IMPLEMENT_CLASS(Engine::Sprite, "Engine::Sprite")

Sprite::Sprite() : m_Color(0.0f, 0.0f, 0.0f, 1.0f) { SetUnitBox(); }

Sprite::Sprite(const std::vector<Core::SmartPointer<SpriteAnimation>>& animations)
    : m_Animations(animations), m_Color(1.0f, 1.0f, 1.0f, 1.0f) {
    SetUnitBox();
}

// One unit wide and high and centred in x and y, so the frame-size scale of WriteQuadMatrix makes
// it fit the frame: a width of 64 gives -32 to 32.
void Sprite::SetUnitBox() { m_BoundingVolume.SetBox(MakeBox(-0.5f, 0.5f, -0.5f, 0.5f, -1.0f, 0.0f)); }

Core::Object* Sprite::Clone() { return ENGINE_NEW Sprite(*this); }

SpriteAnimation* Sprite::GetCurrentAnimationChecked() const {
    if (m_CurrentAnimation < 0 || m_CurrentAnimation >= GetAnimationsCount()) return nullptr;
    return m_Animations[static_cast<std::size_t>(m_CurrentAnimation)].Get();
}

std::int32_t Sprite::GetClampedFrameIndex(const SpriteAnimation& animation) const {
    // Without frames this is 0 instead of -1, which keeps the clamp's bounds in order. The
    // resulting index 0 is then not a real frame, so callers check the frame count before using
    // it.
    const std::int32_t last = std::max<std::int32_t>(animation.GetFramesCount() - 1, 0);
    return std::clamp<std::int32_t>(m_CurrentFrame, 0, last);
}

Core::SmartPointer<SpriteAnimation> Sprite::GetAnimation(std::int32_t index) const {
    if (index < 0 || index >= GetAnimationsCount()) return Core::SmartPointer<SpriteAnimation>();
    return m_Animations[static_cast<std::size_t>(index)];
}

Core::String Sprite::GetCurrentAnimationName() const {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    return animation != nullptr ? animation->GetName() : Core::String();
}

SpriteFrame Sprite::GetCurrentFrame() const {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    if (animation == nullptr || animation->GetFramesCount() == 0) return SpriteFrame();
    return animation->GetFrame(GetClampedFrameIndex(*animation));
}

void Sprite::SetCurrentAnimationIndex(std::int32_t index, bool force) {
    if (index < 0 || index >= GetAnimationsCount()) return;
    // Choosing the running animation again does not restart it unless forced, so callers may
    // repeat the request on every update.
    if (!force && index == m_CurrentAnimation) return;
    m_CurrentAnimation = index;
    // An animation without frames becomes current but leaves frame, timer and end flag as they
    // were.
    if (m_Animations[static_cast<std::size_t>(index)]->GetFramesCount() > 0) {
        m_CurrentFrame = 0;
        m_FrameTimer = 0.0f;
        m_EndOfAnimation = 0;
    }
}

void Sprite::SetCurrentAnimationByName(const Core::String& name, bool force) {
    // An unknown name selects animation 0, and among equal names the first one wins.
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < GetAnimationsCount(); ++i) {
        if (m_Animations[static_cast<std::size_t>(i)]->GetName() == name) {
            found = i;
            break;
        }
    }
    SetCurrentAnimationIndex(found, force);
}

void Sprite::SetCurrentFrameIndex(std::int32_t index, bool force) {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    if (animation == nullptr || index < 0 || index >= animation->GetFramesCount()) return;
    // Asking for the frame already shown keeps its elapsed time unless forced; the end flag is
    // cleared in both cases.
    if (force || index != m_CurrentFrame) {
        m_CurrentFrame = index;
        m_FrameTimer = 0.0f;
    }
    m_EndOfAnimation = 0;
}

void Sprite::GoToFirstFrame(bool force) {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    if (animation == nullptr || animation->GetFramesCount() == 0) return;
    if (force || m_CurrentFrame != 0) {
        m_CurrentFrame = 0;
        m_FrameTimer = 0.0f;
    }
    m_EndOfAnimation = 0;
}

void Sprite::GoToLastFrame(bool force) {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    if (animation == nullptr || animation->GetFramesCount() == 0) return;
    const std::int32_t last = animation->GetFramesCount() - 1;
    if (force || m_CurrentFrame != last) {
        m_CurrentFrame = last;
        m_FrameTimer = 0.0f;
    }
    m_EndOfAnimation = 0;
}

void Sprite::SetPlaying(bool play) {
    if (play) {
        // Only a sprite that ran to its end and stopped starts over. A paused one resumes at its
        // frame, and one already playing is not disturbed.
        if (!m_Playing && !m_Paused && m_EndOfAnimation) m_CurrentFrame = 0;
        m_Playing = 1;
        m_Paused = 0;
    } else {
        m_Playing = 0;
        m_Paused = 0;
        m_CurrentFrame = 0;
    }
}

// Keeps the current frame, where SetPlaying(false) goes back to frame 0.
void Sprite::Pause() {
    m_Playing = 0;
    m_Paused = 1;
}

void Sprite::Update(float dt) {
    // Runs before the animation is looked up, so a callback that switches animation takes effect
    // in this same update.
    RunUpdateCallback(dt);
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    if (animation == nullptr || animation->GetFramesCount() == 0) return;
    const float step = m_Speed * dt;
    if (!m_Playing) return;
    m_FrameTimer += step;
    // While playing, the end flag lasts until the next update. After an unlooped end m_Playing is
    // 0, the return above is taken and the flag stays set.
    m_EndOfAnimation = 0;
    std::int32_t frame = GetClampedFrameIndex(*animation);
    // With a delay of 0.1, speed 2 and dt 0.03 the timer goes to 0.06, then 0.12, and the second
    // update changes the frame.
    if (m_FrameTimer > animation->GetFrame(frame).delay) {
        // The excess is dropped: at most one frame advances per update.
        m_FrameTimer = 0.0f;
        ++frame;
        const std::int32_t count = animation->GetFramesCount();
        std::int32_t limit = count;
        // Unlooped, four frames give limit 4 and restart 3: stepping past frame 3 holds frame 3
        // and stops. Looping over frames 1 to 2 gives limit 3 and restart 1.
        std::int32_t restart = count - 1;
        if (m_Loop) {
            // Loop ranges come from scripts and saved games: forced inside the frames.
            limit = animation->GetClampedLoopEnd() + 1;
            restart = animation->GetClampedLoopStart();
        }
        if (frame >= limit) {
            frame = restart;
            m_EndOfAnimation = 1;
            if (!m_Loop) m_Playing = 0;
        }
    }
    m_CurrentFrame = frame;
}

Math::Matrix4x4 Sprite::GetFrameTextureMatrix() const {
    Math::Matrix4x4 matrix;
    WriteFrameTextureMatrix(matrix);
    return matrix;
}

void Sprite::WriteFrameTextureMatrix(Math::Matrix4x4& out) const {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    Renderer::ITexture* texture = animation != nullptr ? animation->GetTexture().Get() : nullptr;
    // The identity selects the whole texture, and leaving here keeps a zero width or height out of
    // the divisions below.
    if (animation == nullptr || animation->GetFramesCount() == 0 || texture == nullptr || texture->GetWidth() <= 0 ||
        texture->GetHeight() <= 0) {
        out.SetIdentity();
        return;
    }
    // The size of one cell as a fraction of the sheet. A 64 by 64 frame in a 256 by 128 sheet
    // gives u = 0.25 and v = 0.5, so column 3, row 1 starts at (0.75, 0.5).
    const float u = static_cast<float>(animation->GetFrameWidth()) / static_cast<float>(texture->GetWidth());
    const float v = static_cast<float>(animation->GetFrameHeight()) / static_cast<float>(texture->GetHeight());
    const SpriteFrame& frame = animation->GetFrame(GetClampedFrameIndex(*animation));
    // Column and row are taken modulo 256.
    const float column = static_cast<float>(static_cast<std::uint8_t>(frame.column));
    const float row = static_cast<float>(static_cast<std::uint8_t>(frame.row));
    // Translation(u * column, v * row, 0) times Scale(u, v, 1), written out: the same
    // values without a general product for every sprite drawn.
    StoreColumn(out, 0, Column{u, 0.0f, 0.0f, 0.0f});
    StoreColumn(out, 1, Column{0.0f, v, 0.0f, 0.0f});
    StoreColumn(out, 2, Column{0.0f, 0.0f, 1.0f, 0.0f});
    StoreColumn(out, 3, Column{u * column, v * row, 0.0f, 1.0f});
}

void Sprite::WriteQuadMatrix(const SpriteAnimation& animation, const Math::Matrix4x4& parentWorld,
                             Math::Matrix4x4& out) const {
    // A negative scale mirrors the quad about its origin. One flip reverses the winding of its
    // triangles; both together restore it.
    const float xs = m_FlipHorizontal ? -1.0f : 1.0f;
    const float ys = m_FlipVertical ? -1.0f : 1.0f;
    const float xScale = xs * static_cast<float>(animation.GetFrameWidth());
    const float yScale = ys * static_cast<float>(animation.GetFrameHeight());
    // parentWorld times Scale(x, y, 1) is parentWorld with its first two columns scaled:
    // the same values as the general product, in eight multiplications.
    const Column first = LoadColumn(parentWorld, 0) * xScale;
    const Column second = LoadColumn(parentWorld, 1) * yScale;
    const Column third = LoadColumn(parentWorld, 2);
    const Column fourth = LoadColumn(parentWorld, 3);
    // All four columns were read before this first store, so `out` may be the same matrix as
    // `parentWorld`.
    StoreColumn(out, 0, first);
    StoreColumn(out, 1, second);
    StoreColumn(out, 2, third);
    StoreColumn(out, 3, fourth);
}

// The frustum argument is not used: Draw does its own culling with GetCullingFrustum, which also
// serves DrawTree.
void Sprite::Render(const Math::ProjectionFrustum&) { Draw(); }
void Sprite::DrawTree() { Draw(); }

void Sprite::AddDrawingSize(DrawingSize& size) const {
    // The queue's unit quad: four corners, two triangles.
    size.AddItem(m_ScreenSpace != 0);
    size.vertices += 4;
    size.indices += 6;
}

void Sprite::Draw() {
    if (!m_Visible) return;
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    if (animation == nullptr || animation->GetFramesCount() == 0 || animation->IsPictureMissing()) return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    // The quad is placed by the parent's matrix alone; the sprite's own transform takes no part.
    // Without a parent it sits at the origin.
    const Math::Matrix4x4& parentWorld = m_Parent != nullptr ? m_Parent->GetWorldMatrix() : kIdentity;
    Math::Matrix4x4 world;
    WriteQuadMatrix(*animation, parentWorld, world);
    // Screen-space sprites skip the test, since the scene's frustum says nothing about them.
    if (!m_ScreenSpace) {
        m_BoundingVolume.Transform(world);
        const Math::ProjectionFrustum* frustum = GetCullingFrustum();
        if (frustum != nullptr && IsBoxOutside(*frustum, m_BoundingVolume.GetWorldCorners())) return;
    }
    // Requested only after culling, so a sprite out of view takes no place in the queue.
    RenderItem* item = queue->AddSharedQuad(m_ScreenSpace);
    if (item == nullptr) return;
    item->m_WorldMatrix = world;
    WriteFrameTextureMatrix(item->m_TextureMatrix);
    // Alpha comes from m_Opacity. The alpha given to SetModulationColor is stored and saved but
    // does not reach the drawn item.
    item->m_Color = Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    item->m_Texture = animation->GetTexture();
    item->m_PrimitiveType = 4;
    item->m_MeshSubset = 0;
}

void Sprite::GetWorldBoundingBox(Math::Frustum& box) {
    SpriteAnimation* animation = GetCurrentAnimationChecked();
    // Without a current animation there is no frame size to scale by, and the box is returned as
    // it last stood.
    if (animation != nullptr) {
        Math::Matrix4x4 parentWorld;
        if (m_Parent != nullptr) m_Parent->GetWorldTransform(parentWorld);
        Math::Matrix4x4 world;
        WriteQuadMatrix(*animation, parentWorld, world);
        m_BoundingVolume.Transform(world);
    }
    box = m_BoundingVolume.GetBox();
}

// The animation count and objects come first, then the playback state. Load reads by position, so
// a field added or moved here must change there too.
void Sprite::Save(Core::File& file) {
    Node::Save(file);
    file.WriteInt32(GetAnimationsCount());
    for (const auto& animation : m_Animations) file.WriteObject(animation.Get());
    file << m_Color;
    file.WriteFloat(m_Opacity);
    file.WriteFloat(m_FrameTimer);
    file.WriteFloat(m_Speed);
    file.WriteInt32(m_CurrentFrame);
    file.WriteInt32(m_CurrentAnimation);
    file.WriteByte(m_EndOfAnimation);
    file.WriteByte(m_Loop);
    file.WriteByte(m_Playing);
    file.WriteByte(m_Paused);
    file.WriteByte(m_FlipHorizontal);
    file.WriteByte(m_FlipVertical);
}

void Sprite::Load(Core::File& file) {
    Node::Load(file);
    ReadObjectRecordList(file, m_Animations);
    file >> m_Color;
    file.ReadFloat(m_Opacity);
    file.ReadFloat(m_FrameTimer);
    file.ReadFloat(m_Speed);
    // Both indexes are kept as read, even if out of range; the checked accessors deal with that on
    // use.
    file.ReadInt32(m_CurrentFrame);
    file.ReadInt32(m_CurrentAnimation);
    file.ReadByte(m_EndOfAnimation);
    file.ReadByte(m_Loop);
    file.ReadByte(m_Playing);
    file.ReadByte(m_Paused);
    file.ReadByte(m_FlipHorizontal);
    file.ReadByte(m_FlipVertical);
}

} // namespace Engine
