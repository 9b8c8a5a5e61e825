/*
 * Turns a finished conversion result into sentences for people and a JSON document for tools. Both
 * readers take their counts from the model as written, after scaling and splitting, and treat the
 * first entry of Files as the output and later ones as its levels of detail. They only read the
 * result, so they can be called in either order. With no files the sentences are empty, while the
 * JSON is still built and carries the problems.
 */
#include "convert/ConvertReport.h"

#include <cstdio>

namespace {

// Four significant digits, trailing zeros dropped: 0.0123456 gives "0.01235" and 0.5 gives "0.5".
// Very small errors switch to an exponent, as 0.00001 gives "1e-05".
std::string Units(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
  return buf;
}

// Only exactly one takes the singular, so zero reads "0 frames".
std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* FormatName(TConvertFormat f) {
  switch (f) {
    case TConvertFormat::MD3: return "md3";
    case TConvertFormat::MDC: return "mdc";
    case TConvertFormat::Gltf: return "gltf";
  }
  // Reached only by a value outside the enum; the switch has no default, which lets a compiler
  // warn when a new format is not handled.
  return "";
}

const char* SourceName(TShaderSource s) {
  switch (s) {
    case TShaderSource::Stored: return "stored";
    case TShaderSource::MaterialExtras: return "materialExtras";
    case TShaderSource::MaterialName: return "materialName";
    case TShaderSource::PictureName: return "pictureName";
    case TShaderSource::None: return "none";
  }
  return "";
}

}  // namespace

std::vector<std::string> ConvertOutcomeLines(const TConvertResult& r) {
  std::vector<std::string> lines;
  // Files.front() below needs at least one entry; a conversion stopped by its limits has none and
  // gets no lines.
  if (r.Files.empty()) return lines;
  const TConvertModel& m = r.Written;
  const TConvertFile& out = r.Files.front();
  std::string frames = Plural(m.NumFrames, "frame", "frames");
  if (r.Format == TConvertFormat::MDC)
    frames += " (" + std::to_string(r.Mdc.BaseFrames) + " base, " + std::to_string(r.Mdc.CompressedFrames) + " compressed)";
  std::string size = Plural(out.Bytes, "byte", "bytes");
  // The test for a size above zero also guards the division. An output of 600 bytes against 1000
  // as MD3 adds "60% of the 1000 as MD3".
  if (r.Format == TConvertFormat::MDC && r.MD3Bytes > 0) {
    char pct[32];
    std::snprintf(pct, sizeof pct, "%.0f%%", 100.0 * static_cast<double>(out.Bytes) / static_cast<double>(r.MD3Bytes));
    size += ", " + std::string(pct) + " of the " + std::to_string(r.MD3Bytes) + " as MD3";
  }
  lines.push_back("wrote " + out.Path + " (" + frames + ", " + Plural(m.Surfaces.size(), "surface", "surfaces") + ", " +
                  Plural(m.Tags.size(), "tag", "tags") + ", largest position error " + Units(out.Check.LargestError) +
                  " units, " + size + ")");
  // Starts at 1 because entry 0 is the output described above; the index is therefore also the
  // level number used in the file's name.
  for (std::size_t i = 1; i < r.Files.size(); ++i) {
    const TConvertFile& f = r.Files[i];
    lines.push_back("wrote " + f.Path + " (level of detail " + std::to_string(i) + ": " +
                    Plural(f.Triangles, "triangle", "triangles") + " of " + std::to_string(out.Triangles) +
                    ", largest position error " + Units(f.Check.LargestError) + " units, " + Plural(f.Bytes, "byte", "bytes") + ")");
  }
  for (const std::string& a : r.Adjustments) lines.push_back(a);
  return lines;
}

nlohmann::ordered_json ConvertReportJson(const TConvertResult& r, const std::vector<std::string>& notes) {
  using nlohmann::ordered_json;
  const TConvertModel& m = r.Written;
  // The result holds the profile's name and not a pointer, so the profile is looked up again; when
  // none is found, its three limits are left out of the document.
  const TEngineProfile* p = FindEngineProfile(r.ProfileName);
  // An ordered_json keeps keys in the order they are first assigned, so the order of these
  // statements is the order in the document.
  ordered_json doc;
  // A default-constructed value is JSON null, so "output" is present even when no file was made.
  doc["output"] = r.Files.empty() ? ordered_json() : ordered_json(r.Files.front().Path);
  doc["format"] = FormatName(r.Format);
  doc["profile"] = r.ProfileName;
  ordered_json limits;
  if (p) {
    limits["verticesPerSurface"] = p->MaxVertices;
    limits["trianglesPerSurface"] = p->MaxTriangles;
    limits["lodFiles"] = p->MaxLodFiles;
  }
  limits["surfaces"] = kMaxModelSurfaces;
  limits["frames"] = kMaxModelFrames;
  limits["tags"] = kMaxModelTags;
  limits["shadersPerSurface"] = kMaxSurfaceShaders;
  limits["nameBytes"] = kMaxStoredNameBytes;
  limits["frameNameBytes"] = kMaxFrameNameBytes;
  // A braced list of two numbers becomes a JSON array, [min, max].
  limits["coordinate"] = {kMinStoredCoordinate, kMaxStoredCoordinate};
  doc["limits"] = limits;
  doc["name"] = m.Name;
  doc["frames"] = m.NumFrames;
  if (r.Format == TConvertFormat::MDC) {
    doc["baseFrames"] = r.Mdc.BaseFrames;
    doc["compressedFrames"] = r.Mdc.CompressedFrames;
    doc["md3Bytes"] = r.MD3Bytes;
  }
  // Made an array explicitly: a default value would be written as null and not [] when there are
  // no surfaces. The other lists below do the same.
  ordered_json surfaces = ordered_json::array();
  // Texture coordinates are held once per vertex, while positions are held per frame, so their
  // count is the vertex count. The braced name and value pairs become one JSON object per surface.
  for (const TConvertSurface& s : m.Surfaces)
    surfaces.push_back({{"name", s.Name}, {"shader", s.Shader}, {"shaderSource", SourceName(s.ShaderSource)},
                        {"vertices", s.TexCoords.size()}, {"triangles", s.Triangles.size()}});
  doc["surfaces"] = surfaces;
  ordered_json tags = ordered_json::array();
  for (const TConvertTag& t : m.Tags) tags.push_back(t.Name);
  doc["tags"] = tags;
  // These figures come from reading the output back, so both keys are missing when there is no
  // file; levels of detail carry their own largest error under "files".
  if (!r.Files.empty()) {
    doc["frameErrors"] = r.Files.front().Check.FrameErrors;
    doc["largestError"] = r.Files.front().Check.LargestError;
  }
  ordered_json animations = ordered_json::array();
  for (const TConvertAnimation& a : m.Animations)
    animations.push_back({{"name", a.Name}, {"firstFrame", a.FirstFrame}, {"frames", a.Frames}, {"fps", a.Fps}, {"loops", a.Loops}});
  doc["animations"] = animations;
  ordered_json files = ordered_json::array();
  for (const TConvertFile& f : r.Files)
    files.push_back({{"path", f.Path}, {"bytes", f.Bytes}, {"triangles", f.Triangles}, {"largestError", f.Check.LargestError}});
  doc["files"] = files;
  doc["adjustments"] = r.Adjustments;
  doc["notes"] = notes;
  doc["problems"] = r.Problems;
  return doc;
}
