#include "engine/BinaryReader.h"

bool TBinaryReader::SpanFits(std::uint64_t offset, std::uint64_t count, std::uint64_t elemSize) const {
  if (elemSize == 0 || count == 0) return true;  // nothing is read, wherever it points
  if (offset > Size) return false;
  const std::uint64_t room = Size - offset;
  // count * elemSize <= room, without forming the product.
  return count <= room / elemSize;
}
