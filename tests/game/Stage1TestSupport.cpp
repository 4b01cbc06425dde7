/*
 * Fits the shared character stage out with the stage-1 classes and supplies the moves its tests
 * repeat. Contents returns factories rather than objects, so each build of the level makes new
 * ones, and its `extra` callback is where a test can call HangVine.
 */
#include "tests/game/Stage1TestSupport.h"

#include "collision/DynamicObject.h"

namespace Stage1Test {

CharacterTest::StageContents Contents(std::function<void(Kelvane::Layer&)> extra) {
    CharacterTest::StageContents contents;
    contents.makeCharacter = [] { return new CharacterClass_S1(); };
    contents.makeSpear = [] { return new SpearClass_S1(); };
    contents.makeCamera = [] { return new Camera0Class_S1(); };
    contents.powerFrames = 4;
    contents.characterAnimations = 15;
    contents.tree = false;
    contents.extra = std::move(extra);
    return contents;
}

// With 16 segments the middle is (16 - 1) / 2 = 7, so numbers 8 to 15 take the shift and 0 to 7
// hang straight. Number 0 is at topY and number 15 is 360 below it.
template <class Segment>
void HangVine(Kelvane::Layer& layer, const char* prefix, float x, float topY, int segments, float lowerShift) {
    for (int number = 0; number < segments; ++number) {
        auto* segment = new PuppetVine<Segment>();
        segment->SetName((std::string(prefix) + std::to_string(number)).c_str());
        segment->segmentNumber = number;
        segment->lastSegment = segments - 1;
        const float shift = number > (segments - 1) / 2 ? lowerShift : 0.0f;
        CharacterTest::AddBox(layer, segment, x + shift, topY - 24.0f * static_cast<float>(number), 4.0f, 12.0f);
        // The stage's vines hang on Z 2, which a climber stops colliding with.
        segment->GetCollisionObject()->SetZCollision(2);
    }
}

// The template's body is in this source file, so another vine class needs its own line here and a
// matching extern declaration in the header.
template void HangVine<Vines>(Kelvane::Layer&, const char*, float, float, int, float);
template void HangVine<Vines_a>(Kelvane::Layer&, const char*, float, float, int, float);
template void HangVine<Vines_c>(Kelvane::Layer&, const char*, float, float, int, float);

// The key counts only once the character rests on frame 0 with its animation stopped, hence the
// wait before the tap. The last step lets one frame pass in the standing state.
void Stage1::WakeUp1() {
    ASSERT_GE(StepUntil([&] { return S1().GetCurrentFrameIndex() == 0 && !S1().IsPlaying(); }, 200), 0);
    Tap(CharacterClass::kJumpKey);
    ASSERT_GE(StepUntil([&] { return Animation1() == CharacterClass_S1::kStand_S1; }, 200), 0);
    Step();
}

void Stage1::Put(float x, float y) {
    S1().SetOldPositionXY(x, y);
    S1().SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

} // namespace Stage1Test
