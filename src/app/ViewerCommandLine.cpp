/*
 * Turns the program's arguments into a start request or a one-line refusal, and picks the game
 * folder to start with. ParseViewerCommandLine walks the arguments once, left to right, and stops
 * at the first mistake; Refused builds a fresh result, so nothing read before the mistake is
 * passed on. Options other than its own are looked up in kQtOptions, only to know how many
 * arguments to step over.
 */
#include "app/ViewerCommandLine.h"

#include <array>
#include <string_view>

#include "engine/Torvik_Filesystem.h"
#include "files/ModelGameFolder.h"

namespace {

// Qt's own options that QApplication takes from the command line, and whether the next
// argument is their value (unless written as "-name=value").
struct TQtOption {
  std::string_view Name;
  bool TakesValue;
};

constexpr std::array<TQtOption, 20> kQtOptions{{
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true},   {"qwindowgeometry", true},    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},         {"style", true},              {"stylesheet", true},    {"display", true},
    {"geometry", true},        {"name", true},               {"title", true},         {"reverse", false},
    {"widgetcount", false},    {"nograb", false},            {"dograb", false},       {"sync", false},
}};

// The Qt option arg spells ("-style", "--style", "-style=fusion"), or nullptr.
const TQtOption* QtOption(std::string_view arg, bool& valueAttached) {
  // The caller passes only arguments of two or more characters that start with a dash, so removing
  // one or two stays within bounds.
  arg.remove_prefix(arg.rfind("--", 0) == 0 ? 2 : 1);
  const std::size_t equals = arg.find('=');
  valueAttached = equals != std::string_view::npos;
  const std::string_view name = arg.substr(0, equals);
  for (const TQtOption& o : kQtOptions)
    if (o.Name == name) return &o;
  return nullptr;
}

TViewerCommandLine Refused(std::string why) {
  TViewerCommandLine c;
  c.Command = TViewerCommand::UsageError;
  c.Error = std::move(why);
  return c;
}

}  // namespace

TViewerCommandLine ParseViewerCommandLine(const std::vector<std::string>& args) {
  TViewerCommandLine c;
  bool haveGame = false, haveModel = false, optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short to be an option and counts as MODEL, as does anything after "--".
    const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (option && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (option && (a == "--game" || a.rfind("--game=", 0) == 0)) {
      if (haveGame) return Refused("--game is given twice");
      if (a == "--game") {
        if (i + 1 >= args.size()) return Refused("--game needs a folder");
        c.Start.GameFolder = args[++i];
      } else {
        c.Start.GameFolder = a.substr(7);
      }
      // Catches both "--game=" and an empty argument after "--game".
      if (c.Start.GameFolder.empty()) return Refused("--game needs a folder");
      if (!IsDirectory(c.Start.GameFolder)) return Refused("no game folder at " + c.Start.GameFolder);
      haveGame = true;
      continue;
    }
    if (option) {
      bool valueAttached = false;
      const TQtOption* qt = QtOption(a, valueAttached);
      if (qt == nullptr) return Refused("unknown option " + a);
      // With "-style fusion lamp.mdc" this steps over fusion, so lamp.mdc is MODEL; if the value
      // is missing, i passes the end and the loop stops.
      if (qt->TakesValue && !valueAttached) ++i;  // Qt's value, whatever it looks like
      continue;
    }
    if (haveModel) return Refused("more than one MODEL: " + c.Start.Model + " and " + a);
    c.Start.Model = a;
    haveModel = true;
  }
  return c;
}

std::string StartGameFolder(const TViewerStart& start, const std::string& defaultFolder) {
  // A remembered folder that has since gone gives way to defaultFolder, as if none were
  // remembered.
  const bool remembered = !start.RememberedGameFolder.empty() && IsDirectory(start.RememberedGameFolder);
  return ChooseGameFolder(start.GameFolder, start.Model, remembered ? start.RememberedGameFolder : defaultFolder);
}
