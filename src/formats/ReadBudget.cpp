/*
 * Ends a load by exception as soon as a file asks for more than it may have. The budget is fixed
 * from the file's sizes at construction and then only shrinks, while the geometry counts only
 * grow, so one object must serve the whole load.
 */
#include "formats/ReadBudget.h"

#include <utility>

void FailLoad(std::string reason) { throw TLoadFailure{std::move(reason)}; }

TMemoryBudget::TMemoryBudget(std::uint64_t fileSize, std::uint64_t storedSize) {
  // No overflow: storedSize * kMaxLoadInflation is taken only when it is at most fileSize.
  std::uint64_t counted = fileSize;
  // For 1 000 000 bytes stored in 10 000, the limit is 62 500, so 160 000 bytes count and
  // Inflation is 100. A stored size of 0 leaves only the fixed 1 MiB.
  if (storedSize < fileSize / kMaxLoadInflation) {
    counted = storedSize * kMaxLoadInflation;
    Inflation = storedSize == 0 ? fileSize : fileSize / storedSize;
  }
  Left = counted * 33 + (std::uint64_t{1} << 20);
}

void TMemoryBudget::Charge(std::uint64_t count, std::uint64_t elemSize, const char* what) {
  // Dividing what is left avoids the overflow that count * elemSize could have; once this passes,
  // the product below is at most Left.
  if (elemSize != 0 && count > Left / elemSize) {
    if (Inflation != 0) {
      FailLoad(std::string("the ") + what + " would need more memory than the file's compressed size justifies (it inflates " +
               std::to_string(Inflation) + "-fold from its archive; at most " + std::to_string(kMaxLoadInflation) +
               "-fold counts)");
    }
    FailLoad(std::string("the ") + what + " would need more memory than the file's size justifies");
  }
  Left -= count * elemSize;
}

void TMemoryBudget::CountGeometry(std::uint64_t triangles, std::uint64_t vertices) {
  // Each count is at most 2^32 - 1, so the sums cannot wrap before they pass the caps.
  Triangles += triangles;
  Vertices += vertices;
  if (Triangles > kMaxModelTriangles) {
    FailLoad("the model has more than " + std::to_string(kMaxModelTriangles) + " triangles, the most a model may draw");
  }
  if (Vertices > kMaxModelVertices) {
    FailLoad("the model has more than " + std::to_string(kMaxModelVertices) + " vertices, the most a model may draw");
  }
}

void CheckSpan(const TBinaryReader& in, std::uint64_t offset, std::uint64_t count, std::uint64_t elemSize,
               const std::string& what) {
  if (!in.SpanFits(offset, count, elemSize)) FailLoad(what + " lie outside the file");
}
