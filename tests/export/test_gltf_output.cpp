// The export's files are whole or not there: a write that fails (here a file-size limit, as a
// full disk or a quota would) fails the export and leaves an earlier good export as it was, with
// no part file; side files keep the output's stem and are never taken from another export.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "ExportFixtures.h"
#include "GltfRead.h"
#include "export/GltfExport.h"
#include "textures/ImageWriters.h"
#include "textures/PNGFile.h"

namespace {

// While it lives, no file may grow past bytes: writes past it fail with EFBIG (the signal the
// kernel sends for it is ignored, as a program that handles it would).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    Previous = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, Previous);
  }

 private:
  rlimit Saved{};
  void (*Previous)(int) = nullptr;
};

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(path.string(), bytes);
  return bytes;
}

// The names in folder, sorted.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct TPicturedModel {
  TGameFolder Folder;
  TMDCFile Model;
  TGltfExportRequest Request;
  std::filesystem::path Out;
};

// The animated model with a picture on its body, and an empty folder "out" for the files.
void MakePicturedModel(TPicturedModel& p) {
  p.Folder.WriteText("scripts/test.shader", "models/test/body\n{\n{\nmap models/test/body_pic.tga\n}\n}\n");
  TDecodedImage picture{8, 8, 4, std::vector<std::uint8_t>(256, 90)};
  p.Folder.Write("models/test/body_pic.tga", WriteTGA(picture, false));
  TMDCWriterModel m = AnimatedModel();
  m.Surfaces[0].Shaders = {"models/test/body"};
  ASSERT_TRUE(LoadFixture(p.Folder, "models/test/animated.mdc", m, p.Model));
  TShaderManager manager = p.Folder.Manager();
  p.Request = WholeModelRequest(p.Model, "animated");
  p.Request.Looks = ResolveModelLooks(p.Model, manager);
  p.Out = p.Folder.Path() / "out";
  std::filesystem::create_directories(p.Out);
}

TEST(GltfOutput, AFailedWriteFailsTheExportAndKeepsTheEarlierOne) {
  for (const char* name : {"model.glb", "model.gltf"}) {
    SCOPED_TRACE(name);
    TPicturedModel p;
    MakePicturedModel(p);
    const std::filesystem::path out = p.Out / name;
    std::string error;
    TGltfExportReport report;
    ASSERT_TRUE(ExportGltf(p.Model, p.Request, out.string(), &error, &report)) << error;
    EXPECT_EQ(report.Files.front(), out.string());
    std::vector<std::vector<std::uint8_t>> before;
    for (const std::string& file : report.Files) before.push_back(Bytes(file));
    const std::vector<std::string> listed = Listing(p.Out);

    // Another look: the new export would differ; every write past 200 bytes fails.
    p.Request.Looks.clear();
    {
      TFileSizeLimit limit(200);
      EXPECT_FALSE(ExportGltf(p.Model, p.Request, out.string(), &error));
    }
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(Listing(p.Out), listed);  // no part file left beside them
    for (std::size_t i = 0; i < report.Files.size(); ++i) EXPECT_EQ(Bytes(report.Files[i]), before[i]) << report.Files[i];
  }
}

TEST(GltfOutput, AFailedPictureWriteKeepsTheEarlierPicture) {
  TTempDir dir;
  const std::string path = (dir.Path / "thumbnail.png").string();
  const TDecodedImage small{2, 2, 4, std::vector<std::uint8_t>(16, 7)};
  ASSERT_TRUE(WritePNGFile(path, small));
  const std::vector<std::uint8_t> before = Bytes(path);
  TDecodedImage big{256, 256, 4, {}};
  for (std::size_t i = 0; i < 256u * 256u * 4u; ++i) big.Pixels.push_back(static_cast<std::uint8_t>(i * 2654435761u >> 24));
  std::string error;
  {
    TFileSizeLimit limit(1000);
    EXPECT_FALSE(WritePNGFile(path, big, &error));
  }
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(Listing(dir.Path), std::vector<std::string>{"thumbnail.png"});
}

TEST(GltfOutput, SideFilesKeepTheStemAndAreNeverTakenFromAnotherExport) {
  TPicturedModel p;
  MakePicturedModel(p);
  std::string error;
  // Two UTF-8 names of one length: each export has side files of its own.
  const std::filesystem::path lamp = p.Out / "\xD0\xBB\xD0\xB0\xD0\xBC\xD0\xBF\xD0\xB0.gltf";   // лампа
  const std::filesystem::path guard = p.Out / "\xD1\x81\xD1\x82\xD1\x80\xD0\xB0\xD0\xB6.gltf";  // страж
  ASSERT_TRUE(ExportGltf(p.Model, p.Request, lamp.string(), &error)) << error;
  const TGltfRead first = ReadGltf(lamp);
  ASSERT_TRUE(ExportGltf(p.Model, p.Request, guard.string(), &error)) << error;
  KeepFolderForValidator("utf8-side-files", p.Out);
  EXPECT_EQ(first.Json["buffers"][0]["uri"], "%D0%BB%D0%B0%D0%BC%D0%BF%D0%B0.bin");
  EXPECT_TRUE(std::filesystem::exists(p.Out / "\xD0\xBB\xD0\xB0\xD0\xBC\xD0\xBF\xD0\xB0_0.png"));
  EXPECT_TRUE(std::filesystem::exists(p.Out / "\xD1\x81\xD1\x82\xD1\x80\xD0\xB0\xD0\xB6.bin"));
  const TGltfRead again = ReadGltf(lamp);  // the first export still reads whole
  EXPECT_EQ(again.Bin.size(), again.Json["buffers"][0]["byteLength"].get<std::size_t>());
  EXPECT_EQ(again.Bin, first.Bin);

  // A second export to the same name replaces its own side files.
  ASSERT_TRUE(ExportGltf(p.Model, p.Request, lamp.string(), &error)) << error;

  // A file of that name that no export to this name wrote is left alone, and so is everything
  // else: the export says why and writes nothing.
  const std::filesystem::path mine = p.Out / "notes.gltf";
  const std::vector<std::uint8_t> notes = {'m', 'i', 'n', 'e'};
  ASSERT_TRUE(SaveBytes((p.Out / "notes.bin").string(), notes));
  const std::vector<std::string> listed = Listing(p.Out);
  EXPECT_FALSE(ExportGltf(p.Model, p.Request, mine.string(), &error));
  EXPECT_NE(error.find("notes.bin exists and is not a file of an earlier export"), std::string::npos) << error;
  EXPECT_EQ(Bytes(p.Out / "notes.bin"), notes);
  EXPECT_EQ(Listing(p.Out), listed);
}

}  // namespace
