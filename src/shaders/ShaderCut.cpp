// Cutting script files into named source blocks.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/FileData.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

bool Contains(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// Lower-case file name without folder and extension.
std::string BareScriptName(const std::string& path) {
  return LowerAscii(std::filesystem::path(path).stem().string());
}

}  // namespace

void NormaliseScriptLines(std::vector<std::string>& lines) {
  // The rewritten lines are built straight into a list: the same lines as joining them with CR
  // and splitting the text again, without the second pass.
  std::vector<std::string> out;
  out.reserve(lines.size());
  std::int64_t depth = 0;
  for (std::string& line : lines) {
    std::string s = StripLine(line);
    // Material files declare tables on one line; they are no part of any block.
    if (ContainsIgnoringCase(s, "table ")) s.clear();
    if (depth == 0 && !s.empty() && s[0] != '{' && Contains(s, '{')) {
      // "name {" at the outer level: the walk then sees the name with "{" on the next line.
      // Written first in a file, the break before it leaves an empty first line.
      if (out.empty()) out.emplace_back();
      out.push_back(std::move(s));
      out.emplace_back("{");
      s.clear();
      ++depth;
    }
    if (Contains(s, '{')) ++depth;
    if (Contains(s, '}')) --depth;
    if (!s.empty()) out.push_back(std::move(s));
  }
  lines.swap(out);
}

void TShaderManager::ReadAllScripts() {
  Sources.clear();
  ScriptReadErrors.clear();
  for (const std::string& path : ScriptFiles) {
    try {
      ReadScriptFile(path);
    } catch (const EInOutError& e) {
      // One unreadable script must not cost the user every other script.
      ScriptReadErrors.emplace_back(e.what());
    }
  }
}

void TShaderManager::ReadScriptFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(path, bytes);
  std::vector<std::string> lines = SplitTextLines(std::string(bytes.begin(), bytes.end()));
  bytes = {};
  NormaliseScriptLines(lines);
  const std::string fileName = BareScriptName(path);

  std::int64_t depth = 0;
  std::string pending;
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Normalised lines are stripped already, and stripping twice changes nothing.
    const std::string& line = lines[i];
    // The file's last line is never looked at as the line after another.
    static const std::string kNone;
    const std::string& next = (i + 1 < count - 1) ? lines[i + 1] : kNone;
    if (!line.empty() && depth == 0 && line != "{" && Contains(next, '{')) {
      std::string name = ToBackslashes(line);
      std::erase(name, '{');
      Sources.push_back(TShaderSrc{TrimTrailingSpaces(name), std::string(), fileName});
      continue;
    }
    if (Sources.empty()) continue;
    if (Contains(line, '{')) {
      ++depth;
      // The block's own opening brace is not kept; a nested one always follows a CR.
      if (depth > 1) {
        pending += '\r';
        pending += line;
      }
      continue;
    }
    if (Contains(line, '}')) {
      --depth;
      if (depth == 0) {
        Sources.back().Body = std::move(pending);
        pending.clear();
        continue;
      }
    }
    if (depth > 0) {
      if (!pending.empty()) pending += '\r';
      pending += line;
    }
  }
}
