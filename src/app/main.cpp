// velkor: the MDC model viewer. `velkor [--game DIR] [MODEL]`; see ViewerCommandLine.h.
#include <QSurfaceFormat>

#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

#include "app/FormMain.h"
#include "app/MainView.h"
#include "app/MessageBoxHook.h"
#include "app/Torvik_Credits.h"
#include "app/ViewerSettings.h"
#include "app/ViewerCommandLine.h"
#include "engine/Messages.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/OutOfMemory.h"
#include "shaders/shaderValues.h"

namespace {

int Main(int argc, char** argv) {
  PinLocalTimeZone();
  // Answered before Qt starts, so they work without a display and before any window opens.
  if (const auto status = AnswerInfoOption(argc, argv, "velkor", kViewerUsage)) return *status;
  const TViewerCommandLine commandLine = ParseViewerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.Command == TViewerCommand::UsageError) {
    std::fprintf(stderr, "velkor: %s (velkor --help shows the usage)\n", commandLine.Error.c_str());
    return 2;
  }
  // Floating-point exceptions stay masked for the whole run (the default here): a division by
  // zero gives an infinity, never a trap.
  std::feclearexcept(FE_ALL_EXCEPT);
  BuildShaderValueTable();
  BuildCredits();
  QSurfaceFormat::setDefaultFormat(TMainView::ViewFormat());
  TViewerApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  // Ties the window to velkor.desktop, whose icon and name the desktop then shows for it.
  QGuiApplication::setDesktopFileName(QStringLiteral("velkor"));
  InstallMessageBoxHook();
  TViewerStart start = commandLine.Start;
  start.SettingsFile = UserViewerSettingsFile().toStdString();
  TFrmMain window(start);
  window.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingOutOfMemory("velkor", [&] { return Main(argc, argv); });
}
