// The one hook through which the system shows a message meant for the user.
// The viewer installs a modal message box; tools and tests keep the default, which
// writes "CAPTION: TEXT" to stderr with each CR of the text written as a line feed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// Title of the application, also the caption of messages that have no caption of their own.
inline constexpr const char* kApplicationTitle = "Project Tesmar: Model Viewer";

using TMessageHook = std::function<void(const std::string& caption, const std::string& text)>;

// Replaces the hook; an empty function restores the default (stderr). Returns the previous hook.
TMessageHook SetMessageHook(TMessageHook hook);

// Shows one message through the current hook. Caption and text are passed unchanged.
void ShowMessageBox(const std::string& caption, const std::string& text);

// The default hook's formatting: "CAPTION: TEXT" with CR turned into LF, and a final LF; every
// other control byte of either is written as \xNN (PrintableText), so that a name from a file
// cannot send escape sequences to the terminal.
std::string FormatMessageForConsole(const std::string& caption, const std::string& text);

// Writes line and a line feed to to (stderr, stdout): the one way the tools print a message. Its
// control bytes but line feeds and tabs are written as \xNN (PrintableText).
void PrintMessageLine(std::FILE* to, const std::string& line);

// While it lives, passes at most limit messages on to the hook that was current when it was
// made, and counts the rest; when it goes, the hook is restored and, when any were held back,
// shows one more message (caption kApplicationTitle): "N more messages of this command were not
// shown." So a command that meets thousands of faults in one downloaded file shows a few boxes,
// not thousands. Limits nest: an inner one passes its messages to the outer one.
class TMessageLimit {
 public:
  explicit TMessageLimit(std::size_t limit);
  ~TMessageLimit();
  TMessageLimit(const TMessageLimit&) = delete;
  TMessageLimit& operator=(const TMessageLimit&) = delete;

 private:
  TMessageHook Previous;
  std::size_t Left;
  std::size_t HeldBack = 0;
};
