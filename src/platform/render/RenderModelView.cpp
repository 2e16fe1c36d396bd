// The canvas's model views: a ModelView's copy of its prefab, turning, drawn with the world's mesh
// shader into the element's rectangle in the middle of the canvas pass.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RendererGl.h"
#include "platform/ui/ModelView.h"

namespace platform {

void Renderer::drawModelView(const ModelView& view, float x0, float y0, float x1, float y1, const glm::ivec2& size) {
  const Object* root = view.model();
  const int vx = static_cast<int>(std::lround(x0)), vy = static_cast<int>(std::lround(y0));
  const int vw = static_cast<int>(std::lround(x1)) - vx, vh = static_cast<int>(std::lround(y1)) - vy;
  // Cards slid off the screen (the carousel's others) cost nothing.
  if (!root || vw <= 0 || vh <= 0 || vx >= size.x || vy >= size.y || vx + vw <= 0 || vy + vh <= 0) return;
  Gl& gl = *gl_;

  // The meshes of the copy, in the copy root's own space. Its inactive root is what keeps it inert;
  // below the root, objects the prefab leaves inactive stay undrawn.
  struct Part {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    glm::mat4 model;
  };
  std::vector<Part> parts;
  const glm::mat4 toRoot = glm::inverse(root->transform().localToWorld());
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  std::vector<const Object*> pending{root};
  while (!pending.empty()) {
    const Object* o = pending.back();
    pending.pop_back();
    if (o != root && !o->activeSelf()) continue;
    for (const Object* child : o->children()) pending.push_back(child);
    const MeshRenderer* m = o->getComponent<MeshRenderer>();
    if (!m || !m->enabled()) continue;
    const GpuMesh* g = gl.mesh(engine_, *m);
    if (!g) continue;
    const glm::mat4 model = toRoot * o->transform().localToWorld();
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local((corner & 1) ? g->boundsMax.x : g->boundsMin.x, (corner & 2) ? g->boundsMax.y : g->boundsMin.y,
                       (corner & 4) ? g->boundsMax.z : g->boundsMin.z);
      const Vec3 p = Vec3(model * glm::vec4(local, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    parts.push_back({m, g, model});
  }
  if (parts.empty()) return;

  // A turntable under the model's centre; the eye sits far enough back that the model fits the
  // rectangle at every heading, so it does not seem to breathe as it turns.
  const Vec3 centre = (lo + hi) * 0.5f;
  const Vec3 half = (hi - lo) * 0.5f;
  const float footprint = std::max(0.01f, std::sqrt(half.x * half.x + half.z * half.z));
  const float elevation = glm::radians(std::clamp(view.elevation, -80.0f, 80.0f));
  const float fill = std::clamp(view.fill, 0.1f, 1.0f);
  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  const float fovY = glm::radians(28.0f);
  const float tanHalf = std::tan(fovY * 0.5f);
  const float needY = half.y * std::cos(elevation) + footprint * std::abs(std::sin(elevation));
  // Fitted at the centre's depth, plus half the footprint for the parts that turn towards the eye.
  const float distance = std::max(needY / (tanHalf * fill), footprint / (tanHalf * aspect * fill)) + footprint * 0.5f;
  const Vec3 eyeDir(0.0f, std::sin(elevation), -std::cos(elevation));  // from the centre to the eye
  const Vec3 eye = centre + eyeDir * distance;
  const glm::mat4 viewMatrix = glm::lookAtLH(eye, centre, Vec3(0, 1, 0));
  const glm::mat4 proj = glm::perspectiveLH_NO(fovY, aspect, std::max(0.01f, distance - footprint * 2.0f - half.y), distance + footprint * 2.0f + half.y);
  const glm::mat4 turn = glm::translate(glm::mat4(1.0f), centre) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(view.headingAt(engine_.time().realtimeSinceStartup()) + 90.0f), Vec3(0, 1, 0)) *
                         glm::translate(glm::mat4(1.0f), -centre);
  // Light from above, over the viewer's shoulder, so the side that faces the player is lit.
  const Vec3 lightDir = glm::normalize(Vec3(0.35f, -1.0f, 0.0f) - eyeDir * 0.8f);

  gl.submit();  // what the canvas gathered so far goes under the model
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The plain program: a model view shows its model's colours in the light of the card, without
  // the world's shadows, haze or textures.
  const GLuint p = gl.linkedMeshProgram(0);
  const Gl::MeshUniforms& u = gl.meshUniforms[0];
  glUseProgram(p);
  const glm::mat4 viewProj = proj * viewMatrix;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
  glUniform3f(u.lightColor, 1.0f, 1.0f, 1.0f);
  glUniform1f(u.ambient, 0.5f);
  glUniform1f(u.emission, 0.0f);
  for (const Part& part : parts) {
    const glm::mat4 model = turn * part.model;
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(u.color, 1, glm::value_ptr(part.renderer->color));
    glBindVertexArray(part.mesh->vao);
    glDrawElements(GL_TRIANGLES, part.mesh->count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  // Back to the canvas's state.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y)));
}

}  // namespace platform
