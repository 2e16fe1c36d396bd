// The renderer's life: the window it draws into, the GL objects, and one frame's passes in order.
#include "platform/render/Renderer.h"

#include <stdexcept>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/render/RendererGl.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Window.h"
#include "platform/ui/Gui.h"

namespace platform {

namespace {

const char* meshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aGlow;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform vec4 uColor;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vWorld;
out vec4 vColor;
out float vGlow;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vNormal = uNormalMat * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uUvScale + uUvOffset;
  vLightPos = uLightViewProj * world;
  vWorld = world.xyz;
  // The vertex's own colour, with as much of the renderer's colour as the vertex takes paint.
  vColor = vec4(aColor.rgb * mix(vec3(1.0), uColor.rgb, aColor.a), uColor.a);
  vGlow = aGlow;
})";

const char* meshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vWorld;
in vec4 vColor;
in float vGlow;
uniform sampler2D uTex;
uniform sampler2D uShadow;
uniform int uShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uEmission;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, amount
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
  vec4 base = vColor * texture(uTex, vUv);
  vec3 rgb = base.rgb;
  // A glowing material, or the renderer's emission, is lit from inside and needs no sun.
  float glow = max(vGlow, uEmission);
  if (glow < 1.0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0) * lit();
    vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * diffuse * uLightColor;
    rgb *= mix(light, vec3(1.0), glow);
  }
  if (uFog.y > uFog.x) {
    float haze = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPos)) * uFog.z;
    rgb = mix(rgb, uFogColor, haze);
  }
  outColor = vec4(rgb, base.a);
})";

// The sky behind a camera: one triangle over the whole viewport; each corner carries the world
// direction it looks along, so the gradient follows the horizon as the camera tilts.
const char* skyVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  gl_Position = vec4(aPos, 0.999, 1.0);
  vec4 nearP = uInvViewProj * vec4(aPos, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(aPos, 1.0, 1.0);
  vDir = farP.xyz / farP.w - nearP.xyz / nearP.w;
})";

const char* skyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uFalloff;
out vec4 outColor;
void main() {
  float e = normalize(vDir).y;
  vec3 c = e >= 0.0 ? mix(uHorizon, uZenith, pow(e, 1.0 / max(uFalloff, 0.05)))
                    : mix(uHorizon, uGround, min(1.0, -e * 6.0));
  outColor = vec4(c, 1.0);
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

}  // namespace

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
  gl->skyProgram = link(skyVs, skyFs);
  {
    const float corners[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &gl->skyVao);
    glGenBuffers(1, &gl->skyVbo);
    glBindVertexArray(gl->skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
  }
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
  drawCaption(size);
  gl_->flush();
  glDisable(GL_SCISSOR_TEST);
  drewFrame_ = true;
}

}  // namespace platform
