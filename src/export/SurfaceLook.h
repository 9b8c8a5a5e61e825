// What the viewer draws on each surface, worked out without OpenGL so that the glTF export can
// write it as a material: the picture (decoded to RGBA), how it is sampled, how its alpha is
// used and which side of the surface shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/UnitMDC.h"
#include "textures/DecodedImage.h"

class TShaderManager;

// How a surface's picture covers what lies behind it.
enum class TLookAlpha {
  Opaque,
  Mask,   // an alpha-tested stage: alpha at or above AlphaCutoff shows, the rest is cut away
  Blend,  // the stage drawn first blends with what lies behind it (an opaque one with stages
          // blended over it is Opaque)
};

// Which side of the file's triangles the viewer shows. The file winds them clockwise seen from
// outside; the viewer culls OpenGL's front (counter-clockwise) faces, so it shows that side.
enum class TLookSide {
  Outside,  // the shader's default culling ("cull front"), and surfaces without a shader
  Inside,   // "cull back": the other side
  Both,     // "cull none", "twosided", "disable" and the sprite deformations
};

struct TSurfaceLook {
  std::string ShaderName;   // the cleaned name of the first shader reference (or the skin's); "" without one
  bool HasShader = false;   // a shader block of that name exists
  std::string PictureName;  // the picture as its shader stage or shader reference names it
  std::string PictureFile;  // the locator it was read from (GameFileLookup.h); "" without a picture
  std::shared_ptr<const TDecodedImage> Picture;  // RGBA, bottom row first; null without one
  bool Clamp = false;       // a "clampmap" (or "map clamp") stage: the picture does not repeat
  bool Nearest = false;     // magnified without filtering
  bool NoMipmaps = false;   // drawn without mipmaps (then also without filtering)
  TLookAlpha Alpha = TLookAlpha::Opaque;
  float AlphaCutoff = 0.5f;  // for Mask
  bool InvertAlpha = false;  // for Mask: the stage keeps alpha below its reference ("lt128")
  TLookSide Side = TLookSide::Outside;
  std::vector<std::string> Problems;  // pictures named but not found or not decodable
  std::vector<std::string> Missing;   // the names of those pictures that found no file at all
};

// What ResolveModelLooks does with the pictures it finds: reads and decodes them (the export),
// or only finds their files (the viewer's surface list, which shows where each comes from).
enum class TLookPictures { Decoded, FilesOnly };

// The look of every surface of a loaded model, in surface order, as the viewer draws the
// surface's first shader reference, or the shader a skin gives the surface (SkinShader, see
// model/ModelSkin.h): its shader (one manager already holds is used as it
// is; one it does not hold yet is parsed from its script block into manager, and a line that
// fails to parse leaves that shader as the lines before it made it, as in the viewer); its
// first stage that names a picture which exists and decodes ("$lightmap" and other "$" names,
// bump and diffuse stages do not count); for a shader of no stages with a "diffusemap", that
// picture; and for a reference that names no shader, the picture the binding loads under the
// reference's own name. A surface without a picture gets Picture null (white); one without
// shader references, unless a skin names it, an empty ShaderName. Pictures are found as the
// viewer finds them, among the
// manager's game files (PictureFiles.h), read and decoded once per file (an archive member once,
// however many names of its archive lead to its data); together they may hold what the viewer's
// textures may (kTextureMemoryLimit), a picture beyond that being left out with the budget's
// message. With TLookPictures::FilesOnly nothing is read: a picture counts once its file is found,
// and Picture stays null. Needs the shader keyword table and the engine paths set; never throws
// for file or decode problems, which go to Problems (and Missing). Safe on untrusted files.
std::vector<TSurfaceLook> ResolveModelLooks(const TMDCFile& model, TShaderManager& manager,
                                            TLookPictures pictures = TLookPictures::Decoded);
