// The one buffer of the export: views appended at 4-byte boundaries, accessors over them, and
// the names made safe for JSON.
#include <algorithm>
#include <cstring>
#include <limits>

#include "export/GltfBuild.h"

namespace {

void PadTo4(std::vector<std::uint8_t>& bytes) {
  while (bytes.size() % 4 != 0) bytes.push_back(0);
}

// The number of components of an accessor type.
std::size_t Components(int type) {
  switch (type) {
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 1;
  }
}

// The length of the UTF-8 sequence starting at text[i], or 0 when none starts there. Overlong
// forms, surrogates and code points above U+10FFFF are not UTF-8.
std::size_t SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2, code = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, code = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, code = c & 0x07;
  else return 0;
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)))
    return 0;
  return n;
}

}  // namespace

TViewWriter::TViewWriter(TGltfBuild& build, int target, int stride) : Build(build), Target(target), Stride(stride) {
  PadTo4(Build.Bytes());
  Start = Build.Bytes().size();
}

std::size_t TViewWriter::Append(const void* data, std::size_t bytes) {
  std::vector<std::uint8_t>& out = Build.Bytes();
  const std::size_t at = out.size() - Start;
  const auto* first = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), first, first + bytes);
  return at;
}

void TViewWriter::Pad() { PadTo4(Build.Bytes()); }

int TViewWriter::End() {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = Start;
  view.byteLength = Build.Bytes().size() - Start;
  view.target = Target;
  if (Stride > 0) view.byteStride = static_cast<std::size_t>(Stride);
  Build.Doc.bufferViews.push_back(view);
  return static_cast<int>(Build.Doc.bufferViews.size() - 1);
}

int AddAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int componentType, int type, std::size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = byteOffset;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  build.Doc.accessors.push_back(std::move(accessor));
  return static_cast<int>(build.Doc.accessors.size() - 1);
}

int AddFloatAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int type, const float* values,
                     std::size_t count, bool bounds) {
  const int index = AddAccessor(build, view, byteOffset, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
  if (bounds) {
    const std::size_t n = Components(type);
    std::vector<double> low(n, std::numeric_limits<double>::infinity());
    std::vector<double> high(n, -std::numeric_limits<double>::infinity());
    for (std::size_t e = 0; e < count; ++e) {
      for (std::size_t k = 0; k < n; ++k) {
        low[k] = std::min<double>(low[k], values[e * n + k]);
        high[k] = std::max<double>(high[k], values[e * n + k]);
      }
    }
    tinygltf::Accessor& accessor = build.Doc.accessors[static_cast<std::size_t>(index)];
    accessor.minValues = std::move(low);
    accessor.maxValues = std::move(high);
  }
  return index;
}

std::string Utf8Name(const std::string& name) {
  bool valid = true;
  for (std::size_t i = 0; i < name.size() && valid;) {
    const std::size_t n = SequenceLength(name, i);
    valid = n != 0;
    i += n;
  }
  if (valid) return name;
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
