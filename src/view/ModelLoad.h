// The model side of "Load Model": read the file, then request, parse and bind its shaders.
#pragma once

#include <string>

// Empties the requested shader list, requests the loaded Model's shaders, loads them with their
// pictures and binds every surface. A shader that fails to parse does not leave the surfaces
// unbound: the binding still runs with the shaders parsed so far, and the failure's text is
// returned for the caller to report ("" when all went well). Needs the OpenGL context current,
// Engine.ShaderManager made and Model loaded.
std::string RequestAndBindShaders();

// Marks Model not loaded and paused, loads fileName into it and, when that succeeds, runs
// RequestAndBindShaders, whose failure text goes to *shaderError. Returns Model.Loaded.
// Throws EInOutError when the file cannot be opened.
bool LoadModelAndShaders(const std::string& fileName, std::string* shaderError);
