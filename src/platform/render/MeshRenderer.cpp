#include "platform/render/MeshRenderer.h"

namespace platform {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape)
      .field("mesh", &MeshRenderer::mesh)
      .field("heights", &MeshRenderer::heights)
      .field("step", &MeshRenderer::step)
      .field("width", &MeshRenderer::width)
      .field("thickness", &MeshRenderer::thickness)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("textureOffset", &MeshRenderer::textureOffset)
      .field("textureScale", &MeshRenderer::textureScale)
      .field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace platform
