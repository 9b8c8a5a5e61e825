/*
 * Turns the preprocessed tokens of an animation script into a TAnimationScript table and looks
 * names up in it. ReadAnimationScript and ParseAnimationScriptText preprocess first, then share
 * ParseAnimationScript, which runs one TScriptParser over the tokens. The parser descends from
 * sections to states, blocks, entries and lines, with EachInBlock walking the braces at each
 * level. Unknown input goes to Skip, which notes it and lets reading go on, while Fail ends the
 * parse: its false travels up to Run and the table is emptied. A block reader must start right
 * after its "{" was taken, because it keeps Last as the opening brace.
 */
#include "formats/AnimationScript.h"

#include <utility>

#include "engine/AsciiCase.h"
#include "formats/ScriptTokens.h"

namespace {

class TScriptParser : public TPreprocessedCursor {
 public:
  TScriptParser(const TPreprocessedScript& pre, TAnimationScript& out) : TPreprocessedCursor(pre), Out(out) {}

  bool Run() {
    while (const TPreprocessedToken* t = Take()) {
      if (Brace(t, '}')) {
        Skip(*t, "a \"}\" that closes nothing");
        continue;
      }
      if (Brace(t, '{')) {
        Skip(*t, "a block without a section name");
        if (!SkipBlock()) return false;
        continue;
      }
      // Drops this one word only: in "foo events {" foo is noted and events still opens its
      // section.
      if (!Brace(Peek(), '{')) {
        Skip(*t, "\"" + Shown(t->Text) + "\" where a section belongs");
        continue;
      }
      Take();
      bool ok = true;
      if (EqualIgnoringAsciiCase(t->Text, "defines")) {
        ok = Defines();
      } else if (EqualIgnoringAsciiCase(t->Text, "animations")) {
        ok = Animations();
      } else if (EqualIgnoringAsciiCase(t->Text, "events")) {
        ok = Blocks(Out.Events, "EVENTS");
      } else {
        // An unknown section is noted once, however much its block holds.
        Skip(*t, "the section " + Shown(t->Text) + " is not read");
        ok = SkipBlock();
      }
      if (!ok) return false;
    }
    return true;
  }


 private:
  // The counters go on growing when Notes is full. The preprocessor's notes are already in the
  // list and use the same room: after 30 of them, two more from here are kept.
  void Skip(const TPreprocessedToken& at, const std::string& what) {
    ++Out.SkippedCount;
    if (Out.Notes.size() < kMaxScriptNotes) Out.Notes.push_back(Pre.Where(at) + ": " + what + ", passed over");
    ++Out.NoteCount;
  }

  // One more record; false with the error past kMaxScriptRecords.
  bool Count(const TPreprocessedToken& at) {
    // Counts before comparing, so record 262144 still passes and the next one fails.
    if (++Records <= kMaxScriptRecords) return true;
    return Fail(&at, "more than " + std::to_string(kMaxScriptRecords) + " entries");
  }

  // The word of t lower-cased; false with the error for one longer than kMaxScriptWordBytes.
  bool Word(const TPreprocessedToken& t, std::string& out) {
    // A word of 64 bytes passes, one of 65 ends the whole parse rather than being cut short.
    if (t.Text.size() > kMaxScriptWordBytes || t.Text.find('\0') != std::string_view::npos)
      return Fail(&t, "a word longer than " + std::to_string(kMaxScriptWordBytes) + " bytes or holding a zero byte");
    out = LowerAscii(std::string(t.Text));
    return true;
  }

  // The tokens after first that stand on its line, up to a brace; first itself first.
  std::vector<const TPreprocessedToken*> RestOfLine(const TPreprocessedToken* first) {
    // Expects first to be taken already. The file is compared as well as the line number, since a
    // token from an include can carry the same number.
    std::vector<const TPreprocessedToken*> line{first};
    while (const TPreprocessedToken* t = Peek()) {
      if (IsBrace(t) || t->File != first->File || t->Line != first->Line) break;
      line.push_back(Take());
    }
    return line;
  }

  // After a "{": everything up to its matching "}".
  bool SkipBlock() {
    // Kept for the error, which then points at the brace left open and not at the end of the file.
    const TPreprocessedToken* open = Last;
    std::size_t depth = 1;
    // The opening brace counts as depth 1, so "a { b } }" goes 1, 2, 1, 0 and stops on the
    // matching "}".
    while (depth > 0) {
      const TPreprocessedToken* t = Take();
      if (t == nullptr) return Fail(open, "the file ends before this block's \"}\"");
      if (Brace(t, '{')) ++depth;
      if (Brace(t, '}')) --depth;
    }
    return true;
  }

  // The next token of a block, which must come before the file ends; null with the error.
  const TPreprocessedToken* Inside(const TPreprocessedToken* open, std::string_view what) {
    const TPreprocessedToken* t = Take();
    if (t == nullptr) Fail(open, "the file ends before the \"}\" of " + std::string(what));
    return t;
  }

  // A "{" where the reader expects a name: its block passed over.
  bool SkipNameless(const TPreprocessedToken& t) {
    Skip(t, "a block without a name");
    return SkipBlock();
  }

  // After a "{": calls entry(t) with each token that begins something inside the block, up to its
  // "}" (true); blocks without a name are passed over. False with the error when entry fails or
  // the file ends first.
  template <typename Entry>
  bool EachInBlock(std::string_view what, Entry&& entry) {
    // The recursion rests on each entry taking its nested blocks whole. A "}" left behind by entry
    // would be read as the end of this block.
    const TPreprocessedToken* open = Last;
    while (true) {
      const TPreprocessedToken* t = Inside(open, what);
      if (t == nullptr) return false;
      if (Brace(t, '}')) return true;
      if (Brace(t, '{')) {
        if (!SkipNameless(*t)) return false;
        continue;
      }
      if (!entry(t)) return false;
    }
  }

  // DEFINES: "set CONDITION NAME = values" lines.
  bool Defines() {
    return EachInBlock("DEFINES", [&](const TPreprocessedToken* t) {
      const std::vector<const TPreprocessedToken*> line = RestOfLine(t);
      // "set weapons twohanded = mp40 AND thompson" gives seven tokens with "=" at index 3 and the
      // values from index 4. A line ending at the "=" passes too and makes a set without values.
      // The line is already taken, so a refused one is dropped whole.
      if (!EqualIgnoringAsciiCase(t->Text, "set") || line.size() < 4 || line[3]->Text != "=") {
        Skip(*t, "a line of DEFINES that is no \"set CONDITION NAME = …\"");
        return true;
      }
      if (!Count(*t)) return false;
      TScriptSet set;
      if (!Word(*line[1], set.Condition) || !Word(*line[2], set.Name)) return false;
      for (std::size_t i = 4; i < line.size(); ++i) {
        std::string value;
        if (!Word(*line[i], value)) return false;
        // Word has lower-cased the value, so this one comparison catches "AND" in any case.
        if (value == "and" || value.empty()) continue;
        if (!Count(*line[i])) return false;
        set.Values.push_back(std::move(value));
      }
      Out.Sets.push_back(std::move(set));
      return true;
    });
  }

  // ANIMATIONS: "STATE NAME { movements }".
  bool Animations() {
    return EachInBlock("ANIMATIONS", [&](const TPreprocessedToken* t) {
      const TPreprocessedToken* name = Peek();
      // The brace test keeps "STATE {" from taking the brace as a name; the code below then passes
      // over its block.
      if (EqualIgnoringAsciiCase(t->Text, "state") && name != nullptr && !IsBrace(name)) {
        Take();
        if (Brace(Peek(), '{')) {
          Take();
          if (!Count(*name)) return false;
          TScriptState state;
          // The state is built apart and added once its closing brace is reached, so States holds
          // finished ones only.
          if (!Word(*name, state.Name) || !Blocks(state.Movements, "STATE " + Shown(name->Text))) return false;
          Out.States.push_back(std::move(state));
          return true;
        }
      }
      // Also reached by "STATE NAME" without a "{", when the name is already taken: both words go
      // with a single note.
      Skip(*t, "\"" + Shown(t->Text) + "\" where a STATE belongs");
      if (Brace(Peek(), '{')) {
        Take();
        // Skipping the whole block keeps its inner words from being tried as states, and its "}"
        // from closing ANIMATIONS.
        return SkipBlock();
      }
      return true;
    });
  }

  // Named blocks of entries (movements, events) up to the "}" of the block they stand in.
  bool Blocks(std::vector<TScriptBlock>& into, const std::string& where) {
    // Serves movements and events alike, as both are names with entries. A repeated name gets a
    // block of its own, of which the lookups return the first.
    return EachInBlock(where, [&](const TPreprocessedToken* t) {
      if (!Brace(Peek(), '{')) {
        Skip(*t, "\"" + Shown(t->Text) + "\" without a block");
        return true;
      }
      Take();
      if (!Count(*t)) return false;
      TScriptBlock block;
      if (!Word(*t, block.Name) || !Entries(block)) return false;
      into.push_back(std::move(block));
      return true;
    });
  }

  // Tells a line from a condition line by its first word. "duration" and "sound" are left out, so
  // straight inside a movement or event a line has to begin with one of these three.
  static bool IsLineKeyword(const TPreprocessedToken& t) {
    return EqualIgnoringAsciiCase(t.Text, "legs") || EqualIgnoringAsciiCase(t.Text, "torso") ||
           EqualIgnoringAsciiCase(t.Text, "both");
  }

  // A block's entries: condition lines each followed by a block of lines; lines standing straight
  // in the block form an entry without conditions.
  bool Entries(TScriptBlock& block) {
    // An index and not a pointer, because later push_backs may move the entries. Lines without
    // conditions share the entry made by the first of them: "both a", then "firing { both b }",
    // then "both c" gives an entry with a and c, followed by the one for firing.
    std::size_t direct = SIZE_MAX;  // the entry of the lines without conditions, once met
    return EachInBlock(block.Name, [&](const TPreprocessedToken* t) {
      const std::vector<const TPreprocessedToken*> line = RestOfLine(t);
      if (IsLineKeyword(*t)) {
        TScriptLine read;
        if (!Line(line, read)) return false;
        if (read.Legs.empty() && read.Torso.empty()) return true;
        if (direct == SIZE_MAX) {
          if (!Count(*t)) return false;
          direct = block.Entries.size();
          block.Entries.push_back(TScriptEntry{{}, {}, t->Line});
        }
        block.Entries[direct].Lines.push_back(std::move(read));
        return true;
      }
      // RestOfLine has stopped at the brace or at the line's end, so the "{" may also stand on the
      // next line.
      if (!Brace(Peek(), '{')) {
        Skip(*t, "a condition line without its block");
        return true;
      }
      Take();
      if (!Count(*t)) return false;
      TScriptEntry entry;
      entry.Line = t->Line;
      if (!Conditions(line, entry.Conditions) || !EntryLines(entry)) return false;
      // Keeps the rule that an entry has at least one line; an empty one could be chosen and would
      // have nothing to play.
      if (entry.Lines.empty()) {
        Skip(*t, "a condition block that plays nothing");
        return true;
      }
      block.Entries.push_back(std::move(entry));
      return true;
    });
  }

  // The conditions of one line: NAME values, "," between them; "default" alone holds always.
  bool Conditions(const std::vector<const TPreprocessedToken*>& line, std::vector<TScriptCondition>& out) {
    TScriptCondition c;
    // Ends the condition being gathered. With no name yet it adds nothing, so doubled or trailing
    // commas do no harm. "default" is dropped here, which leaves the list empty, and an empty list
    // holds always.
    auto close = [&]() {
      if (!c.Name.empty() && c.Name != "default") out.push_back(std::move(c));
      c = TScriptCondition{};
    };
    // For "weapons twohanded, firing" the first word becomes the name and "twohanded," loses its
    // comma, becomes a value and closes the condition; firing then starts a second one, closed
    // after the loop.
    for (const TPreprocessedToken* t : line) {
      std::string word;
      if (!Word(*t, word)) return false;
      if (!word.empty() && word.front() == ',') {  // ",firing": the comma begins the next one
        close();
        word.erase(0, 1);
      }
      // Tested after a leading comma is cut off, so ",firing," closes the condition before it and
      // its own. A lone "," is empty by now and has closed once.
      const bool ends = !word.empty() && word.back() == ',';
      if (ends) word.pop_back();
      if (!word.empty() && word != "and") {
        if (!Count(*t)) return false;
        if (c.Name.empty()) {
          c.Name = std::move(word);
        } else {
          c.Values.push_back(std::move(word));
        }
      }
      if (ends) close();
    }
    close();
    return true;
  }

  // The lines of a condition block up to its "}".
  bool EntryLines(TScriptEntry& entry) {
    return EachInBlock("a condition block", [&](const TPreprocessedToken* t) {
      TScriptLine read;
      if (!Line(RestOfLine(t), read)) return false;
      // Line has already noted such a line, so it is dropped here without a second note.
      if (read.Legs.empty() && read.Torso.empty()) return true;
      if (!Count(*t)) return false;
      entry.Lines.push_back(std::move(read));
      return true;
    });
  }

  // One line: "legs A", "torso B", "both C", "duration N", "sound NAME"; other words are passed
  // over, and a line naming no animation is passed over whole.
  bool Line(const std::vector<const TPreprocessedToken*>& line, TScriptLine& out) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const TPreprocessedToken& key = *line[i];
      const bool valued = i + 1 < line.size();
      std::string value;
      // Only animation names go through Word. The word after a keyword is its value whatever it
      // says: "legs torso x" sets Legs to "torso" and passes over x.
      if (valued && IsLineKeyword(key) && !Word(*line[i + 1], value)) return false;
      if (valued && EqualIgnoringAsciiCase(key.Text, "legs")) {
        out.Legs = std::move(value);
      } else if (valued && EqualIgnoringAsciiCase(key.Text, "torso")) {
        out.Torso = std::move(value);
      } else if (valued && EqualIgnoringAsciiCase(key.Text, "both")) {
        // A later keyword overwrites an earlier one, so "both a torso b" ends with Legs a and
        // Torso b.
        out.Legs = out.Torso = std::move(value);
      } else if (valued && EqualIgnoringAsciiCase(key.Text, "duration")) {
        // A number that cannot be read or is negative counts as not given and does not fail the
        // line.
        if (!ParseScriptInt(line[i + 1]->Text, out.Duration) || out.Duration < 0) out.Duration = 0;
      } else if (valued && EqualIgnoringAsciiCase(key.Text, "sound")) {
        out.Sound = std::string(line[i + 1]->Text);
      } else {
        // A keyword at the line's end has no value and lands here too. Only the one word is
        // dropped, so reading resumes at the next.
        Skip(key, "\"" + Shown(key.Text) + "\" in a line");
        continue;
      }
      ++i;
    }
    if (out.Legs.empty() && out.Torso.empty()) Skip(*line.front(), "a line that plays no animation");
    return true;
  }

  // Filled in place while parsing, so a failed Run leaves it half full; ParseAnimationScript
  // clears it.
  TAnimationScript& Out;
  std::size_t Records = 0;
};

// The first match wins. The pointer leads into list and lasts only as long as that is neither
// changed nor destroyed.
template <typename T>
const T* FindNamed(const std::vector<T>& list, std::string_view name) {
  for (const T& x : list)
    if (EqualIgnoringAsciiCase(x.Name, name)) return &x;
  return nullptr;
}

}  // namespace

const TScriptState* FindScriptState(const TAnimationScript& script, std::string_view name) {
  return FindNamed(script.States, name);
}

const TScriptBlock* FindScriptMovement(const TScriptState& state, std::string_view name) {
  return FindNamed(state.Movements, name);
}

const TScriptBlock* FindScriptEvent(const TAnimationScript& script, std::string_view name) {
  return FindNamed(script.Events, name);
}

// Both names must match, as the same set name may stand under two conditions.
const TScriptSet* FindScriptSet(const TAnimationScript& script, std::string_view condition, std::string_view name) {
  for (const TScriptSet& s : script.Sets)
    if (EqualIgnoringAsciiCase(s.Condition, condition) && EqualIgnoringAsciiCase(s.Name, name)) return &s;
  return nullptr;
}

bool ParseAnimationScript(const TPreprocessedScript& pre, TAnimationScript& out, std::string& error) {
  out = TAnimationScript{};
  out.Source = pre.Files.empty() ? std::string() : pre.Files[0];
  out.BytesRead = pre.BytesRead;
  // Copied before the parser runs, so these notes come first and Skip sees how much room is left.
  for (const std::string& n : pre.Notes) out.Notes.push_back(n);
  out.NoteCount = pre.NoteCount;
  TScriptParser parser(pre, out);
  if (!parser.Run()) {
    out = TAnimationScript{};
    error = parser.Error;
    return false;
  }
  return true;
}

bool ReadAnimationScript(const TGameFileIndex& files, std::string_view gamePath, TAnimationScript& out,
                         std::string& error, const TScriptSourceLimits& limits) {
  // Emptied before preprocessing, since a failure there returns without reaching
  // ParseAnimationScript. The table keeps its own strings, so pre may go on return.
  out = TAnimationScript{};
  TPreprocessedScript pre;
  return PreprocessGameScript(files, gamePath, pre, error, limits) && ParseAnimationScript(pre, out, error);
}

bool ParseAnimationScriptText(const TGameFileIndex& files, std::string_view name, std::string_view text,
                              TAnimationScript& out, std::string& error, const TScriptSourceLimits& limits) {
  out = TAnimationScript{};
  TPreprocessedScript pre;
  return PreprocessScriptText(files, name, text, pre, error, limits) && ParseAnimationScript(pre, out, error);
}
