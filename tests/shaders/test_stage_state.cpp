// A shader stage's OpenGL state, read back from a headless context after it is applied.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../textures/GLFixture.h"
#include "ScriptFixtures.h"
#include "shaders/ShaderStageState.h"

namespace {

// Starts from 0 because a query that GL rejects leaves v unwritten; the error it raises then shows
// up in TearDown.
GLint Integer(GLenum what) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v;
}

GLfloat Float(GLenum what) {
  GLfloat v = 0;
  glGetFloatv(what, &v);
  return v;
}

bool DepthWrites() {
  GLboolean v = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &v);
  return v == GL_TRUE;
}

// A manager of hand-made shaders of its own, with a texture bound.
class StageState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveGL());
    glGenTextures(2, Tex);
    // Wrap modes are stored in the bound texture object, and binding a new name is what creates
    // that object, so this must come before a stage is applied.
    glBindTexture(GL_TEXTURE_2D, Tex[0]);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and without a context no GL call may be made.
    if (HaveGL()) {
      glBindTexture(GL_TEXTURE_2D, 0);
      glDeleteTextures(2, Tex);
      // Collects an error raised by the calls made since the flag was last read, so an invalid
      // value passed to GL fails the test even if the state looks right.
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }

  // A new shader of one stage with the parser's stage defaults; returns its index.
  std::int32_t Add(TLayer** stage, TShader** shader = nullptr) {
    TShader& s = Manager.Add();
    s.Layers.assign(1, OpenStageDefaults());
    // The count is kept apart from the vector's size, so a shader made by hand has to set both.
    s.LayerCount = 1;
    *stage = &s.Layers[0];
    if (shader != nullptr) *shader = &s;
    // The new shader is the last one, so its index is the count less one.
    return Manager.Count() - 1;
  }

  // The stage state of the shader at index, as the drawing applies it.
  void Apply(std::int32_t shader, std::int32_t stage) { ApplyStageState(Manager.GetShader(shader), stage); }

  TGameFolder Game;
  // Members are initialised in the order they are declared, so Game must stay above Manager, which
  // is made from it.
  TShaderManager Manager = Game.Manager();
  GLuint Tex[2] = {};
};

TEST_F(StageState, StageWithEverythingOn) {
  TLayer* l = nullptr;
  TShader* s = nullptr;
  const std::int32_t index = Add(&l, &s);
  s->PolygonOffset = true;
  l->DepthFunc = GL_EQUAL;
  l->AlphaTest = true;
  l->AlphaFunc = GL_GEQUAL;
  l->AlphaRef = 0.5f;
  l->Blend = true;
  l->BlendSrc = GL_DST_COLOR;
  l->BlendDst = GL_ONE;
  l->Clamp = true;
  // The context is shared between tests. Turning the depth test off first shows that applying the
  // stage turns it on.
  glDisable(GL_DEPTH_TEST);

  Apply(index, 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_EQUAL);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
  EXPECT_FLOAT_EQ(Float(GL_ALPHA_TEST_REF), 0.5f);
  // The test does not set Cull, so this is the shader's default, with culling on.
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_DST_COLOR);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
  // PolygonOffset changes only the factor: 1e-5 here against 0.1 in the test with everything off.
  // The units are 100 in both.
  EXPECT_FLOAT_EQ(Float(GL_POLYGON_OFFSET_FACTOR), 1e-5f);
  EXPECT_EQ(Float(GL_POLYGON_OFFSET_UNITS), 100.0f);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);
}

TEST_F(StageState, StageWithEverythingOff) {
  TLayer* l = nullptr;
  TShader* s = nullptr;
  const std::int32_t index = Add(&l, &s);
  s->Cull = 0;
  // These three are switched on first, so finding them off afterwards proves that applying the
  // stage disables them and does not merely leave them alone.
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);

  Apply(index, 0);
  // The test leaves DepthFunc alone, so this value comes from the stage defaults.
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FLOAT_EQ(Float(GL_POLYGON_OFFSET_FACTOR), 0.1f);
  EXPECT_EQ(Float(GL_POLYGON_OFFSET_UNITS), 100.0f);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);
}

// One row of the depth mask rule. Expected equals DepthWrite, except that a culled shader which is
// neither translucent nor alpha-tested writes depth whatever its flag says.
struct TDepthCase {
  std::int32_t Cull;
  bool Translucent, AlphaTest, DepthWrite;
  bool Expected;
};

TEST_F(StageState, DepthWrites) {
  const TDepthCase cases[] = {
      // Culling off: the stage's own flag.
      {0, false, false, false, false},
      {0, false, false, true, true},
      // Culled, opaque, no alpha test: always.
      {kGL_FRONT, false, false, false, true},
      {kGL_BACK, false, false, false, true},
      // Culled but translucent or alpha-tested: the stage's own flag.
      {kGL_FRONT, true, false, false, false},
      {kGL_FRONT, true, false, true, true},
      {kGL_FRONT, false, true, false, false},
      {kGL_FRONT, false, true, true, true},
  };
  for (const TDepthCase& c : cases) {
    TLayer* l = nullptr;
    TShader* s = nullptr;
    // Every row gets a new shader, so nothing set for one row carries over to the next.
    const std::int32_t index = Add(&l, &s);
    s->Cull = c.Cull;
    s->Translucent = c.Translucent;
    l->AlphaTest = c.AlphaTest;
    l->DepthWrite = c.DepthWrite;
    glDepthMask(c.Expected ? GL_FALSE : GL_TRUE);  // start from the other answer
    Apply(index, 0);
    EXPECT_EQ(DepthWrites(), c.Expected)
        << "cull " << c.Cull << " translucent " << c.Translucent << " alpha " << c.AlphaTest << " write "
        << c.DepthWrite;
  }
}

TEST_F(StageState, ClampStaysOnItsTextureObject) {
  TLayer* clamped = nullptr;
  TLayer* repeated = nullptr;
  const std::int32_t a = Add(&clamped);
  const std::int32_t b = Add(&repeated);
  clamped->Clamp = true;
  // Each texture is bound before its stage is applied, since the wrap mode goes to whatever is
  // bound at that moment.
  glBindTexture(GL_TEXTURE_2D, Tex[0]);
  Apply(a, 0);
  glBindTexture(GL_TEXTURE_2D, Tex[1]);
  Apply(b, 0);

  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);
  // The first texture is only bound again, with no stage applied, so the clamp read here was kept
  // by the object while the second one was set to repeat.
  glBindTexture(GL_TEXTURE_2D, Tex[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);
}

TEST_F(StageState, BadStageIndexesAreSwallowedAndChangeNothing) {
  TLayer* l = nullptr;
  const std::int32_t index = Add(&l);
  // GL_GREATER in the stage and GL_NEVER in the context differ, so one query tells whether the
  // stage was applied.
  l->DepthFunc = GL_GREATER;
  glDepthFunc(GL_NEVER);
  // The shader has a single stage, so 1 is just past the end and -1 just before the start.
  EXPECT_NO_THROW(Apply(index, 1));
  EXPECT_NO_THROW(Apply(index, -1));
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_NEVER);
  // The same shader with a valid index does change the state, which shows that the index alone
  // stopped the earlier calls.
  Apply(index, 0);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_GREATER);
}

}  // namespace
