// Parsing shader blocks into shaders and stages, and the parser's word and number helpers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "ScriptFixtures.h"
#include "engine/Convert.h"
#include "shaders/ShaderParse.h"

namespace {

using TStrings = std::vector<std::string>;

// A manager over an empty game folder, so that it holds no scripts and only the shaders
// the test parses.
class Parser : public ::testing::Test {
 protected:
  // The body of a block is its lines joined by CR.
  static std::string Body(const TStrings& lines) {
    // The separator goes in only once the body holds text, so one line has no CR around it and an
    // empty list gives an empty body. Empty lines at the front vanish: {"", "a"} becomes "a", not
    // "\ra".
    std::string body;
    for (const std::string& line : lines) body += (body.empty() ? "" : "\r") + line;
    return body;
  }

  // Parses the lines, which must parse to the end, and returns the new shader.
  const TShader& Parse(const TStrings& lines) {
    // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function with
    // a result. Parsing appends the shader even when the name repeats, so the new one is the last.
    // The tests finish reading a returned reference before they parse again.
    EXPECT_TRUE(Manager.ParseShader("test", Body(lines)));
    return Manager.GetShader(Manager.Count() - 1);
  }

  // The one stage of a block made of "{", the lines and "}".
  const TLayer& Stage(const TStrings& lines) {
    // The braces stand on lines of their own, so the given lines are applied at depth 2, inside
    // the stage, and a failing one among them could not take the opening brace back with it.
    std::string body = "{";
    for (const std::string& line : lines) body += "\r" + line;
    body += "\r}";
    EXPECT_TRUE(Manager.ParseShader("test", body));
    const TShader& s = Manager.GetShader(Manager.Count() - 1);
    // Layers grows when a stage opens, LayerCount when it closes. Both being 1 shows that the
    // lines neither opened a second stage nor left the first one open.
    EXPECT_EQ(s.Layers.size(), 1u);
    EXPECT_EQ(s.LayerCount, 1);
    // at() rather than []: the checks above do not stop the function, and without a stage at()
    // throws, which fails the test instead of reading past the end.
    return s.Layers.at(0);
  }

  // Parses lines that must fail with E; returns the shader, which stays in the collection.
  template <class E>
  const TShader& Fail(const TStrings& lines) {
    // A parse that throws has still appended its shader. The count taken here proves it, and makes
    // sure that the last shader is the failed one and not a leftover of an earlier parse in the
    // same test.
    const std::int32_t before = Manager.Count();
    EXPECT_THROW(Manager.ParseShader("test", Body(lines)), E);
    EXPECT_EQ(Manager.Count(), before + 1);
    return Manager.GetShader(Manager.Count() - 1);
  }

  // The order of these two members matters: Game must exist before Manager is built from it, and
  // since members are destroyed in reverse, the file index that Game owns outlives the manager
  // using it. Each test gets its own fixture, so shader numbers start at 0.
  TGameFolder Game;
  TShaderManager Manager = Game.Manager();
};

// ----- helpers -----

TEST(ParserWords, SplitWordsSkipsRunsOfBlanks) {
  // Blanks at either end or in a row give no empty words, so a word's index does not depend on how
  // a line is spaced.
  EXPECT_EQ(SplitWords(""), TStrings{});
  EXPECT_EQ(SplitWords("   "), TStrings{});
  EXPECT_EQ(SplitWords(" map  a.tga "), (TStrings{"map", "a.tga"}));
  // Only blanks separate: other control characters belong to the word.
  EXPECT_EQ(SplitWords("a\x01 b"), (TStrings{"a\x01", "b"}));
}

// The two ways to fetch a word: Word throws for a missing one, WordOrZero answers the text "0".
// Optional parameters left off a line come out as 0, required ones end the parse. IsAllDigits
// takes neither a sign nor an empty word, so "-1" is not all digits.
TEST(ParserWords, DigitsWordsAndMissingWords) {
  EXPECT_FALSE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("-1"));
  const TStrings w{"a", "b"};
  EXPECT_EQ(Word(w, 1), "b");
  EXPECT_THROW(Word(w, 2), EListError);
  EXPECT_THROW(Word({}, 0), EListError);
  EXPECT_EQ(WordOrZero(w, 1), "b");
  EXPECT_EQ(WordOrZero(w, 2), "0");
}

// A name without the addnormals prefix comes back unchanged. Otherwise the result is the text
// between the first "(" and the first ",", blanks included, whatever the case of the prefix; if
// either is absent or the comma comes first, it is empty. In "addnormals,a(" the comma is at 10
// and the bracket at 12, so nothing lies between.
TEST(ParserWords, StripAddNormals) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"textures/a_n.tga", "textures/a_n.tga"},
      {"addnormals(textures/a.tga,", "textures/a.tga"},
      {"AddNormals( a.tga , heightmap(b.tga, 4))", " a.tga "},
      {"addnormals(a.tga", ""},  // no comma
      {"addnormals,a(", ""},     // comma first
      {"addnormals", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripAddNormals(c.in), c.out) << c.in;
}

// Digits may be absent before or after the point. A value out of range is no error: too large
// gives infinity with its sign, too small gives 0. The exponent itself may be too long for a
// 64-bit integer, as in the twenty nines, and a mantissa of zero stays 0 whatever exponent
// follows.
TEST(ParserNumbers, ConvertShaderFloatAcceptsDecimalNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* in;
    float out;
  } cases[] = {
      {"0.5", 0.5f}, {"5.", 5.0f}, {".5", 0.5f}, {"-.5", -0.5f}, {"+2", 2.0f}, {"007", 7.0f},
      {"1e3", 1000.0f}, {"1E+3", 1000.0f}, {"2.5e-1", 0.25f}, {"5.e1", 50.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e39", inf}, {"-1e39", -inf}, {"1e99999999999999999999", inf},
      {"1e-50", 0.0f}, {"0e999999", 0.0f}, {"0.001e-99999999999", 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertShaderFloat(c.in), c.out) << c.in;
  // Out of range, leading zeros and the exponent together decide between infinity and zero.
  EXPECT_EQ(ConvertShaderFloat("0." + std::string(60, '0') + "1e9999"), inf);
  // The mirror of the case above: 1 with sixty zeros is 1e60, yet the exponent -9999 outweighs it
  // and the result is 0.
  EXPECT_EQ(ConvertShaderFloat("1" + std::string(60, '0') + "e-9999"), 0.0f);
  // Here the two cancel: after sixty zeros the 1 stands in the 61st decimal place, so the text
  // means 1e-61 times 1e61, exactly 1. Judging by the exponent alone would give infinity.
  EXPECT_EQ(ConvertShaderFloat("0." + std::string(60, '0') + "1e61"), 1.0f);
  // signbit is needed because -0.0f == 0.0f: EXPECT_EQ would pass with the sign lost.
  EXPECT_TRUE(std::signbit(ConvertShaderFloat("-0")));
  EXPECT_TRUE(std::signbit(ConvertShaderFloat("-1e-9999")));
  // Underflow keeps the nearest float, here a denormal rather than 0.
  const float denormal = ConvertShaderFloat("1e-40");
  // 1e-40 lies below the smallest normal float, about 1.18e-38, but above the smallest denormal,
  // about 1.4e-45.
  EXPECT_GT(denormal, 0.0f);
  EXPECT_LT(denormal, std::numeric_limits<float>::min());
}

// The whole text must be a decimal number. The C library's strtof would take several of these,
// such as "0x10", "inf", "nan" and " 1", or stop early and return 1 for "1x"; here each one
// throws. The last entry is a digit from outside ASCII.
TEST(ParserNumbers, ConvertShaderFloatRefusesEverythingElse) {
  for (const char* bad : {"", ".", "-", "+", "1x", "0x10", "inf", "-inf", "nan", "infinity", "1,5", " 1", "1 ",
                          "1e", "1e+", "e5", ".e1", "1..2", "1.2.3", "--1", "+-1", "1e1.5", "1e 5", "١"}) {
    EXPECT_THROW(ConvertShaderFloat(bad), EConvertError) << "'" << bad << "'";
  }
  // EXPECT_THROW cannot look at the message, so the exception is caught by hand, and FAIL covers
  // the path where none comes. The message must quote the refused text.
  try {
    ConvertShaderFloat("1x");
    FAIL() << "no failure";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1x' is not a valid floating point value");
  }
}

// Switches LC_NUMERIC to a locale whose decimal separator is a comma, when one is installed,
// and restores the previous one.
class TCommaLocale {
 public:
  // With nullptr setlocale only asks for the current name. It is copied into a string because
  // later setlocale calls may overwrite the buffer the pointer leads to.
  TCommaLocale() : Previous(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
      // Two conditions: the locale must be installed, as setlocale returns null and changes
      // nothing otherwise, and its separator must really be a comma. A locale that passes the
      // first but not the second has already been switched to, which is why the fall-through below
      // the loop restores the old one.
      if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
        Active = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, Previous.c_str());
  }
  // The locale belongs to the whole process, so without this the comma would leak into the tests
  // that run afterwards. As a destructor it also runs when a test leaves early.
  ~TCommaLocale() { std::setlocale(LC_NUMERIC, Previous.c_str()); }
  // Stays false when none of the names gave a comma; the numeric locale is then the one found at
  // the start.
  bool Active = false;

 private:
  std::string Previous;
};

// The locale object comes first and lives to the end of the test, so every conversion here runs
// under it. A conversion that obeyed a comma locale would stop at the point in "0.5" and accept
// "0,5", the reverse of what is checked. The test repeats both texts through animmap to cover the
// parser's own path to the number.
TEST_F(Parser, NumbersUseThePointWhateverTheLocale) {
  const TCommaLocale comma;
  if (!comma.Active) std::cout << "[  NOTE    ] no comma locale installed; checked in the current locale only\n";
  EXPECT_EQ(ConvertShaderFloat("0.5"), 0.5f);
  EXPECT_THROW(ConvertShaderFloat("0,5"), EConvertError);
  EXPECT_EQ(Stage({"animmap 0.5 a"}).AnimFrequency, 0.5f);
  EXPECT_THROW(Manager.ParseShader("comma", "{\ranimmap 0,5 a\r}"), EConvertError);
}

// The red, green and blue channels are taken as fractions of 255 and multiplied; if the largest
// passes 1, all three are divided by it, which keeps their ratio. For 102 and 51 with factor 5: 2
// and 1, divided by 2 gives 1 and 0.5, stored as 255 and 127. Black has a largest value of 0, so
// nothing is divided. Alpha is left alone.
TEST(ParserColour, ScaleColourBrightensAndKeepsTheBrightestAt255) {
  const struct {
    std::uint8_t in[4];
    float factor;
    std::uint8_t out[4];
  } cases[] = {
      {{128, 128, 128, 128}, 5.0f, {255, 255, 255, 128}},
      {{0, 0, 0, 9}, 5.0f, {0, 0, 0, 9}},
      {{51, 0, 0, 9}, 5.0f, {255, 0, 0, 9}},     // exactly 1 is not above 1: no scaling down
      {{102, 51, 0, 1}, 5.0f, {255, 127, 0, 1}},  // 2 and 1 scaled by 127.5, truncated
      {{200, 100, 50, 7}, 0.0f, {0, 0, 0, 7}},
  };
  for (const auto& c : cases) {
    // ScaleColour works in place and the table is const, so each case is run on a copy.
    std::uint8_t colour[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    ScaleColour(colour, c.factor);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colour[i], c.out[i]) << "channel " << i << " of case " << int(c.in[0]);
  }
  // Odd factors give defined channels and never touch alpha.
  for (float factor : {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    // The zero channel matters for the infinite factor: 0 times infinity is NaN, and converting
    // NaN to a byte is undefined in C++. Only alpha is compared, so this loop fixes no particular
    // values for the other three.
    std::uint8_t colour[4] = {10, 0, 200, 33};
    ScaleColour(colour, factor);
    EXPECT_EQ(colour[3], 33);
  }
}

// ----- shader keywords -----

TEST_F(Parser, NewShaderHasItsInitialValues) {
  // An empty body changes nothing, so these are the values a new shader starts with. Later tests
  // lean on them: a Sort of 3 or a Cull of kGL_FRONT there means that no line took effect.
  const TShader& s = Parse({});
  EXPECT_EQ(s.Name, "test");
  EXPECT_EQ(s.Cull, kGL_FRONT);
  EXPECT_EQ(s.Sort, 3);
  EXPECT_EQ(s.SkyMode, TSkyMode::None);
  EXPECT_EQ(s.LayerCount, 0);
  EXPECT_TRUE(s.Layers.empty());
  EXPECT_FALSE(s.PolygonOffset);
}

TEST_F(Parser, CullAndSort) {
  // Each case checks both fields, so a cull line must leave Sort alone and the other way round.
  // Unknown words differ: for cull they give -1, for sort they keep the 3. Sort is held in a byte,
  // hence 300 - 256 = 44.
  const struct {
    const char* line;
    std::int32_t cull;
    int sort;
  } cases[] = {
      {"cull disable", 0, 3}, {"cull none", 0, 3}, {"cull twosided", 0, 3}, {"cull back", kGL_BACK, 3},
      {"cull backsided", kGL_BACK, 3}, {"CULL FRONT", kGL_FRONT, 3}, {"cull sideways", -1, 3},
      {"sort 10", kGL_FRONT, 10}, {"sort additive", kGL_FRONT, 9}, {"sort sky", kGL_FRONT, 0},
      {"sort 300", kGL_FRONT, 44}, {"sort nowhere", kGL_FRONT, 3},
  };
  for (const auto& c : cases) {
    const TShader& s = Parse({c.line});
    EXPECT_EQ(s.Cull, c.cull) << c.line;
    EXPECT_EQ(s.Sort, c.sort) << c.line;
  }
}

TEST_F(Parser, PolygonOffsetAtAnyDepth) {
  // The five bodies place the words at depths 1, 1, 2, 3 and 0, the last after a brace that closes
  // the block itself. The flag must be set in all of them, unlike the keywords in
  // DepthDecidesWhichKeywordsApply.
  for (const char* body : {"sort decal", "polygonoffset", "{\rpolygonoffset\r}", "{\r{\rsort decal\r}\r}", "}\rpolygonoffset"}) {
    EXPECT_TRUE(Manager.ParseShader("p", body));
    const TShader& s = Manager.GetShader(Manager.Count() - 1);
    EXPECT_TRUE(s.PolygonOffset) << body;
    EXPECT_EQ(s.Sort, 3) << body;  // "decal" is no sort value
  }
  // A lone "sort" inside a stage is no keyword there and reads no second word.
  EXPECT_FALSE(Stage({"sort"}).Blend);
}

TEST_F(Parser, SurfaceParmsAddUpAndNeverFail) {
  // Values are added, not joined as bits: lava is 0x80 and the -1 of an unknown word turns it into
  // 0x7F. In the last case a line without a word, one with "1x" and one past 32 bits contribute
  // nothing and do not throw, so only nodraw's 0x800 remains.
  const struct {
    TStrings lines;
    std::int32_t flags;
  } cases[] = {
      {{"surfaceparm nodraw", "surfaceparm lava"}, 0x880},
      {{"surfaceparm lava", "surfaceparm bogus"}, 0x7F},  // an unknown word adds -1
      {{"surfaceparm bogus"}, 0},                         // and the sum floors at 0
      {{"surfaceparm 2147483647", "surfaceparm 1"}, 0},   // 32-bit wrap, then the floor
      {{"surfaceparm", "surfaceparm 1x", "surfaceparm 99999999999", "surfaceparm nodraw"}, 0x800},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.lines).SurfaceFlags, c.flags);
  // nonopaque has a field of its own and adds nothing to the flags.
  const TShader& s = Parse({"surfaceparm nonopaque"});
  EXPECT_TRUE(s.NonOpaque);
  EXPECT_EQ(s.SurfaceFlags, 0);
}

TEST_F(Parser, SkyParms) {
  // A first word of "-", "512" or "full" names no box. The shader is still a sky, only without
  // pictures for its sides.
  for (const char* box : {"-", "512", "full"}) {
    const TShader& s = Parse({std::string("skyparms ") + box + " 512 -"});
    EXPECT_TRUE(s.IsSky);
    EXPECT_EQ(s.SkyMode, TSkyMode::NoBox) << box;
    EXPECT_TRUE(s.SkyNames.empty());
  }
  const TShader& s = Parse({"skyparms env/night 512 -"});
  EXPECT_EQ(s.SkyMode, TSkyMode::Box);
  // One name fans out into six, always in this order of suffixes, with the slash turned into a
  // backslash.
  EXPECT_EQ(s.SkyNames, (TStrings{"env\\night_rt", "env\\night_lf", "env\\night_ft", "env\\night_bk", "env\\night_up",
                                  "env\\night_dn"}));
  // Parsing sets up one texture slot per side but loads nothing, so all six hold 0.
  EXPECT_EQ(s.SkyTextures, (std::vector<std::uint32_t>(6, 0)));
}

TEST_F(Parser, DeformVertexes) {
  // Params holds the words in order, with the wave function as a number: sin is 1, triangle 2,
  // square 3. So "move 1 2 3 square 0 1 0 2" becomes 1, 2, 3, 3, 0, 1, 0, 2. Absent words are 0
  // and surplus ones are dropped, like bulge's fourth. An unknown kind is still stored and
  // counted, as 255, which is -1 in a byte.
  const struct {
    const char* line;
    TDeformKind kind;
    std::vector<float> params;
  } cases[] = {
      {"deformvertexes wave 100 sin 0 3 0 0.5", TDeformKind::Wave, {100, 1, 0, 3, 0, 0.5f, 0, 0}},
      // extra words unread
      {"deformvertexes wave 100 sin 0 3 0 0.5 9 9", TDeformKind::Wave, {100, 1, 0, 3, 0, 0.5f, 0, 0}},
      {"deformvertexes wave 100", TDeformKind::Wave, {100, 0, 0, 0, 0, 0, 0, 0}},
      {"deformvertexes normal 0.5 triangle 1 2 3", TDeformKind::Normal, {0.5f, 2, 1, 2, 3, 0, 0, 0}},
      {"deformvertexes bulge 1 2 3 4", TDeformKind::Bulge, {1, 2, 3, 0, 0, 0, 0, 0}},
      {"deformvertexes move 1 2 3 square 0 1 0 2", TDeformKind::Move, {1, 2, 3, 3, 0, 1, 0, 2}},
      {"deformvertexes ripple 1 2", static_cast<TDeformKind>(255), {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const TShader& s = Parse({c.line});
    ASSERT_EQ(s.Deforms.size(), 1u) << c.line;
    EXPECT_EQ(s.DeformCount, 1);
    EXPECT_EQ(s.Deforms[0].Kind, c.kind) << c.line;
    // All eight slots are compared, so those a kind does not use must be 0 and not left over from
    // anything.
    EXPECT_EQ(std::vector<float>(s.Deforms[0].Params, s.Deforms[0].Params + 8), c.params) << c.line;
    EXPECT_EQ(s.Cull, kGL_FRONT);
  }
  // The two autosprite kinds also switch culling off. The kinds in the table above leave it, and
  // the bulge line below does not bring it back.
  EXPECT_EQ(Parse({"deformvertexes autosprite"}).Cull, 0);
  const TShader& s = Parse({"deformVertexes autosprite2", "deformvertexes bulge 1 2 3"});
  EXPECT_EQ(s.Cull, 0);
  EXPECT_EQ(s.DeformCount, 2);
  EXPECT_EQ(s.Deforms[0].Kind, TDeformKind::AutoSprite2);
}

TEST_F(Parser, FogAndPictureNames) {
  // The brackets of fogparms count as words, so the colour is words 2 to 4 and the distance word
  // 6. The bumpmap line is split at its blank first: word 1 is "addnormals(textures/a_n.tga," and
  // StripAddNormals cuts the name out of that, leaving the heightmap part unread.
  const TShader& s = Parse({"fogparms ( 0.5 0.25 1 ) 512", "qer_editorimage Textures/Base/A.TGA",
                            "bumpmap addnormals(textures/a_n.tga, heightmap(textures/a_h.tga, 4))",
                            "specularmap textures/a_s.tga", "diffusemap textures/a_d.tga", "nopicmip", "nomipmap"});
  EXPECT_TRUE(s.HasFog);
  EXPECT_EQ(std::vector<float>(s.FogColour, s.FogColour + 3), (std::vector<float>{0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(s.FogAlpha, 1.0f);
  EXPECT_EQ(s.FogDistance, 512.0f);
  EXPECT_EQ(s.EditorImage, "textures\\base\\a.tga");
  EXPECT_EQ(s.BumpMap, "textures\\a_n.tga");
  EXPECT_EQ(s.SpecularMap, "textures\\a_s.tga");
  EXPECT_EQ(s.DiffuseMap, "textures\\a_d.tga");
  EXPECT_TRUE(s.NoPicmip);
  EXPECT_TRUE(s.NoMipmap);
  // A fog line without values is accepted: the shader has fog, with alpha 1 and distance 0. A
  // value that is present but no number fails instead, see
  // FailingLineEndsTheParseAndLeavesNothingBehind.
  const TShader& short_fog = Parse({"fogvars"});
  EXPECT_TRUE(short_fog.HasFog);
  EXPECT_EQ(short_fog.FogAlpha, 1.0f);
  EXPECT_EQ(short_fog.FogDistance, 0.0f);
}

// ----- structure -----

TEST_F(Parser, StagesOpenCloseAndCount) {
  // "{ rest" opens the stage and applies the rest; lines are lower-cased before splitting.
  for (const char* line : {"{ map textures/a.tga", "{MAP Textures/A.TGA", "{ \x01map textures/a.tga"}) {
    // The third form has a control character before "map". SplitWords would keep it as part of the
    // word, so the keyword is recognised only because the text after the brace is trimmed before
    // it is split.
    const TShader& s = Parse({line, "}"});
    ASSERT_EQ(s.Layers.size(), 1u) << line;
    EXPECT_EQ(s.Layers[0].TextureNames, TStrings{"textures\\a.tga"}) << line;
    EXPECT_EQ(s.LayerCount, 1);
  }
  // "{ }" closes its own stage; in "{ map a }" the brace is only a word of the map line.
  EXPECT_EQ(Parse({"{ }", "{}"}).LayerCount, 2);
  const TShader& oneLine = Parse({"{ map a }"});
  EXPECT_EQ(oneLine.LayerCount, 0);
  EXPECT_EQ(oneLine.Layers.at(0).TextureNames, TStrings{"a"});
  // An unclosed stage is kept but not counted.
  const TShader& open = Parse({"{", "map a", "}", "{", "map b"});
  EXPECT_EQ(open.Layers.size(), 2u);
  EXPECT_EQ(open.LayerCount, 1);
  // Text after a closing brace is ignored.
  EXPECT_EQ(Parse({"{", "} cull none"}).Cull, kGL_FRONT);
}

TEST_F(Parser, DepthDecidesWhichKeywordsApply) {
  // Depth by line: "map x" at 1 is no shader keyword; the brace leads to 2 and opens the stage;
  // the next one leads to 3, where "map deep" and "blendfunc add" do nothing; "}" returns to 2, so
  // "map a" applies; the second "}" returns to 1 and counts the stage, and "sort 5" applies there.
  const TShader& s = Parse({"map x", "{", "cull none", "{", "map deep", "blendfunc add", "}", "map a", "}", "sort 5"});
  EXPECT_EQ(s.Cull, kGL_FRONT);  // shader keyword inside a stage: ignored
  EXPECT_EQ(s.Sort, 5);
  ASSERT_EQ(s.Layers.size(), 1u);  // the depth-3 brace opens no stage
  EXPECT_EQ(s.Layers[0].TextureNames, TStrings{"a"});
  EXPECT_FALSE(s.Layers[0].Blend);
  EXPECT_EQ(s.LayerCount, 1);
  // Closing the inner brace returns to depth 2 without counting.
  const TShader& inner = Parse({"{", "{", "}", "map b"});
  EXPECT_EQ(inner.LayerCount, 0);
  EXPECT_EQ(inner.Layers.at(0).TextureNames, TStrings{"b"});
  // "{{ map x": the rest lies at depth 3.
  EXPECT_TRUE(Parse({"{{ map x"}).Layers.at(0).TextureNames.empty());
  // Below the outer level nothing applies until the depth is back at 1.
  EXPECT_EQ(Parse({"}", "cull none", "{", "sort 7"}).Sort, 7);
  // The brace takes the depth from 1 to 0 and nothing brings it back, so the cull line is skipped.
  // In the check above, the "{" restores depth 1 before the sort line.
  EXPECT_EQ(Parse({"}", "cull none"}).Cull, kGL_FRONT);
}

TEST_F(Parser, NewStageHasItsDefaults) {
  // The blend factors are filled in from the start but mean nothing until Blend is set. A
  // blendfunc line with only one factor relies on this: the second keeps its value from here.
  const TLayer& st = Stage({});
  EXPECT_TRUE(st.DepthWrite);
  EXPECT_EQ(st.DepthFunc, kGL_LEQUAL);
  EXPECT_EQ(st.BlendSrc, kGL_SRC_ALPHA);
  EXPECT_EQ(st.BlendDst, kGL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(st.AlphaFunc, kGL_ALWAYS);
  EXPECT_EQ(st.AlphaRef, 1.0f);
  EXPECT_FALSE(st.Blend);
  EXPECT_EQ(st.FrameCount, 0);
  EXPECT_EQ(st.TcGen, TTcGen::None);
}

// ----- stage keywords -----

TEST_F(Parser, PictureKeywords) {
  // A map line after an animmap replaces everything the animation set: names, frame count,
  // frequency and duration. Without the reset the single picture would keep a frame time of 200.
  const TLayer& map = Stage({"animmap 5 x y", "map textures/a.tga"});
  EXPECT_EQ(map.TextureNames, TStrings{"textures\\a.tga"});
  EXPECT_EQ(map.FrameCount, 1);
  EXPECT_EQ(map.AnimFrequency, 0.0f);
  EXPECT_EQ(map.FrameDuration, 0);
  EXPECT_FALSE(map.Clamp);
  // The word "clamp" moves the picture name from word 1 to word 2. "map clamp" alone therefore
  // lacks its name and fails, as the failure tests check.
  const TLayer& clamp = Stage({"map clamp textures/b.tga"});
  EXPECT_EQ(clamp.TextureNames, TStrings{"textures\\b.tga"});
  EXPECT_TRUE(clamp.Clamp);
  const TLayer& clampmap = Stage({"clampmap textures/c.tga"});
  EXPECT_EQ(clampmap.TextureNames, TStrings{"textures\\c.tga"});
  EXPECT_TRUE(clampmap.Clamp);
  const TLayer& video = Stage({"videomap video/intro.roq"});
  EXPECT_EQ(video.TextureNames, TStrings{"video\\intro.roq"});
  EXPECT_TRUE(video.DynamicTexture);
  EXPECT_TRUE(Stage({"hsurface DYNAMIC_TEXTURE"}).DynamicTexture);
  EXPECT_FALSE(Stage({"hsurface static"}).DynamicTexture);
  // detail is a known keyword that needs no further word and names no picture.
  EXPECT_TRUE(Stage({"detail"}).TextureNames.empty());
}

TEST_F(Parser, AnimMapNamesAndFrameDuration) {
  const TLayer& st = Stage({"animmap 10 a/1.tga b c"});
  EXPECT_EQ(st.TextureNames, (TStrings{"a\\1.tga", "b", "c"}));
  EXPECT_EQ(st.FrameCount, 3);
  EXPECT_EQ(st.AnimFrequency, 10.0f);
  // Halves go to the even neighbour; no result may leave the 32-bit range.
  const struct {
    // The duration is 1000 divided by the frequency, rounded: 1000 / 16 = 62.5 gives 62, 1000 / 80
    // = 12.5 gives 12, 1000 / 2000 = 0.5 gives 0. A frequency of 0 must not be divided by, and
    // 1e-30 or -1e-45 give quotients far beyond 32 bits; these all yield 0. 1e39 reads as
    // infinity, and 1000 divided by that is 0.
    const char* frequency;
    std::int32_t duration;
  } cases[] = {
      {"10", 100}, {"16", 62}, {"80", 12}, {"400", 2}, {"2000", 0}, {"-16", -62}, {"3", 333},
      {"0", 0}, {"1e-30", 0}, {"1e39", 0}, {"-1e-45", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Stage({std::string("animmap ") + c.frequency + " a"}).FrameDuration, c.duration) << c.frequency;
  // The count lives in a byte; every name is kept.
  std::string many = "animmap 1";
  // Three hundred names give a FrameCount of 44, so the count and the size of TextureNames can
  // disagree. Code that walks the names by FrameCount sees only the first 44.
  for (int i = 0; i < 300; ++i) many += " p";
  const TLayer& big = Stage({many});
  EXPECT_EQ(big.FrameCount, 300 % 256);
  EXPECT_EQ(big.TextureNames.size(), 300u);
  EXPECT_EQ(Stage({"animmap 10"}).FrameCount, 0);
}

TEST_F(Parser, DepthAndAlphaKeywords) {
  // Unknown words are treated differently by the two keywords: depthfunc falls back to kGL_LEQUAL,
  // alphafunc stores -1. A known alphafunc such as GE128 does more than set function and
  // reference: it also turns the alpha test on and depth writing off.
  EXPECT_EQ(Stage({"depthfunc equal"}).DepthFunc, 0x0202);
  EXPECT_EQ(Stage({"depthfunc whatever"}).DepthFunc, kGL_LEQUAL);
  const TLayer& ge = Stage({"alphafunc GE128"});
  EXPECT_EQ(ge.AlphaFunc, 0x0206);
  EXPECT_EQ(ge.AlphaRef, 0.5f);
  EXPECT_TRUE(ge.AlphaTest);
  EXPECT_FALSE(ge.DepthWrite);
  const TLayer& gt = Stage({"alphafunc gt0"});
  EXPECT_EQ(gt.AlphaFunc, kGL_GREATER);
  EXPECT_EQ(gt.AlphaRef, 0.0f);
  EXPECT_EQ(Stage({"alphafunc odd"}).AlphaFunc, -1);
}

TEST_F(Parser, DepthWriteAgainstBlending) {
  // The later line wins: blendfunc add clears DepthWrite, depthwrite sets it again.
  EXPECT_FALSE(Stage({"depthwrite", "blendfunc add"}).DepthWrite);
  EXPECT_TRUE(Stage({"blendfunc add", "depthwrite"}).DepthWrite);
  // depthwrite in the first stage clears Translucent, in a later stage not.
  EXPECT_FALSE(Parse({"{", "blendfunc add", "depthwrite", "}"}).Translucent);
  EXPECT_TRUE(Parse({"{", "blendfunc add", "}", "{", "depthwrite", "}"}).Translucent);
}

TEST_F(Parser, AlphaGenOnlyInItsFiveWordForm) {
  // Five words, counting the keyword: the function is word 2, the base word 3, the amplitude word
  // 4, while phase and frequency stay 0. A line of any other length tested here, seven words or
  // two, leaves the wave at None. The function may also be given as its number, so 3 is Square.
  const TWave w = Stage({"alphagen wave sin 0.25 1"}).AlphaWave;
  EXPECT_EQ(w.Func, TWaveFunc::Sin);
  EXPECT_EQ(w.Base, 0.25f);
  EXPECT_EQ(w.Amplitude, 1.0f);
  EXPECT_EQ(w.Phase, 0.0f);
  EXPECT_EQ(w.Frequency, 0.0f);
  EXPECT_EQ(Stage({"alphagen anything 3 0 1"}).AlphaWave.Func, TWaveFunc::Square);  // word 1 is not examined
  EXPECT_EQ(Stage({"alphagen wave sin 0 1 0 1"}).AlphaWave.Func, TWaveFunc::None);
  EXPECT_EQ(Stage({"alphagen vertex"}).AlphaWave.Func, TWaveFunc::None);
}

TEST_F(Parser, TextureModifiers) {
  // One line per kind, in the order of the table below. A "tcmod scale" with one value gets 0 for
  // the second, whereas the bare "scale" needs both and throws without them.
  const TLayer& st = Stage({"rotate 30", "scale 2 0.5", "tcmod rotate 15", "tcmod scale 3", "tcmod scroll 0.5",
                            "tcmod stretch sin 1 0.5 0.25 2", "tcmod transform 1 2 3 4 5 6",
                            "tcmod turb 9 0.1 0.2 0.3", "tcmod wobble 1", "tcmod sky 1"});
  using K = TTexModKind;
  // stretch keeps its values in Wave, so its Params stay 0. turb leaves its first value, the 9,
  // out and puts the others in slots 1 to 3. An unknown kind still adds an entry, marked Unused,
  // so entries and lines keep the same numbering.
  const struct {
    TTexModKind kind;
    std::vector<float> params;
  } expected[] = {
      {K::Rotate, {30, 0, 0, 0, 0, 0}}, {K::Scale, {2, 0.5f, 0, 0, 0, 0}}, {K::Rotate, {15, 0, 0, 0, 0, 0}},
      {K::Scale, {3, 0, 0, 0, 0, 0}}, {K::Scroll, {0.5f, 0, 0, 0, 0, 0}}, {K::Stretch, {0, 0, 0, 0, 0, 0}},
      {K::Transform, {1, 2, 3, 4, 5, 6}}, {K::Turb, {0, 0.1f, 0.2f, 0.3f, 0, 0}}, {K::Unused, {0, 0, 0, 0, 0, 0}},
      {K::Unused, {0, 0, 0, 0, 0, 0}},  // the low byte of the surface value of "sky"
  };
  // ASSERT, because the loop below indexes TexMods up to the size of the table.
  ASSERT_EQ(st.TexMods.size(), std::size(expected));
  EXPECT_EQ(st.TexModCount, static_cast<std::int32_t>(std::size(expected)));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(st.TexMods[i].TexMod(), expected[i].kind) << i;
    EXPECT_EQ(std::vector<float>(st.TexMods[i].Params, st.TexMods[i].Params + 6), expected[i].params) << i;
  }
  const TWave& stretch = st.TexMods[5].Wave;
  EXPECT_EQ(stretch.Func, TWaveFunc::Sin);
  EXPECT_EQ(stretch.Base, 1.0f);
  EXPECT_EQ(stretch.Amplitude, 0.5f);
  EXPECT_EQ(stretch.Phase, 0.25f);
  EXPECT_EQ(stretch.Frequency, 2.0f);
}

TEST_F(Parser, ColourGenerators) {
  // The constant generators fill Colour, with alpha 128 for identitylighting and 255 for the
  // others. Those that take the colour from the vertices, lightingdiffuse included, set
  // VertexColour and leave Colour at 0. An unknown word adds an entry of kind 255 and does
  // neither.
  const struct {
    const char* line;
    TColourGen kind;
    bool vertexColour;
    std::uint8_t colour[4];
  } cases[] = {
      {"rgbgen identitylighting", TColourGen::IdentityLighting, false, {255, 255, 255, 128}},
      {"rgbgen identity", TColourGen::Identity, false, {255, 255, 255, 255}},
      {"rgbgen entity", TColourGen::Entity, false, {255, 255, 255, 255}},
      {"rgbgen oneminusentity", TColourGen::OneMinusEntity, false, {255, 255, 255, 255}},
      {"rgbgen wave sin 0 1", TColourGen::Wave, false, {255, 255, 255, 255}},
      {"rgbgen vertex", TColourGen::Vertex, true, {0, 0, 0, 0}},
      {"rgbgen exactvertex", TColourGen::Vertex, true, {0, 0, 0, 0}},
      {"rgbgen oneminusvertex", TColourGen::OneMinusVertex, true, {0, 0, 0, 0}},
      {"rgbgen lightingdiffuse", TColourGen::LightingDiffuse, true, {0, 0, 0, 0}},
      {"rgbgen const", static_cast<TColourGen>(255), false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const TLayer& st = Stage({c.line});
    ASSERT_EQ(st.ColourGens.size(), 1u) << c.line;
    EXPECT_EQ(st.ColourGenCount, 1);
    EXPECT_EQ(st.ColourGens[0].ColourGen(), c.kind) << c.line;
    EXPECT_EQ(st.VertexColour, c.vertexColour) << c.line;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st.Colour[i], c.colour[i]) << c.line << " channel " << i;
  }
  const TWave& w = Stage({"rgbgen wave triangle 0.5 0.25 0.1 2"}).ColourGens[0].Wave;
  EXPECT_EQ(w.Func, TWaveFunc::Triangle);
  EXPECT_EQ(w.Base, 0.5f);
  EXPECT_EQ(w.Amplitude, 0.25f);
  // Exact comparison works for 0.1 because the text and the literal both become the float nearest
  // to it.
  EXPECT_EQ(w.Phase, 0.1f);
  EXPECT_EQ(w.Frequency, 2.0f);
  // A later vertex generator overrides the constant colour's flag but keeps the colour.
  const TLayer& both = Stage({"rgbgen identity", "rgbgen vertex"});
  EXPECT_TRUE(both.VertexColour);
  EXPECT_EQ(both.Colour[0], 255);
}

TEST_F(Parser, TcGen) {
  // An unknown word gives None, the same as a stage without any tcgen line.
  EXPECT_EQ(Stage({"tcgen environment"}).TcGen, TTcGen::Environment);
  EXPECT_EQ(Stage({"tcgen lightmap"}).TcGen, TTcGen::Lightmap);
  EXPECT_EQ(Stage({"tcgen nowhere"}).TcGen, TTcGen::None);
}

TEST_F(Parser, BlendFunctions) {
  // "gl_one gl_zero" stores its factors and stops depth writing but leaves Blend off, since one
  // times the new colour plus zero times the old is the new colour. A single factor keeps the
  // default second one and does not touch DepthWrite. filter blends without making the shader
  // translucent.
  const struct {
    const char* line;
    bool blend;
    std::int32_t src, dst;
    bool depthWrite, translucent;
  } cases[] = {
      {"blendfunc add", true, kGL_ONE, kGL_ONE, false, true},
      {"blendfunc gl_add", true, kGL_ONE, kGL_ONE, false, true},
      {"blendfunc gl_one gl_one", true, kGL_ONE, kGL_ONE, false, true},
      {"blend filter", true, kGL_DST_COLOR, kGL_ZERO, false, false},
      {"blendfunc blend", true, kGL_SRC_ALPHA, kGL_ONE_MINUS_SRC_ALPHA, false, true},
      {"blendfunc gl_one gl_zero", false, kGL_ONE, kGL_ZERO, false, false},
      {"blendfunc gl_src_alpha", true, kGL_SRC_ALPHA, kGL_ONE_MINUS_SRC_ALPHA, true, true},
      {"blendFunc GL_DST_COLOR GL_ONE_MINUS_DST_ALPHA", true, 0x0306, 0x0305, false, true},
      {"blendfunc bumpmap", false, kGL_SRC_ALPHA, kGL_ONE_MINUS_SRC_ALPHA, true, false},
  };
  for (const auto& c : cases) {
    const TShader& s = Parse({"{", c.line, "}"});
    const TLayer& st = s.Layers.at(0);
    EXPECT_EQ(st.Blend, c.blend) << c.line;
    EXPECT_EQ(st.BlendSrc, c.src) << c.line;
    EXPECT_EQ(st.BlendDst, c.dst) << c.line;
    EXPECT_EQ(st.DepthWrite, c.depthWrite) << c.line;
    EXPECT_EQ(s.Translucent, c.translucent) << c.line;
  }
  // bumpmap and diffusemap after a blend keyword are marks on the stage, not blend modes: each
  // sets its own flag and Blend stays off.
  EXPECT_TRUE(Stage({"blendfunc bumpmap"}).BlendBump);
  const TLayer& diffuse = Stage({"blend diffusemap"});
  EXPECT_TRUE(diffuse.BlendDiffuse);
  EXPECT_FALSE(diffuse.Blend);
  // Only the first stage decides Translucent.
  EXPECT_FALSE(Parse({"{", "map a", "}", "{", "blendfunc add", "}"}).Translucent);
}

// ----- the game's implicit lines and the newer material syntax -----

TEST_F(Parser, ImplicitLinesStandForOneStage) {
  struct TCase {
    const char* Line;
    TImplicitKind Kind;
    const char* Picture;
    bool AlphaTest;
    std::int32_t AlphaFunc;
    float AlphaRef;
    bool Blend;
    std::int32_t Cull;
  };
  const TCase cases[] = {
      {"implicitMap -", TImplicitKind::Map, "models\\mapobjects\\dragon", false, kGL_ALWAYS, 1.0f, false, kGL_FRONT},
      {"implicitmap Textures/Wood/Plank.tga", TImplicitKind::Map, "textures\\wood\\plank.tga", false, kGL_ALWAYS, 1.0f,
       false, kGL_FRONT},
      {"implicitMask -", TImplicitKind::Mask, "models\\mapobjects\\dragon", true, kGL_GEQUAL, 0.5f, false, 0},
      {"implicitBlend models/a/b", TImplicitKind::Blend, "models\\a\\b", true, kGL_GREATER, 0.0f, true, 0},
  };
  for (const TCase& c : cases) {
    // The name has capitals on purpose: a picture of "-" stands for the shader's own name, and it
    // must come out in lower case. For a given picture the slashes are turned as well.
    ASSERT_TRUE(Manager.ParseShader("Models\\MapObjects\\Dragon", Body({"surfaceparm woodsteps", c.Line})));
    const TShader& s = Manager.GetShader(Manager.Count() - 1);
    EXPECT_EQ(s.Implicit, c.Kind) << c.Line;
    ASSERT_EQ(s.LayerCount, 1) << c.Line;
    ASSERT_EQ(s.Layers.size(), 1u) << c.Line;
    const TLayer& st = s.Layers[0];
    EXPECT_EQ(st.TextureNames, std::vector<std::string>{c.Picture}) << c.Line;
    EXPECT_EQ(st.FrameCount, 1) << c.Line;
    // All three kinds write depth, even with the alpha test on. This differs from an alphafunc
    // line, which switches depth writing off.
    EXPECT_TRUE(st.DepthWrite) << c.Line;
    EXPECT_EQ(st.DepthFunc, kGL_LEQUAL) << c.Line;
    EXPECT_EQ(st.AlphaTest, c.AlphaTest) << c.Line;
    EXPECT_EQ(st.AlphaFunc, c.AlphaFunc) << c.Line;
    EXPECT_EQ(st.AlphaRef, c.AlphaRef) << c.Line;
    EXPECT_EQ(st.Blend, c.Blend) << c.Line;
    if (c.Blend) {
      EXPECT_EQ(st.BlendSrc, kGL_SRC_ALPHA);
      EXPECT_EQ(st.BlendDst, kGL_ONE_MINUS_SRC_ALPHA);
    }
    EXPECT_EQ(s.Translucent, c.Blend) << c.Line;
    EXPECT_EQ(s.Cull, c.Cull) << c.Line;
  }
  // A shader with stages of its own draws those: the implicit line adds none and keeps the culling.
  const TShader& staged = Parse({"implicitMask -", "{", "map textures/own.tga", "}"});
  ASSERT_EQ(staged.LayerCount, 1);
  EXPECT_EQ(staged.Layers[0].TextureNames[0], "textures\\own.tga");
  EXPECT_FALSE(staged.Layers[0].AlphaTest);
  EXPECT_EQ(staged.Cull, kGL_FRONT);
  // The implicit line wins over a diffuse map; a line failing after it keeps its stage.
  EXPECT_EQ(Parse({"diffusemap textures/d", "implicitmap textures/i"}).Layers.at(0).TextureNames[0], "textures\\i");
  // The stage made from the implicit line has to be added on the failing path too, not only after
  // a parse that reaches the end.
  const TShader& failed = Fail<EListError>({"implicitmask textures/m", "cull"});
  ASSERT_EQ(failed.LayerCount, 1);
  EXPECT_TRUE(failed.Layers[0].AlphaTest);
  Fail<EListError>({"implicitmap"});
}

TEST_F(Parser, DiffuseMapsOfTheNewerSyntaxDrawAsOneOpaqueStage) {
  struct TCase {
    TStrings Lines;
    const char* Picture;
  };
  const TCase cases[] = {
      // Outside a stage, a bump map that loads no longer keeps it from drawing.
      {{"bumpmap textures/b", "diffusemap textures/d", "normalMap textures/n", "specularMap textures/s"}, "textures\\d"},
      // Stages of the newer syntax: only the diffuse one draws.
      {{"{", "stage diffuseMap", "map textures/d", "}", "{", "stage normalMap", "map textures/n", "}", "{",
        "stage specularMap", "map textures/s", "}"},
       "textures\\d"},
      {{"{", "diffuseMap textures/d", "}", "{", "normalMap textures/n", "}"}, "textures\\d"},
      // A stage naming only a lighting map goes; the shader's diffuse map takes its place.
      {{"{", "normalmap textures/n", "}", "diffusemap textures/d"}, "textures\\d"},
  };
  // Each block must come down to one plain stage with the diffuse picture. Layers is checked as
  // well as LayerCount, so stages holding only a normal or specular map are removed and not merely
  // left uncounted.
  for (const TCase& c : cases) {
    const TShader& s = Parse(c.Lines);
    ASSERT_EQ(s.LayerCount, 1) << c.Picture;
    ASSERT_EQ(s.Layers.size(), 1u);
    const TLayer& st = s.Layers[0];
    EXPECT_EQ(st.TextureNames, std::vector<std::string>{c.Picture});
    EXPECT_EQ(st.Role, TStageRole::Diffuse);
    EXPECT_FALSE(st.Blend);
    EXPECT_FALSE(st.AlphaTest);
    EXPECT_TRUE(st.DepthWrite);
    EXPECT_EQ(st.DepthFunc, kGL_LEQUAL);
  }
  // A classic stage beside them is drawn alone; "stage colormap" is one.
  const TShader& classic = Parse({"diffusemap textures/d", "{", "stage colorMap", "map textures/c", "}", "{",
                                  "stage bumpMap", "map textures/b", "}"});
  ASSERT_EQ(classic.LayerCount, 1);
  EXPECT_EQ(classic.Layers[0].TextureNames[0], "textures\\c");
  // With the specular stage removed and no diffuse map to take its place, nothing is left to draw.
  // That is no failure.
  EXPECT_EQ(Parse({"{", "stage specularmap", "map textures/s", "}"}).LayerCount, 0);
}

TEST_F(Parser, SkippedKeywordsAreCounted) {
  TSkippedKeywords skipped;
  // Only words the parser does not know are counted. In the stage that is frobnicate; detail is
  // known although it changes little, and "deeper" lies at depth 3, where words are not looked at.
  // The two closing braces end the inner level and then the stage.
  ASSERT_TRUE(Manager.ParseShader("test",
                                  Body({"q3map_lightimage x", "qer_trans 0.5", "q3map_lightimage y", "surfaceparm nodraw",
                                        "normalmap n", "implicitmap -", "polygonoffset", "{", "map a", "rgbGen identity",
                                        "frobnicate 1", "stage diffusemap", "detail", "{", "deeper", "}", "}"}),
                                  &skipped));
  EXPECT_EQ(skipped, (TSkippedKeywords{{"frobnicate", 1}, {"q3map_lightimage", 2}, {"qer_trans", 1}}));
  // Counts add up over the blocks of one script.
  ASSERT_TRUE(Manager.ParseShader("again", Body({"qer_trans 1"}), &skipped));
  // The caller owns the map and ParseShader adds to it without clearing: one from the first block
  // and one from this one.
  EXPECT_EQ(skipped["qer_trans"], 2u);
}

// ----- failures -----

TEST_F(Parser, FailingLineEndsTheParseAndLeavesNothingBehind) {
  // Lines before the failing one stay; nothing after it is read.
  const TShader& s = Fail<EConvertError>({"cull none", "{", "map a", "}", "sort 1x", "sort 5", "nopicmip"});
  // Culling and the finished stage come from lines before "sort 1x". Sort is still the initial 3,
  // neither a 1 from the readable part of the word nor the 5 of the line after.
  EXPECT_EQ(s.Cull, 0);
  EXPECT_EQ(s.LayerCount, 1);
  EXPECT_EQ(s.Sort, 3);
  EXPECT_FALSE(s.NoPicmip);

  // A stage opened by the failing line itself is taken back.
  const TShader& opened = Fail<EListError>({"{", "map a", "}", "{ map"});
  // The brace had already opened a second stage when map found no picture name, so the list must
  // shrink back to one.
  EXPECT_EQ(opened.Layers.size(), 1u);
  EXPECT_EQ(opened.LayerCount, 1);
  EXPECT_TRUE(Fail<EConvertError>({"{ tcmod transform 1 2 x 4 5 6"}).Layers.empty());

  // Nothing the failing line would have set: no modifier, deformation, flag or name.
  const TShader& mods = Fail<EConvertError>({"{", "tcmod scroll 1 2", "tcmod transform 1 2 x 4 5 6"});
  // The brace is on a line of its own here, so the stage survives with its scroll. The transform
  // fails at its third value and leaves no half-filled modifier behind.
  EXPECT_EQ(mods.Layers.at(0).TexMods.size(), 1u);
  EXPECT_EQ(mods.Layers.at(0).TexModCount, 1);
  const TShader& deform = Fail<EConvertError>({"deformvertexes wave 100 sin 0 3 0 x"});
  EXPECT_TRUE(deform.Deforms.empty());
  EXPECT_EQ(deform.DeformCount, 0);
  EXPECT_EQ(Fail<EListError>({"deformvertexes wave"}).DeformCount, 0);
  // The autosprite2 line succeeded, with its surplus word unread, and its culling stays; only the
  // line without a kind fails.
  EXPECT_EQ(Fail<EListError>({"deformvertexes autosprite2 ignored", "deformvertexes"}).Cull, 0);
  EXPECT_FALSE(Fail<EListError>({"skyparms"}).IsSky);
  EXPECT_FALSE(Fail<EConvertError>({"fogparms ( 0.5 x 1 ) 512"}).HasFog);
  EXPECT_TRUE(Fail<EConvertError>({"{ animmap x a b"}).Layers.empty());

  const TLayer& st = Fail<EConvertError>({"{", "rgbgen wave sin 0 1x", "alphafunc 1x", "blendfunc 1x gl_one"}).Layers.at(0);
  EXPECT_TRUE(st.ColourGens.empty());
  // A wave generator that parses sets the colour to 255, so the 0 shows that the failing line did
  // not get that far. The alphafunc and blendfunc lines after it were not reached; the loop below
  // runs them one by one.
  EXPECT_EQ(st.Colour[0], 0);
  const struct {
    const char* line;
  } stageLines[] = {{"alphafunc 1x"}, {"blendfunc 1x gl_one"}, {"blendfunc gl_one 1x"}, {"map clamp"},
                    {"alphagen wave 1x 0 1"}, {"depthfunc 0.5"}, {"scale 1"}};
  for (const auto& c : stageLines) {
    // ANY_THROW, because the lines fail in different ways: some lack a word, others hold a bad
    // number. A word like "whatever" after depthfunc falls back, but "0.5" throws. The brace
    // stands on its own line so that the stage remains for the checks.
    EXPECT_ANY_THROW(Manager.ParseShader("f", std::string("{\r") + c.line)) << c.line;
    const TLayer& l = Manager.GetShader(Manager.Count() - 1).Layers.at(0);
    EXPECT_FALSE(l.AlphaTest) << c.line;
    EXPECT_TRUE(l.DepthWrite) << c.line;
    EXPECT_FALSE(l.Blend) << c.line;
    EXPECT_FALSE(l.Clamp) << c.line;
    EXPECT_EQ(l.FrameCount, 0) << c.line;
    EXPECT_EQ(l.AlphaWave.Func, TWaveFunc::None) << c.line;
    EXPECT_EQ(l.DepthFunc, kGL_LEQUAL) << c.line;
    EXPECT_TRUE(l.TexMods.empty()) << c.line;
  }
}

TEST_F(Parser, FailureKeepsEarlierShaders) {
  EXPECT_TRUE(Manager.ParseShader("first", "cull none"));
  EXPECT_THROW(Manager.ParseShader("second", "sort 0.5"), EConvertError);
  ASSERT_EQ(Manager.Count(), 2);
  // A failed shader keeps its place and its name, so numbers handed out earlier still mean the
  // same shaders.
  EXPECT_EQ(Manager.GetShader(0).Name, "first");
  EXPECT_EQ(Manager.GetShader(0).Cull, 0);
  EXPECT_EQ(Manager.GetShader(1).Name, "second");
}

TEST_F(Parser, IgnoredSurfaceParmLineTakesItsBracesWithIt) {
  // The leading "{" of the swallowed line is undone too, so "cull none" stays below depth 1.
  EXPECT_EQ(Parse({"}", "{ surfaceparm 1x", "cull none"}).Cull, kGL_FRONT);
  // The counterpart that shows the brace at work: the depth goes from 1 to 0, the surfaceparm line
  // brings it back to 1 and is accepted, so the cull line applies. With "1x" the brace is undone,
  // and the depth is still 0 at the cull line.
  EXPECT_EQ(Parse({"}", "{ surfaceparm nodraw", "cull none"}).Cull, 0);
}

TEST_F(Parser, HostileBodiesParse) {
  // Long runs of braces stay linear and never count past the stage they open.
  const TShader& braces = Parse({std::string(1000000, '{') + " map x", std::string(200000, '}')});
  // Of the million braces only the first, which leads from depth 1 to 2, opens a stage. "map x"
  // then lies far deeper, so the stage stays without a picture.
  ASSERT_EQ(braces.Layers.size(), 1u);
  EXPECT_TRUE(braces.Layers[0].TextureNames.empty());
  EXPECT_EQ(braces.LayerCount, 0);  // one "}" per line: the depth never gets back to 1
  // A hundred thousand closing lines with nothing open: the depth falls below 1, and the cull line
  // after them must be skipped.
  std::string closing;
  for (int i = 0; i < 100000; ++i) closing += "}\r";
  EXPECT_EQ(Parse({closing + "cull none"}).Cull, kGL_FRONT);
  // The length of 20 is needed because the text starts with a zero byte; without it the string
  // would end there and be empty. It counts every byte up to the last brace and must change with
  // the literal.
  EXPECT_TRUE(Manager.ParseShader("junk", std::string("\0\xff\x80{}\r\n\x01{\x7f\t map \x01\r\r}", 20)));
}

}  // namespace
