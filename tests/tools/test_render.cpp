// velkor-render as a user runs it, on the demo game folder beside the executables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "../model/Fixtures.h"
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
    if (e.path().extension() == ".mdc") models.push_back(e.path());
  std::sort(models.begin(), models.end());
  return models;
}

TEST(Render, EveryDemoModelShowsAsADesignedPicture) {
  const auto models = DemoModels();
  ASSERT_GE(models.size(), 2u);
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
