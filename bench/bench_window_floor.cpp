// The floor under the windowed game's start and memory: the game's own window (the same SDL video
// driver, GL context and libraries) drawing one textured quad a frame with one program, and
// nothing else. What `scripts/measure-window` reports for it is what any frame on this driver
// costs; the game's figures above it are the game's own.
//
//   TORVANE=build/release/bench/bench_window_floor scripts/measure-window 5 300
//
// Prints a line per frame at 60 a second, as the game's --frames does; other arguments are ignored.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <epoxy/gl.h>

#include "platform/render/Window.h"

namespace {

GLuint compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);

  platform::WindowOptions options;
  std::string error;
  std::unique_ptr<platform::Window> window = platform::Window::open(options, error);
  if (!window) {
    std::fprintf(stderr, "bench_window_floor: %s\n", error.c_str());
    return 2;
  }
  const GLuint program = glCreateProgram();
  const GLuint vs = compile(GL_VERTEX_SHADER, R"(#version 330 core
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); vUv = aPos * 0.5 + 0.5; })");
  const GLuint fs = compile(GL_FRAGMENT_SHADER, R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv); })");
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  const unsigned char texel[4] = {200, 160, 60, 255};
  GLuint texture = 0, vao = 0, vbo = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glUseProgram(program);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  auto next = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= frames; ++frame) {
    glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float s = 0.5f + 0.001f * static_cast<float>(frame % 100);
    const float quad[12] = {-s, -s, s, -s, s, s, -s, -s, s, s, -s, s};
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);  // as the canvas uploads its quads
    glDrawArrays(GL_TRIANGLES, 0, 6);
    window->swap();
    next += std::chrono::microseconds(16667);  // paced as the game's window is
    std::this_thread::sleep_until(next);
    std::printf("{\"frame\":%d}\n", frame);
    std::fflush(stdout);
  }
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteTextures(1, &texture);
  glDeleteShader(vs);
  glDeleteShader(fs);
  glDeleteProgram(program);
  return 0;
}
