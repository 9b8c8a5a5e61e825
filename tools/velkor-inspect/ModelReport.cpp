/*
 * Checks the command's arguments, loads one model into the global Model and prints a single JSON
 * document about it on stdout. The stored data (header, frames, tags, surfaces) is copied into the
 * document first; then DecodedJson selects each requested frame in turn and copies the vertices
 * that result. Bad arguments give a message on stderr and status 2, a failed load gives a short
 * document with the reason and status 1, and success gives 0.
 */
#include "ModelReport.h"

#include <cstdio>
#include <iostream>

#include "JsonOut.h"
#include "engine/FileData.h"
#include "model/UnitMDC.h"

namespace {

constexpr const char* kUsage = "usage: velkor-inspect model FILE [--frames all|N,M,...]\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "velkor-inspect model: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Parses "N,M,..." into frame numbers; false on anything but comma-separated decimals.
bool ParseFrameList(const std::string& text, std::vector<long long>& out) {
  std::size_t i = 0;
  // The bound includes text.size() so that a trailing comma is caught: for "1," the second round
  // starts at i = 2, finds an empty item and returns false. "0,12" gives 0 and 12. Order and
  // repeats are kept, and out may already hold earlier items when the result is false.
  while (i <= text.size()) {
    const std::size_t comma = text.find(',', i);
    const std::string item = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    // Ten digits at most keeps std::stoll from throwing on overflow; 9999999999 still parses here
    // and is left to the range check against the model's frame count.
    if (item.empty() || item.size() > 10 || item.find_first_not_of("0123456789") != std::string::npos) return false;
    out.push_back(std::stoll(item));
    if (comma == std::string::npos) break;
    i = comma + 1;
  }
  return !out.empty();
}

TJson HeaderJson(const TMDCFile& m) {
  TJson h;
  // The explicit length takes exactly four bytes, so Ident needs no terminating zero.
  h["ident"] = JsonBytes(std::string(m.Ident, 4));
  h["version"] = m.Version;
  h["name"] = JsonBytes(MDCNameToString(m.Name));
  h["flags"] = m.Flags;
  h["numFrames"] = m.NumFrames;
  h["numTags"] = m.NumTags;
  h["numSurfaces"] = m.NumSurfaces;
  h["numSkins"] = m.NumSkins;
  h["ofsFrames"] = m.OfsFrames;
  h["ofsTagNames"] = m.OfsTagNames;
  h["ofsTags"] = m.OfsTags;
  h["ofsSurfaces"] = m.OfsSurfaces;
  h["ofsEnd"] = m.OfsEnd;
  return h;
}

TJson SurfaceJson(const TMDCSurface& s) {
  TJson j;
  j["name"] = JsonBytes(MDCNameToString(s.Name));
  j["numVerts"] = s.NumVerts;
  j["numTriangles"] = s.NumTriangles;
  j["numShaders"] = s.NumShaders;
  // Starting from array() makes an empty list print as []; a default TJson would print as null.
  // The other lists here are built the same way.
  TJson shaders = TJson::array();
  for (const TMDCShaderRef& r : s.ShaderRefs) shaders.push_back(JsonBytes(MDCNameToString(r.Name)));
  j["shaders"] = std::move(shaders);
  j["visible"] = s.Visible;
  TJson tris = TJson::array();
  for (const TMDCTriangle& t : s.Triangles) tris.push_back({t.Indices[0], t.Indices[1], t.Indices[2]});
  j["triangles"] = std::move(tris);
  TJson tcs = TJson::array();
  for (const TTexCoord& tc : s.TexCoords) tcs.push_back({JsonFloat(tc.S), JsonFloat(tc.T)});
  j["texCoords"] = std::move(tcs);
  j["baseFrameIndex"] = s.BaseFrameIndex;
  j["compFrameIndex"] = s.CompFrameIndex;
  return j;
}

TJson TagsJson(const TMDCFile& m) {
  TJson tags = TJson::array();
  // Tags is indexed by tag first and then by frame, and TagNames runs parallel to it, so both must
  // hold NumTags entries.
  for (std::uint32_t t = 0; t < m.NumTags; ++t) {
    TJson frames = TJson::array();
    for (const TMDCTag& tag : m.Tags[t]) {
      TJson f;
      f["origin"] = JsonVec3(tag.Origin);
      f["angles"] = {JsonFloat(tag.Angles[0]), JsonFloat(tag.Angles[1]), JsonFloat(tag.Angles[2])};
      frames.push_back(std::move(f));
    }
    TJson tj;
    tj["name"] = JsonBytes(MDCNameToString(m.TagNames[t]));
    tj["frames"] = std::move(frames);
    tags.push_back(std::move(tj));
  }
  return tags;
}

// Decodes frame n the way the frame bar does and returns what CurVerts then holds.
TJson DecodedJson(TMDCFile& m, std::int32_t n) {
  // Must come before CurVerts is read. The vertices are copied into the JSON below, so selecting
  // another frame later does not alter a finished entry.
  SelectFrame(m, n);
  TJson surfaces = TJson::array();
  for (std::uint32_t s = 0; s < m.NumSurfaces; ++s) {
    TJson positions = TJson::array();
    TJson normals = TJson::array();
    for (const TMDCVertex& v : m.Surfaces[s].CurVerts) {
      positions.push_back(JsonVec3(v.Position));
      normals.push_back(JsonVec3(v.Normal));
    }
    TJson sj;
    sj["positions"] = std::move(positions);
    sj["normals"] = std::move(normals);
    surfaces.push_back(std::move(sj));
  }
  TJson d;
  d["frame"] = n;
  d["surfaces"] = std::move(surfaces);
  return d;
}

void Print(const TJson& doc) { std::cout << DumpJson(doc) << '\n'; }

}  // namespace

int RunInspectModel(const std::vector<std::string>& args) {
  std::string file;
  std::string frames;
  bool haveFrames = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frames") {
      if (i + 1 >= args.size()) return Usage("--frames needs a value");
      // Takes the next argument whatever it looks like, and a repeated --frames replaces the
      // earlier value.
      frames = args[++i];
      haveFrames = true;
    } else if (args[i].rfind("--", 0) == 0) {
      return Usage("unknown option " + args[i]);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return Usage("more than one FILE");
    }
  }
  if (file.empty()) return Usage("FILE is missing");
  std::vector<long long> frameList;
  // "all" can be expanded only after loading, when the frame count is known; an explicit list is
  // checked for syntax now, before the file is touched.
  const bool allFrames = haveFrames && frames == "all";
  if (haveFrames && !allFrames && !ParseFrameList(frames, frameList)) return Usage("bad --frames value " + frames);

  TJson doc;
  doc["file"] = JsonBytes(file);
  std::string reason;
  TMDCFile& m = Model;
  bool loaded = false;
  // A load can fail in two ways, by returning false with failure.Reason or by throwing
  // EInOutError; in the second case loaded is still false, so both end in the same error document.
  try {
    TMDCLoadFailure failure;
    loaded = LoadMDC(m, file, &failure);
    reason = failure.Reason;
  } catch (const EInOutError& e) {
    reason = e.what();
  }
  doc["loaded"] = loaded;
  if (!loaded) {
    doc["error"] = JsonBytes(reason);
    Print(doc);
    return 1;
  }

  if (allFrames) {
    // Without --frames only frame 0 is decoded, and a model with no frames then gets an empty
    // "decoded" list.
    for (std::uint32_t f = 0; f < m.NumFrames; ++f) frameList.push_back(f);
  } else if (!haveFrames && m.NumFrames > 0) {
    frameList.push_back(0);
  }
  for (long long f : frameList) {
    // Every frame is checked before anything is printed, so a refused list leaves stdout empty.
    // With 3 frames, "0,3" is refused because of the 3.
    if (f >= static_cast<long long>(m.NumFrames)) {
      return Usage("frame " + std::to_string(f) + " is out of range (the model has " + std::to_string(m.NumFrames) +
                   " frames)");
    }
  }

  doc["header"] = HeaderJson(m);
  TJson framesJson = TJson::array();
  // The inner pair starts with a string, so the JSON library builds an object with one key here,
  // not a nested array.
  for (const TMDCFrame& f : m.Frames) framesJson.push_back({{"localOrigin", JsonVec3(f.LocalOrigin)}});
  doc["frames"] = std::move(framesJson);
  doc["tags"] = TagsJson(m);
  doc["blinkSurface"] = m.BlinkSurface;
  // Read before the decoding loop calls SelectFrame, so these are the values the load left behind.
  doc["currentFrame"] = m.CurrentFrame;
  doc["nextFrame"] = m.NextFrame;
  TJson surfaces = TJson::array();
  for (std::uint32_t s = 0; s < m.NumSurfaces; ++s) surfaces.push_back(SurfaceJson(m.Surfaces[s]));
  doc["surfaces"] = std::move(surfaces);
  TJson decoded = TJson::array();
  // Entries follow the order asked for, repeats included: "2,0,2" gives three.
  for (long long f : frameList) decoded.push_back(DecodedJson(m, static_cast<std::int32_t>(f)));
  doc["decoded"] = std::move(decoded);
  Print(doc);
  return 0;
}
