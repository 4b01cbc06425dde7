/*
 * Builds a small playable level in code and drives it frame by frame for the tests. Start gives
 * the harness a Stage factory, and the frames it then runs call CreateLevel, which lays the
 * segments and adds the named objects the options ask for. The fixture's methods look those
 * objects up again by name on each call, so the names set in CreateLevel and those in the lookups
 * must stay the same. A throw needs the calls in order: Start, then PickUp on the lying spear,
 * then Throw on the held one.
 */
#include "SpearTestSupport.h"

#include "collision/CollisionActor.h"
#include "collision/DynamicObject.h"
#include "collision/KelRect.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"
#include "framework/SpriteAnimation.h"
#include "framework/Viewport.h"
#include "game/app/cursorClass.h"
#include "physics/MassProperties.h"
#include "tests/support/FakeTexture.h"

#include <cstdint>
#include <vector>

namespace SpearTest {

namespace {

using Core::SmartPointer;

// `frames` frames of 16 x 16 in one row.
SmartPointer<Kelvane::SpriteAnimation> Strip(int frames) {
    // The texture is as wide as all the frames together and each frame gets its own duration of
    // 0.1: Strip(4) makes a 64 x 16 texture and four durations.
    return SmartPointer<Kelvane::SpriteAnimation>(new Kelvane::SpriteAnimation(
        SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(16 * frames, 16, "strip.png")), frames, 1,
        std::vector<float>(static_cast<std::size_t>(frames), 0.1f)));
}

// `count` animations of `frames` frames each, stopped.
void GiveAnimations(Kelvane::Sprite& sprite, int count, int frames) {
    // `held` keeps a reference to each strip while `animations` carries bare pointers. Without it
    // a strip would lose its last reference at the end of its loop pass, before SetAnimations sees
    // it.
    std::vector<SmartPointer<Kelvane::SpriteAnimation>> held;
    std::vector<Kelvane::SpriteAnimation*> animations;
    for (int i = 0; i < count; ++i) {
        held.push_back(Strip(frames));
        animations.push_back(held.back().Get());
    }
    sprite.SetAnimations(animations);
    sprite.Play(false);
}

// An outline of one circle around the middle, whatever the rotation, for every
// animation and frame of a sprite of up to 14 animations of 24 frames.
Collision2D::CollisionActor* CircleOutline(float radius) {
    // One frame object is added 24 times and one animation object 14 times, so each index pair in
    // that range leads to the same circle. The counts cover the largest sprite given a body here,
    // the real character with 14 animations of 24 frames. A change to the shared frame would show
    // in all of them.
    auto* frame = new Collision2D::CollisionFrame();
    frame->AddCircle(Math::Point2D(0.0f, 0.0f), radius, 0, true);
    // The box just encloses the circle: radius 16 gives -16 to 16 on both axes.
    frame->SetBoundingRectangle(Collision2D::KelRect(radius, -radius, radius, -radius), true);
    auto* animation = new Collision2D::CollisionAnimation();
    for (int i = 0; i < 24; ++i) animation->AddFrame(frame);
    auto* actor = new Collision2D::CollisionActor();
    for (int i = 0; i < 14; ++i) actor->AddAnimation(animation);
    return actor;
}

// A body of mass 1 and a collision circle that meets the static segments (Z 0).
void GiveBody(Kelvane::Sprite& sprite, float radius, Kelvane::Layer& layer) {
    // Collision assets go at every level switch: each build brings its own.
    Kelvane::Game& game = *Kelvane::Game::GetInstance();
    game.AddCollisionAsset(CircleOutline(radius));
    auto* collision = new Collision2D::DynamicObject();
    collision->SetCollisionType(1);
    collision->SetCanCollid(0, true);
    // back() is the outline only because it was added just above; nothing else may add an asset in
    // between. The index set below is taken from the same last entry.
    collision->AddCollisionData(game.GetCollisionAssets().back(), 0, 0);
    // The layer id comes from the argument, not from the sprite: both callers give the body first
    // and add the sprite to the layer afterwards.
    sprite.AddCollision(*collision, layer.GetCollisionLayerId());
    sprite.SetCollisionActorIndex(static_cast<std::int32_t>(game.GetCollisionAssets().size() - 1));
    sprite.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0);
}

// Ignores the level index and builds the same stage for whichever level the game asks for.
class Stage : public Kelvane::LevelFactory {
public:
    explicit Stage(const StageOptions& options) : m_Options(options) {}

    std::uint32_t GetLevelsCount() override { return 7; }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }

    Kelvane::Level* CreateLevel(std::uint32_t) override {
        auto* level = new Kelvane::Level();
        level->SetName("Level0");
        SmartPointer<Kelvane::Layer> play(new Kelvane::Layer(0.0f, true));
        SmartPointer<Kelvane::Layer> front(new Kelvane::Layer(1.0f, false));
        level->AppendLayer(*play);
        level->AppendLayer(*front);
        // AddSprite puts its sprites in this layer, so the pointer must be set before the first
        // call to it. A rebuilt level replaces it.
        m_Layer = play.Get();
        // A grid over the whole stage, so that the static segments are met everywhere.
        play->SetCollisionProperties(Math::Point2D(-3200.0f, -800.0f), 9600, 2400);
        // The order of the end points decides which side is solid. The ground runs left to right,
        // so its left-hand side is up; the wall runs upward and faces left. The ceiling runs right
        // to left to face down, and the pit wall runs downward to face right.
        play->AddStaticSegment(Math::Point2D(-3000.0f, kGroundY), Math::Point2D(6000.0f, kGroundY), 0, 0);
        // The last argument tells the kinds apart: 0 for ground, 2 for this wall, 3 for the
        // out-of-play segments.
        play->AddStaticSegment(Math::Point2D(kWallX, kGroundY), Math::Point2D(kWallX, 600.0f), 0, 2);
        play->AddStaticSegment(Math::Point2D(-3000.0f, kPitY), Math::Point2D(6000.0f, kPitY), 0, 3);
        // A segment meets what comes at it from its left-hand side.
        if (m_Options.ceiling)
            play->AddStaticSegment(Math::Point2D(900.0f, kCeilingY), Math::Point2D(0.0f, kCeilingY), 0, 0);
        if (m_Options.pitWall)
            play->AddStaticSegment(Math::Point2D(kPitWallX, 600.0f), Math::Point2D(kPitWallX, kGroundY), 0, 3);

        auto* camera = new Camera0Class();
        camera->SetName("camera0");
        camera->MakeActiveListener();
        play->AddGameObject(camera);
        // The view has the size of the client area set in Start. AimAt relies on that: it shifts
        // by the camera's position and does not scale.
        SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(0, 0, 800, 600));
        view->SetCamera(camera);
        level->AppendViewport(*view);

        CharacterClass* character = m_Options.realCharacter ? new CharacterClass() : new PuppetCharacter();
        character->SetName("character");
        // Throw shows animation 5 at frame 3, which is the last of the puppet's four frames, so
        // the puppet can't have fewer.
        GiveAnimations(*character, 14, m_Options.realCharacter ? 24 : 4);
        character->SetPositionXY(m_Options.characterX, m_Options.characterY);
        // The puppet gets no body, so it is placed by its position alone.
        if (m_Options.realCharacter) GiveBody(*character, 16.0f, *play);
        play->AddGameObject(character);

        AddSpear(*play);

        auto* cursor = new cursorClass();
        cursor->SetName("cursor");
        GiveAnimations(*cursor, 1, 5);
        play->AddGameObject(cursor);
        AddSprite("yesno", 1, -1.0f, 660.0f);
        AddSprite("spearArrow", 2, 0.0f, 0.0f)->SetVisible(false);
        for (const char* hint : {"leftHint", "leftArrow", "rightHint", "rightArrow"}) AddSprite(hint, 1, 0.0f, 0.0f);

        auto* touch = new Kelvane::ParticleSystem(Core::String("spearTouch.png"), 8, 16.0f, Math::Vector2D(0.0f, -9.8f));
        touch->SetName("spearTouch");
        touch->SetPositionXY(-40.0f, -30.0f);
        touch->SetVisible(false);
        play->AddGameObject(touch);

        if (m_Options.bull) {
            auto* bull = new PuppetBull();
            bull->SetName("bull");
            GiveAnimations(*bull, 5, 4);
            bull->SetPositionXY(m_Options.bullX, -150.0f);
            bull->calm = true;
            play->AddGameObject(bull);
        }
        if (m_Options.trees) {
            auto* tree = new PuppetTree();
            tree->SetName("tree");
            play->AddGameObject(tree);
            for (const char* name : {"tree0", "tree1"}) {
                auto* bullTree = new PuppetBullTree();
                bullTree->SetName(name);
                play->AddGameObject(bullTree);
            }
        }
        if (m_Options.sounds) {
            for (const char* name : {"spearLanding", "stompFast", "stompWalk"}) {
                const std::string path = WriteTone(name, 2.0f);
                // Looping: the tone plays in real time while the frames run at the
                // machine's speed, so a started sound is still heard at the check however
                // slowly the frames between came.
                auto* sound = new Kelvane::Sound(Core::String(path.c_str()), 0, 10.0f, true, 0.0f, true);
                sound->SetName(name);
                play->AddGameObject(sound);
            }
        }
        if (m_Options.fire) {
            auto* fire = new Kelvane::Sound();
            fire->SetName("firesound");
            play->AddGameObject(fire);
            auto* source = new Kelvane::ParticleSystem();
            source->SetName("fire0");
            source->SetPositionXY(m_Options.fireX, -150.0f);
            play->AddGameObject(source);
        }
        return level;
    }

private:
    // Returns the sprite already in the layer, so that a caller can change it further, as the
    // arrow is hidden.
    Kelvane::Sprite* AddSprite(const char* name, int frames, float x, float y) {
        auto* sprite = new Kelvane::Sprite();
        sprite->SetName(name);
        GiveAnimations(*sprite, 1, frames);
        sprite->SetPositionXY(x, y);
        m_Layer->AddGameObject(sprite);
        return sprite;
    }

    // With its circle of radius 4 at the default height of -190, the spear's lowest point is -194,
    // 6 above the ground at -200.
    void AddSpear(Kelvane::Layer& layer) {
        auto* spear = new SpearClass();
        spear->SetName("spear");
        GiveAnimations(*spear, 1, 1);
        spear->SetPositionXY(m_Options.spearX, m_Options.spearY);
        GiveBody(*spear, 4.0f, layer);
        layer.AddGameObject(spear);
    }

    // A copy, because levels are built in later frames and the constructor's argument may be a
    // temporary.
    StageOptions m_Options;
    // Not an owning pointer; null until CreateLevel runs.
    Kelvane::Layer* m_Layer = nullptr;
};

// Appends the low byte first whatever the host's byte order: 8000 (0x1f40) in 4 bytes becomes 40
// 1f 00 00. Bytes of the value above `bytes` are dropped, and `bytes` must not exceed 4, the width
// of the value.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

// Two seconds give 16000 samples, so 32000 bytes of sound data and a RIFF size of 32036.
std::string WriteTone(const std::string& name, float seconds) {
    constexpr std::uint32_t kRate = 8000;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * static_cast<float>(kRate));
    std::string wave = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, then two bytes a sample.
    PutLittleEndian(wave, 36 + samples * 2, 4);
    wave += "WAVEfmt ";
    PutLittleEndian(wave, 16, 4);
    PutLittleEndian(wave, 1, 2);  // PCM
    PutLittleEndian(wave, 1, 2);  // mono
    PutLittleEndian(wave, kRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree
    // with 16-bit mono.
    PutLittleEndian(wave, kRate * 2, 4);
    PutLittleEndian(wave, 2, 2);
    PutLittleEndian(wave, 16, 2);
    wave += "data";
    // The level flips every 8 samples, so a period is 16 samples, 500 of them a second at 8000. As
    // signed 16-bit values the two levels are 8192 and -8192, centred on zero.
    PutLittleEndian(wave, samples * 2, 4);
    // A square wave of 500 Hz.
    for (std::uint32_t i = 0; i < samples; ++i) PutLittleEndian(wave, (i / 8) % 2 == 0 ? 0x2000u : 0xe000u, 2);
    return GameTest::WriteFixture(name + ".wav", wave);
}

// A failed ASSERT leaves only this function, as in the other helpers that assert; the calling test
// runs on unless it checks for a fatal failure.
void SpearStage::Start(const StageOptions& options) {
    m_Harness = std::make_unique<GameTest::GameHarness>(new Stage(options), 0);
    // The level is built, then its objects start; the character is a puppet that wakes
    // as the tests say.
    ASSERT_TRUE(Step(2));
    ASSERT_NE(Spear(), nullptr);
    ASSERT_NE(AnyCharacter(), nullptr);
    ASSERT_NE(Camera(), nullptr);
    m_Harness->Input().SetClientArea(0, 0, 800, 600);
    // The lines below go through Character(), which looks for a PuppetCharacter. Show, PickUp and
    // Throw do too, so they are for the puppet stage only.
    if (options.realCharacter) return;
    Character()->asleep = false;
    Character()->dead = false;
    Character()->controlsEnabled = true;
}

void SpearStage::TearDown() { m_Harness.reset(); }

// A world point (300, -50) with the camera at (100, 0) is pointed at as (200, -50). The result
// holds for the camera's present place only: aim again once it has moved.
void SpearStage::AimAt(float x, float y) {
    m_Harness->PointAt(x - Camera()->GetPositionX(), y - Camera()->GetPositionY());
}

// Each button state lasts one frame, so the game sees both the press and the release.
void SpearStage::Click() {
    m_Harness->SetMouseButton(0, true);
    Step();
    m_Harness->SetMouseButton(0, false);
    Step();
}

// The animation goes first, so that the frame index applies to the new animation.
void SpearStage::Show(std::int32_t animation, std::int32_t frame) {
    Character()->SetCurrentAnimationIndex(animation, false);
    Character()->SetCurrentFrameIndex(frame, false);
}

// Animation 6 is shown for a single frame, in which the spear passes to HOLDING; the character is
// then back in animation 0 before the next frame runs.
void SpearStage::PickUp() {
    Show(6);
    Step();
    Show(0);
    ASSERT_EQ(SpearState(), SpearClass::kHolding);
}

// Takes four frames: one for the game to see the aim, two for the click, and one in which frame 3
// of animation 5 releases the spear. The state must be THROWING before that pose is shown, and
// animation 0 is restored so that later frames don't see the pose again.
void SpearStage::Throw(float x, float y) {
    AimAt(x, y);
    Step();
    Click();
    ASSERT_EQ(SpearState(), SpearClass::kThrowing);
    Show(5, 3);
    Step();
    Show(0);
    ASSERT_TRUE(Spear()->flying);
}

std::int32_t SpearStage::SpearState() const { return Spear()->MovingSM->GetCurrentIndex(); }

// Looked up afresh on each call, so a level rebuilt in between gives its own spear. SpearState and
// Velocity use the result unchecked and need a running stage.
SpearClass* SpearStage::Spear() const { return Kelvane::FindObject<SpearClass>(Core::String("spear")); }
PuppetCharacter* SpearStage::Character() const {
    return Kelvane::FindObject<PuppetCharacter>(Core::String("character"));
}
CharacterClass* SpearStage::AnyCharacter() const {
    return Kelvane::FindObject<CharacterClass>(Core::String("character"));
}
Camera0Class* SpearStage::Camera() const { return Kelvane::FindObject<Camera0Class>(Core::String("camera0")); }

// Index 0 is the layer with the objects and segments, 1 the empty one in front; null when there is
// no current level.
Kelvane::Layer* SpearStage::Layer(std::uint32_t index) const {
    Kelvane::Level* level = Kelvane::GetCurrentLevel();
    return level != nullptr ? level->GetLayer(index) : nullptr;
}

Math::Vector2D SpearStage::Velocity() const {
    Math::Vector2D velocity;
    Spear()->GetVelocity(velocity);
    return velocity;
}

} // namespace SpearTest
