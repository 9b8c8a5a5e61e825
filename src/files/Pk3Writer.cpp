#include "files/Pk3Writer.h"

#include <zip.h>

#include <algorithm>

namespace {

// Copies every byte of the (closed) source into a vector; empty on failure.
std::vector<std::uint8_t> SourceBytes(zip_source_t* source) {
  std::vector<std::uint8_t> out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return out;
  if (zip_source_open(source) != 0) return out;
  out.resize(static_cast<std::size_t>(st.size));
  const zip_int64_t n = zip_source_read(source, out.data(), out.size());
  zip_source_close(source);
  if (n < 0 || static_cast<std::uint64_t>(n) != st.size) out.clear();
  return out;
}

// Adds every member to archive; false when libzip refuses one.
bool AddMembers(zip_t* archive, const std::vector<TPk3WriteMember>& members) {
  for (const TPk3WriteMember& m : members) {
    zip_int64_t index;
    if (!m.Name.empty() && m.Name.back() == '/') {
      index = zip_dir_add(archive, m.Name.c_str(), ZIP_FL_ENC_GUESS);
    } else {
      // The member's bytes are only read when the archive is written, while members lives.
      zip_source_t* data = zip_source_buffer(archive, m.Bytes.data(), m.Bytes.size(), 0);
      if (data == nullptr) return false;
      index = zip_file_add(archive, m.Name.c_str(), data, ZIP_FL_ENC_GUESS);
      if (index < 0) {
        zip_source_free(data);
        return false;
      }
      const zip_int32_t method = m.Method == TPk3Method::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
      if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0) return false;
      if (!m.Password.empty() &&
          zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, m.Password.c_str()) != 0)
        return false;
    }
    if (index < 0) return false;
    // 1 January 2000: fixed, so that the output depends on members alone.
    if (zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 946684800, 0) != 0) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> WritePk3(const std::vector<TPk3WriteMember>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) {
    zip_error_fini(&error);
    return {};
  }
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(target);
    return {};
  }
  // Kept past zip_close, which writes the archive into it.
  zip_source_keep(target);
  std::vector<std::uint8_t> out;
  if (!AddMembers(archive, members)) {
    zip_discard(archive);
  } else if (zip_close(archive) != 0) {
    zip_discard(archive);
  } else {
    out = SourceBytes(target);
  }
  zip_source_free(target);
  return out;
}

std::vector<std::uint8_t> Pk3Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string HashFloodName(std::uint32_t i, bool colliding) {
  std::string name = "textures/flood/";
  for (int bit = 15; bit >= 0; --bit) name += (i >> bit) & 1 ? (colliding ? "bY" : "bz") : "az";
  return name + ".tga";
}

std::vector<std::uint8_t> WriteHashFloodPk3(std::uint32_t count, bool colliding) {
  std::vector<TPk3WriteMember> members;
  for (std::uint32_t i = 0; i < count && i < 65536; ++i)
    members.push_back({HashFloodName(i, false), Pk3Bytes(std::to_string(i)), TPk3Method::Store, ""});
  std::vector<std::uint8_t> bytes = WritePk3(members);
  if (!colliding) return bytes;
  // Every header's name: the prefix, then 16 pairs, where "bz" becomes "bY". Member data (the
  // digits of i) never holds the prefix.
  const std::string prefix = "textures/flood/";
  const std::size_t pairs = 32;
  for (std::size_t at = 0; at + prefix.size() + pairs <= bytes.size(); ++at) {
    if (std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
      for (std::size_t p = at + prefix.size(); p < at + prefix.size() + pairs; p += 2)
        if (bytes[p] == 'b') bytes[p + 1] = 'Y';
      at += prefix.size() + pairs - 1;
    }
  }
  return bytes;
}
