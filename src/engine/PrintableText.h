// Bytes from a file (an animation's or surface's name, an archive member's name, a header's
// identifier) as a message writes them: a downloaded name must not reach a terminal as its
// escape sequences (ESC, BEL, CSI), which clear the screen or set the window's title.
#pragma once

#include <string>
#include <string_view>

// Returns bytes with every control byte written as \xNN (two upper-case hex digits): bytes below
// 0x20 except those listed in keep, DEL (0x7F), the C1 controls U+0080 to U+009F encoded in UTF-8
// (each of their two bytes), and every byte at or above 0x80 that is not part of a valid UTF-8
// sequence. Printable ASCII and valid UTF-8 text stay as they are. A backslash stays itself, so a
// message reads as the name with its control bytes spelled out. Safe on any bytes.
std::string PrintableText(std::string_view bytes, std::string_view keep = {});
