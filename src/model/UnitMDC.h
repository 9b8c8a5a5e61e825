// The model record, its loading from an MDC file, the decoding of its vertex frames, and its
// animation and blink clocks. One record, `Model`, serves the whole program; MD3 files load
// into the same record (model/UnitMD3.h), and model/ModelFile.h opens either kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/DrawVertex.h"
#include "engine/math3d.h"
#include "model/VertexBlock.h"

// A name stored in a file: 64 bytes, ending at the first zero byte or filling all 64.
using TMDCName = std::array<char, 64>;

// The bytes of a stored name up to its first zero byte, at most 64 characters.
std::string MDCNameToString(const TMDCName& name);

inline constexpr std::uint16_t kNoCompFrame = 0xFFFF;  // compressed index meaning "no offsets"
inline constexpr float kFrameDuration = 0.1f;          // seconds per animation frame
inline constexpr float kBlinkDuration = 0.1f;          // seconds the blink surface is shown

// The kind of file a record was read from. Everything after loading is the same for both
// but one step of decoding: an MD3 frame's local origin is kept for information only, not
// added to its positions.
enum class TModelFormat : std::uint8_t { MDC, MD3 };

// The 56-byte frame record, the same in both formats: bounds, local origin, radius, name.
struct TMDCFrame {
  float Unnamed1[6];  // not interpreted
  TVec3 LocalOrigin;  // MDC: added to every decoded position of this frame; MD3: not used
  std::uint8_t Unnamed2[20];
};
static_assert(sizeof(TMDCFrame) == 56);

// One tag in one frame, as the file stores it: an MDC tag has three angles, an MD3 tag an
// axis matrix; the other representation stays zero (the record's Format tells which is set).
struct TMDCTag {
  TVec3 Origin;
  float Angles[3];  // MDC: degrees
  TVec3 Axis[3];    // MD3: the three axis rows in stored order
};

struct TMDCShaderRef {
  TMDCName Name;
  std::uint8_t Unused[4];
};

struct TMDCTexture {
  std::int32_t ShaderIndex = 0;  // index of the bound shader, -1 if none (set by the binding)
  std::uint32_t TextureId = 0;   // texture used without a shader, 0 if none
  std::string ShaderName;        // the cleaned shader name
  bool Blends = false;           // the bound shader's first stage blends
};

struct TBaseVertex {
  TVec3 Position;           // file values divided by 64
  std::uint8_t Longitude;   // byte 6: the normal's longitude (model/UnitMDC_Normals.h)
  std::uint8_t Latitude;    // byte 7: the normal's latitude
};

struct TCompVertex {
  std::uint8_t Offset[3];  // x, y, z offset codes
  std::uint8_t NormalIndex;
};

struct TMDCVertex {
  TVec3 Position;  // file axes
  TVec3 Normal;    // view axes
};

// Blocks of decoded vertices (model/VertexBlock.h) are held by their surface. Frames that name
// the same block view one decoded copy of it, so memory stays proportional to the file however
// many frames point at one block; an MD3 surface keeps all its frames in one block, side by
// side, so a load makes no allocation and no ownership count per frame.

struct TBaseFrame {
  std::span<const TBaseVertex> Verts;  // the frame's NumVerts vertices, in one of the surface's blocks
  std::int32_t FileOffset = 0;         // absolute offset of the vertices it was read from
  std::int32_t Count = 0;              // NumVerts
};

struct TCompFrame {
  std::span<const TCompVertex> Verts;  // empty when the frame has no compressed data
  std::int32_t FileOffset = 0;         // absolute offset computed for the block, also without one
  std::int32_t Count = 0;              // NumVerts, or 0 without compressed data
};

struct TMDCTriangle {
  std::int32_t Indices[3];
};

struct TTexCoord {
  float S;
  float T;
};

struct TMDCSurface {
  // The 124-byte surface header, in file order.
  std::uint32_t Ident = 0;
  TMDCName Name{};
  std::uint32_t Flags = 0;
  std::uint32_t NumCompFrames = 0;
  std::uint32_t NumBaseFrames = 0;
  std::uint32_t NumShaders = 0;
  std::uint32_t NumVerts = 0;
  std::uint32_t NumTriangles = 0;
  std::uint32_t OfsTriangles = 0;
  std::uint32_t OfsShaders = 0;
  std::uint32_t OfsTexCoords = 0;
  std::uint32_t OfsBaseVerts = 0;
  std::uint32_t OfsCompVerts = 0;
  std::uint32_t OfsBaseFrameIndex = 0;
  std::uint32_t OfsCompFrameIndex = 0;
  std::uint32_t OfsEnd = 0;
  // Derived from the file.
  std::int32_t FileOffset = 0;
  std::vector<TMDCShaderRef> ShaderRefs;
  std::vector<TMDCTexture> Textures;
  // The shader a skin names for this surface, as the skin writes it; "" for the file's own
  // references, which ShaderRefs keeps (model/ModelSkin.h).
  std::string SkinShader;
  std::vector<std::uint16_t> BaseFrameIndex;
  std::vector<std::uint16_t> CompFrameIndex;
  std::vector<TMDCVertex> CurVerts;
  std::vector<TMDCVertex> NextVerts;
  std::vector<TBaseFrame> BaseFrames;
  std::vector<TCompFrame> CompFrames;
  std::vector<TSharedBlock<TBaseVertex>> BaseBlocks;  // what the frames' views point into, each once
  std::vector<TSharedBlock<TCompVertex>> CompBlocks;
  std::vector<TMDCTriangle> Triangles;
  std::vector<TTexCoord> TexCoords;
  std::vector<TDrawVertex> DrawVerts;
  bool Visible = false;
};

struct TMDCFile {
  // The 112-byte MDC file header, in file order. An MD3 header fills the same fields but
  // OfsTagNames (0): its tags carry their names.
  char Ident[4] = {0, 0, 0, 0};
  std::uint32_t Version = 0;
  TMDCName Name{};
  std::uint32_t Flags = 0;
  std::uint32_t NumFrames = 0;
  std::uint32_t NumTags = 0;
  std::uint32_t NumSurfaces = 0;
  std::uint32_t NumSkins = 0;
  std::uint32_t OfsFrames = 0;
  std::uint32_t OfsTagNames = 0;
  std::uint32_t OfsTags = 0;
  std::uint32_t OfsSurfaces = 0;
  std::uint32_t OfsEnd = 0;
  // Derived from the file.
  std::vector<TMDCFrame> Frames;
  std::vector<TMDCSurface> Surfaces;
  std::vector<TMDCName> TagNames;
  std::vector<std::vector<TMDCTag>> Tags;  // by tag, then by frame
  TModelFormat Format = TModelFormat::MDC;
  // Playback state.
  bool Loaded = false;
  std::int32_t CurrentFrame = 0;
  std::int32_t NextFrame = 0;
  float FrameTime = 0.0f;
  bool Playing = false;
  float Matrix[16] = {};
  bool BlinkEnabled = false;
  float BlinkTime = 0.0f;
  std::int32_t BlinkSurface = -1;
};

// The one model record of the program.
extern TMDCFile Model;

// Why a load failed. Shown is true when the reader has already shown the reason to the user
// (the header error's message box), so that a caller adds no second message for the same
// failure. The MD3 reader reports the same way.
struct TMDCLoadFailure {
  std::string Reason;
  bool Shown = false;
};

// Reads the MDC file fileName into model and reports success in model.Loaded. fileName is a
// native path or a locator of the program's game files, Engine.Files (files/GameFolder.h), so
// a model is read from an archive member into memory. Throws EInOutError, leaving model
// unchanged, when the file cannot be opened or read (for a member: "cannot read NAME from
// ARCHIVE: reason").
// A wrong identifier or version shows the "MDC Header Error" message (identifier bytes that are
// not printable ASCII written as \xNN) and returns false.
// Every other fault is a silent failed load: a section outside the file, a triangle index
// outside the surface's vertices, a surface end that would re-read its own header, or data
// that would need far more memory than the file's size justifies. Returns model.Loaded; when it
// is false and failure is given, *failure says why and whether that was shown. Safe on
// untrusted files.
bool LoadMDC(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr);

// The same over the bytes of a file read already; fileName only names it in the header error.
// Never throws for the file's contents.
bool LoadMDC(TMDCFile& model, const std::vector<std::uint8_t>& bytes, const std::string& fileName,
             TMDCLoadFailure* failure = nullptr);

// Decodes one frame of one surface into CurVerts (toNext false) or NextVerts (toNext true).
// Does nothing when the model has no frames or the surface no vertices. The caller keeps
// frame within 0 to NumFrames - 1 of a loaded model.
void DecodeSurfaceFrame(TMDCSurface& surface, bool toNext, const TMDCFile& model, std::int32_t frame);

// Decodes CurrentFrame into every surface's CurVerts and NextFrame into its NextVerts.
void UpdateFrames(TMDCFile& model);

// Shows frame n, as the frame bar picks one: CurrentFrame := n, NextFrame := n + 1, or 0 when
// that is not below NumFrames (the last frame is followed by frame 0), then UpdateFrames when the
// model is loaded (after a failed load the arrays need not agree, so nothing is decoded). The
// caller keeps n within 0 to NumFrames - 1; a model of no frames takes n = 0 and decodes nothing.
void SelectFrame(TMDCFile& model, std::int32_t n);

// Advances the blink clock and, while playing, the animation clock by seconds.
void AnimateModel(TMDCFile& model, float seconds);

// The blink clock: counts BlinkTime down and toggles the blink surface when it has run out.
void AdvanceBlink(TMDCFile& model, float seconds);
