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

// Attribute locations 0 to 4 match the layout Gl::upload sets, and the uniform names match those
// MeshUniforms::find looks up, so change them together. Light splits so that a fully sunlit face
// under white light gets exactly its base colour: with uAmbient 0.4 and sun 1, glow 0 gives 0.4 +
// 0.6, and glow 0.5 gives 0.7 + 0.3.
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
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uEmission;
out vec2 vUv;
out vec3 vShadowPos;  // in the shadow map: texture coordinates and depth
out vec3 vLit;        // the colour where the sun does not reach (or glowing)
out vec3 vSunlit;     // what the sun adds
out float vAlpha;
out float vDepth;     // along the view
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vDepth = gl_Position.w;
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uUvScale + uUvOffset;
  // The sun's view is orthographic: no division by w.
  vShadowPos = (uLightViewProj * world).xyz * 0.5 + 0.5;
  // The vertex's own colour, with as much of the renderer's colour as the vertex takes paint.
  vec3 base = aColor.rgb * mix(vec3(1.0), uColor.rgb, aColor.a);
  vAlpha = uColor.a;
  // The world is flat-shaded: the light on a face is the same all over it, so it is worked out
  // here, and a pixel only adds the sun where the shadow map lets it through. A glowing material,
  // or the renderer's emission, is lit from inside and needs no sun.
  float sun = max(dot(normalize(uNormalMat * aNormal), -uLightDir), 0.0);
  float glow = min(max(aGlow, uEmission), 1.0);
  vLit = base * (uAmbient * (1.0 - glow) + glow);
  vSunlit = base * ((1.0 - uAmbient) * (1.0 - glow) * sun) * uLightColor;
})";

// Built with TEXTURED, SHADOWS and HAZE defined or not (see meshSource): the software rasteriser
// runs every line of a shader for every pixel, whichever way its branches go, so a mesh of plain
// colour, a frame without shadows or a camera without haze takes a program without that work.
const char* meshFs = R"(
in vec2 vUv;
in vec3 vShadowPos;
in vec3 vLit;
in vec3 vSunlit;
in float vAlpha;
in float vDepth;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadows;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, amount
uniform int uTextured;
out vec4 outColor;
// The sun's share at this point: one lookup of the shadow map, which compares four texels with
// the point's depth and blends the answers (a soft edge for one fetch). Beyond the map's sides its
// border lets the sun through; beyond its far end there is nothing to cast a shadow.
float lit() {
#ifdef SHADOWS
  if (uShadows == 0 || vShadowPos.z >= 1.0) return 1.0;
  return texture(uShadow, vec3(vShadowPos.xy, vShadowPos.z - 0.0025));
#else
  return 1.0;
#endif
}
void main() {
  vec3 rgb = vLit + vSunlit * lit();
  float alpha = vAlpha;
#ifdef TEXTURED
  // Most of the world is flat colour: a texture read per pixel is not free on a software rasteriser.
  if (uTextured != 0) {
    vec4 texel = texture(uTex, vUv);
    rgb *= texel.rgb;
    alpha *= texel.a;
  }
#endif
#ifdef HAZE
  // Haze by the distance into the view.
  if (uFog.z > 0.0) rgb = mix(rgb, uFogColor, smoothstep(uFog.x, uFog.y, vDepth) * uFog.z);
#endif
  outColor = vec4(rgb, alpha);
})";

// The mesh program with the features `variant` asks for (MeshVariant bits).
std::string meshSource(int variant) {
  // GLSL wants the version line before anything else, so meshFs carries none and the defines go in
  // between.
  std::string s = "#version 330 core\n";
  if (variant & meshTextured) s += "#define TEXTURED 1\n";
  if (variant & meshShadows) s += "#define SHADOWS 1\n";
  if (variant & meshHaze) s += "#define HAZE 1\n";
  return s + meshFs;
}

// Each vertex is unprojected on the near and far planes, and the height e of the unit ray between
// them picks the colour. With uFalloff 2, e = 0.25 gives pow(0.25, 0.5) = 0.5, halfway from
// horizon to zenith; below the horizon the ground colour is complete at e = -1/6. The floor of
// 0.05 keeps a zero falloff from dividing by zero.
const char* skyVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uFalloff;
out vec3 vColor;
void main() {
  gl_Position = vec4(aPos, 1.0, 1.0);  // on the far plane, behind anything drawn
  vec4 nearP = uInvViewProj * vec4(aPos, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(aPos, 1.0, 1.0);
  float e = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w).y;
  vColor = e >= 0.0 ? mix(uHorizon, uZenith, pow(e, 1.0 / max(uFalloff, 0.05)))
                    : mix(uHorizon, uGround, min(1.0, -e * 6.0));
})";

// The gradient is worked out per vertex, so a pixel costs only the interpolation.
const char* skyFs = R"(#version 330 core
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); })";

// Reads only location 0, so it can draw the vertex arrays made for the mesh program. It must place
// vertices as meshVs does, or shadows would part from the meshes casting them.
const char* shadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); })";

// The body is empty because the shadow framebuffer has no colour attachment; the depth is written
// without the shader's help.
const char* shadowFs = R"(#version 330 core
void main() {})";

// Shared by the UI and particle programs, which is why one vertex array, laid out as FlatVertex,
// serves both. There is no model matrix: positions arrive already in the space uViewProj expects.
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

// Texture times vertex colour covers all cases: the white texel leaves a plain panel its colour,
// and a font atlas is swizzled to white with coverage as alpha.
const char* uiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; })";

// Makes a round, soft dot from a quad without a texture. Texture coordinates 0 to 1 become -1 to 1
// about the centre: opacity is full out to r = 0.35 and reaches zero at r = 1, the middle of an
// edge, so the corners (r about 1.41) stay clear.
const char* particleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  outColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
})";

// Returns a shader the caller must delete; a compile error throws with the driver's log, cut to
// the buffer's size.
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
  // An attached shader is only marked for deletion here and goes when its program is deleted, so
  // the caller has just the program to keep track of.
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
  // The deletes in ~Gl act on whichever context is current, hence makeCurrent first, and the
  // window must still exist at this point.
  gl_.reset();
}

void Renderer::attach(Window& window) {
  // Attaching the same window again keeps its GL objects; a different one needs fresh objects, so
  // the old are freed first.
  if (window_ == &window) return;
  detach();
  useWindow(&window);
}

void Renderer::useWindow(Window* window) {
  window_ = window;
  // A screenshot shows the state of the game when it is asked for: draw it now and read it back.
  engine_.service<ScreenCapture>().setFrameSource([this]() -> std::optional<ScreenCapture::Frame> {
    // The window is looked up at each request, not captured, so the source follows window_ as it
    // changes.
    if (!window_) return std::nullopt;
    renderFrame();
    ScreenCapture::Frame f;
    f.rgba = readPixels(f.width, f.height);
    if (f.rgba.empty()) return std::nullopt;
    return f;
  });
}

void Renderer::detach() {
  // The source captures this renderer, so it is withdrawn before the window and GL objects it
  // would draw with are gone.
  if (window_) engine_.service<ScreenCapture>().setFrameSource({});
  if (window_ && gl_) {
    window_->makeCurrent();
    gl_.reset();
  }
  gl_.reset();
  // Cleared before ownWindow_ is reset, since it may point at that very window.
  window_ = nullptr;
  ownWindow_.reset();
}

bool Renderer::openOffscreen(int width, int height, std::string& error) {
  // A window already in use counts as success whatever its size; the width and height asked for
  // are then ignored.
  if (window_) return true;
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.offscreen = true;
  ownWindow_ = Window::open(o, error);
  // Nothing else has changed on failure, so a later call can try again.
  if (!ownWindow_) return false;
  useWindow(ownWindow_.get());
  return true;
}

glm::ivec2 Renderer::size() const { return window_ ? window_->drawableSize() : glm::ivec2(960, 640); }

GLuint Renderer::Gl::linkedMeshProgram(int variant) {
  GLuint& p = meshPrograms[variant];
  if (!p) {
    p = link(meshVs, meshSource(variant).c_str());
    meshUniforms[variant].find(p);
  }
  return p;
}

GLuint Renderer::Gl::linkedShadowProgram() {
  if (!shadowProgram) {
    shadowProgram = link(shadowVs, shadowFs);
    shadowModel = glGetUniformLocation(shadowProgram, "uModel");
    shadowLightViewProj = glGetUniformLocation(shadowProgram, "uLightViewProj");
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float open[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // the farthest depth: nothing casts a shadow there
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, open);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return shadowProgram;
}

GLuint Renderer::Gl::linkedSkyProgram() {
  if (!skyProgram) {
    skyProgram = link(skyVs, skyFs);
    const auto at = [p = skyProgram](const char* name) { return glGetUniformLocation(p, name); };
    skyUniforms = {at("uInvViewProj"), at("uZenith"), at("uHorizon"), at("uGround"), at("uFalloff")};
  }
  return skyProgram;
}

GLuint Renderer::Gl::linkedParticleProgram() {
  if (!particleProgram) {
    particleProgram = link(flatVs, particleFs);
    particleUniforms = {glGetUniformLocation(particleProgram, "uViewProj"), glGetUniformLocation(particleProgram, "uTex")};
  }
  return particleProgram;
}

void Renderer::ensureGl() {
  if (gl_) return;
  auto gl = std::make_unique<Gl>();
  gl->uiProgram = link(flatVs, uiFs);
  gl->uiUniforms = {glGetUniformLocation(gl->uiProgram, "uViewProj"), glGetUniformLocation(gl->uiProgram, "uTex")};
  {
    // Bands close enough that the blend between corners follows the gradient's curve.
    std::vector<float> grid;
    const int rows = skyRows, cols = 2;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const float x0 = -1.0f + 2.0f * c / cols, x1 = -1.0f + 2.0f * (c + 1) / cols;
        const float y0 = -1.0f + 2.0f * r / rows, y1 = -1.0f + 2.0f * (r + 1) / rows;
        grid.insert(grid.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
      }
    glGenVertexArrays(1, &gl->skyVao);
    glGenBuffers(1, &gl->skyVbo);
    glBindVertexArray(gl->skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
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
  // Clearing obeys the scissor, so one left on would leave old pixels outside its rectangle.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawWorld(size);
  // From here on, order alone decides what covers what: each later pass paints over the earlier
  // ones.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque window stays opaque: a quad of alpha 0.5 over
  // alpha 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, size.x, size.y);
  drawCanvas(size);
  drawGui(size);
  drawAds(size);
  drawOverlay(size);
  drawCaption(size);
  // Draws the flat geometry still gathered; otherwise it would stay in the batch and turn up in
  // the next frame.
  gl_->submit();
  // The last run may have left its clip rectangle on.
  glDisable(GL_SCISSOR_TEST);
  drewFrame_ = true;
}

}  // namespace platform
