/*
 * Lists the files of a game folder's index as JSON, optionally narrowed by a glob. RunFilesReport
 * checks the arguments and the folder before it builds the index, so usage errors leave stdout
 * empty. The glob is normalised once by KeyPattern and compared with each entry's Key, while the
 * output shows the entry's Name.
 */
#include "FilesReport.h"

#include <fnmatch.h>

#include <cstdio>

#include "JsonOut.h"
#include "ReportArguments.h"
#include "engine/AsciiCase.h"
#include "engine/Torvik_Filesystem.h"
#include "files/GameFileIndex.h"

namespace {

constexpr const char* kUsage = "usage: velkor-inspect files --game DIR [--match GLOB]\n";

int Usage(const std::string& why) { return ReportUsage("files", kUsage, why); }

// The pattern as the keys are spelled: "/" separators and lower-case ASCII letters.
std::string KeyPattern(std::string glob) {
  for (char& c : glob)
    if (c == '\\') c = '/';
  return LowerAscii(glob);
}

}  // namespace

int RunFilesReport(const std::vector<std::string>& args) {
  std::string game, match;
  bool haveMatch = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--game" || args[i] == "--match") {
      if (i + 1 >= args.size()) return Usage(args[i] + " needs a value");
      (args[i] == "--game" ? game : match) = args[i + 1];
      // Tracked apart from match, so that an empty pattern given on the command line still
      // filters.
      haveMatch = haveMatch || args[i] == "--match";
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      return Usage("unknown option " + args[i]);
    } else {
      return Usage("unexpected argument " + args[i]);
    }
  }
  if (game.empty()) return Usage("--game DIR is missing");
  // Checked first so that a mistyped folder is a usage error and not an empty listing.
  if (!IsDirectory(game)) return Usage("no game folder at " + game);
  const std::string pattern = KeyPattern(match);

  const TGameFileIndex index(game);
  TJsonWriter w(stdout);
  w.BeginObject();
  w.Key("game").String(game);
  w.Key("archives").BeginArray();
  for (const std::string& a : index.Archives()) w.String(a);
  w.EndArray();
  w.Key("files").BeginArray();
  for (const TGameFileEntry* e : index.List()) {
    // Keys hold no NUL byte (no game path does), so they pass to fnmatch whole.
    if (haveMatch && ::fnmatch(pattern.c_str(), std::string(e->Key).c_str(), FNM_NOESCAPE) != 0) continue;
    w.BeginObject();
    w.Key("name").String(e->Name);
    w.Key("source").String(index.SourceName(*e));
    w.Key("size").Unsigned(e->Size);
    w.EndObject();
  }
  w.EndArray();
  w.Key("errors").BeginArray();
  for (const std::string& e : index.Errors()) w.String(e);
  w.EndArray();
  w.EndObject();
  // Stops at the first failing step; the final fflush reports write errors that stdio would
  // otherwise still be holding back.
  const bool written = w.Flush() && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
  if (!written) {
    std::fputs("velkor-inspect files: writing the document to stdout failed\n", stderr);
    return 1;
  }
  return index.Errors().empty() ? 0 : 1;
}
