#include "engine/Messages.h"

#include <cstdio>
#include <utility>

namespace {
TMessageHook& CurrentHook() {
  static TMessageHook hook;
  return hook;
}
}  // namespace

TMessageHook SetMessageHook(TMessageHook hook) {
  return std::exchange(CurrentHook(), std::move(hook));
}

std::string FormatMessageForConsole(const std::string& caption, const std::string& text) {
  std::string out = caption + ": ";
  for (char c : text) out += (c == '\r') ? '\n' : c;
  out += '\n';
  return out;
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (CurrentHook()) {
    CurrentHook()(caption, text);
    return;
  }
  const std::string line = FormatMessageForConsole(caption, text);
  std::fwrite(line.data(), 1, line.size(), stderr);
}
