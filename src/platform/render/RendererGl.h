// What the renderer keeps in the GL context, shared by its passes (world, canvas, overlay,
// capture), each in its own file. Internal to the render folder: nothing outside it includes this.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include "platform/base/Color.h"
#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Camera;

/// Side of the square shadow map, in texels, over 60 world units: a texel is about what a shadow's
/// soft edge blurs anyway, and the software rasteriser clears and fills a quarter of what twice the
/// size would take.
inline constexpr int shadowSize = 512;
/// What a mesh program does beyond the plain colour and the sun: each combination is a program.
enum MeshVariant : int { meshTextured = 1, meshShadows = 2, meshHaze = 4 };
inline constexpr int meshVariants = 8;
/// Bands of the sky's gradient, bottom to top of the view (two columns each).
inline constexpr int skyRows = 24;

namespace drawing {

struct FlatVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  // The box around the CPU mesh, for fitting a model into a view and for a closer look at a mesh
  // whose sphere is in view.
  Vec3 boundsMin{0}, boundsMax{0};
  /// A sphere around the mesh in its own axes, to leave out meshes a view cannot see.
  Vec3 centre{0, 0, 0};
  float radius = 0;
  /// How many indices, from the first, are closed shells (Mesh::closedIndices): their faces turned
  /// away from the camera are hidden behind the rest, so the rasteriser leaves them out instead of
  /// shading them first.
  GLsizei closed = 0;
};

/// Draws a mesh placed by `model`: its closed shells one-sided, the rest (open panels) both sides,
/// or all of it both sides when `bothSides`. Faces run counter-clockwise seen from outside in the
/// world's left-handed axes, which is clockwise on the screen; a mirroring model turns them round.
inline void drawMesh(const GpuMesh& g, const glm::mat4& model, bool bothSides = false) {
  glBindVertexArray(g.vao);
  const GLsizei closed = bothSides ? 0 : g.closed;
  if (closed > 0) {
    glEnable(GL_CULL_FACE);
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    glDrawElements(GL_TRIANGLES, closed, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_CULL_FACE);
  }
  if (g.count > closed)
    glDrawElements(GL_TRIANGLES, g.count - closed, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<std::size_t>(closed) * sizeof(std::uint32_t)));
}

/// Whether a mesh's bounding sphere, placed by `model`, reaches into the view of `viewProj` (the six
/// planes of its clip volume, taken from the matrix's rows).
inline bool inView(const glm::mat4& viewProj, const glm::mat4& model, const GpuMesh& g) {
  const Vec3 c = Vec3(model * glm::vec4(g.centre, 1.0f));
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float r = g.radius * scale;
  const glm::mat4 m = glm::transpose(viewProj);  // rows of viewProj as columns
  const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (const glm::vec4& p : planes) {
    const float len = glm::length(Vec3(p));
    if (len > 0 && (glm::dot(Vec3(p), c) + p.w) / len < -r) return false;
  }
  // A long strip (the ground, a distant layer) has a sphere far bigger than itself: its box's corners
  // in clip space, all beyond one side, say it is out after all.
  glm::vec4 corners[8];
  const glm::mat4 toClip = viewProj * model;
  for (int i = 0; i < 8; ++i)
    corners[i] = toClip * glm::vec4((i & 1) ? g.boundsMax.x : g.boundsMin.x, (i & 2) ? g.boundsMax.y : g.boundsMin.y,
                                    (i & 4) ? g.boundsMax.z : g.boundsMin.z, 1.0f);
  for (int axis = 0; axis < 3; ++axis) {
    if (std::all_of(corners, corners + 8, [axis](const glm::vec4& q) { return q[axis] < -q.w; })) return false;
    if (std::all_of(corners, corners + 8, [axis](const glm::vec4& q) { return q[axis] > q.w; })) return false;
  }
  return true;
}

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};

inline std::string terrainKey(const MeshRenderer& m) {
  const auto [heights, step, width] = m.strip();
  std::size_t h = std::hash<float>{}(step) ^ (std::hash<float>{}(width) << 1) ^ (std::hash<float>{}(m.thickness) << 2);
  for (int c = 0; c < 4; ++c) h = h * 1099511628211ull ^ std::hash<float>{}(m.sideColor[c]);
  for (float v : heights) h = h * 1099511628211ull ^ std::hash<float>{}(v);
  return fmt::format("terrain:{}:{}", heights.size(), h);
}

/// A mesh a camera sees this frame: where it is and how far along the camera's view.
struct MeshDraw {
  MeshRenderer* renderer;
  const GpuMesh* mesh;
  glm::mat4 model;
  float depth;
  bool shadowed;  // within the shadow map's reach
};

/// A canvas rectangle in window pixels, bottom up.
struct WindowRect {
  float x0, y0, x1, y1;
};

inline WindowRect toWindow(const CanvasLayout& l, const UiRect::Rect& r) {
  const Vec2 a = l.toWindowBottomUp({r.x, r.y});
  const Vec2 b = l.toWindowBottomUp({r.x + r.width, r.y + r.height});
  return {a.x, a.y, b.x, b.y};
}

}  // namespace drawing

using namespace drawing;

/// Everything that lives in the GL context.
struct Renderer::Gl {
  // Programs are linked when first drawn with: the software rasteriser keeps megabytes for each
  // one, and the menu draws with only a few of them.
  GLuint meshPrograms[meshVariants] = {};  // by MeshVariant bits; 0 until first used
  GLuint shadowProgram = 0, uiProgram = 0, particleProgram = 0, skyProgram = 0;
  GLuint skyVao = 0, skyVbo = 0;
  /// The mesh program's uniform locations, looked up once.
  struct MeshUniforms {
    GLint model = -1, viewProj = -1, lightViewProj = -1, normalMat = -1, uvOffset = -1, uvScale = -1, color = -1, texture = -1,
          shadow = -1, shadows = -1, lightDir = -1, lightColor = -1, ambient = -1, emission = -1, fogColor = -1,
          fog = -1, textured = -1;
    void find(GLuint p) {
      const auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
      model = at("uModel"), viewProj = at("uViewProj"), lightViewProj = at("uLightViewProj"), normalMat = at("uNormalMat");
      uvOffset = at("uUvOffset"), uvScale = at("uUvScale"), color = at("uColor"), texture = at("uTex"), shadow = at("uShadow");
      shadows = at("uShadows"), lightDir = at("uLightDir"), lightColor = at("uLightColor"), ambient = at("uAmbient");
      emission = at("uEmission"), fogColor = at("uFogColor"), fog = at("uFog"), textured = at("uTextured");
    }
  };
  MeshUniforms meshUniforms[meshVariants];
  /// The sky program's.
  struct SkyUniforms {
    GLint invViewProj = -1, zenith = -1, horizon = -1, ground = -1, falloff = -1;
  };
  SkyUniforms skyUniforms;
  GLint shadowModel = -1, shadowLightViewProj = -1;
  GLuint white = 0;
  GLuint shadowFbo = 0, shadowTex = 0;  // made with the shadow program

  /// The programs, each linked the first time it is asked for: a mesh program by MeshVariant bits,
  /// the shadow map's (which makes the map with it), the sky's and the particles'.
  GLuint linkedMeshProgram(int variant);
  GLuint linkedShadowProgram();
  GLuint linkedSkyProgram();
  GLuint linkedParticleProgram();
  GLuint flatVao = 0, flatVbo = 0;
  std::map<std::string, GpuMesh> meshes;
  std::set<std::string> missingMeshes;
  std::map<std::string, Texture> textures;
  std::set<std::string> missingTextures;
  std::map<int, std::pair<GLuint, unsigned>> fontTextures;  // pixel height -> texture, atlas version
  std::vector<FlatVertex> batch;
  // A frame's lists, kept to keep their room.
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> drawn;  // the enabled mesh renderers
  std::vector<MeshDraw> visible;

  ~Gl() {
    for (auto& [k, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : fontTextures) glDeleteTextures(1, &t.first);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteVertexArrays(1, &flatVao);
    glDeleteBuffers(1, &flatVbo);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteBuffers(1, &skyVbo);
    for (GLuint p : meshPrograms) glDeleteProgram(p);
    for (GLuint p : {shadowProgram, uiProgram, particleProgram, skyProgram}) glDeleteProgram(p);
  }

  GpuMesh upload(const Mesh& mesh) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, glow)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.boundsMin = mesh.boundsMin();
    g.boundsMax = mesh.boundsMax();
    const Vec3 lo = g.boundsMin, hi = g.boundsMax;
    g.centre = (lo + hi) * 0.5f;
    g.radius = glm::length(hi - lo) * 0.5f;
    g.closed = static_cast<GLsizei>(mesh.closedIndices);
    return g;
  }

  const GpuMesh* mesh(Engine& engine, const MeshRenderer& m) {
    std::string key;
    switch (m.shape) {
      case MeshRenderer::Shape::Box: key = "box"; break;
      case MeshRenderer::Shape::Cylinder: key = "cylinder"; break;
      case MeshRenderer::Shape::Sphere: key = "sphere"; break;
      case MeshRenderer::Shape::Capsule: key = "capsule"; break;
      case MeshRenderer::Shape::TerrainStrip: key = terrainKey(m); break;
      case MeshRenderer::Shape::Obj: key = "obj:" + m.mesh; break;
    }
    if (auto it = meshes.find(key); it != meshes.end()) return &it->second;
    if (missingMeshes.count(key)) return nullptr;
    Mesh cpu;
    switch (m.shape) {
      case MeshRenderer::Shape::Box: cpu = Mesh::box(); break;
      case MeshRenderer::Shape::Cylinder: cpu = Mesh::cylinder(); break;
      case MeshRenderer::Shape::Sphere: cpu = Mesh::sphere(); break;
      case MeshRenderer::Shape::Capsule: cpu = Mesh::capsule(); break;
      case MeshRenderer::Shape::TerrainStrip: {
        const auto [heights, step, width] = m.strip();
        cpu = Mesh::terrainStrip(heights, step, width, m.thickness, m.sideColor);
        break;
      }
      case MeshRenderer::Shape::Obj: {
        std::string error;
        std::string name = m.mesh;
        if (name.size() < 4 || name.substr(name.size() - 4) != ".obj") name += ".obj";
        std::optional<Mesh> read;
        if (const auto file = engine.build().asset("meshes", name, "")) read = Mesh::readObj(*file, error);
        else error = fmt::format("mesh \"{}\" may not leave content/meshes", m.mesh);
        if (!read) {
          engine.log().write(fmt::format("Mesh not drawn: {}", error));
          missingMeshes.insert(key);
          return nullptr;
        }
        cpu = std::move(*read);
        break;
      }
    }
    if (cpu.indices.empty()) {
      missingMeshes.insert(key);
      return nullptr;
    }
    return &meshes.emplace(key, upload(cpu)).first->second;
  }

  const Texture* texture(Engine& engine, const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = textures.find(name); it != textures.end()) return &it->second;
    if (missingTextures.count(name)) return nullptr;
    const auto file = engine.build().asset("textures", name, ".png");
    if (!file) {
      engine.log().write(fmt::format("Texture \"{}\" refused: a texture name must stay inside content/textures", name));
      missingTextures.insert(name);
      return nullptr;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(file->string().c_str(), &w, &h, &n, 4);
    if (!pixels) {
      engine.log().write(fmt::format("Texture \"{}\" not found: no readable {}", name, file->string()));
      missingTextures.insert(name);
      return nullptr;
    }
    Texture t;
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    stbi_image_free(pixels);
    return &textures.emplace(name, t).first->second;
  }

  GLuint fontTexture(const FontAtlas& atlas) {
    auto& slot = fontTextures[atlas.pixelHeight];
    if (slot.first && slot.second == atlas.version) return slot.first;
    if (!slot.first) glGenTextures(1, &slot.first);
    glBindTexture(GL_TEXTURE_2D, slot.first);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage becomes alpha over white, so the vertex colour tints the glyphs.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    slot.second = atlas.version;
    return slot.first;
  }

  // ---- batched flat geometry (canvas, GUI, particles) ----
  //
  // Flat geometry gathers in one vertex list; each run of one program, matrix, texture, blend and
  // clip becomes a draw of a range of it, and `submit` uploads the list once and makes the draws.
  // A pass costs one upload however often its texture changes: each upload is a fresh buffer for
  // the software rasteriser, kept until the frame is drawn, so uploads by the dozen pile up.

  /// How a run blends: the canvas keeps the window's alpha (separate factors), particles blend
  /// over or add their colour.
  enum class Blend { Canvas, Over, Add };
  /// Where a run may draw: anywhere, inside a rectangle (window pixels, bottom up), or wherever the
  /// pass has clipped to (a camera's viewport).
  struct Clip {
    enum Kind { Off, Rect, Keep } kind = Off;
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
    bool operator==(const Clip&) const = default;
  };
  struct FlatState {
    GLuint program = 0;
    glm::mat4 matrix{1.0f};
    GLuint texture = 0;
    Blend blend = Blend::Canvas;
    Clip clip;
  };
  struct FlatDraw {
    FlatState state;
    GLint first = 0;
    GLsizei count = 0;
  };
  std::vector<FlatDraw> draws;
  FlatState run;
  std::size_t runStart = 0;

  /// Starts a pass's runs: its program and matrix, blending and clip (the texture is set per quad).
  void begin(GLuint program, const glm::mat4& matrix, Blend blend, Clip clip) {
    endRun();
    run = FlatState{program, matrix, 0, blend, clip};
  }
  /// A canvas pass: canvas blending, no clip.
  void begin(GLuint program, const glm::mat4& matrix) { begin(program, matrix, Blend::Canvas, Clip{}); }

  void useTexture(GLuint tex) {
    if (tex == run.texture) return;
    endRun();
    run.texture = tex;
  }

  void setClip(const Clip& clip) {
    if (clip == run.clip) return;
    endRun();
    run.clip = clip;
  }

  /// Closes the run so far into a draw.
  void endRun() {
    if (batch.size() > runStart)
      draws.push_back({run, static_cast<GLint>(runStart), static_cast<GLsizei>(batch.size() - runStart)});
    runStart = batch.size();
  }

  /// Uploads what was gathered and draws it in order.
  void submit() {
    endRun();
    if (!draws.empty()) {
      glBindVertexArray(flatVao);
      glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(FlatVertex)), batch.data(), GL_STREAM_DRAW);
      glActiveTexture(GL_TEXTURE0);
      const FlatState* last = nullptr;
      for (const FlatDraw& d : draws) {
        const FlatState& s = d.state;
        if (!last || s.program != last->program) {
          glUseProgram(s.program);
          glUniform1i(flatUniforms(s.program).texture, 0);
        }
        if (!last || s.program != last->program || s.matrix != last->matrix)
          glUniformMatrix4fv(flatUniforms(s.program).viewProj, 1, GL_FALSE, glm::value_ptr(s.matrix));
        if (!last || s.texture != last->texture) glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white);
        if (!last || s.blend != last->blend) {
          if (s.blend == Blend::Canvas) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          else glBlendFunc(GL_SRC_ALPHA, s.blend == Blend::Add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        if (!last || !(s.clip == last->clip)) {
          if (s.clip.kind == Clip::Off) glDisable(GL_SCISSOR_TEST);
          if (s.clip.kind == Clip::Rect) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(s.clip.x, s.clip.y, s.clip.width, s.clip.height);
          }
        }
        glDrawArrays(GL_TRIANGLES, d.first, d.count);
        last = &s;
      }
      glBindVertexArray(0);
    }
    batch.clear();
    draws.clear();
    runStart = 0;
  }

  /// The flat programs' uniform locations, looked up once.
  struct FlatUniforms {
    GLint viewProj = -1, texture = -1;
  };
  FlatUniforms uiUniforms, particleUniforms;
  const FlatUniforms& flatUniforms(GLuint program) const { return program == particleProgram ? particleUniforms : uiUniforms; }

  void triangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) { batch.insert(batch.end(), {a, b, c}); }

  /// A 2D quad by corners (bottom-left first, counter-clockwise) with texture coordinates.
  void quad(GLuint tex, const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, const Color& color) {
    // A see-through quad leaves every pixel as it was under each blend (HUD layouts are full of
    // invisible full-screen panels): the software rasteriser need not shade it.
    if (color.w <= 0.0f) return;
    useTexture(tex);
    FlatVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {Vec3(p[i], 0.0f), uv[i], color};
    triangle(v[0], v[1], v[2]);
    triangle(v[0], v[2], v[3]);
  }

  /// An axis-aligned rectangle in window pixels (bottom-up); texture v = 0 at the top edge.
  void rect(GLuint tex, float x0, float y0, float x1, float y1, const Color& color, Vec2 uv0 = {0, 1}, Vec2 uv1 = {1, 0}) {
    quad(tex, {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)},
         {Vec2(uv0.x, uv0.y), Vec2(uv1.x, uv0.y), Vec2(uv1.x, uv1.y), Vec2(uv0.x, uv1.y)}, color);
  }

  void outline(float x0, float y0, float x1, float y1, float w, const Color& color) {
    rect(0, x0 - w, y0 - w, x1 + w, y0, color);
    rect(0, x0 - w, y1, x1 + w, y1 + w, color);
    rect(0, x0 - w, y0, x0, y1, color);
    rect(0, x1, y0, x1 + w, y1, color);
  }
};

}  // namespace platform
