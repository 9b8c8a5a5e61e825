// The texture front end and upload, in a real headless context.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "../common/TempDir.h"
#include "GLFixture.h"
#include "textures/ImageWriters.h"
#include "textures/TextureBudget.h"
#include "textures/TextureReadback.h"
#include "textures/Textures.h"

namespace {

// A w x h picture of one colour.
TDecodedImage Solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The vector is created at its full size and then filled by index. All pixels are equal, so the
  // row order does not matter to the tests that use it.
  TDecodedImage img{w, h, 3, std::vector<std::uint8_t>(std::size_t{w} * h * 3)};
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
    img.Pixels[3 * i] = r;
    img.Pixels[3 * i + 1] = g;
    img.Pixels[3 * i + 2] = b;
  }
  return img;
}

// The colour of texel 0 of level 0.
std::array<int, 3> FirstTexel(std::uint32_t texture) {
  // One texel is enough to tell the test pictures apart, since each is a single colour. The read
  // returns RGBA, and the alpha is dropped.
  TDecodedImage back;
  EXPECT_TRUE(ReadTextureRGBA(texture, 0, back));
  return {back.Pixels[0], back.Pixels[1], back.Pixels[2]};
}

// The query reads the bound texture, so the texture is bound first. It stays bound afterwards,
// which changes the OpenGL state for the code that follows.
GLint TexParam(std::uint32_t texture, GLenum name) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
  return v;
}

TEST(UploadTexture, FiltersFollowTheFlags) {
  ASSERT_TRUE(HaveGL());
  const TDecodedImage img = Solid(4, 4, 10, 20, 30);
  // The last flag being true means no mipmaps: one level and a plain GL_NEAREST filter.
  const std::uint32_t noMip = UploadTexture(4, 4, kGL_RGB, img.Pixels.data(), false, true, kGL_TEXTURE_2D, kGL_REPEAT);
  EXPECT_EQ(TexParam(noMip, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(noMip, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(TextureLevelCount(noMip), 1);
  const std::uint32_t nearest =
      UploadTexture(4, 4, kGL_RGB, img.Pixels.data(), true, false, kGL_TEXTURE_2D, kGL_REPEAT);
  EXPECT_EQ(TexParam(nearest, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  // With mipmaps only the minifying filter changes, while magnifying stays at GL_NEAREST. The
  // three levels expected below have sides 4, 2 and 1.
  EXPECT_EQ(TexParam(nearest, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(TextureLevelCount(nearest), 3);
  EXPECT_EQ(TexParam(nearest, GL_TEXTURE_WRAP_T), GL_REPEAT);
  GLboolean enabled = glIsEnabled(GL_TEXTURE_2D);
  EXPECT_TRUE(enabled);
}

TEST(UploadTexture, OddRowsAreTightlyPackedAndSidesScaledForMipmaps) {
  ASSERT_TRUE(HaveGL());
  // 3 x 2 RGB: 9 bytes a row. Row 1 starts at byte 9, not at a 4-byte boundary.
  const std::vector<std::uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::uint32_t t = UploadTexture(3, 2, kGL_RGB, px.data(), false, true, kGL_TEXTURE_2D, kGL_REPEAT);
  TDecodedImage back;
  ASSERT_TRUE(ReadTextureRGBA(t, 0, back));
  // Texel 3 is the first of row 1 and must hold the tenth byte. Rows padded to 4 bytes would start
  // at byte 12 and give 13 here.
  EXPECT_EQ(back.Pixels[3 * 4], 10);
  EXPECT_EQ(back.Pixels[3 * 4 + 3], 255);  // four components for RGB data: alpha reads 1
  EXPECT_EQ(back.Pixels[5 * 4 + 2], 18);
  const TDecodedImage big = Solid(100, 60, 1, 2, 3);
  const std::uint32_t scaled =
      UploadTexture(100, 60, kGL_RGB, big.Pixels.data(), false, false, kGL_TEXTURE_2D, kGL_REPEAT);
  TDecodedImage level0;
  ASSERT_TRUE(ReadTextureRGBA(scaled, 0, level0));
  // n & (n - 1) is zero for a power of two: 64 & 63 is 0, but 100 & 99 is 96. The test fixes no
  // exact size, so the scaling may go up or down.
  EXPECT_EQ(level0.Width & (level0.Width - 1), 0u);
  EXPECT_EQ(level0.Height & (level0.Height - 1), 0u);
}

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(HaveGL()); }
  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) { return Dir.Write(name, bytes); }
  // The trailing slash is needed because the folder and the file name are joined as they are, as
  // the path in the budget message shows.
  std::string Folder() const { return Dir.Path.string() + "/"; }
  TTempDir Dir;
};

// Four files share one base name and differ in colour, so the texel read back tells which file was
// loaded. The extension in the request does not decide: asking for .tga gives the .bmp while that
// exists.
TEST_F(FrontEnd, CandidateOrderDecidesTheFormat) {
  Put("skin.bmp", WriteBMP(Solid(2, 2, 255, 0, 0)));
  Put("skin.tga", WriteTGA(Solid(2, 2, 0, 255, 0), false));
  Put("skin.dds", WriteDDS(Solid(4, 4, 0, 0, 255), TDDSWriteFormat::BGRA8888, false));
  Put("skin.jpg", WriteJPG(Solid(8, 8, 255, 255, 255), 90));
  std::uint32_t t = 0;
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "skin.tga", t, false, true));
  EXPECT_EQ(FirstTexel(t), (std::array<int, 3>{255, 0, 0}));  // .bmp comes first
  std::filesystem::remove(Dir.Path / "skin.bmp");
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "skin.JPG", t, false, true));
  EXPECT_EQ(FirstTexel(t), (std::array<int, 3>{0, 0, 255}));  // then .dds, before .tga
  std::filesystem::remove(Dir.Path / "skin.dds");
  // The JPEG is still in the folder, so getting green also shows that .tga is tried before .jpg,
  // and that a name without any extension works.
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "skin", t, false, true));
  EXPECT_EQ(FirstTexel(t), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(FrontEnd, NamesMatchIgnoringCaseAndOtherExtensionsStay) {
  Put("Skin.TGA", WriteTGA(Solid(2, 2, 0, 255, 0), true));
  Put("skin.png.bmp", WriteBMP(Solid(2, 2, 9, 9, 9)));
  std::uint32_t t = 0;
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "skin.tga", t, false, true));
  EXPECT_EQ(FirstTexel(t), (std::array<int, 3>{0, 255, 0}));
  // The ending .png is not one the search replaces, so it stays part of the name and the file
  // found is skin.png.bmp.
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "SKIN.png", t, false, true));
  EXPECT_EQ(FirstTexel(t), (std::array<int, 3>{9, 9, 9}));
}

TEST_F(FrontEnd, NoCandidateGivesZeroAndDamagedFirstCandidateStopsTheSearch) {
  TMessageCapture messages;
  std::uint32_t t = 77;
  EXPECT_FALSE(FindAndLoadTexture(Folder(), "absent", t, false, false));
  // The two kinds of failure differ: with no candidate at all the output is set to 0, while a
  // candidate that fails to load leaves it at the caller's value, as the checks for 77 below show.
  EXPECT_EQ(t, 0u);
  EXPECT_TRUE(messages.Texts.empty());

  // A 10-byte TGA fails without a message (its file error is contained), and the good JPEG
  // after it is not tried.
  Put("broken.tga", std::vector<std::uint8_t>(10, 0));
  Put("broken.jpg", WriteJPG(Solid(8, 8, 1, 2, 3), 90));
  t = 77;
  EXPECT_FALSE(FindAndLoadTexture(Folder(), "broken", t, false, false));
  EXPECT_EQ(t, 77u);
  EXPECT_TRUE(messages.Texts.empty());

  // A damaged BMP shows its loader's message and stops the search too.
  Put("bad.bmp", std::vector<std::uint8_t>(20, 1));
  Put("bad.tga", WriteTGA(Solid(2, 2, 1, 2, 3), false));
  EXPECT_FALSE(FindAndLoadTexture(Folder(), "bad", t, false, false));
  EXPECT_EQ(t, 77u);
  // The capture covers the whole test, so a count of one also confirms that the damaged TGA and
  // the absent name added nothing.
  ASSERT_EQ(messages.Captions.size(), 1u);
  EXPECT_EQ(messages.Captions[0], "BMP Unit");
}

TEST_F(FrontEnd, LoadTextureDispatchesOnTheEndingOnly) {
  const std::string jpeg = Put("image.jpeg", WriteJPG(Solid(8, 8, 1, 2, 3), 90));
  std::uint32_t t = 5;
  TMessageCapture messages;
  // The content is a valid JPEG, but the ending .jpeg is not recognised, so the call fails quietly
  // and leaves t alone. The ending is compared ignoring case, as upper.TGA shows next.
  EXPECT_FALSE(LoadTexture(jpeg, t, false, false));
  EXPECT_EQ(t, 5u);
  EXPECT_TRUE(messages.Texts.empty());
  const std::string tga = Put("upper.TGA", WriteTGA(Solid(2, 2, 4, 5, 6), false));
  EXPECT_TRUE(LoadTexture(tga, t, false, true));
  EXPECT_EQ(FirstTexel(t), (std::array<int, 3>{4, 5, 6}));
}

TEST_F(FrontEnd, LoaderMessagesNameTheFile) {
  TMessageCapture messages;
  std::uint32_t t = 0;
  const std::string missing = (Dir.Path / "missing.tga").string();
  EXPECT_FALSE(LoadTGATexture(missing, t, false, false, kGL_TEXTURE_2D, kGL_REPEAT));
  const std::string notJpeg = Put("fake.jpg", std::vector<std::uint8_t>(50, 7));
  EXPECT_FALSE(LoadJPGTexture(notJpeg, t, false, false, kGL_TEXTURE_2D, kGL_REPEAT));
  EXPECT_FALSE(LoadBMPTexture(missing + ".bmp", t, false, false, kGL_TEXTURE_2D, kGL_REPEAT));
  ASSERT_EQ(messages.Texts.size(), 3u);
  EXPECT_EQ(messages.Captions[0], "TGA Texture");
  EXPECT_EQ(messages.Texts[0], "File not found  - " + missing);
  // The JPEG loader uses the same caption as the BMP loader, so only the text tells the two apart.
  EXPECT_EQ(messages.Captions[1], "BMP Unit");
  EXPECT_EQ(messages.Texts[1], "Couldn't load JPG - \"" + notJpeg + "\"");
  EXPECT_EQ(messages.Texts[2], "Error opening " + missing + ".bmp");
  EXPECT_EQ(t, 0u);
}

// Every format is charged to the budget it is handed, at the size it keeps in memory; a picture
// that does not fit is not loaded and creates no texture, with one message for the round.
TEST_F(FrontEnd, EveryFormatIsChargedToTheBudget) {
  TMessageCapture messages;
  Put("a.tga", WriteTGA(Solid(16, 16, 1, 2, 3), true));
  Put("b.bmp", WriteBMP(Solid(16, 16, 1, 2, 3)));
  Put("c.jpg", WriteJPG(Solid(16, 16, 1, 2, 3), 90));
  Put("d.dds", WriteDDS(Solid(16, 16, 1, 2, 3), TDDSWriteFormat::DXT1, true));
  // The levels hold 256 + 64 + 16 + 4 + 1 = 341 texels, which is 1364 bytes at four bytes each.
  const std::uint64_t mipmapped = TextureMemoryBytes(16, 16, true);  // levels 16 to 1, RGBA
  TTextureBudget budget;
  std::uint32_t t = 0;
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "a", t, false, false, &budget));
  EXPECT_EQ(budget.Used(), mipmapped);
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "b", t, false, true, &budget));
  // Loaded without mipmaps, so only the 1024 bytes of level 0 are added.
  EXPECT_EQ(budget.Used(), mipmapped + 16 * 16 * 4);
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "c", t, false, false, &budget));
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "d", t, false, false, &budget));  // its own five levels
  // The DXT1 file is charged as the RGBA texture it becomes, not at its compressed size: 3 * 1364
  // + 1024 = 5116 bytes.
  EXPECT_EQ(budget.Used(), 3 * mipmapped + 16 * 16 * 4);
  EXPECT_TRUE(messages.Texts.empty());

  // The limit is 1464 bytes. After the first picture 100 are left, too few for any of the four,
  // including the same picture again.
  TTextureBudget nearlyFull(mipmapped + 100);
  ASSERT_TRUE(FindAndLoadTexture(Folder(), "a", t, false, false, &nearlyFull));
  for (const char* name : {"a", "b", "c", "d"}) {
    GLuint before = 0, after = 0;
    glGenTextures(1, &before);
    t = 77;
    EXPECT_FALSE(FindAndLoadTexture(Folder(), name, t, false, false, &nearlyFull)) << name;
    EXPECT_EQ(t, 77u) << name;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << name << ": a texture name was taken";
  }
  // A refused picture must charge nothing, otherwise the total would creep up with each attempt.
  EXPECT_EQ(nearlyFull.Used(), mipmapped);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Captions[0], "Texture Memory");
  EXPECT_EQ(messages.Texts[0], TextureMemoryMessage(Folder() + "a.tga", mipmapped, mipmapped, mipmapped + 100));
}

// A few hundred bytes of JPEG whose header claims 8192 x 8192 and whose data ends after the
// first scan header: refused by its size before anything is allocated, silently, charging
// nothing.
TEST_F(FrontEnd, AJPEGTooSmallForItsSizeIsNotLoaded) {
  std::vector<std::uint8_t> f = WriteJPG(Solid(16, 16, 1, 2, 3), 90, false, TJPGCoding::Progressive);
  std::size_t sof = 0, sos = 0;
  // Looks for the progressive frame header (FF C2) and the first scan header (FF DA), keeping the
  // first match of each. Both indices point just past the marker, at the segment's length, so 0
  // can stand for not found.
  for (std::size_t i = 2; i + 1 < f.size(); ++i) {
    if (f[i] == 0xFF && f[i + 1] == 0xC2 && sof == 0) sof = i + 2;
    if (f[i] == 0xFF && f[i + 1] == 0xDA && sos == 0) sos = i + 2;
  }
  ASSERT_TRUE(sof != 0 && sos != 0);
  // The length is stored high byte first and counts its own two bytes, so this keeps the scan
  // header whole and drops all the data after it.
  f.resize(sos + (f[sos] << 8 | f[sos + 1]));
  // Past the two length bytes and the precision byte come the height and then the width, high byte
  // first: 0x20 0x00 is 8192. As RGBA that would be 268435456 bytes.
  f[sof + 3] = f[sof + 5] = 0x20;  // 8192 x 8192
  f[sof + 4] = f[sof + 6] = 0x00;
  Put("hostile.jpg", f);
  TMessageCapture messages;
  TTextureBudget budget;
  std::uint32_t t = 77;
  EXPECT_FALSE(FindAndLoadTexture(Folder(), "hostile", t, false, false, &budget));
  EXPECT_EQ(t, 77u);
  EXPECT_EQ(budget.Used(), 0u);
  EXPECT_TRUE(messages.Texts.empty());
}

}  // namespace
