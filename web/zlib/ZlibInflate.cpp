#include <zlib.h>

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace {

// The page's inflaters, one per open stream: a pako Inflate of raw data whose output waits in
// a queue until the caller has room for it, and its error message once it failed.
EM_JS(int, InflaterOpen, (), {
  const pako = globalThis.pako || (typeof require === 'function' ? require('pako') : undefined);
  if (!pako) return 0;
  const table = globalThis.velkorInflaters || (globalThis.velkorInflaters = { next: 1, open: new Map() });
  const inflater = new pako.Inflate({ raw: true, chunkSize: 16384 });
  const entry = { inflater, queue: [], at: 0, ended: false, error: "" };
  inflater.onData = (chunk) => entry.queue.push(chunk);
  inflater.onEnd = (status) => {
    entry.ended = true;
    if (status !== 0) entry.error = inflater.strm.msg || "compression error";
  };
  const id = table.next++;
  table.open.set(id, entry);
  return id;
});

// Feeds n bytes at input to the inflater; returns how many it took (fewer once the data ended).
EM_JS(int, InflaterPush, (int id, const unsigned char* input, int n), {
  const entry = globalThis.velkorInflaters.open.get(id);
  if (entry.ended) return 0;
  entry.inflater.push(HEAPU8.subarray(input, input + n), false);
  return entry.ended ? n - entry.inflater.strm.avail_in : n;
});

// Moves up to room bytes of waiting output to output; returns how many.
EM_JS(int, InflaterTake, (int id, unsigned char* output, int room), {
  const entry = globalThis.velkorInflaters.open.get(id);
  let taken = 0;
  while (taken < room && entry.queue.length > 0) {
    const chunk = entry.queue[0];
    const n = Math.min(room - taken, chunk.length - entry.at);
    HEAPU8.set(chunk.subarray(entry.at, entry.at + n), output + taken);
    taken += n;
    entry.at += n;
    if (entry.at === chunk.length) {
      entry.queue.shift();
      entry.at = 0;
    }
  }
  return taken;
});

// 0 while data is expected, 1 at its end with no output waiting, 2 with output waiting, -1 on
// an error, whose message goes to message (size bytes).
EM_JS(int, InflaterStatus, (int id, char* message, int size), {
  const entry = globalThis.velkorInflaters.open.get(id);
  if (entry.error) {
    stringToUTF8(entry.error, message, size);
    return -1;
  }
  if (entry.queue.length > 0) return 2;
  return entry.ended ? 1 : 0;
});

EM_JS(void, InflaterClose, (int id), { globalThis.velkorInflaters.open.delete(id); });

// Input goes to the inflater in pieces this large, so that the output waiting for room stays
// within about a megabyte (deflate expands a byte at most 1032-fold).
constexpr uInt kPushPiece = 1024;

char ErrorMessage[256];

}  // namespace

int inflateInit2(z_streamp strm, int windowBits) {
  if (windowBits != -MAX_WBITS) return Z_STREAM_ERROR;
  strm->state = InflaterOpen();
  strm->msg = nullptr;
  strm->total_in = strm->total_out = 0;
  return strm->state != 0 ? Z_OK : Z_MEM_ERROR;
}

int inflate(z_streamp strm, int) {
  if (strm->state == 0) return Z_STREAM_ERROR;
  bool progress = false;
  for (;;) {
    const int given = InflaterTake(strm->state, strm->next_out, static_cast<int>(strm->avail_out));
    if (given > 0) {
      progress = true;
      strm->next_out += given;
      strm->avail_out -= static_cast<uInt>(given);
      strm->total_out += static_cast<uLong>(given);
    }
    const int status = InflaterStatus(strm->state, ErrorMessage, sizeof ErrorMessage);
    if (status < 0) {
      strm->msg = ErrorMessage;
      return Z_DATA_ERROR;
    }
    if (status == 1) return Z_STREAM_END;
    if (status == 2 || strm->avail_out == 0) return progress ? Z_OK : Z_BUF_ERROR;  // output waits for room
    if (strm->avail_in == 0) return progress ? Z_OK : Z_BUF_ERROR;
    const uInt piece = std::min(strm->avail_in, kPushPiece);
    const int taken = InflaterPush(strm->state, strm->next_in, static_cast<int>(piece));
    if (taken > 0) progress = true;
    strm->next_in += taken;
    strm->avail_in -= static_cast<uInt>(taken);
    strm->total_in += static_cast<uLong>(taken);
  }
}

int inflateEnd(z_streamp strm) {
  if (strm->state != 0) InflaterClose(strm->state);
  strm->state = 0;
  return Z_OK;
}

uLong crc32(uLong crc, const Bytef* buf, uInt len) {
  static const std::array<uLong, 256> table = [] {
    std::array<uLong, 256> t{};
    for (uLong n = 0; n < 256; ++n) {
      uLong c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  if (buf == nullptr) return 0;
  crc = ~crc & 0xFFFFFFFFUL;
  for (uInt i = 0; i < len; ++i) crc = table[(crc ^ buf[i]) & 0xFF] ^ (crc >> 8);
  return ~crc & 0xFFFFFFFFUL;
}
