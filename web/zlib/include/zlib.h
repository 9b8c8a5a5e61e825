// The part of zlib's interface the archive reader uses (raw inflate, CRC-32), for the web
// edition, which has no zlib: web/zlib/ZlibInflate.cpp inflates through pako, the JavaScript
// port of zlib bundled into the site, so members inflate (and fail) as zlib has them do.
#pragma once

#include <cstddef>

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;

#define Z_NULL 0
#define MAX_WBITS 15
#define Z_NO_FLUSH 0
#define Z_FINISH 4
#define Z_OK 0
#define Z_STREAM_END 1
#define Z_STREAM_ERROR (-2)
#define Z_DATA_ERROR (-3)
#define Z_MEM_ERROR (-4)
#define Z_BUF_ERROR (-5)

struct z_stream {
  const Bytef* next_in = nullptr;
  uInt avail_in = 0;
  uLong total_in = 0;
  Bytef* next_out = nullptr;
  uInt avail_out = 0;
  uLong total_out = 0;
  const char* msg = nullptr;
  int state = 0;  // the inflater's handle on the JavaScript side; 0 before init and after end
};
typedef z_stream* z_streamp;

// Only raw deflate data (windowBits -MAX_WBITS) is supported.
int inflateInit2(z_streamp strm, int windowBits);
int inflate(z_streamp strm, int flush);
int inflateEnd(z_streamp strm);
uLong crc32(uLong crc, const Bytef* buf, uInt len);
