// Fuzz target of the shader scripts: one script file cut into blocks, then every block parsed,
// as the manager does for the shaders a model requests. A bad number or a missing word ends a
// parse with EConvertError or EListError, the parser's defined failures; anything else that
// escapes is a finding.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/Convert.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"

namespace {

// An empty program folder, so that the one manager finds no scripts of its own.
std::filesystem::path EmptyProgramFolder() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  dir /= "velkor-fuzz-scripts-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  return dir;
}

const TGameFileIndex NoFiles;
std::unique_ptr<TShaderManager> Manager;
std::filesystem::path ProgramFolder;

void RemoveProgramFolder() {
  std::error_code ec;
  std::filesystem::remove_all(ProgramFolder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  BuildShaderValueTable();
  ProgramFolder = EmptyProgramFolder();
  SetEnginePaths(ProgramFolder.string());
  Manager = std::make_unique<TShaderManager>(ProgramFolder.string() + "\\RTCW\\", NoFiles);
  // The folder is only needed for the scan; remove it now so a crash leaves nothing behind.
  RemoveProgramFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("shader");
  file.Write(data, size);
  Manager->Sources.clear();
  Manager->Clear();
  try {
    Manager->ReadScriptFile(file.Path());
  } catch (const EInOutError&) {
    FuzzCheck(false, "the input file could not be read");
  }
  // The skipped keywords as the inspector counts them: never more distinct words than lines.
  TSkippedKeywords skipped;
  std::size_t lines = 0;
  for (const TShaderSrc& src : Manager->Sources) {
    lines += static_cast<std::size_t>(std::count(src.Body.begin(), src.Body.end(), '\r')) + 1;
    try {
      Manager->ParseShader(src.Name, src.Body, &skipped);
    } catch (const EConvertError&) {
    } catch (const EListError&) {
    }
    const TShader& shader = Manager->GetShader(Manager->Count() - 1);
    FuzzCheck(shader.LayerCount >= 0 && static_cast<std::size_t>(shader.LayerCount) <= shader.Layers.size(),
              "the counted stages exist");
  }
  FuzzCheck(Manager->Count() == Manager->SourceCount(), "one shader per block");
  FuzzCheck(skipped.size() <= lines, "a skipped keyword per line at most");
  return 0;
}
