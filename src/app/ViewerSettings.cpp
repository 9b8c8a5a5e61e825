#include "app/ViewerSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr const char* kDisable3DView = "options/disable3DView";
constexpr const char* kFrameNewModels = "options/frameNewModels";
constexpr const char* kLimitFrameRate = "options/limitFrameRate";
constexpr const char* kBackgroundColour = "colours/background";
constexpr const char* kFontColour = "colours/font";
constexpr const char* kGridColour = "colours/grid";
constexpr const char* kModelFolder = "folders/model";
constexpr const char* kExportFolder = "folders/export";
constexpr const char* kGameFolder = "folders/game";

std::optional<bool> ReadBool(const QSettings& s, const char* key) {
  const QString v = s.value(key).toString();
  if (v == "true") return true;
  if (v == "false") return false;
  return std::nullopt;
}

// A colour is kept as "#rrggbb".
std::optional<std::uint32_t> ReadColour(const QSettings& s, const char* key) {
  const QString v = s.value(key).toString();
  if (v.size() != 7 || v[0] != '#') return std::nullopt;
  bool ok = false;
  const std::uint32_t rgb = v.mid(1).toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

QString ColourText(std::uint32_t c) {
  const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  return QString("#%1").arg(rgb, 6, 16, QChar('0'));
}

// A folder that exists now; "" for anything else.
QString ReadFolder(const QSettings& s, const char* key) {
  const QString v = s.value(key).toString();
  return !v.isEmpty() && QFileInfo(v).isDir() ? v : QString();
}

}  // namespace

TViewerSettings ReadViewerSettings(const QString& file) {
  TViewerSettings out;
  const QFileInfo info(file);
  if (file.isEmpty() || !info.isFile() || info.size() > kMaxSettingsFileBytes) return out;
  const QSettings s(file, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return out;
  out.Disable3DView = ReadBool(s, kDisable3DView);
  out.FrameNewModels = ReadBool(s, kFrameNewModels);
  out.LimitFrameRate = ReadBool(s, kLimitFrameRate);
  out.BackgroundColour = ReadColour(s, kBackgroundColour);
  out.FontColour = ReadColour(s, kFontColour);
  out.GridColour = ReadColour(s, kGridColour);
  out.ModelFolder = ReadFolder(s, kModelFolder);
  out.ExportFolder = ReadFolder(s, kExportFolder);
  out.GameFolder = ReadFolder(s, kGameFolder);
  return out;
}

bool WriteViewerSettings(const QString& file, const TViewerSettings& settings) {
  if (file.isEmpty()) return true;
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSettings s(file, QSettings::IniFormat);
  s.clear();
  auto flag = [&s](const char* key, const std::optional<bool>& v) {
    if (v) s.setValue(key, *v ? "true" : "false");
  };
  auto colour = [&s](const char* key, const std::optional<std::uint32_t>& v) {
    if (v) s.setValue(key, ColourText(*v));
  };
  auto folder = [&s](const char* key, const QString& v) {
    if (!v.isEmpty()) s.setValue(key, v);
  };
  flag(kDisable3DView, settings.Disable3DView);
  flag(kFrameNewModels, settings.FrameNewModels);
  flag(kLimitFrameRate, settings.LimitFrameRate);
  colour(kBackgroundColour, settings.BackgroundColour);
  colour(kFontColour, settings.FontColour);
  colour(kGridColour, settings.GridColour);
  folder(kModelFolder, settings.ModelFolder);
  folder(kExportFolder, settings.ExportFolder);
  folder(kGameFolder, settings.GameFolder);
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
