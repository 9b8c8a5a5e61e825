/*
 * Converts a fixed-size name field to a string, looking for its terminator only within the array.
 */
#include "formats/StoredName.h"

#include <cstring>

std::string MDCNameToString(const TMDCName& name) {
  const void* zero = std::memchr(name.data(), 0, name.size());
  const std::size_t len = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - name.data()) : name.size();
  return std::string(name.data(), len);
}
