// The About box's community link: the address that Label4 shows and opens, and the name
// of the user group that Label5 shows beside it. Kept here so they change in one place.
// The address is the program's own constant; nothing from outside ever reaches it.
#pragma once

// An address with a scheme (https:, file:) is opened as it is; one without is a file in the
// program's folder, or in the installed data folder share/velkor when the program folder has
// none (ProgramDataPath). The build writes the documentation beside the executables and the
// installation into share/velkor/doc, so the link opens something real on every machine.
inline constexpr const char* kCommunityAddress = "doc/index.html";
inline constexpr const char* kCommunityName = "the Velkor manual";
