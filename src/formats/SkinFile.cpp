/*
 * Reads lines of a surface and a shader name into a list with an index over it. ParseSkin strips
 * each line of its comment and outer blanks, cuts it at the first comma and has TakeName clean the
 * halves. Index keys are lower-cased both when stored and when looked up, so ShaderFor finds a
 * name in any case.
 */
#include "formats/SkinFile.h"

#include <algorithm>

#include "engine/AsciiCase.h"

namespace {

// The line feed is absent because ParseSkin has already cut the text there.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The line up to a "//" that no double quote has opened.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // In a,"b//c" // d only the second pair of slashes starts the comment.
    if (!quoted && line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') return line.substr(0, i);
  }
  return line;
}

// One name of a line: trimmed, one pair of quotes around it removed and trimmed again. False
// for a name that cannot name anything.
bool TakeName(std::string_view part, std::string_view& name) {
  name = Trim(part);
  // The size test keeps a lone double quote from serving as both ends.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = Trim(name.substr(1, name.size() - 2));
  // The length 3 is given because the set holds a zero byte, at which a plain literal would end.
  return !name.empty() && name.size() <= kMaxSkinNameBytes && name.find_first_of(std::string_view(",\"\0", 3)) == std::string_view::npos;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() && EqualIgnoringAsciiCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

bool Refuse(TModelSkin& out, std::string* error, const std::string& why) {
  out = TModelSkin{};
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

const std::string* TModelSkin::ShaderFor(std::string_view surface) const {
  const auto found = BySurface.find(LowerAscii(std::string(surface)));
  return found == BySurface.end() ? nullptr : &Entries[found->second].Shader;
}

bool ParseSkin(std::string_view text, TModelSkin& out, std::string* error) {
  out = TModelSkin{};
  if (text.size() > kMaxSkinFileBytes) {
    return Refuse(out, error, "the skin file is larger than the " + std::to_string(kMaxSkinFileBytes >> 20) +
                                  " MiB a skin may hold");
  }
  std::size_t lines = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (++lines > kMaxSkinLines) {
      return Refuse(out, error, "the skin file has more than the " + std::to_string(kMaxSkinLines) + " lines a skin may hold");
    }
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = Trim(WithoutComment(text.substr(at, end - at)));
    // Steps over the line feed; after a last line without one, at is size + 1 and the loop ends.
    at = end + 1;
    if (line.empty()) continue;
    const std::size_t comma = line.find(',');
    std::string_view surface, shader;
    if (comma == std::string_view::npos) {
      ++out.SkippedLines;
      continue;
    }
    const bool surfaceOk = TakeName(line.substr(0, comma), surface);
    // These lines name models to attach, not shaders: a character hangs the md3_ ones on its tags.
    if (surfaceOk && StartsWithIgnoringCase(surface, "tag_")) continue;
    const bool model = surfaceOk && StartsWithIgnoringCase(surface, "md3_");
    // A second comma falls into the shader half, where TakeName refuses it.
    if (!surfaceOk || !TakeName(line.substr(comma + 1), shader)) {
      if (!model) ++out.SkippedLines;
      continue;
    }
    if (model) {
      const bool known = std::any_of(out.Models.begin(), out.Models.end(),
                                     [&](const TSkinEntry& e) { return EqualIgnoringAsciiCase(e.Surface, surface); });
      if (!known && out.Models.size() < kMaxSkinModels) out.Models.push_back({std::string(surface), std::string(shader)});
      continue;
    }
    ++out.SurfaceLines;
    // The size is the index the entry gets if it is added. After Head,a a line HEAD,b finds the
    // key head taken, so a stays, though both lines count in SurfaceLines.
    const auto [slot, added] = out.BySurface.emplace(LowerAscii(std::string(surface)), out.Entries.size());
    if (added) out.Entries.push_back({std::string(surface), std::string(shader)});
  }
  return true;
}
