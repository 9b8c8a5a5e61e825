// The glTF export of a tool: the looks of every surface found through the game's shaders, the
// files written by ExportGltf and what was written said as velkor-export says it. Header-only;
// tools include it by path.
#pragma once

#include <cstdio>
#include <string>

#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "export/GltfExport.h"
#include "export/GltfSkinReportText.h"
#include "shaders/Torvik_Shader_System.h"

// Writes model as request asks to out, its looks resolved through the game folder's shaders
// (Engine.Files open); problems go to stderr and what was written to said (stdout for
// velkor-export), each line starting "TOOL: ". Returns the exit status: 0 written, 1 not.
inline int ExportToolGltf(const char* tool, TMDCFile& model, TGltfExportRequest& request, const std::string& out,
                          std::FILE* said) {
  TShaderManager manager(Engine.Main.ProgramDir + "\\" + GameDirPrefix(), *Engine.Files);
  for (const std::string& e : manager.ScriptReadErrors) std::fprintf(stderr, "%s: %s\n", tool, e.c_str());
  ResolveAssemblyLooks(model, manager, request);  // the attached models' too
  for (std::size_t i = 0; i < request.Looks.size() && i < model.Surfaces.size(); ++i) {
    for (const std::string& p : request.Looks[i].Problems) {
      std::fprintf(stderr, "%s: surface %s: %s\n", tool, MDCNameToString(model.Surfaces[i].Name).c_str(), p.c_str());
    }
  }

  std::string error;
  TGltfExportReport report;
  if (!ExportGltf(model, request, out, &error, &report)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return 1;
  }
  std::fprintf(said, "%s: wrote %s (%llu bytes in %zu file%s)\n", tool, out.c_str(),
               static_cast<unsigned long long>(report.BytesWritten), report.Files.size(), report.Files.size() == 1 ? "" : "s");
  if (report.Skin.Written)
    for (const std::string& line : SkinReportLines(report.Skin)) std::fprintf(said, "%s: %s\n", tool, line.c_str());
  if (report.DegenerateTriangles > 0) {
    std::fprintf(said, "%s: left out %llu triangle%s that name one vertex twice (they cover nothing)\n", tool,
                 static_cast<unsigned long long>(report.DegenerateTriangles), report.DegenerateTriangles == 1 ? "" : "s");
  }
  return 0;
}
