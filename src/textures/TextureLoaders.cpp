// The BMP, JPEG and TGA loaders: read the file (or take bytes read already, an archive
// member's), decode it, show the decoder's message or upload the pixels. The decoding itself is
// plain CPU code in the *Decode files.
#include <vector>

#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "textures/BMPDecode.h"
#include "textures/JPGDecode.h"
#include "textures/TGADecode.h"
#include "textures/TextureBudget.h"
#include "textures/Textures.h"

namespace {

constexpr std::uint32_t kMaxUploadSide = 0xFFFF;  // the upload takes 16-bit sides

// Uploads a decoded image and hands its name to texture, when the budget has room for it.
bool Upload(const TDecodedImage& image, const std::string& fileName, std::uint32_t& texture, bool nearestFilter,
            bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget) {
  if (!ChargeTexture(budget, fileName, TextureMemoryBytes(image.Width, image.Height, !noMipmaps))) return false;
  texture = UploadTexture(static_cast<std::uint16_t>(image.Width), static_cast<std::uint16_t>(image.Height),
                          image.Channels == 4 ? kGL_RGBA : kGL_RGB, image.Pixels.data(), nearestFilter, noMipmaps,
                          target, wrapMode);
  return true;
}

bool Show(const TDecodeResult& r) {
  ShowMessageBox(r.Caption, r.Text);
  return false;
}

}  // namespace

bool LoadBMPTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                    std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget) {
  std::vector<std::uint8_t> bytes;
  try {
    ReadFileBytes(fileName, bytes);
  } catch (const EInOutError&) {
    return Show(TDecodeResult::Shown("BMP Unit", "Error opening " + fileName));
  }
  return LoadBMPTexture(fileName, bytes, texture, nearestFilter, noMipmaps, target, wrapMode, budget);
}

bool LoadBMPTexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                    bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode,
                    TTextureBudget* budget) {
  TDecodedImage image;
  const TDecodeResult r = DecodeBMP(bytes.data(), bytes.size(), name, image);
  if (r.Status == TDecodeStatus::Message) return Show(r);
  if (!r.Ok()) return false;
  if (image.Width > kMaxUploadSide || image.Height > kMaxUploadSide) {
    return Show(TDecodeResult::Shown("BMP Unit", "Error reading bitmap data"));
  }
  return Upload(image, name, texture, nearestFilter, noMipmaps, target, wrapMode, budget);
}

bool LoadJPGTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                    std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget) {
  std::vector<std::uint8_t> bytes;
  try {
    ReadFileBytes(fileName, bytes);
  } catch (const EInOutError&) {
    return Show(TDecodeResult::Shown("BMP Unit", "Couldn't load JPG - \"" + fileName + "\""));
  }
  return LoadJPGTexture(fileName, bytes, texture, nearestFilter, noMipmaps, target, wrapMode, budget);
}

bool LoadJPGTexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                    bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode,
                    TTextureBudget* budget) {
  TDecodedImage image;
  const TDecodeResult r = DecodeJPG(bytes.data(), bytes.size(), name, image);
  if (r.Status == TDecodeStatus::Message) return Show(r);
  // An error in the image data is not the loader's to report: it travels to the front end.
  if (!r.Ok()) throw ETextureDecodeError("JPEG data error in \"" + name + "\"");
  return Upload(image, name, texture, nearestFilter, noMipmaps, target, wrapMode, budget);
}

bool LoadTGATexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                    std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget) {
  if (!IsRegularFile(fileName)) return Show(TDecodeResult::Shown("TGA Texture", "File not found  - " + fileName));
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(fileName, bytes);  // a file that cannot be opened travels to the caller
  return LoadTGATexture(fileName, bytes, texture, nearestFilter, noMipmaps, target, wrapMode, budget);
}

bool LoadTGATexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                    bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode,
                    TTextureBudget* budget) {
  TDecodedImage image;
  const TDecodeResult r = DecodeTGA(bytes.data(), bytes.size(), name, image);
  if (r.Status == TDecodeStatus::Message) return Show(r);
  if (!r.Ok()) throw EInOutError("Read beyond end of file \"" + name + "\"");  // no complete header
  return Upload(image, name, texture, nearestFilter, noMipmaps, target, wrapMode, budget);
}
