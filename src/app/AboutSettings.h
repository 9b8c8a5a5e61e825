// The About box's community link: the address that Label4 shows and opens, and the name
// of the user group that Label5 shows beside it. Kept here so they change in one place.
// The address is the program's own constant; nothing from outside ever reaches it.
#pragma once

// The reserved ".invalid" top-level domain can never resolve to someone else's site.
inline constexpr const char* kCommunityAddress = "https://velkor.invalid/community";
inline constexpr const char* kCommunityName = "Velkor users";
