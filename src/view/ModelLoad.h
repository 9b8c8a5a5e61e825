// The model side of "Load Model": read the file, then request, parse and bind its shaders.
#pragma once

#include <string>

// Marks Model not loaded and paused, loads fileName into it and, when that succeeds, empties the
// requested shader list, requests the model's shaders, loads them with their pictures and binds
// every surface. Returns Model.Loaded. Throws EInOutError when the file cannot be opened.
// A shader that fails to parse does not leave the surfaces unbound: the binding still runs with
// the shaders parsed so far, and the failure's text is stored in *shaderError for the caller to
// report. Needs the OpenGL context current and Engine.ShaderManager made.
bool LoadModelAndShaders(const std::string& fileName, std::string* shaderError);
