#include "model/UnitMDC.h"

#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/BinaryReader.h"
#include "engine/FileData.h"
#include "engine/Random.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalFrames.h"
#include "model/VertexAnimation.h"

TMDCFile Model;

namespace {

constexpr std::size_t kFileHeaderSize = 112;
constexpr std::size_t kTagNameSize = 64;
constexpr std::size_t kTagFrameSize = 12;
constexpr std::size_t kSurfaceHeaderSize = 124;
constexpr std::uint32_t kSurfaceIdent = 7;

// The distinct blocks of one vertex kind, as the frames name them: one bit per possible block
// index, set while a surface is read and cleared after it, so no block is looked up through an
// allocation.
using TBlockSet = std::bitset<65536>;

struct TLoadContext {
  const TBinaryReader& In;
  TMemoryBudget& Budget;
  std::uint32_t NumFrames;
  TBlockSet& Seen;  // empty between surfaces
};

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
  m.Format = TModelFormat::MDC;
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

// The views of the frames of one vertex kind: frame f views block indices[f] (none for
// kNoCompFrame when skipNone), NumVerts vertices of elemSize bytes at start + index * stride;
// blocks gets each block named once, in the order first named. Blocks lie at increasing
// offsets, so when the highest one lies inside the file all do; otherwise the load fails
// naming the first block, in frame order, that lies outside.
template <typename Frame, typename View>
void ViewBlocks(const TLoadContext& ctx, TBlockSet& seen, const std::vector<std::uint16_t>& indices,
                std::vector<Frame>& frames, std::vector<View>& blocks, std::uint64_t start, std::uint32_t numVerts,
                std::size_t elemSize, bool skipNone, const std::string& label, const char* kind) {
  const std::uint64_t stride = std::uint64_t{numVerts} * elemSize;
  const auto named = [skipNone](std::uint16_t index) { return !skipNone || index != kNoCompFrame; };
  const auto fits = [&](std::uint16_t index) { return ctx.In.SpanFits(start + index * stride, numVerts, elemSize); };
  std::int32_t highest = -1;
  for (const std::uint16_t index : indices)
    if (named(index) && index > highest) highest = index;
  if (highest >= 0 && !fits(static_cast<std::uint16_t>(highest))) {
    for (const std::uint16_t index : indices)
      if (named(index) && !fits(index)) {
        FailLoad(label + kind + " vertex block " + std::to_string(index) + " lies outside the file");
      }
  }
  for (std::size_t f = 0; f < indices.size(); ++f) {
    const std::uint16_t index = indices[f];
    const std::uint64_t offset = start + index * stride;
    Frame& frame = frames[f];
    frame.FileOffset = AsFileOffset(offset);
    if (!named(index)) {
      frame.Count = 0;
      continue;
    }
    frame.Count = static_cast<std::int32_t>(numVerts);
    const View view(ctx.In.Data + offset, numVerts);
    frame.Verts = view;
    if (!seen[index]) {
      seen[index] = true;
      blocks.push_back(view);
    }
  }
  for (const std::uint16_t index : indices) seen[index] = false;
}

// Reads the data of one surface whose header is already in s; offsets are relative to its
// FileOffset (given as pos). Everything is checked against the file before it is allocated or
// viewed.
void ReadSurface(TMDCSurface& s, std::uint64_t pos, TLoadContext& ctx, std::uint32_t surfaceIndex) {
  const TBinaryReader& in = ctx.In;
  const std::uint32_t numFrames = ctx.NumFrames;
  const std::string label = "surface " + std::to_string(surfaceIndex) + ": ";

  if (numFrames > 0) {
    CheckSpan(in, pos + s.OfsBaseFrameIndex, numFrames, 2, label + "base-frame indices");
    CheckSpan(in, pos + s.OfsCompFrameIndex, numFrames, 2, label + "compressed-frame indices");
  }
  ReadCommonSurfaceSections(s, pos, in, ctx.Budget, numFrames, label);
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    s.BaseFrameIndex[f] = in.U16(static_cast<std::size_t>(pos + s.OfsBaseFrameIndex + std::uint64_t{f} * 2));
    s.CompFrameIndex[f] = in.U16(static_cast<std::size_t>(pos + s.OfsCompFrameIndex + std::uint64_t{f} * 2));
  }
  ViewBlocks(ctx, ctx.Seen, s.BaseFrameIndex, s.BaseFrames, s.BaseBlocks, pos + s.OfsBaseVerts, s.NumVerts,
             kStoredBaseVertexSize, false, label, "base");
  ViewBlocks(ctx, ctx.Seen, s.CompFrameIndex, s.CompFrames, s.CompBlocks, pos + s.OfsCompVerts, s.NumVerts,
             kStoredCompVertexSize, true, label, "compressed");
}

// Everything of a load after the header has passed: checks that the frame and tag tables lie
// inside the file and fit the memory budget, then reads the frame records, the surfaces (each
// with its shaders, frame indices, vertex blocks, triangles and texture coordinates; "h_blink"
// starts hidden with a blink clock of 2 to 4 seconds), the tag names and the tags of every
// frame. Throws TLoadFailure on any fault.
void ReadModelBody(TMDCFile& m, const TBinaryReader& in, TMemoryBudget& budget, const std::string&) {
  TBlockSet seen;
  TLoadContext ctx{in, budget, m.NumFrames, seen};

  CheckSpan(in, m.OfsFrames, m.NumFrames, kFrameRecordSize, "frame records");
  if (m.NumTags > 0) {
    CheckSpan(in, m.OfsTagNames, m.NumTags, kTagNameSize, "tag names");
    if (std::uint64_t{m.NumTags} * m.NumFrames > std::numeric_limits<std::uint32_t>::max() ||
        !in.SpanFits(m.OfsTags, std::uint64_t{m.NumTags} * m.NumFrames, kTagFrameSize)) {
      FailLoad("tag frames lie outside the file");
    }
  }
  SizeModelArrays(m, budget);

  ReadFrameRecords(m, in);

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
    CheckSurfaceEnd(surface, kSurfaceHeaderSize, i + 1 == claimed, i);
    pos += surface.OfsEnd;
    AddSurface(m, std::move(surface), i);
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


bool LoadMDC(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadMDC(model, std::move(bytes), fileName, failure, stored);
}

bool LoadMDC(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure) {
  return LoadMDC(model, std::move(bytes), fileName, failure, UINT64_MAX);
}

bool LoadMDC(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize) {
  static constexpr TModelFormatReader kMDC{kFileHeaderSize, "IDPC", 2, "MDC Header Error", ReadFileHeader, ReadModelBody};
  return LoadModelBytes(model, std::move(bytes), fileName, failure, kMDC, storedSize);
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
  if (IsSkeletalFormat(model.Format)) {
    AnimateSkeletal(model, seconds);  // at the animation's own rate, lerped as the game lerps
    return;
  }
  if (model.Named) {
    AnimateNamed(model, seconds);  // a weapon's animation, at its own rate
    return;
  }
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
