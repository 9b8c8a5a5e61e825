#include "textures/JPGDecode.h"

#include <algorithm>

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <new>
#include <utility>

#include <jpeglib.h>
#include <jerror.h>  // the warning codes

#ifndef JCS_ALPHA_EXTENSIONS
#error "the JPEG decoder needs libjpeg-turbo's RGBA output (JCS_EXT_RGBA)"
#endif

namespace {

// libjpeg's own working memory (the coefficient buffers of a progressive file). Without a
// ceiling a hostile header could ask for gigabytes; 512 MB holds the largest accepted picture.
constexpr long kMaxLibjpegMemory = 512L * 1024 * 1024;

// A progressive file may hold any number of scans, each a pass over the whole coefficient
// buffer; a few hundred is far beyond any real file, and the cap keeps a hostile one from
// running for minutes.
constexpr int kMaxScans = 500;

// The scans of a file may together visit at most this many 8 x 8 blocks: 64 passes over one
// component of the largest accepted picture, several times what a real progressive file of
// that size needs. Each scan costs time in proportion to the blocks it covers, even one without
// data (libjpeg fills it in), so without this a few kilobytes of empty scans over a large
// picture would keep the decode busy for many seconds within the scan cap.
constexpr std::uint64_t kMaxScanBlocks = std::uint64_t{64} * (kMaxDecodedPixels / 64);

// libjpeg's error manager with the jump back into the decode. Pub comes first, so the pointer
// libjpeg holds to it is also a pointer to the whole.
struct TJPGErrorManager {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  // Output rows from which a sequential file may run out of data without failing: within its
  // last row of blocks the entropy decoder reads ahead past the data, so a file that lacks only
  // its end marker warns there. 0 means never (progressive files, and before decoding starts).
  JDIMENSION EndTolerantFromRow = 0;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TJPGErrorManager*>(cinfo->err)->Jump, 1);
}

// No message is ever printed. Data that ends early (the file cut short before its end marker,
// or a scan whose data stops at a marker) fails the decode: libjpeg would fill the rest in and
// report success, so a few hundred bytes could stand for a picture of any size. The exception is
// a sequential file whose data runs out only in its last row of blocks or after all of it: every
// row then holds decoded data, as in the real files that were saved without their end marker.
// Other warnings (a corrupt Huffman code) are ignored and the decode goes on.
void OutputMessage(j_common_ptr) {}
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages, not warnings
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF && cinfo->is_decompressor) {
    const auto d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const JDIMENSION from = reinterpret_cast<TJPGErrorManager*>(cinfo->err)->EndTolerantFromRow;
    if (from > 0 && d->output_scanline >= from) return;
  }
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) ErrorExit(cinfo);
}

// libjpeg's progress manager with the scan work counted so far. Pub comes first, so the
// pointer libjpeg holds to it is also a pointer to the whole.
struct TJPGProgress {
  jpeg_progress_mgr Pub;
  int LastScan = 0;             // the scan whose blocks were last counted
  std::uint64_t ScanBlocks = 0;  // blocks of every scan started so far
};

// Called before each step of the input; ends the decode through the error exit when the file
// has too many scans or its scans together cover too many blocks.
void ProgressMonitor(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const auto d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) ErrorExit(cinfo);
  auto* progress = reinterpret_cast<TJPGProgress*>(cinfo->progress);
  if (d->input_scan_number == progress->LastScan) return;
  progress->LastScan = d->input_scan_number;
  for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
    const jpeg_component_info* c = d->cur_comp_info[i];
    if (c != nullptr) progress->ScanBlocks += std::uint64_t{c->width_in_blocks} * c->height_in_blocks;
  }
  if (progress->ScanBlocks > kMaxScanBlocks) ErrorExit(cinfo);
}

enum class TJPGOutcome { Ok, BadHeader, BadData };

// Runs libjpeg over the file into out. A libjpeg error leaves this function through longjmp,
// so it holds no object with a destructor, and what it changes after setjmp and reads after
// the jump is volatile. Writes only out, which lives in the caller.
TJPGOutcome RunDecode(jpeg_decompress_struct& cinfo, TJPGErrorManager& err, TJPGProgress& progress,
                      const std::uint8_t* data, std::size_t size, TDecodedImage& out) {
  volatile bool headerRead = false;
  if (setjmp(err.Jump)) return headerRead ? TJPGOutcome::BadData : TJPGOutcome::BadHeader;

  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxLibjpegMemory;
  cinfo.progress = &progress.Pub;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));  // an empty buffer is an error
  jpeg_read_header(&cinfo, TRUE);
  headerRead = true;

  const std::uint64_t declared = std::uint64_t{cinfo.image_width} * cinfo.image_height;
  if (declared > kMaxDecodedPixels || declared > kMaxJPGPixelsPerByte * std::uint64_t{size})
    return TJPGOutcome::BadData;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  cinfo.dct_method = JDCT_FLOAT;
  cinfo.do_fancy_upsampling = TRUE;
  // The RGB conversion with the fourth byte filled with 255 by libjpeg itself: the same colours
  // as JCS_RGB, written straight in the layout the upload takes, with no second pass over the
  // pixels. Grey-scale comes out as equal R, G, B; CMYK has no such conversion and fails in
  // jpeg_start_decompress.
  cinfo.out_color_space = JCS_EXT_RGBA;
  cinfo.quantize_colors = FALSE;
  cinfo.buffered_image = FALSE;
  jpeg_start_decompress(&cinfo);

  const std::uint32_t width = cinfo.output_width;
  const std::uint32_t height = cinfo.output_height;
  if (cinfo.output_components != 4 ||
      static_cast<std::uint64_t>(width) * height > kMaxDecodedPixels || width == 0 || height == 0)
    return TJPGOutcome::BadData;
  const std::size_t stride = std::size_t{width} * 4;
  try {
    out.Pixels.resize(stride * height);
  } catch (const std::bad_alloc&) {
    return TJPGOutcome::BadData;
  }
  out.Width = width;
  out.Height = height;
  out.Channels = 4;

  // Scanline y is the picture's row y from the top; the buffer begins with the bottom row.
  // Room for up to 16 rows a call (a whole row group of a 4:2:0 file), so that libjpeg hands
  // over every row it has ready at once; rows it did not fill are asked for again.
  std::uint8_t* const pixels = out.Pixels.data();
  constexpr JDIMENSION kMaxRows = 16;
  JSAMPROW rows[kMaxRows];
  if (!cinfo.progressive_mode) {
    const JDIMENSION blockRows = static_cast<JDIMENSION>(cinfo.max_v_samp_factor) * DCTSIZE;
    err.EndTolerantFromRow = height > blockRows ? height - blockRows : 1;
  }
  while (cinfo.output_scanline < height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kMaxRows, height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + std::size_t{height - 1 - (first + i)} * stride;
    jpeg_read_scanlines(&cinfo, rows, count);
  }
  jpeg_finish_decompress(&cinfo);
  return TJPGOutcome::Ok;
}

}  // namespace

TDecodeResult DecodeJPG(const std::uint8_t* data, std::size_t size, const std::string& fileName, TDecodedImage& out) {
  jpeg_decompress_struct cinfo{};
  TJPGErrorManager err{};
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.output_message = OutputMessage;
  err.Pub.emit_message = EmitMessage;
  TJPGProgress progress{};
  progress.Pub.progress_monitor = ProgressMonitor;

  TDecodedImage picture;  // lives outside the function that jumps, so the jump skips no destructor
  const TJPGOutcome outcome = RunDecode(cinfo, err, progress, data, size, picture);
  jpeg_destroy_decompress(&cinfo);  // also after a jump; a no-op if creation itself failed
  switch (outcome) {
    case TJPGOutcome::Ok:
      out = std::move(picture);
      return TDecodeResult::Success();
    case TJPGOutcome::BadHeader:
      return TDecodeResult::Shown("BMP Unit", "Couldn't load JPG - \"" + fileName + "\"");
    case TJPGOutcome::BadData:
      break;
  }
  return TDecodeResult::Quiet();
}
