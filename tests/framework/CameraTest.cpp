// Cameras without scripts: the active sound listener and where the listener stands, the
// field of view in the engine camera, records, copies and the keyboard steering.
#include "framework/Camera.h"

#include "audio/SoundEngine.h"
#include "core/File.h"
#include "core/SmartPointer.h"
#include "engine/Camera.h"
#include "framework/ObjectLayer.h"
#include "input/Keyboard.h"
#include "input/VirtualKeys.h"
#include "math/Frustum.h"
#include "math/Matrix4x4.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace CameraTestFile {

using Core::SmartPointer;
using Kelvane::Camera;

namespace {

// A layer that supplies nothing but a depth; the other two overrides do nothing.
class DepthLayer : public Kelvane::ObjectLayer {
public:
    explicit DepthLayer(float z) : m_Z(z) {}
    void RenameGameObject(Kelvane::GameObject&, const Core::String&) override {}
    void RemoveGameObject(Kelvane::GameObject&) override {}
    float GetZOrder() const override { return m_Z; }

private:
    float m_Z;
};

// Every test starts and ends without an active listener: cameras let go of it when they go.
class CameraTest : public ::testing::Test {
protected:
    // The active listener is static and outlives a test, so one left behind would change which
    // camera gets it in the next. Cameras held by a test body's locals are gone before TearDown
    // runs.
    void SetUp() override { ASSERT_EQ(Camera::GetActiveListener(), nullptr); }
    void TearDown() override { EXPECT_EQ(Camera::GetActiveListener(), nullptr); }
};

// Looks at direct children only and compares by identity, so an equal copy of the node would not
// count.
bool IsChildOf(Engine::Group& group, const Engine::Node* node) {
    for (std::size_t i = 0; i < group.GetChildCount(); ++i)
        if (group.GetChild(i).Get() == node) return true;
    return false;
}

std::vector<std::uint8_t> Bytes(Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST_F(CameraTest, TheFirstCameraListensUntilItIsTornDownAndOthersWaitForMakeActiveListener) {
    // Construction takes the listener only while it is free: the first camera gets it, the second
    // finds it taken.
    SmartPointer<Camera> first(new Camera(45.0f));
    SmartPointer<Camera> second(new Camera(30.0f));
    EXPECT_EQ(Camera::GetActiveListener(), first.Get());
    EXPECT_FALSE(second->IsActiveListener());

    second->TearDown();
    EXPECT_EQ(Camera::GetActiveListener(), first.Get()) << "tearing down another camera changes nothing";
    // Asking again for a listener one already has is harmless, and so is the second TearDown
    // below.
    first->MakeActiveListener();
    first->TearDown();
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
    first->TearDown();
    EXPECT_TRUE(first->IsTornDown());

    // No hand-over: a later camera takes the free listener when it is made.
    SmartPointer<Camera> third(new Camera(60.0f));
    EXPECT_TRUE(third->IsActiveListener());
    SmartPointer<Camera> copy(static_cast<Camera*>(third->Clone()));
    EXPECT_TRUE(third->IsActiveListener()) << "a copy never takes the listener";
    // An explicit call takes the listener away from the third camera. When the copy dies the third
    // is still alive, but it does not get the listener back.
    copy->MakeActiveListener();
    copy = nullptr;
    EXPECT_EQ(Camera::GetActiveListener(), nullptr) << "a destroyed listener leaves none";
}

TEST_F(CameraTest, FieldOfViewLivesInTheEngineCameraUnderTheObjectsNode) {
    SmartPointer<Camera> camera(static_cast<Camera*>(Core::CreateByName("Kelvane::Camera")));
    ASSERT_NE(camera.Get(), nullptr);
    EXPECT_STREQ(camera->GetClassName(), "Kelvane::Camera");
    EXPECT_FLOAT_EQ(camera->GetFOV(), 45.0f);
    // Fetched once, before SetFOV, so the later check proves that the same engine camera is
    // updated and not replaced.
    const Engine::Camera& engine = *camera->GetEngineCamera();
    EXPECT_FLOAT_EQ(engine.GetFOV(), 45.0f);
    EXPECT_FLOAT_EQ(engine.GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(engine.GetFar(), 10000.0f);
    EXPECT_TRUE(IsChildOf(camera->GetNode(), &engine));

    camera->SetFOV(90.0f);
    EXPECT_FLOAT_EQ(engine.GetFOV(), 90.0f);
    // The frustum of a viewport is the engine camera's.
    Math::ProjectionFrustum ours;
    // Corners are compared exactly, since both calls must run the same computation on the same
    // field of view.
    Math::ProjectionFrustum engines;
    camera->ComputeFrustum(ours, 200, 100);
    engine.ComputeFrustum(engines, 200, 100);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ours.corners[i], engines.corners[i]) << i;
}

TEST_F(CameraTest, RecordsRoundTripAndTheLoadedFieldOfViewReachesTheEngineCamera) {
    SmartPointer<Camera> camera(new Camera(62.5f));
    SmartPointer<Camera> other(new Camera(30.0f));
    camera->SetName("Eye");
    camera->SetPosition(Math::Point2D(10.0f, -4.0f));
    Core::MemoryFile file;
    file.WriteObject(camera.Get());
    // The first camera took the listener when it was made, so its reference follows its own record
    // in this stream. On reading, that reference leads to the object already loaded, which is why
    // the record has to be read first.
    Camera::SaveActiveListener(file);
    Core::MemoryFile tornFile;
    // Torn down before writing, so that the record carries that state.
    other->TearDown();
    tornFile.WriteObject(other.Get());
    other = nullptr;

    // Another camera listens while the record is read, so only the listener's record
    // can hand it to the loaded camera.
    SmartPointer<Camera> listening(new Camera(45.0f));
    // Needed because the first camera is still alive and holds the listener; a new camera would
    // not take it by itself.
    listening->MakeActiveListener();
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    SmartPointer<Camera> loaded(dynamic_cast<Camera*>(reader.ReadObject()));
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_FALSE(loaded->IsActiveListener());
    Camera::LoadActiveListener(reader);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_TRUE(loaded->IsActiveListener());
    EXPECT_FLOAT_EQ(loaded->GetFOV(), 62.5f);
    EXPECT_FLOAT_EQ(loaded->GetEngineCamera()->GetFOV(), 62.5f);
    EXPECT_EQ(loaded->GetName(), Core::String("Eye"));
    EXPECT_FLOAT_EQ(loaded->GetPositionX(), 10.0f);
    EXPECT_FALSE(loaded->IsTornDown());

    // What was loaded saves to the bytes it was loaded from.
    Core::MemoryFile again;
    // The first file also holds the listener's reference, so both cameras are written afresh, each
    // alone in its own file, to compare records only.
    again.WriteObject(loaded.Get());
    Core::MemoryFile original;
    original.WriteObject(camera.Get());
    EXPECT_EQ(Bytes(again), Bytes(original));

    Core::MemoryFile tornReader(tornFile.GetData(), tornFile.GetSize());
    SmartPointer<Camera> tornDown(dynamic_cast<Camera*>(tornReader.ReadObject()));
    ASSERT_FALSE(tornReader.HasFailed());
    EXPECT_TRUE(tornDown->IsTornDown());
    EXPECT_FLOAT_EQ(tornDown->GetFOV(), 30.0f);
    // A camera whose record says torn down still lets go of the listener when it goes.
    tornDown->MakeActiveListener();
    // The loaded flag already says torn down, so a destructor that relied on it to skip the
    // release would leave a dangling listener.
    tornDown = nullptr;
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

TEST_F(CameraTest, LoadingTheListenerTakesCamerasOnlyAndNothingThatOnlyTheRecordMade) {
    SmartPointer<Camera> camera(new Camera(45.0f));
    SmartPointer<Kelvane::GameObject> other(new Kelvane::GameObject());
    Core::MemoryFile file;
    // The stream holds four entries in this order: the camera, a game object, the camera a second
    // time as a reference, and null. Each read below takes the next one.
    file.WriteObject(camera.Get());
    file.WriteObject(other.Get());
    file.WriteObject(camera.Get());
    file.WriteObject(nullptr);

    Core::MemoryFile separate;
    separate.WriteObject(camera.Get());
    // Frees the listener; from here on, cameras exist only through the streams or as new objects.
    camera = nullptr;

    Core::MemoryFile reader(file.GetData(), file.GetSize());
    SmartPointer<Camera> held(dynamic_cast<Camera*>(reader.ReadObject()));
    held->MakeActiveListener();
    SmartPointer<Camera> spare(new Camera(45.0f));
    // A second reader over the same bytes. Its first read skips the camera, so the listener's load
    // meets the game object, fails the stream and changes nothing.
    Core::MemoryFile wrongKind(file.GetData(), file.GetSize());
    SmartPointer<Core::Object> skipped(wrongKind.ReadObject());
    Camera::LoadActiveListener(wrongKind);  // a game object's reference
    EXPECT_TRUE(wrongKind.HasFailed());
    EXPECT_EQ(Camera::GetActiveListener(), held.Get()) << "a refused reference leaves the listener";

    // Steps over the game object so that the next entry is the repeated camera.
    SmartPointer<Kelvane::GameObject> readOther(dynamic_cast<Kelvane::GameObject*>(reader.ReadObject()));
    // Moves the listener away first; otherwise the load below could do nothing and still pass.
    spare->MakeActiveListener();
    Camera::LoadActiveListener(reader);  // the camera read before
    EXPECT_EQ(Camera::GetActiveListener(), held.Get());
    // Null is a valid entry: it clears the listener without failing the stream.
    Camera::LoadActiveListener(reader);  // null
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);

    // A camera that nothing but the listener's own reference creates belongs to nobody.
    Core::MemoryFile orphan(separate.GetData(), separate.GetSize());
    // Here the stream holds the camera's full record instead of a reference to one already read,
    // so loading creates the camera. With no other owner it is released again, and the listener
    // ends up empty.
    Camera::LoadActiveListener(orphan);
    EXPECT_FALSE(orphan.HasFailed());
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);

    // Nor does one whose record breaks off, though it took the free listener when it was made.
    Core::MemoryFile cut(separate.GetData(), separate.GetSize() - 2);
    // Two bytes short, the record fails after the camera has been constructed. The listener is
    // free at that moment, so construction takes it and the failed load has to give it up.
    Camera::LoadActiveListener(cut);
    EXPECT_TRUE(cut.HasFailed());
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

TEST_F(CameraTest, TheListenerStandsAtTheActiveCameraAtItsLayersDepthOrAtZeroOutsideAnyLayer) {
    SoundEngine engine;
    EXPECT_FALSE(Camera::PlaceSoundListener(&engine)) << "no listener yet";
    ASSERT_TRUE(engine.Initialize(-1, 30)) << "the null backend opens";
    SmartPointer<Camera> camera(new Camera(45.0f));
    SmartPointer<DepthLayer> layer(new DepthLayer(7.5f));
    camera->SetPosition(Math::Point2D(12.0f, -3.0f));
    // The layer supplies the listener's third coordinate through GetZOrder, here 7.5; x and y come
    // from the camera's position.
    camera->SetLayer(layer.Get());

    // A null engine is refused even though a camera is listening.
    EXPECT_FALSE(Camera::PlaceSoundListener(nullptr));
    ASSERT_TRUE(Camera::PlaceSoundListener(&engine));
    EXPECT_FLOAT_EQ(engine.GetListenerPosition()[0], 12.0f);
    EXPECT_FLOAT_EQ(engine.GetListenerPosition()[1], -3.0f);
    EXPECT_FLOAT_EQ(engine.GetListenerPosition()[2], 7.5f);

    camera->SetLayer(nullptr);
    camera->SetPositionX(5.0f);
    // Moving the camera does not move the listener by itself: the new x = 5 arrives with this
    // call. Without a layer the depth falls back to 0.
    ASSERT_TRUE(Camera::PlaceSoundListener(&engine));
    EXPECT_FLOAT_EQ(engine.GetListenerPosition()[0], 5.0f);
    EXPECT_FLOAT_EQ(engine.GetListenerPosition()[2], 0.0f);
    camera = nullptr;
    EXPECT_FALSE(Camera::PlaceSoundListener(&engine));
    engine.Shutdown();
}

namespace {

// The local keyboard over a hand-driven source; the steering pose starts at rest.
class SteeringTest : public CameraTest {
protected:
    // The steering pose is shared by all cameras and survives from test to test, so a temporary
    // camera resets it with R. That camera dies at the end of SetUp and frees the listener for the
    // test. R stays held until the next Hold.
    void SetUp() override {
        CameraTest::SetUp();
        m_Keyboard = Input::Keyboard::Create();
        Hold({});  // a new keyboard ignores keys held at its start
        Hold({'R'});
        SmartPointer<Camera> reset(new Camera(45.0f));
        reset->UpdateFromKeyboard();
    }
    // Replaces the whole set of held keys. The keyboard sees the change only through its own
    // Update, so both calls belong together.
    void Hold(std::initializer_list<int> keys) {
        m_Source.HoldOnly(keys);
        m_Keyboard->Update();
    }
    // Where the camera's node puts the local point.
    static Math::Vector3 Placed(Camera& camera, const Math::Vector3& point) {
        // The local origin gives the camera's position, and (0, 0, -1) the point one unit ahead of
        // it, which shows the orientation.
        return Math::TransformPoint(camera.GetNode().GetLocalTransform(), point);
    }

    // Declared before the keyboard so that it is destroyed after it.
    InputTest::FakeInputSource m_Source;
    SmartPointer<Input::Keyboard> m_Keyboard;
};

void ExpectNear(const Math::Vector3& actual, float x, float y, float z, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, z, 1e-3f) << what;
}

} // namespace

TEST_F(SteeringTest, UpArrowMovesFourUnitsPerCallAlongTheViewAndRReturnsHome) {
    SmartPointer<Camera> camera(new Camera(45.0f));
    Hold({Input::kVkUp});
    for (int i = 0; i < 10; ++i) camera->UpdateFromKeyboard();
    ExpectNear(Placed(*camera, Math::Vector3(0, 0, 0)), 0, 0, -40, "ten steps forward");

    // A turn to the right shows from the next call: the first call still faces -z.
    Hold({Input::kVkRight});
    camera->UpdateFromKeyboard();
    // The camera stands at z = -40 from the ten steps, so an unturned view puts the point ahead at
    // -41.
    ExpectNear(Placed(*camera, Math::Vector3(0, 0, -1)), 0, 0, -41, "rotation not yet applied");
    camera->UpdateFromKeyboard();
    const Math::Vector3 ahead = Placed(*camera, Math::Vector3(0, 0, -1));
    // The absolute value leaves the side of the turn open; y staying at 0 shows that the view did
    // not tilt.
    EXPECT_GT(std::fabs(ahead.x), 0.05f) << "the view has turned about the up axis";
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);

    Hold({'R'});
    camera->UpdateFromKeyboard();
    // The first call resets the pose and the second writes the reset orientation to the node,
    // because a change of orientation shows one call late. Equality is exact since R assigns the
    // rest pose instead of turning back.
    camera->UpdateFromKeyboard();
    EXPECT_EQ(camera->GetNode().GetLocalTransform(), Math::Matrix4x4::Identity());
}

TEST_F(SteeringTest, KeysCombineAndEveryCameraSharesOnePose) {
    SmartPointer<Camera> one(new Camera(45.0f));
    SmartPointer<Camera> two(new Camera(45.0f));
    // Table of single keys: where one call takes the origin from rest.
    struct Case {
        int key;
        float x, y, z;
    };
    const Case cases[] = {
        {Input::kVkUp, 0, 0, -4}, {Input::kVkDown, 0, 0, 4}, {'Q', 0, 4, 0},
        {'A', 0, -4, 0},          {'Z', -4, 0, 0},          {'X', 4, 0, 0},
    };
    for (const Case& c : cases) {
        // Back to rest before each key, or the offsets would add up. A move, unlike a turn, shows
        // in the same call.
        Hold({'R'});
        one->UpdateFromKeyboard();
        Hold({c.key});
        one->UpdateFromKeyboard();
        ExpectNear(Placed(*one, Math::Vector3(0, 0, 0)), c.x, c.y, c.z, "one key");
    }
    Hold({'R'});
    one->UpdateFromKeyboard();
    Hold({Input::kVkUp, 'X', 'Q'});
    one->UpdateFromKeyboard();
    // Each call adds (4, 4, -4) to the one pose: the first camera's call brings it to 4, 4, -4 and
    // this one to 8, 8, -8.
    two->UpdateFromKeyboard();
    ExpectNear(Placed(*two, Math::Vector3(0, 0, 0)), 8, 8, -8, "the second camera goes on from the shared pose");
    Hold({'W'});
    one->UpdateFromKeyboard();
    Hold({});
    // With no key held this call changes nothing in the pose; it only brings the pitch made
    // through the first camera to the second camera's node.
    two->UpdateFromKeyboard();
    EXPECT_EQ(one->GetNode().GetLocalTransform().m[12], two->GetNode().GetLocalTransform().m[12]);
    const Math::Vector3 ahead = Placed(*two, Math::Vector3(0, 0, -1));
    EXPECT_GT(std::fabs(ahead.y - 8.0f), 0.05f) << "W pitched the shared orientation";
}

TEST_F(CameraTest, WithoutAKeyboardTheSteeringStillSetsTheNode) {
    SmartPointer<Camera> camera(new Camera(45.0f));
    {
        InputTest::FakeInputSource source;
        SmartPointer<Input::Keyboard> keyboard = Input::Keyboard::Create();
        // Polled once with nothing held, because a new keyboard ignores keys that are down at its
        // start and R would otherwise have no effect.
        keyboard->Update();
        source.HoldOnly({'R'});
        keyboard->Update();
        camera->UpdateFromKeyboard();
    }
    // The keyboard died with the block above. If an instance were left, the call below would not
    // test the case without one.
    ASSERT_EQ(Input::Keyboard::GetInstance(), nullptr);
    camera->SetPosition(Math::Point2D(30.0f, 30.0f));
    // Writes the shared pose, reset by R above, over the transform that SetPosition gave the node:
    // the steering wins over the object's position.
    camera->UpdateFromKeyboard();
    EXPECT_EQ(camera->GetNode().GetLocalTransform(), Math::Matrix4x4::Identity());
}

} // namespace CameraTestFile
