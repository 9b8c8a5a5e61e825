// The viewer's own speed in a real window: time from start to the first shown window with the
// demo folder, and frames drawn in 10 s (VELKOR_BENCH_SECONDS) with each demo model playing.
// Run it under a virtual X server: scripts/bench-viewer.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "app/FormMain.h"
#include "app/MainView.h"
#include "app/Torvik_Credits.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "view/ThreeDView_Engine.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  BuildShaderValueTable();
  BuildCredits();
  QSurfaceFormat::setDefaultFormat(TMainView::ViewFormat());
  QApplication app(argc, argv);
  TFrmMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "bench_viewer: the window was never shown\n");
    return 1;
  }
  std::printf("start-up to the first shown window: %lld ms\n", static_cast<long long>(clock.elapsed()));
  const char* env = std::getenv("VELKOR_BENCH_SECONDS");
  const int seconds = env ? std::max(1, std::atoi(env)) : 10;
  for (const char* model : {"sentinel/sentinel.mdc", "lantern/lantern.mdc"}) {
    const QString path = QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/") + model;
    window.OpenModelAnswer = [path] { return path; };
    window.LoadModel1Click();
    if (!Model.Loaded) {
      std::fprintf(stderr, "bench_viewer: %s did not load\n", qPrintable(path));
      return 1;
    }
    window.SpeedButton1Click();
    const std::uint64_t before = FramesDrawn;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double frames = static_cast<double>(FramesDrawn - before);
    std::printf("%-24s %8.0f frames in %d s = %7.1f frames per second at %d x %d\n", model, frames, seconds,
                frames / (static_cast<double>(run.elapsed()) / 1000.0), window.MainView->width(),
                window.MainView->height());
  }
  return 0;
}
