/*
 * Reads a whole file under a size cap, from the game file index when it knows the locator and from
 * the native path otherwise. Both ways leave out empty on failure and report through error.
 */
#include "formats/BoundedFileRead.h"

#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"

std::string TooLargeText(std::string_view kind, std::size_t maxBytes) {
  // Whole MiB are rounded down: 1572864 gives "1 MiB", while 1048575 is written in bytes.
  const std::string size = maxBytes >= (std::size_t{1} << 20) ? std::to_string(maxBytes >> 20) + " MiB"
                                                              : std::to_string(maxBytes) + " bytes";
  const std::string k(kind);
  return "the " + k + " file is larger than the " + size + " a " + k + " may hold";
}

bool ReadBoundedFile(const TGameFileIndex* files, const std::string& locator, std::size_t maxBytes,
                     std::string_view kind, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, locator) : nullptr;
  if (e != nullptr) {
    if (e->Size > maxBytes) {
      error = locator + ": " + TooLargeText(kind, maxBytes);
      return false;
    }
    TGameFileRead read = files->Read(*e);
    if (!read.Ok()) {
      error = read.Error;
      return false;
    }
    // The size checked above is only the declared one, so the bytes really read are measured
    // again.
    if (read.Bytes.size() > maxBytes) {
      error = locator + ": " + TooLargeText(kind, maxBytes);
      return false;
    }
    out.swap(read.Bytes);
    return true;
  }
  // Turns the exception into the false and error text callers expect.
  try {
    ReadFileBytes(locator, out, maxBytes);
  } catch (const EInOutError& ex) {
    out.clear();
    error = ex.what();
    return false;
  }
  return true;
}
