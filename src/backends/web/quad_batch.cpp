/*
 * Gathers quads as vertices in memory and sends them to WebGL in runs that share a texture and a
 * scissor. Init has to succeed first, since it makes the program, buffers and GL state the other
 * methods rely on; each frame then goes Begin, Add as often as needed, End. Add flushes the
 * waiting run before it takes a quad that cannot join it, so quads are drawn in the order they
 * were added. The last run is drawn only by End.
 */
#include "backends/web/quad_batch.h"

#include <cstdint>
#include <string>

#include "platform/log/log.h"

namespace engine::web {
namespace {

// x, y, u, v, then the tint premultiplied by its alpha, as the pictures are.
constexpr int kFloatsPerVertex = 8;
// Four corners each make 8192 vertices, within the 65536 that 16-bit indices can reach. Above
// 16384 quads the indices would wrap.
constexpr int kQuadsPerBatch = 2048;

// Maps pixels to clip space: on a screen 800 wide, x 0 gives -1, 400 gives 0 and 800 gives 1. Both
// have y up, so nothing is flipped.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 tint;
uniform vec2 screen;
varying vec2 vUv;
varying vec4 vTint;
void main() {
  vUv = uv;
  vTint = tint;
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Picture and tint are both premultiplied, so their product is too, as the blend function in Init
// expects.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 vUv;
varying vec4 vTint;
void main() {
  gl_FragColor = texture2D(picture, vUv) * vTint;
}
)";

// Gives 0 after logging the reason when compiling fails; otherwise the caller has to delete the
// shader.
GLuint CompileShader(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char message[512] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    Log::Error(std::string("QuadBatch: a shader does not compile: ") + message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool QuadBatch::Init() {
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vertex || !fragment) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  // Locations take effect at linking, so they are bound before it. The attribute pointers below
  // count on these numbers.
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "uv");
  glBindAttribLocation(program_, 2, "tint");
  glLinkProgram(program_);
  // The program still has both shaders attached, so GL only marks them now and frees them along
  // with it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    Log::Error("QuadBatch: the shader program does not link");
    return false;
  }
  glUseProgram(program_);
  screenUniform_ = glGetUniformLocation(program_, "screen");
  // The sampler reads texture unit 0, the one active by default; Flush binds its texture without
  // choosing a unit.
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);

  std::vector<std::uint16_t> indices;
  indices.reserve(kQuadsPerBatch * 6);
  for (int quad = 0; quad < kQuadsPerBatch; ++quad) {
    const auto first = static_cast<std::uint16_t>(quad * 4);
    // Two triangles share the diagonal: quad 1 has vertices 4 to 7 and gives 4, 5, 6 and 4, 6, 7.
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
      indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Only reserves room for a full batch; Flush fills in the vertices.
  glBufferData(GL_ARRAY_BUFFER, kQuadsPerBatch * 4 * kFloatsPerVertex * 4, nullptr,
               GL_DYNAMIC_DRAW);
  // A vertex takes 32 bytes: position at 0, uv at 8 and tint at 16. This must match the order in
  // which Add writes the floats.
  const GLsizei stride = kFloatsPerVertex * 4;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));

  // White times the tint is the tint itself, so plain rectangles need no shader of their own.
  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glEnable(GL_BLEND);
  // Pictures are uploaded with their alpha premultiplied, which blends without dark fringes.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  vertices_.reserve(kQuadsPerBatch * 4 * kFloatsPerVertex);
  return true;
}

void QuadBatch::Begin(int width, int height, Color background) {
  drawCalls_ = 0;
  texture_ = 0;
  scissor_ = {};
  glViewport(0, 0, width, height);
  // Clearing obeys the scissor, so a clip left on by the last frame would keep the rest of the
  // screen from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(background.r, background.g, background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program_);
  glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
}

void QuadBatch::Add(GLuint texture, const QuadCorners& corners, Color tint,
                    const Scissor& scissor) {
  // The limit is 65536 floats, or 2048 quads. One more would overrun both the vertex and the index
  // buffer.
  const bool full =
      vertices_.size() >= static_cast<std::size_t>(kQuadsPerBatch) * 4 * kFloatsPerVertex;
  if (texture != texture_ || !(scissor == scissor_) || full) {
    // Comes before the two assignments, because Flush draws the waiting quads with the old texture
    // and clip.
    Flush();
    texture_ = texture;
    scissor_ = scissor;
  }
  // Corner order: bottom-left, bottom-right, top-right, top-left of the picture.
  static constexpr float kU[4] = {0, 1, 1, 0};
  static constexpr float kV[4] = {1, 1, 0, 0};
  // Premultiplies the tint: red 1, green 0.5, blue 0 at alpha 0.5 is stored as 0.5, 0.25, 0, 0.5.
  const float alpha = tint.a;
  for (int corner = 0; corner < 4; ++corner) {
    vertices_.insert(vertices_.end(), {corners[corner].x, corners[corner].y, kU[corner], kV[corner],
                                       tint.r * alpha, tint.g * alpha, tint.b * alpha, alpha});
  }
}

void QuadBatch::Flush() {
  // Add also gets here with nothing waiting, as on a frame's first quad; that must not count as a
  // draw call.
  if (vertices_.empty()) return;
  if (scissor_.on) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor_.x, scissor_.y, scissor_.width, scissor_.height);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                  vertices_.data());
  // For example, 64 floats are 2 quads, drawn with 12 indices.
  const auto quads = static_cast<GLsizei>(vertices_.size() / (4 * kFloatsPerVertex));
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  vertices_.clear();
}

}  // namespace engine::web
