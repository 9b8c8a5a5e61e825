// A glTF 2.0 file (.glb, or .gltf with its side files) as the converter's input: the road from
// velkor-convert's IN to the glTF import. GL-free.
#pragma once

#include <string>
#include <vector>

#include "convert/ConvertModel.h"

struct TGltfInputOptions {
  std::vector<std::string> Animations;  // the animations read, in this order; empty: every one
  float Fps = 0.0f;                     // the rate animations are sampled at; 0: their own keys
};

// Whether path names a glTF file by its extension (".glb", ".gltf", any letter case).
bool IsGltfInput(const std::string& path);

// Reads the glTF file at path into out. False with error saying why.
bool ReadGltfModel(const std::string& path, const TGltfInputOptions& options, TConvertModel& out, std::string& error);
