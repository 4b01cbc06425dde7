// The code of every vine family (Vines and Vines_a to Vines_e), written once over the
// family's class T: T names the family's prefix and lowest segment number (kPrefix,
// kLastSegment); the members it works on (`nail`, `spring`, `lastIndex`, `index`,
// `paused`) are the one set every family has from Vines.
#pragma once

#include "core/String.h"
#include "framework/FindObject.h"
#include "framework/Sprite.h"

#include <cstdint>

namespace Physics2D {
class Joint;
}

namespace VineChain {

// The pull and drag every segment hangs under.
constexpr float kGravity = 60.0f;
constexpr float kLinearDrag = 0.001f;

// The family prefix followed by the decimal number ("vine" and 7 give "vine7").
Core::String SegmentName(const char* prefix, std::int32_t number);

// The pin of the top segment to the world at its place; null when it has no body.
Physics2D::Joint* Nail(Kelvane::GameObject& top);
// The spring from `upper` (first body) to `lower` at `upper`'s place.
Physics2D::Joint* Spring(Kelvane::GameObject& upper, Kelvane::GameObject& lower);
// Gravity 60 downwards and a linear drag of 0.001, added to what the segment carries.
void AddHangingForces(Kelvane::GameObject& segment);
// The top segment does not collide with collision Z 1 (the character climbing it).
void IgnoreClimber(Kelvane::GameObject& top);
// The segment's part of the game pause: true while it is held still.
bool HoldWhilePaused(Kelvane::GameObject& segment, bool& paused);

template <class T>
bool IsTop(const T& segment) {
    return segment.GetName() == SegmentName(T::kPrefix, 0);
}

// A segment's start: every segment learns the family's lowest number; the top segment
// nails itself, numbers the chain, springs each segment to the next one (unless it already
// has its spring) and hangs every segment under gravity and drag. A segment missing from
// the level ends the chain there: the segments above it are still joined.
template <class T>
void Start(T& segment) {
    segment.paused = false;
    segment.lastIndex = T::kLastSegment;
    if (!IsTop(segment)) return;
    segment.nail = Nail(segment);
    segment.index = 0;
    IgnoreClimber(segment);
    for (std::int32_t number = 0; number <= T::kLastSegment; ++number) {
        T* current = Kelvane::FindObject<T>(SegmentName(T::kPrefix, number));
        if (current == nullptr) return;
        AddHangingForces(*current);
        if (current->spring != nullptr || number >= T::kLastSegment) continue;
        T* next = Kelvane::FindObject<T>(SegmentName(T::kPrefix, number + 1));
        if (next == nullptr) return;
        next->index = number + 1;
        current->spring = Spring(*current, *next);
    }
}

// A segment's frame: the top segment stays upright, paused or not; then the pause.
template <class T>
void Step(T& segment) {
    if (IsTop(segment)) segment.SetRotationAngle(0.0f);
    HoldWhilePaused(segment, segment.paused);
}

} // namespace VineChain
