/*
 * Turns one rigged skin into skeletal model files and gathers the lines that describe the result.
 * ConvertSkeletal picks the encoders by the output's extension; each branch queues its finished
 * bytes in a list while the report helpers fill out.Report. The animation list and the character
 * check come next, and saving comes last, so a failure while encoding or checking leaves no file
 * written. The animation list is built from the skeleton report, so it depends on a branch that
 * encoded a skeleton.
 */
#include "convert/SkeletalConvert.h"

#include <cstdio>
#include <filesystem>

#include "convert/CharacterTags.h"
#include "convert/MDMEncode.h"
#include "convert/MDXEncode.h"
#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "formats/AnimationIncludeWriter.h"
#include "formats/MDXSkeleton.h"
#include "formats/StoredName.h"

namespace {

std::string Extension(const std::string& path) { return LowerExtension(path); }

// Four decimals keep values near the stretch limit of 0.01 readable. snprintf cuts a number too
// long for the buffer and still terminates it.
std::string Units(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
  return text;
}

// The header name the game's exporter stores: the output's folder and name, a backslash before the name.
std::string StoredPath(const std::string& path) {
  // Only the last folder is kept: models/foo/body.mdx gives foo\body.mdx, and a bare body.mdx
  // stays as it is.
  const std::filesystem::path p(path);
  const std::string folder = p.parent_path().filename().string();
  return folder.empty() ? p.filename().string() : folder + "\\" + p.filename().string();
}

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes, TSkeletalConvertResult& out, std::string& why) {
  std::string error;
  if (!SaveBytes(path, bytes, &error)) {
    why = error.empty() ? "cannot write " + path : error;
    return false;
  }
  // A path is listed only once its save has succeeded, so after a failure Written still tells
  // which files were saved.
  out.Written.push_back(path);
  return true;
}

void ReportSkeleton(const TMDXEncodeReport& r, std::size_t bones, const TSkeletalConvertRequest& request, TSkeletalConvertResult& out) {
  out.Report.push_back("skeleton: " + std::to_string(bones) + " bones, " + std::to_string(r.Frames) + " frames in " +
                       std::to_string(r.Animations.size()) + " animations");
  // The last frame is printed inclusively: an animation of 5 frames starting at 10 reads "frames
  // 10 to 14".
  for (const TConvertAnimation& a : r.Animations)
    out.Report.push_back("  animation " + a.Name + ": frames " + std::to_string(a.FirstFrame) + " to " +
                         std::to_string(a.FirstFrame + a.Frames - 1) + ", " + Units(a.Fps) + " fps, " + (a.Loops ? "looping" : "once"));
  // The joint, animation and key are added only when the encoder recorded a joint.
  out.Report.push_back("stretch: at most " + Units(r.Stretch.Units) + " units" +
                       (r.Stretch.Joint.empty() ? std::string() : " (joint " + r.Stretch.Joint + ", " + r.Stretch.Animation + " key " + std::to_string(r.Stretch.Key) + ")"));
  if (r.Scale.Units > 0.0f)
    out.Report.push_back("scale: moves points by at most " + Units(r.Scale.Units) + " units (joint " + r.Scale.Joint + "), left out");
  const char* source = r.Torso == TTorsoWeightSource::Joints ? "from the joints" : r.Torso == TTorsoWeightSource::TorsoFrom ? "from --torso-from" : "none: every weight 0";
  out.Report.push_back(std::string("torso weights: ") + source + (r.Torso == TTorsoWeightSource::TorsoFrom ? " " + request.TorsoFrom : std::string()) +
                       "; torso parent bone " + std::to_string(r.TorsoParent));
  for (const std::string& n : r.Notes) out.Report.push_back("note: " + n);
}

void ReportMesh(const TConvertSkin& skin, const TMeshEncodeReport& r, TSkeletalConvertResult& out) {
  // MinLod is indexed by the skin's surface number, so r must come from encoding this same skin.
  for (std::size_t s = 0; s < skin.Surfaces.size(); ++s)
    out.Report.push_back("surface " + skin.Surfaces[s].Name + ": " + std::to_string(skin.Surfaces[s].Vertices.size()) + " vertices, " +
                         std::to_string(skin.Surfaces[s].Triangles.size()) + " triangles, detail down to " + std::to_string(r.MinLod[s]) +
                         " vertices");
  std::string tags = "tags:";
  // "tags:" is five characters long, so a longer string means a name has already been added and a
  // comma is due.
  for (const std::string& t : r.Tags) tags += (tags.size() > 5 ? ", " : " ") + t;
  out.Report.push_back(r.Tags.empty() ? "tags: none" : tags);
  for (const std::string& n : r.Notes) out.Report.push_back("note: " + n);
}

bool ReadSkeleton(const std::string& path, TMeshSkeleton& out, std::string& why) {
  std::vector<std::uint8_t> bytes;
  try {
    // Reading the file reports failure by throwing, while parsing it returns null and fills why.
    // Both end up as a false return with the option's name in front of the reason.
    ReadFileBytes(path, bytes);
  } catch (const std::exception& e) {
    why = "--skeleton: " + std::string(e.what());
    return false;
  }
  const std::shared_ptr<const TSkeleton> sk = ReadMDXSkeleton(std::move(bytes), path, &why);
  if (sk == nullptr) {
    why = "--skeleton: " + why;
    return false;
  }
  out.File = path;
  // Names and parents are appended in step, so one index means the same bone in both lists. The
  // parent numbers are copied unchanged, which holds only if out starts empty.
  for (const TSkeletalBone& b : sk->Bones) {
    out.Bones.push_back(MDCNameToString(b.Name));
    out.Parents.push_back(b.Parent);
  }
  return true;
}

// Missing tags are a finding, not a failure: they go into MissingTags and the report, and the
// files are still written. False means that the character's needs could not be worked out, which
// stops the conversion before anything is saved.
bool CheckCharacter(const TConvertSkin& skin, const TSkeletalConvertRequest& request, TSkeletalConvertResult& out, std::string& why) {
  std::vector<TCharacterTagNeed> needs;
  std::vector<std::string> notes;
  if (!CharacterBodyTags(request.Files, request.CheckCharacter, needs, notes, why)) {
    why = "--check-character: " + why;
    return false;
  }
  std::vector<std::string> have;
  for (const TConvertSkinTag& t : skin.Tags) have.push_back(t.Name);
  for (const TCharacterTagNeed& n : MissingTags(needs, have)) out.MissingTags.push_back(n.Tag + " (" + n.For + ")");
  out.Report.push_back(out.MissingTags.empty() ? "character " + request.CheckCharacter + ": every tag its parts hang on is there"
                                               : "character " + request.CheckCharacter + ": the mesh lacks " + std::to_string(out.MissingTags.size()) + " tags");
  for (const std::string& m : out.MissingTags) out.Report.push_back("  missing " + m);
  for (const std::string& n : notes) out.Report.push_back("note: " + n);
  return true;
}

}  // namespace

// These endings must stay the same as the branches of ConvertSkeletal, which refuses any other.
bool IsSkeletalOutput(const std::string& path) {
  const std::string ext = Extension(path);
  return ext == ".mdx" || ext == ".mdm" || ext == ".mds";
}

bool ConvertSkeletal(const TConvertSkin& skin, const TSkeletalConvertRequest& request, TSkeletalConvertResult& out, std::string& why) {
  // Clears whatever an earlier conversion left, so a reused result does not mix two reports.
  out = TSkeletalConvertResult{};
  const std::string ext = Extension(request.Output);
  TSkeletalEncodeOptions options;
  options.Name = StoredPath(request.Output);
  options.AllowStretch = request.AllowStretch;
  options.TorsoFrom = request.TorsoFrom;
  TMDXEncodeReport skeletonReport;
  TMeshEncodeReport meshReport;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;

  if (ext == ".mds") {
    TMDSWriterModel mds;
    if (!EncodeMDS(skin, options, mds, skeletonReport, meshReport, why)) return false;
    ReportSkeleton(skeletonReport, mds.Bones.size(), request, out);
    ReportMesh(skin, meshReport, out);
    files.emplace_back(request.Output, WriteMDS(mds));
  } else if (ext == ".mdm") {
    TMDMWriterModel mdm;
    TMeshSkeleton existing;
    if (!request.Skeleton.empty() && !ReadSkeleton(request.Skeleton, existing, why)) return false;
    // The null skeleton goes with the branch below, which encodes the skin's own skeleton to lie
    // beside the mesh. With --skeleton no .mdx is written and skeletonReport keeps its defaults.
    if (!EncodeMDM(skin, options.Name, request.Skeleton.empty() ? nullptr : &existing, mdm, meshReport, why)) return false;
    if (request.Skeleton.empty()) {
      TMDXWriterModel mdx;
      const std::string mdxPath = std::filesystem::path(request.Output).replace_extension(".mdx").string();
      // The mesh has already been encoded under its own name. The skeleton's header needs the name
      // of the .mdx instead, so foo/body.mdm is paired with foo\body.mdx.
      options.Name = StoredPath(mdxPath);
      if (!EncodeMDX(skin, options, mdx, skeletonReport, why)) return false;
      ReportSkeleton(skeletonReport, mdx.Bones.size(), request, out);
      // Queued before the mesh, so the skeleton is also saved first and stays on disk if saving
      // the mesh fails.
      files.emplace_back(mdxPath, WriteMDX(mdx));
    } else {
      out.Report.push_back("skeleton: " + request.Skeleton + " (" + std::to_string(existing.Bones.size()) + " bones), bones matched by name");
    }
    ReportMesh(skin, meshReport, out);
    files.emplace_back(request.Output, WriteMDM(mdm));
  } else if (ext == ".mdx") {
    TMDXWriterModel mdx;
    if (!EncodeMDX(skin, options, mdx, skeletonReport, why)) return false;
    ReportSkeleton(skeletonReport, mdx.Bones.size(), request, out);
    files.emplace_back(request.Output, WriteMDX(mdx));
  } else {
    why = request.Output + " is no .mdx, .mdm or .mds";
    return false;
  }
  if (!request.Aninc.empty()) {
    // Catches an .mdm fitted to an existing skeleton, where no animations were encoded and the
    // list would have nothing to name.
    if (skeletonReport.Animations.empty()) {
      why = "--aninc: the animations are in the skeleton named by --skeleton, not written here";
      return false;
    }
    const std::string text = WriteAnimationInclude(GroupAnimations(skeletonReport));
    files.emplace_back(request.Aninc, std::vector<std::uint8_t>(text.begin(), text.end()));
    out.Report.push_back("animation list: " + std::to_string(skeletonReport.Animations.size()) + " animations in " + request.Aninc);
  }
  // Runs before the save loop, so an unusable character file leaves the disk untouched.
  if (!request.CheckCharacter.empty() && !CheckCharacter(skin, request, out, why)) return false;
  for (const auto& [path, bytes] : files)
    if (!Save(path, bytes, out, why)) return false;
  return true;
}

// Also usable after a failed conversion, since Report and Written then hold what was gathered up
// to the failure.
std::vector<std::string> SkeletalOutcomeLines(const TSkeletalConvertResult& result) {
  std::vector<std::string> lines = result.Report;
  for (const std::string& tag : result.MissingTags) lines.push_back("the mesh lacks " + tag);
  for (const std::string& file : result.Written) lines.push_back("wrote " + file);
  return lines;
}
