// The tools' --attach TAG=MODEL: a model hung on a tag of the main model, found as the viewer
// finds a model the user names (a file, else a game path) and hung through the viewer's own
// road (HangModel, or AttachModel where shaders are bound); and what --assemble reports. Header-only; tools include it by path.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "assembly/HangModel.h"
#include "assembly/PartAssembly.h"
#include "files/GameFolder.h"
#include "model/ModelAttachments.h"

struct TToolAttachment {
  std::string Tag;    // the main model's tag ("tag_weapon")
  std::string Model;  // a file or a game path
};

// Reads one --attach value, "TAG=MODEL", into out: the text before the first "=" the tag, the
// rest the model. False for a value without "=" or with either side empty.
inline bool ParseAttachOption(const std::string& value, TToolAttachment& out) {
  const std::size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) return false;
  out = TToolAttachment{value.substr(0, eq), value.substr(eq + 1)};
  return true;
}

// Hangs every attachment, in order, on its tag of the main model through hang (HangModel over the
// game's files, or AttachModel with its shader manager). Returns "" when all are attached, else
// why the first that is not failed (naming its model); shader parse failures go to
// *shaderFailures.
inline std::string AttachToolModels(const std::vector<TToolAttachment>& list,
                                    const std::function<TAttachResult(const TAttachRequest&)>& hang,
                                    std::vector<std::string>* shaderFailures = nullptr) {
  for (const TToolAttachment& a : list) {
    const std::string found = ResolveUserModelPath(a.Model);
    if (found.empty()) return a.Model + ": no such model file on disk or in the game folder";
    TAttachRequest request;
    request.Tag = a.Tag;
    request.File = found;
    const TAttachResult result = hang(request);
    if (!result.Attached) return result.Failure;
    if (shaderFailures && !result.ShaderFailure.empty()) shaderFailures->push_back(result.ShaderFailure);
  }
  return "";
}

// Says on stderr, as "TOOL: …", which parts an assembly could not hang (each failure names its
// file); a part that did not load is no reason to stop.
inline void ReportAssemblyFailures(const char* tool, const TAssembleResult& assembled) {
  for (const std::string& f : assembled.Failures) std::fprintf(stderr, "%s: %s\n", tool, f.c_str());
  if (!assembled.ShaderFailure.empty()) std::fprintf(stderr, "%s: %s\n", tool, assembled.ShaderFailure.c_str());
}
