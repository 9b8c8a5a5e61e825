// Makes the README's pictures from the real window on the demo game folder: the viewer with the
// demo head, the "Options" menu open over it (docs/screenshot.png), and the model browser with
// the lantern's preview (docs/browser.png). Run it under a virtual X server: scripts/screenshots.
//   viewer_screenshots OUTDIR [GAMEDIR]   GAMEDIR as --game gives it (default: the demo folder
//                                         beside the executable)
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <string>

#include "app/BrowseModelsDialog.h"
#include "app/FormMain.h"
#include "app/GameModelList.h"
#include "app/MainView.h"
#include "app/Torvik_Credits.h"
#include "engine/TimeZone.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"
#include "shaders/shaderValues.h"
#include "view/ThreeDView_Engine.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "viewer_screenshots: %s\n", what);
  return 1;
}

// What the screen shows in rect: the window with any menu open over it, its OpenGL view included.
bool SaveScreen(const QRect& rect, const QString& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).save(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return Fail("usage: viewer_screenshots OUTDIR [GAMEDIR]");
  const QString out = QString::fromLocal8Bit(argv[1]);
  TViewerStart start;  // no settings kept
  if (argc == 3) start.GameFolder = argv[2];
  PinLocalTimeZone();
  BuildShaderValueTable();
  BuildCredits();
  QSurfaceFormat::setDefaultFormat(TMainView::ViewFormat());
  QApplication app(argc, argv);
  TFrmMain window(start);
  window.move(0, 0);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([] { return ViewReady; }, 20000))
    return Fail("the window was never shown");
  const std::string demo = EngineGameFolder() + "/models/velkor/";
  if (!window.OpenModelFile(demo + "sentinel/sentinel.mdc", TFrmMain::TArrivalFraming::Always))
    return Fail("the demo head did not load");
  // A few frames, so that the read-out shows a rate.
  QTest::qWait(1500);
  window.activateWindow();
  window.menuBar()->setActiveAction(window.Options1->menuAction());
  if (!QTest::qWaitFor([&window] { return window.Options1->isVisible(); }, 5000)) return Fail("the Options menu never opened");
  QTest::qWait(500);
  if (!SaveScreen(window.frameGeometry(), out + "/screenshot.png")) return Fail("screenshot.png could not be written");
  window.Options1->hide();

  window.BrowseGameModels1Click();
  TBrowseModelsDialog* browser = window.BrowseDialog();
  if (!browser || !QTest::qWaitForWindowExposed(browser)) return Fail("the model browser was never shown");
  for (int row = 0; row < browser->Models->rowCount(); ++row)
    if (browser->Models->index(row, 0).data().toString().endsWith("lantern/lantern.mdc"))
      browser->ModelView->setCurrentIndex(browser->Models->index(row, 0));
  browser->ShowPreview();
  QTest::qWait(500);
  if (!browser->grab().save(out + "/browser.png")) return Fail("browser.png could not be written");
  std::printf("%s/screenshot.png\n%s/browser.png\n", qPrintable(out), qPrintable(out));
  return 0;
}
