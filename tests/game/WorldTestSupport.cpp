// The stage fixture of the creature and world-object tests.
#include "tests/game/WorldTestSupport.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "framework/Game.h"
#include "framework/Sound.h"
#include "platform/FileSystem.h"
#include "framework/SpriteAnimation.h"
#include "physics/MassProperties.h"
#include "tests/support/FakeTexture.h"

namespace WorldTest {

namespace {

// Where the closed dialog waits, and where it stands open (the game pauses below y 300).
constexpr float kDialogClosedY = 660.0f;
constexpr float kDialogOpenY = 0.0f;

// A box of line segments (user id 0) around the position in every frame of every
// animation, owned by the game from then on; its index among the game's actors.
std::int32_t AddBoxActor(const Animations& animations, float halfWidth, float halfHeight) {
    auto* actor = new Collision2D::CollisionActor();
    // Clockwise, so that each side's left normal (its front) faces out.
    const Math::Point2D corners[4] = {{-halfWidth, -halfHeight},
                                      {-halfWidth, halfHeight},
                                      {halfWidth, halfHeight},
                                      {halfWidth, -halfHeight}};
    for (int frames : animations) {
        auto* animation = new Collision2D::CollisionAnimation();
        for (int i = 0; i < frames; ++i) {
            auto* frame = new Collision2D::CollisionFrame();
            // (top, left, right, bottom)
            frame->SetBoundingRectangle(Collision2D::KelRect(halfHeight, -halfWidth, halfWidth, -halfHeight), false);
            for (int side = 0; side < 4; ++side) frame->AddLineSegment(corners[side], corners[(side + 1) % 4], 0, false);
            animation->AddFrame(frame);
        }
        actor->AddAnimation(animation);
    }
    Kelvane::Game* game = Kelvane::Game::GetInstance();
    game->AddCollisionAsset(actor);
    return static_cast<std::int32_t>(game->GetCollisionAssets().size()) - 1;
}

} // namespace

Core::SmartPointer<Kelvane::SpriteAnimation> Strip(int frames) {
    return Core::SmartPointer<Kelvane::SpriteAnimation>(new Kelvane::SpriteAnimation(
        Core::SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(16 * frames, 16, "strip.png")), frames, 1,
        std::vector<float>(static_cast<std::size_t>(frames), 0.1f)));
}

void Stage::Place(Kelvane::Sprite& object, const char* name, float x, float y, const Animations& animations,
                  const Body& body, std::uint32_t layer) {
    std::vector<Core::SmartPointer<Kelvane::SpriteAnimation>> held;
    std::vector<Kelvane::SpriteAnimation*> list;
    for (int frames : animations) {
        held.push_back(Strip(frames));
        list.push_back(held.back().Get());
    }
    object.SetAnimations(list);
    object.Play(true);
    object.SetName(name);
    object.SetPositionXY(x, y);
    Kelvane::Layer& target = *m_Layers[layer];
    if (body.collision) {
        const std::int32_t actorIndex = AddBoxActor(animations, body.halfWidth, body.halfHeight);
        Collision2D::CollisionActor* actor = Kelvane::Game::GetInstance()->GetCollisionAssets()[actorIndex];
        auto* collision = new Collision2D::DynamicObject();
        collision->AddCollisionData(actor, 0, 0);
        collision->SetCollisionType(1);
        collision->SetCanCollid(0, true);
        collision->SetUpdateOnIdle(true);
        collision->SetCollisionThickness(2.0f);
        EXPECT_NE(object.AddCollision(*collision, target.GetCollisionLayerId()), 0u) << name;
        object.SetCollisionActorIndex(actorIndex);
    }
    if (body.rigidBody) {
        EXPECT_TRUE(object.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0));
    }
    EXPECT_TRUE(target.AddGameObject(&object)) << name;
}

void Stage::AddSound(const char* name) {
    Core::String path(PAL::GetExecutableDirectory());
    path += "\\Resources\\Sounds\\click1.wav";
    // Looping: the click lasts 0.1 s of real time while the frames run at the machine's
    // speed, so a sound the game started stays heard until it is stopped, at any speed.
    auto* sound = new Kelvane::Sound(path, 0, 1.0f, true, 0.0f, true);
    sound->SetName(name);
    EXPECT_TRUE(m_Layers[0]->AddGameObject(sound)) << name;
}

void Stage::AddLine(const Math::Point2D& a, const Math::Point2D& b, std::uint32_t userId) {
    EXPECT_NE(m_Layers[0]->AddStaticSegment(a, b, 0, userId), 0u);
}

Kelvane::Level* StageFactory::CreateLevel(std::uint32_t index) {
    auto* level = new Kelvane::Level();
    Core::SmartPointer<Kelvane::Layer> first(new Kelvane::Layer(0.0f, true));
    Core::SmartPointer<Kelvane::Layer> second(new Kelvane::Layer(1.0f, true));
    level->AppendLayer(*first);
    level->AppendLayer(*second);
    // The collision grid covers the stage, as a level's script sets it: objects outside it
    // would all share its edge cells.
    for (Kelvane::Layer* layer : {first.Get(), second.Get()})
        layer->SetCollisionProperties(Math::Point2D(-1000.0f, -1000.0f), 5000, 2000);
    if (index != 0) return level;
    Stage stage(*first, *second);
    stage.Add("yesno", 0.0f, kDialogClosedY, {1}, Body{0.0f, 0.0f, false, false});
    m_Fill(stage);
    return level;
}

void WorldFixture::Start(const std::function<void(Stage&)>& fill) {
    m_Harness = std::make_unique<GameTest::GameHarness>(new StageFactory(fill), 0);
    // The first frame builds the stage, the second lets its objects enter and start.
    ASSERT_TRUE(m_Harness->Step(2));
    ASSERT_EQ(m_Harness->Level(), 0u);
}

void WorldFixture::TearDown() { m_Harness.reset(); }

void WorldFixture::Frame(int frames) { m_Harness->Step(frames); }

int WorldFixture::FrameUntil(const std::function<bool()>& done, int limit) { return m_Harness->StepUntil(done, limit); }

void WorldFixture::SetPaused(bool paused) {
    Kelvane::Sprite* dialog = Find("yesno");
    ASSERT_NE(dialog, nullptr);
    dialog->SetPositionY(paused ? kDialogOpenY : kDialogClosedY);
}

bool WorldFixture::TakePlaying(const char* name) {
    Kelvane::Sound* sound = Find<Kelvane::Sound>(name);
    EXPECT_NE(sound, nullptr) << name;
    if (sound == nullptr) return false;
    const bool playing = sound->IsPlaying();
    sound->Stop();
    return playing;
}

Math::Vector2D WorldFixture::Velocity(const Kelvane::GameObject& object) {
    Math::Vector2D velocity(0.0f, 0.0f);
    object.GetVelocity(velocity);
    return velocity;
}

} // namespace WorldTest
