// "Load Model" as one call: mark the record unloaded, read the file, then request, parse and
// bind its shaders. The window and every tool load a model through it.
#pragma once

#include <functional>
#include <string>

#include "model/UnitMDC.h"

struct TModelSkin;

class TShaderManager;

// What a caller does at two points of the load; either may be left empty.
struct TModelLoadSteps {
  // After Loaded and Playing are cleared, before the file is read: the window resets its frame
  // bar here and makes its OpenGL context current.
  std::function<void()> Unloaded;
  // After the file has loaded, before its shaders are requested: the window sets its caption.
  std::function<void()> FileLoaded;
};

struct TModelLoadResult {
  bool Loaded = false;        // model.Loaded after the load
  std::string ShaderFailure;  // why a shader failed to parse; "" when all went well
  std::string Failure;        // why the file did not load; "" when it loaded
  bool FailureShown = false;  // the loader has shown Failure to the user already
};

// Marks model not loaded and paused, loads fileName into it (LoadModelFile: an MDC or an MD3
// file) and, when that succeeds, empties manager's requested list, requests the model's
// shaders, loads them with their pictures and binds every surface. A shader that fails to parse
// does not leave the surfaces unbound: the binding still runs with the shaders parsed so far,
// and the failure's text comes back in ShaderFailure for the caller to report. A failed load leaves the shaders untouched and
// says why in Failure; FailureShown tells whether the loader has shown that message itself.
// fileName is a path on disk or a locator of the manager's game files (an archive member, read
// into memory; see files/GameFileLookup.h and ResolveUserModelPath in files/GameFolder.h).
// Throws EInOutError when the file cannot be opened, after steps.Unloaded has run. Needs the
// OpenGL context current for the shaders (steps.Unloaded may make it current). Safe on untrusted
// files, as LoadModelFile is.
TModelLoadResult LoadModelAndShaders(TMDCFile& model, TShaderManager& manager, const std::string& fileName,
                                     const TModelLoadSteps& steps = {});

// Puts skin on the loaded model and binds again, as "Load Model" binds: every surface the skin
// names takes the skin's shader for all its references (a shader of that name, else a picture
// found under it, else white), every other surface its own; skin nullptr restores the model's
// own shaders everywhere. Empties manager's requested list and requests, loads and binds the
// shaders of all surfaces, so the manager then holds exactly what the model draws with. Returns
// the text of a shader parse failure ("" when none), the binding having run as for a load.
// Needs the OpenGL context current. Does nothing for a model that is not loaded.
std::string ApplySkin(TMDCFile& model, TShaderManager& manager, const TModelSkin* skin);

// Requests, loads and binds model's shaders again, as the end of its load did: for a record
// whose bindings another record's load through manager has overwritten (the manager holds the
// shaders of the last load only). Returns the text of a parse failure, "" when there was none.
// The pictures are in manager's texture table already, so nothing is read again unless it failed.
// Needs the OpenGL context current.
std::string RebindModelShaders(TMDCFile& model, TShaderManager& manager);
