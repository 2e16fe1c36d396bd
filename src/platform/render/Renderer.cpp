#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Window.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/CanvasOverlay.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr int shadowSize = 2048;

const char* meshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vNormal = uNormalMat * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uUvScale + uUvOffset;
  vLightPos = uLightViewProj * world;
})";

const char* meshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2D uShadow;
uniform int uShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 outColor;
float lit() {
  if (uShadows == 0) return 1.0;
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(uShadow, p.xy + vec2(x, y) * texel).r + 0.0025 < p.z ? 0.0 : 1.0;
  return sum / 9.0;
}
void main() {
  vec4 base = uColor * texture(uTex, vUv);
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0) * lit();
  vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * diffuse * uLightColor;
  outColor = vec4(base.rgb * light, base.a);
})";

const char* shadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); })";

const char* shadowFs = R"(#version 330 core
void main() {})";

const char* flatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = aColor;
})";

const char* uiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; })";

const char* particleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  outColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
})";

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(fmt::format("shader does not compile: {}", log));
  }
  return s;
}

GLuint link(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    throw std::runtime_error(fmt::format("shader program does not link: {}", log));
  }
  return p;
}

struct FlatVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};

std::string terrainKey(const MeshRenderer& m) {
  const auto [heights, step, width] = m.strip();
  std::size_t h = std::hash<float>{}(step) ^ (std::hash<float>{}(width) << 1) ^ (std::hash<float>{}(m.thickness) << 2);
  for (float v : heights) h = h * 1099511628211ull ^ std::hash<float>{}(v);
  return fmt::format("terrain:{}:{}", heights.size(), h);
}

}  // namespace

/// Everything that lives in the GL context.
struct Renderer::Gl {
  GLuint meshProgram = 0, shadowProgram = 0, uiProgram = 0, particleProgram = 0;
  GLuint white = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint flatVao = 0, flatVbo = 0;
  std::map<std::string, GpuMesh> meshes;
  std::set<std::string> missingMeshes;
  std::map<std::string, Texture> textures;
  std::set<std::string> missingTextures;
  std::map<int, std::pair<GLuint, unsigned>> fontTextures;  // pixel height -> texture, atlas version
  std::vector<FlatVertex> batch;
  GLuint batchTexture = 0;
  GLuint batchProgram = 0;
  glm::mat4 batchMatrix{1.0f};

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
    for (GLuint p : {meshProgram, shadowProgram, uiProgram, particleProgram}) glDeleteProgram(p);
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
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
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
        cpu = Mesh::terrainStrip(heights, step, width, m.thickness);
        break;
      }
      case MeshRenderer::Shape::Obj: {
        std::string error;
        std::string name = m.mesh;
        if (name.size() < 4 || name.substr(name.size() - 4) != ".obj") name += ".obj";
        std::optional<Mesh> read;
        if (name.find("..") != std::string::npos) error = fmt::format("mesh \"{}\" may not leave content/meshes", m.mesh);
        else read = Mesh::readObj(engine.build().contentDir / "meshes" / name, error);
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
    const auto file = engine.build().contentDir / "textures" / (name + ".png");
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = name.find("..") == std::string::npos ? stbi_load(file.string().c_str(), &w, &h, &n, 4) : nullptr;
    if (!pixels) {
      engine.log().write(fmt::format("Texture \"{}\" not found: no readable {}", name, file.string()));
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

  void begin(GLuint program, const glm::mat4& matrix) {
    flush();
    batchProgram = program;
    batchMatrix = matrix;
  }

  void flush() {
    if (batch.empty()) return;
    glUseProgram(batchProgram);
    glUniformMatrix4fv(glGetUniformLocation(batchProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(batchMatrix));
    glUniform1i(glGetUniformLocation(batchProgram, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture : white);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(FlatVertex)), batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    glBindVertexArray(0);
    batch.clear();
  }

  void useTexture(GLuint tex) {
    if (tex == batchTexture) return;
    flush();
    batchTexture = tex;
  }

  void triangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) { batch.insert(batch.end(), {a, b, c}); }

  /// A 2D quad by corners (bottom-left first, counter-clockwise) with texture coordinates.
  void quad(GLuint tex, const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, const Color& color) {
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

Renderer::Renderer(Engine& engine) : engine_(engine) {}

Renderer::~Renderer() {
  // Services go in no set order at the engine's end, so the frame source is not touched here; it is
  // only called while the game runs.
  if (window_ && gl_) window_->makeCurrent();
  gl_.reset();
}

void Renderer::attach(Window& window) {
  if (window_ == &window) return;
  detach();
  useWindow(&window);
}

void Renderer::useWindow(Window* window) {
  window_ = window;
  // A screenshot shows the state of the game when it is asked for: draw it now and read it back.
  engine_.service<ScreenCapture>().setFrameSource([this]() -> std::optional<ScreenCapture::Frame> {
    if (!window_) return std::nullopt;
    renderFrame();
    ScreenCapture::Frame f;
    f.rgba = readPixels(f.width, f.height);
    if (f.rgba.empty()) return std::nullopt;
    return f;
  });
}

void Renderer::detach() {
  if (window_) engine_.service<ScreenCapture>().setFrameSource({});
  if (window_ && gl_) {
    window_->makeCurrent();
    gl_.reset();
  }
  gl_.reset();
  window_ = nullptr;
  ownWindow_.reset();
}

bool Renderer::openOffscreen(int width, int height, std::string& error) {
  if (window_) return true;
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.offscreen = true;
  ownWindow_ = Window::open(o, error);
  if (!ownWindow_) return false;
  useWindow(ownWindow_.get());
  return true;
}

glm::ivec2 Renderer::size() const { return window_ ? window_->drawableSize() : glm::ivec2(960, 640); }

void Renderer::ensureGl() {
  if (gl_) return;
  auto gl = std::make_unique<Gl>();
  gl->meshProgram = link(meshVs, meshFs);
  gl->shadowProgram = link(shadowVs, shadowFs);
  gl->uiProgram = link(flatVs, uiFs);
  gl->particleProgram = link(flatVs, particleFs);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &gl->white);
  glBindTexture(GL_TEXTURE_2D, gl->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &gl->shadowTex);
  glBindTexture(GL_TEXTURE_2D, gl->shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &gl->shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gl->shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gl->shadowTex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &gl->flatVao);
  glGenBuffers(1, &gl->flatVbo);
  glBindVertexArray(gl->flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->flatVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, color)));
  glBindVertexArray(0);
  gl_ = std::move(gl);
}

void Renderer::renderFrame() {
  if (!window_) return;
  window_->makeCurrent();
  ensureGl();
  const glm::ivec2 size = window_->drawableSize();
  engine_.service<Gui>().setScreenSize(size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawWorld(size);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, size.x, size.y);
  drawCanvas(size);
  drawGui(size);
  drawAds(size);
  drawOverlay(size);
  gl_->flush();
  glDisable(GL_SCISSOR_TEST);
  drewFrame_ = true;
}

// ---- the world ----

void Renderer::drawWorld(const glm::ivec2& size) {
  Gl& gl = *gl_;
  std::vector<Camera*> cameras;
  for (Camera* c : engine_.findAllByType<Camera>())
    if (c->enabled()) cameras.push_back(c);
  if (cameras.empty()) return;
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  std::vector<MeshRenderer*> meshes;
  for (MeshRenderer* m : engine_.findAllByType<MeshRenderer>())
    if (m->enabled()) meshes.push_back(m);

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
    glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glUseProgram(gl.shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(gl.shadowProgram, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (MeshRenderer* m : meshes) {
      if (!m->castShadows) continue;
      const GpuMesh* g = gl.mesh(engine_, *m);
      if (!g) continue;
      glUniformMatrix4fv(glGetUniformLocation(gl.shadowProgram, "uModel"), 1, GL_FALSE, glm::value_ptr(m->transform().localToWorld()));
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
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
    if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
      const Color& c = cam->backgroundColor;
      glClearColor(c.x, c.y, c.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == Camera::ClearFlags::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    const glm::mat4 viewProj = cam->projectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * cam->viewMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl.meshProgram);
    const GLuint p = gl.meshProgram;
    glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(glGetUniformLocation(p, "uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(glGetUniformLocation(p, "uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform1f(glGetUniformLocation(p, "uAmbient"), ambient);
    glUniform1i(glGetUniformLocation(p, "uShadows"), shadows ? 1 : 0);
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    glUniform1i(glGetUniformLocation(p, "uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.shadowTex);
    for (MeshRenderer* m : meshes) {
      if (!cam->sees(m->object().layer())) continue;
      const GpuMesh* g = gl.mesh(engine_, *m);
      if (!g) continue;
      const glm::mat4 model = m->transform().localToWorld();
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix4fv(glGetUniformLocation(p, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix3fv(glGetUniformLocation(p, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
      glUniform4fv(glGetUniformLocation(p, "uColor"), 1, glm::value_ptr(m->color));
      glUniform2fv(glGetUniformLocation(p, "uUvOffset"), 1, glm::value_ptr(m->textureOffset));
      glUniform2fv(glGetUniformLocation(p, "uUvScale"), 1, glm::value_ptr(m->textureScale));
      const Texture* t = gl.texture(engine_, m->texture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, t ? t->id : gl.white);
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);

    // Particles: soft sprites facing the camera, drawn over the meshes without writing depth.
    const glm::mat4 view = cam->viewMatrix();
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    glDepthMask(GL_FALSE);
    for (ParticleEmitter* e : engine_.findAllByType<ParticleEmitter>()) {
      if (!e->enabled() || e->particles().empty() || !cam->sees(e->object().layer())) continue;
      const bool additive = e->effect != ParticleEmitter::Effect::Smoke;
      gl.begin(gl.particleProgram, viewProj);
      glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      gl.useTexture(0);
      for (const auto& pt : e->particles()) {
        const float t = pt.life > 0 ? pt.age / pt.life : 1.0f;
        const float s = pt.size * (1.0f + t) * 0.5f;
        const Color c = e->colorAt(t);
        const Vec3 a = pt.position - right * s - up * s, b = pt.position + right * s - up * s;
        const Vec3 cc = pt.position + right * s + up * s, d = pt.position - right * s + up * s;
        gl.triangle({a, {0, 0}, c}, {b, {1, 0}, c}, {cc, {1, 1}, c});
        gl.triangle({a, {0, 0}, c}, {cc, {1, 1}, c}, {d, {0, 1}, c});
      }
      gl.flush();
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
}

// ---- the canvas ----

namespace {
struct WindowRect {
  float x0, y0, x1, y1;
};

WindowRect toWindow(const CanvasLayout& l, const UiRect::Rect& r) {
  const Vec2 a = l.toWindowBottomUp({r.x, r.y});
  const Vec2 b = l.toWindowBottomUp({r.x + r.width, r.y + r.height});
  return {a.x, a.y, b.x, b.y};
}

// The point where a ray from the centre at `angle` (radians, counter-clockwise from +x) leaves the
// rectangle, as a fraction of the half sizes.
Vec2 edgePoint(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float t = 1.0f / std::max(std::abs(c), std::abs(s));
  return {c * t, s * t};
}
}  // namespace

void Renderer::drawCanvas(const glm::ivec2& size) {
  Gl& gl = *gl_;
  const CanvasLayout layout = CanvasLayout::fit(size.x, size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y)));
  if (!fontTried_) {
    fontTried_ = true;
    std::string error;
    font_ = Font::load(engine_.build().contentDir / "fonts" / "DejaVuSans.ttf", error);
    if (!font_) engine_.log().write(fmt::format("Texts are not drawn: {}", error));
  }
  const ButtonFocus& focus = engine_.service<ButtonFocus>();
  const Button* pressed = focus.pressed.get();
  const Button* focused = focus.focused.get();
  for (const CanvasElement& e : collectCanvas(engine_)) {
    const WindowRect r = toWindow(layout, e.rect);
    Color tint(1.0f);
    if (e.button) {
      if (!e.button->clickable()) tint = e.button->disabledTint;
      else if (e.button == pressed) tint = e.button->pressedTint;
    }
    if (e.image) {
      const Image& img = *e.image;
      const Texture* t = gl.texture(engine_, img.sprite);
      const GLuint tex = t ? t->id : 0;
      const Color c = img.color * tint;
      const float fill = std::clamp(std::isnan(img.fillAmount) ? 0.0f : img.fillAmount, 0.0f, 1.0f);
      if (fill >= 1.0f) {
        gl.rect(tex, r.x0, r.y0, r.x1, r.y1, c);
      } else if (fill > 0.0f) {
        switch (img.fillMethod) {
          case Image::FillMethod::Horizontal:
            if (img.fillOrigin == 1) gl.rect(tex, r.x1 - (r.x1 - r.x0) * fill, r.y0, r.x1, r.y1, c, {1 - fill, 1}, {1, 0});
            else gl.rect(tex, r.x0, r.y0, r.x0 + (r.x1 - r.x0) * fill, r.y1, c, {0, 1}, {fill, 0});
            break;
          case Image::FillMethod::Vertical:
            if (img.fillOrigin == 1) gl.rect(tex, r.x0, r.y1 - (r.y1 - r.y0) * fill, r.x1, r.y1, c, {0, fill}, {1, 0});
            else gl.rect(tex, r.x0, r.y0, r.x1, r.y0 + (r.y1 - r.y0) * fill, c, {0, 1}, {1, 1 - fill});
            break;
          case Image::FillMethod::Radial: {
            // A fan from the centre, from the top edge, clockwise (counter-clockwise for origin 1).
            const Vec2 centre((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
            const Vec2 half((r.x1 - r.x0) * 0.5f, (r.y1 - r.y0) * 0.5f);
            // Points between two neighbouring corners lie on one edge, so the fan needs only the
            // start, the corners passed and the end.
            const float dir = img.fillOrigin == 1 ? 1.0f : -1.0f;
            const float start = 1.5707963f, sweep = fill * 6.2831853f;
            std::vector<float> angles{start};
            for (int k = 0; k < 4; ++k) {
              const float corner = 0.7853982f + 1.5707963f * static_cast<float>(k);  // 45, 135, ... degrees
              const float along = dir > 0 ? corner - start : start - corner;
              const float a = std::fmod(along + 12.566371f, 6.2831853f);
              if (a > 1e-4f && a < sweep - 1e-4f) angles.push_back(a);
            }
            std::sort(angles.begin() + 1, angles.end());
            for (std::size_t k = 1; k < angles.size(); ++k) angles[k] = start + dir * angles[k];
            angles.push_back(start + dir * sweep);
            auto vertex = [&](Vec2 unit) {
              const Vec2 p = centre + unit * half;
              return FlatVertex{Vec3(p, 0.0f), Vec2(0.5f + unit.x * 0.5f, 0.5f - unit.y * 0.5f), c};
            };
            gl.useTexture(tex);
            const FlatVertex middle = vertex({0, 0});
            for (std::size_t k = 1; k < angles.size(); ++k)
              gl.triangle(middle, vertex(edgePoint(angles[k - 1])), vertex(edgePoint(angles[k])));
            break;
          }
        }
      }
    } else if (e.button) {
      gl.rect(0, r.x0, r.y0, r.x1, r.y1, Color(0.92f, 0.92f, 0.92f, 1.0f) * tint);
    }
    if (e.text && font_ && !e.text->text.empty()) {
      const Text& t = *e.text;
      const int px = std::clamp(static_cast<int>(std::lround(t.fontSize * layout.scale)), 4, 256);
      const TextLayout tl = font_->layout(t.text, px, r.x1 - r.x0, static_cast<int>(t.alignment));
      const FontAtlas& atlas = font_->atlas(px);
      const GLuint tex = gl.fontTexture(atlas);
      const float top = r.y1 - ((r.y1 - r.y0) - tl.height) * 0.5f;
      const Color c = t.color * (e.button ? tint : Color(1.0f));
      for (const GlyphQuad& g : tl.glyphs)
        gl.rect(tex, r.x0 + g.x0, top - g.y1, r.x0 + g.x1, top - g.y0, c, {g.u0, g.v1}, {g.u1, g.v0});
    }
    if (e.button && e.button == focused && focus.showFocus) gl.outline(r.x0, r.y0, r.x1, r.y1, std::max(2.0f, 3.0f * layout.scale), Color(1.0f, 0.85f, 0.2f, 1.0f));
  }
  gl.flush();
}

void Renderer::drawGui(const glm::ivec2& size) {
  Gl& gl = *gl_;
  const auto& quads = engine_.service<Gui>().quads();
  if (quads.empty()) return;
  const float H = static_cast<float>(size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, H));
  glEnable(GL_SCISSOR_TEST);
  GuiRect clip{-1, -1, -1, -1};
  for (const GuiQuad& q : quads) {
    if (q.clip.x != clip.x || q.clip.y != clip.y || q.clip.width != clip.width || q.clip.height != clip.height) {
      gl.flush();
      clip = q.clip;
      glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(H - clip.y - clip.height), static_cast<GLsizei>(std::max(0.0f, clip.width)),
                static_cast<GLsizei>(std::max(0.0f, clip.height)));
    }
    GLuint tex = 0;
    if (!q.texture.empty()) {
      const Texture* t = gl.texture(engine_, q.texture);
      if (!t) continue;
      tex = t->id;
    }
    // GUI corners are top left, top right, bottom right, bottom left in y-down pixels.
    const auto flip = [H](Vec2 p) { return Vec2(p.x, H - p.y); };
    gl.quad(tex, {flip(q.corners[3]), flip(q.corners[2]), flip(q.corners[1]), flip(q.corners[0])},
            {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}, q.color);
  }
  gl.flush();
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::drawAds(const glm::ivec2& size) {
  Gl& gl = *gl_;
  const std::vector<OverlayPanel> panels = engine_.service<CanvasOverlay>().panels();
  if (panels.empty()) return;
  const CanvasLayout layout = CanvasLayout::fit(size.x, size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y)));
  auto label = [&](const WindowRect& r, const std::string& text, float referencePx, const Color& c) {
    if (!font_) return;
    const int px = std::clamp(static_cast<int>(std::lround(referencePx * layout.scale)), 4, 256);
    const TextLayout tl = font_->layout(text, px, r.x1 - r.x0, 1);
    const GLuint tex = gl.fontTexture(font_->atlas(px));
    const float top = r.y1 - ((r.y1 - r.y0) - tl.height) * 0.5f;
    for (const GlyphQuad& g : tl.glyphs) gl.rect(tex, r.x0 + g.x0, top - g.y1, r.x0 + g.x1, top - g.y0, c, {g.u0, g.v1}, {g.u1, g.v0});
  };
  for (const OverlayPanel& p : panels) {
    if (p.fullScreen) {
      gl.rect(0, 0, 0, static_cast<float>(size.x), static_cast<float>(size.y), Color(0.12f, 0.14f, 0.2f, 1.0f));
      const WindowRect r = toWindow(layout, p.rect);
      label(r, "Advertisement\n" + p.label, 40.0f, Color(0.9f, 0.9f, 0.95f, 1.0f));
      const WindowRect c = toWindow(layout, p.closeRect);
      gl.rect(0, c.x0, c.y0, c.x1, c.y1, Color(0.85f, 0.85f, 0.85f, 1.0f));
      label(c, "X", 36.0f, Color(0.1f, 0.1f, 0.1f, 1.0f));
    } else {
      const WindowRect r = toWindow(layout, p.rect);
      gl.rect(0, r.x0, r.y0, r.x1, r.y1, Color(0.95f, 0.85f, 0.3f, 1.0f));
      gl.outline(r.x0, r.y0, r.x1, r.y1, 2.0f, Color(0.3f, 0.25f, 0.1f, 1.0f));
      label(r, p.label, 20.0f, Color(0.2f, 0.15f, 0.05f, 1.0f));
    }
  }
  gl.flush();
}

void Renderer::drawOverlay(const glm::ivec2& size) {
  if (!overlay_ || !font_) return;
  Gl& gl = *gl_;
  const FrameStats::Sample m = engine_.service<FrameStats>().median();
  const std::string text = fmt::format("frame {:.2f} ms\nlogic {:.2f} ms\nphysics {:.2f} ms\ndraw {:.2f} ms", m.frame, m.logic, m.physics, m.draw);
  const int px = 16;
  const TextLayout tl = font_->layout(text, px, 0, 0);
  const float H = static_cast<float>(size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, H));
  gl.rect(0, 4, H - tl.height - 12, tl.width + 16, H - 4, Color(0, 0, 0, 0.6f));
  const GLuint tex = gl.fontTexture(font_->atlas(px));
  const float top = H - 8;
  for (const GlyphQuad& g : tl.glyphs) gl.rect(tex, 10 + g.x0, top - g.y1, 10 + g.x1, top - g.y0, Color(0.8f, 1.0f, 0.8f, 1.0f), {g.u0, g.v1}, {g.u1, g.v0});
  gl.flush();
}

// ---- reading frames back ----

std::vector<std::uint8_t> Renderer::readPixels(int& width, int& height) {
  width = height = 0;
  if (!window_ || !gl_) return {};
  window_->makeCurrent();
  const glm::ivec2 size = window_->drawableSize();
  width = size.x;
  height = size.y;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL counts rows from the bottom; images count from the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> line(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + y * row;
    std::uint8_t* b = pixels.data() + (height - 1 - y) * row;
    std::copy(a, a + row, line.data());
    std::copy(b, b + row, a);
    std::copy(line.data(), line.data() + row, b);
  }
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a screenshot is opaque
  return pixels;
}

bool Renderer::capture(const std::filesystem::path& file, int scale, std::string& error) {
  if (!window_ || !drewFrame_) {
    error = fmt::format("{}: there is no drawn frame (headless run)", file.string());
    return false;
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = readPixels(w, h);
  const int k = std::clamp(scale, 1, 8);
  if (k > 1) {
    std::vector<std::uint8_t> big(static_cast<std::size_t>(w) * k * h * k * 4);
    if (!stbir_resize_uint8(pixels.data(), w, h, 0, big.data(), w * k, h * k, 0, 4)) {
      error = fmt::format("{}: cannot scale the frame by {}", file.string(), k);
      return false;
    }
    pixels.swap(big);
    w *= k;
    h *= k;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4)) {
    error = fmt::format("{}: cannot be written", file.string());
    return false;
  }
  return true;
}

bool Renderer::captureNow(const std::filesystem::path& file, int scale, std::string& error) {
  if (!window_ && !openOffscreen(960, 640, error)) return false;
  renderFrame();
  return capture(file, scale, error);
}

}  // namespace platform
