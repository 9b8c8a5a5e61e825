// Reads the JSON output of the benchmark binaries (--benchmark_format=json, one file each) and
// prints one Markdown table: each figure next to its baseline from the same binary, the ratio
// of the two times, the target ratio and whether it is met. Above it, the machine the run
// was made on. Usage: bench_table RESULT.json...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// One benchmark's result, times in nanoseconds per iteration.
struct TResult {
  double RealNs = 0.0;
  double ItemsPerIteration = 0.0;  // 0 when the benchmark counts no items
  // Empty means the benchmark succeeded, and the code below tests this before it trusts the times.
  // When it is set, RealNs and ItemsPerIteration stay 0, because ReadResults fills in either the
  // message or the figures.
  std::string Error;               // the benchmark's own message when it failed or was skipped
};

// Decides only how timeCell in main prints a time: as it stands for Iteration, divided by the item
// count for Item, with a frame rate added for Frame. The ratio column uses the time per iteration
// in all three cases.
enum class TPer { Iteration, Item, Frame };

// Describes one line of the printed table. Name and BaselineName are looked up as keys in the
// results map, so they must equal the benchmark's name with any trailing "/real_time" removed. A
// name that matches nothing shows up as "not run". The pointers are stored as given, so they must
// point to strings that outlive the table, as literals do.
struct TRow {
  const char* Figure;
  const char* Name;
  const char* Baseline;      // nullptr: the figure has no baseline
  const char* BaselineName;
  TPer Per;
  // A figure listed in kTimeTargetsNs keeps 0 here. With both kinds of target, the verdict on the
  // ratio would overwrite the verdict on the time, and one row could be counted as missed twice.
  double Target;             // largest ratio allowed; 0 for no target
  // The library the baseline is, when it is one: its name and the version its benchmark binary
  // recorded ("peer:NAME" in the JSON context) head the baseline's cell.
  const char* Peer = nullptr;
};

// The figures in the order of the table. A "per item" row shows the time per counted item;
// its ratio is the same as the ratio per iteration since figure and baseline count the same
// items.
const std::vector<TRow> kRows = {
    {"Load MDC (1 MB, 250 frames, 19 surfaces)", "BM_LoadMDC", "read the file", "BM_ReadFileBaseline", TPer::Iteration, 3.0},
    {"Load MDC vs assimp", "BM_LoadMDCFromMemory", "from memory, no post-processing", "BM_AssimpReadMDCBaseline", TPer::Iteration, 1.0, "assimp"},
    {"UpdateFrames, per vertex", "BM_UpdateFrames", "copy the output bytes", "BM_CopyDecodedBytesBaseline", TPer::Item, 4.0},
    {"Load MD3 (1.4 MB, 250 frames, 19 surfaces)", "BM_LoadMD3", "read the file", "BM_ReadMD3FileBaseline", TPer::Iteration, 3.0},
    {"Load MD3 vs assimp", "BM_LoadMD3FromMemory", "from memory, no post-processing", "BM_AssimpReadMD3Baseline", TPer::Iteration, 1.0, "assimp"},
    {"UpdateFrames MD3, per vertex", "BM_UpdateFramesMD3", "copy the output bytes", "BM_CopyDecodedBytesBaseline", TPer::Item, 4.0},
    {"Pose + skin the body (53 bones, 875 vertices)", "BM_PoseAndSkin", "plain loop over the same weights", "BM_PlainSkinLoopBaseline", TPer::Iteration, 2.0},
    {"Pose + skin between two frames (lerp)", "BM_PoseAndSkinLerped", "plain loop over the same weights", "BM_PlainSkinLoopBaseline", TPer::Iteration, 0.0},
    {"Load MDX (4887 frames, 53 bones)", "BM_LoadMDX", "read the file", "BM_ReadMDXFileBaseline", TPer::Iteration, 3.0},
    {"Load MDM (875 vertices, 4 surfaces)", "BM_LoadMDM", "read the file", "BM_ReadMDMFileBaseline", TPer::Iteration, 0.0},
    {"Load the MDM on the MDX beside it", "BM_LoadMDMOnMDX", "read both files", "BM_ReadMDMAndMDXFilesBaseline", TPer::Iteration, 3.0},
    {"Open a character (body, head, 5 accessories, 232 animations in 10 MDX)", "BM_OpenCharacter", "read the files it reads", "BM_ReadCharacterFilesBaseline", TPer::Iteration, 3.0},
    {"Draw arrays, per triangle corner", "BM_BuildDrawArray", "write 80 bytes per corner", "BM_WriteCornersBaseline", TPer::Item, 3.0},
    {"Scripts: scan + cut (1 MB, 3000 blocks)", "BM_ScanAndCut", "read + split into lines", "BM_ReadAndSplitBaseline", TPer::Iteration, 3.0},
    {"Scripts: the same from a .pk3", "BM_ScanAndCutArchived", "unzip + split into lines", "BM_UnzipAndSplitBaseline", TPer::Iteration, 3.0},
    {"Scripts: parse every block, per block", "BM_ParseEveryBlock", nullptr, nullptr, TPer::Item, 0.0},
    {"Index a 30 000-member archive", "BM_IndexArchive", "zip_open + every name", "BM_ZipOpenBaseline", TPer::Iteration, 1.5, "libzip"},
    {"libzip zip_open with ZIP_CHECKCONS", "BM_ZipOpenCheckCons", "zip_open + every name", "BM_ZipOpenBaseline", TPer::Iteration, 0.0, "libzip"},
    {"Index 60 000 names colliding in libzip's hash", "BM_IndexHashFlood", "index 60 000 plain names", "BM_IndexHashFloodPlainBaseline", TPer::Iteration, 1.5},
    {"libzip zip_open of those 60 000 names", "BM_ZipOpenHashFlood", "zip_open, 60 000 plain names", "BM_ZipOpenHashFloodPlainBaseline", TPer::Iteration, 0.0, "libzip"},
    {"Game-path lookup, found, per lookup", "BM_LookupFound", "hash map, folded key", "BM_HashMapLookupBaseline", TPer::Item, 5.0},
    {"Game-path lookup, missing, per lookup", "BM_LookupMissing", "hash map, folded key", "BM_HashMapLookupBaseline", TPer::Item, 5.0},
    {"Load Model: 4 400 refs to a missing picture", "BM_MissingPictureModel", nullptr, nullptr, TPer::Iteration, 0.0},
    {"Script: 500 stages naming missing pictures", "BM_MissingPicturesScript", nullptr, nullptr, TPer::Iteration, 0.0},
    {"100 missing pictures, folder of 50 000", "BM_MissingPicturesBigFolder", nullptr, nullptr, TPer::Iteration, 0.0},
    {"Index that game folder (52 000 files)", "BM_IndexLookupFolder", nullptr, nullptr, TPer::Iteration, 0.0},
    {"Decode TGA plain 1024x1024", "BM_DecodeTGA_Plain24_LowerLeft", "copy the pixel bytes", "BM_TGAPlainCopyBaseline", TPer::Iteration, 3.0},
    {"Decode TGA RLE 1024x1024", "BM_DecodeTGA_RLE32_LowerLeft", "copy the pixel bytes", "BM_TGARLECopyBaseline", TPer::Iteration, 3.0},
    {"Decode BMP 1024x1024", "BM_DecodeBMP", "copy the pixel bytes", "BM_BMPCopyBaseline", TPer::Iteration, 3.0},
    {"Decode JPEG 1024x1024", "BM_DecodeJPG", "its own decode loop", "BM_JPGLibjpegBaseline", TPer::Iteration, 1.1, "libjpeg-turbo"},
    {"TGA plain 24-bit, lower left", "BM_DecodeTGA_Plain24_LowerLeft", "same bytes", "BM_StbTGA_Plain24_LowerLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA plain 24-bit, upper left", "BM_DecodeTGA_Plain24_UpperLeft", "same bytes", "BM_StbTGA_Plain24_UpperLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA plain 32-bit, lower left", "BM_DecodeTGA_Plain32_LowerLeft", "same bytes", "BM_StbTGA_Plain32_LowerLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA plain 32-bit, upper left", "BM_DecodeTGA_Plain32_UpperLeft", "same bytes", "BM_StbTGA_Plain32_UpperLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA RLE 24-bit, lower left", "BM_DecodeTGA_RLE24_LowerLeft", "same bytes", "BM_StbTGA_RLE24_LowerLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA RLE 24-bit, upper left", "BM_DecodeTGA_RLE24_UpperLeft", "same bytes", "BM_StbTGA_RLE24_UpperLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA RLE 32-bit, lower left", "BM_DecodeTGA_RLE32_LowerLeft", "same bytes", "BM_StbTGA_RLE32_LowerLeft", TPer::Iteration, 1.0, "stb_image"},
    {"TGA RLE 32-bit, upper left", "BM_DecodeTGA_RLE32_UpperLeft", "same bytes", "BM_StbTGA_RLE32_UpperLeft", TPer::Iteration, 1.0, "stb_image"},
    {"BMP 24-bit", "BM_DecodeBMP", "same bytes", "BM_StbBMP", TPer::Iteration, 1.0, "stb_image"},
    {"JPEG (quality 90, 4:2:0)", "BM_DecodeJPG", "same bytes", "BM_StbJPG", TPer::Iteration, 0.0, "stb_image"},
    {"Upload 1024x1024, no mipmaps", "BM_UploadNoMipmaps", nullptr, nullptr, TPer::Iteration, 0.0},
    {"Upload 1024x1024, mipmapped", "BM_UploadMipmapped", nullptr, nullptr, TPer::Iteration, 0.0},
    {"Load Model (head), pictures in the table", "BM_LoadModelAgain", "first Load Model, new pictures", "BM_LoadModelFirst", TPer::Iteration, 0.10},
    {"glTF export (250 frames, 19 surfaces)", "BM_ExportGlb", "decode every frame once", "BM_DecodeEveryFrameBaseline", TPer::Iteration, 0.0},
    {"Convert glTF -> MD3 (250 frames, 19 surfaces)", "BM_ConvertGlbToMD3", "export the model to glTF", "BM_ExportToGlbBaseline", TPer::Iteration, 3.0},
    {"Convert MD3 -> MDC (250 frames, read back)", "BM_ConvertMD3ToMDC", "read the MD3 (frames decoded) + write the MDC", "BM_ReadMD3WriteMDCBaseline", TPer::Iteration, 2.0},
    {"glTF skin export (232 animations, 53 bones)", "BM_ExportSkinBody", "pose every key once", "BM_PoseEveryKeyBaseline", TPer::Iteration, 0.0},
    {"glTF import (250 frames, 19 surfaces)", "BM_ImportGltf", "tinygltf alone parsing it", "BM_TinyGltfParseBaseline", TPer::Iteration, 2.0},
    {"Frames: sentinel", "BM_FramesSentinel", "empty scene", "BM_FramesEmptyScene", TPer::Frame, 0.0},
    {"Frames: lantern", "BM_FramesLantern", "empty scene", "BM_FramesEmptyScene", TPer::Frame, 0.0},
    {"Frames: sentinel + 5 attached accessories", "BM_FramesAssembledSentinel", "the sentinel alone", "BM_FramesSentinel", TPer::Frame, 1.25},
    {"Frames: posed, skinned body (875 vertices, 53 bones)", "BM_FramesSkinnedBody", "the sentinel (vertex model), both framed", "BM_FramesSentinelFramed", TPer::Frame, 1.0},
    {"Frames: skinned body + head + 5 accessories", "BM_FramesAssembledBody", "the skinned body alone", "BM_FramesSkinnedBody", TPer::Frame, 1.25},
};

// Figures whose target is a time of their own rather than a ratio to their baseline.
const std::map<std::string, double> kTimeTargetsNs = {
    {"BM_ExportGlb", 200e6},
    {"BM_ExportSkinBody", 2e9},
    // Names that find no file: well under a second each, whatever the model, script or folder.
    {"BM_MissingPictureModel", 100e6},
    {"BM_MissingPicturesScript", 100e6},
    {"BM_MissingPicturesBigFolder", 100e6},
};

double UnitToNs(const std::string& unit) {
  if (unit == "ns") return 1.0;
  if (unit == "us") return 1e3;
  if (unit == "ms") return 1e6;
  if (unit == "s") return 1e9;
  return 1.0;
}

// The format must take exactly one double, since v is the only argument passed. Text longer than
// 63 characters is cut to fit the buffer.
std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A duration in nanoseconds with the unit that keeps three or four figures.
std::string Duration(double ns) {
  // The limits are tested from the smallest unit up, so each line can rely on ns being at least
  // the limit before it. For example 9.5 gives "9.50 ns", 1500 gives "1.5 us" and 2500000 gives
  // "2.50 ms".
  if (ns < 1e3) return Format(ns < 10 ? "%.2f ns" : "%.1f ns", ns);
  if (ns < 1e6) return Format("%.1f us", ns / 1e3);
  if (ns < 1e9) return Format("%.2f ms", ns / 1e6);
  return Format("%.2f s", ns / 1e9);
}

// Ratios below 1 get a third decimal, because two would hide much of a small one: 0.0834 prints as
// "0.083x", while 1.5 prints as "1.50x".
std::string Ratio(double r) { return Format(r < 1.0 ? "%.3fx" : "%.2fx", r); }

// Adds every benchmark of one JSON file to results; the context goes to contexts.
bool ReadResults(const std::string& path, std::map<std::string, TResult>& results, std::vector<nlohmann::json>& contexts) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "bench_table: cannot open " << path << "\n";
    return false;
  }
  // The whole file is read into memory first, because the text has to be patched before the JSON
  // parser sees it.
  std::stringstream text;
  text << in.rdbuf();
  // The benchmark library writes a counter's undefined aggregate (the spread of a counter that
  // is always 0) as a bare NaN or infinity, which JSON does not have: such values become null.
  static const std::regex kNotANumber(R"((:\s*)-?(NaN|nan|Infinity|inf)\b)");
  // $1 puts back the colon and the blanks after it, so only the value changes: "cv": -nan becomes
  // "cv": null. Without this step the parser would reject the whole file because of one such
  // value.
  const std::string cleaned = std::regex_replace(text.str(), kNotANumber, "$1null");
  // The last argument turns exceptions off, so malformed text gives a discarded value that the
  // next test catches, and the caller can go on with the other files.
  const nlohmann::json doc = nlohmann::json::parse(cleaned, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    std::cerr << "bench_table: " << path << " is not benchmark JSON output\n";
    return false;
  }
  // Contexts are kept in the order of the files on the command line, which matters because
  // ContextValue returns the first match.
  if (doc.contains("context")) contexts.push_back(doc["context"]);
  // A file without a benchmark list still counts as read, and its context is kept.
  if (!doc.contains("benchmarks") || !doc["benchmarks"].is_array()) return true;
  // Holds the names whose median came from this file. It starts empty for each file while results
  // is shared, so a later file replaces what an earlier one stored under the same name, even a
  // median by a single run.
  std::set<std::string> medians;
  for (const nlohmann::json& b : doc["benchmarks"]) {
    if (!b.is_object() || !b.contains("name")) continue;
    // With repetitions the median stands for the benchmark; a single run stands for itself
    // unless a median of the same benchmark has been read.
    const bool median = b.value("run_type", "iteration") == "aggregate" && b.value("aggregate_name", "") == "median";
    // Drops the other aggregates, such as mean and standard deviation, which would otherwise be
    // stored as if they were runs. An entry with no run_type counts as a single run.
    if (!median && b.value("run_type", "iteration") != "iteration") continue;
    // An aggregate's own name carries a suffix such as "_median", while run_name does not. Using
    // run_name puts the median under the same key as the single runs it summarises.
    std::string name = median ? b.value("run_name", "") : b["name"].get<std::string>();
    if (name.empty()) continue;
    // "/real_time" marks a benchmark whose rates count real time instead of CPU time.
    const std::string realTag = "/real_time";
    // The name must be longer than the tag, so cutting the tag off cannot leave an empty key.
    // "BM_LoadMDC/real_time" becomes "BM_LoadMDC", the form kRows uses.
    const bool realBasis = name.size() > realTag.size() && name.compare(name.size() - realTag.size(), realTag.size(), realTag) == 0;
    if (realBasis) name.resize(name.size() - realTag.size());
    TResult r;
    // A failed benchmark is still stored, so that the table can say "failed" with its message
    // instead of "not run".
    if (b.value("error_occurred", false)) {
      r.Error = b.value("error_message", "failed");
    } else {
      const double scale = UnitToNs(b.value("time_unit", "ns"));
      r.RealNs = b.value("real_time", 0.0) * scale;
      // The item rate was computed against either real or CPU time, and the count can only be
      // recovered with that same time. The tag removed from the name above tells which one it was.
      const double basisNs = realBasis ? r.RealNs : b.value("cpu_time", 0.0) * scale;
      // Turns the rate back into a count: 2e9 items per second over 500000 ns is 2e9 * 500000 /
      // 1e9 = 1000000 items per iteration.
      if (b.contains("items_per_second")) r.ItemsPerIteration = b["items_per_second"].get<double>() * basisNs / 1e9;
    }
    // The outcome does not depend on whether the median comes before or after the single runs: it
    // overwrites them, and once its name is in medians they no longer replace it. With several
    // runs and no median, the last run read is kept.
    if (median) {
      results[name] = r;
      medians.insert(name);
    } else if (!medians.count(name)) {
      results[name] = r;
    }
  }
  return true;
}

// Takes the first "model name" line of Linux's /proc/cpuinfo. Where that file cannot be opened,
// the loop ends at once and the fallback text is returned.
std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      // Skips the blanks after the colon, so that only the model's own text is returned.
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  return "unknown CPU";
}

// Looks a key up in the contexts and returns the value from the first one that has it, so with
// several files the earliest on the command line wins. An empty string means no context has the
// key, and main uses that to leave parts of the heading out.
std::string ContextValue(const std::vector<nlohmann::json>& contexts, const char* key) {
  for (const nlohmann::json& c : contexts)
    if (c.is_object() && c.contains(key)) {
      const nlohmann::json& v = c[key];
      // Strings are taken out directly, because dump() would put JSON quotes around them. Numbers
      // and other values go through dump(), so 8 becomes "8".
      return v.is_string() ? v.get<std::string>() : v.dump();
    }
  return "";
}

// Pads every column to its widest cell so the Markdown also reads as plain text.
void PrintTable(const std::vector<std::vector<std::string>>& table) {
  // The header row sets the number of columns, so the table must have at least that row and no row
  // may be longer than it.
  std::vector<std::size_t> width(table[0].size(), 0);
  for (const auto& row : table)
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  auto print = [&](const std::vector<std::string>& row) {
    std::cout << "|";
    for (std::size_t c = 0; c < row.size(); ++c) std::cout << " " << row[c] << std::string(width[c] - row[c].size(), ' ') << " |";
    std::cout << "\n";
  };
  print(table[0]);
  std::cout << "|";
  // The two extra dashes cover the space printed on each side of a cell, which keeps the bars
  // aligned: a column 6 wide gets 8 dashes.
  for (std::size_t c = 0; c < width.size(); ++c) std::cout << std::string(width[c] + 2, '-') << "|";
  std::cout << "\n";
  for (std::size_t r = 1; r < table.size(); ++r) print(table[r]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: bench_table RESULT.json...\n";
    return 2;
  }
  std::map<std::string, TResult> results;
  std::vector<nlohmann::json> contexts;
  // The return value is not used: a file that cannot be read has already been reported on stderr,
  // and the table is made from the rest.
  for (int i = 1; i < argc; ++i) ReadResults(argv[i], results, contexts);

  std::cout << "Machine: " << CpuModel() << ", " << ContextValue(contexts, "num_cpus") << " CPUs";
  const std::string mhz = ContextValue(contexts, "mhz_per_cpu");
  // A clock speed reported as 0 is left out like an absent one. The comparison is with text
  // because ContextValue returns numbers as strings.
  if (!mhz.empty() && mhz != "0") std::cout << " at " << mhz << " MHz";
  const std::string gl = ContextValue(contexts, "gl_renderer");
  if (!gl.empty()) std::cout << "; OpenGL " << ContextValue(contexts, "gl_version") << " on " << gl;
  std::cout << "\n";
  const std::string date = ContextValue(contexts, "date");
  if (!date.empty()) std::cout << "Run: " << date << "\n";
  std::cout << "\n";

  // The code below fills cells by index, so the order and number of these titles must stay in step
  // with cells[0] to cells[6].
  std::vector<std::vector<std::string>> table = {{"figure", "time", "baseline", "baseline time", "ratio", "target", "met?"}};
  // Counts targets that were exceeded and also those that could not be checked because a result is
  // missing or failed.
  int missed = 0;
  for (const TRow& row : kRows) {
    // A column that does not apply to a row keeps its dash, which sets it apart from "not run" and
    // "not measured".
    std::vector<std::string> cells(7, "-");
    cells[0] = row.Figure;
    if (row.Baseline) cells[2] = row.Baseline;
    if (row.Peer) {
      // Builds the context key under which the benchmark binary recorded the library's version,
      // such as "peer:assimp".
      const std::string version = ContextValue(contexts, (std::string("peer:") + row.Peer).c_str());
      cells[2] = std::string(row.Peer) + " " + (version.empty() ? "(version not recorded)" : version) +
                 (row.Baseline ? std::string(", ") + row.Baseline : std::string());
    }
    const auto fig = results.find(row.Name);
    // An empty optional means the benchmark is in none of the files read. One that ran and failed
    // is present with its Error set, and timeCell words the two cases differently.
    const std::optional<TResult> figure = fig == results.end() ? std::nullopt : std::optional<TResult>(fig->second);
    std::optional<TResult> base;
    if (row.BaselineName) {
      const auto b = results.find(row.BaselineName);
      if (b != results.end()) base = b->second;
    }
    auto timeCell = [&](const std::optional<TResult>& r) -> std::string {
      if (!r) return "not run";
      if (!r->Error.empty()) return "failed: " + r->Error;
      if (row.Per == TPer::Item) {
        // Guards the division below for a benchmark that counted no items.
        if (r->ItemsPerIteration <= 0.0) return "no items";
        // 2000000 ns for 1000000 items prints as "2.00 ns".
        return Duration(r->RealNs / r->ItemsPerIteration);
      }
      // Takes one iteration as one frame, so 4000000 ns gives "4.00 ms (250 fps)".
      if (row.Per == TPer::Frame) return Duration(r->RealNs) + Format(" (%.0f fps)", 1e9 / r->RealNs);
      return Duration(r->RealNs);
    };
    cells[1] = timeCell(figure);
    if (row.BaselineName) cells[3] = timeCell(base);
    if (row.Target > 0.0) cells[5] = Format(row.Target < 1.0 ? "<= %.2fx" : "<= %.1fx", row.Target);
    // A time target is checked against the figure alone, so it gives a verdict even for a row with
    // no baseline, or one whose baseline did not run.
    const auto timeTarget = kTimeTargetsNs.find(row.Name);
    if (timeTarget != kTimeTargetsNs.end()) {
      cells[5] = "<= " + Duration(timeTarget->second);
      const bool measured = figure && figure->Error.empty();
      const bool met = measured && figure->RealNs <= timeTarget->second;
      cells[6] = !measured ? "not measured" : met ? "yes" : "NO";
      // met is false when nothing was measured, so a figure that is absent or failed counts as
      // missed too.
      if (!met) ++missed;
    }
    // Both results must exist and have succeeded, and the baseline's time must be above 0 because
    // it is the divisor below.
    const bool haveBoth = figure && figure->Error.empty() && base && base->Error.empty() && base->RealNs > 0.0;
    if (haveBoth) {
      const double ratio = figure->RealNs / base->RealNs;
      cells[4] = Ratio(ratio);
      // Rows without a target still show their ratio, but it is for information and does not touch
      // the verdict or the count.
      if (row.Target > 0.0) {
        const bool met = ratio <= row.Target;
        cells[6] = met ? "yes" : "NO";
        if (!met) ++missed;
      }
    } else if (row.Target > 0.0) {
      cells[6] = "not measured";
      // A ratio that could not be formed counts as a miss, so a partial run cannot end with "Every
      // target met."
      ++missed;
    }
    table.push_back(cells);
  }
  PrintTable(table);
  std::cout << "\n" << (missed == 0 ? std::string("Every target met.") : std::to_string(missed) + " target(s) missed.") << "\n";
  // Missed targets are reported in the text only. The exit status stays 0, so a script that wants
  // to act on them has to read the output.
  return 0;
}
