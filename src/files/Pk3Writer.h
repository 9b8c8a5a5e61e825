// Writing .pk3 (zip) archives into memory with libzip: the fixtures of tests, fuzz seeds and
// benchmarks, and any tool that packs game files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TPk3Method { Store, Deflate };

struct TPk3WriteMember {
  std::string Name;                 // stored as given; a name ending in "/" makes a folder entry
  std::vector<std::uint8_t> Bytes;  // ignored for a folder entry
  TPk3Method Method = TPk3Method::Deflate;
  std::string Password;             // not empty: encrypted with traditional PKWARE encryption
};

// Returns the bytes of a zip archive that holds members in the given order (the order of its
// central directory), every time stamp the same so equal input gives equal bytes. libzip adds
// ZIP64 records where more than 65 535 members need them. Returns an empty vector when libzip
// refuses a member (two members of exactly the same name, for example), and for no members
// (libzip writes nothing for an archive without entries).
std::vector<std::uint8_t> WritePk3(const std::vector<TPk3WriteMember>& members);

// The bytes of text, for a member's contents.
std::vector<std::uint8_t> Pk3Bytes(const std::string& text);

// Name i (below 65 536) of a set of member names of one shape, "textures/flood/", 32 letters,
// ".tga": with colliding, every name of the set has the same value in libzip's name hash (djb2,
// h * 33 + byte: per bit of i the pair "az" or "bY", which add the same to it), so that a reader
// filing names in that hash compares each one with every earlier one; without, pairs "az" or
// "bz", which do not collide. The fixture of archives that flood a name hash.
std::string HashFloodName(std::uint32_t i, bool colliding);

// The bytes of an archive of count members (at most 65 536), member i stored, holding the text
// of i and named HashFloodName(i, colliding). libzip's writer files names in the same hash, so
// the archive is written with the plain names and then given the colliding ones in place (the
// same length) in every local and central header.
std::vector<std::uint8_t> WriteHashFloodPk3(std::uint32_t count, bool colliding);
