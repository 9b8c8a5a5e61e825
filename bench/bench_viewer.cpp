// The viewer's own speed in a real window. Run it under a virtual X server: scripts/bench-viewer.
//   bench_viewer                 the demo folder: time from start to the first shown window,
//                                frames drawn in 10 s (VELKOR_BENCH_SECONDS) per demo model playing,
//                                then the processor time the idle viewer takes (paused lantern with
//                                "Limit Frame Rate", with and without its moving surfaces; hidden)
//   bench_viewer --game DIR      DIR as `velkor --game DIR` opens it: time to the first shown window
//                                and to the view's set-up (its scripts read), then the model
//                                browser: time to open it, and per keystroke of its filter
//   --tz-unset                   with --game: TZ stays as the environment has it, where the
//                                programs set it at start (engine/TimeZone.h), for the difference
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FormMain.h"
#include "app/GameModelList.h"
#include "app/MainView.h"
#include "app/Torvik_Credits.h"
#include "assembly/ModelLoad.h"
#include "BenchAccessory.h"
#include "BenchSkeletal.h"
#include "engine/TimeZone.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "view/ThreeDView_Engine.h"

namespace {

double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

int BenchSeconds() {
  const char* env = std::getenv("VELKOR_BENCH_SECONDS");
  return env ? std::max(1, std::atoi(env)) : 10;
}

// Processor time of the whole process (every thread, the software renderer's too), in seconds.
double ProcessSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(use.ru_utime) + s(use.ru_stime);
}

// Runs the event loop for seconds and prints the processor time it took as a share of one core,
// with the frames drawn meanwhile.
void IdleCost(const char* what, int seconds) {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QTest::qWait(500);  // the view settles: the frame asked for last is drawn
  const std::uint64_t before = FramesDrawn;
  const double cpu = ProcessSeconds();
  QElapsedTimer run;
  run.start();
  // The program's own event loop, which sleeps while no event comes (processEvents would spin).
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double wall = static_cast<double>(run.elapsed()) / 1000.0;
  std::printf("%-58s %5.1f %% of one core, %6.0f frames in %d s\n", what, 100.0 * (ProcessSeconds() - cpu) / wall,
              static_cast<double>(FramesDrawn - before), seconds);
}

// The idle viewer on the demo lantern, paused: "Limit Frame Rate" with its flame and pennant
// (whose shaders move with the clock) switched off, then with them on, then the window hidden
// while the lantern plays without the limit.
int IdleCosts(TFrmMain& window, int seconds) {
  const QString path = QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/lantern/lantern.mdc");
  if (!window.OpenModelFile(path)) return 1;
  window.LimitFrameRate1->setChecked(true);
  window.LimitFrameRate1Click();
  auto moving = [&window](Qt::CheckState state) {
    for (int i = 0; i < window.MDCSurfaces->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = window.MDCSurfaces->topLevelItem(i);
      if (item->text(0) == "l_flame" || item->text(0) == "l_pennant") item->setCheckState(0, state);
    }
  };
  moving(Qt::Unchecked);
  IdleCost("lantern paused, Limit Frame Rate, flame and pennant off:", seconds);
  moving(Qt::Checked);
  IdleCost("lantern paused, Limit Frame Rate (its flame moves):", seconds);
  window.LimitFrameRate1->setChecked(false);
  window.LimitFrameRate1Click();
  window.SpeedButton1->click();
  window.hide();
  IdleCost("lantern playing, no limit, window hidden:", seconds);
  window.show();
  return 0;
}

// Plays the loaded model for seconds and prints its row; returns the frames per second.
double PlayAndCount(TFrmMain& window, const char* name, int seconds) {
  window.SpeedButton1Click();
  const std::uint64_t before = FramesDrawn;
  QElapsedTimer run;
  run.start();
  while (run.elapsed() < seconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const double frames = static_cast<double>(FramesDrawn - before);
  const double fps = frames / (static_cast<double>(run.elapsed()) / 1000.0);
  std::printf("%-24s %8.0f frames in %d s = %7.1f frames per second at %d x %d\n", name, frames, seconds, fps,
              window.MainView->width(), window.MainView->height());
  return fps;
}

// A character: the skinned benchmark body (BenchSkeletal.h) with a head on its first tag and five
// accessories (three on the body's tags, two down the head's tag_mouth), its parts hidden and
// shown taking turns as the head's are above; prints the median ratio of the frame rates.
int CharacterFrames(TFrmMain& window, int turn) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velkor-bench-viewer-body-" + std::to_string(::getpid()));
  const std::string mesh = WriteBenchBody(folder, "models/velkor/sentinel/helmet_steel.tga");
  const bool loaded = window.OpenModelFile(mesh);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (!loaded) {
    std::fprintf(stderr, "bench_viewer: the benchmark body did not load\n");
    return 1;
  }
  window.MainView->makeCurrent();
  if (const std::string failure = AttachAccessories(Model, *Engine.ShaderManager, BodyPartPlaces());
      !failure.empty()) {
    std::fprintf(stderr, "bench_viewer: a part of the character did not attach: %s\n", failure.c_str());
    return 1;
  }
  std::vector<double> ratios;
  for (int round = 0; round < 3; ++round) {
    for (TModelAttachment& a : Model.Attachments) a.Visible = false;
    const double alone = PlayAndCount(window, "body, parts hidden", turn);
    for (TModelAttachment& a : Model.Attachments) a.Visible = true;
    const double assembled = PlayAndCount(window, "body + head + 5 parts", turn);
    ratios.push_back(assembled / alone);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("%-24s %7.1f %% of the frame rate of the body alone (median of 3 turns; %.1f to %.1f %%)\n",
              "assembled character", 100.0 * ratios[1], 100.0 * ratios[0], 100.0 * ratios[2]);
  return 0;
}

int DemoFrames(TFrmMain& window) {
  const int seconds = BenchSeconds();
  const std::string models = Engine.Main.ProgramDir + "/RTCW/models/";
  for (const char* model : {"sentinel/sentinel.mdc", "lantern/lantern.mdc"}) {
    const QString path = QString::fromStdString(models + "velkor/") + model;
    if (!window.OpenModelFile(path)) {
      std::fprintf(stderr, "bench_viewer: %s did not load\n", qPrintable(path));
      return 1;
    }
    PlayAndCount(window, model, seconds);
  }
  // The head as a character's body with five accessories (BenchAccessory.h), in the same binary.
  if (!window.OpenModelFile(QString::fromStdString(models + "velkor/sentinel/sentinel.mdc"))) return 1;
  window.MainView->makeCurrent();
  if (const std::string failure = AttachAccessories(Model, *Engine.ShaderManager); !failure.empty()) {
    std::fprintf(stderr, "bench_viewer: %s\n", failure.c_str());
    return 1;
  }
  // The machine is shared: the head alone (its accessories hidden) and assembled take turns, a
  // third of the time each, three times over, and the median of the three ratios is printed.
  const int turn = std::max(1, seconds / 3);
  std::vector<double> ratios;
  for (int round = 0; round < 3; ++round) {
    for (TModelAttachment& a : Model.Attachments) a.Visible = false;
    const double alone = PlayAndCount(window, "sentinel, parts hidden", turn);
    for (TModelAttachment& a : Model.Attachments) a.Visible = true;
    const double assembled = PlayAndCount(window, "sentinel + 5 attached", turn);
    ratios.push_back(assembled / alone);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("%-24s %7.1f %% of the frame rate of the head alone (median of 3 turns; %.1f to %.1f %%)\n",
              "assembled sentinel", 100.0 * ratios[1], 100.0 * ratios[0], 100.0 * ratios[2]);
  return CharacterFrames(window, turn);
}

// Types text into the browser's filter a key at a time, then takes it back, timing each key
// with the list's update and repaint.
int BrowserFilter(TFrmMain& window) {
  QElapsedTimer open;
  open.start();
  window.BrowseGameModels1Click();
  TBrowseModelsDialog* dialog = window.BrowseDialog();
  if (!dialog || !QTest::qWaitForWindowExposed(dialog)) {
    std::fprintf(stderr, "bench_viewer: the model browser was never shown\n");
    return 1;
  }
  std::printf("model browser shown %.1f ms after the click, listing %d models\n", Ms(open), dialog->Models->Total());
  const QString text = "set12";
  // One key into the filter box, timed until the list is drawn with its new rows.
  auto stroke = [dialog](auto press) {
    QElapsedTimer t;
    t.start();
    press();
    dialog->repaint();
    QCoreApplication::processEvents();
    return Ms(t);
  };
  dialog->FilterEdit->setFocus();
  std::vector<double> typed, erased;
  for (const char c : text.toStdString())
    typed.push_back(stroke([&] { QTest::keyClick(dialog->FilterEdit, c); }));
  const int shown = dialog->Models->Shown();
  for (int i = 0; i < text.size(); ++i)
    erased.push_back(stroke([&] { QTest::keyClick(dialog->FilterEdit, Qt::Key_Backspace); }));
  auto report = [](const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("filter keystroke, %s: median %.2f ms, slowest %.2f ms\n", what, ms[ms.size() / 2], ms.back());
  };
  // The list's own filter pass, without the key event and the drawing around it.
  std::vector<double> pass;
  for (const QString& t : {QString("s"), QString("se"), QString("set"), QString("set1"), QString("set12"), QString()}) {
    QElapsedTimer timer;
    timer.start();
    dialog->Models->SetFilter(t);
    pass.push_back(Ms(timer));
  }
  report("typing \"set12\" (narrowing)", typed);
  report("erasing it again (widening)", erased);
  report("the list's filter pass alone", pass);
  std::printf("(\"set12\" shows %d models)\n", shown);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  TViewerStart start;
  bool tzUnset = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      start.GameFolder = argv[++i];
    } else if (std::strcmp(argv[i], "--tz-unset") == 0) {
      tzUnset = true;
    }
  }
  if (!tzUnset) PinLocalTimeZone();  // as every program's main does
  BuildShaderValueTable();
  BuildCredits();
  QSurfaceFormat::setDefaultFormat(TMainView::ViewFormat());
  QApplication app(argc, argv);
  TFrmMain window(start);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "bench_viewer: the window was never shown\n");
    return 1;
  }
  const double shown = Ms(clock);
  if (start.GameFolder.empty()) {
    std::printf("start-up to the first shown window: %.0f ms\n", shown);
    if (const int failed = DemoFrames(window)) return failed;
    return IdleCosts(window, std::min(BenchSeconds(), 5));
  }
  if (!QTest::qWaitFor([] { return ViewReady; }, 60000)) {
    std::fprintf(stderr, "bench_viewer: the view was never set up\n");
    return 1;
  }
  std::printf("game folder %s, TZ %s: first window shown %.0f ms after start-up (view set up, scripts read: %.0f ms)\n",
              start.GameFolder.c_str(), tzUnset ? "unset" : "pinned", shown, Ms(clock));
  return tzUnset ? 0 : BrowserFilter(window);
}
