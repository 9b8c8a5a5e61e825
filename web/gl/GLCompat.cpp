// The fixed pipeline of OpenGL 1.x, as far as the view, the model and the texture code use it,
// over WebGL 2: matrix stacks, the current colour, client arrays streamed into buffers, immediate
// mode, alpha testing and texturing (modulated by the colour, the texture environment the code
// leaves at its default) in one shader program, display lists of bitmaps and the raster
// position for the overlay text, and GLU's perspective and mip-map builder. Every other entry
// point is WebGL's own. The functions defined here take the names the desktop code calls;
// WebGL's functions of the same names are reached as emscripten_gl*.
#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "GLCompatShader.h"

extern "C" {
void emscripten_glEnable(GLenum cap);
void emscripten_glDisable(GLenum cap);
GLboolean emscripten_glIsEnabled(GLenum cap);
void emscripten_glGetIntegerv(GLenum pname, GLint* data);
void emscripten_glPixelStorei(GLenum pname, GLint param);
void emscripten_glHint(GLenum target, GLenum mode);
void emscripten_glTexParameteri(GLenum target, GLenum pname, GLint param);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glDeleteTextures(GLsizei n, const GLuint* textures);
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glClearDepthf(GLfloat depth);
void emscripten_glGenTextures(GLsizei n, GLuint* textures);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void emscripten_glGenBuffers(GLsizei n, GLuint* buffers);
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                      const void* pointer);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glDisableVertexAttribArray(GLuint index);
void emscripten_glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void emscripten_glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y);
void emscripten_glUseProgram(GLuint program);
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void emscripten_glUniform1i(GLint location, GLint v0);
void emscripten_glUniform1f(GLint location, GLfloat v0);
void emscripten_glDrawBuffers(GLsizei n, const GLenum* bufs);
}

namespace {

// A 4 x 4 matrix, column by column as OpenGL keeps it.
using TMatrix = std::array<float, 16>;

constexpr TMatrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Gives a times b, so a vertex meets b first and a second. Entry (row, column) sits at column * 4
// + row: row 1 of column 3 is element 13.
TMatrix Multiply(const TMatrix& a, const TMatrix& b) {
  TMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = sum;
    }
  return r;
}

// Only the pointer is kept, not the data: the caller's memory must stay valid until glDrawArrays,
// which has StreamArray copy it.
struct TClientArray {
  bool Enabled = false;
  GLint Size = 0;
  // 0 means tightly packed, as in OpenGL; StreamArray works out the real distance.
  GLsizei Stride = 0;
  const void* Pointer = nullptr;
  // Made by StreamArray at the first draw and reused by the later ones.
  GLuint Buffer = 0;
};

// One compiled display list: the bitmaps it draws (the overlay font's lists hold one each).
struct TBitmap {
  GLsizei Width = 0, Height = 0;
  GLfloat XOrig = 0, YOrig = 0, XMove = 0, YMove = 0;
  GLuint Texture = 0;  // one byte a pixel, 255 where the bitmap is set
};

struct TTextureRecord {
  GLsizei Width = 0, Height = 0;  // of level 0; 0 until an image is given
};

// Holds what WebGL 2 has no state for, and copies of what it does have (bound texture, active
// unit, viewport, alignment), so that the bitmap code can use and restore them without asking
// WebGL.
struct TState {
  GLenum MatrixMode = GL_MODELVIEW;
  // Neither stack is ever empty: each starts with the identity and glPopMatrix keeps the last
  // matrix. The calls to back() rely on it.
  std::vector<TMatrix> ModelView{kIdentity}, Projection{kIdentity};
  std::array<float, 4> Colour{1, 1, 1, 1};
  bool Texture2D = false, AlphaTest = false;
  GLenum AlphaFunc = GL_ALWAYS;
  float AlphaRef = 0.0f;
  GLenum ActiveUnit = GL_TEXTURE0;
  GLuint BoundTexture = 0;  // of unit 0, the only one the view textures with
  std::unordered_map<GLuint, TTextureRecord> Textures;
  TClientArray Vertices, TexCoords;
  GLint UnpackAlignment = 4;
  std::array<GLint, 4> Viewport{0, 0, 0, 0};
  // Immediate mode: x y z, r g b a per vertex.
  bool InBegin = false;
  GLenum BeginMode = GL_LINES;
  std::vector<float> Immediate;
  // Display lists.
  GLuint NextList = 1, ListBase = 0, Compiling = 0;
  std::vector<GLuint> ListBaseStack;
  std::map<GLuint, std::vector<TBitmap>> Lists;
  // The raster position in window coordinates, its depth in normalised device coordinates.
  bool RasterValid = false;
  // Set by glRasterPos3f and moved on by DrawBitmap; meaningful only while RasterValid is true.
  float RasterX = 0, RasterY = 0, RasterZ = 0;
  std::array<float, 4> RasterColour{1, 1, 1, 1};
  // The program standing in for the fixed pipeline, and the buffers the arrays stream into.
  TCompatProgram Program;
  GLuint ColourBuffer = 0, QuadBuffer = 0;
};

TState& State() {
  static TState state;
  return state;
}

// Every mode other than GL_PROJECTION lands on the model-view stack. The reference dies when the
// stack grows, so it must not be held across glPushMatrix.
TMatrix& CurrentMatrix() {
  TState& s = State();
  return s.MatrixMode == GL_PROJECTION ? s.Projection.back() : s.ModelView.back();
}

std::vector<TMatrix>& CurrentStack() {
  TState& s = State();
  return s.MatrixMode == GL_PROJECTION ? s.Projection : s.ModelView;
}

// The new matrix goes on the right, so the transformation given last is the first applied to a
// vertex, as in OpenGL.
void MultiplyCurrent(const TMatrix& m) { CurrentMatrix() = Multiply(CurrentMatrix(), m); }

// Three things must hold: texturing enabled on unit 0, a texture bound there, and a level 0 image
// recorded for it by RecordImage.
bool TexturingActive() {
  const TState& s = State();
  if (!s.Texture2D || s.BoundTexture == 0) return false;
  const auto it = s.Textures.find(s.BoundTexture);
  return it != s.Textures.end() && it->second.Width > 0;  // a texture without an image does not texture
}

// Uploads the bytes an array's pointer reaches for count vertices from first into its buffer and
// points the attribute at them.
void StreamArray(TClientArray& a, GLuint attribute, GLint first, GLsizei count) {
  if (a.Buffer == 0) emscripten_glGenBuffers(1, &a.Buffer);
  const GLsizei stride = a.Stride != 0 ? a.Stride : static_cast<GLsizei>(a.Size * sizeof(float));
  // The last vertex counts with its own floats only, not a full stride. Two texture coordinates at
  // byte 12 of 20-byte vertices, three of them, take 2 * 20 + 8 = 48 bytes, ending exactly at byte
  // 60 of the caller's array; 3 * 20 would read 12 bytes past it.
  const std::size_t bytes =
      static_cast<std::size_t>(first + count - 1) * static_cast<std::size_t>(stride) + a.Size * sizeof(float);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, a.Buffer);
  emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), a.Pointer, GL_STREAM_DRAW);
  emscripten_glEnableVertexAttribArray(attribute);
  // The null pointer is offset 0 of the buffer just bound. The copy starts at the caller's vertex
  // 0, not at first, so the draw call must still be given first.
  emscripten_glVertexAttribPointer(attribute, a.Size, GL_FLOAT, GL_FALSE, stride, nullptr);
}

// Sets the program's uniforms from the fixed pipeline's state.
void UseProgram(bool textured, bool bitmap) {
  TState& s = State();
  // Made at the first draw rather than at start-up, since a WebGL context must exist by then.
  if (s.Program.Name == 0) s.Program = MakeCompatProgram();
  emscripten_glUseProgram(s.Program.Name);
  // DrawBitmap hands over vertices already in normalised device coordinates, so the matrix stacks
  // must not touch them.
  const TMatrix m = bitmap ? kIdentity : Multiply(s.Projection.back(), s.ModelView.back());
  emscripten_glUniformMatrix4fv(s.Program.Matrix, 1, GL_FALSE, m.data());
  emscripten_glUniform1i(s.Program.Textured, textured ? 1 : 0);
  emscripten_glUniform1i(s.Program.Bitmap, bitmap ? 1 : 0);
  // A disabled alpha test is sent as GL_ALWAYS, so no separate uniform is needed to switch it off.
  emscripten_glUniform1i(s.Program.AlphaFunc, s.AlphaTest ? static_cast<GLint>(s.AlphaFunc) : GL_ALWAYS);
  emscripten_glUniform1f(s.Program.AlphaRef, s.AlphaRef);
  // The sampler reads texture unit 0, which is why DrawBitmap selects that unit before binding its
  // texture.
  emscripten_glUniform1i(s.Program.Sampler, 0);
}

// Draws mode over vertices of x y z, r g b a (immediate mode and bitmaps), untextured unless bitmap.
void DrawColoured(GLenum mode, const std::vector<float>& vertices, bool bitmap) {
  TState& s = State();
  if (vertices.empty()) return;
  UseProgram(false, bitmap);
  if (s.ColourBuffer == 0) emscripten_glGenBuffers(1, &s.ColourBuffer);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, s.ColourBuffer);
  emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                          GL_STREAM_DRAW);
  // Nine floats a vertex: x y z, then r g b a from float 3, then two texture coordinates from
  // float 7. glVertex3f, glEnd and DrawBitmap must all keep to this layout.
  constexpr GLsizei stride = 9 * sizeof(float);
  emscripten_glEnableVertexAttribArray(kCompatPosition);
  emscripten_glVertexAttribPointer(kCompatPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  emscripten_glEnableVertexAttribArray(kCompatColour);
  emscripten_glVertexAttribPointer(kCompatColour, 4, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(3 * sizeof(float)));
  emscripten_glEnableVertexAttribArray(kCompatTexCoord);
  emscripten_glVertexAttribPointer(kCompatTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(7 * sizeof(float)));
  emscripten_glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 9));
  // The position array may stay enabled because each draw points it anew. Colour and texture
  // coordinates go back to disabled, the state in which glDrawArrays can give them one constant
  // value.
  emscripten_glDisableVertexAttribArray(kCompatColour);
  emscripten_glDisableVertexAttribArray(kCompatTexCoord);
}

// Draws one bitmap at the raster position and then moves that position by XMove and YMove. With an
// invalid position it does neither, so a whole string of text disappears.
void DrawBitmap(const TBitmap& b) {
  TState& s = State();
  if (!s.RasterValid) return;
  // A bitmap without pixels, such as a space in a font, skips the drawing but still reaches the
  // move below.
  if (b.Texture != 0 && b.Width > 0 && b.Height > 0 && s.Viewport[2] > 0 && s.Viewport[3] > 0) {
    const float x0 = s.RasterX - b.XOrig, y0 = s.RasterY - b.YOrig;
    // Window pixels to -1..1 across the viewport: with an origin of 0 and a width of 800, x = 200
    // gives 200 / 800 * 2 - 1 = -0.5.
    auto ndcX = [&](float x) { return (x - s.Viewport[0]) / s.Viewport[2] * 2.0f - 1.0f; };
    auto ndcY = [&](float y) { return (y - s.Viewport[1]) / s.Viewport[3] * 2.0f - 1.0f; };
    const float l = ndcX(x0), r = ndcX(x0 + b.Width), bottom = ndcY(y0), top = ndcY(y0 + b.Height);
    const auto& c = s.RasterColour;
    const float z = s.RasterZ;
    // Two triangles sharing the diagonal from bottom left to top right. Texture row 0 is the
    // bitmap's bottom row, so the bottom edge takes the coordinate 0 and nothing needs flipping.
    const std::vector<float> quad{l, bottom, z, c[0], c[1], c[2], c[3], 0, 0,  r, bottom, z, c[0], c[1], c[2], c[3], 1, 0,
                                  r, top,    z, c[0], c[1], c[2], c[3], 1, 1,  l, bottom, z, c[0], c[1], c[2], c[3], 0, 0,
                                  r, top,    z, c[0], c[1], c[2], c[3], 1, 1,  l, top,    z, c[0], c[1], c[2], c[3], 0, 1};
    emscripten_glActiveTexture(GL_TEXTURE0);
    emscripten_glBindTexture(GL_TEXTURE_2D, b.Texture);
    // A bitmap is no polygon: face culling does not apply to it.
    const GLboolean culling = emscripten_glIsEnabled(GL_CULL_FACE);
    if (culling) emscripten_glDisable(GL_CULL_FACE);
    DrawColoured(GL_TRIANGLES, quad, true);
    if (culling) emscripten_glEnable(GL_CULL_FACE);
    // WebGL was called directly, past glBindTexture and glActiveTexture, so the state still holds
    // the caller's binding and unit. The texture goes back first, while unit 0 is still active.
    emscripten_glBindTexture(GL_TEXTURE_2D, s.BoundTexture);
    emscripten_glActiveTexture(s.ActiveUnit);
  }
  s.RasterX += b.XMove;
  s.RasterY += b.YMove;
}

// A bitmap's rows (bottom first, most significant bit first, rows padded to the unpack
// alignment) as a texture of one byte a pixel.
GLuint BitmapTexture(GLsizei width, GLsizei height, const GLubyte* bits) {
  // 0 stands for "nothing to draw"; DrawBitmap then only moves the raster position.
  if (width <= 0 || height <= 0 || bits == nullptr) return 0;
  const TState& s = State();
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  const std::size_t align = static_cast<std::size_t>(std::max(1, s.UnpackAlignment));
  // Rounds the row up to the alignment: 10 pixels need 2 bytes, which an alignment of 4 pads to 4.
  const std::size_t stride = (rowBytes + align - 1) / align * align;
  std::vector<GLubyte> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Bit 7 of a byte is its leftmost pixel: x = 10 reads byte 1 with the mask 0x80 >> 2 = 0x20.
  for (GLsizei y = 0; y < height; ++y)
    for (GLsizei x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] =
          (bits[y * stride + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
  GLuint texture = 0;
  emscripten_glGenTextures(1, &texture);
  emscripten_glActiveTexture(GL_TEXTURE0);
  emscripten_glBindTexture(GL_TEXTURE_2D, texture);
  // There is a single level, and the default minifying filter needs mip-maps: without this the
  // texture would be incomplete and sample as black.
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The expanded rows have no padding. With the usual alignment of 4, a 10-pixel row would be read
  // as 12 bytes and the glyph would come out skewed.
  emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  // The caller's alignment comes back from the state, which the direct call above did not change.
  emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, s.UnpackAlignment);
  emscripten_glBindTexture(GL_TEXTURE_2D, s.BoundTexture);
  emscripten_glActiveTexture(s.ActiveUnit);
  return texture;
}

// GLU's rounding of a side to a power of two: the highest set bit, 3 x 2^k going up.
GLint NearestPower(GLint value) {
  // 5 shifts to 2 and then 1, giving 4; 6 shifts to 3 with power at 2, giving 8. So 5 goes down
  // and 6 and 7 go up. A side of 0 or less gives 1.
  GLint power = 1;
  if (value <= 0) return 1;
  for (;;) {
    if (value == 1) return power;
    if (value == 3) return power * 4;
    value >>= 1;
    power *= 2;
  }
}

// An area-weighted resampling of channels-byte pixels from w x h to nw x nh.
std::vector<GLubyte> ScaleImage(const GLubyte* in, GLint w, GLint h, GLint channels, GLint nw, GLint nh) {
  std::vector<GLubyte> out(static_cast<std::size_t>(nw) * nh * channels);
  // Source pixels per output pixel, below 1 when enlarging. Going from 3 to 4 pixels the step is
  // 0.75, so output pixel 1 covers 0.75 to 1.5: a quarter of source pixel 0 and half of pixel 1.
  const double sx = static_cast<double>(w) / nw, sy = static_cast<double>(h) / nh;
  for (GLint y = 0; y < nh; ++y) {
    const double y0 = y * sy, y1 = y0 + sy;
    for (GLint x = 0; x < nw; ++x) {
      const double x0 = x * sx, x1 = x0 + sx;
      // Four sums are enough because UploadFormat gives at most four channels.
      std::array<double, 4> sum{};
      double area = 0;
      for (GLint iy = static_cast<GLint>(y0); iy < h && iy < y1; ++iy) {
        // The part of source row iy that lies inside the output pixel, between 0 and 1; wx below
        // is the same for columns.
        const double wy = std::min<double>(iy + 1, y1) - std::max<double>(iy, y0);
        for (GLint ix = static_cast<GLint>(x0); ix < w && ix < x1; ++ix) {
          const double wx = std::min<double>(ix + 1, x1) - std::max<double>(ix, x0);
          const double weight = wx * wy;
          if (weight <= 0) continue;
          const GLubyte* p = in + (static_cast<std::size_t>(iy) * w + ix) * channels;
          for (GLint c = 0; c < channels; ++c) sum[c] += p[c] * weight;
          area += weight;
        }
      }
      GLubyte* q = out.data() + (static_cast<std::size_t>(y) * nw + x) * channels;
      // Dividing by the area actually covered keeps the brightness right where rounding cuts a
      // sliver off the edge; adding 0.5 rounds to the nearest byte.
      for (GLint c = 0; c < channels; ++c) q[c] = static_cast<GLubyte>(area > 0 ? sum[c] / area + 0.5 : 0);
    }
  }
  return out;
}

// GLU's halving of a level: 2 x 2 pixels averaged, rounded; a side of 1 halves the other alone.
std::vector<GLubyte> HalveImage(const std::vector<GLubyte>& in, GLint w, GLint h, GLint channels) {
  // Expects sides that are powers of two, so halving drops no row or column. A 1 x 1 image must
  // not come here: there is no second pixel to average, and gluBuild2DMipmaps stops before that.
  const GLint nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<GLubyte> out(static_cast<std::size_t>(nw) * nh * channels);
  auto at = [&](GLint x, GLint y, GLint c) { return static_cast<int>(in[(static_cast<std::size_t>(y) * w + x) * channels + c]); };
  for (GLint y = 0; y < nh; ++y)
    for (GLint x = 0; x < nw; ++x)
      for (GLint c = 0; c < channels; ++c) {
        // Four pixels round to the nearest value through the + 2, while two pixels round down: 10
        // and 11 give 10.
        int v;
        if (w == 1)
          v = (at(0, 2 * y, c) + at(0, 2 * y + 1, c)) / 2;
        else if (h == 1)
          v = (at(2 * x, 0, c) + at(2 * x + 1, 0, c)) / 2;
        else
          v = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4;
        out[(static_cast<std::size_t>(y) * nw + x) * channels + c] = static_cast<GLubyte>(v);
      }
  return out;
}

// The WebGL internal format and format for pixels of format, and whether their red and blue
// must change places first (WebGL takes no BGR order).
struct TUploadFormat {
  GLint Internal;
  GLenum Format;
  // Also the bytes per pixel, since the code that sizes buffers by it handles one byte a channel.
  GLint Channels;
  bool Swap;
};

// The choice rests on the caller's pixel format alone; the internal format passed to glTexImage2D
// and gluBuild2DMipmaps is ignored.
TUploadFormat UploadFormat(GLenum format) {
  switch (format) {
    case GL_RGB: return {GL_RGB8, GL_RGB, 3, false};
    case GL_BGR: return {GL_RGB8, GL_RGB, 3, true};
    case GL_BGRA: return {GL_RGBA8, GL_RGBA, 4, true};
    case GL_LUMINANCE: return {GL_LUMINANCE, GL_LUMINANCE, 1, false};
    // Any format not listed is taken as four channels in RGBA order, so the caller's data must
    // have that shape.
    default: return {GL_RGBA8, GL_RGBA, 4, false};
  }
}

// Keeps the size of level 0 only, and only for unit 0. TexturingActive needs it to know that an
// image exists, and glGetTexLevelParameteriv derives the smaller levels from it.
void RecordImage(GLint level, GLsizei width, GLsizei height) {
  TState& s = State();
  if (s.ActiveUnit != GL_TEXTURE0 || s.BoundTexture == 0 || level != 0) return;
  s.Textures[s.BoundTexture] = TTextureRecord{width, height};
}

}  // namespace

extern "C" {

int epoxy_is_desktop_gl(void) { return 1; }
// epoxy counts ten times the major version plus the minor one, so this says OpenGL 2.1, and the
// function below reports no extensions.
int epoxy_gl_version(void) { return 21; }
int epoxy_has_gl_extension(const char*) { return 0; }

void glMatrixMode(GLenum mode) { State().MatrixMode = mode; }
void glLoadIdentity(void) { CurrentMatrix() = kIdentity; }
void glPushMatrix(void) {
  auto& stack = CurrentStack();
  stack.push_back(stack.back());
}
void glPopMatrix(void) {
  auto& stack = CurrentStack();
  // A pop too many is ignored, which keeps the stack from running empty.
  if (stack.size() > 1) stack.pop_back();
}
// The matrix is written column by column, so the offsets stand in the last four values.
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { MultiplyCurrent({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}); }
// Turns by angle degrees about an axis of any length, which is normalised first; a zero axis
// leaves the matrix unchanged. With 90 about z, c is 0 and s is 1, so the first column becomes (0,
// 1, 0): x turns to y.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0f) return;
  x /= length;
  y /= length;
  z /= length;
  const float radians = angle * 3.14159265358979323846f / 180.0f;
  const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
  MultiplyCurrent({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0, t * x * y - s * z, t * y * y + c,
                   t * y * z + s * x, 0, t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, 0, 0, 0, 1});
}
// Maps l..r, b..t and the depth range to -1..1. With l = 0 and r = 800 the scale is 0.0025 and the
// offset -1, so x = 200 lands at -0.5. The two planes of a pair must differ, as their distance is
// a divisor.
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  MultiplyCurrent({static_cast<float>(2 / (r - l)), 0, 0, 0, 0, static_cast<float>(2 / (t - b)), 0, 0, 0, 0,
                   static_cast<float>(-2 / (f - n)), 0, static_cast<float>(-(r + l) / (r - l)),
                   static_cast<float>(-(t + b) / (t - b)), static_cast<float>(-(f + n) / (f - n)), 1});
}
// fovy is the full vertical angle in degrees, halved here: 90 gives a cotangent of 1. The -1 in
// the third column puts -z into w, and dividing by that makes distant things smaller.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const double radians = fovy / 2 * 3.14159265358979323846 / 180;
  const double deltaZ = zFar - zNear, sine = std::sin(radians);
  // Values that would divide by zero leave the current matrix as it was.
  if (deltaZ == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = std::cos(radians) / sine;
  MultiplyCurrent({static_cast<float>(cotangent / aspect), 0, 0, 0, 0, static_cast<float>(cotangent), 0, 0, 0, 0,
                   static_cast<float>(-(zFar + zNear) / deltaZ), -1, 0, 0,
                   static_cast<float>(-2 * zNear * zFar / deltaZ), 0});
}

void glBegin(GLenum mode) {
  TState& s = State();
  s.InBegin = true;
  s.BeginMode = mode;
  s.Immediate.clear();
}
// Each vertex takes the colour current at this moment, so glColor3f between two vertices works.
// The two zeros fill the texture coordinates of DrawColoured's layout. Outside glBegin and glEnd
// the vertex is dropped.
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  TState& s = State();
  if (!s.InBegin) return;
  const auto& c = s.Colour;
  s.Immediate.insert(s.Immediate.end(), {x, y, z, c[0], c[1], c[2], c[3], 0.0f, 0.0f});
}
void glEnd(void) {
  TState& s = State();
  if (!s.InBegin) return;
  s.InBegin = false;
  // WebGL has no GL_QUADS. Other modes go through unchanged, so they must be ones WebGL knows.
  if (s.BeginMode == GL_QUADS) {
    // Each quad as two triangles.
    std::vector<float> triangles;
    // 36 floats are four vertices of nine, so an unfinished last quad is dropped.
    const std::size_t quads = s.Immediate.size() / 36;
    // Corners 0, 1, 2 and 0, 2, 3 run the same way round as the quad, so face culling treats both
    // triangles as it would the quad.
    for (std::size_t q = 0; q < quads; ++q)
      for (int corner : {0, 1, 2, 0, 2, 3}) {
        const float* v = s.Immediate.data() + (q * 4 + static_cast<std::size_t>(corner)) * 9;
        triangles.insert(triangles.end(), v, v + 9);
      }
    DrawColoured(GL_TRIANGLES, triangles, false);
  } else {
    DrawColoured(s.BeginMode, s.Immediate, false);
  }
}
// Sets alpha to 1 as well, as OpenGL does for colours of three components.
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { State().Colour = {r, g, b, 1.0f}; }
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) { glColor3f(r / 255.0f, g / 255.0f, b / 255.0f); }

// Calls made while another unit is active are ignored, so arrays meant for a second texture cannot
// change those of unit 0.
void glEnableClientState(GLenum array) {
  TState& s = State();
  if (s.ActiveUnit != GL_TEXTURE0) return;
  if (array == GL_VERTEX_ARRAY) s.Vertices.Enabled = true;
  if (array == GL_TEXTURE_COORD_ARRAY) s.TexCoords.Enabled = true;
}
void glDisableClientState(GLenum array) {
  TState& s = State();
  if (s.ActiveUnit != GL_TEXTURE0) return;
  if (array == GL_VERTEX_ARRAY) s.Vertices.Enabled = false;
  if (array == GL_TEXTURE_COORD_ARRAY) s.TexCoords.Enabled = false;
}
// The type is ignored here and in glTexCoordPointer, as StreamArray takes the data for floats;
// other types would be misread.
void glVertexPointer(GLint size, GLenum, GLsizei stride, const void* pointer) {
  TClientArray& a = State().Vertices;
  a.Size = size;
  a.Stride = stride;
  a.Pointer = pointer;
}
void glTexCoordPointer(GLint size, GLenum, GLsizei stride, const void* pointer) {
  TClientArray& a = State().TexCoords;
  a.Size = size;
  a.Stride = stride;
  a.Pointer = pointer;
}

// Draws the client arrays in the current colour, copying them afresh on every call, so the caller
// may change its data between draws. The mode reaches WebGL unchanged; only glEnd splits quads.
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  TState& s = State();
  if (count <= 0 || !s.Vertices.Enabled || s.Vertices.Pointer == nullptr) return;
  const bool textured = TexturingActive();
  UseProgram(textured, false);
  StreamArray(s.Vertices, kCompatPosition, first, count);
  if (s.TexCoords.Enabled && s.TexCoords.Pointer != nullptr) {
    StreamArray(s.TexCoords, kCompatTexCoord, first, count);
  } else {
    // With the array off, the shader gets this one value for every vertex, not coordinates left
    // from an earlier draw.
    emscripten_glDisableVertexAttribArray(kCompatTexCoord);
    emscripten_glVertexAttrib2f(kCompatTexCoord, 0.0f, 0.0f);
  }
  emscripten_glDisableVertexAttribArray(kCompatColour);
  // The colour is a constant attribute here, so all vertices of the call share it.
  emscripten_glVertexAttrib4f(kCompatColour, s.Colour[0], s.Colour[1], s.Colour[2], s.Colour[3]);
  emscripten_glDrawArrays(mode, first, count);
  emscripten_glDisableVertexAttribArray(kCompatTexCoord);
}

// Texturing and the alpha test exist only in the state and take effect when the next draw calls
// UseProgram. Lighting is dropped, as WebGL would report an error for it; the rest is passed on.
void glEnable(GLenum cap) {
  TState& s = State();
  if (cap == GL_TEXTURE_2D) {
    // Only unit 0 has a texturing switch here; enabling it on another unit does nothing.
    if (s.ActiveUnit == GL_TEXTURE0) s.Texture2D = true;
  } else if (cap == GL_ALPHA_TEST) {
    s.AlphaTest = true;
  } else if (cap != GL_LIGHTING) {
    emscripten_glEnable(cap);
  }
}
void glDisable(GLenum cap) {
  TState& s = State();
  if (cap == GL_TEXTURE_2D) {
    if (s.ActiveUnit == GL_TEXTURE0) s.Texture2D = false;
  } else if (cap == GL_ALPHA_TEST) {
    s.AlphaTest = false;
  } else if (cap != GL_LIGHTING) {
    emscripten_glDisable(cap);
  }
}
void glAlphaFunc(GLenum func, GLclampf ref) {
  State().AlphaFunc = func;
  State().AlphaRef = std::clamp(ref, 0.0f, 1.0f);
}
void glShadeModel(GLenum) {}  // smooth, WebGL's only way
void glClearDepth(GLclampd depth) { emscripten_glClearDepthf(static_cast<GLfloat>(depth)); }
void glHint(GLenum target, GLenum mode) {
  if (target != GL_PERSPECTIVE_CORRECTION_HINT) emscripten_glHint(target, mode);  // WebGL always corrects
}
void glGetIntegerv(GLenum pname, GLint* data) {
  // WebGL does not know this query. 0 sets neither the core nor the compatibility bit, which fits
  // the version 2.1 reported above.
  if (pname == GL_CONTEXT_PROFILE_MASK) {
    *data = 0;
    return;
  }
  emscripten_glGetIntegerv(pname, data);
}
void glPixelStorei(GLenum pname, GLint param) {
  if (pname == GL_UNPACK_SWAP_BYTES) return;  // only ever turned off
  // BitmapTexture needs the value twice: to find the padded row length and to restore the setting
  // after its own upload.
  if (pname == GL_UNPACK_ALIGNMENT) State().UnpackAlignment = param;
  emscripten_glPixelStorei(pname, param);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  // glRasterPos3f and DrawBitmap convert to and from window pixels with this copy, so the viewport
  // must be set through this function.
  State().Viewport = {x, y, width, height};
  emscripten_glViewport(x, y, width, height);
}

void glActiveTexture(GLenum texture) {
  State().ActiveUnit = texture;
  emscripten_glActiveTexture(texture);
}
void glBindTexture(GLenum target, GLuint texture) {
  TState& s = State();
  // Bindings on other units reach WebGL but are not recorded, so they do not affect
  // TexturingActive.
  if (target == GL_TEXTURE_2D && s.ActiveUnit == GL_TEXTURE0) s.BoundTexture = texture;
  emscripten_glBindTexture(target, texture);
}
void glDeleteTextures(GLsizei n, const GLuint* textures) {
  TState& s = State();
  for (GLsizei i = 0; i < n; ++i) {
    // Names can be given out again; without this a new texture would inherit the old one's size
    // and count as having an image.
    s.Textures.erase(textures[i]);
    // OpenGL unbinds a deleted texture by itself. The copy must follow, or DrawBitmap would bind
    // the dead name again when it restores.
    if (s.BoundTexture == textures[i]) s.BoundTexture = 0;
  }
  emscripten_glDeleteTextures(n, textures);
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  // WebGL has no border to clamp to: the edge's texels stand in for it.
  if ((pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) && param == GL_CLAMP) param = GL_CLAMP_TO_EDGE;
  emscripten_glTexParameteri(target, pname, param);
}
void glTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height, GLint border, GLenum format,
                  GLenum type, const void* pixels) {
  const TUploadFormat f = UploadFormat(format);
  RecordImage(level, width, height);
  // Null pixels only reserve storage, so there is nothing to swap.
  if (!f.Swap || pixels == nullptr) {
    emscripten_glTexImage2D(target, level, f.Internal, width, height, border, f.Format, type, pixels);
    return;
  }
  // The callers' BGR rows are tightly packed (an alignment of 1, no row length).
  std::vector<GLubyte> swapped(static_cast<const GLubyte*>(pixels),
                               static_cast<const GLubyte*>(pixels) + static_cast<std::size_t>(width) * height * f.Channels);
  // Exchanges the first and third byte of each pixel in a copy, as the caller's pixels are const;
  // the fourth byte of BGRA stays in place.
  for (std::size_t i = 0; i + 2 < swapped.size(); i += static_cast<std::size_t>(f.Channels)) std::swap(swapped[i], swapped[i + 2]);
  emscripten_glTexImage2D(target, level, f.Internal, width, height, border, f.Format, type, swapped.data());
}
// Scales the image to power-of-two sides, then uploads each level down to 1 x 1. Returns 0 on
// success and GL_INVALID_VALUE for an empty side, null data or channels that are not bytes.
GLint gluBuild2DMipmaps(GLenum target, GLint, GLint width, GLint height, GLenum format, GLenum type, const void* data) {
  if (width < 1 || height < 1 || data == nullptr || type != GL_UNSIGNED_BYTE) return GL_INVALID_VALUE;
  const TUploadFormat f = UploadFormat(format);
  GLint w = NearestPower(width), h = NearestPower(height);
  // The caller's rows are tightly packed (it sets an alignment of 1 for the upload).
  std::vector<GLubyte> level;
  const auto* in = static_cast<const GLubyte*>(data);
  if (w == width && h == height)
    level.assign(in, in + static_cast<std::size_t>(width) * height * f.Channels);
  else
    level = ScaleImage(in, width, height, f.Channels, w, h);
  for (GLint index = 0;; ++index) {
    // Passes the caller's format, not f.Format: the levels are still in the caller's byte order,
    // and glTexImage2D swaps each one. Passing RGB for BGR data would leave red and blue
    // exchanged.
    glTexImage2D(target, index, f.Internal, w, h, 0, format, GL_UNSIGNED_BYTE, level.data());
    if (w == 1 && h == 1) break;
    // An 8 x 2 image goes on as 4 x 1, 2 x 1 and 1 x 1. The sides below must shrink by
    // HalveImage's own rule, or they would no longer fit the buffer.
    level = HalveImage(level, w, h, f.Channels);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return 0;
}
// Answers from the recorded level 0 size of unit 0's texture, as WebGL 2 has no such query. Each
// level halves the side: 256 at level 3 is 32. A texture without a record gives 0.
void glGetTexLevelParameteriv(GLenum, GLint level, GLenum pname, GLint* params) {
  const TState& s = State();
  *params = 0;
  const auto it = s.Textures.find(s.BoundTexture);
  if (it == s.Textures.end()) return;
  // Any name but GL_TEXTURE_WIDTH is answered with the height.
  const GLsizei side = pname == GL_TEXTURE_WIDTH ? it->second.Width : it->second.Height;
  *params = std::max(0, side >> level);
  // The shorter side of an oblong texture stays at 1: a height of 4 at level 3 shifts to 0, yet
  // the level is one pixel high.
  if (side > 0 && *params == 0) *params = 1;
}
// WebGL 2 cannot read a texture back directly, so the pixels come out as zeros. The buffer must
// hold four bytes a pixel of that level, whatever format is asked for.
void glGetTexImage(GLenum, GLint level, GLenum, GLenum, void* pixels) {
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  std::memset(pixels, 0, static_cast<std::size_t>(w) * h * 4);
}
void glDrawBuffer(GLenum buffer) { emscripten_glDrawBuffers(1, &buffer); }

// The mask is ignored: the list base is the one value saved and restored.
void glPushAttrib(GLbitfield) { State().ListBaseStack.push_back(State().ListBase); }
void glPopAttrib(void) {
  TState& s = State();
  if (s.ListBaseStack.empty()) return;
  s.ListBase = s.ListBaseStack.back();
  s.ListBaseStack.pop_back();
}

// Reserves range names in a row and returns the first. They have no entry in Lists until
// glNewList, and glCallLists skips those.
GLuint glGenLists(GLsizei range) {
  TState& s = State();
  const GLuint first = s.NextList;
  s.NextList += static_cast<GLuint>(std::max(0, range));
  return first;
}
void glNewList(GLuint list, GLenum) {
  TState& s = State();
  s.Compiling = list;
  // Compiling a list again replaces its bitmaps instead of adding to them.
  s.Lists[list].clear();
}
void glEndList(void) { State().Compiling = 0; }
void glListBase(GLuint base) { State().ListBase = base; }
void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
              const GLubyte* bitmap) {
  TState& s = State();
  // The bits are read now, even while a list is being compiled, so the caller need not keep them.
  TBitmap b{width, height, xorig, yorig, xmove, ymove, BitmapTexture(width, height, bitmap)};
  if (s.Compiling != 0) {
    // The list keeps the texture name for later calls, so the texture must not be deleted here as
    // it is for a bitmap drawn at once.
    s.Lists[s.Compiling].push_back(b);
    return;
  }
  DrawBitmap(b);
  if (b.Texture != 0) emscripten_glDeleteTextures(1, &b.Texture);
}
// Draws a string, one list a byte. Every DrawBitmap moves the raster position, which sets the
// characters side by side.
void glCallLists(GLsizei n, GLenum type, const void* lists) {
  TState& s = State();
  if (type != GL_UNSIGNED_BYTE) return;
  const auto* codes = static_cast<const GLubyte*>(lists);
  for (GLsizei i = 0; i < n; ++i) {
    // With a base of 1000 the character A, code 65, calls list 1065. Codes without a list draw
    // nothing and do not move the position.
    const auto it = s.Lists.find(s.ListBase + codes[i]);
    if (it == s.Lists.end()) continue;
    for (const TBitmap& b : it->second) DrawBitmap(b);
  }
}
void glRasterPos3f(GLfloat x, GLfloat y, GLfloat z) {
  TState& s = State();
  const TMatrix m = Multiply(s.Projection.back(), s.ModelView.back());
  std::array<float, 4> clip{};
  // The point with w = 1 times the combined matrix, read row by row from its column order.
  for (int row = 0; row < 4; ++row) clip[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  const float w = clip[3];
  // A point outside the view volume makes the position invalid, and bitmaps are then skipped
  // whole, even those that would reach into view.
  s.RasterValid = w > 0 && std::abs(clip[0]) <= w && std::abs(clip[1]) <= w && std::abs(clip[2]) <= w;
  if (!s.RasterValid) return;
  // From -1..1 to window pixels: 0.5 in a viewport 800 wide from 0 gives 1.5 / 2 * 800 = 600.
  s.RasterX = s.Viewport[0] + (clip[0] / w + 1.0f) / 2.0f * s.Viewport[2];
  s.RasterY = s.Viewport[1] + (clip[1] / w + 1.0f) / 2.0f * s.Viewport[3];
  s.RasterZ = clip[2] / w;
  // The colour is fixed here, so glColor3f must come before the raster position to affect the
  // text; a later call does not change it.
  s.RasterColour = s.Colour;
}
void glRasterPos2i(GLint x, GLint y) { glRasterPos3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f); }

}  // extern "C"
