/*
 * Turns a TJson tree into compact JSON text by walking it depth first. Dump switches on a value's
 * type, calls itself for members and elements, and hands strings and object keys to DumpString.
 * They all append to the one string that DumpJson owns, so no partial texts are joined.
 */
#include "JsonOut.h"

#include <cmath>
#include <cstdio>

namespace {

void DumpString(const std::string& s, std::string& out) {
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
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void Dump(const TJson& j, std::string& out) {
  switch (j.type()) {
    case TJson::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        first = false;
        DumpString(it.key(), out);
        out += ':';
        Dump(it.value(), out);
      }
      out += '}';
      break;
    }
    case TJson::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : j) {
        if (!first) out += ',';
        first = false;
        Dump(e, out);
      }
      out += ']';
      break;
    }
    case TJson::value_t::string: DumpString(j.get_ref<const std::string&>(), out); break;
    case TJson::value_t::boolean: out += j.get<bool>() ? "true" : "false"; break;
    case TJson::value_t::number_integer: out += std::to_string(j.get<std::int64_t>()); break;
    // Kept apart from the signed case, so values above the int64 maximum do not come out negative.
    case TJson::value_t::number_unsigned: out += std::to_string(j.get<std::uint64_t>()); break;
    case TJson::value_t::number_float: {
      const double d = j.get<double>();
      if (!std::isfinite(d)) {
        out += "null";
      } else {
        char buf[32];
        // 0.1f widened to double prints as 0.100000001; the longest result, with sign and
        // exponent, is 16 characters, so buf holds it.
        std::snprintf(buf, sizeof buf, "%.9g", d);
        out += buf;
      }
      break;
    }
    default: out += "null"; break;
  }
}

}  // namespace

std::string DumpJson(const TJson& j) {
  std::string out;
  Dump(j, out);
  return out;
}

TJson JsonVec3(const TVec3& v) { return TJson::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)}); }
