/*
 * Derives the texture offset afresh from the game clock each frame.
 */
#include "props/OffsetTexture.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace props {

void OffsetTexture::onFrame() {
  platform::MeshRenderer* renderer = getComponent<platform::MeshRenderer>();
  if (!renderer) return;
  // The clock stays a double through the multiplication and only the product is narrowed; a rate
  // of 0.5 at t = 4 gives -2.
  const double t = engine().time().time();
  renderer->textureOffset = platform::Vec2(static_cast<float>(-offsetX * t), static_cast<float>(-offsetY * t));
}

void OffsetTexture::reflect(platform::TypeBuilder<OffsetTexture>& t) {
  t.field("offsetX", &OffsetTexture::offsetX).field("offsetY", &OffsetTexture::offsetY);
}

}  // namespace props
