// A throw-away program folder with a game folder of scripts, for the shader tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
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
  std::filesystem::path Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    return Write(relative, std::string(bytes.begin(), bytes.end()));
  }
  // A manager over the game folder RTCW as it is now, indexed here; every index lives as long as
  // the fixture, so a manager from an earlier call stays usable.
  TShaderManager Manager() const {
    Indexes.push_back(std::make_unique<TGameFileIndex>((Root / "RTCW").string()));
    return TShaderManager(Root.string() + "\\RTCW\\", *Indexes.back());
  }
  std::filesystem::path Root;
  mutable std::vector<std::unique_ptr<TGameFileIndex>> Indexes;
};
