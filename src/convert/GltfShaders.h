// The shader a glTF material names for the game: what our export keeps in its extras, else the
// material's own name when it is a game path, else its base-colour picture's file name under the
// model's folder; the choice said in words for the notes. GL-free.
#pragma once

#include <tiny_gltf.h>

#include <string>

#include "convert/ConvertModel.h"

struct TGltfShaderChoice {
  std::string Shader;  // a game path without extension, "" for none
  TShaderSource Source = TShaderSource::None;
};

// Whether name reads as a game path: printable ASCII without spaces, a folder and a file
// ("models/weapons2/mp40/mp40"), relative, no "..".
bool IsGamePath(const std::string& name);

// The shader of material (an index of model, -1 for none); modelFolder the game folder a
// picture's name is put under ("models/mapobjects/box", "" for none).
TGltfShaderChoice ShaderOfMaterial(const tinygltf::Model& model, int material, const std::string& modelFolder);

// How the notes say where a shader came from.
const char* ShaderSourceText(TShaderSource source);
