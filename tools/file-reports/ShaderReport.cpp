/*
 * Lists a game folder's shader scripts and, depending on the options, the blocks cut from them,
 * what those blocks parse to, or the named shaders loaded with their textures. After the arguments
 * are checked the game folder is set and opened, and only then is the manager built, because it
 * takes Engine.Files. The one JSON document grows step by step and is printed once, at whichever
 * exit the run reaches.
 */
#include "ShaderReport.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "JsonOut.h"
#include "ReportArguments.h"
#include "ShaderJson.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "shaders/ShaderTextures.h"
#include "shaders/Torvik_Shader_System.h"
#include "view/HeadlessGL.h"

namespace {

constexpr const char* kUsage = "usage: velkor-inspect shaders GAMEDIR [--parse | --request NAME...]\n";

int Usage(const std::string& why) { return ReportUsage("shaders", kUsage, why); }

}  // namespace

// Usage faults return 2 before anything goes to stdout. Later failures still print a document,
// with the reason under "error", and return 1.
int RunShaderReport(const std::vector<std::string>& args) {
  std::string gameDir;
  bool parse = false;
  bool request = false;
  std::vector<std::string> requested;
  for (const std::string& a : args) {
    // After --request each argument without a leading "--" is a name, so GAMEDIR has to come
    // first: "DIR --request a b" asks for a and b, while "--request a DIR" asks for a and DIR and
    // ends with GAMEDIR missing.
    if (request && a.rfind("--", 0) != 0) {
      requested.push_back(a);
    } else if (a == "--parse") {
      parse = true;
    } else if (a == "--request") {
      request = true;
    } else if (a.rfind("--", 0) == 0) {
      return Usage("unknown option " + a);
    } else if (gameDir.empty()) {
      gameDir = a;
    } else {
      return Usage("more than one GAMEDIR");
    }
  }
  if (gameDir.empty()) return Usage("GAMEDIR is missing");
  if (parse && request) return Usage("--parse and --request exclude each other");
  if (request && requested.empty()) return Usage("--request needs at least one NAME");

  TJson doc;
  if (!IsDirectory(gameDir)) {
    doc["error"] = JsonBytes("not a folder: " + gameDir);
    std::cout << DumpJson(doc) << '\n';
    return 1;
  }
  // The game folder with its archives, as the viewer indexes it.
  SetEngineGameFolder(gameDir);
  OpenGameFolder();
  // Pictures are loaded into a headless context, made before the manager like the viewer does.
  std::unique_ptr<THeadlessGL> gl;
  // gl is declared before the manager and outside this block, so the context lives through the
  // texture loading and is destroyed after the manager.
  if (request) {
    std::string error;
    gl = THeadlessGL::Create(16, 16, &error);
    if (!gl) {
      PrintMessageLine(stderr, error);
      doc["error"] = JsonBytes(error);
      std::cout << DumpJson(doc) << '\n';
      return 1;
    }
  }
  TShaderManager manager(Engine.Main.ProgramDir + "\\" + GameDirPrefix(), *Engine.Files, /*scanProgramFolder=*/false);

  TJson files = TJson::array();
  for (const std::string& f : manager.ScriptFiles) files.push_back(JsonBytes(f));
  doc["scriptFiles"] = std::move(files);
  if (request) {
    for (const std::string& name : requested) manager.RequestShader(name);
    // Read back from the manager, not from the arguments, so the document shows what RequestShader
    // kept.
    TJson names = TJson::array();
    for (const std::string& name : manager.Requested) names.push_back(JsonBytes(name));
    doc["requested"] = std::move(names);
    // The message is held back until the shaders and errors are in the document; only then does
    // the run end with status 1.
    std::string failure;
    try {
      LoadRequestedShaders(manager);
    } catch (const std::exception& e) {
      failure = e.what();  // the shaders parsed so far stay, without textures
    }
    TJson shaders = TJson::array();
    for (std::int32_t i = 0; i < manager.Count(); ++i) shaders.push_back(ShaderJson(manager.GetShader(i)));
    doc["shaders"] = std::move(shaders);
    TJson errors = TJson::array();
    for (const TShaderError& e : manager.Errors.Items)
      errors.push_back(TJson{{"ShaderIndex", e.ShaderIndex},
                             {"Stage", e.Stage},
                             {"ShaderName", JsonBytes(e.ShaderName)},
                             {"Message", JsonBytes(e.Message)}});
    doc["errors"] = std::move(errors);
    if (!failure.empty()) {
      doc["error"] = JsonBytes(failure);
      std::cout << DumpJson(doc) << '\n';
      return 1;
    }
  } else {
    TJson sources = TJson::array();
    for (const TShaderSrc& s : manager.Sources)
      sources.push_back(
          TJson{{"name", JsonBytes(s.Name)}, {"file", JsonBytes(s.FileName)}, {"body", JsonBytes(s.Body)}});
    doc["sources"] = std::move(sources);
  }

  if (parse) {
    TJson shaders = TJson::array();
    // The keywords each script's blocks skipped, scripts in the order their first block came.
    std::vector<std::pair<std::string, TSkippedKeywords>> skippedByScript;
    for (const TShaderSrc& s : manager.Sources) {
      // Only the last entry is compared, which groups a script's blocks as long as they stand
      // together in Sources: files A, A, B give two entries, while A, B, A would give three.
      if (skippedByScript.empty() || skippedByScript.back().first != s.FileName)
        skippedByScript.emplace_back(s.FileName, TSkippedKeywords{});
      bool failed = false;
      try {
        // A false result and an exception both end as "failed": true, and the loop goes on with
        // the next block.
        failed = !manager.ParseShader(s.Name, s.Body, &skippedByScript.back().second);
      } catch (const std::exception&) {
        failed = true;  // the shader keeps what the lines before the failing one set
      }
      // Takes the last shader as the one just parsed, which relies on ParseShader appending its
      // shader even when it fails.
      TJson j = ShaderJson(manager.GetShader(manager.Count() - 1));
      j["failed"] = failed;
      shaders.push_back(std::move(j));
    }
    doc["shaders"] = std::move(shaders);
    TJson skipped = TJson::array();
    for (const auto& [script, keywords] : skippedByScript) {
      // Scripts whose keywords were all understood are left out, so the list may be empty.
      if (keywords.empty()) continue;
      TJson counts = TJson::array();
      for (const auto& [keyword, count] : keywords)
        counts.push_back(TJson{{"keyword", JsonBytes(keyword)}, {"lines", count}});
      skipped.push_back(TJson{{"script", JsonBytes(script)}, {"skipped", std::move(counts)}});
    }
    doc["skippedKeywords"] = std::move(skipped);
  }

  int status = 0;
  // Read problems do not hold back the document: each goes to stderr on its own line, and all are
  // joined under "error", as in "a; b".
  std::vector<std::string> problems = Engine.Files->Errors();
  problems.insert(problems.end(), manager.ScriptReadErrors.begin(), manager.ScriptReadErrors.end());
  if (!problems.empty()) {
    std::string all;
    for (const std::string& e : problems) {
      PrintMessageLine(stderr, e);
      all += (all.empty() ? "" : "; ") + e;
    }
    doc["error"] = JsonBytes(all);
    status = 1;
  }
  std::cout << DumpJson(doc) << '\n';
  return status;
}
