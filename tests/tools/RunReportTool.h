// Runs the report tool as a user does: its exit status, its standard output
// and what it wrote to stderr.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../common/TempDir.h"

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// Runs program with args (a shell command line's words), stderr captured in dir.
inline TRun RunTool(const std::string& program, const std::string& args, const TTempDir& dir) {
  const std::string errPath = (dir.Path / "stderr.txt").string();
  const std::string cmd = program + " " + args + " 2>" + errPath;
  TRun run;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) run.Out.append(buf.data(), n);
  const int status = pclose(p);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath, std::ios::binary);
  std::stringstream ss;
  ss << err.rdbuf();
  run.Err = ss.str();
  return run;
}

#ifdef VELKOR_INSPECT
inline TRun RunReportTool(const std::string& args, const TTempDir& dir) { return RunTool(VELKOR_INSPECT, args, dir); }
#endif
