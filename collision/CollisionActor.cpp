/*
 * Finds, saves, loads and frees the tree of actors, animations and frames. Save and Load share one
 * layout: the animation count, then for each animation its frame count and its frames. Load builds
 * into owning temporaries and hands plain pointers to the actor only once the whole record is
 * read. Those lists may share entries, so DeleteCollisionAssets remembers the addresses it has
 * freed.
 */
#include "collision/CollisionActor.h"

#include "core/CountedList.h"
#include "core/File.h"

#include <memory>
#include <unordered_set>

namespace Collision2D {

CollisionFrame* CollisionActor::FindFrame(std::int32_t animation, std::int32_t frame) const {
    if (animation < 0 || frame < 0 || static_cast<std::size_t>(animation) >= m_Animations.size()) return nullptr;
    const CollisionAnimation* a = m_Animations[static_cast<std::size_t>(animation)];
    if (a == nullptr || static_cast<std::size_t>(frame) >= a->GetFrameCount()) return nullptr;
    return a->GetFrame(static_cast<std::size_t>(frame));
}

// A shared frame or animation is written once for each place that lists it, so Load brings it back
// as separate copies.
void CollisionActor::Save(Core::File& file) const {
    file.WriteInt32(static_cast<std::int32_t>(m_Animations.size()));
    for (const CollisionAnimation* animation : m_Animations) {
        file.WriteInt32(static_cast<std::int32_t>(animation->GetFrameCount()));
        for (std::size_t f = 0; f < animation->GetFrameCount(); ++f) animation->GetFrame(f)->Save(file);
    }
}

namespace {

// Owns what a read creates until the whole record has been read.
struct ReadAnimation {
    // Created with the element, so sizing the vector in Load already makes one empty animation per
    // record.
    std::unique_ptr<CollisionAnimation> animation{new (__FILE__, __LINE__) CollisionAnimation()};
    std::vector<std::unique_ptr<CollisionFrame>> frames;
};

// A negative count is taken as an empty list: -3 becomes 0 and the read succeeds. A count too
// large for the bytes left fails the stream before anything is allocated for it.
bool ReadCountOrZero(Core::File& file, std::int32_t& count, std::size_t minimumRecordBytes) {
    if (!file.ReadInt32(count)) return false;
    if (count <= 0) {
        count = 0;
        return true;
    }
    if (!Core::CountFits(file, static_cast<std::uint64_t>(count), minimumRecordBytes)) {
        file.SetFailed();
        return false;
    }
    return true;
}

} // namespace

bool CollisionActor::Load(Core::File& file) {
    std::int32_t animationCount = 0;
    // An animation without frames is just its 4-byte frame count.
    if (!ReadCountOrZero(file, animationCount, 4)) return false;
    std::vector<ReadAnimation> animations(static_cast<std::size_t>(animationCount));
    for (ReadAnimation& read : animations) {
        std::int32_t frameCount = 0;
        if (!ReadCountOrZero(file, frameCount, CollisionFrame::kMinimumRecordSize)) return false;
        for (std::int32_t f = 0; f < frameCount; ++f) {
            std::unique_ptr<CollisionFrame> frame(new (__FILE__, __LINE__) CollisionFrame());
            if (!frame->Load(file)) {
                file.SetFailed();
                return false;
            }
            read.frames.push_back(std::move(frame));
        }
    }
    // Reading is over, so ownership can pass from the temporaries to the plain lists.
    for (ReadAnimation& read : animations) {
        for (auto& frame : read.frames) read.animation->AddFrame(frame.release());
        m_Animations.push_back(read.animation.release());
    }
    return true;
}

void DeleteCollisionAssets(std::vector<CollisionActor*>& actors) {
    std::unordered_set<const void*> freed;
    for (CollisionActor* actor : actors) {
        // The address is checked before it is followed, so an animation shared by two actors is
        // not touched again after the first has freed it.
        if (actor == nullptr || !freed.insert(actor).second) continue;
        for (CollisionAnimation* animation : actor->GetAnimations()) {
            if (animation == nullptr || !freed.insert(animation).second) continue;
            for (CollisionFrame* frame : animation->GetFrames()) {
                if (frame != nullptr && freed.insert(frame).second) delete frame;
            }
            delete animation;
        }
        delete actor;
    }
    actors.clear();
}

} // namespace Collision2D
