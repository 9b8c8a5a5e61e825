// A long run of the viewer in a real window: loads each demo model in turn through the window's
// own "Load Model" (only the file dialog's answer is given), plays it, turns the camera, toggles
// the view and the blink box, and reports frames drawn and resident memory minute by minute.
// Usage: soak_viewer [MINUTES] (default 10); run it under a virtual X server: scripts/soak.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/FormMain.h"
#include "app/MainView.h"
#include "app/Torvik_Credits.h"
#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "view/ThreeDView_Engine.h"

namespace {

// Resident set size of this process in kB, from /proc.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(4096, '\n');
  }
  return -1;
}

void Pump(int milliseconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  BuildShaderValueTable();
  BuildCredits();
  QSurfaceFormat::setDefaultFormat(TMainView::ViewFormat());
  QApplication app(argc, argv);
  int messages = 0;
  SetMessageHook([&](const std::string& c, const std::string& t) {
    ++messages;
    std::fprintf(stderr, "message: %s: %s\n", c.c_str(), t.c_str());
  });
  TFrmMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  const QString models[] = {"sentinel/sentinel.mdc", "lantern/lantern.mdc"};
  QElapsedTimer clock;
  clock.start();
  long firstMinuteEnd = -1, lastRss = -1;
  std::uint64_t switches = 0;
  std::printf("minute  frames  rss_start_kB  rss_end_kB  model_switches\n");
  for (int minute = 0; minute < minutes; ++minute) {
    const long rssStart = ResidentKilobytes();
    const std::uint64_t framesStart = FramesDrawn;
    while (clock.elapsed() < (minute + 1) * 60000LL) {
      const QString path = QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/") +
                           models[switches % 2];
      window.OpenModelAnswer = [path] { return path; };
      window.LoadModel1Click();
      ++switches;
      window.SpeedButton1Click();
      Pump(1500);
      // Turn and zoom the camera as a mouse drag does.
      window.MainViewMouseDown(Qt::LeftButton, 100, 100);
      for (int i = 1; i <= 20; ++i) window.MainViewMouseMove(100 + 4 * i, 100 + i);
      window.MainViewMouseUp(Qt::LeftButton, 180, 120);
      window.MainViewMouseDown(Qt::RightButton, 100, 100);
      window.MainViewMouseMove(100, 70);
      window.MainViewMouseUp(Qt::RightButton, 100, 70);
      window.BlinkCheckBox->click();
      Pump(800);
      window.Disable3DView1Click();
      Pump(200);
      window.Disable3DView1Click();
      window.SpeedButton2Click();
      window.FrameBar->setValue(window.FrameBar->maximum());
      Pump(500);
      CameraDistance = -90.0f;
    }
    const long rssEnd = ResidentKilobytes();
    std::printf("%6d  %6llu  %12ld  %10ld  %14llu\n", minute + 1,
                static_cast<unsigned long long>(FramesDrawn - framesStart), rssStart, rssEnd,
                static_cast<unsigned long long>(switches));
    std::fflush(stdout);
    if (minute == 0) firstMinuteEnd = rssEnd;
    lastRss = rssEnd;
  }
  const long growth = lastRss - firstMinuteEnd;
  std::printf("growth after the first minute: %ld kB over %llu model switches\n", growth,
              static_cast<unsigned long long>(switches));
  // Flat means no more than 1 MB per model switch after the first minute (the texture table
  // only grows once per new picture).
  const bool flat = minutes == 1 || growth <= 1024L * static_cast<long>(switches);
  std::printf("memory %s\n", flat ? "flat" : "GROWING");
  return flat && messages == 0 ? 0 : 1;
}
