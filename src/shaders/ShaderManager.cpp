/*
 * Sets up the shader manager and searches its script sources, parsed shaders and requested names.
 * Construction runs the folder scan before the script read. The two Find methods ignore ASCII case
 * and return the index of the first match, or -1.
 */
#include <algorithm>
#include <string>

#include "engine/AsciiCase.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"

// Only the address of files is kept, so the index must outlive the manager.
TShaderManager::TShaderManager(const std::string& basePath, const TGameFileIndex& files, bool scanProgramFolder)
    : BasePath(basePath), Files(&files), ScanProgramFolder(scanProgramFolder) {
  if (BasePath.empty() || BasePath.back() != '\\') BasePath += '\\';
  ScanScriptFolders();
  ReadAllScripts();
}

TShader& TShaderManager::Add() {
  // Each shader has its own allocation, so the returned reference survives later growth of the
  // list, until Clear.
  Shaders.push_back(std::make_unique<TShader>());
  return *Shaders.back();
}

void TShaderManager::Clear() { Shaders.clear(); }

TShader& TShaderManager::GetShader(std::int32_t index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *Shaders[static_cast<std::size_t>(index)];
}

const TShader& TShaderManager::GetShader(std::int32_t index) const {
  return const_cast<TShaderManager*>(this)->GetShader(index);
}

std::int32_t TShaderManager::FindShaderSource(const std::string& name) const {
  const std::string wanted = CleanShaderName(LowerAscii(name));
  for (std::size_t i = 0; i < Sources.size(); ++i)
    if (LowerAscii(Sources[i].Name) == wanted) return static_cast<std::int32_t>(i);
  return -1;
}

void TShaderManager::RequestShader(const std::string& name) {
  const std::string k = LowerAscii(CleanShaderName(name));
  // All entries are lower case, so byte order is the case-insensitive order.
  const auto at = std::lower_bound(Requested.begin(), Requested.end(), k);
  if (at != Requested.end() && *at == k) return;
  // Inserting at the lower bound keeps the list sorted and free of duplicates, which the next
  // binary search relies on.
  Requested.insert(at, k);
}

std::int32_t TShaderManager::FindShader(const std::string& name) const {
  if (Count() == 0) return -1;
  const std::string wanted = LowerAscii(name);
  for (std::int32_t i = 0; i < Count(); ++i)
    if (LowerAscii(GetShader(i).Name) == wanted) return i;
  return -1;
}
