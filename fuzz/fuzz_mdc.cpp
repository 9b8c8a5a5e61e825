// Fuzz target of the MDC reader: a load, then the model played as the viewer plays it
// (FuzzModel.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzModel.h"
#include "model/UnitMDC.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("mdc");
  TMDCFile m;
  if (LoadFuzzInput(file, data, size, m, LoadMDC)) PlayLoadedModel(m);
  return 0;
}
