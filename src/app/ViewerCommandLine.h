// The viewer's command line: `velkor [--game DIR] [MODEL]`, read before Qt starts so that a
// mistake is told without a display and before any window opens. Plain code without Qt.
#pragma once

#include <string>
#include <vector>

// What the viewer starts with. Empty members keep today's start: the game folder beside the
// executable (or the installed one), and no model.
struct TViewerStart {
  std::string GameFolder;  // --game DIR as given (relative to the current folder)
  std::string Model;       // MODEL as given: a path on disk or a game path
  // The game folder of the last run, for whatever remembers it between runs ("" for none):
  // used when neither --game nor a MODEL file names one and the folder still exists.
  std::string RememberedGameFolder;
  // The file the window keeps its settings in between runs (app/ViewerSettings.h); "" keeps
  // none. The program names the user's own; tests name one of theirs, or none.
  std::string SettingsFile;
};

enum class TViewerCommand { Run, UsageError };

struct TViewerCommandLine {
  TViewerCommand Command = TViewerCommand::Run;
  TViewerStart Start;
  std::string Error;  // for UsageError: one line saying what is wrong
};

// What `velkor --help` prints.
inline constexpr const char* kViewerUsage =
    "usage: velkor [--game DIR] [MODEL]\n"
    "Shows an MDC or MD3 model, or a skeletal MDM or MDS model (an MDX skeleton alone too),\n"
    "animated with its game shaders in an OpenGL window.\n"
    "  --game DIR  the game folder: its loose files and the .pk3 archives in it (default: the\n"
    "              game folder a MODEL file lies in, else RTCW beside the executable, else\n"
    "              ../share/velkor/RTCW)\n"
    "  MODEL       a model loaded at start, as File > Load Model loads it: a file, or a game\n"
    "              path such as models/mapobjects/lamp.mdc found in the game folder\n"
    "  --help      print this text; --version prints the version\n"
    "Qt's own options (-platform, -style, ...) are accepted as well.\n";

// The game folder the viewer starts with: --game DIR, else the game folder a MODEL file lies in
// (ChooseGameFolder, files/ModelGameFolder.h), else the remembered one when it is a folder, else
// defaultFolder (the one beside the executable, else the installed one).
std::string StartGameFolder(const TViewerStart& start, const std::string& defaultFolder);

// Reads args (the arguments after the program name). "--game DIR" or "--game=DIR" names the
// game folder, which must be an existing folder; one further argument is MODEL; "--" ends the
// options. Qt's own options (such as "-platform offscreen" or "-style=fusion", with one or two
// dashes) are passed over with their values, for QApplication to take. Anything else starting
// with "-" is an unknown option. --help and --version are answered before this (ProgramInfo.h).
// Looks at the file system only to see whether DIR is a folder.
TViewerCommandLine ParseViewerCommandLine(const std::vector<std::string>& args);
