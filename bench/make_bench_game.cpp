// bench_make_game OUTDIR: writes the game folder of the viewer's start-up benchmark to OUTDIR
// (made when missing): three archives of 30 000 members each, the way a game's pak0, its patch
// and a mod overlap (pak1.pk3 replaces a third of pak0.pk3's names, z_mod.pk3 a third of
// pak1.pk3's), with the real-size script set in pak0.pk3.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchGameFiles.h"
#include "engine/FileData.h"
#include "engine/TimeZone.h"
#include "files/Pk3Writer.h"

namespace {

constexpr int kMembersPerArchive = 30000;

bool WriteArchive(const std::filesystem::path& path, int first, bool scripts) {
  std::vector<TPk3WriteMember> members;
  const int names = kMembersPerArchive - (scripts ? kBenchScriptFiles : 0);
  for (int i = first; i < first + names; ++i)
    members.push_back({BenchMemberName(i), Pk3Bytes("member " + std::to_string(i)), TPk3Method::Deflate, ""});
  if (scripts)
    for (int f = 0; f < kBenchScriptFiles; ++f)
      members.push_back({BenchScriptName(f), Pk3Bytes(BenchScriptText(f)), TPk3Method::Deflate, ""});
  return SaveBytes(path.string(), WritePk3(members));
}

}  // namespace

int main(int argc, char** argv) {
  PinLocalTimeZone();
  if (argc != 2) {
    std::fputs("usage: bench_make_game OUTDIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const int third = kMembersPerArchive / 3;
  if (!WriteArchive(out / "pak0.pk3", 0, true) || !WriteArchive(out / "pak1.pk3", 2 * third, false) ||
      !WriteArchive(out / "z_mod.pk3", 4 * third, false)) {
    std::fprintf(stderr, "bench_make_game: cannot write the archives to %s\n", out.c_str());
    return 1;
  }
  return 0;
}
