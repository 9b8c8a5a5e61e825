// JSON output of the inspector. Small documents are built with TJson; the model report, whose
// size grows with frames x vertices, is written piece by piece through TJsonWriter so that
// memory stays flat whatever the output size. Both go through the same serialiser: compact,
// floats with 9 significant digits (enough to give back the exact single-precision value),
// non-finite numbers as null, and every byte of a string that is not printable ASCII as \u00XX,
// so names in any code page come out as valid JSON.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math3d.h"

// Objects keep their keys in the order written, so documents read as they are described.
using TJson = nlohmann::ordered_json;

// Writes one JSON document as it is produced, into out (a stream the caller keeps open) or,
// with out null, into Text(). The caller opens and closes objects and arrays in order and
// names every member of an object with Key before its value; the writer puts the commas and
// colons. Output is buffered and handed to out in blocks of about 64 KB.
class TJsonWriter {
 public:
  explicit TJsonWriter(std::FILE* out);
  ~TJsonWriter();
  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  TJsonWriter& BeginObject();
  TJsonWriter& EndObject();
  TJsonWriter& BeginArray();
  TJsonWriter& EndArray();
  TJsonWriter& Key(std::string_view key);

  TJsonWriter& String(std::string_view bytes);  // kept byte for byte (see above)
  TJsonWriter& Bool(bool b);
  TJsonWriter& Int(std::int64_t v);
  TJsonWriter& Unsigned(std::uint64_t v);
  TJsonWriter& Float(double d);  // 9 significant digits; null when not finite
  TJsonWriter& Vec3(const TVec3& v);  // [x, y, z]
  TJsonWriter& Value(const TJson& j);  // a value built beforehand, written the same way

  // Hands what is buffered to out. Returns false when any write to out has failed so far.
  bool Flush();
  // The document written so far, when out is null.
  const std::string& Text() const { return Buffer; }

 private:
  void Separate();  // the comma before a value or key that is not the first of its container
  void Open(char bracket);   // starts an object or array
  void Close(char bracket);  // ends the innermost one
  void Spill();              // hands a full buffer to out

  std::FILE* Out;
  std::string Buffer;
  std::vector<bool> First;  // per open container: nothing written in it yet
  bool AfterKey = false;
  bool Failed = false;
};

// Serialises j compactly (see above).
std::string DumpJson(const TJson& j);

// A JSON number from a single-precision value.
inline TJson JsonFloat(float f) { return TJson(static_cast<double>(f)); }

// [x, y, z] of a vector.
TJson JsonVec3(const TVec3& v);

// A string from stored bytes, kept byte for byte (see DumpJson).
inline TJson JsonBytes(const std::string& bytes) { return TJson(bytes); }
