// The bull stage's camera: following, bounds, shakes and the fire's volume.
#include "game/app/Camera0Class.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(Camera0Class, "Camera0Class")

Camera0Class::Camera0Class() : Kelvane::Camera(kDefaultFieldOfView) {}

Core::Object* Camera0Class::Clone() { return ENGINE_NEW Camera0Class(*this); }

void Camera0Class::OnStart() {}

void Camera0Class::Update(float dt) { (void)dt; }
