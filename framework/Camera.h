// The game object through which a level is seen and heard: a perspective engine camera
// under the object's own node, so the view follows the object's moves, the process-wide
// sound listener that one camera at a time carries, and a free-flying keyboard steering
// for inspecting a scene.
#pragma once

#include "core/SmartPointer.h"
#include "framework/GameObject.h"

struct lua_State;
class SoundEngine;

namespace Engine {
class Camera;
}
namespace Math {
class ProjectionFrustum;
}

// The bound class "Camera" and every camera class of the game: the game object's
// methods without its collided-data tables, then the camera's own.
#define CAMERA_SCRIPT_METHODS(X, Class)                               \
    GAME_OBJECT_SHARED_SCRIPT_METHODS(X, Class)                       \
    X(Class, "SetScript", ScriptSetScript)                            \
    X(Class, "RunScript", ScriptRunScript)                            \
    X(Class, "SaveNetworkData", ScriptSaveNetworkData)                \
    X(Class, "LoadNetworkData", ScriptLoadNetworkData)                \
    X(Class, "AddManagedObject", ScriptAddManagedObject)              \
    CAMERA_OWN_SCRIPT_METHODS(X, Class)                               \
    X(Class, "Clone", ScriptClone)

// The members Kelvane::Camera adds.
#define CAMERA_OWN_SCRIPT_METHODS(X, Class)                   \
    X(Class, "SetFOV", ScriptSetFOV)                          \
    X(Class, "GetFOV", ScriptGetFOV)                          \
    X(Class, "UpdateFromKeyboard", ScriptUpdateFromKeyboard)  \
    X(Class, "MakeActiveListener", ScriptMakeActiveListener)  \
    X(Class, "IsActiveListener", ScriptIsActiveListener)

namespace Kelvane {

class Camera : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::Camera)
public:
    static constexpr const char* kScriptName = "Camera";
    // Degrees, vertical.
    static constexpr float kDefaultFieldOfView = 45.0f;
    static constexpr float kNearPlane = 0.1f;
    static constexpr float kFarPlane = 10000.0f;

    // The registered creator's camera: the default field of view.
    Camera();
    // Takes the active listener when there is none.
    explicit Camera(float fieldOfView);
    // Made by Camera.new([field of view]): driven by its script, which is not started yet.
    explicit Camera(lua_State* state);
    // Never takes the active listener by itself.
    Camera(const Camera& source);
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void TearDown() override;

    void SetFOV(float degrees);
    float GetFOV() const { return m_FieldOfView; }
    // The fields of view a script may set, degrees: with any other the camera shows
    // nothing. The projection's scale is 1 / tan(fov / 2): at 180 degrees (and past it) its
    // tangent has turned over, so the widest is the float below 180; the narrowest is where
    // the scale reaches 1e15, the bound of a saved number, so that a place within that bound
    // times the scale stays a float (0 makes it infinite).
    static constexpr float kNarrowestFieldOfView = 1.14591564e-13f;
    static constexpr float kWidestFieldOfView = 179.999985f;
    // The depths above its layer's plane a script may give a camera: the layer's objects
    // stand on that plane, so it must lie between the near and the far planes, and so far
    // inside them that its projected depth (-1 at the near plane, 1 at the far) is 2^-21,
    // eight steps of a float near 1, inside: closer, the clipper's single-precision rounding
    // cuts the plane away at one depth and keeps it at the next (the far plane's rounding
    // reaches some 50 units in). Solved from the projection's depth,
    // (f + n) / (f - n) - 2fn / ((f - n) z), for z.
    static constexpr double kDepthMargin = 1.0 / (1 << 21);
    static constexpr float kLowestDepth = static_cast<float>(
        2.0 * kFarPlane * kNearPlane / (2.0 * kFarPlane - kDepthMargin * (kFarPlane - kNearPlane)));
    static constexpr float kHighestDepth = static_cast<float>(
        2.0 * kFarPlane * kNearPlane / (2.0 * kNearPlane + kDepthMargin * (kFarPlane - kNearPlane)));
    // The view frustum of a viewport `width` x `height` pixels, as the view would draw it.
    void ComputeFrustum(Math::ProjectionFrustum& frustum, int width, int height) const;
    const Core::SmartPointer<Engine::Camera>& GetEngineCamera() const { return m_EngineCamera; }
    bool IsTornDown() const { return m_CameraTornDown; }

    // One step of the free-flying steering: fixed steps per call, whatever the frame time.
    // Every camera shares one steering pose.
    void UpdateFromKeyboard();

    // The camera the sound listener follows; null when none. Not counted: a camera lets
    // go of it when it is torn down or destroyed.
    static Camera* GetActiveListener();
    void MakeActiveListener();
    // Null: no camera carries the listener.
    static void SetActiveListener(Camera* camera);
    bool IsActiveListener() const { return GetActiveListener() == this; }
    // The active listener as an object reference (absent when none).
    static void SaveActiveListener(Core::File& file);
    // Reads one object reference; a camera, or nothing, becomes the active listener. Any
    // other object fails the stream and leaves the listener as it was.
    static void LoadActiveListener(Core::File& file);
    // Moves the sound listener to the active listener: its position, at the depth of its
    // layer (0 while it is in none). False when there is no engine or no active listener.
    static bool PlaceSoundListener(SoundEngine* engine);

    CAMERA_OWN_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Camera)
    // The game object's SetZOrder, refusing a depth from which the camera shows nothing.
    int ScriptSetZOrder(lua_State* state);
    static const LuaMethodEntry<Camera> s_ScriptMethods[];

private:
    // The field of view at `index`, refused with a script error outside the range above.
    static float CheckFieldOfView(lua_State* state, int index);
    // Builds the engine camera under the object's node and takes the listener if free.
    void Attach();

    Core::SmartPointer<Engine::Camera> m_EngineCamera;
    float m_FieldOfView = kDefaultFieldOfView;
    bool m_CameraTornDown = false;
};

} // namespace Kelvane
