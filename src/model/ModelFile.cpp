#include "model/ModelFile.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "files/GameFolder.h"
#include "model/UnitMD3.h"

namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, const char (&ident)[5]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), ident, 4) == 0;
}

bool HasMD3Extension(const std::string& fileName) {
  return fileName.size() >= 4 && EqualIgnoringAsciiCase(std::string_view(fileName).substr(fileName.size() - 4), ".md3");
}

}  // namespace

bool LoadModelFile(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadModelFile(model, std::move(bytes), fileName, failure, stored);
}

bool LoadModelFile(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
                   TMDCLoadFailure* failure, std::uint64_t storedSize) {
  const bool md3 = StartsWith(bytes, "IDP3") || (!StartsWith(bytes, "IDPC") && HasMD3Extension(fileName));
  return md3 ? LoadMD3(model, std::move(bytes), fileName, failure, storedSize)
             : LoadMDC(model, std::move(bytes), fileName, failure, storedSize);
}
