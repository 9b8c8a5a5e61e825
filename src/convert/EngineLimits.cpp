/*
 * Measures a converted model against one engine profile and gathers a readable message for each
 * problem it reports, so a caller sees them together instead of stopping at the first.
 * CheckEngineLimits tests the model's own name and counts, then hands each surface to CheckSurface
 * and each tag with the right frame count to CheckTag; all append to one vector, and an empty
 * vector means the model fits. Inside a surface or tag the order matters: sizes and indices are
 * proved before later loops index by them, and values are proved finite before they are measured.
 * The profile table is built once and shared by the lookups.
 */
#include "convert/EngineLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Starts with a space because it is appended straight to a finished OverLimit sentence.
constexpr const char* kSplitHint = " (velkor-convert splits such a surface unless --no-split)";

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Text(float v) {
  char buf[32];
  // Six significant digits keep coordinates short: 511.984375 prints as 511.984 and 600 as plain
  // 600.
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
  return buf;
}

// The leading space lets it follow a number ("the 1025 profile et allows") as well as the word
// "and" in NameProblem.
std::string InProfile(const TEngineProfile& p) { return " profile " + std::string(p.Name) + " allows"; }

// "THING has COUNT WHAT, more than the LIMIT profile P allows".
std::string OverLimit(const std::string& thing, std::uint64_t count, const char* what, std::uint64_t limit,
                      const TEngineProfile& p) {
  return thing + " has " + std::to_string(count) + " " + what + ", more than the " + std::to_string(limit) + InProfile(p);
}

// A stored name: at most limit bytes of printable ASCII. "" when it fits.
std::string NameProblem(const std::string& what, const std::string& name, std::size_t limit, const TEngineProfile& p) {
  // The size counts bytes, not characters, and a name of exactly limit bytes passes. Only the
  // first problem is reported, so an overlong name is not searched for bad bytes.
  if (name.size() > limit) {
    return what + " " + Quoted(name) + " is " + std::to_string(name.size()) + " bytes long, more than the " +
           std::to_string(limit) + InProfile(p) + " (names are never shortened: rename it)";
  }
  // Unsigned matters for the message: byte 0xE9 must reach the format as 233 to print \xE9, where
  // a signed char would be extended to FFFFFFE9.
  for (unsigned char c : name) {
    if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      return what + " " + Quoted(name) + " holds the byte " + hex + ", and" + InProfile(p) + " printable ASCII only";
    }
  }
  return "";
}

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Length(const TVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The triple product of the three axes: 1 for a rotation, -1 for a mirrored one, 0 when the axes
// lie in one plane.
float Determinant(const std::array<TVec3, 3>& a) {
  return a[0].x * (a[1].y * a[2].z - a[1].z * a[2].y) - a[0].y * (a[1].x * a[2].z - a[1].z * a[2].x) +
         a[0].z * (a[1].x * a[2].y - a[1].y * a[2].x);
}

// Whether v's short of 1/64 (v * 64 rounded half away from zero) lies within -32768 … 32767:
// the same test on the unrounded value, which every vertex of every frame takes.
bool InStoredRange(float v) {
  // The bounds are strict because a half rounds away from zero. 511.984375 gives 32767 and fits,
  // 512 gives 32768 and does not, while -512 gives -32768 and still fits. A NaN fails both
  // comparisons and so counts as outside.
  const float units = v * 64.0f;
  return units > -32768.5f && units < 32767.5f;
}

// Whether every position of a frame lies in the stored range and every normal is finite: one
// pass without a branch (the compiler keeps it in vector registers); only a frame that fails is
// searched for the vertex to name.
bool FrameFits(const std::vector<TVec3>& positions, const std::vector<TVec3>& normals) {
  // InStoredRange, its two tests joined without a branch.
  auto inRange = [](float v) { return (v * 64.0f > -32768.5f) & (v * 64.0f < 32767.5f); };
  int fits = 1;
  for (const TVec3& p : positions) fits &= inRange(p.x) & inRange(p.y) & inRange(p.z);
  // A finite value minus itself is 0, while an infinity or NaN gives NaN, which equals nothing.
  // Positions need no such test, since the range comparisons already refuse both.
  for (const TVec3& n : normals) fits &= (n.x - n.x == 0.0f) & (n.y - n.y == 0.0f) & (n.z - n.z == 0.0f);
  return fits != 0;
}

// A name that breaks no rule of NameProblem, without making any message.
bool NameFits(const std::string& name, std::size_t limit) {
  return name.size() <= limit && std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x20 && c <= 0x7E; });
}

// The messages below are made only for what breaks a limit: the checks run over every vertex
// of every frame.
void CheckTag(const TConvertTag& tag, TLimitFormat format, std::vector<std::string>& out) {
  // Stops at the first bad frame, so a tag adds at most one message however long its animation is.
  for (std::size_t f = 0; f < tag.Origins.size() && f < tag.Axes.size(); ++f) {
    // A lambda, so that the text is put together only once a frame has failed.
    const auto where = [&] { return "tag " + Quoted(tag.Name) + " in frame " + std::to_string(f); };
    const std::array<TVec3, 3>& a = tag.Axes[f];
    // Must come before the axis tests: a comparison with NaN is false, so a NaN axis would pass as
    // neither short nor flat.
    if (!Finite(tag.Origins[f]) || !Finite(a[0]) || !Finite(a[1]) || !Finite(a[2])) {
      out.push_back(where() + " holds a value that is not finite");
      return;
    }
    const float det = Determinant(a);
    // The lengths catch a vanished axis; the determinant catches axes that have length but are
    // parallel or share a plane.
    if (Length(a[0]) < 1e-6f || Length(a[1]) < 1e-6f || Length(a[2]) < 1e-6f || std::fabs(det) < 1e-6f) {
      out.push_back(where() + " has degenerate axes (an axis of no length, or axes in one plane)");
      return;
    }
    // An MD3 keeps axes as they are, so scaled or mirrored ones pass there and only an MDC goes
    // through the tests below.
    if (format == TLimitFormat::MDC) {
      const TVec3& o = tag.Origins[f];
      if (!InStoredRange(o.x) || !InStoredRange(o.y) || !InStoredRange(o.z)) {
        out.push_back(where() + " lies at (" + Text(o.x) + ", " + Text(o.y) + ", " + Text(o.z) +
                      "), outside the +-511.98 units an MDC tag stores; try --scale " +
                      Text(SuggestedScale(std::fmax(std::fabs(o.x), std::fmax(std::fabs(o.y), std::fabs(o.z))))));
        return;
      }
      // A mirrored set has unit, perpendicular axes too, so only the sign of the determinant tells
      // it from a rotation.
      bool orthonormal = det > 0.0f;
      for (int i = 0; i < 3 && orthonormal; ++i) {
        // The tolerance allows for rounding in the input: a length of 1.0005 passes, 1.002 does
        // not.
        if (std::fabs(Length(a[static_cast<std::size_t>(i)]) - 1.0f) > 1e-3f) orthonormal = false;
        // Visits the pairs 0-1, 0-2 and 1-2. For unit axes a dot product of 0.001 is about 0.06
        // degrees away from a right angle.
        for (int j = i + 1; j < 3; ++j)
          if (std::fabs(Dot(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)])) > 1e-3f) orthonormal = false;
      }
      if (!orthonormal) {
        out.push_back(where() + " has axes that are not a rotation (scaled, skewed or mirrored); an MDC stores a tag as "
                      "three angles (write an MD3, which keeps the axes)");
        return;
      }
    }
  }
}

void CheckSurface(const TConvertSurface& s, std::uint32_t frames, const TEngineProfile& p, std::vector<std::string>& out) {
  const std::string what = "surface " + Quoted(s.Name);
  // Both names are checked and reported independently; the shader's message also names its
  // surface, as the shader name alone would not say where to look.
  for (const auto& problem : {NameProblem("surface name", s.Name, kMaxStoredNameBytes, p),
                              NameProblem("shader name of " + what, s.Shader, kMaxStoredNameBytes, p)})
    if (!problem.empty()) out.push_back(problem);
  // The texture coordinates define the vertex count; triangle indices and every frame's positions
  // and normals are held against it.
  const std::size_t verts = s.TexCoords.size();
  // Passing a count limit does not end the check, so the same run can also report bad data in an
  // oversized surface.
  if (verts > p.MaxVertices) out.push_back(OverLimit(what, verts, "vertices", p.MaxVertices, p) + kSplitHint);
  if (s.Triangles.size() > p.MaxTriangles)
    out.push_back(OverLimit(what, s.Triangles.size(), "triangles", p.MaxTriangles, p) + kSplitHint);
  // Indices start at 0, so a surface of 4 vertices accepts 3 and refuses 4. One bad index ends the
  // surface's check.
  for (std::size_t t = 0; t < s.Triangles.size(); ++t)
    for (std::uint32_t i : s.Triangles[t])
      if (i >= verts) {
        out.push_back(what + ": triangle " + std::to_string(t) + " names vertex " + std::to_string(i) + " of its " +
                      std::to_string(verts));
        return;
      }
  for (std::size_t v = 0; v < verts; ++v)
    if (!std::isfinite(s.TexCoords[v][0]) || !std::isfinite(s.TexCoords[v][1])) {
      out.push_back(what + ": the texture coordinates of vertex " + std::to_string(v) + " are not finite");
      return;
    }
  // From here on, Positions and Normals can be indexed by any frame of the model.
  if (s.Positions.size() != frames || s.Normals.size() != frames) {
    out.push_back(what + " holds " + std::to_string(s.Positions.size()) + " frames of the model's " + std::to_string(frames));
    return;
  }
  for (std::uint32_t f = 0; f < frames; ++f) {
    // FrameFits walks the two arrays separately, but the search below indexes both by the same v,
    // so both must hold verts entries.
    if (s.Positions[f].size() != verts || s.Normals[f].size() != verts) {
      out.push_back(what + " in frame " + std::to_string(f) + " holds " + std::to_string(s.Positions[f].size()) +
                    " positions for its " + std::to_string(verts) + " vertices");
      return;
    }
    // Nearly all the work for a good model ends here; the slower loop below only finds which
    // vertex to name.
    if (FrameFits(s.Positions[f], s.Normals[f])) continue;
    for (std::size_t v = 0; v < verts; ++v) {
      const TVec3& pos = s.Positions[f][v];
      const auto vertex = [&] { return "vertex " + std::to_string(v) + " of " + what + " in frame " + std::to_string(f); };
      if (!Finite(pos) || !Finite(s.Normals[f][v])) {
        out.push_back(vertex() + " holds a value that is not finite");
        return;
      }
      if (!InStoredRange(pos.x) || !InStoredRange(pos.y) || !InStoredRange(pos.z)) {
        // Taken over every frame of the surface, so the suggested scale suits its whole animation
        // and not just the vertex named. Values that are not finite are skipped, since an infinity
        // would leave no usable scale.
        float largest = 0.0f;
        for (const auto& frame : s.Positions)
          for (const TVec3& q : frame)
            if (Finite(q)) largest = std::fmax(largest, std::fmax(std::fabs(q.x), std::fmax(std::fabs(q.y), std::fabs(q.z))));
        out.push_back(vertex() + " lies at (" + Text(pos.x) + ", " + Text(pos.y) + ", " + Text(pos.z) +
                      "), outside the +-511.98 units the game's files store; try --scale " + Text(SuggestedScale(largest)));
        return;
      }
    }
  }
}

}  // namespace

const std::vector<TEngineProfile>& EngineProfiles() {
  // Built on first use and never changed afterwards, so the pointers FindEngineProfile returns
  // stay valid.
  static const std::vector<TEngineProfile> profiles = [] {
    std::vector<TEngineProfile> p = {
        {"rtcw-mp", 1000, 2000, 1}, {"rtcw-sp", 4000, 8000, 3}, {"et", 1025, 2050, 4},
        {"etlegacy", 10000, 20000, 4}, {"q3", 999, 1999, 3},
    };
    // Starts at the largest values so that each minimum is taken from a real engine. The result is
    // 999 vertices and 1999 triangles from q3 and 1 file from rtcw-mp: no single engine has to be
    // the strictest in everything.
    TEngineProfile any{"any", UINT32_MAX, UINT32_MAX, UINT32_MAX};
    for (const TEngineProfile& e : p) {
      any.MaxVertices = std::min(any.MaxVertices, e.MaxVertices);
      any.MaxTriangles = std::min(any.MaxTriangles, e.MaxTriangles);
      any.MaxLodFiles = std::min(any.MaxLodFiles, e.MaxLodFiles);
    }
    // Inserted only after the loop, as growing the vector during it would invalidate the loop's
    // iterators.
    p.insert(p.begin(), any);
    return p;
  }();
  return profiles;
}

const TEngineProfile* FindEngineProfile(std::string_view name) {
  for (const TEngineProfile& p : EngineProfiles())
    if (p.Name == name) return &p;
  return nullptr;
}

std::string EngineProfileNames() {
  std::string names;
  // The name is made a string first because a string_view cannot be joined with +.
  for (const TEngineProfile& p : EngineProfiles()) names += (names.empty() ? "" : ", ") + std::string(p.Name);
  return names;
}

std::vector<std::string> CheckEngineLimits(const TConvertModel& m, const TEngineProfile& p, TLimitFormat format) {
  std::vector<std::string> out;
  if (const std::string n = NameProblem("model name", m.Name, kMaxStoredNameBytes, p); !n.empty()) out.push_back(n);
  // The surface, frame and tag limits are the same for every engine; the profile only supplies the
  // name in the message.
  if (m.Surfaces.size() > kMaxModelSurfaces) out.push_back(OverLimit("the model", m.Surfaces.size(), "surfaces", kMaxModelSurfaces, p));
  if (m.NumFrames > kMaxModelFrames) out.push_back(OverLimit("the model", m.NumFrames, "frames", kMaxModelFrames, p));
  // Needs its own message: surfaces and tags holding no frames would match a count of 0 and pass
  // their checks.
  if (m.NumFrames == 0) out.push_back("the model has no frames");
  if (m.Tags.size() > kMaxModelTags) out.push_back(OverLimit("the model", m.Tags.size(), "tags", kMaxModelTags, p));
  // NameFits decides first, so a model with many good frame names builds no message text for them.
  for (std::size_t f = 0; f < m.FrameNames.size(); ++f)
    if (!NameFits(m.FrameNames[f], kMaxFrameNameBytes))
      out.push_back(NameProblem("the name of frame " + std::to_string(f), m.FrameNames[f], kMaxFrameNameBytes, p));
  for (const TConvertSurface& s : m.Surfaces) CheckSurface(s, m.NumFrames, p, out);
  for (const TConvertTag& t : m.Tags) {
    if (const std::string n = NameProblem("tag name", t.Name, kMaxStoredNameBytes, p); !n.empty()) out.push_back(n);
    // CheckTag relies on one origin and one set of axes per frame. A tag that fails this is
    // skipped, but the tags after it are still checked.
    if (t.Origins.size() != m.NumFrames || t.Axes.size() != m.NumFrames) {
      out.push_back("tag " + Quoted(t.Name) + " holds " + std::to_string(t.Origins.size()) + " frames of the model's " +
                    std::to_string(m.NumFrames));
      continue;
    }
    CheckTag(t, format, out);
  }
  return out;
}

std::string CheckSurfaceShaderCount(const std::string& surface, std::uint32_t count, const TEngineProfile& p) {
  // The limit itself is allowed: 256 shaders pass and 257 give a message.
  if (count <= kMaxSurfaceShaders) return "";
  return OverLimit("surface " + Quoted(surface), count, "shaders", kMaxSurfaceShaders, p);
}

std::string CheckSkinSurfaceLines(const std::string& skin, std::uint32_t lines, const TEngineProfile& p) {
  if (lines <= kMaxSkinSurfaceLines) return "";
  return OverLimit("skin " + Quoted(skin), lines, "surface lines", kMaxSkinSurfaceLines, p);
}

float SuggestedScale(float largest) {
  // Written as a negated comparison so that NaN also lands here. A value already in range, NaN or
  // infinity all give 1, meaning no change of scale.
  if (!(largest > kMaxStoredCoordinate) || !std::isfinite(largest)) return 1.0f;
  // Aims at 511 and not at the very edge of the range, leaving some room for rounding when the
  // scale is applied.
  const double s = 511.0 / largest;
  // The place of the second significant digit. For 2000, s is 0.2555, its logarithm floors to -1
  // and the magnitude is 0.01, so 25.55 floors to 25 and the scale is 0.25, which brings 2000 to
  // 500. Rounding down, never up, keeps the result inside.
  const double magnitude = std::pow(10.0, std::floor(std::log10(s)) - 1.0);
  return static_cast<float>(std::floor(s / magnitude) * magnitude);
}
