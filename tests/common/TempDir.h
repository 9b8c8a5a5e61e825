// A per-test temporary folder, removed with everything in it when the object goes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/FileData.h"

class TTempDir {
 public:
  TTempDir() {
    Path = std::filesystem::temp_directory_path() /
           ("velkor-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++));
    std::filesystem::create_directories(Path);
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  // Writes bytes to the file name in the folder and returns its path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string p = (Path / name).string();
    SaveBytes(p, bytes);
    return p;
  }
  std::filesystem::path Path;

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
};
