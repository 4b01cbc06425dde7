// The waterfall stage for its character, spear and camera: the character fixture's stage
// with the stage-1 classes in place of the bull stage's, four power frames, the climbing
// animations, no tree, and puppet vines (segments that hold still where the test puts
// them, numbered like a real vine) and other stage objects placed by the test.
#pragma once

#include "tests/game/CharacterTestSupport.h"

#include "game/app/Camera0Class_S1.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/SpearClass_S1.h"
#include "game/world/Vines.h"
#include "game/world/Vines_a.h"
#include "game/world/Vines_c.h"

#include <functional>

namespace Stage1Test {

// A vine segment that neither builds joints nor swings.
template <class Segment>
class PuppetVine : public Segment {
public:
    void OnStart() override {}
    void Update(float) override {}
};

// The stage's contents: the stage-1 classes and, through `extra`, what the test adds.
CharacterTest::StageContents Contents(std::function<void(Kelvane::Layer&)> extra = nullptr);

// A vine of `segments` puppet segments of the family `Segment` named `prefix` + number,
// hanging straight down from (x, topY), 24 apart, each with a collision box; the segments
// below the middle one stand `lowerShift` to the right (a vine swung out).
template <class Segment>
void HangVine(Kelvane::Layer& layer, const char* prefix, float x, float topY, int segments = 16,
              float lowerShift = 0.0f);

class Stage1 : public CharacterTest::CharacterStage {
public:
    void StartStage1(std::function<void(Kelvane::Layer&)> extra = nullptr) { Start(Contents(std::move(extra))); }
    CharacterClass_S1& S1() { return *Kelvane::FindObject<CharacterClass_S1>("character"); }
    SpearClass_S1& Spear1() { return *Kelvane::FindObject<SpearClass_S1>("spear"); }
    Camera0Class_S1& Camera1() { return *Kelvane::FindObject<Camera0Class_S1>("camera0"); }
    std::int32_t Animation1() { return S1().AnimationSM->GetCurrentIndex(); }
    std::int32_t Platform1() { return S1().PlatformSM->GetCurrentIndex(); }
    // From the first sleep to standing, by W.
    void WakeUp1();
    // Puts the character at (x, y) without a sweep, at rest.
    void Put(float x, float y);
};

extern template void HangVine<Vines>(Kelvane::Layer&, const char*, float, float, int, float);
extern template void HangVine<Vines_a>(Kelvane::Layer&, const char*, float, float, int, float);
extern template void HangVine<Vines_c>(Kelvane::Layer&, const char*, float, float, int, float);

} // namespace Stage1Test
