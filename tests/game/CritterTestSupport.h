// A world for the creature tests: the game's application, one level made current with a
// 800 x 600 viewport and two layers. Layer 1 ("world", where template clones go) holds the
// creatures and the level's static lines and is stepped every frame with the game's
// physics and collision, as the game's frame step does. Layer 0 ("cast") holds the
// character, the spear and the named helper sprites that the creatures and the character
// look up; it is never stepped, so the tests set the character's and spear's members by
// hand and only the creatures run.
// Every sprite of the world has one collision circle (user id 7) on every frame of every
// animation, in the world's collision layer, and its animation playing. Making scene
// nodes draws from the game's random numbers: tests that seed them do so after making
// their objects.
#pragma once

#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/StateFields.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelvane {
class Sound;
}

namespace CritterTest {

constexpr float kDt = 1.0f / 60.0f;
// The user id of every sprite's collision circle.
constexpr std::uint32_t kCircleUserId = 7;
// Static line user ids the creatures test.
constexpr std::uint32_t kGround = 0;
constexpr std::uint32_t kPit = 3;

// `frames` frames of 16 x 16 in one row, 0.1 s each.
Core::SmartPointer<Kelvane::SpriteAnimation> Strip(int frames);

// Kinds of the forces on an object's body (Physics2D::Force kinds), in slot order; empty
// without a body.
std::vector<std::int32_t> ForceKinds(const Kelvane::GameObject& object);

// What a record holds of a state struct (SaveFields): equal bytes, equal fields.
template <class Fields>
std::vector<std::uint8_t> FieldBytes(Fields& fields) {
    Core::MemoryFile out;
    Kelvane::SaveFields(out, fields);
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Its helpers are public: tables of cases reach them through a reference to the world.
class CritterWorld : public ::testing::Test {
public:
    // Shape of a new sprite.
    struct Shape {
        int animations = 4;
        int frames = 6;
        float radius = 8.0f;
        bool body = true;
    };

    void SetUp() override;
    void TearDown() override;

    MyGame& Game() { return *m_Game; }
    Kelvane::Level& Level() { return *m_Level; }
    Kelvane::Layer& World() { return *m_World; }
    Kelvane::Layer& Cast() { return *m_Cast; }

    // A new T named `name` at (x, y) in the world layer, which starts it at the next step.
    template <class T>
    T* Add(const char* name, float x, float y, Shape shape) {
        T* object = new T();
        Place(*object, name, x, y, shape, *m_World);
        return object;
    }
    template <class T>
    T* Add(const char* name, float x, float y) {
        return Add<T>(name, x, y, Shape());
    }
    // A sprite of the cast layer (never stepped), with a collision circle in the world.
    template <class T>
    T* AddToCast(const char* name, float x, float y, Shape shape) {
        T* object = new T();
        Place(*object, name, x, y, shape, *m_Cast);
        return object;
    }
    // Puts an object made elsewhere (a clone) in the world layer as the game does.
    void Adopt(Kelvane::GameObject& object);

    // The character "character" (14 animations, standing: animation 0, alive) at (x, y),
    // facing right, with the sprites its power display reads; the spear "spear" at (x, y),
    // lying (neither held nor flying).
    CharacterClass& MakeCharacter(float x, float y) { return MakeCharacterAs<CharacterClass>(x, y); }
    // The same with a character of a variant class (the tutorial's, a stage's).
    template <class C>
    C& MakeCharacterAs(float x, float y) {
        Shape shape;
        shape.animations = 14;
        shape.body = false;
        C* made = AddToCast<C>("character", x, y, shape);
        character = made;
        for (const char* name : {"power", "morpher", "emotion"})
            AddToCast<Kelvane::Sprite>(name, -5000.0f, -5000.0f, shape);
        made->SetCurrentAnimationIndex(0, false);
        made->dead = false;
        return *made;
    }
    SpearClass& MakeSpear(float x, float y);
    // The character squats (animation 3, squat asked) or stands (animation 0, not asked).
    void Squat(bool squatting);
    // Moves the character (no sweep); `flipped` faces it left.
    void PlaceCharacter(float x, float y, bool flipped);
    // The spear is thrown onto (x, y): marked flying, visible and moved there from 40 px
    // above, so that the next collision step sweeps it into whatever lies there.
    void ThrowSpearAt(float x, float y);

    // A static line segment of the world from (x1, y1) to (x2, y2) with that user id.
    void AddLine(float x1, float y1, float x2, float y2, std::uint32_t userId);
    // A sound object "name" of the world (a short tone, loaded whole).
    Kelvane::Sound& AddSound(const char* name);

    // One frame of the game: the layer's objects, physics, collision, contacts.
    void Step(int frames = 1);
    // Steps until `done` holds (checked before every frame) or `limit` frames ran: the
    // frames run, or -1.
    template <class Predicate>
    int StepUntil(Predicate done, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return frame;
            Step();
        }
        return done() ? limit : -1;
    }

    // The object stream of `object` (in the layout of record version `version`) and an
    // object read back from it (null when the read failed).
    static std::vector<std::uint8_t> Record(Core::Object& object,
                                            std::uint32_t version = Core::File::kNewestRecordVersion);
    static Core::SmartPointer<Core::Object> ReadBack(const std::vector<std::uint8_t>& record);
    // A record as a build before the game state wrote it: `record` (whose class's state
    // fields come last, and whose layer holds no other object with state fields) without
    // its last `stateBytes` bytes, read at record version 1.
    static Core::SmartPointer<Core::Object> ReadBackAsVersion1(const std::vector<std::uint8_t>& record,
                                                               std::size_t stateBytes);

    CharacterClass* character = nullptr;
    SpearClass* spear = nullptr;

private:
    void Place(Kelvane::Sprite& sprite, const char* name, float x, float y, const Shape& shape, Kelvane::Layer& layer);

    InputTest::FakeInputSource m_Input;
    std::unique_ptr<MyGame> m_Game;
    Core::SmartPointer<Kelvane::Level> m_Level;
    Core::SmartPointer<Kelvane::Layer> m_World;
    Core::SmartPointer<Kelvane::Layer> m_Cast;
    std::int32_t m_ActorIndex = -1;
    std::vector<Core::SmartPointer<Kelvane::GameObject>> m_Objects;
    std::string m_SoundPath;
};

} // namespace CritterTest
