// The world pass: the shadow map, then every camera's meshes and particles.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RendererGl.h"
#include "platform/render/Sky.h"

namespace platform {

void Renderer::drawWorld(const glm::ivec2& size) {
  Gl& gl = *gl_;
  drawnMeshes_ = 0;
  std::vector<Camera*>& cameras = gl.cameras;
  engine_.findAllByType(cameras);
  std::erase_if(cameras, [](const Camera* c) { return !c->enabled(); });
  if (cameras.empty()) return;
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  std::vector<MeshRenderer*>& meshes = gl.drawn;
  engine_.findAllByType(meshes);
  std::erase_if(meshes, [](const MeshRenderer* m) { return !m->enabled(); });

  // The sun: the first enabled light, else light from above and in front.
  Vec3 lightDir = glm::normalize(Vec3(0.4f, -1.0f, 0.6f));
  Vec3 lightColor(1.0f);
  float ambient = 0.35f;
  bool lightShadows = true;
  for (Light* l : engine_.findAllByType<Light>())
    if (l->enabled()) {
      lightDir = glm::normalize(l->transform().forward());
      lightColor = Vec3(l->color) * l->intensity;
      ambient = std::clamp(l->ambient, 0.0f, 1.0f);
      lightShadows = l->shadows;
      break;
    }

  const Sky* sky = nullptr;
  for (Sky* k : engine_.findAllByType<Sky>())
    if (k->enabled()) {
      sky = k;
      break;
    }

  // Shadows: one map around where the first camera looks.
  const bool shadows = quality_ == GraphicsQuality::High && lightShadows && !meshes.empty();
  glm::mat4 lightViewProj(1.0f);
  if (shadows) {
    const Camera& main = *cameras.front();
    const Vec3 focus = main.transform().position() + main.transform().forward() * 15.0f;
    const float radius = 30.0f;
    const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(focus - lightDir * (radius * 2.0f), focus, up);
    lightViewProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 4.0f) * view;
    const GLuint shadowProgram = gl.linkedShadowProgram();  // the map is made with it
    glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(gl.shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (MeshRenderer* m : meshes) {
      if (!m->castShadows) continue;
      const GpuMesh* g = gl.mesh(engine_, *m);
      if (!g) continue;
      const glm::mat4& model = m->transform().localToWorld();
      // A level is long and the shadow map covers only where the camera looks.
      if (!inView(lightViewProj, model, *g)) continue;
      glUniformMatrix4fv(gl.shadowModel, 1, GL_FALSE, glm::value_ptr(model));
      // A shell's faces towards the sun are the nearest to it: those turned away cast nothing more.
      drawMesh(*g, model);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  for (Camera* cam : cameras) {
    const glm::vec4 r = cam->viewportRect;
    const int x = static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * size.x));
    const int y = static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * size.y));
    const int w = std::max(1, static_cast<int>(std::lround(std::clamp(r.z, 0.0f, 1.0f) * size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(std::clamp(r.w, 0.0f, 1.0f) * size.y)));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    const glm::mat4 viewProj = cam->projectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * cam->viewMatrix();
    const bool skyClear = cam->clearFlags == Camera::ClearFlags::Sky;
    if (cam->clearFlags == Camera::ClearFlags::SolidColor || (skyClear && !sky)) {
      const Color& c = cam->backgroundColor;
      glClearColor(c.x, c.y, c.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == Camera::ClearFlags::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else if (skyClear) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Haze only for cameras that look into the sky; a map camera sees the world as it is.
    const bool haze = skyClear && sky && sky->fogEnd > sky->fogStart && sky->fogAmount > 0 &&
                      cam->projection == Camera::Projection::Perspective;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The camera's programs: plain or textured, in or out of the shadow map's reach, hazy or not;
    // each is given the camera's uniforms when the camera first draws with it.
    const int variant = haze ? meshHaze : 0;
    unsigned cameraSet = 0;  // bit v: program v has this camera's uniforms
    auto useMeshProgram = [&](int v) {
      const GLuint p = gl.linkedMeshProgram(v);
      glUseProgram(p);
      if (cameraSet & (1u << v)) return p;
      cameraSet |= 1u << v;
      const Gl::MeshUniforms& u = gl.meshUniforms[v];
      glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
      glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
      glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
      glUniform1f(u.ambient, ambient);
      glUniform1i(u.shadows, shadows ? 1 : 0);
      glUniform3fv(u.fogColor, 1, glm::value_ptr(sky ? Vec3(sky->horizon) : Vec3(0)));
      glUniform3f(u.fog, haze ? sky->fogStart : 0.0f, haze ? sky->fogEnd : 0.0f, haze ? std::clamp(sky->fogAmount, 0.0f, 1.0f) : 0.0f);
      glUniform1i(u.texture, 0);
      glUniform1i(u.shadow, 1);
      return p;
    };
    GLuint inUse = 0;
    bool blending = true;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.shadowTex);
    // What this camera sees, nearest first so the nearer world hides the rest before it is shaded,
    // then the see-through meshes (the ghost of a best run, water) farthest first, so each blends
    // over what is behind it; they leave the depth buffer alone, so what stands behind them still
    // shows through.
    std::vector<MeshDraw>& draws = gl.visible;
    draws.clear();
    const Vec3 eye = cam->transform().position(), ahead = cam->transform().forward();
    for (MeshRenderer* m : meshes) {
      if (!cam->sees(m->object().layer())) continue;
      const GpuMesh* g = gl.mesh(engine_, *m);
      if (!g) continue;
      const glm::mat4& model = m->transform().localToWorld();
      // Most of a level is out of view: the software rasteriser would still shade its vertices.
      if (!inView(viewProj, model, *g)) continue;
      // Only what lies where the shadow map reaches can be in a shadow; the rest (the distance, the
      // sky's clouds) takes the program without the lookup.
      const bool shadowed = shadows && inView(lightViewProj, model, *g);
      draws.push_back({m, g, model, glm::dot(Vec3(model * glm::vec4(g->centre, 1.0f)) - eye, ahead), shadowed});
    }
    std::stable_sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
      const bool seeA = a.renderer->color.w < 1.0f, seeB = b.renderer->color.w < 1.0f;
      if (seeA != seeB) return seeB;
      return seeA ? a.depth > b.depth : a.depth < b.depth;
    });
    // The sky after the solid world, behind it, so only the pixels the world leaves open are shaded,
    // and before the see-through meshes, which blend over it.
    bool skyDrawn = !(skyClear && sky);
    auto drawSky = [&] {
      if (skyDrawn) return;
      skyDrawn = true;
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glDisable(GL_BLEND);
      glUseProgram(gl.linkedSkyProgram());
      const glm::mat4 inv = glm::inverse(viewProj);
      glUniformMatrix4fv(gl.skyUniforms.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
      glUniform3fv(gl.skyUniforms.zenith, 1, glm::value_ptr(Vec3(sky->zenith)));
      glUniform3fv(gl.skyUniforms.horizon, 1, glm::value_ptr(Vec3(sky->horizon)));
      glUniform3fv(gl.skyUniforms.ground, 1, glm::value_ptr(Vec3(sky->ground)));
      glUniform1f(gl.skyUniforms.falloff, sky->falloff);
      glBindVertexArray(gl.skyVao);
      glDrawArrays(GL_TRIANGLES, 0, skyRows * 2 * 6);
      glBindVertexArray(0);
      glDepthFunc(GL_LESS);
      blending = false;
      inUse = 0;
    };
    for (const MeshDraw& d : draws) {
      MeshRenderer* m = d.renderer;
      if (m->color.w < 1.0f) drawSky();
      const GpuMesh* g = d.mesh;
      const glm::mat4& model = d.model;
      ++drawnMeshes_;
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
      glDepthMask(m->color.w >= 1.0f ? GL_TRUE : GL_FALSE);
      const Texture* t = gl.texture(engine_, m->texture);
      const int v = variant | (t ? meshTextured : 0) | (d.shadowed ? meshShadows : 0);
      // A solid mesh of plain colour covers what is behind it: blending would only read the pixel
      // back to write it over.
      if (const bool blend = t || m->color.w < 1.0f; blend != blending) {
        if (blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        blending = blend;
      }
      if (!inUse || gl.meshPrograms[v] != inUse) inUse = useMeshProgram(v);
      const Gl::MeshUniforms& u = gl.meshUniforms[v];
      glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
      glUniform4fv(u.color, 1, glm::value_ptr(m->color));
      glUniform1f(u.emission, std::clamp(m->emission, 0.0f, 1.0f));
      if (t) {
        glUniform2fv(u.uvOffset, 1, glm::value_ptr(m->textureOffset));
        glUniform2fv(u.uvScale, 1, glm::value_ptr(m->textureScale));
        glUniform1i(u.textured, 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t->id);
      }
      // A see-through shell shows its far side through its near one.
      drawMesh(*g, model, m->color.w < 1.0f);
    }
    drawSky();
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);

    // Particles: soft sprites facing the camera, drawn over the meshes without writing depth.
    const glm::mat4 view = cam->viewMatrix();
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    glDepthMask(GL_FALSE);
    for (ParticleEmitter* e : engine_.findAllByType<ParticleEmitter>()) {
      if (!e->enabled() || e->particles().empty() || !cam->sees(e->object().layer())) continue;
      const bool additive = e->glows();
      gl.begin(gl.linkedParticleProgram(), viewProj, additive ? Gl::Blend::Add : Gl::Blend::Over, {Gl::Clip::Keep});
      for (const auto& pt : e->particles()) {
        const float t = pt.life > 0 ? pt.age / pt.life : 1.0f;
        const float s = pt.size * (1.0f + t) * 0.5f;
        const Color c = e->colorAt(t);
        const Vec3 a = pt.position - right * s - up * s, b = pt.position + right * s - up * s;
        const Vec3 cc = pt.position + right * s + up * s, d = pt.position - right * s + up * s;
        gl.triangle({a, {0, 0}, c}, {b, {1, 0}, c}, {cc, {1, 1}, c});
        gl.triangle({a, {0, 0}, c}, {cc, {1, 1}, c}, {d, {0, 1}, c});
      }
    }
    gl.submit();
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
}

}  // namespace platform
