// What the viewer keeps between runs: the "Options" menu's check marks, the three colours of the
// view, the folders the "Load Model" and "Export glTF…" dialogs open in and the game folder in
// use, in one INI file (QSettings). The window hands the file in; without one nothing is kept.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The settings as read back: a value the file does not hold, or holds in a form that is not
// one of its own (a colour that is no 24-bit value, a folder that does not exist now), is
// empty, and the viewer keeps its own start-up value for it.
struct TViewerSettings {
  std::optional<bool> Disable3DView;
  std::optional<bool> FrameNewModels;
  std::optional<bool> LimitFrameRate;
  std::optional<bool> ShowSkeleton;
  // Colour values 0x00BBGGRR, as the colour commands convert them.
  std::optional<std::uint32_t> BackgroundColour;
  std::optional<std::uint32_t> FontColour;
  std::optional<std::uint32_t> GridColour;
  QString ModelFolder;   // the last model file's folder; "" for none
  QString ExportFolder;  // the last export's folder; "" for none
  QString GameFolder;    // the game folder in use; "" for none
};

// The largest settings file read: the viewer's own is a few hundred bytes, so anything larger
// was not written by it and is left unread (the next save writes it anew).
inline constexpr std::int64_t kMaxSettingsFileBytes = 64 * 1024;

// Reads the settings of file ("" or a file that does not exist or is too large: all empty).
// Never throws; any bytes give a clean result.
TViewerSettings ReadViewerSettings(const QString& file);

// Writes every value that is set, replacing what file held (written beside it and renamed over
// it, as QSettings does). Nothing for file "". Returns false when the file could not be written.
bool WriteViewerSettings(const QString& file, const TViewerSettings& settings);

// Removes file and what QSettings keeps beside it: the next start is the first-run start.
void ForgetViewerSettings(const QString& file);

// The file the viewer itself keeps its settings in (the user's configuration folder,
// velkor/velkor.conf); needs the application object.
QString UserViewerSettingsFile();
