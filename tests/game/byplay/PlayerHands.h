// The scripted player's hands: the keys and the mouse a player uses, pressed through the
// game's injected input source, one frame at a time on the test clock. Each primitive
// (walk to a place, a running jump, squat, throw at a point) watches the game only through
// PlayerEyes and ends when what it waits for is seen, when the hero dies, or after a
// bound of frames; it tells which.
#pragma once

#include "tests/game/GameTestSupport.h"
#include "tests/game/byplay/PlayerEyes.h"

#include <cstdint>
#include <string>

namespace ByPlay {

// What a stage's play cost: frames stepped, the hero's deaths, and the times the plan
// took up its work again after one.
struct StageRecord {
    std::string stage;
    int frames = 0;
    int deaths = 0;
    int retries = 0;
};

// Where a flying spear came down through a height, as a player follows it with the eyes:
// See() once a frame.
struct FlightWatch {
    explicit FlightWatch(float height);
    void See();
    float height;
    float lastX = 0.0f;
    float lastY = 0.0f;
    bool seen = false;
    // The spear's x where it came down through `height`; NaN until it did.
    float down;
};

class PlayerHands {
public:
    PlayerHands(GameTest::GameHarness& harness, StageRecord& record, int frameBudget);

    GameTest::GameHarness& Harness() { return m_Harness; }
    StageRecord& Record() { return m_Record; }
    // The stage's frames are spent: every primitive stops.
    bool OutOfTime() const { return m_Record.frames >= m_FrameBudget; }

    // One frame (or `frames`), counting the frames and the hero's deaths.
    void Step(int frames = 1);
    // Steps until `done` holds (checked before each frame), the stage's frames run out or
    // `limit` frames ran; whether `done` held.
    template <class Predicate>
    bool StepUntil(Predicate done, int limit) {
        for (int frame = 0; frame < limit && !OutOfTime(); ++frame) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    void Hold(int engineCode, bool down);
    // Every key and the mouse button up.
    void ReleaseAll();
    // Holds the key for `frames` frames, then lets it go.
    void Tap(int engineCode, int frames = 1);

    // A hero lying asleep (every stage starts so, every respawn ends so) is woken with W;
    // a dead one is waited for until he is back. Counts a retry when he was dead. False
    // when he never got up.
    bool GetUp();
    // Walks until the hero's x is within `tolerance` of `x`; false when he stopped short
    // (a wall, a death, the bound). The keys go up at the end and he is left to stop.
    bool WalkTo(float x, float tolerance = 8.0f, int limit = 1200);
    // Walks towards `right` and, once his x passes `pressX`, presses W (a walking press
    // jumps after a short crouch), walking on in the air until he lands; false when he
    // died or never took off.
    bool RunningJump(bool right, float pressX, int limit = 240);
    // Holds S until `done` holds or `limit` frames ran.
    template <class Predicate>
    bool SquatUntil(Predicate done, int limit) {
        Hold(kSquat, true);
        const bool happened = StepUntil([&] { return done() || HeroDead(); }, limit) && done();
        Hold(kSquat, false);
        Step(4);
        return happened;
    }
    // Turns the hero to face left or right with the shortest tap of the key.
    void Face(bool left);
    // Standing still with the spear, faces the world point (x, y), points at it and clicks;
    // true once the spear flies.
    bool ThrowAt(float x, float y);
    // After ThrowAt: watches the flight until the spear lands or leaves the hand's side of
    // `x`; the spear's height where it crossed x (what a player sees of a miss), or NaN
    // when it fell short of x.
    float WatchFlightAcross(float x);
    // Walks to the spear where it lies and squats until it is in hand.
    bool PickUpSpear();

private:
    static constexpr int kSquat = CharacterClass::kSquatKey;

    GameTest::GameHarness& m_Harness;
    StageRecord& m_Record;
    int m_FrameBudget;
    bool m_WasDead = true;
    // BY_PLAY_TRACE=n in the environment prints what the player sees every n frames.
    int m_Trace = 0;
};

} // namespace ByPlay
