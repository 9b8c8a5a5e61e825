/*
 * Recognises a glTF path by its lower-cased extension; ReadGltfModel resets its output and returns
 * false with a message, opening no file.
 */
#include "convert/GltfInput.h"

#include <filesystem>

#include "engine/AsciiCase.h"

bool IsGltfInput(const std::string& path) {
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  return ext == ".glb" || ext == ".gltf";
}

bool ReadGltfModel(const std::string&, const TGltfInputOptions&, TConvertModel& out, std::string& error) {
  out = TConvertModel{};
  error = "reading glTF is not available in this build yet";
  return false;
}
