// Cutting script files into named source blocks.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "files/GameFileLookup.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Lower-case file name without folder and extension.
std::string BareScriptName(const std::string& path) {
  return LowerAscii(std::filesystem::path(path).stem().string());
}

// A normalised line and whether it holds an opening or a closing brace, found once.
struct TScriptLine {
  std::string_view Text;
  bool Open = false;
  bool Close = false;
};

// Rewrites lines one at a time, handing each line kept to Emit: the same lines as joining the
// rewritten text with CR and splitting it again, without that second pass. Lines come in
// stripped already; the two lines it makes up itself are constants.
template <typename TEmit>
struct TNormaliser {
  TEmit Emit;
  std::int64_t Depth = 0;
  bool Emitted = false;

  void Put(std::string_view s, bool open, bool close) {
    Emit(TScriptLine{s, open, close});
    Emitted = true;
  }
  void Line(std::string_view s) {
    // Material files declare tables on one line; they are no part of any block.
    if (ContainsIgnoringCase(s, "table ")) return;
    if (s.empty()) return;
    const bool open = Contains(s, '{');
    const bool close = Contains(s, '}');
    if (Depth == 0 && s[0] != '{' && open) {
      // "name {" at the outer level: the walk then sees the name with "{" on the next line.
      // Written first in a file, the break before it leaves an empty first line. The rest of
      // the line is not counted.
      if (!Emitted) Put(std::string_view(), false, false);
      Put(s, open, close);
      Put("{", true, false);
      ++Depth;
      return;
    }
    if (open) ++Depth;
    if (close) --Depth;
    Put(s, open, close);
  }
};

template <typename TEmit>
TNormaliser<TEmit> MakeNormaliser(TEmit emit) {
  return TNormaliser<TEmit>{std::move(emit)};
}

// The lines of a file's text (ending at CR LF, LF or CR), normalised, at most maxLines of them
// (the text after the last one kept is left out). The lines kept view the text itself
// (stripped where they stand), so no line is copied.
std::vector<TScriptLine> NormaliseScriptText(char* text, std::size_t size, std::uint64_t maxLines) {
  std::vector<TScriptLine> out;
  auto n = MakeNormaliser([&out](const TScriptLine& line) { out.push_back(line); });
  std::size_t start = 0;
  for (std::size_t i = 0; i < size && out.size() < maxLines; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      const bool crlf = text[i] == '\r' && i + 1 < size && text[i + 1] == '\n';
      n.Line(StripLineInPlace(text + start, i - start));
      if (crlf) ++i;
      start = i + 1;
    }
  }
  if (start < size && out.size() < maxLines) n.Line(StripLineInPlace(text + start, size - start));
  // "name {" makes up to three lines at once: the cap holds exactly.
  if (out.size() > maxLines) out.resize(static_cast<std::size_t>(maxLines));
  return out;
}

}  // namespace

void NormaliseScriptLines(std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  auto n = MakeNormaliser([&out](const TScriptLine& line) { out.emplace_back(line.Text); });
  for (const std::string& line : lines) n.Line(StripLine(line));
  lines.swap(out);
}

namespace {
// The unreadable scripts named one by one in ScriptReadErrors; the rest are counted.
constexpr std::size_t kMaxScriptReadErrors = 10;
}  // namespace

void TShaderManager::ReadAllScripts() {
  Sources.clear();
  ScriptReadErrors.clear();
  TScriptBudget budget;
  std::string firstLeftOut;
  std::size_t leftOut = 0, unreadable = 0;
  // Where the members read so far keep their data, to read one member's data once however
  // many names it has: one lookup per script.
  std::set<std::pair<std::uint32_t, std::uint64_t>> places;
  // The game file a script's locator names; nullptr for a path on disk.
  auto entryOf = [this](const std::string& path) {
    return Files != nullptr ? FindGameFileLocator(*Files, path) : nullptr;
  };
  auto sameAsRead = [&](const std::string& path) {
    const TGameFileEntry* e = entryOf(path);
    return e != nullptr && !e->IsLoose() && !places.insert(TGameFileIndex::DataPlace(*e)).second;
  };
  for (const std::string& path : ScriptFiles) {
    if (budget.Spent) {
      if (leftOut++ == 0) firstLeftOut = path;
      continue;
    }
    if (sameAsRead(path)) continue;
    try {
      ReadScriptFile(path, budget);
      if (budget.Spent && leftOut++ == 0) firstLeftOut = path;  // cut short here
    } catch (const EFileTooLarge&) {
      if (leftOut++ == 0) firstLeftOut = path;
    } catch (const EInOutError& e) {
      // One unreadable script must not cost the user every other script; what it cost to find
      // out (a member inflated up to its declared size) counts as text read.
      const TGameFileEntry* entry = entryOf(path);
      if (entry != nullptr) budget.TextBytes -= std::min(budget.TextBytes, entry->Size);
      if (unreadable++ < kMaxScriptReadErrors) ScriptReadErrors.emplace_back(e.what());
    }
  }
  if (unreadable > kMaxScriptReadErrors)
    ScriptReadErrors.push_back(std::to_string(unreadable - kMaxScriptReadErrors) + " more scripts could not be read");
  if (leftOut > 0) {
    ScriptReadErrors.push_back(
        firstLeftOut + (leftOut > 1 ? " and " + std::to_string(leftOut - 1) + " more scripts" : std::string()) +
        ": not read, or not whole, as the game's scripts may hold " + std::to_string(kMaxScriptTextBytes >> 20) +
        " MB of text, " + std::to_string(kMaxScriptLines) + " lines and " + std::to_string(kMaxScriptBlocks) +
        " blocks together");
  }
}

void TShaderManager::ReadScriptFile(const std::string& path) {
  TScriptBudget budget;
  ReadScriptFile(path, budget);
}

void TShaderManager::ReadScriptFile(const std::string& path, TScriptBudget& budget) {
  std::vector<std::uint8_t> bytes;
  // An archive member is read into memory; one larger than the text left is refused unread.
  ReadGameFileBytes(Files, path, bytes, budget.TextBytes);
  budget.TextBytes -= std::min<std::uint64_t>(budget.TextBytes, bytes.size());
  // The lines view these bytes, which live until the file is cut.
  const std::vector<TScriptLine> lines =
      NormaliseScriptText(reinterpret_cast<char*>(bytes.data()), bytes.size(), budget.Lines);
  budget.Lines -= lines.size();
  if (budget.Lines == 0) budget.Spent = true;
  const std::string fileName = BareScriptName(path);

  std::int64_t depth = 0;
  std::string pending;
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Normalised lines are stripped already, and stripping twice changes nothing.
    const std::string_view line = lines[i].Text;
    // The file's last line is never looked at as the line after another.
    const bool nextOpens = i + 1 < count - 1 && lines[i + 1].Open;
    if (!line.empty() && depth == 0 && line != "{" && nextOpens) {
      if (budget.Blocks == 0) {
        budget.Spent = true;
        return;
      }
      --budget.Blocks;
      std::string name = ToBackslashes(std::string(line));
      std::erase(name, '{');
      Sources.push_back(TShaderSrc{TrimTrailingSpaces(name), std::string(), fileName});
      continue;
    }
    if (Sources.empty()) continue;
    if (lines[i].Open) {
      ++depth;
      // The block's own opening brace is not kept; a nested one always follows a CR.
      if (depth > 1) {
        pending += '\r';
        pending += line;
      }
      continue;
    }
    if (lines[i].Close) {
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
