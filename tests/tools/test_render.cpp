// velkor-render as a user runs it, on the demo game folder beside the executables, and as a file
// manager runs it for thumbnails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "../common/BoxModel.h"
#include "../common/CharacterFixture.h"
#include "../model/Fixtures.h"
#include "../model/SkeletalFixtures.h"
#include "files/Pk3Writer.h"
#include "textures/ImageWriters.h"
#include "textures/PNGFile.h"

namespace {

const std::filesystem::path kBin = std::filesystem::path(VELKOR_RENDER).parent_path();

int RunRender(const std::string& args) {
  const int status = std::system((std::string(VELKOR_RENDER) + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::filesystem::path> DemoModels() {
  std::vector<std::filesystem::path> models;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kBin / "RTCW" / "models"))
    if (e.path().extension() == ".mdc" || e.path().extension() == ".md3") models.push_back(e.path());
  std::sort(models.begin(), models.end());
  return models;
}

TEST(Render, EveryDemoModelShowsAsADesignedPicture) {
  const auto models = DemoModels();
  ASSERT_GE(models.size(), 3u);
  TTempDir dir;
  for (const auto& model : models) {
    const std::string out = (dir.Path / (model.stem().string() + ".png")).string();
    ASSERT_EQ(RunRender("--size 320x240 --time 1.5 " + model.string() + " " + out), 0) << model;
    TDecodedImage picture;
    ASSERT_TRUE(ReadPNGFile(out, picture)) << model;
    ASSERT_EQ(picture.Width, 320u);
    // Model pixels: neither the background nor the grid nor the white overlay.
    std::size_t modelPixels = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < picture.Pixels.size(); i += 4) {
      const std::uint8_t r = picture.Pixels[i], g = picture.Pixels[i + 1], b = picture.Pixels[i + 2];
      const bool background = r == 0 && g == 113 && b == 56;
      const bool grid = r == 128 && g == 128 && b == 128;
      const bool text = r == 255 && g == 255 && b == 255;
      if (!background && !grid && !text) ++modelPixels;
      colours.insert(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
    }
    const double share = static_cast<double>(modelPixels) / (picture.Width * picture.Height);
    EXPECT_GT(share, 0.03) << model;
    EXPECT_GT(colours.size(), 20u) << model;
  }
}

// The demo lantern stored both ways: every frame in full (MD3) and as base blocks with
// compressed offsets (MDC) draws the same picture but for the rounding of the offsets and of
// the normals, in a frame with a base block and in one between them.
TEST(Render, TheMD3LanternDrawsLikeTheMDCLantern) {
  TTempDir dir;
  const auto game = kBin / "RTCW" / "models";
  for (const char* frame : {"0", "13"}) {
    std::vector<TDecodedImage> pictures(2);
    const std::filesystem::path files[2] = {game / "velkor/lantern/lantern.mdc", game / "mapobjects/velkor/lantern.md3"};
    for (int i = 0; i < 2; ++i) {
      const std::string out = (dir.Path / (std::to_string(i) + ".png")).string();
      ASSERT_EQ(RunRender(std::string("--size 320x240 --no-overlay --distance -50 --height -12 --frame ") + frame + " " +
                          files[i].string() + " " + out),
                0);
      ASSERT_TRUE(ReadPNGFile(out, pictures[i]));
    }
    std::size_t differ = 0, far = 0;
    for (std::size_t p = 0; p < pictures[0].Pixels.size(); p += 4) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(pictures[0].Pixels[p + k] - pictures[1].Pixels[p + k]));
      differ += d > 0;
      far += d > 48;
    }
    const std::size_t pixels = pictures[0].Pixels.size() / 4;
    EXPECT_LT(far, pixels / 100) << "frame " << frame << ": " << differ << " pixels differ, " << far << " by more than 48";
  }
}

TEST(Render, FailuresAndUsage) {
  TTempDir dir;
  const std::string out = (dir.Path / "x.png").string();
  EXPECT_EQ(RunRender((dir.Path / "missing.mdc").string() + " " + out), 1);
  EXPECT_EQ(RunRender(dir.Write("bad.mdc", std::vector<std::uint8_t>(20, 1)) + " " + out), 1);
  EXPECT_EQ(RunRender("--size 0x5 a.mdc " + out), 2);
  EXPECT_EQ(RunRender("--frame -1 a.mdc " + out), 2);
  EXPECT_EQ(RunRender("only-one-argument"), 2);
  const std::string good = dir.Write("good.mdc", WriteMDC(SimpleModel(2, {FanSurface("s", 4, 2)})));
  EXPECT_EQ(RunRender("--frame 5 " + good + " " + out), 2);
  EXPECT_EQ(RunRender("--no-overlay --frame 1 " + good + " " + out), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
}

// A skeletal mesh is drawn posed: its frames show different pictures; --skeleton names its
// skeleton, a mesh without one or an animation its files lack does not load.
TEST(Render, ASkeletalMeshIsDrawnPosedOnItsSkeleton) {
  TTempDir dir, far, lonely;
  TMDMWriterModel big = TwoBoneMesh();
  for (TMDMWriterVertex& v : big.Surfaces[0].Vertices)
    for (TMDMWriterWeight& w : v.Weights) w.Offset = TVec3{w.Offset.x * 20, w.Offset.y * 20, w.Offset.z * 20};
  const std::string mesh = dir.Write("body.mdm", WriteMDM(big));
  const std::string skeleton = far.Write("far.mdx", WriteMDX(TwoBoneSkeleton()));
  const std::string alone = lonely.Write("body.mdm", WriteMDM(big));
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string out0 = (dir.Path / "f0.png").string(), out1 = (dir.Path / "f1.png").string();
  ASSERT_EQ(RunRender("--no-overlay --skeleton " + skeleton + " --frame 0 " + mesh + " " + out0), 0);
  ASSERT_EQ(RunRender("--no-overlay --skeleton " + skeleton + " --frame 1 " + mesh + " " + out1), 0);
  EXPECT_NE(bytes(out0), bytes(out1));
  EXPECT_EQ(RunRender(alone + " " + out0), 1);  // no skeleton beside it
  EXPECT_EQ(RunRender("--skeleton " + skeleton + " --animation walk " + mesh + " " + out0), 1);
  EXPECT_EQ(RunRender("--skeleton " + skeleton + " --frame 2 " + mesh + " " + out0), 2);  // two frames
}

// --attach hangs a model on a tag of the main one, and the picture and the thumbnail's framing
// show it; a tag the model lacks or a model that does not load is a failure, a value without
// "=" a usage error.
TEST(Render, AttachedModelsAreDrawnAndFramed) {
  TTempDir dir;
  const std::string lantern = (kBin / "RTCW/models/mapobjects/velkor/lantern.md3").string();
  const std::string head = "models/velkor/sentinel/sentinel.mdc";  // a game path
  std::vector<TDecodedImage> pictures(4);
  const std::string runs[4] = {"--no-overlay ", "--no-overlay --attach tag_pennant=" + head + " ",
                               "--thumbnail 64 ", "--thumbnail 64 --attach TAG_PENNANT=" + head + " "};
  for (int i = 0; i < 4; ++i) {
    const std::string out = (dir.Path / (std::to_string(i) + ".png")).string();
    ASSERT_EQ(RunRender(runs[i] + lantern + " " + out), 0) << runs[i];
    ASSERT_TRUE(ReadPNGFile(out, pictures[i]));
  }
  EXPECT_NE(pictures[0].Pixels, pictures[1].Pixels);
  EXPECT_NE(pictures[2].Pixels, pictures[3].Pixels);
  const std::string out = (dir.Path / "x.png").string();
  EXPECT_EQ(RunRender("--attach tag_none=" + head + " " + lantern + " " + out), 1);
  EXPECT_EQ(RunRender("--attach tag_pennant=models/none.mdc " + lantern + " " + out), 1);
  EXPECT_EQ(RunRender("--attach tag_pennant " + lantern + " " + out), 2);
  EXPECT_EQ(RunRender("--attach =" + head + " " + lantern + " " + out), 2);
}

// A picture frames the model with what hangs on it, as "Frame Model" does: a box with another
// hung 200 units above it both show whole, clear of the edges; --distance and --height place
// the camera as given instead, where the one above is out of sight.
TEST(Render, ThePictureFramesTheModelWithItsAttachments) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  std::filesystem::create_directories(game / "scripts");
  const std::string script = "models/test/box\n{\n\t{\n\t\tmap $whiteimage\n\t}\n}\n";
  ASSERT_TRUE(SaveBytes((game / "scripts/test.shader").string(), std::vector<std::uint8_t>(script.begin(), script.end())));
  const std::string body = dir.Write("body.mdc", BoxModel({-4, -4, 0}, {4, 4, 8}, "models/test/box", {{"tag_head", {0, 0, 200}}}));
  const std::string head = dir.Write("head.mdc", BoxModel({-4, -4, 0}, {4, 4, 8}));
  // The rows holding white (the boxes) in a picture.
  auto whiteRows = [](const TDecodedImage& p, std::uint32_t& top, std::uint32_t& bottom, bool& atEdge) {
    top = UINT32_MAX, bottom = 0, atEdge = false;
    for (std::uint32_t y = 0; y < p.Height; ++y)
      for (std::uint32_t x = 0; x < p.Width; ++x) {
        const std::uint8_t* c = &p.Pixels[(std::size_t{y} * p.Width + x) * 4];
        if (c[0] < 200 || c[1] < 200 || c[2] < 200) continue;
        top = std::min(top, y), bottom = std::max(bottom, y);
        atEdge = atEdge || x == 0 || y == 0 || x + 1 == p.Width || y + 1 == p.Height;
      }
  };
  const std::string common = "--no-overlay --size 200x200 --game " + game.string() + " --attach tag_head=" + head + " ";
  const std::string out = (dir.Path / "framed.png").string();
  ASSERT_EQ(RunRender(common + body + " " + out), 0);
  TDecodedImage framed;
  ASSERT_TRUE(ReadPNGFile(out, framed));
  std::uint32_t top = 0, bottom = 0;
  bool atEdge = true;
  whiteRows(framed, top, bottom, atEdge);
  EXPECT_FALSE(atEdge);
  EXPECT_GT(bottom - top, 100u) << top << " " << bottom;  // both boxes, the whole assembly's height apart
  ASSERT_EQ(RunRender(common + "--distance -60 --height 0 " + body + " " + out), 0);
  TDecodedImage placed;
  ASSERT_TRUE(ReadPNGFile(out, placed));
  whiteRows(placed, top, bottom, atEdge);
  EXPECT_LT(bottom - top, 100u) << top << " " << bottom;  // the body alone
}

// A character file draws the whole character: the head, the helmet and the backpack on the body,
// framed in the thumbnail; the part not in the game is left out.
TEST(Render, ACharacterDrawsAssembled) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  std::filesystem::create_directories(game);
  ASSERT_TRUE(SaveBytes((game / "pak0.pk3").string(), MedicPk3()));
  const std::string models[2] = {"models/players/axis/medic/body.mdm", kMedicChar};
  std::vector<TDecodedImage> pictures(2);
  for (int i = 0; i < 2; ++i) {
    const std::string out = (dir.Path / (std::to_string(i) + ".png")).string();
    ASSERT_EQ(RunRender("--thumbnail 64 --game " + game.string() + " " + models[i] + " " + out), 0) << models[i];
    ASSERT_TRUE(ReadPNGFile(out, pictures[i]));
  }
  EXPECT_NE(pictures[0].Pixels, pictures[1].Pixels);
  EXPECT_EQ(RunRender("--game " + game.string() + " characters/none.char " + (dir.Path / "n.png").string()), 1);
  EXPECT_EQ(RunRender("--game " + game.string() + " --animation swim " + kMedicChar + " " + (dir.Path / "n.png").string()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Path / "n.png"));
}

// A name that is no file on disk is looked up as a game path, in the folder and its archives.
TEST(Render, AModelByItsGamePathFromAnArchive) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  std::filesystem::create_directories(game);
  ASSERT_TRUE(SaveBytes((game / "pak0.pk3").string(),
                        WritePk3({{"models/x/m.mdc", WriteMDC(SimpleModel(1, {FanSurface("s", 4, 1)})),
                                   TPk3Method::Deflate, ""}})));
  const std::string out = (dir.Path / "m.png").string();
  EXPECT_EQ(RunRender("--game " + game.string() + " Models/X/M.mdc " + out), 0);
  TDecodedImage picture;
  EXPECT_TRUE(ReadPNGFile(out, picture));
  EXPECT_EQ(RunRender("--game " + game.string() + " models/x/none.mdc " + (dir.Path / "n.png").string()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Path / "n.png"));
}

// A mesh posed as its game files say, on --skeleton, or in --animation, where --frame counts within
// the animation: the reversed "back" at its frame 0 is the model frame "walk" shows at its frame 1.
TEST(Render, SkeletalMeshesTakeTheirSkeletonAndAnimation) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  TMDXWriterModel one = TwoBoneSkeleton();
  one.Bones.resize(1);
  for (TMDXWriterFrame& f : one.Frames) f.Bones.resize(1);
  std::filesystem::create_directories(game / "models/players/t");
  std::filesystem::create_directories(game / "animations/t");
  std::filesystem::create_directories(game / "characters");
  ASSERT_TRUE(SaveBytes((game / "models/players/t/body.mdm").string(), WriteMDM(TwoBoneMesh())));
  ASSERT_TRUE(SaveBytes((game / "animations/t/body.mdx").string(), WriteMDX(TwoBoneSkeleton())));
  ASSERT_TRUE(SaveBytes((game / "animations/t/one.mdx").string(), WriteMDX(one)));
  ASSERT_TRUE(SaveBytes((game / "animations/t.anim").string(),
                        Pk3Bytes("animgroup { animfile \"animations/t/body.mdx\" {\n walk 0 2 2 10 0 0 0\n"
                                 " back 0 2 0 5 0 0 1\n still 0 1 0 1 0 0 0\n } }\n")));
  ASSERT_TRUE(SaveBytes((game / "characters/t.char").string(),
                        Pk3Bytes("characterDef { mesh models/players/t/body.mdm animationgroup animations/t.anim }\n")));
  const std::string run = "--game " + game.string() + " --size 160x120 --no-overlay --yaw 90 --distance -30 ";
  const std::string mesh = " models/players/t/body.mdm ";
  auto out = [&dir](const char* name) { return (dir.Path / name).string(); };
  ASSERT_EQ(RunRender(run + "--animation walk --frame 1" + mesh + out("walk1.png")), 0);
  ASSERT_EQ(RunRender(run + "--animation BACK --frame 0" + mesh + out("back0.png")), 0);
  ASSERT_EQ(RunRender(run + "--frame 0" + mesh + out("whole0.png")), 0);
  TDecodedImage walk1, back0, whole0;
  ASSERT_TRUE(ReadPNGFile(out("walk1.png"), walk1));
  ASSERT_TRUE(ReadPNGFile(out("back0.png"), back0));
  ASSERT_TRUE(ReadPNGFile(out("whole0.png"), whole0));
  EXPECT_EQ(walk1.Pixels, back0.Pixels);
  EXPECT_NE(walk1.Pixels, whole0.Pixels);
  EXPECT_EQ(RunRender(run + "--animation still --frame 1" + mesh + out("x.png")), 2);  // one frame only
  EXPECT_EQ(RunRender(run + "--animation nope" + mesh + out("x.png")), 1);
  EXPECT_EQ(RunRender(run + "--skeleton animations/t/one.mdx" + mesh + out("x.png")), 1);  // too few bones
  EXPECT_EQ(RunRender(run + "--skeleton " + (game / "animations/t/body.mdx").string() + mesh + out("s.png")), 0);
  EXPECT_EQ(RunRender("--thumbnail 32 --game " + game.string() + " --animation walk" + mesh + out("t.png")), 0);
  EXPECT_EQ(RunRender(run + "--animation" + mesh), 2);
}

// A number that is not finite, does not fit the option or is not all a number is a usage error,
// never converted: each of these once reached an undefined float-to-integer conversion or drew
// with an infinite camera.
TEST(Render, BadNumbersAreUsageErrors) {
  TTempDir dir;
  const std::string out = (dir.Path / "x.png").string();
  const std::string good = dir.Write("good.mdc", WriteMDC(SimpleModel(2, {FanSurface("s", 4, 2)})));
  for (const char* option : {"--frame", "--time", "--yaw", "--pitch", "--distance", "--height"})
    for (const char* value : {"1e400", "nan", "-nan", "inf", "1.5x", "' 1'", "''"})
      EXPECT_EQ(RunRender(std::string(option) + " " + value + " " + good + " " + out), 2) << option << " " << value;
  // Beyond a float (and beyond any frame); --time is kept as a double and takes them.
  for (const char* option : {"--frame", "--yaw", "--pitch", "--distance", "--height"})
    for (const char* value : {"1e300", "-1e300", "3.5e38"})
      EXPECT_EQ(RunRender(std::string(option) + " " + value + " " + good + " " + out), 2) << option << " " << value;
  for (const char* value : {"1e19", "2147483648", "1.5", "-0.5"})
    EXPECT_EQ(RunRender(std::string("--frame ") + value + " " + good + " " + out), 2) << value;
  for (const char* value : {"nanx5", "5xnan", "1e19x5", "5x1e300", "2.5x5", "infxinf", "5x", "x5", "5x5x5"})
    EXPECT_EQ(RunRender(std::string("--size ") + value + " " + good + " " + out), 2) << value;
  // Whole numbers written as decimals still count, and any float a camera value can hold.
  EXPECT_EQ(RunRender("--frame 1.0 --size 16.0x16 --yaw -3e38 --time 1e300 " + good + " " + out), 0);
}

}  // namespace

namespace {

// The box around the pixels a picture covers (alpha above 0), and how many are opaque.
struct TCoverage {
  std::uint32_t MinX = UINT32_MAX, MinY = UINT32_MAX, MaxX = 0, MaxY = 0;
  std::size_t Covered = 0, Opaque = 0;
};

TCoverage Coverage(const TDecodedImage& p) {
  TCoverage c;
  for (std::uint32_t y = 0; y < p.Height; ++y)
    for (std::uint32_t x = 0; x < p.Width; ++x) {
      const std::uint8_t alpha = p.Pixels[(std::size_t{y} * p.Width + x) * 4 + 3];
      if (alpha == 0) continue;
      ++c.Covered;
      if (alpha == 255) ++c.Opaque;
      c.MinX = std::min(c.MinX, x), c.MaxX = std::max(c.MaxX, x);
      c.MinY = std::min(c.MinY, y), c.MaxY = std::max(c.MaxY, y);
    }
  return c;
}

// The command line of the process whose /proc folder is proc, "" when it has none or is gone.
// Other processes of the machine end while the folder is scanned: one reaped between the open
// and the read fails the read with ESRCH (which a file stream throws as an exception), and
// counts as not running.
std::string CommandLine(const std::filesystem::path& proc) {
  const int fd = ::open((proc / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string line;
  char piece[4096];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) line.clear();
    if (n <= 0) break;
    line.append(piece, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return line;
}

// True while a process whose command line names text is still running.
bool ProcessNaming(const std::string& text) {
  for (const auto& e : std::filesystem::directory_iterator("/proc"))
    if (CommandLine(e.path()).find(text) != std::string::npos) return true;
  return false;
}

// Every demo model as a file manager asks for it: a square of the size asked, transparent
// around the model, the model opaque, filling most of the square and in its middle.
TEST(Thumbnail, EveryDemoModelIsFramedOnATransparentSquare) {
  TTempDir dir;
  for (const auto& model : DemoModels())
    for (const std::uint32_t size : {16u, 100u, 256u}) {
      SCOPED_TRACE(model.string() + " at " + std::to_string(size));
      const std::string out = (dir.Path / "t.png").string();
      ASSERT_EQ(RunRender("--thumbnail " + std::to_string(size) + " " + model.string() + " " + out), 0);
      TDecodedImage picture;
      ASSERT_TRUE(ReadPNGFile(out, picture));
      ASSERT_EQ(picture.Width, size);
      ASSERT_EQ(picture.Height, size);
      ASSERT_EQ(picture.Channels, 4u);
      EXPECT_EQ(picture.Pixels[3], 0);  // a corner: background, nothing drawn
      const TCoverage c = Coverage(picture);
      EXPECT_GT(c.Covered, picture.Width * picture.Height / 10);
      EXPECT_GT(c.Opaque, 0u);
      // Framed: the model's taller or wider side spans most of the square (its box, whose
      // corners stand out further, fills 95 percent)...
      const double span = std::max(c.MaxX - c.MinX + 1, c.MaxY - c.MinY + 1) / static_cast<double>(size);
      EXPECT_GT(span, 0.7);
      EXPECT_LE(span, 1.0);
      // ... and its box sits in the middle.
      EXPECT_NEAR((c.MinX + c.MaxX + 1) / 2.0, size / 2.0, size * 0.12);
      EXPECT_NEAR((c.MinY + c.MaxY + 1) / 2.0, size / 2.0, size * 0.12);
    }
}

// The file manager names a model of a player's game by its path only: without --game, the game
// folder it lies in gives the scripts and pictures (the demo folder has no red box).
TEST(Thumbnail, AModelInAGameFolderTakesThatGamesPictures) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  std::filesystem::create_directories(game / "models" / "test");
  const std::vector<std::uint8_t> red = WriteTGA(TDecodedImage{2, 2, 3, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}}, false);
  ASSERT_TRUE(SaveBytes((game / "pak0.pk3").string(),
                        WritePk3({{"scripts/box.shader", Pk3Bytes("models/test/box\n{\n{\nmap textures/test/red.tga\n}\n}\n"),
                                   TPk3Method::Deflate, ""},
                                  {"textures/test/red.tga", red, TPk3Method::Store, ""}})));
  const std::string box = (game / "models" / "test" / "box.mdc").string();
  ASSERT_TRUE(SaveBytes(box, BoxModel({-8, -8, 0}, {8, 8, 16})));
  const std::string out = (dir.Path / "t.png").string();
  ASSERT_EQ(RunRender("--thumbnail 64 " + box + " " + out), 0);
  TDecodedImage picture;
  ASSERT_TRUE(ReadPNGFile(out, picture));
  std::size_t reds = 0;
  for (std::size_t i = 0; i + 3 < picture.Pixels.size(); i += 4)
    if (picture.Pixels[i + 3] > 128 && picture.Pixels[i] > 150 && picture.Pixels[i + 1] < 80 && picture.Pixels[i + 2] < 80) ++reds;
  EXPECT_GT(reds, Coverage(picture).Covered / 2);
}

// Files that are no model, or declare far more than they hold, and a run that outlasts its time
// limit: each ends with status 1, leaving no picture and no process behind.
TEST(Thumbnail, HostileFilesAndTheTimeLimitFailCleanly) {
  TTempDir dir;
  std::vector<std::uint8_t> noise(100000);
  std::uint32_t state = 12345;
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  TMDCWriterLayout layout;
  std::vector<std::uint8_t> frames = WriteMDC(SimpleModel(2, {FanSurface("s", 4, 2)}), &layout);
  std::vector<std::uint8_t> vertices = frames;
  PutU32(frames, 76, 0x80000000u);                          // frame count
  PutU32(vertices, layout.Surfaces[0].Start + 84, 0xFFFFFFFFu);  // vertex count of the surface
  std::filesystem::create_directories(dir.Path / "folder.mdc");
  const std::string demo = DemoModels().front().string();
  const struct {
    const char* What;
    std::string Args;
  } cases[] = {
      {"random bytes", dir.Write("noise.mdc", noise)},
      {"a huge frame count", dir.Write("frames.mdc", frames)},
      {"a huge vertex count", dir.Write("vertices.mdc", vertices)},
      {"an empty file", dir.Write("empty.mdc", {})},
      {"a folder", (dir.Path / "folder.mdc").string()},
      {"no file", (dir.Path / "missing.mdc").string()},
      {"a time limit met while drawing", "--time-limit 0.001 " + demo},
  };
  const std::string out = (dir.Path / "out.png").string();
  for (const auto& c : cases) {
    EXPECT_EQ(RunRender("--thumbnail 128 " + c.Args + " " + out), 1) << c.What;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.What;
    EXPECT_FALSE(ProcessNaming(out)) << c.What;
  }
  // A file manager may start the thumbnailer with SIGALRM blocked (the mask is inherited): the
  // limit holds all the same.
  sigset_t alarm, old;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &alarm, &old), 0);
  const int blocked = RunRender("--thumbnail 128 --time-limit 0.001 " + demo + " " + out);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  EXPECT_EQ(blocked, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A flat square of 20 units standing upright, drawn with the shader models/test/NAME.
TMDCWriterSurface Square(const std::string& name) {
  TMDCWriterSurface s;
  s.Name = name;
  s.Shaders = {"models/test/" + name};
  s.NumVerts = 4;
  s.Triangles = {{0, 1, 2}, {0, 2, 3}};
  s.TexCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  s.BaseBlocks = {{{0, -640, -640, 0}, {0, 640, -640, 0}, {0, 640, 640, 0}, {0, -640, 640, 0}}};
  s.BaseFrameIndex = {0};
  s.CompFrameIndex = {0xFFFF};
  return s;
}

TDecodedImage SolidPicture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  TDecodedImage p{2, 2, 4, std::vector<std::uint8_t>(16)};
  for (std::size_t i = 0; i < 16; i += 4) {
    p.Pixels[i] = r;
    p.Pixels[i + 1] = g;
    p.Pixels[i + 2] = b;
    p.Pixels[i + 3] = a;
  }
  return p;
}

// A thumbnail is as opaque as the model covers the background in the viewer: opaque where a
// surface covers it, however its stages blend over each other or leave the frame buffer's alpha
// (an opaque stage that writes no depth, multiplied by a dark filter stage: once a ghost of
// alpha 0.1), and see-through only as far as a surface's own blending lets the background show.
TEST(Thumbnail, AsOpaqueAsTheModelCoversTheBackground) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  std::filesystem::create_directories(game / "models/test");
  std::filesystem::create_directories(game / "scripts");
  ASSERT_TRUE(SaveBytes((game / "models/test/red.tga").string(), WriteTGA(SolidPicture(200, 30, 30, 255), false)));
  ASSERT_TRUE(SaveBytes((game / "models/test/half.tga").string(), WriteTGA(SolidPicture(40, 200, 40, 128), false)));
  const std::string script =
      "models/test/layered\n{\n\tcull disable\n"
      "\t{\n\t\tmap models/test/red.tga\n\t\tblendFunc GL_ONE GL_ZERO\n\t}\n"
      "\t{\n\t\tmap models/test/half.tga\n\t\tblendFunc GL_DST_COLOR GL_ZERO\n\t}\n}\n"
      "models/test/glass\n{\n\tcull disable\n"
      "\t{\n\t\tmap models/test/half.tga\n\t\tblendFunc blend\n\t}\n}\n";
  ASSERT_TRUE(SaveBytes((game / "scripts/test.shader").string(), std::vector<std::uint8_t>(script.begin(), script.end())));
  for (const char* name : {"layered", "glass"}) {
    SCOPED_TRACE(name);
    const std::string model = dir.Write(std::string(name) + ".mdc", WriteMDC(SimpleModel(1, {Square(name)})));
    const std::string out = (dir.Path / "t.png").string();
    ASSERT_EQ(RunRender("--thumbnail 64 --game " + game.string() + " " + model + " " + out), 0);
    TDecodedImage picture;
    ASSERT_TRUE(ReadPNGFile(out, picture));
    const TCoverage c = Coverage(picture);
    ASSERT_GT(c.Covered, picture.Width * picture.Height / 10);
    std::uint8_t most = 0;
    for (std::size_t i = 3; i < picture.Pixels.size(); i += 4) most = std::max(most, picture.Pixels[i]);
    if (std::string(name) == "layered") {
      // Opaque but for the smoothed edge.
      EXPECT_EQ(most, 255);
      EXPECT_GT(c.Opaque, c.Covered * 8 / 10);
    } else {
      // Half the background shows through everywhere (the picture's alpha is 128).
      EXPECT_EQ(c.Opaque, 0u);
      EXPECT_NEAR(most, 128, 3);
    }
  }
}

// A thumbnail draws within its triangle budget, every stage counted: 130 000 triangles of eight
// stages, twice, are refused before anything is drawn; of one stage they draw.
TEST(Thumbnail, ATriangleBudgetCountsEveryStage) {
  TTempDir dir;
  const std::filesystem::path game = dir.Path / "game";
  std::filesystem::create_directories(game / "scripts");
  std::string script = "models/test/many\n{\n";
  for (int i = 0; i < 8; ++i) script += "\t{\n\t\tmap $whiteimage\n\t\tblendFunc GL_ONE GL_ONE\n\t}\n";
  script += "}\nmodels/test/once\n{\n\t{\n\t\tmap $whiteimage\n\t}\n}\n";
  ASSERT_TRUE(SaveBytes((game / "scripts/test.shader").string(), std::vector<std::uint8_t>(script.begin(), script.end())));
  for (const char* name : {"many", "once"}) {
    TMDCWriterSurface s = Square(name);
    s.Triangles.assign(130000, {0, 1, 2});
    const std::string model = dir.Write(std::string(name) + ".mdc", WriteMDC(SimpleModel(1, {s})));
    const std::string out = (dir.Path / (std::string(name) + ".png")).string();
    const std::string err = (dir.Path / "err.txt").string();
    // From a fixed yaw: the square seen face-on would cover the whole picture 260 000 times. The
    // budget is the matter here, not the time limit, which a machine busy with other tests may pass.
    const int status = std::system((std::string(VELKOR_RENDER) + " --thumbnail 32 --yaw 330 --time-limit 120 --game " +
                                    game.string() + " " + model +
                                    " " + out + " 2>" + err).c_str());
    std::ifstream f(err);
    const std::string message((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (std::string(name) == "many") {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_NE(message.find("would draw 2080000 triangles for a thumbnail, more than its 2000000"), std::string::npos)
          << message;
      EXPECT_FALSE(std::filesystem::exists(out));
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << message;
      EXPECT_TRUE(std::filesystem::exists(out));
    }
  }
}

TEST(Thumbnail, UsageErrors) {
  TTempDir dir;
  const std::string good = dir.Write("good.mdc", WriteMDC(SimpleModel(2, {FanSurface("s", 4, 2)})));
  const std::string out = (dir.Path / "x.png").string();
  for (const char* args : {"--thumbnail 0", "--thumbnail 1025", "--thumbnail 12.5", "--thumbnail 64 --size 8x8",
                           "--thumbnail 64 --distance -50", "--thumbnail 64 --no-overlay",
                           "--thumbnail 64 --time-limit 0", "--thumbnail 64 --time-limit nan"})
    EXPECT_EQ(RunRender(std::string(args) + " " + good + " " + out), 2) << args;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunRender("--thumbnail 1 --yaw 90 --frame 1 " + good + " " + out), 0);
  TDecodedImage picture;
  ASSERT_TRUE(ReadPNGFile(out, picture));
  EXPECT_EQ(picture.Width, 1u);
}

}  // namespace
