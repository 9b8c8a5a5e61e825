// Cutting script files into named source blocks.
#include <cstdint>
#include <filesystem>
#include <string_view>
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

namespace {

// Rewrites lines one at a time into a list: the same lines as joining the rewritten text with CR
// and splitting it again, without that second pass.
struct TNormaliser {
  std::vector<std::string> Out;
  std::int64_t Depth = 0;

  void Line(std::string_view line) {
    std::string s = StripLine(line);
    // Material files declare tables on one line; they are no part of any block.
    if (ContainsIgnoringCase(s, "table ")) s.clear();
    if (Depth == 0 && !s.empty() && s[0] != '{' && Contains(s, '{')) {
      // "name {" at the outer level: the walk then sees the name with "{" on the next line.
      // Written first in a file, the break before it leaves an empty first line.
      if (Out.empty()) Out.emplace_back();
      Out.push_back(std::move(s));
      Out.emplace_back("{");
      s.clear();
      ++Depth;
    }
    if (Contains(s, '{')) ++Depth;
    if (Contains(s, '}')) --Depth;
    if (!s.empty()) Out.push_back(std::move(s));
  }
};

// The lines of a file's text (ending at CR LF, LF or CR), normalised, without copying the
// text line by line first.
std::vector<std::string> NormaliseScriptText(std::string_view text) {
  TNormaliser n;
  std::size_t start = 0;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      n.Line(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < size) n.Line(text.substr(start));
  return std::move(n.Out);
}

}  // namespace

void NormaliseScriptLines(std::vector<std::string>& lines) {
  TNormaliser n;
  n.Out.reserve(lines.size());
  for (const std::string& line : lines) n.Line(line);
  lines.swap(n.Out);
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
  std::vector<std::string> lines =
      NormaliseScriptText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  bytes = {};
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
