// The local time zone of a program, settled once at start-up.
#pragma once

// Sets TZ to ":/etc/localtime" when it is unset; a TZ the user set is kept. Every program calls
// it first thing in main, before any other thread starts. While TZ is unset glibc's mktime
// looks at /etc/localtime again on every call, and libzip calls mktime for the DOS time stamp
// of every archive member: without this, most of the time to index a game's archives. The
// value names the zone an unset TZ means (with no such file both mean UTC), so local times do
// not change; no program here prints them anyway.
void PinLocalTimeZone();
