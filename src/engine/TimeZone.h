// The local time zone of a program, settled once at start-up.
#pragma once

// Sets TZ to ":/etc/localtime" when it is unset; a TZ the user set is kept. Every program calls
// it first thing in main, before any other thread starts. While TZ is unset glibc's mktime
// looks at /etc/localtime again on every call, and libzip (the archive writer of fixtures and
// tools) calls mktime for the DOS time stamp of every member of an archive it opens. The
// value names the zone an unset TZ means (with no such file both mean UTC), so local times do
// not change; no program here prints them anyway.
void PinLocalTimeZone();
