/*
 * Probes the disk anew on each call and keeps nothing between calls.
 */
#include "engine/ProgramData.h"

#include <filesystem>
#include <system_error>

#include "engine/Torvik_Types_Engine.h"

namespace fs = std::filesystem;

std::string ProgramDataPath(const std::string& programDir, const std::string& name) {
  const fs::path beside = fs::path(programDir) / name;
  std::error_code ec;
  // With an error_code a failed lookup counts as absent instead of throwing.
  if (fs::exists(beside, ec)) return beside.string();
  // Normalising works on the text alone: "/usr/bin" and "RTCW" give "/usr/share/velkor/RTCW".
  const fs::path installed = (fs::path(programDir) / kInstalledDataDir / name).lexically_normal();
  if (fs::exists(installed, ec)) return installed.string();
  return beside.string();
}

std::string DefaultGameFolder(const std::string& programDir) { return ProgramDataPath(programDir, kGameFolderName); }

std::string ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec).string() : exe.parent_path().string();
}
