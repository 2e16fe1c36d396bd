/*
 * Chooses where a terrain strip's measurements come from and registers the component's fields by
 * name.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/terrain/HeightField.h"

namespace platform {

// The renderer's own heights win over a HeightField. The result refers to the chosen vector
// without copying it, so it must not outlive that component; with neither source it refers to this
// renderer's empty list.
MeshRenderer::Strip MeshRenderer::strip() const {
  if (heights.empty())
    if (const HeightField* field = HeightField::on(*this)) return {field->heights, field->spacing, field->width};
  return {heights, step, width};
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape)
      .field("mesh", &MeshRenderer::mesh)
      .field("heights", &MeshRenderer::heights)
      .field("step", &MeshRenderer::step)
      .field("width", &MeshRenderer::width)
      .field("thickness", &MeshRenderer::thickness)
      .field("sideColor", &MeshRenderer::sideColor)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("textureOffset", &MeshRenderer::textureOffset)
      .field("textureScale", &MeshRenderer::textureScale)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("emission", &MeshRenderer::emission);
}

}  // namespace platform
