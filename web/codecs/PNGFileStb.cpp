// The PNG files of the web edition, which has no libpng: stb_image_write encodes (the glTF
// export's pictures), stb_image decodes. The contract is textures/PNGFile.h's; the bytes written
// differ from libpng's, the pixels do not.
#include "textures/PNGFile.h"

#include <limits>

#include <stb/stb_image_write.h>

#include "StbImage.h"
#include "engine/FileData.h"

namespace {

// stb_image_write calls this with pieces of the file; context is the vector EncodePNG passes, so
// every piece goes after those before it.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// The stride goes to stb as an int, so a row longer than an int can hold is refused along with a
// pixel buffer that is too short.
bool EncodePNG(const TDecodedImage& image, std::vector<std::uint8_t>& out, std::string* error) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * image.Channels;
  if (image.Pixels.size() < rowBytes * image.Height || rowBytes > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "picture smaller than its size";
    return false;
  }
  // Cleared only after the size check: a picture refused there leaves the caller's bytes alone,
  // one that fails later does not.
  out.clear();
  // A negative stride from the last row writes the bottom-first rows top first.
  const std::uint8_t* last = image.Pixels.data() + rowBytes * (image.Height == 0 ? 0 : image.Height - 1);
  if (image.Width == 0 || image.Height == 0 ||
      !stbi_write_png_to_func(AppendBytes, &out, static_cast<int>(image.Width), static_cast<int>(image.Height),
                              static_cast<int>(image.Channels), last, -static_cast<int>(rowBytes))) {
    if (error) *error = "cannot encode PNG";
    return false;
  }
  return true;
}

bool WritePNGFile(const std::string& path, const TDecodedImage& image, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePNG(image, bytes, error)) return false;
  std::string why;
  if (!SaveBytes(path, bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

bool DecodePNG(const std::uint8_t* data, std::size_t size, TDecodedImage& image) {
  int width = 0, height = 0, components = 0;
  // The header alone gives the size, so the pixel limit is checked before any pixels are decoded.
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components) ||
      std::uint64_t(width) * std::uint64_t(height) > kMaxDecodedPixels)
    return false;
  // The last argument asks for four channels whatever the file holds; components still reports the
  // file's own count, so it must not be used as the picture's.
  TStbPixels pixels(stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &components, 4));
  if (!pixels) return false;
  TDecodedImage picture{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 4, {}};
  CopyRowsBottomFirst(pixels.get(), picture);
  // image changes only here, so a failed decode leaves the caller's picture as it was.
  image = std::move(picture);
  return true;
}

bool ReadPNGFile(const std::string& path, TDecodedImage& image) {
  std::vector<std::uint8_t> bytes;
  // ReadFileBytes may throw; here an exception becomes the same false as a picture that cannot be
  // decoded.
  try {
    ReadFileBytes(path, bytes);
  } catch (...) {
    return false;
  }
  return DecodePNG(bytes.data(), bytes.size(), image);
}
