#include "model/UnitMDC.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>

#include "engine/BinaryReader.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/Random.h"
#include "files/GameFolder.h"
#include "model/UnitMDC_Normals.h"

TMDCFile Model;

namespace {

constexpr std::size_t kFileHeaderSize = 112;
constexpr std::size_t kFrameSize = 56;
constexpr std::size_t kTagNameSize = 64;
constexpr std::size_t kTagFrameSize = 12;
constexpr std::size_t kSurfaceHeaderSize = 124;
constexpr std::size_t kShaderRefSize = 68;
constexpr std::size_t kTriangleSize = 12;
constexpr std::size_t kTexCoordSize = 8;
constexpr std::size_t kBaseVertexSize = 8;
constexpr std::size_t kCompVertexSize = 4;
constexpr std::uint32_t kSurfaceIdent = 7;

// A failed load: the reason travels up to LoadMDC, which reports it and leaves Loaded false.
struct TLoadFailure {
  std::string Reason;
};

[[noreturn]] void Fail(std::string reason) { throw TLoadFailure{std::move(reason)}; }

// Memory a load may take, charged before each allocation. A valid file never comes near it:
// in memory each stored byte grows at most 20-fold (a 12-byte triangle becomes three 80-byte
// draw vertices). Overlapping sections of a hostile file could otherwise multiply the cost.
class TMemoryBudget {
 public:
  explicit TMemoryBudget(std::uint64_t fileSize) : Left(fileSize * 32 + (std::uint64_t{1} << 20)) {}
  void Charge(std::uint64_t count, std::uint64_t elemSize, const char* what) {
    if (elemSize != 0 && count > Left / elemSize) {
      Fail(std::string("the ") + what + " would need more memory than the file's size justifies");
    }
    Left -= count * elemSize;
  }

 private:
  std::uint64_t Left;
};

struct TLoadContext {
  const TBinaryReader& In;
  TMemoryBudget& Budget;
  std::uint32_t NumFrames;
};

void CheckSpan(const TBinaryReader& in, std::uint64_t offset, std::uint64_t count, std::uint64_t elemSize,
               const std::string& what) {
  if (!in.SpanFits(offset, count, elemSize)) Fail(what + " lie outside the file");
}

// Offsets are stored as 32-bit values; the record keeps them as the file would address them.
std::int32_t AsFileOffset(std::uint64_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset));
}

void ReadName(const TBinaryReader& in, std::size_t off, TMDCName& name) { in.Bytes(off, name.data(), name.size()); }

void ReadFileHeader(const TBinaryReader& in, TMDCFile& m) {
  in.Bytes(0, m.Ident, 4);
  m.Version = in.U32(4);
  ReadName(in, 8, m.Name);
  m.Flags = in.U32(72);
  m.NumFrames = in.U32(76);
  m.NumTags = in.U32(80);
  m.NumSurfaces = in.U32(84);
  m.NumSkins = in.U32(88);
  m.OfsFrames = in.U32(92);
  m.OfsTagNames = in.U32(96);
  m.OfsTags = in.U32(100);
  m.OfsSurfaces = in.U32(104);
  m.OfsEnd = in.U32(108);
}

void ReadSurfaceHeader(const TBinaryReader& in, std::size_t pos, TMDCSurface& s) {
  s.Ident = in.U32(pos);
  ReadName(in, pos + 4, s.Name);
  std::uint32_t* const fields[] = {&s.Flags,        &s.NumCompFrames,     &s.NumBaseFrames,     &s.NumShaders,
                                   &s.NumVerts,     &s.NumTriangles,      &s.OfsTriangles,      &s.OfsShaders,
                                   &s.OfsTexCoords, &s.OfsBaseVerts,      &s.OfsCompVerts,      &s.OfsBaseFrameIndex,
                                   &s.OfsCompFrameIndex, &s.OfsEnd};
  std::size_t off = pos + 68;
  for (std::uint32_t* f : fields) {
    *f = in.U32(off);
    off += 4;
  }
}

// Reads (or reuses) one decoded vertex block. Blocks are cached by index so frames that name
// the same block share it; the block is bounds-checked once, before it is allocated.
template <typename T, typename Decode>
TSharedBlock<T> ReadBlock(TLoadContext& ctx, std::unordered_map<std::uint16_t, TSharedBlock<T>>& cache,
                          std::uint16_t index, std::uint64_t offset, std::uint32_t numVerts, std::size_t elemSize,
                          const std::string& label, const char* kind, Decode decode) {
  auto found = cache.find(index);
  if (found != cache.end()) return found->second;
  if (!ctx.In.SpanFits(offset, numVerts, elemSize)) {
    Fail(label + kind + " vertex block " + std::to_string(index) + " lies outside the file");
  }
  ctx.Budget.Charge(numVerts, sizeof(T), "vertex blocks");
  auto block = std::make_shared<std::vector<T>>(numVerts);
  for (std::uint32_t v = 0; v < numVerts; ++v) (*block)[v] = decode(static_cast<std::size_t>(offset + v * elemSize));
  cache.emplace(index, block);
  return block;
}

// Reads the data of one surface whose header is already in s; offsets are relative to its
// FileOffset (given as pos). Everything is checked against the file before it is allocated.
void ReadSurface(TMDCSurface& s, std::uint64_t pos, TLoadContext& ctx, std::uint32_t surfaceIndex) {
  const TBinaryReader& in = ctx.In;
  const std::uint32_t numFrames = ctx.NumFrames;
  const std::string label = "surface " + std::to_string(surfaceIndex) + ": ";

  CheckSpan(in, pos + s.OfsShaders, s.NumShaders, kShaderRefSize, label + "shader references");
  CheckSpan(in, pos + s.OfsTriangles, s.NumTriangles, kTriangleSize, label + "triangles");
  CheckSpan(in, pos + s.OfsTexCoords, s.NumVerts, kTexCoordSize, label + "texture coordinates");
  if (numFrames > 0) {
    CheckSpan(in, pos + s.OfsBaseFrameIndex, numFrames, 2, label + "base-frame indices");
    CheckSpan(in, pos + s.OfsCompFrameIndex, numFrames, 2, label + "compressed-frame indices");
  }

  TMemoryBudget& budget = ctx.Budget;
  budget.Charge(s.NumShaders, sizeof(TMDCShaderRef) + sizeof(TMDCTexture), "shader references");
  budget.Charge(numFrames, 2 * sizeof(std::uint16_t) + sizeof(TBaseFrame) + sizeof(TCompFrame), "frame tables");
  budget.Charge(s.NumVerts, 2 * sizeof(TMDCVertex) + sizeof(TTexCoord), "vertices");
  budget.Charge(s.NumTriangles, sizeof(TMDCTriangle) + 3 * sizeof(TDrawVertex), "triangles");

  s.ShaderRefs.assign(s.NumShaders, TMDCShaderRef{});
  s.Textures.assign(s.NumShaders, TMDCTexture{});
  s.BaseFrameIndex.assign(numFrames, 0);
  s.CompFrameIndex.assign(numFrames, 0);
  s.CurVerts.assign(s.NumVerts, TMDCVertex{});
  s.NextVerts.assign(s.NumVerts, TMDCVertex{});
  s.Triangles.assign(s.NumTriangles, TMDCTriangle{});
  s.TexCoords.assign(s.NumVerts, TTexCoord{});
  s.BaseFrames.assign(numFrames, TBaseFrame{});
  s.CompFrames.assign(numFrames, TCompFrame{});
  s.DrawVerts.assign(static_cast<std::size_t>(s.NumTriangles) * 3, TDrawVertex{});

  for (std::uint32_t i = 0; i < s.NumShaders; ++i) {
    const std::size_t off = static_cast<std::size_t>(pos + s.OfsShaders + std::uint64_t{i} * kShaderRefSize);
    ReadName(in, off, s.ShaderRefs[i].Name);
    in.Bytes(off + 64, s.ShaderRefs[i].Unused, 4);
  }
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    s.BaseFrameIndex[f] = in.U16(static_cast<std::size_t>(pos + s.OfsBaseFrameIndex + std::uint64_t{f} * 2));
    s.CompFrameIndex[f] = in.U16(static_cast<std::size_t>(pos + s.OfsCompFrameIndex + std::uint64_t{f} * 2));
  }

  const std::uint64_t baseStride = std::uint64_t{s.NumVerts} * kBaseVertexSize;
  const std::uint64_t compStride = std::uint64_t{s.NumVerts} * kCompVertexSize;
  std::unordered_map<std::uint16_t, TSharedBlock<TBaseVertex>> baseCache;
  std::unordered_map<std::uint16_t, TSharedBlock<TCompVertex>> compCache;
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    const std::uint16_t b = s.BaseFrameIndex[f];
    const std::uint64_t offset = pos + s.OfsBaseVerts + b * baseStride;
    TBaseFrame& frame = s.BaseFrames[f];
    frame.FileOffset = AsFileOffset(offset);
    frame.Count = static_cast<std::int32_t>(s.NumVerts);
    frame.Verts = ReadBlock<TBaseVertex>(ctx, baseCache, b, offset, s.NumVerts, kBaseVertexSize,
                                         label, "base", [&](std::size_t o) {
                                           TBaseVertex v;
                                           v.Position = TVec3{in.I16(o) / 64.0f, in.I16(o + 2) / 64.0f,
                                                              in.I16(o + 4) / 64.0f};
                                           v.NormalIndex = in.U8(o + 6);
                                           v.Unused = in.U8(o + 7);
                                           return v;
                                         });
  }
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    const std::uint16_t c = s.CompFrameIndex[f];
    const std::uint64_t offset = pos + s.OfsCompVerts + c * compStride;
    TCompFrame& frame = s.CompFrames[f];
    frame.FileOffset = AsFileOffset(offset);
    if (c == kNoCompFrame) {
      frame.Count = 0;
      continue;
    }
    frame.Count = static_cast<std::int32_t>(s.NumVerts);
    frame.Verts = ReadBlock<TCompVertex>(ctx, compCache, c, offset, s.NumVerts, kCompVertexSize,
                                         label, "compressed", [&](std::size_t o) {
                                           TCompVertex v;
                                           in.Bytes(o, &v, 4);
                                           return v;
                                         });
  }

  for (std::uint32_t t = 0; t < s.NumTriangles; ++t) {
    const std::size_t off = static_cast<std::size_t>(pos + s.OfsTriangles + std::uint64_t{t} * kTriangleSize);
    for (int k = 0; k < 3; ++k) {
      const std::int32_t index = in.I32(off + 4 * k);
      // Drawing indexes the vertex arrays with these freely, so a bad one rejects the file here.
      if (index < 0 || static_cast<std::uint32_t>(index) >= s.NumVerts) {
        Fail(label + "triangle " + std::to_string(t) + " names vertex " + std::to_string(index) + " of " +
             std::to_string(s.NumVerts));
      }
      s.Triangles[t].Indices[k] = index;
    }
  }
  for (std::uint32_t v = 0; v < s.NumVerts; ++v) {
    const std::size_t off = static_cast<std::size_t>(pos + s.OfsTexCoords + std::uint64_t{v} * kTexCoordSize);
    s.TexCoords[v] = TTexCoord{in.F32(off), in.F32(off + 4)};
  }
}

// The identifier as the header error shows it: printable ASCII bytes as themselves, every other
// byte as \xNN, so that the message of a file that is no model at all stays readable.
std::string IdentText(const char (&ident)[4]) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : ident) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string HeaderErrorText(const TMDCFile& m, const std::string& fileName) {
  return "Header Error:\r\rFilename: " + fileName + "\rID: " + IdentText(m.Ident) +
         "\rVersion: " + std::to_string(m.Version);
}

// Everything of a load after the header has passed: checks that the frame and tag tables lie
// inside the file and fit the memory budget, then reads the frame records, the surfaces (each
// with its shaders, frame indices, vertex blocks, triangles and texture coordinates; "h_blink"
// starts hidden with a blink clock of 2 to 4 seconds), the tag names and the tags of every
// frame. Throws TLoadFailure on any fault.
void ReadModelBody(TMDCFile& m, const TBinaryReader& in) {
  TMemoryBudget budget(in.Size);
  TLoadContext ctx{in, budget, m.NumFrames};

  CheckSpan(in, m.OfsFrames, m.NumFrames, kFrameSize, "frame records");
  if (m.NumTags > 0) {
    CheckSpan(in, m.OfsTagNames, m.NumTags, kTagNameSize, "tag names");
    if (std::uint64_t{m.NumTags} * m.NumFrames > std::numeric_limits<std::uint32_t>::max() ||
        !in.SpanFits(m.OfsTags, std::uint64_t{m.NumTags} * m.NumFrames, kTagFrameSize)) {
      Fail("tag frames lie outside the file");
    }
  }
  budget.Charge(m.NumFrames, sizeof(TMDCFrame), "frame records");
  budget.Charge(m.NumTags, sizeof(TMDCName) + sizeof(std::vector<TMDCTag>), "tag names");
  budget.Charge(std::uint64_t{m.NumTags} * m.NumFrames, sizeof(TMDCTag), "tag frames");

  m.Frames.assign(m.NumFrames, TMDCFrame{});
  m.TagNames.assign(m.NumTags, TMDCName{});
  m.Tags.assign(m.NumTags, std::vector<TMDCTag>(m.NumFrames));
  m.NextFrame = m.NumFrames > 1 ? 1 : 0;
  m.BlinkSurface = -1;

  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    const std::size_t off = static_cast<std::size_t>(m.OfsFrames + std::uint64_t{f} * kFrameSize);
    TMDCFrame& fr = m.Frames[f];
    for (int k = 0; k < 6; ++k) fr.Unnamed1[k] = in.F32(off + 4 * k);
    fr.LocalOrigin = TVec3{in.F32(off + 24), in.F32(off + 28), in.F32(off + 32)};
    in.Bytes(off + 36, fr.Unnamed2, 20);
  }

  // Surfaces are appended as they are read rather than sized from the header's count, so a
  // hostile count costs nothing; the list holds exactly the NumSurfaces usable surfaces.
  std::uint64_t pos = m.OfsSurfaces;
  const std::uint32_t claimed = m.NumSurfaces;
  for (std::uint32_t i = 0; i < claimed; ++i) {
    CheckSpan(in, pos, 1, kSurfaceHeaderSize, "surface " + std::to_string(i) + ": header");
    TMDCSurface surface;
    ReadSurfaceHeader(in, static_cast<std::size_t>(pos), surface);
    if (surface.Ident != kSurfaceIdent) {
      m.NumSurfaces = i;
      break;
    }
    budget.Charge(1, sizeof(TMDCSurface), "surfaces");
    surface.FileOffset = AsFileOffset(pos);
    ReadSurface(surface, pos, ctx, i);
    // A surface shorter than its own header would make the next one overlap it (an end of 0
    // would read the same surface again and again), so only the last surface may be that short.
    if (surface.OfsEnd < kSurfaceHeaderSize && i + 1 < claimed) {
      Fail("surface " + std::to_string(i) + ": its end lies inside its own header");
    }
    pos += surface.OfsEnd;
    const std::string name = MDCNameToString(surface.Name);
    if (name != "h_blink") {
      surface.Visible = true;
    } else {
      surface.Visible = false;
      m.BlinkSurface = static_cast<std::int32_t>(i);
      m.BlinkTime = static_cast<float>(RandomInt(3) + 2);
    }
    m.Surfaces.push_back(std::move(surface));
  }

  for (std::uint32_t t = 0; t < m.NumTags; ++t) {
    ReadName(in, static_cast<std::size_t>(m.OfsTagNames + std::uint64_t{t} * kTagNameSize), m.TagNames[t]);
  }
  if (m.NumTags > 0) {
    for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
      for (std::uint32_t t = 0; t < m.NumTags; ++t) {
        const std::size_t off = static_cast<std::size_t>(
            m.OfsTags + (std::uint64_t{f} * m.NumTags + t) * kTagFrameSize);
        TMDCTag& tag = m.Tags[t][f];
        tag.Origin = TVec3{in.I16(off) / 64.0f, in.I16(off + 2) / 64.0f, in.I16(off + 4) / 64.0f};
        for (int k = 0; k < 3; ++k) {
          tag.Angles[k] = static_cast<float>(std::int32_t{in.I16(off + 6 + 2 * k)} * 360) / 32767.0f;
        }
      }
    }
  }
}

}  // namespace

std::string MDCNameToString(const TMDCName& name) {
  const void* zero = std::memchr(name.data(), 0, name.size());
  const std::size_t len = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - name.data()) : name.size();
  return std::string(name.data(), len);
}

bool LoadMDC(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  ReadProgramFileBytes(fileName, bytes);  // throws before the record is touched
  return LoadMDC(model, bytes, fileName, failure);
}

bool LoadMDC(TMDCFile& model, const std::vector<std::uint8_t>& bytes, const std::string& fileName,
             TMDCLoadFailure* failure) {
  const TBinaryReader in{bytes.data(), bytes.size()};

  model.Loaded = false;
  model.CurrentFrame = 0;
  model.FrameTime = 0.0f;
  auto failed = [&](const std::string& why, bool shown = false) {
    if (failure) *failure = TMDCLoadFailure{why, shown};
    return false;
  };

  if (!in.SpanFits(0, 1, kFileHeaderSize)) return failed("the file is shorter than its 112-byte header");
  ReadFileHeader(in, model);
  model.Frames.clear();
  model.Surfaces.clear();
  model.TagNames.clear();
  model.Tags.clear();
  model.Frames.shrink_to_fit();
  model.Surfaces.shrink_to_fit();

  if (std::memcmp(model.Ident, "IDPC", 4) != 0 || model.Version != 2) {
    const std::string text = HeaderErrorText(model, fileName);
    ShowMessageBox("MDC Header Error", text);
    return failed(text, true);
  }

  try {
    ReadModelBody(model, in);
  } catch (const TLoadFailure& f) {
    return failed(f.Reason);
  } catch (const std::bad_alloc&) {
    return failed("out of memory");
  }

  UpdateFrames(model);
  for (int i = 0; i < 16; ++i) model.Matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  model.Loaded = true;
  return true;
}

namespace {

// Frame steps above which the clock skips frames arithmetically. Subtracting 0.1 a step at a
// time from an infinite or very large FrameTime (after the process was stopped for days, say)
// would never get below 0.1, so such a clock is brought into range first; the frame reached
// is the one the step loop would have reached.
constexpr float kMaxStepwiseTime = 100000.0f;

void SkipLongStall(TMDCFile& model, std::int32_t numFrames) {
  if (model.FrameTime <= kMaxStepwiseTime) return;
  const double steps = std::floor(static_cast<double>(model.FrameTime) / kFrameDuration);
  // fmod is exact, so the remainder stays below one step however large the clock was.
  model.FrameTime = static_cast<float>(std::fmod(static_cast<double>(model.FrameTime), double{kFrameDuration}));
  // All steps but the last are taken here; the step loop takes the last one itself. After k
  // steps NextFrame has moved k frames on and CurrentFrame is the frame before it.
  const auto k = static_cast<std::int64_t>(std::fmod(steps - 1.0, static_cast<double>(numFrames)));
  const std::int64_t next = (std::int64_t{model.NextFrame} + k) % numFrames;
  model.NextFrame = static_cast<std::int32_t>(next);
  model.CurrentFrame = static_cast<std::int32_t>((next + numFrames - 1) % numFrames);
  model.FrameTime += kFrameDuration;
}

}  // namespace

void AnimateModel(TMDCFile& model, float seconds) {
  if (model.BlinkEnabled) AdvanceBlink(model, seconds);
  if (!model.Playing || model.NumFrames < 2) return;
  // A clock that was made infinite or NaN would never step again: restart it at one step.
  if (!std::isfinite(model.FrameTime)) model.FrameTime = kFrameDuration;
  if (model.FrameTime >= kFrameDuration) {
    const std::int32_t numFrames = static_cast<std::int32_t>(model.NumFrames);
    SkipLongStall(model, numFrames);
    do {
      model.FrameTime -= kFrameDuration;
      model.CurrentFrame = model.NextFrame;
      model.NextFrame = model.NextFrame + 1;
      if (model.NextFrame >= numFrames) model.NextFrame = 0;
    } while (model.FrameTime >= kFrameDuration);
    UpdateFrames(model);
  }
  model.FrameTime += seconds;
}

void AdvanceBlink(TMDCFile& model, float seconds) {
  if (model.BlinkSurface == -1 || !model.BlinkEnabled) return;
  if (model.BlinkTime > 0.0f) {
    model.BlinkTime -= seconds;
    return;
  }
  TMDCSurface& surface = model.Surfaces[static_cast<std::size_t>(model.BlinkSurface)];
  surface.Visible = !surface.Visible;
  model.BlinkTime = surface.Visible ? kBlinkDuration : static_cast<float>(RandomInt(3) + 2);
}
