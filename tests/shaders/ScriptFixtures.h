// A throw-away program folder with a game folder of scripts, for the shader tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Torvik_Types_Engine.h"
#include "shaders/Torvik_Shader_System.h"

class TGameFolder {
 public:
  TGameFolder() {
    static int counter = 0;
    Root = std::filesystem::temp_directory_path() /
           ("velkor-scripts-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Root);
    SetEnginePaths(Root.string());
  }
  ~TGameFolder() {
    std::error_code ec;
    std::filesystem::permissions(Root, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(Root, ec);
  }
  // Writes text to a path relative to the program folder, creating folders on the way.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const {
    const auto p = Root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  TShaderManager Manager() const { return TShaderManager(Root.string() + "\\RTCW\\"); }
  std::filesystem::path Root;
};
