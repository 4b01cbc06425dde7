// A sprite written into an object stream and read back by a running application (under
// xvfb-run): its images found again by file name in Resources/Animations, its animation
// state and debug shapes restored, and the record written again byte for byte. A picture
// a load cannot find, of a sprite or of a particle system, is said once and drawn as nothing.
#include "framework/Sprite.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "core/Clock.h"
#include "core/File.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderQueue.h"
#include "engine/RenderingApplication.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "framework/GameServices.h"
#include "framework/ParticleSystem.h"
#include "framework/SpriteAnimation.h"
#include "physics/PhysicsEngine.h"
#include "platform/FileSystem.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using Core::SmartPointer;

namespace {

// Takes objects through a circle of writing, reading and writing again: each test saves an object
// to bytes in memory, loads those bytes into a new object, and compares that object's state and
// its own rewritten bytes with what was saved. Each test opens the core first and then an
// application, here a bare subclass that adds nothing but a constructor. The first test keeps its
// images on disk for the load, the second deletes its image between saving and loading, and the
// third names one it never creates. The last two also capture stderr around repeated loads and
// look at the render queue after a draw.
class PlainApplication : public Engine::RenderingApplication {
public:
    explicit PlainApplication(const Engine::ApplicationSettings& settings) : RenderingApplication(settings) {}
};

// Goes through WriteObject, so the bytes are in the form that ReadObject takes. They are copied
// out because the file ends with this call.
std::vector<std::uint8_t> Written(Core::Object& object) {
    Core::MemoryFile file;
    file.WriteObject(&object);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST(SpriteRecordsWithImages, ASavedSpriteReloadsItsImagesByNameAndWritesTheSameRecord) {
    // Declared before everything else, so it is destroyed last, after the application, the engines
    // and the objects made below.
    Core::CoreScope core;
    PlainApplication application(Engine::ApplicationSettings(64, 64, 60, 0, false, false));
    // A wrong folder on purpose. The sheets below are opened by full path and do not need it, and
    // the check on the resource path after the load can pass only if something has replaced this
    // value.
    application.SetResourcePath("elsewhere");
    // Sheets in the game's own folder, under names no other test uses.
    const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Animations";
    std::filesystem::create_directories(folder);
    // The process id keeps test runs going on at the same time from writing or removing each
    // other's files.
    const std::string stem = "spriterecord-" + std::to_string(::getpid());
    DrawTest::Picture walkSheet(32, 16);
    walkSheet.Fill(0, 0, 32, 16, 255, 255, 255, 255);
    // The two sheets differ in width, 32 against 48, so the width of a reloaded texture tells
    // which file it came from.
    DrawTest::Picture jumpSheet(48, 16);
    const std::string walkFile = stem + "-walk.png";
    const std::string jumpFile = stem + "-jump.png";
    DrawTest::WritePng((folder / walkFile).string(), walkSheet);
    DrawTest::WritePng((folder / jumpFile).string(), jumpSheet);

    Collision2D::CollisionEngine collision;
    collision.AddLayer();
    Physics2D::PhysicsEngine physics;
    // Slot 0 stays null and the actor sits in slot 1, so a load that fell back to the first slot
    // would not find it.
    std::vector<Collision2D::CollisionActor*> actors(2, nullptr);
    actors[1] = new Collision2D::CollisionActor();
    auto* shapes = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    // Two segments and one circle: the counts of debug shapes expected further down come from this
    // frame.
    frame->AddLineSegment(Math::Point2D(0.0f, 0.0f), Math::Point2D(4.0f, 0.0f), 1, true);
    frame->AddLineSegment(Math::Point2D(0.0f, 1.0f), Math::Point2D(4.0f, 1.0f), 2, true);
    frame->AddCircle(Math::Point2D(1.0f, 1.0f), 3.0f, 3, true);
    shapes->AddFrame(frame);
    actors[1]->AddAnimation(shapes);
    // The services hold plain pointers to locals of this test, so they have to be cleared before
    // those locals go.
    Kelvane::GameServices services;
    services.collision = &collision;
    services.physics = &physics;
    services.collisionActors = &actors;
    Kelvane::SetGameServices(services);

    {
        // The inner scope releases the sprites and animations before the services are cleared and
        // the collision actors deleted.
        SmartPointer<Kelvane::SpriteAnimation> walk(
            new Kelvane::SpriteAnimation(Core::String((folder / walkFile).string().c_str()), 2, 1, 2, 0.1f));
        SmartPointer<Kelvane::SpriteAnimation> jump(
            new Kelvane::SpriteAnimation(Core::String((folder / jumpFile).string().c_str()), 3, 1, 3, 0.2f));
        ASSERT_NE(walk->GetEngineAnimation(), nullptr);
        walk->SetName("walk");
        jump->SetName("jump");
        jump->SetLoopStartingFrame(1);
        jump->SetLoopEndingFrame(2);
        SmartPointer<Kelvane::Sprite> sprite(new Kelvane::Sprite());
        sprite->SetAnimations({walk.Get(), jump.Get()});
        auto* object = new Collision2D::DynamicObject();
        object->AddCollisionData(actors[1], 0, 0);
        // A result of 0 would mean that the object was not taken. The layer index 0 is the one
        // layer added to the collision engine above.
        ASSERT_NE(sprite->AddCollision(*object, 0), 0u);
        // The animation has to be chosen before the frame. Walk has only frames 0 and 1, so frame
        // 2 would be refused while walk is current, and changing the animation puts the frame back
        // to 0.
        sprite->SetCurrentAnimationIndex(1, false);
        sprite->SetCurrentFrameIndex(2, false);
        sprite->SetFlipHorizontal(true);
        sprite->SetLoop(false);
        sprite->SetAnimationSpeed(1.5f);
        sprite->Play(true);
        // Pausing keeps frame 2, where Play(false) would go back to frame 0. It also gives the
        // record a state that is paused and not playing.
        sprite->Pause();
        sprite->SetHUDObject(true);
        sprite->SetCollisionActorIndex(1);
        sprite->SetCollisionDataColor(Math::Color(0.0f, 1.0f, 0.0f, 0.5f));
        sprite->SetVisibleCollisionData(true);
        collision.Update(0.016f);
        sprite->FrameUpdate(0.016f);
        // Shows that shapes exist at the moment of saving. Without this, the empty shape lists
        // after the load would prove nothing.
        ASSERT_EQ(sprite->GetLineShapesInUse(), 2);
        ASSERT_EQ(sprite->GetCircleShapesInUse(), 1);

        const std::vector<std::uint8_t> first = Written(*sprite);
        Core::MemoryFile in(first.data(), first.size());
        SmartPointer<Core::Object> read(in.ReadObject());
        ASSERT_FALSE(in.HasFailed());
        auto* loaded = dynamic_cast<Kelvane::Sprite*>(read.Get());
        ASSERT_NE(loaded, nullptr);
        // Comparing whole records also covers fields that have no check of their own below. The
        // bytes match although the saved sprite has three shapes and the loaded one has none, so
        // the record cannot depend on the live shapes.
        EXPECT_EQ(Written(*loaded), first);

        // The images come from the animations folder under the resource path.
        EXPECT_EQ(application.GetResourcePath(),
                  Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\Animations"));
        ASSERT_EQ(loaded->GetAnimationsCount(), 2);
        const auto loadedJump = loaded->GetEngineSprite()->GetAnimation(1);
        ASSERT_TRUE(loadedJump->GetTexture());
        // 48 is the jump sheet's width; 32 would mean that the walk sheet had been attached to
        // animation 1.
        EXPECT_EQ(loadedJump->GetTexture()->GetWidth(), 48);
        EXPECT_EQ(loadedJump->GetTexture()->GetName(),
                  application.GetResourcePath() + Core::String("\\") + Core::String(jumpFile.c_str()));
        EXPECT_EQ(loadedJump->GetName(), Core::String("jump"));
        EXPECT_EQ(loadedJump->GetLoopStartingFrame(), 1);
        EXPECT_EQ(loaded->GetCurrentAnimationIndex(), 1);
        EXPECT_EQ(loaded->GetCurrentFrameIndex(), 2);
        EXPECT_TRUE(loaded->GetFlipHorizontal());
        EXPECT_FALSE(loaded->GetLoop());
        EXPECT_FLOAT_EQ(loaded->GetAnimationSpeed(), 1.5f);
        EXPECT_TRUE(loaded->IsPaused());
        EXPECT_FALSE(loaded->IsPlaying());
        EXPECT_TRUE(loaded->IsHUDObject());
        EXPECT_EQ(loaded->GetCollisionActorIndex(), 1);
        EXPECT_TRUE(loaded->GetVisibleCollisionData());
        EXPECT_FLOAT_EQ(loaded->GetCollisionDataColor().a, 0.5f);
        // The shapes showing the collision data are not in the record: the flag above draws
        // them anew (tests/game/CollisionDisplayLoadTest.cpp).
        EXPECT_TRUE(loaded->GetLineShapes().empty());
        EXPECT_TRUE(loaded->GetCircleShapes().empty());
        EXPECT_EQ(loaded->GetLineShapesInUse(), 0);
        // The loaded sprite owns the collision object again, bound to actor 1.
        EXPECT_EQ(object->GetOwner(), loaded);
        EXPECT_EQ(object->GetCollisionActor(), actors[1]);
        // Detaches the object while the collision engine and the services are still in place.
        loaded->RemoveCollision();
    }

    // Cleared first, so that the services no longer point at the actors when these are deleted on
    // the next line.
    Kelvane::ClearGameServices();
    Collision2D::DeleteCollisionAssets(actors);
    std::filesystem::remove(folder / walkFile);
    std::filesystem::remove(folder / jumpFile);
}

// A record naming a picture the folder no longer holds: said once by name however often it
// is read, drawn as nothing (not the renderer's stand-in pattern), and written again with
// the same name.
TEST(SpriteRecordsWithImages, APictureALoadCannotFindIsReportedOnceAndDrawnAsNothing) {
    Core::CoreScope core;
    PlainApplication application(Engine::ApplicationSettings(64, 64, 60, 0, false, false));
    RenderQueue drawn;
    RenderQueue* queue = &drawn;
    // The record below is of the engine's animation alone, with no framework sprite around it, so
    // the test itself sets the folder in which the picture is looked up.
    application.SetResourcePath(Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\Animations"));
    const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Animations";
    std::filesystem::create_directories(folder);
    const std::string file = "spriterecord-gone-" + std::to_string(::getpid()) + ".png";
    DrawTest::Picture sheet(16, 16);
    sheet.Fill(0, 0, 16, 16, 255, 0, 0, 255);
    DrawTest::WritePng((folder / file).string(), sheet);
    SmartPointer<Kelvane::SpriteAnimation> animation(
        new Kelvane::SpriteAnimation(Core::String((folder / file).string().c_str()), 1, 1, 1, 0.1f));
    // The picture must still exist up to here, so that the animation is made with its texture. It
    // is removed only once the record has been taken.
    const std::vector<std::uint8_t> record = Written(*animation->GetEngineAnimation());
    std::filesystem::remove(folder / file);

    ::testing::internal::CaptureStderr();
    std::vector<SmartPointer<Core::Object>> reads;
    // Each pass opens the record anew, since reading moves a file's position forward. Three reads
    // are enough to show a message that repeats.
    for (int i = 0; i < 3; ++i) {
        Core::MemoryFile in(record.data(), record.size());
        reads.emplace_back(in.ReadObject());
        // A missing picture is not a damaged record: the stream must stay good, so that whatever
        // follows in it can still be read.
        ASSERT_FALSE(in.HasFailed());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The first and last places of the name are equal when it occurs once, but also when it does
    // not occur at all, since both searches then give npos. The next check rules that case out.
    // With the name at 20 and again at 90, this one fails.
    EXPECT_EQ(said.find(file), said.rfind(file)) << said;
    EXPECT_NE(said.find(file), std::string::npos) << said;

    auto* loaded = dynamic_cast<Engine::SpriteAnimation*>(reads[0].Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPictureMissing());
    EXPECT_FALSE(loaded->GetTexture());
    // The name has to survive without a texture to take it from, or saving the game again would
    // lose the picture for good.
    EXPECT_EQ(Written(*loaded), record) << "a save made meanwhile still names the picture";

    Engine::Sprite sprite({SmartPointer<Engine::SpriteAnimation>(loaded)});
    // Emptied just before drawing, so that anything found in the queue afterwards comes from this
    // one Draw.
    queue->Clear();
    sprite.Draw();
    EXPECT_TRUE(queue->GetOpaqueItems().empty() && queue->GetTransparentItems().empty() &&
                queue->GetScreenSpaceItems().empty());
}

// The same for a particle system's picture, looked up in Resources/ParticleSystems: the
// stand-in pattern would draw every particle as a grey square.
TEST(SpriteRecordsWithImages, AParticlePictureALoadCannotFindIsReportedOnceAndDrawnAsNothing) {
    Core::CoreScope core;
    PlainApplication application(Engine::ApplicationSettings(64, 64, 60, 0, false, false));
    RenderQueue drawn;
    RenderQueue* queue = &drawn;
    // No file of this name is ever written, so there is nothing to remove at the end.
    const std::string file = "particlerecord-gone-" + std::to_string(::getpid()) + ".png";
    // Made before the capture starts, so whatever its constructor prints is not counted with the
    // messages of the loads.
    SmartPointer<Kelvane::ParticleSystem> system(
        new Kelvane::ParticleSystem(Core::String(file.c_str()), 8, 64.0f, Math::Vector2D()));
    Core::MemoryFile out;
    // Save writes the system's own part without going through WriteObject, so the bytes have to be
    // read by calling Load on a system that already exists, as the loop does.
    system->Save(out);
    const std::vector<std::uint8_t> record(out.GetData(), out.GetData() + out.GetSize());

    ::testing::internal::CaptureStderr();
    std::vector<SmartPointer<Kelvane::ParticleSystem>> reads;
    for (int i = 0; i < 3; ++i) {
        reads.emplace_back(new Kelvane::ParticleSystem());
        Core::MemoryFile in(record.data(), record.size());
        reads.back()->Load(in);
        ASSERT_FALSE(in.HasFailed());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_EQ(said.find(file), said.rfind(file)) << said;

    // A plain pointer into the first loaded system, valid as long as that system stays in the list
    // of reads.
    Engine::ParticleSystem* engine = reads[0]->GetEngineSystem();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->IsPictureMissing());
    EXPECT_FALSE(engine->GetTexture());
    Core::MemoryFile again;
    reads[0]->Save(again);
    EXPECT_EQ(std::vector<std::uint8_t>(again.GetData(), again.GetData() + again.GetSize()), record)
        << "a save made meanwhile still names the picture";

    // Shown explicitly, so that an empty queue cannot come from the system being hidden.
    engine->SetVisible(true, false);
    queue->Clear();
    engine->Draw();
    EXPECT_TRUE(queue->GetOpaqueItems().empty() && queue->GetTransparentItems().empty() &&
                queue->GetScreenSpaceItems().empty());
    // The same system with its picture there draws: the empty queue above is the fault's.
    engine->SetPictureMissing(false);
    queue->Clear();
    engine->Draw();
    // The negation asks for at least one item in one of the three lists and leaves open which.
    // Only the flag has changed since the draw that queued nothing.
    EXPECT_FALSE(queue->GetOpaqueItems().empty() && queue->GetTransparentItems().empty() &&
                 queue->GetScreenSpaceItems().empty());
}
