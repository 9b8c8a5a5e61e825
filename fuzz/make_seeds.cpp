// Writes the seed corpora of the fuzz targets with our own writers: a few small valid files of
// every layout each reader takes, and a dictionary of the script language's words.
// Usage: velkor-fuzz-seeds OUTDIR. Creates OUTDIR/<target>/ for every target (mdc, md3, mdx, mdm,
// mds, skin, scripts, tga, bmp, jpg, dds, pk3, gamefolder, char, anim, animscript, weaponcfg, export),
// OUTDIR/scripts.dict, OUTDIR/gamefolder.dict, OUTDIR/anim.dict and OUTDIR/animscript.dict;
// exits 1 when a file cannot be written.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assembly/ModelFile.h"
#include "engine/FileData.h"
#include "export/GltfExport.h"
#include "files/Pk3Writer.h"
#include "formats/MD3Writer.h"
#include "formats/MDCWriter.h"
#include "formats/MDMWriter.h"
#include "formats/MDSWriter.h"
#include "formats/MDXWriter.h"
#include "shaders/shaderValues.h"
#include "textures/ImageWriters.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

// Raised by Save and WriteDictionary and read once, at the end of main: a file that cannot be
// written does not stop the ones after it, yet the exit status still reports it. Nothing sets it
// back to false.
bool gFailed = false;

// Creates the directory first, so callers can pass one that does not exist yet. A writer that
// returned no bytes counts as a failure too, and the test for that comes first so that no empty
// seed reaches SaveBytes.
void Save(const fs::path& dir, const std::string& name, const TBytes& bytes) {
  fs::create_directories(dir);
  if (bytes.empty() || !SaveBytes((dir / name).string(), bytes)) {
    std::fprintf(stderr, "velkor-fuzz-seeds: cannot write %s\n", (dir / name).c_str());
    gFailed = true;
  }
}

// A picture of w x h pixels: a gradient with a flat band across the middle rows, so that
// run-length and block encoders have both runs and detail to work on.
TDecodedImage Picture(std::uint32_t w, std::uint32_t h, std::uint32_t channels) {
  TDecodedImage img;
  img.Width = w;
  img.Height = h;
  img.Channels = channels;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // Integer division picks one row: row 1 of 3, row 4 of 8. With h = 1 it is row 0, so the 1x1
      // picture is all band.
      const bool flat = y == h / 2;
      // The cast keeps the low eight bits, so the gradient wraps instead of stopping at white: x =
      // 7, y = 0 gives 259, stored as 3.
      img.Pixels.push_back(flat ? 200 : static_cast<std::uint8_t>(x * 37 + y * 11));
      img.Pixels.push_back(flat ? 100 : static_cast<std::uint8_t>(x * 5 + y * 71));
      img.Pixels.push_back(flat ? 50 : static_cast<std::uint8_t>(255 - x * 23));
      // Alpha ignores the flat band. It is 0 where x + y divides by 3 and otherwise falls by 9 a
      // row: pixel (0,0) gets 0, (1,0) gets 255, (2,0) gets 254 only if the rows began at 1, so
      // here it is 255 as well.
      if (channels == 4) img.Pixels.push_back(static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 255 - y * 9));
    }
  }
  return img;
}

void WriteTGASeeds(const fs::path& dir) {
  Save(dir, "type2-24.tga", WriteTGA(Picture(5, 3, 3), false));
  Save(dir, "type2-32.tga", WriteTGA(Picture(4, 4, 4), false, "image id"));
  Save(dir, "type10-24.tga", WriteTGA(Picture(7, 5, 3), true));
  Save(dir, "type10-32.tga", WriteTGA(Picture(6, 3, 4), true, "id"));
  TBytes topLeft = WriteTGA(Picture(3, 4, 3), true);
  // Byte 17 is the header's image descriptor, whose bit 5 sets the origin at the top. Or-ing it in
  // keeps the other descriptor bits, and the pixel data stays as written, so the picture reads as
  // flipped.
  topLeft[17] |= 0x20;  // rows stored top first
  Save(dir, "type10-topleft.tga", topLeft);
  // With no pixels to add, this seed rests on the header alone, which is enough for Save because
  // the buffer is not empty.
  Save(dir, "empty.tga", WriteTGA(Picture(0, 0, 3), false));
}

void WriteBMPSeeds(const fs::path& dir) {
  Save(dir, "4x2.bmp", WriteBMP(Picture(4, 2, 3)));
  // Three pixels of three bytes make 9 bytes, which BMP pads to 12 as rows end on a multiple of
  // four. The 4x2 picture above needs no padding, since its rows are 12 bytes already.
  Save(dir, "3x3-padded.bmp", WriteBMP(Picture(3, 3, 3)));
  Save(dir, "1x1.bmp", WriteBMP(Picture(1, 1, 3)));
  TBytes topDown = WriteBMP(Picture(5, 2, 4));
  // Height -2: rows stored top first.
  topDown[22] = 0xFE;
  // The height is a signed little-endian 32-bit number in bytes 22 to 25, so FE FF FF FF reads as
  // -2. Its size must stay equal to the 2 rows the picture was made with, or the header and the
  // pixel data no longer agree.
  topDown[23] = topDown[24] = topDown[25] = 0xFF;
  Save(dir, "5x2-topdown.bmp", topDown);
}

void WriteJPGSeeds(const fs::path& dir) {
  Save(dir, "colour-16x16.jpg", WriteJPG(Picture(16, 16, 3), 90));
  // Neither 17 nor 9 is a multiple of 8, so the last blocks of rows and columns are only partly
  // covered by the picture.
  Save(dir, "colour-17x9.jpg", WriteJPG(Picture(17, 9, 3), 40));
  Save(dir, "grey-8x8.jpg", WriteJPG(Picture(8, 8, 3), 75, true));
  // Smaller than one 8x8 block in both directions, and made from a four-channel picture although
  // the file is grey.
  Save(dir, "grey-3x5.jpg", WriteJPG(Picture(3, 5, 4), 100, true));
  // Progressive files: several scans each, spectral bands and refinements.
  Save(dir, "progressive-24x16.jpg", WriteJPG(Picture(24, 16, 3), 80, false, TJPGCoding::Progressive));
  Save(dir, "progressive-grey-9x7.jpg", WriteJPG(Picture(9, 7, 3), 60, true, TJPGCoding::Progressive));
}

void WriteDDSSeeds(const fs::path& dir) {
  const struct {
    TDDSWriteFormat Format;
    const char* Name;
  } formats[] = {
      {TDDSWriteFormat::DXT1, "dxt1"},         {TDDSWriteFormat::DXT3, "dxt3"},
      {TDDSWriteFormat::DXT5, "dxt5"},         {TDDSWriteFormat::BGRA8888, "bgra8888"},
      {TDDSWriteFormat::BGR888, "bgr888"},     {TDDSWriteFormat::BGR565, "bgr565"},
      {TDDSWriteFormat::BGR5551, "bgr5551"},   {TDDSWriteFormat::Palette8, "palette8"},
  };
  // Each format gives two files. The 8x8 chain goes down through 4x4 and 2x2 to 1x1, where a level
  // is smaller than a 4x4 block; 5x3 is no multiple of four, so the block formats must fill up two
  // partly used blocks.
  for (const auto& f : formats) {
    Save(dir, std::string(f.Name) + "-8x8-mips.dds", WriteDDS(Picture(8, 8, 4), f.Format, true));
    Save(dir, std::string(f.Name) + "-5x3.dds", WriteDDS(Picture(5, 3, 4), f.Format, false));
  }
}

// A surface of n vertices in a fan, with one base block per frame and, when comp is set,
// compressed blocks on every other frame.
TMDCWriterSurface Surface(const std::string& name, std::uint32_t n, std::uint32_t frames, bool comp,
                          std::uint32_t shaders) {
  // The per-frame lists filled at the end must cover the frames of the model the surface goes
  // into, so callers give Surface and Model the same frame count.
  TMDCWriterSurface s;
  s.Name = name;
  for (std::uint32_t i = 0; i < shaders; ++i) s.Shaders.push_back("models/fuzz/" + name + std::to_string(i));
  s.NumVerts = n;
  // Written as v + 1 < n because n is unsigned: n - 1 would wrap to a huge bound for the surface
  // with no vertices. Five vertices give (0,1,2), (0,2,3) and (0,3,4); fewer than three give no
  // triangle.
  for (std::uint32_t v = 1; v + 1 < n; ++v)
    s.Triangles.push_back({0, static_cast<std::int32_t>(v), static_cast<std::int32_t>(v + 1)});
  // The coordinates leave the range 0 to 1 on purpose of no reader's limit: vertex 3 gets 0.75 and
  // -0.5.
  for (std::uint32_t v = 0; v < n; ++v) s.TexCoords.push_back({v * 0.25f, 1.0f - v * 0.5f});
  // Frames share base blocks in pairs, so the loader's block sharing is seeded too.
  const std::uint32_t blocks = (frames + 1) / 2;
  // The block count is rounded up so that an odd last frame still has a block: 3 frames make 2
  // blocks, 4 frames also 2, and 0 frames none.
  for (std::uint32_t b = 0; b < blocks; ++b) {
    std::vector<TMDCWriterBaseVertex> block;
    // Adding b makes the blocks differ: vertex 2 has x = 128 in block 0 and 129 in block 1. In -32
    // * v the product wraps as an unsigned number, and the cast to 16 bits turns it back into the
    // negative value, -64 for vertex 2.
    for (std::uint32_t v = 0; v < n; ++v)
      block.push_back({static_cast<std::int16_t>(64 * v + b), static_cast<std::int16_t>(-32 * v),
                       static_cast<std::int16_t>(v * b), static_cast<std::uint8_t>(v * 13 + b),
                       static_cast<std::uint8_t>(v * 5)});
    s.BaseBlocks.push_back(block);
  }
  // One compressed block is enough, because the frame loop below points the odd frames at index 0
  // and nowhere else.
  if (comp) {
    std::vector<TMDCWriterCompVertex> block;
    for (std::uint32_t v = 0; v < n; ++v)
      block.push_back({static_cast<std::uint8_t>(127 + v), static_cast<std::uint8_t>(120), static_cast<std::uint8_t>(255 - v),
                       static_cast<std::uint8_t>(v)});
    s.CompBlocks.push_back(block);
  }
  for (std::uint32_t f = 0; f < frames; ++f) {
    // Frames 0 and 1 take block 0, frames 2 and 3 block 1. The highest index is (frames - 1) / 2,
    // which is the last of the blocks made above.
    s.BaseFrameIndex.push_back(static_cast<std::uint16_t>(f / 2));
    // 0xFFFF marks a frame without a compressed block. Four frames with comp set give 0xFFFF, 0,
    // 0xFFFF, 0; without comp the list holds 0xFFFF throughout, and CompBlocks stays empty.
    s.CompFrameIndex.push_back(comp && f % 2 == 1 ? 0 : 0xFFFF);
  }
  return s;
}

// Ties the per-frame data together: one origin and one row of tag placements for each frame, while
// the tag names are kept once. The surfaces are taken as they come, so their frame lists must
// already have frames entries.
TMDCWriterModel Model(std::uint32_t frames, std::vector<std::string> tags, std::vector<TMDCWriterSurface> surfaces) {
  TMDCWriterModel m;
  m.Name = "fuzz";
  for (std::uint32_t f = 0; f < frames; ++f) m.FrameOrigins.push_back({0.5f * f, -1.0f, 2.0f});
  m.TagNames = tags;
  for (std::uint32_t f = 0; f < frames; ++f) {
    // Entries follow the order of TagNames, as a row carries no names of its own. A model without
    // tags still gets one empty row a frame. Frame 3 of tag 1 becomes 192, 1, 3, 9000, -9000, 300.
    std::vector<std::array<std::int16_t, 6>> row;
    for (std::size_t t = 0; t < tags.size(); ++t)
      row.push_back({static_cast<std::int16_t>(f * 64), static_cast<std::int16_t>(t), 3, 9000, -9000,
                     static_cast<std::int16_t>(f * 100)});
    m.TagFrames.push_back(row);
  }
  m.Surfaces = std::move(surfaces);
  return m;
}

void WriteMDCSeeds(const fs::path& dir) {
  Save(dir, "one-surface.mdc", WriteMDC(Model(1, {}, {Surface("body", 3, 1, false, 1)})));
  Save(dir, "tags-compressed.mdc",
       WriteMDC(Model(4, {"tag_head", "tag_weapon"}, {Surface("body", 5, 4, true, 1)})));
  Save(dir, "several-surfaces.mdc",
       WriteMDC(Model(3, {"tag_eye"},
                      {Surface("head", 4, 3, true, 2), Surface("h_blink", 3, 3, false, 1),
                       Surface("neck", 6, 3, true, 0)})));
  Save(dir, "no-frames.mdc", WriteMDC(Model(0, {}, {Surface("empty", 0, 0, false, 0)})));
}

// Models for the export: the MDC, MD3 and MDS seeds (an MDS is written as a skin), and an MDC
// whose frames all name one base block (written once as the first frame, no targets).
void WriteMD3Seeds(const fs::path& dir);
// Both writers are defined further down, after the helpers they use, so they are declared here for
// WriteExportSeeds to call.
void WriteMDSSeeds(const fs::path& dir);
void WriteExportSeeds(const fs::path& dir) {
  WriteMDCSeeds(dir);
  WriteMD3Seeds(dir);
  WriteMDSSeeds(dir);
  // The surface is built for one frame so that it holds a single base block; asking Surface for 6
  // frames would make 3. Its two index lists are then stretched to the model's 6 frames.
  TMDCWriterModel shared = Model(6, {"tag_a"}, {Surface("shared", 4, 1, false, 1)});
  shared.Surfaces[0].BaseFrameIndex.assign(6, 0);
  // Must be as long as the base list above, one entry a frame; 0xFFFF in each leaves the frames
  // without compressed blocks.
  shared.Surfaces[0].CompFrameIndex.assign(6, 0xFFFF);
  Save(dir, "shared-block.mdc", WriteMDC(shared));
}

// Our own export of the export's seed models (vertex models, and an MDS as a skin) as .glb
// files: the glTF import's seeds. The models are written to models, beside the seeds.
void WriteGltfImportSeeds(const fs::path& models, const fs::path& dir) {
  // The models have to be on disk before the loop, which reads them back from the directory
  // instead of taking them from memory.
  WriteExportSeeds(models);
  fs::create_directories(dir);
  // Takes whatever the directory holds, files of an earlier run included. The model and buffers
  // are declared inside the loop, so nothing carries over from one file to the next.
  for (const fs::directory_entry& entry : fs::directory_iterator(models)) {
    TMDCFile model;
    TBytes bytes;
    ReadFileBytes(entry.path().string(), bytes);
    // A model the loader refuses is passed over, and so is one the exporter refuses below. Neither
    // raises gFailed; that happens only when a finished .glb cannot be saved.
    if (!LoadModelFile(model, bytes, entry.path().filename().string())) continue;
    TBytes glb;
    std::string error;
    if (ExportGlb(model, WholeModelRequest(model, entry.path().stem().string()), glb, &error))
      Save(dir, entry.path().stem().string() + ".glb", glb);
  }
}

// Archives of the layouts a game folder holds: stored and deflated members, folder entries,
// names that differ in case or separator only, names the index refuses, an encrypted member.
void WritePk3Seeds(const fs::path& dir) {
  // The same script text is stored as a member further down, and its map line names the picture
  // that the archive also carries.
  const TBytes script = Pk3Bytes("models/fuzz/a\n{\n\t{\n\t\tmap models/fuzz/a.tga\n\t}\n}\n");
  Save(dir, "stored-and-deflated.pk3",
       WritePk3({{"scripts/", {}, TPk3Method::Store, ""},
                 {"scripts/fuzz.shader", script, TPk3Method::Deflate, ""},
                 {"models/fuzz/a.tga", WriteTGA(Picture(4, 4, 3), false), TPk3Method::Store, ""},
                 {"empty.txt", {}, TPk3Method::Store, ""}}));
  // The first two names differ only in case and separator, and their contents differ, so a lookup
  // shows which member it found. The third has a leading dot folder and a doubled slash.
  Save(dir, "spellings.pk3",
       WritePk3({{"Models\\Fuzz\\A.MDC", Pk3Bytes("first"), TPk3Method::Deflate, ""},
                 {"models/fuzz/a.mdc", Pk3Bytes("second"), TPk3Method::Store, ""},
                 {"./models//fuzz/b.mdc", Pk3Bytes("dots"), TPk3Method::Store, ""}}));
  // Three names that point outside the folder, by parent step, by root and by drive, stand beside
  // one plain name, so the archive still has a member to index.
  Save(dir, "refused-names.pk3",
       WritePk3({{"../outside.tga", Pk3Bytes("up"), TPk3Method::Store, ""},
                 {"/absolute.tga", Pk3Bytes("abs"), TPk3Method::Store, ""},
                 {"c:/drive.tga", Pk3Bytes("drive"), TPk3Method::Store, ""},
                 {"inside.tga", Pk3Bytes("in"), TPk3Method::Deflate, ""}}));
  // The encrypted member shares the archive with an ordinary one, so both kinds are met in a
  // single directory.
  Save(dir, "encrypted.pk3",
       WritePk3({{"secret.txt", Pk3Bytes("secret"), TPk3Method::Deflate, "password"},
                 {"plain.txt", Pk3Bytes("plain plain plain"), TPk3Method::Deflate, ""}}));
}

// An MD3 surface of the shape of Surface's over the given frames, normals turning round the
// vertices.
TMD3WriterSurface MD3Surface(const std::string& name, std::uint32_t n, std::uint32_t frames, std::uint32_t shaders) {
  // Asking for 0 frames gives just the shared shape: names, triangles and texture coordinates,
  // with no blocks or frame lists to throw away.
  const TMDCWriterSurface shape = Surface(name, n, 0, false, shaders);
  TMD3WriterSurface s;
  s.Name = name;
  s.Shaders = shape.Shaders;
  s.NumVerts = n;
  s.Triangles = shape.Triangles;
  s.TexCoords = shape.TexCoords;
  // Unlike the MDC surface, nothing is shared between frames: each has its own full list of n
  // vertices. Vertex 2 in frame 1 becomes 129, -64, 2, 27, 10.
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::vector<TMD3WriterVertex> frame;
    for (std::uint32_t v = 0; v < n; ++v)
      frame.push_back({static_cast<std::int16_t>(64 * v + f), static_cast<std::int16_t>(-32 * v),
                       static_cast<std::int16_t>(v * f), static_cast<std::uint8_t>(v * 13 + f),
                       static_cast<std::uint8_t>(v * 5)});
    s.Frames.push_back(frame);
  }
  return s;
}

TMD3WriterModel MD3Model(std::uint32_t frames, std::vector<std::string> tags, std::vector<TMD3WriterSurface> surfaces) {
  TMD3WriterModel m;
  m.Name = "fuzz";
  // Each frame gets its own row of tags, and the names are repeated in every row, where the MDC
  // model keeps them in one list.
  for (std::uint32_t f = 0; f < frames; ++f) {
    TMD3WriterFrame frame;
    frame.LocalOrigin = {0.5f * f, -1.0f, 2.0f};
    m.Frames.push_back(frame);
    std::vector<TMD3WriterTag> row;
    for (std::size_t t = 0; t < tags.size(); ++t) row.push_back({tags[t], {1.0f * f, 2.0f * t, 3.0f}});
    // Without tags the list stays empty instead of holding one empty row a frame.
    if (!tags.empty()) m.Tags.push_back(row);
  }
  m.Surfaces = std::move(surfaces);
  return m;
}

// Uses the frame, vertex, tag and shader counts of the MDC seeds, so the two formats are seeded
// with matching models, less the compressed blocks.
void WriteMD3Seeds(const fs::path& dir) {
  Save(dir, "one-surface.md3", WriteMD3(MD3Model(1, {}, {MD3Surface("body", 3, 1, 1)})));
  Save(dir, "tags.md3", WriteMD3(MD3Model(4, {"tag_head", "tag_weapon"}, {MD3Surface("body", 5, 4, 1)})));
  Save(dir, "several-surfaces.md3",
       WriteMD3(MD3Model(3, {"tag_eye"},
                         {MD3Surface("head", 4, 3, 2), MD3Surface("h_blink", 3, 3, 1), MD3Surface("neck", 6, 3, 0)})));
  Save(dir, "no-frames.md3", WriteMD3(MD3Model(0, {}, {MD3Surface("empty", 0, 0, 0)})));
}

// A skeleton of n bones in a chain over frames frames, each bone turning a little per frame; torso
// weights rising along the chain.
TMDXWriterModel SkeletonSeed(std::int32_t n, std::int32_t frames) {
  TMDXWriterModel m;
  m.Name = "fuzz\\body.mdx";
  // The parent is the bone before, so bone 0 gets -1 as the root and a parent comes ahead of its
  // child. With 5 bones the torso weights run 0, 0.2, 0.4, 0.6, 0.8 and stop short of 1.
  for (std::int32_t b = 0; b < n; ++b)
    m.Bones.push_back({"Bip01 " + std::to_string(b), b - 1, b * 1.0f / static_cast<float>(n), 2.0f + b, 0});
  for (std::int32_t f = 0; f < frames; ++f) {
    TMDXWriterFrame frame;
    frame.ParentOffset = {0.0f, 0.5f * f, 10.0f};
    // The angles must fit 16 bits. The largest seed has 5 bones and 4 frames, which gives at most
    // 4096 * 4 = 16384 and 8192 * 3 = 24576; a fifth frame would reach 32768 and wrap to a
    // negative angle.
    for (std::int32_t b = 0; b < n; ++b) {
      TMDXWriterBoneFrame bone;
      bone.Angles = {static_cast<std::int16_t>(1000 * f), static_cast<std::int16_t>(4096 * b), static_cast<std::int16_t>(-300 * f)};
      bone.OfsAngles = {static_cast<std::int16_t>(200 * b), static_cast<std::int16_t>(8192 * f)};
      frame.Bones.push_back(bone);
    }
    m.Frames.push_back(frame);
  }
  return m;
}

// A surface of n vertices in a fan, weighted to up to three of bones bones.
TMDMWriterSurface MeshSurfaceSeed(const std::string& name, std::int32_t n, std::int32_t bones) {
  TMDMWriterSurface s;
  s.Name = name;
  s.MinLod = n / 2;
  for (std::int32_t v = 0; v < n; ++v) {
    TMDMWriterVertex vert;
    vert.Normal = {0.0f, 0.0f, 1.0f};
    vert.S = 0.1f * v;
    vert.T = 0.05f * v;
    // The number of weights cycles 1, 2, 3 with the vertex, and each weight is 1 / count, so a
    // vertex's weights add up to 1 apart from rounding.
    const std::int32_t count = 1 + v % 3;
    // The remainder keeps the indices below bones, which must therefore be at least 1. Vertex 5 of
    // 4 bones uses bones 1, 2 and 3; when there are fewer bones than weights they repeat, so
    // vertex 2 of 1 bone names bone 0 three times.
    for (std::int32_t k = 0; k < count; ++k)
      vert.Weights.push_back({(v + k) % bones, 1.0f / static_cast<float>(count), {1.0f * k, 0.5f * v, -1.0f}});
    s.Vertices.push_back(vert);
  }
  for (std::int32_t v = 1; v + 1 < n; ++v) s.Triangles.push_back({0, v, v + 1});
  // Lists each bone from 0 to bones - 1, which covers any index the weights above can hold.
  for (std::int32_t b = 0; b < bones; ++b) s.BoneReferences.push_back(b);
  return s;
}

void WriteMDXSeeds(const fs::path& dir) {
  // The smallest skeleton: a root with no parent and a single frame.
  Save(dir, "one-bone.mdx", WriteMDX(SkeletonSeed(1, 1)));
  Save(dir, "chain.mdx", WriteMDX(SkeletonSeed(5, 4)));
}

void WriteMDMSeeds(const fs::path& dir) {
  TMDMWriterModel m;
  m.Name = "fuzz\\body.mdm";
  // The file carries no skeleton, so bones are bare indices. The surfaces use bones 0 to 3 and 0
  // to 1, which fit the five-bone chain in the MDX seeds.
  m.Surfaces = {MeshSurfaceSeed("u_body", 6, 4), MeshSurfaceSeed("l_legs", 4, 2)};
  TMDMWriterTag head;
  head.Name = "tag_head";
  head.Bone = 3;
  head.Offset = {1.0f, 0.0f, 2.0f};
  // The references run from the root to the tag's own bone, as the parents do in SkeletonSeed:
  // bone 3 needs 0, 1, 2, 3, and the weapon tag on bone 1 needs 0, 1.
  head.BoneReferences = {0, 1, 2, 3};
  // The weapon tag's axes are a quarter turn about z, while the head tag keeps its default axes.
  m.Tags = {head, TMDMWriterTag{"tag_weapon", {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, 1, {0, 0, 0}, {0, 1}}};
  Save(dir, "body.mdm", WriteMDM(m));
  // No name and no tags, and one bone for all the weights.
  TMDMWriterModel bare;
  bare.Surfaces = {MeshSurfaceSeed("u_body", 3, 1)};
  Save(dir, "bare.mdm", WriteMDM(bare));
}

void WriteMDSSeeds(const fs::path& dir) {
  // An MDS holds skeleton and mesh in one file, so the bones and frames come from SkeletonSeed and
  // the surfaces from MeshSurfaceSeed. The surfaces' bone counts, 5 and 3, must not exceed the 5
  // bones made here.
  const TMDXWriterModel sk = SkeletonSeed(5, 3);
  TMDSWriterModel m;
  m.Name = "fuzz\\body.mds";
  m.Bones = sk.Bones;
  // Bone 4 is the end of the chain, so no other bone has it as parent. Its new name and its index
  // are repeated in the tag entry below and must change together with it.
  m.Bones[4].Flags = 1;
  m.Bones[4].Name = "tag_head";
  m.Frames = sk.Frames;
  m.Surfaces = {MeshSurfaceSeed("body", 6, 5), MeshSurfaceSeed("head", 4, 3)};
  m.Tags = {{"tag_head", 1.0f, 4}};
  Save(dir, "body.mds", WriteMDS(m));
}

// Scripts with a line of nearly every keyword, in both block-opening styles, CR LF and LF.
const char* const kScripts[] = {
    "// every outer keyword\n"
    "models/fuzz/outer\n{\n"
    "\tqer_editorimage models/fuzz/outer.tga\n\tsurfaceparm nonopaque\n\tsurfaceparm trans\n"
    "\tsurfaceparm alphashadow\n\tcull none\n\tcull back\n\tsort additive\n\tsort decal\n\tpolygonoffset\n"
    "\tnopicmip\n\tnomipmap\n\tfogparms ( 0.5 0.25 0.125 ) 512\n\tfogvars ( 1 1 1 ) 64\n"
    "\tbumpmap addnormals( models/fuzz/n.tga, 2 )\n\tspecularmap models/fuzz/s.tga\n"
    "\tdiffusemap models/fuzz/d.tga\n"
    "\tdeformvertexes wave 12 sin 0 0.4 0 3\n\tdeformvertexes normal 0.5 triangle 1 2\n"
    "\tdeformvertexes bulge 1 2 3\n\tdeformvertexes move 0 0 1 square 0 1 0 0.5\n"
    "\tdeformvertexes autosprite\n\tdeformvertexes autosprite2\n"
    "\t{\n\t\tmap models/fuzz/a.tga\n\t\tblendfunc gl_one gl_one_minus_src_alpha\n\t\talphafunc ge128\n"
    "\t\tdepthwrite\n\t\tdepthfunc equal\n\t\trgbgen identity\n\t}\n"
    "}\n",
    "models/fuzz/stages {\r\n"
    "  { map $lightmap\r\n    rgbgen wave sin 0.5 0.5 0 1\r\n    alphagen wave sawtooth 0 1 0 2\r\n  }\r\n"
    "  {\r\n    clampmap models/fuzz/b.jpg\r\n    tcgen environment\r\n    tcmod scale 0.3 0.3\r\n"
    "    tcmod scroll 0.4 -0.1\r\n    tcmod rotate 40\r\n    tcmod turb 0 0.1 0 1\r\n"
    "    tcmod stretch inversesawtooth 1 0.2 0 2\r\n    tcmod transform 1 0 0 1 0.5 0.5\r\n"
    "    blendfunc add\r\n    alphafunc gt0\r\n  }\r\n"
    "  {\r\n    animmap 6 a.tga b.tga c.tga d.tga e.tga f.tga g.tga h.tga i.tga\r\n    blendfunc filter\r\n"
    "    rgbgen vertex\r\n    rgbgen exactvertex\r\n    rgbgen entity\r\n    rgbgen lightingdiffuse\r\n"
    "    rgbgen const ( 1 0.5 0 )\r\n    alphafunc lt128\r\n    tcgen lightmap\r\n  }\r\n"
    "  {\r\n    videomap video/fuzz.roq\r\n    blendfunc blend\r\n    blendfunc bumpmap\r\n"
    "    blendfunc diffusemap\r\n    blendfunc gl_dst_color gl_zero\r\n    dynamic_texture\r\n    detail\r\n  }\r\n"
    "}\r\n",
    "textures/fuzz/sky\n{\n\tskyparms env/fuzz 512 -\n\tsurfaceparm sky\n\tsurfaceparm noimpact\n"
    "\t{ map textures/fuzz/clouds.tga\n\t\ttcmod scroll 0.01 0.02\n\t\tblendfunc gl_src_alpha gl_one\n\t}\n}\n"
    "textures/fuzz/sky2\n{\n\tskyparms full 512 -\n\tskyparms - 256 -\n}\n"
    "table sintable { 0, 1, 0, -1 }\n"
    "textures/fuzz/nested\n{\n\t{\n\t\t{\n\t\t\tmap deep.tga\n\t\t}\n\t}\n\t}\n}\n"
    "unclosed/block\n{\n\t{ map x.tga\n",
    // the game's implicit lines and the newer material syntax
    "models/fuzz/implicit\n{\n\tsurfaceparm woodsteps\n\timplicitMap -\n\timplicitMask models/fuzz/m.tga\n"
    "\timplicitBlend -\n\tq3map_nolightmap\n}\n"
    "models/fuzz/material\n{\n\tdiffuseMap models/fuzz/d\n\tnormalMap models/fuzz/n\n"
    "\t{\n\t\tstage diffuseMap\n\t\tmap models/fuzz/d\n\t}\n\t{\n\t\tstage normalMap\n\t\tmap models/fuzz/n\n\t}\n"
    "\t{\n\t\tspecularMap models/fuzz/s\n\t}\n\t{\n\t\tdiffuseMap models/fuzz/d2\n\t}\n}\n",
};

// Game folders for fuzz_gamefolder: the parts "model, script, TGA, JPEG, BMP, DDS, archive"
// joined by its separator. The model and the script name every picture, names that try to leave
// the game, and a shader only the archive holds.
void WriteGameFolderSeeds(const fs::path& dir) {
  // The same bytes stand in the word list main gives to gamefolder.dict; a change here has to be
  // made there too.
  const std::string separator = "\n%%\n";
  auto join = [&](const std::vector<TBytes>& parts) {
    TBytes out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // The separator goes between parts only, and an empty part keeps its place: A, nothing, B
      // becomes A, separator, separator, B. A part is known by its position, so leaving out an
      // empty one would shift those after it.
      if (i > 0) out.insert(out.end(), separator.begin(), separator.end());
      out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
  };
  // Made with 0 shaders because the list is set by hand next. Its 2 frames match the count given
  // to Model below.
  TMDCWriterSurface shaded = Surface("shaded", 4, 2, true, 0);
  shaded.Shaders = {"models/fuzz/shaded", "textures\\fuzz\\b.tga", "..\\..\\outside\\secret", "/abs/secret.tga",
                    "models/fuzz/inpak"};
  const TBytes model = WriteMDC(Model(2, {}, {shaded}));
  // Defines the surface's first shader and leads on to the JPEG, TGA, DDS and BMP pictures, along
  // with two paths outside the game.
  const TBytes script = Pk3Bytes(
      "models/fuzz/shaded\n{\n\tqer_editorimage textures/fuzz/j.jpg\n\t{\n\t\tmap textures/fuzz/t.tga\n\t}\n"
      "\t{\n\t\tanimmap 2 textures/fuzz/d.dds textures/fuzz/b.bmp ../../outside/secret.tga /abs/secret.tga\n\t}\n}\n");
  const TBytes tga = WriteTGA(Picture(4, 4, 4), true), jpg = WriteJPG(Picture(8, 8, 3), 80),
               bmp = WriteBMP(Picture(3, 2, 3)), dds = WriteDDS(Picture(4, 4, 4), TDDSWriteFormat::DXT1, true);
  // Holds the script for the shader that the loose script lacks, the picture this script maps, and
  // a copy of the model.
  const TBytes archive = WritePk3({{"scripts/pak.shader", Pk3Bytes("models/fuzz/inpak\n{\n\t{\n\t\tmap textures/pak/p.tga\n\t}\n}\n"),
                                    TPk3Method::Deflate, ""},
                                   {"textures/pak/p.tga", WriteTGA(Picture(2, 2, 3), false), TPk3Method::Store, ""},
                                   {"models/fuzz/m.mdc", model, TPk3Method::Deflate, ""}});
  Save(dir, "loose.folder", join({model, script, tga, jpg, bmp, dds}));
  Save(dir, "with-archive.folder", join({model, script, tga, jpg, bmp, dds, archive}));
  // Six empty parts put the archive in seventh place, so the file begins with six separators in a
  // row.
  Save(dir, "archive-only.folder", join({{}, {}, {}, {}, {}, {}, archive}));
}

// A dictionary for libFuzzer: one quoted word per line, quotes, backslashes and control bytes
// escaped.
void WriteDictionary(const fs::path& file, const std::set<std::string>& words) {
  // Binary mode keeps the line ends as written. The set has already sorted the words and dropped
  // repeats, so the order in which callers list them does not alter the file.
  std::ofstream out(file, std::ios::binary);
  for (const std::string& w : words) {
    out << '"';
    for (char c : w) {
      if (c == '"' || c == '\\') {
        out << '\\' << c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        // Room for the backslash, the x, two hex digits and the closing zero. A word of line feed,
        // %%, line feed comes out as \x0A%%\x0A.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        out << hex;
      } else {
        out << c;
      }
    }
    out << "\"\n";
  }
  // A failed open or write leaves the stream in a failed state, so one test after the loop covers
  // both.
  if (!out) gFailed = true;
}

// Words of the script language for libFuzzer's dictionary: the keyword table's keys, the
// parser's keywords, and the punctuation that shapes blocks; extra words after them.
void WriteScriptDictionary(const fs::path& file, const std::vector<std::string>& extra = {}) {
  std::set<std::string> words;
  // Reading the keys from the table keeps the dictionary in step with it; a key also named in the
  // list below is merged by the set.
  for (const TShaderValueAddition& a : kShaderValueAdditions) words.insert(a.Key);
  for (const char* k :
       {"surfaceparm", "cull", "sort", "skyparms", "deformvertexes", "fogparms", "fogvars", "qer_editorimage",
        "bumpmap", "specularmap", "diffusemap", "nopicmip", "nomipmap", "polygonoffset", "map", "clampmap",
        "videomap", "animmap", "blendfunc", "blend", "alphafunc", "alphagen", "rgbgen", "tcgen", "tcmod",
        "depthwrite", "depthfunc", "detail", "dynamic_texture", "addnormals", "nonopaque", "full", "$lightmap",
        "implicitmap", "implicitmask", "implicitblend", "stage", "colormap", "normalmap", "heightmap", "glowmap",
        "reflectionmap", "-",
        "{", "}", "//", "/*", "*/", "table ", "\r\n", ".tga", ".jpg", "inf", "nan", "1e38", "-0.5"}) {
    words.insert(k);
  }
  words.insert(extra.begin(), extra.end());
  WriteDictionary(file, words);
}

}  // namespace

// Saves texts as dir/STEM0EXT, dir/STEM1EXT and so on, in their order.
void SaveTexts(const fs::path& dir, const std::string& stem, const std::string& ext, const std::vector<std::string>& texts) {
  // The number comes from the position in the list, so a text put in the middle renames the files
  // of those after it.
  int i = 0;
  for (const std::string& text : texts) Save(dir, stem + std::to_string(i++) + ext, TBytes(text.begin(), text.end()));
}

// Skins as the game writes them: quoted names after a tab, attachments, comments, line ends of
// both kinds, and lines the parser skips.
void WriteSkinSeeds(const fs::path& dir) {
  // The last text gathers the odd lines: no comma, an empty name, an unclosed quote, two names
  // that differ only in case, and a value with spaces inside its quotes.
  SaveTexts(dir, "skin", ".skin",
            {"b3_sleeve,\t\"models/weapons2/arms/arm_allied.tga\"\r\nb3_hand,\t\"models/weapons2/arms/hand.tga\"\r\n",
             "// team red\nh_head,models/players/head_red\ntag_head,\nmd3_hat,\"models/players/hat.md3\"\n\nbody,a // note\n",
             "no comma\n,empty\nx,\"unclosed\nA,first\na,second\n\"q\",\" spaced \"\n"});
}

// Character files as the game writes them, and with the quirks the reader allows.
void WriteCharacterSeeds(const fs::path& dir) {
  // The second text puts the block on few lines with upper-case words and both comment styles; the
  // third ends the block where a value is due.
  SaveTexts(dir, "char", ".char",
            {"characterDef\r\n{\r\n\tmesh\t\"models/players/temperate/allied/engineer/body.mdm\"\r\n"
             "\tanimationGroup\t\"animations/human_base.anim\"\r\n\tanimationScript\t\"animations/scripts/human_base.script\"\r\n"
             "\tskin\t\"engineer\"\r\n\tundressedCorpseModel\t\"models/players/temperate/common/naked.mdm\"\r\n"
             "\tundressedCorpseSkin\t\"allied_engineer\"\r\n\thudhead\t\"models/players/hud/head.md3\"\r\n"
             "\thudheadskin\t\"models/players/hud/allied_engineer.skin\"\r\n\thudheadanims\t\"animations/human/heads/base.anim\"\r\n}\r\n",
             "// comment\nCHARACTERDEF /* block */ { MESH a.mdm gibs \"x y\" skin red }\n",
             "characterDef { mesh }"});
}

// Animation groups as parts "group, three .aninc files" (see fuzz_anim), with includes, macros
// and conditionals; and a head animation file, which the target also reads.
void WriteAnimSeeds(const fs::path& dir) {
  std::string head = "// first length fps looping\n";
  for (int i = 0; i < 18; ++i) head += std::to_string(i * 20) + " 10 " + std::to_string(i % 3 * 5) + " " + std::to_string(i % 12) + "\n";
  // In the first text FPS is defined in the third part and tested in the fourth, so the outcome
  // depends on the order of the includes. The second text closes a circle, a.aninc and b.aninc
  // including each other. The head file has no separators and is a single part.
  SaveTexts(dir, "anim", ".anim",
            {"animgroup\n{\n\tanimfile \"animations/human/base/body.mdx\"\n\t{\n\t\t#include \"animations/a.aninc\"\n\t}\n"
             "\tanimfile \"animations/human/base/akimbo.mdx\" {\n#include <animations/sub/c.aninc>\n\t}\n}\n"
             "\n%%\n"
             "relaxed_idle_2h_1\t898\t40\t40\t15\t0\t50\t0\nfiring_crch_2h 2088 3 13 20 0 0 0\n#include \"animations/b.aninc\"\n"
             "\n%%\n"
             "#define FPS 12\nprone_crawl_bk 100 20 20 FPS -1 0 1\n"
             "\n%%\n"
             "#ifdef FPS\nakimbo_idle 0 21 0 FPS 0 0 0\n#else\nbroken\n#endif\n",
             "#include \"animations/a.aninc\"\n%%\n#include \"animations/b.aninc\"\n%%\n#include \"animations/a.aninc\"\n",
             head});
}

// Animation scripts as parts "script, included file" (see fuzz_animscript).
void WriteAnimScriptSeeds(const fs::path& dir) {
  // The first text has no separator and so no included file. The second takes its sets from the
  // included part, where all2 is defined in terms of itself.
  SaveTexts(dir, "animscript", ".script",
            {"// the human animations\r\nDEFINES\r\n{\r\n\tset weapons pistols = luger AND colt\r\n"
             "\tset weapons twohanded = mp40 AND thompson\r\n\tset movetype moving = walk AND run\r\n}\r\n"
             "ANIMATIONS\r\n{\r\n\tSTATE COMBAT\r\n\t{\r\n\t\tidle\r\n\t\t{\r\n"
             "\t\t\tmounted mg42\r\n\t\t\t{\r\n\t\t\t\tboth stand_mg42\r\n\t\t\t}\r\n"
             "\t\t\tweapons twohanded, firing\r\n\t\t\t{\r\n\t\t\t\tlegs stand_2h torso firing_2h duration 200\r\n\t\t\t}\r\n"
             "\t\t\tweapons twohanded { both stand_2h\r\nboth stand_2h_b sound sound/x.wav }\r\n"
             "\t\t\tdefault { both stand_any }\r\n\t\t}\r\n\t\twalk { movetype moving { legs walk_2h } }\r\n\t}\r\n}\r\n"
             "EVENTS\r\n{\r\n\treload { weapons twohanded { torso reload_2h } }\r\n"
             "\tDEATH { enemy_position behind { both death_back } default { both death_front } }\r\n}\r\n",
             "#include \"animations/scripts/sets.inc\"\nANIMATIONS { STATE RELAXED { idle { weapons all { both relaxed } } } }\n"
             "\n%%\nDEFINES { set weapons all2 = knife AND all2 }\n"});
}

// Weapon configs in both layouts.
void WriteWeaponConfigSeeds(const fs::path& dir) {
  // The first text has four numbers a line; the second opens with newfmt and has seven, then ends
  // on a line that is no animation.
  SaveTexts(dir, "weapon", ".cfg",
            {"// first frame, length, fps, looping\n0\t5\t20\t0\t// IDLE1\n5 5 20 0 // IDLE2\n10 8 12.5 3 // ATTACK1\n",
             "newfmt\n// first, length, fps, looping, barrel bits, animated, draw bits\n0 5 20 0 0 0 0 // IDLE1\n"
             "5 5 20 0 3 1 4 /* x */ // RELOAD1\nend of config\n"});
}

// Returns 2 for a wrong argument count, before anything is written, 1 when a file failed, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velkor-fuzz-seeds OUTDIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  WriteTGASeeds(root / "tga");
  WriteBMPSeeds(root / "bmp");
  WriteJPGSeeds(root / "jpg");
  WriteDDSSeeds(root / "dds");
  WriteMDCSeeds(root / "mdc");
  WritePk3Seeds(root / "pk3");
  WriteMD3Seeds(root / "md3");
  WriteMDXSeeds(root / "mdx");
  WriteMDMSeeds(root / "mdm");
  WriteMDSSeeds(root / "mds");
  WriteSkinSeeds(root / "skin");
  WriteCharacterSeeds(root / "char");
  WriteAnimSeeds(root / "anim");
  // WriteDictionary creates no directories, so the dictionaries rely on the seed writers above
  // having made the root.
  WriteDictionary(root / "anim.dict", {"\n%%\n", "#include \"animations/a.aninc\"", "#include \"animations/b.aninc\"",
                                       "#include <animations/sub/c.aninc>", "#define", "#undef", "#ifdef", "#ifndef", "#if",
                                       "#elif", "#else", "#endif", "animgroup", "animfile", "{", "}", "//", "/*", "*/", "\"",
                                       "-1", "2147483647"});
  WriteAnimScriptSeeds(root / "animscript");
  WriteDictionary(root / "animscript.dict", {"\n%%\n", "DEFINES", "ANIMATIONS", "EVENTS", "STATE", "set", "weapons",
                                             "movetype", "firing", "mounted", "AND", "legs", "torso", "both", "duration",
                                             "sound", "default", ",", "{", "}", "//", "\n", "#include \"animations/scripts/sets.inc\""});
  WriteWeaponConfigSeeds(root / "weaponcfg");
  WriteExportSeeds(root / "export");
  // The models go to a directory of their own, which leaves only .glb files among the import
  // seeds.
  WriteGltfImportSeeds(root / "gltf_import-models", root / "gltf_import");
  // The quotes belong to the words, as JSON keys carry them, and WriteDictionary escapes them.
  WriteDictionary(root / "gltf_import.dict", {"\"accessors\"", "\"bufferViews\"", "\"sparse\"", "\"byteStride\"", "\"byteOffset\"",
                                              "\"count\"", "\"skins\"", "\"joints\"", "\"inverseBindMatrices\"", "\"JOINTS_1\"",
                                              "\"WEIGHTS_1\"", "\"CUBICSPLINE\"", "\"STEP\"", "\"targets\"", "\"weights\"",
                                              "\"extensionsRequired\"", "\"mode\"", "\"matrix\"", "\"tag_a\"", "4294967295"});
  // The iterator pair copies the whole array, so a text added to kScripts is saved without a
  // change here.
  SaveTexts(root / "scripts", "script", ".shader", {std::begin(kScripts), std::end(kScripts)});
  WriteScriptDictionary(root / "scripts.dict");
  WriteGameFolderSeeds(root / "gamefolder");
  WriteScriptDictionary(root / "gamefolder.dict", {"\n%%\n", "..\\", "../", ".dds", ".bmp", "models/fuzz/", "textures/fuzz/"});
  return gFailed ? 1 : 0;
}
