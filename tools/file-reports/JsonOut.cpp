/*
 * Turns values into compact JSON text in a buffer that goes to a stream in blocks, or stays in
 * memory when there is no stream. Values and keys first pass through Separate, which decides on
 * the comma from two pieces of state: the First stack, one entry per open container, and AfterKey.
 * Strings and closing brackets then call Spill, which empties a full buffer. A write error is
 * remembered in Failed and shows up in the result of Flush.
 */
#include "JsonOut.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t kSpillSize = 64 * 1024;

constexpr char kHex[] = "0123456789abcdef";

void AppendString(std::string_view s, std::string& out) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          // The length is passed because esc has no terminating NUL.
          out.append(esc, sizeof esc);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Integers and floats through std::to_chars: the same digits as printf's %lld / %.9g, without
// the locale or a format string to interpret for every number.
template <typename T>
void AppendInteger(T v, std::string& out) {
  // The longest 64-bit values, signed or unsigned, take 20 characters, so to_chars cannot run out
  // of room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendFloat(double d, std::string& out) {
  // JSON has no spelling for infinity or NaN.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 9);
  out.append(buf, r.ptr);
}

}  // namespace

TJsonWriter::TJsonWriter(std::FILE* out) : Out(out) {
  // The extra room lets the buffer run somewhat past the spill size without reallocating.
  if (Out != nullptr) Buffer.reserve(kSpillSize + 4096);
}

// The result is lost here, so a caller that must know about write errors calls Flush itself first.
TJsonWriter::~TJsonWriter() { Flush(); }

void TJsonWriter::Separate() {
  // A value right after its key takes no comma; Key has already dealt with it. In {"a":1,"b":2}
  // the only comma comes from the second Key.
  if (AfterKey) {
    AfterKey = false;
    return;
  }
  // The outermost value has no container and so no separator.
  if (First.empty()) return;
  if (!First.back()) Buffer += ',';
  First.back() = false;
}

void TJsonWriter::Spill() {
  if (Out != nullptr && Buffer.size() >= kSpillSize) Flush();
}

bool TJsonWriter::Flush() {
  if (Out != nullptr && !Buffer.empty()) {
    if (std::fwrite(Buffer.data(), 1, Buffer.size(), Out) != Buffer.size()) Failed = true;
    // Cleared even after a failed write, which keeps memory bounded; Failed stays set, so later
    // calls still return false.
    Buffer.clear();
  }
  if (Out != nullptr && std::fflush(Out) != 0) Failed = true;
  return !Failed;
}

void TJsonWriter::Open(char bracket) {
  // Must come before the push: the comma belongs to the enclosing container, not to the one being
  // opened.
  Separate();
  Buffer += bracket;
  First.push_back(true);
}

void TJsonWriter::Close(char bracket) {
  Buffer += bracket;
  // Needs an open container, so each Close must pair with an earlier Open.
  First.pop_back();
  Spill();
}

TJsonWriter& TJsonWriter::BeginObject() {
  Open('{');
  return *this;
}

TJsonWriter& TJsonWriter::EndObject() {
  Close('}');
  return *this;
}

TJsonWriter& TJsonWriter::BeginArray() {
  Open('[');
  return *this;
}

TJsonWriter& TJsonWriter::EndArray() {
  Close(']');
  return *this;
}

TJsonWriter& TJsonWriter::Key(std::string_view key) {
  Separate();
  AppendString(key, Buffer);
  Buffer += ':';
  AfterKey = true;
  return *this;
}

TJsonWriter& TJsonWriter::String(std::string_view bytes) {
  Separate();
  AppendString(bytes, Buffer);
  Spill();
  return *this;
}

// Bool and the number writers do not spill; their text waits for the next String or Close.
TJsonWriter& TJsonWriter::Bool(bool b) {
  Separate();
  Buffer += b ? "true" : "false";
  return *this;
}

TJsonWriter& TJsonWriter::Int(std::int64_t v) {
  Separate();
  AppendInteger(v, Buffer);
  return *this;
}

TJsonWriter& TJsonWriter::Unsigned(std::uint64_t v) {
  Separate();
  AppendInteger(v, Buffer);
  return *this;
}

TJsonWriter& TJsonWriter::Float(double d) {
  Separate();
  AppendFloat(d, Buffer);
  return *this;
}

TJsonWriter& TJsonWriter::Vec3(const TVec3& v) {
  BeginArray();
  Float(v.x).Float(v.y).Float(v.z);
  return EndArray();
}

// Walks the tree recursively through the public writers, so prebuilt values get the same escaping,
// digits and commas as streamed ones.
TJsonWriter& TJsonWriter::Value(const TJson& j) {
  switch (j.type()) {
    case TJson::value_t::object:
      BeginObject();
      for (auto it = j.begin(); it != j.end(); ++it) {
        Key(it.key());
        Value(it.value());
      }
      return EndObject();
    case TJson::value_t::array:
      BeginArray();
      for (const auto& e : j) Value(e);
      return EndArray();
    case TJson::value_t::string: return String(j.get_ref<const std::string&>());
    case TJson::value_t::boolean: return Bool(j.get<bool>());
    case TJson::value_t::number_integer: return Int(j.get<std::int64_t>());
    case TJson::value_t::number_unsigned: return Unsigned(j.get<std::uint64_t>());
    case TJson::value_t::number_float: return Float(j.get<double>());
    default:
      Separate();
      Buffer += "null";
      return *this;
  }
}

std::string DumpJson(const TJson& j) {
  // With no stream nothing is ever flushed, so Text holds the whole document.
  TJsonWriter w(nullptr);
  w.Value(j);
  return w.Text();
}

TJson JsonVec3(const TVec3& v) { return TJson::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)}); }
