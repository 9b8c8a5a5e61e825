// The game file index over a generated archive of 30 000 members: building the index next to
// libzip's own opening of the archive with every name enumerated (the floor of the same work),
// and game-path lookups, found and missing, next to a plain hash-map lookup of the lower-cased
// key. Then the flood: 60 000 names that all fall in one bucket of libzip's name hash, indexed
// next to 60 000 names of the same shape that do not collide, and libzip's own opening of both
// (which compares every name with every earlier one of its bucket: the cost the index had while
// libzip read its archives). libzip turns every member's DOS time stamp into a time_t with
// mktime, and glibc's mktime looks at /etc/localtime on every call unless TZ is set; the
// benchmark pins TZ at start as every program does (engine/TimeZone.h), so that the libzip
// rows measure libzip and not the time zone file.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchGameFiles.h"
#include "BenchPeers.h"
#include "engine/FileData.h"
#include "engine/TimeZone.h"
#include "files/GameFileIndex.h"
#include "files/GamePath.h"
#include "files/Pk3Writer.h"

namespace {

constexpr int kMembers = 30000;
constexpr int kLookups = 1000;

struct TArchiveFolder {
  std::filesystem::path Root;
  std::string Archive;
  TArchiveFolder() {
    Root = std::filesystem::temp_directory_path() / ("velkor-bench-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root);
    std::vector<TPk3WriteMember> members;
    for (int i = 0; i < kMembers; ++i)
      members.push_back({BenchMemberName(i), Pk3Bytes("member " + std::to_string(i)), TPk3Method::Deflate, ""});
    const std::vector<std::uint8_t> bytes = WritePk3(members);
    Archive = (Root / "pak0.pk3").string();
    if (!SaveBytes(Archive, bytes)) std::abort();
  }
  ~TArchiveFolder() { std::filesystem::remove_all(Root); }
};

const TArchiveFolder& Folder() {
  static const TArchiveFolder folder;
  return folder;
}

void OpenAndEnumerate(benchmark::State& state, int flags) {
  const TArchiveFolder& f = Folder();
  for (auto _ : state) {
    int error = 0;
    zip_t* archive = zip_open(f.Archive.c_str(), flags, &error);
    if (archive == nullptr) {
      state.SkipWithError("zip_open failed");
      return;
    }
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_discard(archive);
  }
}

void BM_ZipOpenBaseline(benchmark::State& state) { OpenAndEnumerate(state, ZIP_RDONLY); }
BENCHMARK(BM_ZipOpenBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipOpenCheckCons(benchmark::State& state) { OpenAndEnumerate(state, ZIP_RDONLY | ZIP_CHECKCONS); }
BENCHMARK(BM_ZipOpenCheckCons)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IndexArchive(benchmark::State& state) {
  const TArchiveFolder& f = Folder();
  for (auto _ : state) {
    const TGameFileIndex index(f.Root.string());
    if (index.Count() != kMembers) {
      state.SkipWithError("the index lost members");
      return;
    }
  }
}
BENCHMARK(BM_IndexArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr std::uint32_t kFloodMembers = 60000;

// A game folder holding one archive of kFloodMembers names, colliding in libzip's name hash or not.
struct TFloodFolder {
  std::filesystem::path Root;
  std::string Archive;
  explicit TFloodFolder(bool colliding) {
    Root = std::filesystem::temp_directory_path() /
           ("velkor-bench-flood-" + std::string(colliding ? "colliding-" : "plain-") + std::to_string(::getpid()));
    std::filesystem::create_directories(Root);
    Archive = (Root / "pak0.pk3").string();
    if (!SaveBytes(Archive, WriteHashFloodPk3(kFloodMembers, colliding))) std::abort();
  }
  ~TFloodFolder() { std::filesystem::remove_all(Root); }
};

const TFloodFolder& FloodFolder(bool colliding) {
  static const TFloodFolder plain(false), flood(true);
  return colliding ? flood : plain;
}

void IndexFlood(benchmark::State& state, bool colliding) {
  const TFloodFolder& f = FloodFolder(colliding);
  for (auto _ : state) {
    const TGameFileIndex index(f.Root.string());
    if (index.Count() != kFloodMembers) {
      state.SkipWithError("the index lost members");
      return;
    }
  }
}

void BM_IndexHashFlood(benchmark::State& state) { IndexFlood(state, true); }
BENCHMARK(BM_IndexHashFlood)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IndexHashFloodPlainBaseline(benchmark::State& state) { IndexFlood(state, false); }
BENCHMARK(BM_IndexHashFloodPlainBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void ZipOpenFlood(benchmark::State& state, bool colliding) {
  const TFloodFolder& f = FloodFolder(colliding);
  for (auto _ : state) {
    int error = 0;
    zip_t* archive = zip_open(f.Archive.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr || zip_get_num_entries(archive, 0) != kFloodMembers) {
      state.SkipWithError("zip_open failed");
      if (archive) zip_discard(archive);
      return;
    }
    zip_discard(archive);
  }
}

// Seconds an iteration: a few are enough.
void BM_ZipOpenHashFlood(benchmark::State& state) { ZipOpenFlood(state, true); }
BENCHMARK(BM_ZipOpenHashFlood)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ZipOpenHashFloodPlainBaseline(benchmark::State& state) { ZipOpenFlood(state, false); }
BENCHMARK(BM_ZipOpenHashFloodPlainBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Names spread over the archive, spelled as a model file spells them: "\" and upper case.
std::vector<std::string> LookupNames(bool missing) {
  std::vector<std::string> names;
  for (int i = 0; i < kLookups; ++i) {
    std::string n = BenchMemberName((i * 7919) % kMembers) + (missing ? "x" : "");
    for (char& c : n) {
      if (c == '/') c = '\\';
      if (c >= 'a' && c <= 'z' && i % 2) c = static_cast<char>(c - 'a' + 'A');
    }
    names.push_back(n);
  }
  return names;
}

void Lookups(benchmark::State& state, bool missing) {
  const TGameFileIndex index(Folder().Root.string());
  const std::vector<std::string> names = LookupNames(missing);
  for (auto _ : state)
    for (const std::string& n : names) {
      const TGameFileEntry* e = index.Find(n);
      if ((e == nullptr) != missing) {
        state.SkipWithError("wrong lookup result");
        return;
      }
      benchmark::DoNotOptimize(e);
    }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_LookupFound(benchmark::State& state) { Lookups(state, false); }
BENCHMARK(BM_LookupFound)->UseRealTime();

void BM_LookupMissing(benchmark::State& state) { Lookups(state, true); }
BENCHMARK(BM_LookupMissing)->UseRealTime();

// The floor: a standard hash map of the lower-cased keys, asked with keys already folded.
void BM_HashMapLookupBaseline(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kMembers; ++i) map.emplace(GamePathKey(BenchMemberName(i)), i);
  std::vector<std::string> keys;
  for (int i = 0; i < kLookups; ++i) keys.push_back(GamePathKey(BenchMemberName((i * 7919) % kMembers)));
  for (auto _ : state)
    for (const std::string& k : keys) benchmark::DoNotOptimize(map.find(k));
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_HashMapLookupBaseline)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  PinLocalTimeZone();
  return RunBenchmarksWithPeers(argc, argv, {{"libzip", LIBZIP_VERSION}});
}
