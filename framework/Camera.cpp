// Cameras: the engine camera under the object's node, the active sound listener, the
// camera's record and the shared keyboard steering.
#include "framework/Camera.h"

#include "audio/SoundEngine.h"
#include "core/File.h"
#include "engine/Camera.h"
#include "framework/ObjectLayer.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "lua.hpp"
#include "math/Matrix4x4.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace Kelvane {

// Ties an engine camera to a game object's node and keeps its field of view, teardown flag and
// record. Construction builds or clones the engine camera and hangs it under the node, and
// destruction takes it off again. Two things are shared by the whole process: the pointer to the
// active listener, and one steering pose that is moved by whichever camera calls
// UpdateFromKeyboard.
CORE_IMPLEMENT_CLASS(Kelvane::Camera, "Kelvane::Camera")

namespace {

Camera* g_ActiveListener = nullptr;

// The pose every camera's keyboard steering shares.
struct Steering {
    Math::Vector3 position;
    Math::Quaternion orientation;
};

Math::Quaternion Rotation(Math::Vector3 axis, float degrees) {
    Math::Quaternion rotation;
    rotation.FromAxisAngle(axis, degrees);
    return rotation;
}

Math::Quaternion InitialOrientation() {
    // Zero degrees about any axis is no turn, so steering starts with forward along -z, right
    // along +x and up along +y.
    Math::Quaternion orientation = Rotation(Math::Vector3(0.0f, 0.0f, -1.0f), 0.0f);
    orientation.Normalize();
    return orientation;
}

Steering& GetSteering() {
    // Built on the first call and kept from then on, so the pose carries over from one camera to
    // the next.
    static Steering steering{Math::Vector3(0.0f, 0.0f, 0.0f), InitialOrientation()};
    return steering;
}

// The direction the rotation takes `direction` to, of unit length.
Math::Vector3 Axis(const Math::Matrix4x4& rotation, const Math::Vector3& direction) {
    // Subtracting the transformed origin cancels any translation in the matrix: a tip of (5, 0,
    // -1) and an origin of (5, 0, 0) leave (0, 0, -1).
    const Math::Vector3 tip = Math::TransformPoint(rotation, direction);
    const Math::Vector3 origin = Math::TransformPoint(rotation, Math::Vector3(0.0f, 0.0f, 0.0f));
    Math::Vector3 axis(tip.x - origin.x, tip.y - origin.y, tip.z - origin.z);
    axis.Normalize();
    return axis;
}

void Move(Math::Vector3& position, const Math::Vector3& axis, float distance) {
    position.x += distance * axis.x;
    position.y += distance * axis.y;
    position.z += distance * axis.z;
}

void Turn(Math::Quaternion& orientation, const Math::Vector3& axis, float degrees) {
    orientation *= Rotation(axis, degrees);
    // Rounding in repeated products lets the length drift from 1, so it is brought back after each
    // turn.
    orientation.Normalize();
}

} // namespace

Camera::Camera() : Camera(kDefaultFieldOfView) {}

Camera::Camera(float fieldOfView) : m_FieldOfView(fieldOfView) { Attach(); }

Camera::Camera(lua_State* state) : GameObject(state) {
    // Without an argument the default stays. The value must be settled before Attach, which builds
    // the engine camera from it; a refused argument also ends the call before the listener could
    // be claimed.
    if (lua_gettop(state) >= 1) m_FieldOfView = CheckFieldOfView(state, 1);
    Attach();
}

Camera::Camera(const Camera& source)
    : GameObject(source), m_FieldOfView(source.m_FieldOfView), m_CameraTornDown(source.m_CameraTornDown) {
    // Cloned rather than built by Attach, which would also claim a free listener for the copy.
    m_EngineCamera = static_cast<Engine::Camera*>(source.m_EngineCamera->Clone());
    GetNode().AddChild(Engine::NodePtr(m_EngineCamera.Get()));
    // Comes last, so that the copy already has its engine camera under its node.
    CallOnClone(const_cast<Camera&>(source));
}

Camera::~Camera() {
    // Inside a destructor the parts of derived classes are already gone, so this class's version
    // is the one that runs, and the qualified name says so.
    if (!m_CameraTornDown) Camera::TearDown();
    // Also a camera whose record said it was torn down lets go of the listener.
    if (g_ActiveListener == this) g_ActiveListener = nullptr;
    // The node lets go first, while this reference still holds the engine camera.
    if (m_EngineCamera) GetNode().RemoveChild(Engine::NodePtr(m_EngineCamera.Get()));
    m_EngineCamera = nullptr;
}

void Camera::Attach() {
    m_EngineCamera = ENGINE_NEW Engine::Camera(m_FieldOfView, kNearPlane, kFarPlane);
    GetNode().AddChild(Engine::NodePtr(m_EngineCamera.Get()));
    // With cameras A and B made in that order, A is the listener. Tearing A down leaves none: B
    // does not inherit it, but the next camera that comes through here takes it.
    if (g_ActiveListener == nullptr) g_ActiveListener = this;
}

Core::Object* Camera::Clone() { return ENGINE_NEW Camera(*this); }

void Camera::TearDown() {
    if (m_CameraTornDown) return;
    if (g_ActiveListener == this) g_ActiveListener = nullptr;
    // Set before the base teardown, so a call that comes back here during it returns at once. The
    // engine camera stays in place until destruction.
    m_CameraTornDown = true;
    GameObject::TearDown();
}

void Camera::SetFOV(float degrees) {
    // The member is what GetFOV and Save use, the engine camera is what draws; both change
    // together.
    m_FieldOfView = degrees;
    m_EngineCamera->SetFOV(degrees);
}

void Camera::ComputeFrustum(Math::ProjectionFrustum& frustum, int width, int height) const {
    m_EngineCamera->ComputeFrustum(frustum, width, height);
}

// ---------------------------------------------------------------------------------------
// Records

void Camera::Save(Core::File& file) {
    GameObject::Save(file);
    file.WriteByte(m_CameraTornDown ? 1 : 0);
    file.WriteFloat(m_FieldOfView);
}

void Camera::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.HasFailed()) return;
    // Read in the order Save writes, into locals first: a record that ends early leaves the flag
    // and the field of view as they were, though the base part has been loaded by then.
    std::uint8_t tornDown = 0;
    float fieldOfView = 0.0f;
    file.ReadByte(tornDown);
    file.ReadFloat(fieldOfView);
    if (file.HasFailed()) return;
    m_CameraTornDown = tornDown != 0;
    // Goes through SetFOV so that the engine camera, built earlier with another angle, follows the
    // record.
    SetFOV(fieldOfView);
}

// ---------------------------------------------------------------------------------------
// The sound listener

Camera* Camera::GetActiveListener() { return g_ActiveListener; }

void Camera::MakeActiveListener() { g_ActiveListener = this; }

void Camera::SetActiveListener(Camera* camera) { g_ActiveListener = camera; }

void Camera::SaveActiveListener(Core::File& file) { file.WriteObject(g_ActiveListener); }

void Camera::LoadActiveListener(Core::File& file) {
    // A camera that nothing holds (no layer took it) is freed, and with it the listener.
    Camera* camera = Core::ReadUncountedReference<Camera>(file);
    if (file.HasFailed()) return;
    g_ActiveListener = camera;
}

bool Camera::PlaceSoundListener(SoundEngine* engine) {
    Camera* camera = g_ActiveListener;
    if (engine == nullptr || camera == nullptr) return false;
    const ObjectLayer* layer = camera->GetLayer();
    const float z = layer != nullptr ? layer->GetZOrder() : 0.0f;
    return engine->SetListenerPosition(camera->GetPositionX(), camera->GetPositionY(), z);
}

// ---------------------------------------------------------------------------------------
// Keyboard steering

void Camera::UpdateFromKeyboard() {
    Steering& steering = GetSteering();
    steering.orientation.Normalize();
    Math::Matrix4x4 rotation;
    Math::Quaternion::ToMatrix(steering.orientation, rotation);
    // The axes are taken once, before any key, so the keys of one call all work along the same
    // directions, whatever turns are made in between.
    const Math::Vector3 forward = Axis(rotation, Math::Vector3(0.0f, 0.0f, -1.0f));
    const Math::Vector3 right = Axis(rotation, Math::Vector3(1.0f, 0.0f, 0.0f));
    const Math::Vector3 up = Axis(rotation, Math::Vector3(0.0f, 1.0f, 0.0f));

    // Without a keyboard no key is down.
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    auto pressed = [keyboard](int code) { return keyboard != nullptr && keyboard->IsPressed(code); };
    constexpr float kStep = 4.0f;     // world units per call
    constexpr float kTurn = 4.0f;     // degrees per call
    // From the starting pose, one call with Up held takes z from 0 to -4. Up and Down together
    // cancel out.
    if (pressed(Input::kKeyUp)) Move(steering.position, forward, kStep);
    if (pressed(Input::kKeyDown)) Move(steering.position, forward, -kStep);
    // Letter codes are counted from A, so Q is kKeyA + 16; this relies on the letters being
    // consecutive.
    if (pressed(Input::kKeyA + ('Q' - 'A'))) Move(steering.position, up, kStep);
    if (pressed(Input::kKeyA)) Move(steering.position, up, -kStep);
    if (pressed(Input::kKeyA + ('Z' - 'A'))) Move(steering.position, right, -kStep);
    if (pressed(Input::kKeyA + ('X' - 'A'))) Move(steering.position, right, kStep);
    if (pressed(Input::kKeyA + ('W' - 'A'))) Turn(steering.orientation, right, -kTurn);
    if (pressed(Input::kKeyA + ('S' - 'A'))) Turn(steering.orientation, right, kTurn);
    if (pressed(Input::kKeyRight)) Turn(steering.orientation, up, kTurn);
    if (pressed(Input::kKeyLeft)) Turn(steering.orientation, up, -kTurn);
    if (pressed(Input::kKeyA + ('V' - 'A'))) Turn(steering.orientation, forward, kTurn);
    if (pressed(Input::kKeyA + ('C' - 'A'))) Turn(steering.orientation, forward, -kTurn);
    // Tested last, so a reset overrides the moves and turns of the same call. The position returns
    // to the origin at once.
    if (pressed(Input::kKeyA + ('R' - 'A'))) {
        steering.position = Math::Vector3(0.0f, 0.0f, 0.0f);
        steering.orientation = InitialOrientation();
    }
    // The rotation taken before the keys: a turn shows from the next call on.
    const Math::Vector3& p = steering.position;
    // The rotation applies to points first and the translation second, so the camera turns in
    // place instead of swinging round the origin. The whole local transform is replaced, even when
    // no key is down, so a pose set on the node by other means is lost.
    GetNode().SetLocalTransform(Math::Matrix4x4::Translation(p.x, p.y, p.z) * rotation);
}

} // namespace Kelvane
