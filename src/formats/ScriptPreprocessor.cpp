/*
 * Turns a script and the files it includes into one flat token list. Run stores the first text and
 * hands it to ProcessFile, which sends directive lines to Directive and other words to Emit;
 * Include calls ProcessFile again for the file it read, so included tokens land exactly where the
 * directive stood. Macros and open conditionals are shared by all files of a run, so a definition
 * made in an included file holds after it. A false return travels up through every level and ends
 * the run, with the reason in Error.
 */
#include "formats/ScriptPreprocessor.h"

#include <algorithm>
#include <unordered_map>

#include "files/GameFileIndex.h"
#include "files/GamePath.h"
#include "formats/BoundedFileRead.h"
#include "formats/ScriptTokens.h"

namespace {

// The lexer of one file with one token put back: a directive ends where the next line begins.
class TTokenSource {
 public:
  explicit TTokenSource(std::string_view text) : Lexer(text) {}
  bool Next(TScriptToken& t) {
    if (HasPending) {
      t = Pending;
      HasPending = false;
      return true;
    }
    return Lexer.Next(t);
  }
  // There is one slot, so a second token put back before the next call of Next would overwrite the
  // first.
  void PushBack(const TScriptToken& t) {
    Pending = t;
    HasPending = true;
  }

 private:
  TScriptLexer Lexer;
  TScriptToken Pending;
  bool HasPending = false;
};

// One open #if with its later branches. At most one branch is taken, and none when the surrounding
// lines are skipped.
struct TConditional {
  bool Taking = true;        // the lines of the branch now open are read
  bool AnyTaken = false;     // some branch of this #if has been read already
  bool ParentTaking = true;  // the lines around the #if are read
  std::uint32_t File = 0, Line = 0;
};

// Serves one run: the macros, counters and stacks are not reset, and results are written straight
// into Out, which is incomplete after a failure.
class TPreprocessor {
 public:
  TPreprocessor(const TGameFileIndex& files, const TScriptSourceLimits& limits, TPreprocessedScript& out)
      : Files(files), Limits(limits), Out(out) {}

  bool Run(std::string_view name, std::string_view text) {
    if (text.size() > Limits.MaxFileBytes) return Fail(std::string(name) + ": " + TooLargeText("script", Limits.MaxFileBytes));
    if (text.size() > Limits.MaxTotalBytes)
      return Fail(std::string(name) + ": more than " + std::to_string(Limits.MaxTotalBytes >> 20) + " MiB read in all");
    TGamePath path;
    const bool gamePath = SplitGamePath(name, path);
    Out.Files.push_back(gamePath ? path.Spelled : std::string(name));
    if (gamePath) FileIndex.emplace(path.Key, 0);
    // The text is copied here, so the caller's buffer may go away afterwards. Tokens view these
    // strings, and a deque does not move its elements when more are added at the end; a vector
    // could leave the views dangling.
    Out.Texts.emplace_back(text);
    Out.BytesRead = text.size();
    Out.FileReads = 1;
    if (gamePath) Open.push_back(path.Key);
    MakeRoom(text.size());
    if (!ProcessFile(0, Out.Texts.back(), 1)) return false;
    // Checked only once everything is read, so an #if opened in an included file may be closed by
    // the file that includes it.
    if (!Conditionals.empty()) {
      const TConditional& c = Conditionals.back();
      return Fail(Where(c.File, c.Line) + ": an #if… that no #endif closes");
    }
    return true;
  }

  std::string Error;

 private:
  bool Fail(std::string why) {
    Error = std::move(why);
    return false;
  }

  std::string Where(std::uint32_t file, std::uint32_t line) const {
    return Out.Files[file] + " line " + std::to_string(line);
  }

  void Note(std::uint32_t file, std::uint32_t line, const std::string& what) {
    if (Out.Notes.size() < kMaxPreprocessorNotes) Out.Notes.push_back(Where(file, line) + ": " + what);
    ++Out.NoteCount;
  }

  // The innermost entry is enough, because Conditional folds the state of the surrounding lines
  // into each Taking.
  bool Taking() const { return Conditionals.empty() || Conditionals.back().Taking; }

  // Room for the tokens of a text of bytes more (a word and its blank take some three bytes or
  // more), grown at least twofold, so that the tokens are not copied again for every include.
  void MakeRoom(std::size_t bytes) {
    const std::size_t wanted = std::min(Out.Tokens.size() + bytes / 3, Limits.MaxTokens);
    if (wanted > Out.Tokens.capacity()) Out.Tokens.reserve(std::max(wanted, 2 * Out.Tokens.capacity()));
  }

  bool ProcessFile(std::uint32_t file, std::string_view text, std::uint32_t depth) {
    TTokenSource source(text);
    TScriptToken t;
    while (source.Next(t)) {
      if (t.FirstOnLine && !t.Quoted && t.Text == "#") {
        std::vector<TScriptToken> args;
        TScriptToken u;
        while (source.Next(u)) {
          // The first token of the next line has been read by now. It is put back because it may
          // itself be a \"#\" that starts a directive.
          if (u.Line != t.Line || u.FirstOnLine) {
            source.PushBack(u);
            break;
          }
          args.push_back(u);
        }
        // Directives are handled even in skipped lines, since nested #if and #endif must still be
        // paired there.
        if (!Directive(file, t.Line, args, depth)) return false;
        continue;
      }
      if (!Taking()) continue;
      if (!Emit(t.Text, t.Quoted, file, t.Line, 0)) return false;
    }
    return true;
  }

  // The token's fields come one by one rather than as a token put together on the stack: loading
  // such a token whole right after its fields were stored stalls the processor on every word.
  bool Emit(std::string_view text, bool quoted, std::uint32_t file, std::uint32_t line, std::uint32_t depth) {
    if (!quoted && !Macros.empty()) {
      const auto found = Macros.find(std::string(text));
      // A macro already being expanded is left as a plain word, which ends cycles. With A defined
      // as B and B as A, the word A gives B, then A again, which is emitted unchanged.
      if (found != Macros.end() && std::find(Active.begin(), Active.end(), text) == Active.end()) {
        if (depth >= Limits.MaxMacroDepth)
          return Fail(Where(file, line) + ": macros nested deeper than " + std::to_string(Limits.MaxMacroDepth));
        // The token limit alone would not bound the work: macros that double one another down to
        // an empty body multiply expansions without emitting a word.
        if (++Expansions > Limits.MaxExpansions)
          return Fail(Where(file, line) + ": more than " + std::to_string(Limits.MaxExpansions) + " macro expansions");
        // No directive runs during an expansion, so the body stays as it is.
        Active.push_back(found->first);
        const std::vector<TPreprocessedToken>& body = found->second;
        // Words of the body carry the file and line of the #define, so messages about them point
        // there and not at the place of use.
        for (const TPreprocessedToken& b : body)
          if (!Emit(b.Text, b.Quoted, b.File, b.Line, depth + 1)) return false;
        Active.pop_back();
        return true;
      }
    }
    if (Out.Tokens.size() >= Limits.MaxTokens)
      return Fail(Where(file, line) + ": more than " + std::to_string(Limits.MaxTokens) + " words");
    TPreprocessedToken& t = Out.Tokens.emplace_back();
    t.Text = text;
    t.Quoted = quoted;
    t.File = file;
    t.Line = line;
    return true;
  }

  // The value of an #if or #elif condition: one integer, or one macro standing for one.
  bool ConditionValue(std::uint32_t file, std::uint32_t line, const std::vector<TScriptToken>& args) {
    std::int32_t value = 0;
    // args[0] is the directive's name, so two tokens mean exactly one operand.
    if (args.size() == 2 && !args[1].Quoted) {
      std::string_view word = args[1].Text;
      const auto macro = Macros.find(std::string(word));
      // Only one step is followed: with X defined as Y and Y as 1, \"#if X\" sees the word Y,
      // which is no number, and counts as 0.
      if (macro != Macros.end() && macro->second.size() == 1) word = macro->second[0].Text;
      if (ParseScriptInt(word, value)) return value != 0;
    }
    Note(file, line, "an #if condition other than a number, taken as 0");
    return false;
  }

  bool Conditional(std::uint32_t file, std::uint32_t line, std::string_view name, const std::vector<TScriptToken>& args) {
    if (name == "ifdef" || name == "ifndef" || name == "if") {
      if (Conditionals.size() >= Limits.MaxConditionalDepth)
        return Fail(Where(file, line) + ": #if… nested deeper than " + std::to_string(Limits.MaxConditionalDepth));
      TConditional c;
      c.ParentTaking = Taking();
      c.File = file;
      c.Line = line;
      bool holds = false;
      if (name == "if") {
        // In skipped lines the condition is not evaluated, so it leaves no note.
        holds = c.ParentTaking && ConditionValue(file, line, args);
      } else {
        const bool defined = args.size() >= 2 && Macros.count(std::string(args[1].Text)) != 0;
        // True for #ifdef with a defined name and for #ifndef with an undefined one. Without a
        // name nothing is defined, so #ifndef holds.
        holds = (name == "ifdef") == defined;
      }
      c.Taking = c.ParentTaking && holds;
      // Traced for \"#if 0, #elif 1, #else\": the #if leaves both flags false, the #elif sets
      // both, and the #else then finds AnyTaken set and is skipped.
      c.AnyTaken = c.Taking;
      Conditionals.push_back(c);
      return true;
    }
    if (Conditionals.empty()) return Fail(Where(file, line) + ": #" + std::string(name) + " without #if");
    TConditional& c = Conditionals.back();
    if (name == "endif") {
      Conditionals.pop_back();
    } else if (name == "else") {
      c.Taking = c.ParentTaking && !c.AnyTaken;
      // Set even when this branch was skipped, so that an #elif or #else after it is not read.
      c.AnyTaken = true;
    } else {  // elif
      // The order matters: once a branch has been taken, the condition is not evaluated and cannot
      // add a note.
      c.Taking = c.ParentTaking && !c.AnyTaken && ConditionValue(file, line, args);
      c.AnyTaken = c.AnyTaken || c.Taking;
    }
    return true;
  }

  bool Directive(std::uint32_t file, std::uint32_t line, const std::vector<TScriptToken>& args, std::uint32_t depth) {
    if (args.empty()) return true;
    const std::string_view name = args[0].Text;
    if (name == "ifdef" || name == "ifndef" || name == "if" || name == "elif" || name == "else" || name == "endif")
      return Conditional(file, line, name, args);
    // Must come after the conditionals and before the rest, so that skipped lines neither include
    // files nor change macros.
    if (!Taking()) return true;
    if (name == "include") return Include(file, line, args, depth);
    if (name == "define") return Define(file, line, args);
    if (name == "undef") {
      if (args.size() >= 2) Macros.erase(std::string(args[1].Text));
      return true;
    }
    Note(file, line, "#" + std::string(name).substr(0, 64) + " skipped");
    return true;
  }

  bool Define(std::uint32_t file, std::uint32_t line, const std::vector<TScriptToken>& args) {
    if (args.size() < 2 || args[1].Quoted || args[1].Text.empty()) {
      Note(file, line, "#define without a name skipped");
      return true;
    }
    const std::string_view name = args[1].Text;
    // Only a parenthesis inside the name's own token marks parameters.
    if (name.find('(') != std::string_view::npos) {
      Note(file, line, "#define of a macro with parameters skipped");
      return true;
    }
    std::vector<TPreprocessedToken> body;
    for (std::size_t i = 2; i < args.size(); ++i) body.push_back({args[i].Text, args[i].Quoted, file, line});
    // Defining a known name again replaces its body and does not count towards the limit. With a
    // limit of 4096, the 4097th distinct name is refused.
    const auto [slot, added] = Macros.try_emplace(std::string(name));
    if (added && Macros.size() > Limits.MaxDefines) {
      Macros.erase(slot);
      return Fail(Where(file, line) + ": more than " + std::to_string(Limits.MaxDefines) + " macros");
    }
    slot->second = std::move(body);
    return true;
  }

  bool Include(std::uint32_t file, std::uint32_t line, const std::vector<TScriptToken>& args, std::uint32_t depth) {
    if (args.size() < 2) return Fail(Where(file, line) + ": #include without a file name");
    std::string_view named = args[1].Text;
    if (!args[1].Quoted && named.size() >= 2 && named.front() == '<' && named.back() == '>') named = named.substr(1, named.size() - 2);
    const std::string shown = "#include \"" + std::string(named.substr(0, 256)) + "\"";
    TGamePath path;
    if (!SplitGamePath(named, path)) return Fail(Where(file, line) + ": " + shown + " names no game file");
    // Only files still open are refused, so including the same file twice in a row is allowed, and
    // it is read and counted each time.
    if (std::find(Open.begin(), Open.end(), path.Key) != Open.end())
      return Fail(Where(file, line) + ": " + shown + " includes a file that is including it");
    // The first file has depth 1, so with a limit of 16 a file at depth 16 may not include
    // another.
    if (depth >= Limits.MaxIncludeDepth)
      return Fail(Where(file, line) + ": " + shown + " nests includes deeper than " + std::to_string(Limits.MaxIncludeDepth));
    const TGameFileEntry* e = Files.Find(path.Spelled);
    if (e == nullptr) return Fail(Where(file, line) + ": " + shown + ": no such file in the game");
    // The size in the index is tested first so that an oversized file is not read at all; the
    // bytes actually read are tested again below.
    if (e->Size > Limits.MaxFileBytes)
      return Fail(Where(file, line) + ": " + shown + ": " + TooLargeText("script", Limits.MaxFileBytes));
    if (Out.FileReads >= Limits.MaxFileReads)
      return Fail(Where(file, line) + ": " + shown + ": more than " + std::to_string(Limits.MaxFileReads) + " files read");
    if (Out.BytesRead + e->Size > Limits.MaxTotalBytes)
      return Fail(Where(file, line) + ": " + shown + ": more than " + std::to_string(Limits.MaxTotalBytes >> 20) +
                  " MiB read in all");
    TGameFileRead read = Files.Read(*e);
    if (!read.Ok()) return Fail(Where(file, line) + ": " + shown + ": " + read.Error);
    if (read.Bytes.size() > Limits.MaxFileBytes || Out.BytesRead + read.Bytes.size() > Limits.MaxTotalBytes)
      return Fail(Where(file, line) + ": " + shown + ": " + TooLargeText("script", Limits.MaxFileBytes));
    Out.BytesRead += read.Bytes.size();
    ++Out.FileReads;
    // A repeated file keeps its first index in Files but gets a new entry in Texts, so the two
    // lists do not run in parallel.
    const auto [slot, added] = FileIndex.try_emplace(path.Key, static_cast<std::uint32_t>(Out.Files.size()));
    if (added) Out.Files.emplace_back(e->Name);
    Out.Texts.emplace_back(read.Bytes.begin(), read.Bytes.end());
    MakeRoom(read.Bytes.size());
    Open.push_back(path.Key);
    // The view stays valid while nested includes append further texts to the deque.
    const bool ok = ProcessFile(slot->second, Out.Texts.back(), depth + 1);
    Open.pop_back();
    return ok;
  }

  const TGameFileIndex& Files;
  const TScriptSourceLimits& Limits;
  TPreprocessedScript& Out;
  std::unordered_map<std::string, std::vector<TPreprocessedToken>> Macros;
  std::unordered_map<std::string, std::uint32_t> FileIndex;  // key → index into Out.Files
  std::vector<std::string> Open;                             // keys of the files being read
  std::vector<std::string_view> Active;                      // macros being expanded
  std::vector<TConditional> Conditionals;
  std::uint64_t Expansions = 0;
};

}  // namespace

std::string TPreprocessedScript::Where(const TPreprocessedToken& t) const {
  // An index outside Files, as in a token of another result, gives \"?\" instead of reading past
  // the list.
  const std::string file = t.File < Files.size() ? Files[t.File] : std::string("?");
  return file + " line " + std::to_string(t.Line);
}

bool PreprocessScriptText(const TGameFileIndex& files, std::string_view name, std::string_view text,
                          TPreprocessedScript& out, std::string& error, const TScriptSourceLimits& limits) {
  // Cleared before the text is read, so neither name nor text may view strings held by out.
  out = TPreprocessedScript{};
  TPreprocessor pre(files, limits, out);
  if (pre.Run(name, text)) return true;
  // Drops the tokens and notes gathered before the failure. On success error is left untouched.
  out = TPreprocessedScript{};
  error = pre.Error;
  return false;
}

bool PreprocessGameScript(const TGameFileIndex& files, std::string_view gamePath, TPreprocessedScript& out,
                          std::string& error, const TScriptSourceLimits& limits) {
  out = TPreprocessedScript{};
  const TGameFileEntry* e = files.Find(gamePath);
  if (e == nullptr) {
    error = std::string(gamePath) + ": no such file in the game";
    return false;
  }
  if (e->Size > limits.MaxFileBytes) {
    error = std::string(gamePath) + ": " + TooLargeText("script", limits.MaxFileBytes);
    return false;
  }
  TGameFileRead read = files.Read(*e);
  if (!read.Ok()) {
    error = read.Error;
    return false;
  }
  const std::string text(read.Bytes.begin(), read.Bytes.end());
  // The index's own spelling of the name is passed on, so messages and Files[0] show that and not
  // the caller's. The local text may end here, as the result keeps a copy.
  return PreprocessScriptText(files, e->Name, text, out, error, limits);
}
