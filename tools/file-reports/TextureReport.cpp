/*
 * Loads a picture into OpenGL and reads level 0 back, so the size, level count and hash describe
 * the texture as held, not the file's bytes. The context has to exist before the load and stay
 * until the level count is read.
 */
#include "TextureReport.h"

#include <cstdio>
#include <iostream>

#include "JsonOut.h"
#include "ReportArguments.h"
#include "Sha256.h"
#include "engine/Messages.h"
#include "engine/FileData.h"
#include "textures/TextureBudget.h"
#include "textures/TextureReadback.h"
#include "textures/Textures.h"
#include "view/HeadlessGL.h"

namespace {

constexpr const char* kUsage = "usage: velkor-inspect texture FILE [--nomipmaps] [--nearest] [--raw OUT.rgba]\n";

int Usage(const std::string& why) { return ReportUsage("texture", kUsage, why); }

}  // namespace

int RunTextureReport(const std::vector<std::string>& args) {
  std::string file, raw;
  bool noMipmaps = false, nearest = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--nomipmaps") {
      noMipmaps = true;
    } else if (args[i] == "--nearest") {
      nearest = true;
    } else if (args[i] == "--raw") {
      if (i + 1 >= args.size()) return Usage("--raw needs a file");
      // Stepping i takes the next argument as the output name whatever it looks like, so it is not
      // mistaken for FILE.
      raw = args[++i];
    } else if (const std::string why = TakeFileArgument(args[i], file); !why.empty()) {
      return Usage(why);
    }
  }
  if (file.empty()) return Usage("FILE is missing");

  TJson doc;
  doc["file"] = JsonBytes(file);
  std::string error;
  const auto gl = THeadlessGL::Create(16, 16, &error);
  if (!gl) {
    PrintMessageLine(stderr, error);
    doc["loaded"] = false;
    doc["error"] = JsonBytes(error);
    std::cout << DumpJson(doc) << '\n';
    return 1;
  }
  std::uint32_t texture = 0;
  bool loaded = false;
  TTextureBudget budget;  // the viewer's ceiling, which one picture alone never reaches
  try {
    // Success needs both a true result and a texture name other than 0. An exception leaves loaded
    // false and its message under "error".
    loaded = LoadTexture(file, texture, nearest, noMipmaps, &budget) && texture != 0;
  } catch (const std::exception& e) {
    doc["error"] = JsonBytes(e.what());
  }
  TDecodedImage level0;
  // A texture that cannot be read back counts as not loaded.
  if (loaded && !ReadTextureRGBA(texture, 0, level0)) loaded = false;
  doc["loaded"] = loaded;
  if (!loaded) {
    std::cout << DumpJson(doc) << '\n';
    return 1;
  }
  doc["width"] = level0.Width;
  doc["height"] = level0.Height;
  doc["levels"] = TextureLevelCount(texture);
  doc["sha256"] = Sha256Hex(level0.Pixels);
  // A failed write returns before the document is printed, so stdout stays empty and only stderr
  // tells why.
  if (!raw.empty() && !SaveBytes(raw, level0.Pixels)) {
    PrintMessageLine(stderr, "velkor-inspect texture: cannot write " + raw);
    return 1;
  }
  std::cout << DumpJson(doc) << '\n';
  return 0;
}
