/*
 * Reads and writes the viewer's settings as an INI file through QSettings. Three tables pair each
 * key with a member of TViewerSettings, one table per kind of value, and both directions loop over
 * them, so a setting added to a table is read and saved alike. Reading turns a missing or
 * malformed value into an empty member; writing leaves empty members out of the file.
 */
#include "app/ViewerSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

std::optional<bool> ReadBool(const QSettings& s, const char* key) {
  // A missing key gives an empty string, which matches neither word and so ends as nullopt.
  const QString v = s.value(key).toString();
  if (v == "true") return true;
  if (v == "false") return false;
  return std::nullopt;
}

// 0x00BBGGRR as 0x00RRGGBB, and back: the same exchange of the outer bytes either way.
std::uint32_t SwapRedAndBlue(std::uint32_t c) { return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16); }

// A colour is kept as "#rrggbb".
std::optional<std::uint32_t> ReadColour(const QSettings& s, const char* key) {
  const QString v = s.value(key).toString();
  if (v.size() != 7 || v[0] != '#') return std::nullopt;
  bool ok = false;
  const std::uint32_t rgb = v.mid(1).toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // For example, "#ff8000" parses to 0xFF8000 and is returned as 0x000080FF.
  return SwapRedAndBlue(rgb);
}

// Padding to six digits matters: 0x00FF0000 swaps to 0x0000FF and must become "#0000ff", since
// ReadColour refuses any text that is not seven characters long.
QString ColourText(std::uint32_t c) { return QString("#%1").arg(SwapRedAndBlue(c), 6, 16, QChar('0')); }

// A folder that exists now; "" for anything else.
QString ReadFolder(const QSettings& s, const char* key) {
  const QString v = s.value(key).toString();
  return !v.isEmpty() && QFileInfo(v).isDir() ? v : QString();
}

// Every value and its key in the file, by kind: the one list reading and writing go through.
template <class TValue>
struct TSettingKey {
  const char* Key;
  TValue TViewerSettings::*Field;
};
constexpr TSettingKey<std::optional<bool>> kFlags[] = {
    {"options/disable3DView", &TViewerSettings::Disable3DView},
    {"options/frameNewModels", &TViewerSettings::FrameNewModels},
    {"options/limitFrameRate", &TViewerSettings::LimitFrameRate},
    {"options/showSkeleton", &TViewerSettings::ShowSkeleton},
};
constexpr TSettingKey<std::optional<std::uint32_t>> kColours[] = {
    {"colours/background", &TViewerSettings::BackgroundColour},
    {"colours/font", &TViewerSettings::FontColour},
    {"colours/grid", &TViewerSettings::GridColour},
};
constexpr TSettingKey<QString> kFolders[] = {
    {"folders/model", &TViewerSettings::ModelFolder},
    {"folders/export", &TViewerSettings::ExportFolder},
    {"folders/game", &TViewerSettings::GameFolder},
};

}  // namespace

TViewerSettings ReadViewerSettings(const QString& file) {
  TViewerSettings out;
  const QFileInfo info(file);
  // The size is tested before QSettings is made, so an oversized file is never parsed.
  if (file.isEmpty() || !info.isFile() || info.size() > kMaxSettingsFileBytes) return out;
  const QSettings s(file, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return out;
  for (const auto& f : kFlags) out.*f.Field = ReadBool(s, f.Key);
  for (const auto& c : kColours) out.*c.Field = ReadColour(s, c.Key);
  for (const auto& f : kFolders) out.*f.Field = ReadFolder(s, f.Key);
  return out;
}

bool WriteViewerSettings(const QString& file, const TViewerSettings& settings) {
  if (file.isEmpty()) return true;
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSettings s(file, QSettings::IniFormat);
  // Drops the keys already in the file; otherwise a value that is now unset would keep its old
  // entry.
  s.clear();
  for (const auto& f : kFlags)
    if (const std::optional<bool>& v = settings.*f.Field) s.setValue(f.Key, *v ? "true" : "false");
  for (const auto& c : kColours)
    if (const std::optional<std::uint32_t>& v = settings.*c.Field) s.setValue(c.Key, ColourText(*v));
  for (const auto& f : kFolders)
    if (const QString& v = settings.*f.Field; !v.isEmpty()) s.setValue(f.Key, v);
  // Writes now rather than in the destructor, so that the status below tells whether the save
  // worked.
  s.sync();
  return s.status() == QSettings::NoError;
}

void ForgetViewerSettings(const QString& file) {
  if (file.isEmpty()) return;
  QFile::remove(file);
  QFile::remove(file + ".lock");
}

QString UserViewerSettingsFile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "velkor", "velkor").fileName();
}
