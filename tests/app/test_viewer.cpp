// The viewer in a real window on a virtual X server: start state, "Load Model" through the
// window's own handler (only the file dialog's answer is injected), the panels and commands.
#include <QtTest/QtTest>

#include <QMenuBar>
#include <QOpenGLWidget>

#include <filesystem>

#include "app/FormAboutNew.h"
#include "app/FormMain.h"
#include "app/MessageBoxHook.h"
#include "app/Torvik_Credits.h"
#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "view/ThreeDView_Engine.h"

namespace {

// The demo head model, in the game folder the build leaves beside the executables.
QString DemoHead() {
  return QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/sentinel/sentinel.mdc");
}

QStringList MenuTitles(QMainWindow& w) {
  QStringList titles;
  for (QAction* a : w.menuBar()->actions())
    if (a->isVisible()) titles << a->text();
  return titles;
}

QStringList TabTitles(QTabWidget* tabs) {
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) titles << tabs->tabText(i);
  return titles;
}

}  // namespace

class TViewerTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TFrmMain> Window;
  std::vector<std::string> Messages;

  void LoadDemoHead() {
    Window->OpenModelAnswer = [] { return DemoHead(); };
    Window->LoadModel1Click();
    QVERIFY(Model.Loaded);
  }

 private slots:
  void initTestCase() {
    BuildShaderValueTable();
    BuildCredits();
    SetMessageHook([this](const std::string& c, const std::string& t) { Messages.push_back(c + ": " + t); });
    Window = std::make_unique<TFrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QTRY_VERIFY(ViewReady);
    QVERIFY(Window->MainView);
    QVERIFY(Window->MainView->Failure().isEmpty());
  }

  void startState() {
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1"));
    QCOMPARE(TabTitles(Window->PageControl1), QStringList{"Settings"});
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Help"}));
    QCOMPARE(Window->Label2->text(), QString("Frame: 0/0"));
    QVERIFY(!Window->IdleTimer()->isActive());
    QCOMPARE(Window->width(), 870);
  }

  void cancelledDialogChangesNothing() {
    Window->OpenModelAnswer = [] { return QString(); };
    Window->LoadModel1Click();
    QVERIFY(!Model.Loaded);
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Help"}));
  }

  void loadTheDemoHead() {
    LoadDemoHead();
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [sentinel.mdc]"));
    QCOMPARE(TabTitles(Window->PageControl1), (QStringList{"Settings", "Visible Surfaces", "Tags"}));
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Tools", "Options", "Help"}));
    QCOMPARE(Window->Label2->text(), QString("Frames: 0/%1").arg(Model.NumFrames - 1));
    QCOMPARE(Window->FrameBar->maximum(), static_cast<int>(Model.NumFrames) - 1);
    QCOMPARE(Window->MDCSurfaces->count(), static_cast<int>(Model.NumSurfaces));
    QCOMPARE(Window->TagListBox->count(), static_cast<int>(Model.NumTags));
    QVERIFY(Model.NumTags > 0);
    QVERIFY(Model.BlinkSurface >= 0);
    QCOMPARE(Window->MDCSurfaces->item(Model.BlinkSurface)->checkState(), Qt::Unchecked);
    QVERIFY(Window->IdleTimer()->isActive());
    QCOMPARE(Window->MainView->cursor().shape(), Qt::CrossCursor);
    QVERIFY(Messages.empty());
  }

  void playPauseAndTheFrameBar() {
    // The animated demo model: the head has a single frame.
    Window->OpenModelAnswer = [] {
      return QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/lantern/lantern.mdc");
    };
    Window->LoadModel1Click();
    QVERIFY(Model.NumFrames >= 30);
    const std::uint64_t before = FramesDrawn;
    Window->SpeedButton1->click();
    QVERIFY(Model.Playing);
    QTRY_VERIFY_WITH_TIMEOUT(Model.CurrentFrame >= 3, 5000);
    QVERIFY(FramesDrawn > before);
    Window->SpeedButton2->click();
    QVERIFY(!Model.Playing);
    const int stopped = Model.CurrentFrame;
    QTest::qWait(300);
    QCOMPARE(Model.CurrentFrame, stopped);
    Window->FrameBar->setValue(Window->FrameBar->maximum());
    QCOMPARE(Model.CurrentFrame, Window->FrameBar->maximum());
    QCOMPARE(Model.NextFrame, 0);
    QCOMPARE(Window->Label2->text(), QString("Frames: %1/%1").arg(Window->FrameBar->maximum()));
    Window->SpeedButton1->click();
    LoadDemoHead();  // a new model starts paused at frame 0
    QVERIFY(!Model.Playing);
    QCOMPARE(Model.CurrentFrame, 0);
  }

  void surfaceListAndBlinkBox() {
    QListWidgetItem* first = Window->MDCSurfaces->item(0);
    first->setCheckState(Qt::Unchecked);
    QVERIFY(!Model.Surfaces[0].Visible);
    first->setCheckState(Qt::Checked);
    QVERIFY(Model.Surfaces[0].Visible);
    QVERIFY(!Model.BlinkEnabled);
    Window->BlinkCheckBox->click();
    QVERIFY(Model.BlinkEnabled);
    QVERIFY(Window->BlinkCheckBox->isChecked());
    Window->BlinkCheckBox->click();
    QVERIFY(!Model.BlinkEnabled);
  }

  // A click on an item's text changes no check mark, yet applies them all: the blink surface,
  // hidden by its clock while its check mark is set, comes back. A check mark set from the
  // keyboard applies as well.
  void everyClickOnTheSurfaceListAppliesTheCheckMarks() {
    const int blink = Model.BlinkSurface;
    QListWidget* list = Window->MDCSurfaces;
    Window->PageControl1->setCurrentWidget(Window->TabSheet1);
    QListWidgetItem* item = list->item(blink);
    item->setCheckState(Qt::Checked);
    QVERIFY(Model.Surfaces[blink].Visible);
    Model.Surfaces[blink].Visible = false;  // as the blink clock hides it
    list->scrollToItem(item);
    const QRect text = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(text.right() - 4, text.center().y()));
    QCOMPARE(item->checkState(), Qt::Checked);
    QVERIFY(Model.Surfaces[blink].Visible);
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(item->checkState(), Qt::Unchecked);
    QVERIFY(!Model.Surfaces[blink].Visible);
    Window->PageControl1->setCurrentWidget(Window->TabSheet2);
  }

  // Only "/" separates folders here: a file name holding "\" or ":" is shown whole.
  void captionShowsTheWholeFileName() {
    const QString odd = QString::fromStdString(Engine.Main.ProgramDir) + "/odd\\name:1.mdc";
    QFile::remove(odd);
    QVERIFY(QFile::copy(DemoHead(), odd));
    Window->OpenModelAnswer = [odd] { return odd; };
    Window->LoadModel1Click();
    QVERIFY(Model.Loaded);
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [odd\\name:1.mdc]"));
    QFile::remove(odd);
    LoadDemoHead();
  }

  void cameraHeightBar() {
    Window->TrackBar1->setValue(150);
    QCOMPARE(CameraHeight, -150.0f);
    Window->TrackBar1->setValue(0);
    QCOMPARE(CameraHeight, 0.0f);
  }

  void mouseTurnsAndZooms() {
    CameraYaw = 0.0f;
    CameraPitch = 0.0f;
    CameraDistance = -90.0f;
    QWidget* view = Window->MainView;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 104), view->mapToGlobal(QPointF(110, 104)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(110, 104));
    QCOMPARE(CameraYaw, 5.0f);
    QCOMPARE(CameraPitch, 2.0f);
    QCOMPARE(MouseMode, TMouseMode::None);
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent up(QEvent::MouseMove, QPointF(100, 70), view->mapToGlobal(QPointF(100, 70)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(100, 70));
    QCOMPARE(CameraDistance, -80.0f);
    CameraYaw = CameraPitch = 0.0f;
    CameraDistance = -90.0f;
  }

  void colourCommands() {
    QColor offered;
    Window->ColourAnswer = [&](const QColor& current) {
      offered = current;
      return std::optional<QColor>(QColor(10, 20, 30));
    };
    Window->GridColour1Click();
    QCOMPARE(offered, QColor(128, 128, 128));  // the dialog opens with the colour in use
    QCOMPARE(Vec3ToColour(GridColour), 10u | (20u << 8) | (30u << 16));
    Window->ColourAnswer = [](const QColor&) { return std::optional<QColor>(); };
    Window->GridColour1Click();  // cancelled: unchanged
    QCOMPARE(Vec3ToColour(GridColour), 10u | (20u << 8) | (30u << 16));
    GridColour = ColourToVec3(128 | (128 << 8) | (128 << 16));
  }

  void viewPixelsAfterALoad() {
    Window->FrameBar->setValue(0);
    QTest::qWait(200);
    const QImage frame = Window->MainView->grabFramebuffer();
    QVERIFY(!frame.isNull());
    const QString out = QString::fromStdString(Engine.Main.ProgramDir) + "/viewer-screenshot.png";
    frame.save(out);  // kept as build artefacts: the view, and the whole window
    Window->grab().save(QString::fromStdString(Engine.Main.ProgramDir) + "/viewer-window.png");
    const QColor background(0, 113, 56);
    QCOMPARE(frame.pixelColor(frame.width() - 3, 30), background);
    int model = 0;
    for (int y = frame.height() / 3; y < frame.height() / 2; ++y)
      for (int x = frame.width() / 2 - 20; x < frame.width() / 2 + 20; ++x) {
        const QColor c = frame.pixelColor(x, y);
        if (c != background && c != QColor(128, 128, 128)) ++model;
      }
    QVERIFY(model > 400);
    int text = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 80; ++x)
        if (frame.pixelColor(x, y) == QColor(255, 255, 255)) ++text;
    QVERIFY(text > 30);
  }

  void disablingTheViewStopsTheRedraw() {
    Window->Disable3DView1Click();
    QVERIFY(!View3DEnabled);
    QVERIFY(Window->Disable3DView1->isChecked());
    QVERIFY(!Window->IdleTimer()->isActive());
    QTest::qWait(100);
    const std::uint64_t frozen = FramesDrawn;
    QTest::qWait(200);
    QCOMPARE(FramesDrawn, frozen);
    QTest::mousePress(Window->MainView, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(MouseMode, TMouseMode::None);  // the view off: the mouse changes nothing
    Window->Disable3DView1Click();
    QVERIFY(Window->IdleTimer()->isActive());
    QTRY_VERIFY(FramesDrawn > frozen);
  }

  void failedLoadKeepsTheWindow() {
    const QString bad = QString::fromStdString(Engine.Main.ProgramDir) + "/not-a-model.mdc";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(150, 'x'));
    f.close();
    Messages.clear();
    Window->OpenModelAnswer = [bad] { return bad; };
    Window->LoadModel1Click();
    QVERIFY(!Model.Loaded);
    QCOMPARE(Messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(Messages[0]).startsWith("MDC Header Error: Header Error:\r\rFilename: "));
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [sentinel.mdc]"));
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Tools", "Options", "Help"}));
    QTRY_VERIFY(!Window->IdleTimer()->isActive());
    QFile::remove(bad);
    LoadDemoHead();
  }

  void aboutBoxShowsTheCredits() {
    std::unique_ptr<TFrmAbout_New> box(CreateAboutBox(Window.get(), Window->TopBarImageHolder));
    QVERIFY(box->CreditList->toPlainText().contains("MDC Unit"));
    QVERIFY(box->CreditList->toPlainText().contains("DDS Support"));
    QCOMPARE(box->Label2->text(), QString("Open Source: Velkor v1.1"));
  }
};

QTEST_MAIN(TViewerTest)
#include "test_viewer.moc"
