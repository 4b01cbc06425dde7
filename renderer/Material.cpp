/*
 * Carries surface colours and shininess to the renderer and back.
 */
#include "renderer/Material.h"

#include "renderer/IRenderer.h"

namespace Renderer {

// These values repeat those in SetDefaults, so change both together. The black diffuse differs
// from the 0.8 grey that the OpenGL renderer starts with, so applying a default material is not
// the same as leaving that one in place.
Material::Material()
    : m_Ambient(0.2f, 0.2f, 0.2f, 1.0f),
      m_Diffuse(0.0f, 0.0f, 0.0f, 1.0f),
      m_Specular(0.0f, 0.0f, 0.0f, 1.0f),
      m_Emission(0.0f, 0.0f, 0.0f, 1.0f),
      m_Shininess(0.0f) {}

Material::Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
                   const Math::Color& emission, float shininess)
    : m_Ambient(ambient), m_Diffuse(diffuse), m_Specular(specular), m_Emission(emission),
      m_Shininess(shininess) {}

Core::Object* Material::Clone() { return ENGINE_NEW Material(*this); }

void Material::Apply(IRenderer& renderer) { renderer.SetMaterial(*this); }

void Material::Fetch(IRenderer& renderer) { renderer.GetMaterial(*this); }

void Material::SetDefaults() {
    m_Ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    m_Diffuse = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_Specular = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_Emission = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_Shininess = 0.0f;
}

} // namespace Renderer
