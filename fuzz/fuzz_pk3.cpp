// Fuzz target of the game file index over one archive held in memory: any bytes open or are
// refused with one message, and every member the index holds reads to exactly its declared
// size or fails with the archive's read message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "files/GameFileIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TMemoryGameFile> archives{{"fuzz.pk3", std::vector<std::uint8_t>(data, data + size)}};
  const TGameFileIndex index({}, std::move(archives));
  FuzzCheck(index.Errors().size() + index.Archives().size() == 1, "an archive neither opened nor refused");
  const std::string prefix = "cannot read ";
  for (const TGameFileEntry* e : index.List()) {
    FuzzCheck(index.Find(e->Name) == e, "an entry's own name finds another entry");
    TGamePath path;
    FuzzCheck(SplitGamePath(e->Key, path) && path.Key == e->Key, "a key that is no game path");
    const TGameFileRead r = index.Read(*e);
    if (r.Ok()) {
      FuzzCheck(r.Bytes.size() == e->Size, "a member read to another size than it declares");
    } else {
      FuzzCheck(r.Status == TGameFileReadStatus::Failed && r.Bytes.empty(), "a failed read kept bytes");
      FuzzCheck(r.Error.compare(0, prefix.size(), prefix) == 0, "a failed read without its message");
    }
  }
  return 0;
}
