// Texture loading: finding a picture file by name, the BMP, JPEG and TGA loaders, and the
// upload of decoded pixels as an OpenGL texture. Every function here needs the program's
// OpenGL context current on the calling thread. Texture names are plain 32-bit numbers
// (0 = no texture), so callers need no OpenGL header.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GLConstants.h"
#include "textures/DecodedImage.h"

class TGameFileIndex;
class TTextureBudget;

// A picture whose data fails to decode after its header was accepted; FindAndLoadTexture turns
// it into a silent failure.
class ETextureDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deletes the texture objects textures (names 0 are passed over): for textures given back.
void DeleteTextures(const std::vector<std::uint32_t>& textures);

// Creates a texture from a pixel buffer (format kGL_RGB or kGL_RGBA, Height rows of Width pixels,
// tightly packed, bottom row first; the caller provides Width x Height pixels). Mip-mapped
// through GLU unless noMipmaps; leaves the texture bound and the target enabled. Returns the new
// texture name; OpenGL errors are not queried.
std::uint32_t UploadTexture(std::uint16_t width, std::uint16_t height, std::uint32_t format, const std::uint8_t* pixels,
                            bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode);

// The format loaders. On success they set texture to the new name and return true; on failure
// they show their message (if any), leave texture unchanged and return false. The TGA loader
// lets a file that cannot be opened or holds no header through as EInOutError, and the JPEG
// loader an error in the image data as ETextureDecodeError. Safe on any file.
// budget, when given, is charged with the texture's memory (TextureMemoryBytes) before the
// upload; a picture that does not fit is not uploaded: false, with the budget's one message
// (see TTextureBudget::Charge). Without a budget nothing is counted.
bool LoadBMPTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                    std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget = nullptr);
bool LoadJPGTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                    std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget = nullptr);
bool LoadTGATexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                    std::uint32_t target, std::uint32_t wrapMode, TTextureBudget* budget = nullptr);

// The same loaders over the bytes of a file read already (an archive member's); name stands
// for the file in their messages. They fail, show and throw as above but for the file's opening.
bool LoadBMPTexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                    bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode,
                    TTextureBudget* budget = nullptr);
bool LoadJPGTexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                    bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode,
                    TTextureBudget* budget = nullptr);
bool LoadTGATexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                    bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode,
                    TTextureBudget* budget = nullptr);

// Loads exactly fileName (a native path), choosing the loader by its extension (".bmp", ".jpg",
// ".tga", ".dds" in any case); any other extension returns false without a message. budget is
// handed to the loader.
bool LoadTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                 TTextureBudget* budget = nullptr);

// Loads the picture whose bytes are given, choosing the loader by the ending of name (the
// file's locator, also used in messages) as LoadTexture does.
bool LoadTexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                 bool nearestFilter, bool noMipmaps, TTextureBudget* budget = nullptr);

// Finds folder + name under the candidate extensions ".bmp", ".dds", ".tga", ".jpg" in that
// order (a known extension of name is cut off first; file names match ignoring letter case) and
// loads the first that exists, trying no other even when that load fails. No candidate: texture
// = 0, false. Never throws: every failure of a load is a false result with texture unchanged.
// budget is handed to the loader: the viewer passes the one beside its texture table. folder is
// a folder on disk followed by a separator, or empty.
bool FindAndLoadTexture(const std::string& folder, const std::string& name, std::uint32_t& texture,
                        bool nearestFilter, bool noMipmaps, TTextureBudget* budget = nullptr);

// The same among the game's files: folder + name + candidate is a game path looked up in files
// (folder is a game folder such as "models\players\" or empty), and the picture decoded from
// the file's bytes, read into memory (an archive member is never extracted). A name that is no
// game path finds nothing, without a file-system call. A candidate that cannot be read (an
// archive member with a CRC error, say) counts as missing after its message, "cannot read NAME
// from ARCHIVE: reason", is shown; the search goes on with the next candidate.
bool FindAndLoadTexture(const TGameFileIndex& files, const std::string& folder, const std::string& name,
                        std::uint32_t& texture, bool nearestFilter, bool noMipmaps, TTextureBudget* budget = nullptr);
