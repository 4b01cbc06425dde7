// Surface reflectance for lit drawing: four colours and the specular exponent.
#pragma once

#include "renderer/State.h"
#include "math/Color.h"

#include <cstdint>

namespace Renderer {

class Material : public State {
public:
    Material();
    Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
             const Math::Color& emission, float shininess);

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    Math::Color m_Ambient;
    Math::Color m_Diffuse;
    Math::Color m_Specular;
    Math::Color m_Emission;
    float m_Shininess;
};

} // namespace Renderer
