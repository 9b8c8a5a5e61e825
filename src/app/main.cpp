// velkor: the MDC model viewer.
#include <QSurfaceFormat>

#include <cfenv>

#include "app/FormMain.h"
#include "app/MainView.h"
#include "app/MessageBoxHook.h"
#include "app/Torvik_Credits.h"
#include "engine/Messages.h"
#include "shaders/shaderValues.h"

int main(int argc, char** argv) {
  // Floating-point exceptions stay masked for the whole run (the default here): a division by
  // zero gives an infinity, never a trap.
  std::feclearexcept(FE_ALL_EXCEPT);
  BuildShaderValueTable();
  BuildCredits();
  QSurfaceFormat::setDefaultFormat(TMainView::ViewFormat());
  TViewerApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  InstallMessageBoxHook();
  TFrmMain window;
  window.show();
  return app.exec();
}
