/*
 * Builds and drives the small game world that the creature tests run in. SetUp starts the
 * application, registers one collision actor that the placed sprites share, and makes the level,
 * its layers and a sound file. Place then equips a sprite and hands it to a layer, and Step
 * advances the world frame by frame. The fixture keeps its own reference to each object it places,
 * so that TearDown can take them down before the level and the game. Records go through memory
 * files and come back as null when reading fails.
 */
#include "tests/game/CritterTestSupport.h"
#include "tests/game/FirstVersionRecord.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "engine/SceneGraph.h"
#include "framework/Camera.h"
#include "framework/CurrentLevel.h"
#include "framework/LevelFactory.h"
#include "framework/Sound.h"
#include "framework/Viewport.h"
#include "physics/Forces.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FakeTexture.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace CritterTest {

namespace {

// Satisfies the application's need for a factory without offering a level: creation gives null and
// each name lookup fails. The fixture builds its level by hand instead.
class NoLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 7; }
    Kelvane::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
};

// One circle at the middle of every frame of `animations` animations of `frames` frames.
Collision2D::CollisionActor* MakeActor(int animations, int frames, float radius) {
    auto* actor = new Collision2D::CollisionActor();
    for (int a = 0; a < animations; ++a) {
        auto* animation = new Collision2D::CollisionAnimation();
        for (int f = 0; f < frames; ++f) {
            auto* frame = new Collision2D::CollisionFrame();
            frame->AddCircle(Math::Point2D(0.0f, 0.0f), radius, kCircleUserId, true);
            // The rectangle just encloses the circle: radius 8 gives -8 to 8 on both axes.
            frame->SetBoundingRectangle(Collision2D::KelRect(radius, -radius, radius, -radius), true);
            animation->AddFrame(frame);
        }
        actor->AddAnimation(animation);
    }
    return actor;
}

// Writes the lowest byte first whatever the machine's own order: 8000 (0x1F40) in two bytes
// becomes 40 1F. At most 4 bytes may be asked, since a shift by 32 or more is undefined for this
// type.
void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 8-bit tone of a tenth of a second.
void WriteTone(const std::string& path) {
    // 800 samples at 8000 a second make the tenth of a second.
    const std::uint32_t samples = 800;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header and then the samples, 836 in all.
    PutLittleEndian(out, 36 + samples, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);     // PCM
    PutLittleEndian(out, 1, 2);     // mono
    PutLittleEndian(out, 8000, 4);  // rate
    PutLittleEndian(out, 8000, 4);  // bytes per second
    PutLittleEndian(out, 1, 2);     // block
    PutLittleEndian(out, 8, 2);     // bits
    out.write("data", 4);
    PutLittleEndian(out, samples, 4);
    // The byte value climbs by 37 and wraps at 256: 0, 37 and on to 222, then 3.
    for (std::uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>((i * 37) & 0xFF));
}

// The actor is shared, so it needs as many animations as the sprite with the most, the character
// with 14.
constexpr int kActorAnimations = 14;
// Height from which a thrown spear comes down onto its target in one step.
constexpr float kSpearDrop = 40.0f;
// Enough for the longest strip a test gives (the monkey shows frames up to 11).
constexpr int kActorFrames = 12;

} // namespace

Core::SmartPointer<Kelvane::SpriteAnimation> Strip(int frames) {
    return Core::SmartPointer<Kelvane::SpriteAnimation>(new Kelvane::SpriteAnimation(
        Core::SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(16 * frames, 16, "strip.png")), frames, 1,
        std::vector<float>(static_cast<std::size_t>(frames), 0.1f)));
}

// Empty slots are skipped, so an index in the result is not a slot number.
std::vector<std::int32_t> ForceKinds(const Kelvane::GameObject& object) {
    std::vector<std::int32_t> kinds;
    Physics2D::PhysicsEngine* physics = Kelvane::Game::GetInstance()->GetPhysicsEngine();
    const Core::SmartPointer<Physics2D::RigidBody> body = physics->GetRigidBody(object.GetPhysicsId());
    if (!body) return kinds;
    for (const auto& force : body->GetForces().GetSlots())
        if (force) kinds.push_back(force->GetKind());
    return kinds;
}

void CritterWorld::SetUp() {
    m_Input.SetClientArea(0, 0, 800, 600);
    m_Game = std::make_unique<MyGame>(new NoLevels(), Engine::ApplicationSettings(800, 600, 60, 0, false, false), 0);
    ASSERT_EQ(GetMyGame(), m_Game.get());
    GameTest::DrawOnTinyWindow(*m_Game);
    m_Game->OnStart();
    m_Game->AddCollisionAsset(MakeActor(kActorAnimations, kActorFrames, 8.0f));
    // Takes the last index, because starting the game may already have added assets of its own.
    m_ActorIndex = static_cast<std::int32_t>(m_Game->GetCollisionAssets().size()) - 1;

    m_Level = new Kelvane::Level();
    m_World = new Kelvane::Layer(0.0f, true);
    m_Cast = new Kelvane::Layer(1.0f, false);
    // The collision grid covers every place the tests use: 6000 px square around (0, 0).
    m_World->SetCollisionProperties(Math::Point2D(-3000.0f, -3000.0f), 6000, 6000);
    // The order of these two calls makes the cast layer 0 and the world layer 1, where template
    // clones go.
    m_Level->AppendLayer(*m_Cast);
    m_Level->AppendLayer(*m_World);
    // A camera over (0, 0) showing one world unit per pixel of the 800 x 600 viewport.
    auto* camera = new Kelvane::Camera(45.0f);
    camera->SetName("camera");
    // Half the view height over the tangent of half the 45 degree angle: 300 / 0.4142 is about
    // 724, the distance at which 600 units fill 600 pixels.
    camera->SetZ(600.0f / (2.0f * std::tan(22.5f * 0.017453292f)));
    camera->UpdateNodeTransform();
    m_World->AddGameObject(camera);
    m_Objects.emplace_back(camera);
    Core::SmartPointer<Kelvane::Viewport> viewport(new Kelvane::Viewport(0, 0, 800, 600));
    viewport->SetCamera(camera);
    m_Level->AppendViewport(*viewport);
    Kelvane::SetCurrentLevel(m_Level.Get());

    // The process id keeps test processes that run at the same time from overwriting or deleting
    // each other's file.
    m_SoundPath = (std::filesystem::temp_directory_path() / ("critters-" + std::to_string(::getpid()) + ".wav")).string();
    WriteTone(m_SoundPath);
}

void CritterWorld::TearDown() {
    // Objects are taken down while their level, layers and game still exist; the references are
    // dropped after that, and the game shuts down last.
    for (auto& object : m_Objects) object->TearDown();
    m_Objects.clear();
    Kelvane::SetCurrentLevel(nullptr);
    if (m_Level) m_Level->TearDown();
    m_World = nullptr;
    m_Cast = nullptr;
    m_Level = nullptr;
    m_Game->Shutdown();
    m_Game.reset();
    // With an error code given, a file that is already gone does not throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove(m_SoundPath, ignored);
}

void CritterWorld::Place(Kelvane::Sprite& sprite, const char* name, float x, float y, const Shape& shape,
                         Kelvane::Layer& layer) {
    std::vector<Kelvane::SpriteAnimation*> animations;
    // The raw pointers passed on are borrowed from here, so these references have to last until
    // SetAnimations has run.
    std::vector<Core::SmartPointer<Kelvane::SpriteAnimation>> held;
    for (int i = 0; i < shape.animations; ++i) {
        held.push_back(Strip(shape.frames));
        animations.push_back(held.back().Get());
    }
    sprite.SetAnimations(animations);
    // Levels start their sprites' animations.
    sprite.Play(true);
    sprite.SetName(name);
    sprite.SetPositionXY(x, y);
    auto* collision = new Collision2D::DynamicObject();
    collision->AddCollisionData(m_Game->GetCollisionAssets()[static_cast<std::size_t>(m_ActorIndex)], 0, 0);
    collision->SetCanCollid(0, true);
    // Shape tests (not only rectangles), also while the object stands still.
    collision->SetCollisionType(1);
    collision->SetUpdateOnIdle(true);
    sprite.SetCollisionActorIndex(m_ActorIndex);
    // Uses the world's collision layer for cast sprites too; that is how the spear can hit a
    // creature although its own layer is never stepped.
    EXPECT_NE(sprite.AddCollision(*collision, m_World->GetCollisionLayerId()), 0u);
    // The character and the spear go without a body, so physics leaves them where a test puts
    // them.
    if (shape.body) {
        EXPECT_TRUE(sprite.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0));
    }
    layer.AddGameObject(&sprite);
    m_Objects.emplace_back(&sprite);
}

// Adds no animations, collision or body: the object must bring its own. Name and position should
// be set before the next step, which starts it.
void CritterWorld::Adopt(Kelvane::GameObject& object) {
    EXPECT_TRUE(m_World->AddGameObject(&object));
    m_Objects.emplace_back(&object);
}

SpearClass& CritterWorld::MakeSpear(float x, float y) {
    Shape shape;
    shape.animations = 2;
    shape.body = false;
    spear = AddToCast<SpearClass>("spear", x, y, shape);
    return *spear;
}

// Sets the pose and the request together, so that a creature looking at either one sees the same
// thing. MakeCharacter must have run.
void CritterWorld::Squat(bool squatting) {
    character->SetCurrentAnimationIndex(squatting ? 3 : 0, false);
    character->squatRequested = squatting;
}

void CritterWorld::PlaceCharacter(float x, float y, bool flipped) {
    // Both poses: nothing else brings the cast's collision objects up to date.
    character->SetPositionXY(x, y);
    character->SetOldPositionXY(x, y);
    character->SetFlipHorizontal(flipped);
}

void CritterWorld::ThrowSpearAt(float x, float y) {
    // Collisions are found by sweeps: the spear comes down onto the point from above
    // within the next collision step.
    spear->SetPositionXY(x, y + kSpearDrop);
    // Old and current position differ on purpose: for a target at y 200 the sweep runs from 240
    // down to 200.
    spear->SetOldPositionXY(x, y + kSpearDrop);
    spear->SetPositionXY(x, y);
    spear->SetVisible(true);
    spear->inHand = false;
    spear->flying = true;
}

void CritterWorld::AddLine(float x1, float y1, float x2, float y2, std::uint32_t userId) {
    EXPECT_NE(m_World->AddStaticSegment(Math::Point2D(x1, y1), Math::Point2D(x2, y2), 0, userId), 0u);
}

Kelvane::Sound& CritterWorld::AddSound(const char* name) {
    // Looping, so that a sound that was started still plays when a test looks.
    auto* sound = new Kelvane::Sound(Core::String(m_SoundPath.c_str()), 0, 10.0f, true, 0.0f, true);
    sound->SetName(name);
    m_World->AddGameObject(sound);
    m_Objects.emplace_back(sound);
    return *sound;
}

// The order matters: objects update first, physics then moves the bodies, and collisions are
// looked for at the new places before physics reacts to them. Transforms and scene come last, when
// positions are settled. The time step is fixed, so 30 frames are always half a second.
void CritterWorld::Step(int frames) {
    Physics2D::PhysicsEngine& physics = *m_Game->GetPhysicsEngine();
    Collision2D::CollisionEngine& collision = *m_Game->GetCollisionEngine();
    for (int frame = 0; frame < frames; ++frame) {
        m_World->Update(kDt);
        m_Level->RunPostUpdateHook1(kDt);
        m_Level->RunPostUpdateHook2(kDt);
        physics.Update(kDt);
        collision.Update(kDt);
        physics.PostCollisionUpdate(kDt);
        m_Level->UpdateNodeTransforms();
        m_Game->GetSceneGraph()->UpdateScene(kDt);
    }
}

std::vector<std::uint8_t> CritterWorld::Record(Core::Object& object, std::uint32_t version) {
    Core::MemoryFile out;
    // Set before writing, because the version decides the layout of what is written.
    out.SetRecordVersion(version);
    out.WriteObject(&object);
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

Core::SmartPointer<Core::Object> CritterWorld::ReadBack(const std::vector<std::uint8_t>& record) {
    Core::MemoryFile in(record.data(), record.size());
    Core::SmartPointer<Core::Object> object;
    in >> object;
    // A failed read may leave a partly filled object behind, so the caller gets null instead.
    if (in.HasFailed()) return Core::SmartPointer<Core::Object>();
    return object;
}

Core::SmartPointer<Core::Object> CritterWorld::ReadBackAsVersion1(const std::vector<std::uint8_t>& record,
                                                                  std::size_t stateBytes) {
    return FirstVersion::Read(record, stateBytes);
}

} // namespace CritterTest
