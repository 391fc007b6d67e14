// WebGL 1 drawing of textured, tinted quads in screen pixels (origin bottom-left, y up), batched:
// quads in a row with the same texture and clip go to the GPU in one draw call.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <vector>

#include "platform/core/math.h"

namespace engine::web {

// Corners in screen pixels, counter-clockwise from the picture's bottom-left.
using QuadCorners = std::array<Vec2, 4>;

// A scissor rectangle in whole screen pixels; `on` false draws everywhere.
struct Scissor {
  bool on = false;
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Scissor&, const Scissor&) = default;
};

// One textured, tinted quad of a frame, as it is drawn.
struct Quad {
  GLuint texture = 0;
  QuadCorners corners{};
  Color tint;
  Scissor scissor;
  friend bool operator==(const Quad&, const Quad&) = default;
};

class QuadBatch {
 public:
  // Compiles the shader and makes the buffers; false, with a log line, when WebGL refuses.
  bool Init();
  // Clears the frame (or the framebuffer bound) to `background` and sets its size in pixels.
  void Begin(int width, int height, Color background);
  // `u` runs left to right across the picture; the corners' picture rows top to bottom.
  void Add(GLuint texture, const QuadCorners& corners, Color tint, const Scissor& scissor);
  void Add(const Quad& quad) { Add(quad.texture, quad.corners, quad.tint, quad.scissor); }
  void End() { Flush(); }
  // A 1x1 white texture, for plain rectangles.
  GLuint white() const { return white_; }
  int drawCalls() const { return drawCalls_; }

 private:
  void Flush();

  GLuint program_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint white_ = 0;
  GLint screenUniform_ = -1;
  std::vector<float> vertices_;
  GLuint texture_ = 0;
  Scissor scissor_;
  int drawCalls_ = 0;
};

}  // namespace engine::web
