// Lights the renderer accepts through SetLight; the engine itself creates none.
#pragma once

#include "core/Object.h"
#include "math/Color.h"
#include "math/Vector3.h"

#include <cstdint>

namespace Renderer {

class Light : public Core::Object {
public:
    Math::Color m_Ambient = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    Math::Color m_Diffuse = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    Math::Color m_Specular = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    std::uint8_t m_Enabled = 1;
};

// Light from infinitely far along a direction (the direction the light travels).
class DirectionalLight : public Light {
public:
    Math::Vector3 m_Direction = Math::Vector3(0.0f, 0.0f, -1.0f);
};

class PointLight : public Light {
public:
    Math::Vector3 m_Position;
    float m_ConstantAttenuation = 1.0f;
    float m_LinearAttenuation = 0.0f;
    float m_QuadraticAttenuation = 0.0f;
};

class SpotLight : public Light {
public:
    Math::Vector3 m_Position;
    Math::Vector3 m_Direction = Math::Vector3(0.0f, 0.0f, -1.0f);
    float m_Exponent = 0.0f;
    float m_CutOff = 180.0f;  // degrees
    float m_ConstantAttenuation = 1.0f;
    float m_LinearAttenuation = 0.0f;
    float m_QuadraticAttenuation = 0.0f;
};

} // namespace Renderer
