#include "convert/ConvertFromRecord.h"

#include <cmath>
#include <cstring>

#include "assembly/SkeletonPairing.h"
#include "engine/AsciiCase.h"
#include "formats/WeaponConfig.h"
#include "model/ModelAttachments.h"
#include "model/ModelSkin.h"
#include "model/ModelTags.h"
#include "model/SkeletalFrames.h"
#include "model/VertexAnimation.h"

namespace {

// The record's normals are in the view's axes (x, z, -y); the converter's in the file's.
TVec3 ViewToFile(const TVec3& n) { return TVec3{n.x, -n.z, n.y}; }

TVec3 Turned(const TTagPlacement& p, const TVec3& n) {
  TVec3 r{};
  for (int i = 0; i < 3; ++i) {
    const float c = i == 0 ? n.x : i == 1 ? n.y : n.z;
    r.x += c * p.Axis[static_cast<std::size_t>(i)].x;
    r.y += c * p.Axis[static_cast<std::size_t>(i)].y;
    r.z += c * p.Axis[static_cast<std::size_t>(i)].z;
  }
  const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return len > 0.0f ? TVec3{r.x / len, r.y / len, r.z / len} : n;
}

// The shader a surface shows: the skin's when one is put on, else its first stored reference.
std::string ShownShader(const TMDCSurface& s) {
  return SurfaceBindingCount(s) > 0 ? SurfaceShaderReference(s, 0) : std::string();
}

// An empty surface of s's name, shader and triangles; mirrored turns its triangles round.
TConvertSurface EmptySurface(const TMDCSurface& s, bool mirrored) {
  TConvertSurface out;
  out.Name = MDCNameToString(s.Name);
  out.Shader = ShownShader(s);
  out.ShaderSource = out.Shader.empty() ? TShaderSource::None : TShaderSource::Stored;
  for (const TMDCTriangle& t : s.Triangles) {
    std::array<std::uint32_t, 3> tri{static_cast<std::uint32_t>(t.Indices[0]), static_cast<std::uint32_t>(t.Indices[1]),
                                     static_cast<std::uint32_t>(t.Indices[2])};
    if (mirrored) std::swap(tri[1], tri[2]);
    out.Triangles.push_back(tri);
  }
  for (const TTexCoord& tc : s.TexCoords) out.TexCoords.push_back({tc.S, tc.T});
  return out;
}

// Frame frame of surface s, decoded: positions (file axes) and normals (file axes).
void DecodedFrame(TMDCSurface& s, const TMDCFile& model, std::int32_t frame, std::vector<TVec3>& positions,
                  std::vector<TVec3>& normals) {
  positions.clear();
  normals.clear();
  if (s.NumVerts == 0) return;
  s.CurVerts.resize(s.NumVerts);
  DecodeSurfaceFrame(s, false, model, frame);
  // Sized once and written in place: a loop of appends tests the room left at every vertex.
  const std::size_t n = s.CurVerts.size();
  positions.resize(n);
  normals.resize(n);
  const TMDCVertex* from = s.CurVerts.data();
  TVec3* p = positions.data();
  TVec3* q = normals.data();
  for (std::size_t v = 0; v < n; ++v) {
    p[v] = from[v].Position;
    q[v] = ViewToFile(from[v].Normal);
  }
}

// One frame of the record: the frame of the model it shows.
struct TFrameSource {
  std::int32_t Frame = 0;
};

// The name a stored frame record gives (MD3 and MDC frames end in a 16-byte name), "" when it is
// none the game's files could store again (not ended within 15 bytes, or not printable ASCII):
// such a frame is named afresh by the encoder.
std::string StoredFrameName(const TMDCFrame& f) {
  char name[17] = {};
  std::memcpy(name, f.Unnamed2 + 4, 16);
  const std::string text(name);
  if (text.size() > 15) return "";
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return "";
  return text;
}

// An attached model to merge: its record, where it hangs (the path from the main model) and its
// surfaces' first frame.
struct TMergedPart {
  TAttachmentPath Path;
  std::vector<std::vector<TVec3>> Positions, Normals;  // per surface
};

// The placement of the attachment at path in the main model's axes when the main model shows
// frame: each parent's tag in the frame it shows (the main model frame, the others their first).
bool PlacementAt(const TMDCFile& root, const TAttachmentPath& path, std::int32_t frame, TTagPlacement& out) {
  TTagPlacement placed;
  const TMDCFile* parent = &root;
  std::size_t parentFrame = static_cast<std::size_t>(frame);
  for (std::size_t index : path) {
    const TModelAttachment& a = parent->Attachments[index];
    const std::int32_t tag = FindTag(*parent, a.Tag);
    TMDCTag stored;
    if (tag < 0 || !TagInFrame(*parent, static_cast<std::size_t>(tag), parentFrame, stored)) return false;
    TTagPlacement local;
    local.Origin = stored.Origin;
    local.Axis = TagAxes(stored, parent->Format).Axis;
    placed = ComposePlacement(placed, local);
    parent = &a.Model;
    parentFrame = 0;
  }
  out = placed;
  return true;
}

bool SelectAnimation(TMDCFile& model, const TRecordConvertOptions& o, const std::string& name,
                     const std::vector<TNamedAnimation>& weapon, std::vector<TFrameSource>& frames,
                     TConvertAnimation& anim, std::string& error) {
  anim.Name = name;
  if (IsSkeletalFormat(model.Format)) {
    if (!SelectSkeletalAnimations(model, o.Files, name, "", &error)) return false;
    const std::int32_t index = model.Skeletal.Legs.Animation;
    if (index >= 0) {
      const TNamedAnimation& a = model.Skeletal.Animations[static_cast<std::size_t>(index)].Anim;
      anim.Name = a.Name;
      anim.Fps = a.Fps;
      anim.Loops = a.LoopFrames > 0;
    }
    // A skeletal model's frames are posed when they are taken, so each animation is taken at once.
    return true;
  }
  for (const TNamedAnimation& a : weapon) {
    if (!EqualIgnoringAsciiCase(a.Name, name)) continue;
    std::string why;
    if (!AnimationFitsFrames(a, static_cast<std::int32_t>(model.NumFrames), &why)) {
      error = why;
      return false;
    }
    anim.Name = a.Name;
    anim.Fps = a.Fps;
    anim.Loops = a.LoopFrames > 0;
    for (std::int32_t f = 0; f < a.NumFrames; ++f) frames.push_back({a.FirstFrame + f});
    anim.Frames = static_cast<std::uint32_t>(a.NumFrames);
    return true;
  }
  error = weapon.empty() ? "the model has no named animations (no weapon.cfg beside it, no animation group): " + name
                         : "the weapon.cfg beside the model has no animation " + name;
  return false;
}

class TRecordTaker {
 public:
  TRecordTaker(TMDCFile& model, const TRecordConvertOptions& o, TConvertModel& out) : Model(model), Options(o), Out(out) {}

  // Sets up the surfaces and tags (no frames yet) and the attached models merged.
  void Start() {
    for (TMDCSurface& s : Model.Surfaces) {
      Out.Surfaces.push_back(EmptySurface(s, false));
      Out.Surfaces.back().Positions.reserve(Model.NumFrames);
      Out.Surfaces.back().Normals.reserve(Model.NumFrames);
    }
    for (std::uint32_t t = 0; t < Model.NumTags && t < Model.TagNames.size(); ++t)
      Out.Tags.push_back(TConvertTag{MDCNameToString(Model.TagNames[t]), {}, {}});
    std::size_t merged = 0, hidden = 0, hiddenSurfaces = 0;
    ForEachAttachment(Model, [&](TModelAttachment& a, const TAttachmentPath& path) {
      if (!Options.Attachments) return;
      if (!ShownDown(path)) {
        ++hidden;
        return;
      }
      TMergedPart part;
      part.Path = path;
      TTagPlacement first;
      const bool mirrored = PlacementAt(Model, path, 0, first) && PlacementMirrors(first);
      for (TMDCSurface& s : a.Model.Surfaces) {
        // As the export writes an attached model: its surfaces as shown (a rank without its picture hidden).
        if (!s.Visible) {
          ++hiddenSurfaces;
          continue;
        }
        Out.Surfaces.push_back(EmptySurface(s, mirrored));
        part.Positions.emplace_back();
        part.Normals.emplace_back();
        if (a.Model.NumFrames > 0) DecodedFrame(s, a.Model, 0, part.Positions.back(), part.Normals.back());
      }
      Parts.push_back(std::move(part));
      ++merged;
    });
    const std::size_t all = CountAttachments(Model);
    if (!Options.Attachments && all > 0) {
      Out.Notes.push_back("left out " + std::to_string(all) + " attached model" + (all == 1 ? "" : "s") +
                          " (--no-attachments)");
    } else if (merged > 0) {
      Out.Notes.push_back("merged " + std::to_string(merged) + " attached model" + (merged == 1 ? "" : "s") +
                          " as surfaces, each in its first frame on its tag");
    }
    if (hidden > 0) Out.Notes.push_back("left out " + std::to_string(hidden) + " hidden attached model" + (hidden == 1 ? "" : "s"));
    if (hiddenSurfaces > 0)
      Out.Notes.push_back("left out " + std::to_string(hiddenSurfaces) + " hidden surface" + (hiddenSurfaces == 1 ? "" : "s") +
                          " of attached models");
  }

  // Appends frame f of the record as the model shows it now (a skeletal model's played animation).
  void Take(std::int32_t f) {
    std::size_t surface = 0;
    for (TMDCSurface& s : Model.Surfaces) {
      DecodedFrame(s, Model, f, Out.Surfaces[surface].Positions.emplace_back(), Out.Surfaces[surface].Normals.emplace_back());
      ++surface;
    }
    for (std::size_t t = 0; t < Out.Tags.size(); ++t) {
      TMDCTag stored{};
      TVec3 origin{};
      std::array<TVec3, 3> axes{TVec3{1, 0, 0}, TVec3{0, 1, 0}, TVec3{0, 0, 1}};
      if (TagInFrame(Model, t, static_cast<std::size_t>(f), stored)) {
        origin = stored.Origin;
        axes = TagAxes(stored, Model.Format).Axis;
      }
      Out.Tags[t].Origins.push_back(origin);
      Out.Tags[t].Axes.push_back(axes);
    }
    for (const TMergedPart& part : Parts) {
      TTagPlacement p;
      const bool placed = PlacementAt(Model, part.Path, f, p);
      for (std::size_t k = 0; k < part.Positions.size(); ++k, ++surface) {
        std::vector<TVec3> pos = part.Positions[k], nor = part.Normals[k];
        if (placed) {
          for (TVec3& v : pos) v = PlacePoint(p, v);
          for (TVec3& n : nor) n = Turned(p, n);
        }
        Out.Surfaces[surface].Positions.push_back(std::move(pos));
        Out.Surfaces[surface].Normals.push_back(std::move(nor));
      }
    }
    if (!IsSkeletalFormat(Model.Format) && static_cast<std::size_t>(f) < Model.Frames.size()) {
      Out.FrameNames.push_back(StoredFrameName(Model.Frames[static_cast<std::size_t>(f)]));
    } else {
      Out.FrameNames.emplace_back();
    }
    ++Out.NumFrames;
  }

 private:
  // Whether the attachment at path and every one it hangs from is shown.
  bool ShownDown(const TAttachmentPath& path) const {
    TAttachmentPath at;
    for (std::size_t i : path) {
      at.push_back(i);
      const TModelAttachment* a = AttachmentAt(Model, at);
      if (a == nullptr || !a->Visible) return false;
    }
    return true;
  }

  TMDCFile& Model;
  const TRecordConvertOptions& Options;
  TConvertModel& Out;
  std::vector<TMergedPart> Parts;
};

}  // namespace

bool ConvertFromRecord(TMDCFile& model, const TRecordConvertOptions& o, TConvertModel& out, std::string& error) {
  out = TConvertModel{};
  if (!model.Loaded || model.NumFrames == 0) {
    error = "the model has no frames to write";
    return false;
  }
  out.Name = MDCNameToString(model.Name);
  const bool skeletal = IsSkeletalFormat(model.Format);
  std::vector<TNamedAnimation> weapon;
  if (!skeletal && o.Files != nullptr && !o.Locator.empty()) {
    const std::string config = FindWeaponConfigBeside(*o.Files, o.Locator);
    TWeaponConfig parsed;
    std::string why;
    if (!config.empty() && ReadWeaponConfig(o.Files, config, parsed, why)) weapon = parsed.Animations;
  }

  TRecordTaker taker(model, o, out);
  taker.Start();
  if (o.Animations.empty()) {
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(model.NumFrames); ++f) taker.Take(f);
    if (skeletal) {
      TConvertAnimation a;
      a.Frames = out.NumFrames;
      a.Fps = o.Fps > 0.0f ? o.Fps : static_cast<float>(kWholeModelFps);
      const std::int32_t index = model.Skeletal.Legs.Animation;
      if (index >= 0 && static_cast<std::size_t>(index) < model.Skeletal.Animations.size()) {
        const TNamedAnimation& played = model.Skeletal.Animations[static_cast<std::size_t>(index)].Anim;
        a.Name = played.Name;
        a.Fps = played.Fps;
        a.Loops = played.LoopFrames > 0;
      }
      out.Animations.push_back(a);
    } else {
      for (const TNamedAnimation& w : weapon) {
        if (!AnimationFitsFrames(w, static_cast<std::int32_t>(model.NumFrames))) continue;
        out.Animations.push_back(TConvertAnimation{w.Name, static_cast<std::uint32_t>(w.FirstFrame),
                                                   static_cast<std::uint32_t>(w.NumFrames), w.Fps, w.LoopFrames > 0});
      }
      if (out.Animations.empty())
        out.Animations.push_back(TConvertAnimation{"", 0, out.NumFrames, o.Fps > 0.0f ? o.Fps : 1.0f / kFrameDuration, true});
    }
  } else {
    for (const std::string& name : o.Animations) {
      std::vector<TFrameSource> frames;
      TConvertAnimation anim;
      anim.FirstFrame = out.NumFrames;
      if (!SelectAnimation(model, o, name, weapon, frames, anim, error)) {
        UpdateFrames(model);
        return false;
      }
      if (skeletal) {
        for (std::int32_t f = 0; f < static_cast<std::int32_t>(model.NumFrames); ++f) taker.Take(f);
        anim.Frames = model.NumFrames;
      } else {
        for (const TFrameSource& f : frames) taker.Take(f.Frame);
      }
      out.Animations.push_back(anim);
    }
  }
  UpdateFrames(model);
  return true;
}
