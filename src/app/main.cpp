// velkor: the MDC model viewer.
#include <QSurfaceFormat>

#include <cfenv>

#include "app/FormMain.h"
#include "app/MainView.h"
#include "app/MessageBoxHook.h"
#include "app/Torvik_Credits.h"
#include "engine/Messages.h"
#include "engine/ProgramInfo.h"
#include "shaders/shaderValues.h"

namespace {

// What `velkor --help` prints; the rest of the command line is Qt's own.
constexpr const char* kUsage =
    "usage: velkor [--help] [--version]\n"
    "Shows an MDC model animated with its game shaders in an OpenGL window.\n"
    "The game data is read from RTCW beside the executable, else from ../share/velkor/RTCW.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so they work without a display.
  if (const auto status = AnswerInfoOption(argc, argv, "velkor", kUsage)) return *status;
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
  TFrmMain window;
  window.show();
  return app.exec();
}
