// The model record, its loading from an MDC file, the decoding of its vertex frames, and its
// animation and blink clocks. One record, `Model`, serves the whole program; MD3 files load
// into the same record (model/UnitMD3.h), and assembly/ModelFile.h opens either kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DrawVertex.h"
#include "engine/VectorLevel.h"
#include "engine/math3d.h"
#include "formats/NamedAnimation.h"
#include "formats/StoredName.h"
#include "model/SkeletalModel.h"

struct TModelAttachment;  // model/ModelAttachments.h

inline constexpr std::uint16_t kNoCompFrame = 0xFFFF;  // compressed index meaning "no offsets"
inline constexpr float kFrameDuration = 0.1f;          // seconds per animation frame
inline constexpr float kBlinkDuration = 0.1f;          // seconds the blink surface is shown

// The kind of file a record was read from. Everything after loading is the same for the vertex
// models but one step of decoding: an MD3 frame's local origin is kept for information only, not
// added to its positions. The skeletal kinds (an MDX skeleton alone, an MDM mesh on a skeleton,
// an MDS holding both) fill their vertex arrays by posing the skeleton (model/SkeletalFrames.h)
// and keep what posing needs in the record's Skeletal part.
enum class TModelFormat : std::uint8_t { MDC, MD3, MDX, MDM, MDS };

// True for the formats whose frames come from a skeleton.
inline bool IsSkeletalFormat(TModelFormat f) {
  return f == TModelFormat::MDX || f == TModelFormat::MDM || f == TModelFormat::MDS;
}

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
  std::uint8_t Longitude;   // byte 6: the normal's longitude (formats/UnitMDC_Normals.h)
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

// The sizes of the stored vertices: a base vertex is x, y, z as little-endian i16 in units of
// 1/64, then the normal's longitude and latitude bytes; a compressed vertex is its three offset
// codes and its normal index.
inline constexpr std::size_t kStoredBaseVertexSize = 8;
inline constexpr std::size_t kStoredCompVertexSize = 4;

// The base vertex stored at p (8 readable bytes), decoded.
inline TBaseVertex ReadBaseVertex(const std::uint8_t* p) {
  auto i16 = [p](int k) { return static_cast<std::int16_t>(p[2 * k] | (p[2 * k + 1] << 8)); };
  return TBaseVertex{TVec3{i16(0) / 64.0f, i16(1) / 64.0f, i16(2) / 64.0f}, p[6], p[7]};
}

// The compressed vertex stored at p (4 readable bytes).
inline TCompVertex ReadCompVertex(const std::uint8_t* p) { return TCompVertex{{p[0], p[1], p[2]}, p[3]}; }

// A run of vertices as the file stores them, inside the bytes the record keeps (FileBytes).
// A load copies no vertex: frames and blocks are such views, and a vertex is decoded when it
// is asked for (decoding a frame reads the bytes directly).
template <typename T, std::size_t Stride, T (*Read)(const std::uint8_t*)>
class TStoredVertices {
 public:
  TStoredVertices() = default;
  // count vertices from bytes on; the caller has checked that they lie inside the kept bytes.
  TStoredVertices(const std::uint8_t* bytes, std::size_t count) : Bytes(bytes), Count(count) {}
  std::size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  // The stored bytes of the first vertex (Stride bytes per vertex), nullptr for an empty view.
  const std::uint8_t* data() const { return Bytes; }
  // Vertex i (below size()), decoded.
  T operator[](std::size_t i) const { return Read(Bytes + Stride * i); }
  // count vertices from first on (first + count within size()).
  TStoredVertices subspan(std::size_t first, std::size_t count) const {
    return TStoredVertices(Bytes + Stride * first, count);
  }

 private:
  const std::uint8_t* Bytes = nullptr;
  std::size_t Count = 0;
};

using TBaseVertices = TStoredVertices<TBaseVertex, kStoredBaseVertexSize, ReadBaseVertex>;
using TCompVertices = TStoredVertices<TCompVertex, kStoredCompVertexSize, ReadCompVertex>;

// Frames that name the same block view the same bytes, so memory stays the file's own however
// many frames point at one block; an MD3 surface keeps all its frames in one block, side by
// side. A load makes no allocation per frame or per block.

struct TBaseFrame {
  TBaseVertices Verts;          // the frame's NumVerts vertices, in one of the surface's blocks
  std::int32_t FileOffset = 0;  // absolute offset of the vertices it was read from
  std::int32_t Count = 0;       // NumVerts
};

struct TCompFrame {
  TCompVertices Verts;          // empty when the frame has no compressed data
  std::int32_t FileOffset = 0;  // absolute offset computed for the block, also without one
  std::int32_t Count = 0;       // NumVerts, or 0 without compressed data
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
  // The bindings: one per shader reference, or one for a surface stored without references
  // that a skin names (SurfaceBindingCount in model/ModelSkin.h).
  std::vector<TMDCTexture> Textures;
  // The shader a skin names for this surface, as the skin writes it; "" for the file's own
  // references, which ShaderRefs keeps (model/ModelSkin.h).
  std::string SkinShader;
  std::vector<std::uint16_t> BaseFrameIndex;
  std::vector<std::uint16_t> CompFrameIndex;
  std::vector<TMDCVertex> CurVerts;
  std::vector<TMDCVertex> NextVerts;
  // The frames CurVerts and NextVerts hold (DecodeSurfaceFrame sets them), -1 for none.
  std::int32_t CurVertsFrame = -1;
  std::int32_t NextVertsFrame = -1;
  // A skeletal model's: what CurVerts and NextVerts were skinned from (model/SkeletalFrames.h).
  TSkinnedFrom CurSkinned, NextSkinned;
  std::vector<TBaseFrame> BaseFrames;
  std::vector<TCompFrame> CompFrames;
  std::vector<TBaseVertices> BaseBlocks;  // the blocks the frames view, each once, as first named
  std::vector<TCompVertices> CompBlocks;
  std::vector<TMDCTriangle> Triangles;
  std::vector<TTexCoord> TexCoords;
  std::vector<TDrawVertex> DrawVerts;
  bool Visible = false;
};

struct TMDCFile {
  // Declared here and defined beside TModelAttachment, which must be complete for them.
  TMDCFile();
  ~TMDCFile();
  TMDCFile(const TMDCFile&);
  TMDCFile(TMDCFile&&) noexcept;
  TMDCFile& operator=(const TMDCFile&);
  TMDCFile& operator=(TMDCFile&&) noexcept;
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
  // Mesh, skeletons and animation state of a skeletal model; empty for a vertex model.
  TSkeletalPart Skeletal;
  // The skin "Load Model" put on a model whose surfaces name no shader (a locator), "" otherwise.
  std::string SkinFile;
  // The skin the surfaces show (AssignSkin): its file's name and its surface lines, which the
  // converter checks against the engines' skin limit; "" and 0 for the model's own shaders.
  std::string WornSkin;
  std::uint32_t WornSkinLines = 0;
  // The file as read, shared by copies of the record: the surfaces' vertex views point into it.
  std::shared_ptr<const std::vector<std::uint8_t>> FileBytes;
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
  // A named animation the model plays instead of all its frames (a weapon's from its weapon
  // config; model/VertexAnimation.h) and the time it has played; all frames at 0.1 s each without.
  std::optional<TNamedAnimation> Named;
  double NamedSeconds = 0.0;
  // The models hung on this model's tags, each with its own (model/ModelAttachments.h). The
  // readers leave them alone; a new main model starts without any.
  std::vector<TModelAttachment> Attachments;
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
// outside the surface's vertices, a surface end that would re-read its own header, more than
// 1 000 000 triangles or vertices, or data that would need far more memory than the file's
// size justifies. Returns model.Loaded; when it
// is false and failure is given, *failure says why and whether that was shown. Safe on
// untrusted files.
bool LoadMDC(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr);

// The same over the bytes of a file read already; fileName only names it in the header error.
// A loaded record keeps the bytes (FileBytes): pass them moved to spare a copy. storedSize is
// what the bytes took where they were read (an archive member's compressed size; by default
// their own size): the load's memory budget counts at most 16 times it (see TMemoryBudget in
// ModelReadSupport.h). Never throws for the file's contents.
bool LoadMDC(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
             TMDCLoadFailure* failure = nullptr);
bool LoadMDC(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize);

// Decodes one frame of one surface into CurVerts (toNext false) or NextVerts (toNext true).
// Does nothing when the model has no frames or the surface no vertices. The caller keeps
// frame within 0 to NumFrames - 1 of a loaded model. most is the widest loop a vertex model's
// frame may be decoded with (AVX2, SSE2 or the plain one); every form gives the same bits.
void DecodeSurfaceFrame(TMDCSurface& surface, bool toNext, const TMDCFile& model, std::int32_t frame,
                        TVectorLevel most = ProcessorVectorLevel());

// Decodes CurrentFrame into every surface's CurVerts and NextFrame into its NextVerts. A frame
// an array holds already (CurVertsFrame, NextVertsFrame) is not decoded again: as playing steps
// on, the old NextVerts becomes CurVerts (the two arrays are swapped) and only the new next
// frame is decoded.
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
