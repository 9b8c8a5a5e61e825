#include "engine/Messages.h"

#include <cstdio>
#include <utility>

#include "engine/PrintableText.h"

namespace {
TMessageHook& CurrentHook() {
  static TMessageHook hook;
  return hook;
}

// Where a message goes while no hook is set.
void WriteToConsole(const std::string& caption, const std::string& text) {
  const std::string line = FormatMessageForConsole(caption, text);
  std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

TMessageHook SetMessageHook(TMessageHook hook) {
  return std::exchange(CurrentHook(), std::move(hook));
}

std::string FormatMessageForConsole(const std::string& caption, const std::string& text) {
  std::string lines = text;
  for (char& c : lines)
    if (c == '\r') c = '\n';
  return PrintableText(caption) + ": " + PrintableText(lines, "\n\t") + "\n";
}

void PrintMessageLine(std::FILE* to, const std::string& line) {
  const std::string out = PrintableText(line, "\n\t") + "\n";
  std::fwrite(out.data(), 1, out.size(), to);
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (CurrentHook()) {
    CurrentHook()(caption, text);
    return;
  }
  WriteToConsole(caption, text);
}

TMessageLimit::TMessageLimit(std::size_t limit) : Left(limit) {
  // The hook in force now, made explicit so that messages let through go where they went.
  TMessageHook outer = CurrentHook() ? CurrentHook() : TMessageHook(WriteToConsole);
  Previous = SetMessageHook([this, outer](const std::string& caption, const std::string& text) {
    if (Left == 0) {
      ++HeldBack;
      return;
    }
    --Left;
    outer(caption, text);
  });
}

TMessageLimit::~TMessageLimit() {
  SetMessageHook(std::move(Previous));
  if (HeldBack == 0) return;
  try {
    ShowMessageBox(kApplicationTitle, std::to_string(HeldBack) + " more messages of this command were not shown.");
  } catch (...) {
    // A destructor must not throw; the count is lost with the memory to tell it.
  }
}
