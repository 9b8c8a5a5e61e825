// The viewer in a real window on a virtual X server: start state, "Load Model" through the
// window's own handler (only the file dialog's answer is injected), the panels and commands.
#include <QtTest/QtTest>

#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QOpenGLWidget>
#include <QScrollBar>
#include <QTreeView>

#include <filesystem>
#include <random>

#include "../common/BoxModel.h"
#include "../common/TempDir.h"

#include "app/AttachModelDialog.h"
#include "app/FormAboutNew.h"
#include "app/FormMain.h"
#include "app/MessageBoxHook.h"
#include "app/SurfaceList.h"
#include "app/ViewerSettings.h"
#include "assembly/ModelFile.h"
#include "app/Torvik_Credits.h"
#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "view/ThreeDView_Engine.h"

namespace {

// The demo head model, in the game folder the build leaves beside the executables.
QString DemoHead() {
  return QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/sentinel/sentinel.mdc");
}

QString DemoLantern() {
  return QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/velkor/lantern/lantern.mdc");
}

// The visible menus' captions as shown: the ampersand only marks the access key.
QStringList MenuTitles(QMainWindow& w) {
  QStringList titles;
  for (QAction* a : w.menuBar()->actions())
    if (a->isVisible()) titles << QString(a->text()).remove('&');
  return titles;
}

QList<QWidget*> VisibleTopLevels() {
  QList<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown << w;
  return shown;
}

// What a real "Load Model" dialog showed when the test answered it.
struct TDialogVisit {
  bool Seen = false;
  QString Folder;
  QString NameBefore;
  QString NameSelectedBefore;
  bool PopupShown = false;  // the completion list was up when Return was pressed
  bool ColumnsFit = false;  // every column is as wide as its widest text, none scrolled off
  QStringList Filters;      // the name filters offered
  QString SelectedFilter;   // the one chosen when it opened
};

// Answers the next real "Load Model" dialog from inside its modal loop: notes where it opened
// and what its name field held, types path into the name field as a user does and presses
// Return. A dialog that cannot be answered is cancelled, so the test never hangs.
void AnswerNextDialog(const QString& path, TDialogVisit& visit) {
  QTimer::singleShot(0, [path, &visit] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (name == nullptr) {
      if (dialog) dialog->reject();
      return;
    }
    visit.Seen = true;
    visit.Folder = dialog->directory().absolutePath();
    visit.NameBefore = name->text();
    visit.NameSelectedBefore = name->selectedText();
    visit.Filters = dialog->nameFilters();
    visit.SelectedFilter = dialog->selectedNameFilter();
    QTreeView* files = dialog->findChild<QTreeView*>();
    if (files && QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) > 0; }, 3000)) {
      const QAbstractItemView* view = files;
      bool fit = files->horizontalScrollBar()->maximum() == 0;
      for (int c = 0; c < files->header()->count(); ++c) {
        const int text = view->sizeHintForColumn(c);
        if (!files->header()->isSectionHidden(c) && text > files->header()->sectionSize(c)) {
          qWarning("column %d: text %d, column %d", c, text, files->header()->sectionSize(c));
          fit = false;
        }
      }
      visit.ColumnsFit = fit;
    }
    dialog->grab().save(QString::fromStdString(Engine.Main.ProgramDir) + "/viewer-dialog.png");
    name->setFocus();
    QTest::keyClicks(name, path);
    // Time for the completion list to come up; on a loaded machine it may take longer.
    visit.PopupShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1500);
    QTest::qWait(100);
    // A completion list that comes up in the middle of typing can take a key for itself; what
    // this test is about is what the dialog leaves behind, so the name is made whole again.
    if (name->text() != path) {
      qWarning("typed name came out as %s", qPrintable(name->text()));
      name->setText(path);
    }
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    // On a slow (sanitizer) build the completion list may come up late and take the first Return
    // for itself, as it would for a user; the next Return then accepts the dialog.
    for (int tries = 0; tries < 2 && !QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000); ++tries)
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
}

// The rectangle of the model's white pixels in a frame of the view, below the read-out.
QRect ModelPixels(const QImage& frame) {
  QRect r;
  for (int y = 20; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (frame.pixelColor(x, y) == QColor(255, 255, 255)) r |= QRect(x, y, 1, 1);
  return r;
}

QString StoredName(const TMDCName& name) { return QString::fromLatin1(MDCNameToString(name)); }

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
  TTempDir Dir;  // fixtures written by the tests

  // Keyboard shortcuts go to the active window; a closed dialog may have left none active.
  void ActivateWindow() {
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
  }

  QString SettingsFile() const { return QString::fromStdString((Dir.Path / "config" / "velkor.ini").string()); }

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
    // The window keeps its settings in the test's own folder, never in the user's.
    TViewerStart start;
    start.SettingsFile = SettingsFile().toStdString();
    Window = std::make_unique<TFrmMain>(start);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    ActivateWindow();
    QTRY_VERIFY(ViewReady);
    QVERIFY(Window->MainView);
    QVERIFY(Window->MainView->Failure().isEmpty());
  }

  void startState() {
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1"));
    QCOMPARE(TabTitles(Window->PageControl1), QStringList{"Settings"});
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Help"}));
    QVERIFY(!Window->ExportGltf1->isVisible());
    QVERIFY(!Window->Export1->isVisible());
    QCOMPARE(Window->Label2->text(), QString("Frame: 0/0"));
    QVERIFY(!Window->IdleTimer()->isActive());
    QCOMPARE(Window->width(), 870);
    // The first "Load Model" dialog opens in the game folder.
    QCOMPARE(Window->ModelDialogFolder, QString::fromStdString(Engine.Main.ProgramDir + "/RTCW"));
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
    QCOMPARE(TabTitles(Window->PageControl1), (QStringList{"Settings", "Visible Surfaces", "Tags", "Attachments"}));
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Tools", "Options", "Help"}));
    QCOMPARE(Window->Label2->text(), QString("Frames: 0/%1").arg(Model.NumFrames - 1));
    QCOMPARE(Window->FrameBar->maximum(), static_cast<int>(Model.NumFrames) - 1);
    QCOMPARE(Window->MDCSurfaces->topLevelItemCount(), static_cast<int>(Model.NumSurfaces));
    QCOMPARE(Window->TagListBox->count(), static_cast<int>(Model.NumTags));
    QVERIFY(Model.NumTags > 0);
    QVERIFY(Model.BlinkSurface >= 0);
    QCOMPARE(Window->MDCSurfaces->topLevelItem(Model.BlinkSurface)->checkState(0), Qt::Unchecked);
    QVERIFY(Window->IdleTimer()->isActive());
    QCOMPARE(Window->MainView->cursor().shape(), Qt::CrossCursor);
    QVERIFY(Messages.empty());
  }

  // "Load Model" opens an MD3 file into the same panels (the dialog's filters offer both kinds:
  // theLoadDialogLeavesNothingBehind).
  void loadAnMD3Model() {
    Window->OpenModelAnswer = [] {
      return QString::fromStdString(Engine.Main.ProgramDir + "/RTCW/models/mapobjects/velkor/lantern.md3");
    };
    Window->LoadModel1Click();
    QVERIFY(Model.Loaded);
    QVERIFY(Model.Format == TModelFormat::MD3);
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [lantern.md3]"));
    QCOMPARE(Window->MDCSurfaces->topLevelItemCount(), static_cast<int>(Model.NumSurfaces));
    QCOMPARE(Window->TagListBox->count(), 2);
    QCOMPARE(Window->TagListBox->item(1)->text(), QString("tag_pennant"));
    QCOMPARE(Window->FrameBar->maximum(), static_cast<int>(Model.NumFrames) - 1);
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

  // "File" -> "Export glTF…" writes the loaded model without the surfaces whose check mark is
  // off (the head's blink surface starts without one); the item shows only with a model.
  void exportGltfLeavesOutTheHiddenSurfaces() {
    LoadDemoHead();
    QVERIFY(Window->ExportGltf1->isVisible());
    QCOMPARE(Window->ExportGltf1->text(), QString("Export glTF\u2026"));
    Window->MDCSurfaces->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    const std::string out = (Dir.Path / "head.glb").string();
    Window->ExportGltfAnswer = [&out] { return QString::fromStdString(out); };
    Window->ExportGltf1Click();
    Window->MDCSurfaces->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QVERIFY(Messages.empty());
    QFile file(QString::fromStdString(out));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray glb = file.readAll();
    QVERIFY(glb.size() > 20 && glb.startsWith("glTF"));
    const quint32 jsonLength = qFromLittleEndian<quint32>(glb.constData() + 12);
    const QJsonDocument json = QJsonDocument::fromJson(glb.mid(20, static_cast<int>(jsonLength)));
    QStringList meshes;
    for (const QJsonValue& mesh : json["meshes"].toArray()) meshes << mesh["name"].toString();
    QStringList shown;
    for (std::uint32_t i = 1; i < Model.NumSurfaces; ++i)
      if (static_cast<std::int32_t>(i) != Model.BlinkSurface) shown << StoredName(Model.Surfaces[i].Name);
    QCOMPARE(meshes, shown);
    QVERIFY(json["images"].toArray().size() > 0);
    // The status line says what was written and where; the next dialog opens there.
    const QString said = Window->StatusText;
    QVERIFY2(said.startsWith("Exported head.glb: ") && said.contains(QString::fromStdString(Dir.Path.string())),
             qPrintable(said));
    QCOMPARE(Window->ExportDialogFolder, QString::fromStdString(Dir.Path.string()));
  }

  // "File" -> "Export…" writes the kind the file's extension names through the converter: an
  // MDC of the shown surfaces, every frame, its figures on the status line; a kind the model
  // cannot be is refused with the converter's reason, and nothing is written.
  void exportWritesTheGamesFormats() {
    LoadDemoHead();
    QVERIFY(Window->Export1->isVisible());
    QCOMPARE(Window->Export1->text(), QString("Export\u2026"));
    Window->MDCSurfaces->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    std::uint32_t shown = 0;  // the blink surface starts hidden too
    for (int i = 0; i < Window->MDCSurfaces->topLevelItemCount(); ++i) shown += Window->MDCSurfaces->topLevelItem(i)->checkState(0) == Qt::Checked;
    const QString out = QString::fromStdString((Dir.Path / "export" / "head.mdc").string());
    QVERIFY(QDir().mkpath(QFileInfo(out).absolutePath()));
    Window->ExportAnswer = [out] { return out; };
    Window->Export1->trigger();
    Window->MDCSurfaces->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    // The helmet is past the vertex limit of the strictest engine: split in two, and said so.
    const QString said = Window->StatusText;
    QVERIFY2(said.startsWith("Exported head.mdc: wrote " + out + " (1 frame (1 base, 0 compressed), " +
                             QString::number(shown + 1) + " surfaces, ") &&
                 said.endsWith("; split surface h_helmet (1519 vertices, 2880 triangles) into 2: h_helmet, h_helmet_1"),
             qPrintable(said));
    QCOMPARE(Window->ExportDialogFolder, QFileInfo(out).absolutePath());
    TMDCFile written;
    TMDCLoadFailure failure;
    QVERIFY2(LoadModelFile(written, out.toStdString(), &failure), failure.Reason.c_str());
    QCOMPARE(written.Format, TModelFormat::MDC);
    QCOMPARE(written.NumSurfaces, shown + 1);
    QCOMPARE(StoredName(written.Surfaces[0].Name), StoredName(Model.Surfaces[1].Name));

    const QString skeleton = QString::fromStdString((Dir.Path / "export" / "head.mdx").string());
    Window->ExportAnswer = [skeleton] { return skeleton; };
    Window->Export1->trigger();
    Window->ExportAnswer = nullptr;
    QCOMPARE(Messages.size(), std::size_t{1});
    QVERIFY2(Messages[0].find("The model could not be exported.") != std::string::npos &&
                 Messages[0].find("Reason: the model is no skeletal model posed by a skeleton") != std::string::npos,
             Messages[0].c_str());
    Messages.clear();
    QVERIFY(!QFileInfo::exists(skeleton));
  }

  // Each surface shows the shader it is drawn with and the picture that shader draws; one whose
  // picture is missing is marked, with the files looked for as its tooltip. The Tags list shows
  // the selected tag's origin in the frame shown.
  void surfacesSayWhatTheyDraw() {
    QVERIFY(Window->OpenModelFile(DemoLantern()));
    auto item = [this](const QString& name) -> QTreeWidgetItem* {
      for (int i = 0; i < Window->MDCSurfaces->topLevelItemCount(); ++i)
        if (Window->MDCSurfaces->topLevelItem(i)->text(0) == name) return Window->MDCSurfaces->topLevelItem(i);
      return nullptr;
    };
    QTreeWidgetItem* stone = item("l_stone");
    QVERIFY(stone);
    const QString draws = stone->data(0, kSurfaceDrawsRole).toString();
    QVERIFY2(draws.startsWith("models/velkor/lantern/stone \u2192 ") && draws.endsWith("models/velkor/lantern/stone.jpg"),
             qPrintable(draws));
    QVERIFY(stone->icon(0).isNull());
    QVERIFY(Window->TagListBox->count() == 2);
    Window->TagListBox->setCurrentRow(1);
    const TVec3 o = Model.Tags[1][static_cast<std::size_t>(Model.CurrentFrame)].Origin;
    QCOMPARE(Window->TagOrigin->text(), QString("Origin: %1, %2, %3 (frame %4)")
                                            .arg(static_cast<double>(o.x))
                                            .arg(static_cast<double>(o.y))
                                            .arg(static_cast<double>(o.z))
                                            .arg(Model.CurrentFrame));
    Window->TagListBox->setCurrentRow(-1);
    QVERIFY(Window->TagOrigin->text().isEmpty());

    const QString box = QString::fromStdString(Dir.Write("nowhere.mdc", BoxModel({-1, -1, 0}, {1, 1, 2}, "models/test/nowhere.tga")));
    QVERIFY(Window->OpenModelFile(box));
    Messages.clear();
    QTreeWidgetItem* lost = Window->MDCSurfaces->topLevelItem(0);
    QVERIFY(!lost->icon(0).isNull());
    QVERIFY2(lost->data(0, kSurfaceDrawsRole).toString().contains("picture missing: models/test/nowhere.tga"),
             qPrintable(lost->data(0, kSurfaceDrawsRole).toString()));
    QVERIFY2(lost->toolTip(0).contains("looked for as models/test/nowhere.bmp, models/test/nowhere.dds, "
                                      "models/test/nowhere.tga, models/test/nowhere.jpg"),
             qPrintable(lost->toolTip(0)));
    LoadDemoHead();
  }

  // A splitter divides the window: at 400 x 300 the view keeps a usable size and the panel
  // gives up width for it.
  void aNarrowWindowKeepsAUsableView() {
    const QSize before = Window->size();
    Window->resize(400, 300);
    QTRY_COMPARE(Window->size(), QSize(400, 300));
    QTRY_VERIFY(Window->MainView->width() >= TFrmMain::kViewMinimumWidth);
    QVERIFY(Window->MainView->height() >= TFrmMain::kViewMinimumHeight);
    QVERIFY(Window->Panel3->width() >= TFrmMain::kPanelMinimumWidth);
    QCOMPARE(ViewWidth, Window->MainView->width() * Window->MainView->devicePixelRatio());
    Window->resize(before);
    QTRY_COMPARE(Window->size(), before);
    Window->Splitter1->setSizes({TFrmMain::kPanelWidth, before.width() - TFrmMain::kPanelWidth});
    QTRY_COMPARE(Window->Panel3->width(), TFrmMain::kPanelWidth);
  }

  // The Skin box lists the model's own shaders and the skins of its folder, refreshed at each
  // load; a choice binds at once, "(model's own)" restores, and "Export glTF…" writes the skin.
  void theSkinBoxReSkinsTheModel() {
    auto items = [this] {
      QStringList texts;
      for (int i = 0; i < Window->SkinBox->count(); ++i) texts << Window->SkinBox->itemText(i);
      return texts;
    };
    QCOMPARE(Window->SkinLabel->text(), QString("Skin"));
    QVERIFY(Window->SkinBox->geometry().top() > Window->BlinkCheckBox->geometry().bottom());
    LoadDemoHead();
    QCOMPARE(items(), QStringList{"(model's own)"});
    Window->OpenModelAnswer = [] { return DemoLantern(); };
    Window->LoadModel1Click();
    QCOMPARE(items(), (QStringList{"(model's own)", "lantern_bronze.skin"}));
    QVERIFY(Window->SkinBox->isEnabled());
    QCOMPARE(Window->SkinBox->currentIndex(), 0);
    auto surface = [](const char* name) -> TMDCSurface& {
      for (TMDCSurface& s : Model.Surfaces)
        if (MDCNameToString(s.Name) == name) return s;
      return Model.Surfaces[0];
    };
    // The shader a surface is bound to, "" for none.
    auto shader = [](const TMDCSurface& s) {
      return s.Textures[0].ShaderIndex < 0 ? std::string() : s.Textures[0].ShaderName;
    };
    QCOMPARE(shader(surface("l_stone")), std::string("models\\velkor\\lantern\\stone"));

    Window->SkinBox->setCurrentIndex(1);
    QCOMPARE(shader(surface("l_stone")), std::string("models\\velkor\\lantern\\bronze"));
    QCOMPARE(surface("l_pennant").Textures[0].ShaderIndex, -1);  // a picture of the skin's name
    QVERIFY(surface("l_pennant").Textures[0].TextureId != 0);
    QCOMPARE(shader(surface("l_cage")), std::string("models\\velkor\\lantern\\cage"));  // not named
    const std::string out = (Dir.Path / "skinned.glb").string();
    Window->ExportGltfAnswer = [&out] { return QString::fromStdString(out); };
    Window->ExportGltf1Click();
    QFile file(QString::fromStdString(out));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray glb = file.readAll();
    const QJsonDocument json = QJsonDocument::fromJson(glb.mid(20, static_cast<int>(qFromLittleEndian<quint32>(glb.constData() + 12))));
    QStringList materials;
    for (const QJsonValue& m : json["materials"].toArray()) materials << m["extras"]["shader"].toString();
    QVERIFY2(materials.contains("models/velkor/lantern/bronze") && materials.contains("textures/velkor/env/amber"),
             qPrintable(materials.join(", ")));
    QVERIFY(!materials.contains("models/velkor/lantern/stone"));

    Window->SkinBox->setCurrentIndex(0);
    QCOMPARE(shader(surface("l_stone")), std::string("models\\velkor\\lantern\\stone"));
    QCOMPARE(shader(surface("l_pennant")), std::string("models\\velkor\\lantern\\pennant"));
    Window->SkinBox->setCurrentIndex(1);
    LoadDemoHead();  // a new model wears its own shaders, and the box starts again
    QCOMPARE(items(), QStringList{"(model's own)"});
    QVERIFY(Messages.empty());
  }

  void surfaceListAndBlinkBox() {
    QTreeWidgetItem* first = Window->MDCSurfaces->topLevelItem(0);
    first->setCheckState(0, Qt::Unchecked);
    QVERIFY(!Model.Surfaces[0].Visible);
    first->setCheckState(0, Qt::Checked);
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
    QTreeWidget* list = Window->MDCSurfaces;
    Window->PageControl1->setCurrentWidget(Window->TabSheet1);
    QTreeWidgetItem* item = list->topLevelItem(blink);
    item->setCheckState(0, Qt::Checked);
    QVERIFY(Model.Surfaces[blink].Visible);
    Model.Surfaces[blink].Visible = false;  // as the blink clock hides it
    list->scrollToItem(item);
    const QRect text = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(text.right() - 4, text.center().y()));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QVERIFY(Model.Surfaces[blink].Visible);
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(item->checkState(0), Qt::Unchecked);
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

  // Each failed load: one message naming the file and the reason (the loader's own header error,
  // readable, or the window's), and the window as at start.
  void failedLoadsSaySoAndClearTheWindow_data() {
    QTest::addColumn<QByteArray>("bytes");  // null: no file at all
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("says");
    QFile head(DemoHead());
    QVERIFY(head.open(QIODevice::ReadOnly));
    const QByteArray demo = head.readAll();
    std::mt19937 random(15);
    QByteArray noise(300, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    QByteArray badHeader = demo;
    badHeader[4] = 3;  // version 3
    const QString shorter = "Reason: the file is shorter than its 112-byte header";
    QTest::newRow("100 random bytes") << noise.left(100) << kApplicationTitle << shorter;
    QTest::newRow("empty") << QByteArray("") << kApplicationTitle << shorter;
    QTest::newRow("truncated") << demo.left(demo.size() / 2) << kApplicationTitle << "Reason: ";
    // The loader's own message, once; the bytes of a binary identifier written as \xNN.
    QTest::newRow("random header") << noise << "MDC Header Error" << "\\x";
    QTest::newRow("bad version") << badHeader << "MDC Header Error" << "ID: IDPC\rVersion: 3";
    QTest::newRow("missing") << QByteArray() << kApplicationTitle << "Reason: ";
  }

  void failedLoadsSaySoAndClearTheWindow() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, caption);
    QFETCH(QString, says);
    LoadDemoHead();
    QVERIFY(Window->MDCSurfaces->topLevelItemCount() > 0);
    const QString bad = QString::fromStdString((Dir.Path / "broken.mdc").string());
    QFile::remove(bad);
    if (!bytes.isNull()) {
      QFile f(bad);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    Messages.clear();
    Window->OpenModelAnswer = [bad] { return bad; };
    Window->LoadModel1Click();
    QVERIFY(!Model.Loaded);
    QCOMPARE(Messages.size(), std::size_t{1});
    const QString message = QString::fromLatin1(Messages[0]);
    QVERIFY2(message.startsWith(caption + ": "), qPrintable(message));
    QVERIFY2(message.contains("Filename: " + bad) && message.contains(says), qPrintable(message));
    for (const QChar c : message) QVERIFY2(c == '\r' || (c >= ' ' && c < QChar(0x7F)), qPrintable(message));
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1"));
    QCOMPARE(MenuTitles(*Window), (QStringList{"File", "Help"}));
    QCOMPARE(TabTitles(Window->PageControl1), QStringList{"Settings"});
    QCOMPARE(Window->MDCSurfaces->topLevelItemCount(), 0);
    QCOMPARE(Window->TagListBox->count(), 0);
    QCOMPARE(Window->Label2->text(), QString("Frame: 0/0"));
    QVERIFY(!Window->IdleTimer()->isActive());
    QFile::remove(bad);
  }

  // A path typed into the dialog and Return: the model loads and nothing of the dialog stays on
  // screen, so the next click reaches Play. The next dialog opens in that model's folder with no
  // name left over to type after, and the path typed there is the one that loads.
  void theLoadDialogLeavesNothingBehind() {
    LoadDemoHead();
    Window->OpenModelAnswer = nullptr;
    TDialogVisit first;
    AnswerNextDialog(DemoLantern(), first);
    Window->LoadModel1Click();
    QVERIFY(first.Seen);
    QVERIFY(first.ColumnsFit);
    QCOMPARE(first.Filters, (QStringList{"Models (*.char *.mdc *.md3 *.mdm *.mds *.mdx)", "CHAR (*.char)", "MDC (*.mdc)",
                                          "MD3 (*.md3)", "MDM (*.mdm)", "MDS (*.mds)", "MDX (*.mdx)"}));
    QCOMPARE(first.SelectedFilter, QString("Models (*.char *.mdc *.md3 *.mdm *.mds *.mdx)"));
    QCOMPARE(first.Folder, QFileInfo(DemoHead()).absolutePath());
    QVERIFY(Model.Loaded);
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [lantern.mdc]"));
    QCOMPARE(VisibleTopLevels(), QList<QWidget*>{Window.get()});
    QTest::mouseClick(Window->SpeedButton1, Qt::LeftButton);
    QVERIFY(Model.Playing);
    Window->SpeedButton2->click();

    TDialogVisit second;
    AnswerNextDialog(DemoHead(), second);
    Window->LoadModel1Click();
    QVERIFY(second.Seen);
    QCOMPARE(second.Folder, QFileInfo(DemoLantern()).absolutePath());
    QVERIFY2(second.NameBefore.isEmpty() || second.NameSelectedBefore == second.NameBefore,
             qPrintable(second.NameBefore));
    QCOMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [sentinel.mdc]"));
    QCOMPARE(VisibleTopLevels(), QList<QWidget*>{Window.get()});
    qInfo("completion list up at Return: %d, %d", first.PopupShown, second.PopupShown);
  }

  void keysAndAccessKeys() {
    QCOMPARE((QStringList{Window->File1->title(), Window->ools1->title(), Window->Options1->title(),
                          Window->Help1->title()}),
             (QStringList{"&File", "&Tools", "&Options", "&Help"}));
    QCOMPARE(Window->LoadModel1->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(Window->BrowseGameModels1->shortcut(), QKeySequence("Ctrl+B"));
    QCOMPARE(Window->Exit1->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(Window->About1->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(Window->FrameModel1->shortcut(), QKeySequence(Qt::Key_Home));
    QVERIFY(Window->FrameNewModels1->isCheckable() && !Window->FrameNewModels1->isChecked());
    QVERIFY(Window->LimitFrameRate1->isCheckable() && !Window->LimitFrameRate1->isChecked());
    ActivateWindow();
    int asked = 0;
    Window->OpenModelAnswer = [&asked] {
      ++asked;
      return QString();
    };
    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    // Space plays and pauses while the view has the keyboard.
    Window->MainView->setFocus();
    QTest::keyClick(Window->MainView, Qt::Key_Space);
    QVERIFY(Model.Playing);
    QTest::keyClick(Window->MainView, Qt::Key_Space);
    QVERIFY(!Model.Playing);
  }

  void wheelZoomsAsTheRightDrag() {
    CameraDistance = -90.0f;
    QWidget* view = Window->MainView;
    auto turn = [view](int delta) {
      QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view, &wheel);
    };
    turn(120);  // one notch away from the user: as a 15-pixel drag upwards
    QCOMPARE(CameraDistance, -85.0f);
    turn(-60);  // half a notch back
    QCOMPARE(CameraDistance, -87.5f);
    CameraDistance = -90.0f;
  }

  // Home frames the model from the user's yaw: its picture lies inside the view and fills a
  // good part of it, for a 2-unit shell casing as for a 400-unit vehicle off the centre. A load
  // alone keeps the camera.
  void frameModelFillsTheView_data() {
    QTest::addColumn<QVector3D>("lo");
    QTest::addColumn<QVector3D>("hi");
    QTest::newRow("shell casing") << QVector3D(-1.0f, -0.25f, -0.25f) << QVector3D(1.0f, 0.25f, 0.25f);
    QTest::newRow("vehicle") << QVector3D(-140.0f, -80.0f, 0.0f) << QVector3D(260.0f, 80.0f, 100.0f);
  }

  void frameModelFillsTheView() {
    QFETCH(QVector3D, lo);
    QFETCH(QVector3D, hi);
    const QString box = QString::fromStdString(
        Dir.Write("box.mdc", BoxModel(TVec3{lo.x(), lo.y(), lo.z()}, TVec3{hi.x(), hi.y(), hi.z()})));
    CameraYaw = 30.0f;
    CameraPitch = 0.0f;
    CameraDistance = -90.0f;
    Window->TrackBar1->setValue(0);
    QVERIFY(Window->OpenModelFile(box));
    QCOMPARE(CameraDistance, -90.0f);
    ActivateWindow();
    Window->MainView->setFocus();
    QTest::keyClick(Window->MainView, Qt::Key_Home);
    QVERIFY(CameraDistance != -90.0f);
    QCOMPARE(CameraYaw, 30.0f);
    QCOMPARE(Window->TrackBar1->value(), -static_cast<int>(CameraHeight));  // the bar follows
    const std::uint64_t drawn = FramesDrawn;
    QTRY_VERIFY(FramesDrawn > drawn + 2);
    const QImage frame = Window->MainView->grabFramebuffer();
    const QRect model = ModelPixels(frame);
    QVERIFY(!model.isEmpty());
    const QString where =
        QString("model at %1,%2 %3x%4").arg(model.x()).arg(model.y()).arg(model.width()).arg(model.height());
    QVERIFY2(model.left() > 0 && model.top() > 20 && model.right() < frame.width() - 1 &&
                 model.bottom() < frame.height() - 1,
             qPrintable(where));
    const double fill = std::max(static_cast<double>(model.width()) / frame.width(),
                                 static_cast<double>(model.height()) / frame.height());
    QVERIFY2(fill > 0.35 && fill < 0.7, qPrintable(QString::number(fill)));
    // The box's centre, not the origin, is in the middle of the view.
    const QPointF off = QRectF(model).center() - QRectF(frame.rect()).center();
    QVERIFY2(std::abs(off.x()) < frame.width() * 0.06 && std::abs(off.y()) < frame.height() * 0.06, qPrintable(where));
  }

  // "Frame New Models" frames each load as Home does; a double click on the view frames too.
  void frameNewModelsAndDoubleClick() {
    const QString box = QString::fromStdString(Dir.Write("box.mdc", BoxModel(TVec3{-1, -1, 0}, TVec3{1, 1, 2})));
    Window->FrameNewModels1->setChecked(true);
    CameraDistance = -90.0f;
    QVERIFY(Window->OpenModelFile(box));
    const float framed = CameraDistance;
    QVERIFY(framed != -90.0f);
    Window->FrameNewModels1->setChecked(false);
    CameraDistance = -90.0f;
    QTest::mouseDClick(Window->MainView, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(CameraDistance, framed);
    QVERIFY(Window->OpenModelFile(box));
    QCOMPARE(CameraDistance, framed);  // off again: the load keeps the camera
    CameraYaw = CameraPitch = 0.0f;
    CameraDistance = -90.0f;
    Window->TrackBar1->setValue(0);
  }

  void aDroppedModelFileLoads() {
    LoadDemoHead();
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QString::fromStdString(Dir.Write("notes.txt", {'x'})))});
    QDragEnterEvent refused(QPoint(400, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &refused);
    QVERIFY(!refused.isAccepted());
    QMimeData model;
    model.setUrls({QUrl::fromLocalFile(DemoLantern())});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &model, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &model, Qt::LeftButton, Qt::NoModifier);
    CameraDistance = -90.0f;
    CameraTarget = TVec3{};
    QApplication::sendEvent(Window.get(), &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(Window->windowTitle(), QString(" Open Source: Velkor v1.1 [lantern.mdc]"));
    QVERIFY(Model.Loaded);
    // A dropped model is framed when it arrives, whatever "Frame New Models" says.
    QVERIFY(!Window->FrameNewModels1->isChecked());
    QVERIFY(CameraDistance != -90.0f);
    QVERIFY(CameraTarget.y > 0.0f);  // the lantern stands on the grid
    QCOMPARE(Window->MDCSurfaces->topLevelItemCount(), static_cast<int>(Model.NumSurfaces));
  }

  // With the limit the loop sleeps until the next frame is due (never longer than a 60th of a
  // second) and goes on drawing while the scene moves; without it the view draws back to back.
  void limitFrameRate() {
    QVERIFY(Window->OpenModelFile(DemoLantern()));  // its flame flickers (animmap, deformvertexes)
    Window->LimitFrameRate1->trigger();
    QVERIFY(Window->LimitFrameRate1->isChecked());
    const std::uint64_t drawn = FramesDrawn;
    QTRY_VERIFY(FramesDrawn > drawn + 3);
    QVERIFY(Window->IdleTimer()->isActive());
    QVERIFY(Window->IdleTimer()->interval() <= 17);
    QCOMPARE(Window->IdleTimer()->timerType(), Qt::PreciseTimer);
    Window->LimitFrameRate1->trigger();
    QVERIFY(!Window->LimitFrameRate1->isChecked());
    QCOMPARE(Window->IdleTimer()->interval(), 0);
    LoadDemoHead();
  }

  // With the limit, a paused model whose visible shaders stand still is drawn once and the view
  // sleeps; each change on screen draws again, playing draws on. A hidden window draws nothing,
  // limited or not, and draws again when it is shown.
  void idleCostsNothing() {
    const TVec3 background = BackgroundColour;
    QVERIFY(Window->OpenModelFile(DemoLantern()));
    Window->LimitFrameRate1->trigger();
    for (int i = 0; i < Window->MDCSurfaces->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = Window->MDCSurfaces->topLevelItem(i);
      if (item->text(0) == "l_flame" || item->text(0) == "l_pennant") item->setCheckState(0, Qt::Unchecked);
    }
    // The view has gone to sleep: the redraw timer stopped, and a frame that Qt still had to
    // put on screen is there.
    auto asleep = [this] {
      QTRY_VERIFY(!Window->IdleTimer()->isActive());
      QTest::qWait(50);
    };
    asleep();
    std::uint64_t still = FramesDrawn;
    QTest::qWait(150);
    QCOMPARE(FramesDrawn, still);
    // Changes on screen: the camera height bar, a colour, a surface's check mark, a drag.
    const std::function<void()> changes[] = {
        [this] { Window->TrackBar1->setValue(Window->TrackBar1->value() + 5); },
        [this] {
          Window->ColourAnswer = [](const QColor&) { return QColor(10, 20, 30); };
          Window->BackgroundColour2->trigger();
          Window->ColourAnswer = nullptr;
        },
        [this] { Window->MDCSurfaces->topLevelItem(0)->setCheckState(0, Qt::Unchecked); },
        [this] { Window->MDCSurfaces->topLevelItem(0)->setCheckState(0, Qt::Checked); },
        [this] {
          QTest::mousePress(Window->MainView, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
          QTest::mouseMove(Window->MainView, QPoint(40, 30));
          QTest::mouseRelease(Window->MainView, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
        },
    };
    for (const auto& change : changes) {
      change();
      QTRY_VERIFY(FramesDrawn > still);
      asleep();
      still = FramesDrawn;
      QTest::qWait(100);
      QCOMPARE(FramesDrawn, still);
    }
    // Playing moves the scene: frames follow one another until the pause.
    Window->SpeedButton1->click();
    QTRY_VERIFY(FramesDrawn > still + 5);
    Window->SpeedButton2->click();
    asleep();
    // Hidden, nothing is drawn, with the limit or without it; shown again, the view draws.
    Window->LimitFrameRate1->trigger();
    QVERIFY(Window->IdleTimer()->isActive());
    Window->hide();
    asleep();
    still = FramesDrawn;
    QTest::qWait(150);
    QCOMPARE(FramesDrawn, still);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QTRY_VERIFY(FramesDrawn > still + 3);
    QVERIFY(Window->IdleTimer()->isActive());
    ActivateWindow();
    BackgroundColour = background;
    CameraTarget = TVec3{};
    CameraYaw = CameraPitch = 0.0f;
    Window->TrackBar1->setValue(0);
    LoadDemoHead();
  }

  // "Attachments": the tree of the models hung on tags with their check marks, "Assemble Parts"
  // by the parts' names, "Detach", "Attach Model…" on a selected tag, the Tags list's marks and
  // the view's mark of the selected tag.
  void attachmentsTab() {
    Messages.clear();
    std::filesystem::create_directories(Dir.Path / "gun");
    const QString hand = QString::fromStdString(
        Dir.Write("gun/v_gun_hand.mdc", BoxModel({-1, -1, 0}, {1, 1, 2}, "models/test/box", {{"tag_weapon", {6, 0, 0}}})));
    const std::string gun = Dir.Write("gun/v_gun.mdc", BoxModel({-1, -1, 0}, {1, 1, 1}, "models/test/box",
                                                                {{"tag_barrel", {3, 0, 0}}, {"tag_flash", {5, 0, 0}}}));
    Dir.Write("gun/v_gun_barrel.mdc", BoxModel({0, 0, 0}, {1, 1, 1}));
    Dir.Write("gun/gun_flash.mdc", BoxModel({0, 0, 0}, {1, 1, 1}));
    const std::string config = "newfmt\n0 1 20 0 0 0 0 // IDLE1\n0 1 10 1 0 0 0 // ATTACK1 fires\n";
    Dir.Write("gun/weapon.cfg", std::vector<std::uint8_t>(config.begin(), config.end()));
    QVERIFY(!Window->AnimationBox->isVisibleTo(Window.get()));
    QVERIFY(Window->OpenModelFile(hand));
    // The weapon config beside the hand names its animations in the Animation box.
    QVERIFY(Window->AnimationBox->isVisibleTo(Window.get()));
    QCOMPARE(Window->AnimationBox->count(), 3);
    QCOMPARE(Window->AnimationBox->itemText(2), QString("ATTACK1 (1 frame, 10 fps)"));
    Window->AnimationBox->setCurrentIndex(2);
    QVERIFY(Model.Named && Model.Named->Name == "ATTACK1");
    Window->AnimationBox->setCurrentIndex(0);
    QVERIFY(!Model.Named);
    TAttachmentsTab& tab = *Window->Attachments1;
    QTreeWidgetItem* root = tab.Tree->topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->text(0), QString("v_gun_hand.mdc"));
    QCOMPARE(root->child(0)->text(0), QString("tag_weapon (offers v_gun.mdc)"));
    QVERIFY(!tab.AttachModel1->isEnabled());
    tab.AssembleParts1->click();
    QCOMPARE(CountAttachments(Model), std::size_t{3});
    QTreeWidgetItem* gunItem = tab.Tree->topLevelItem(0)->child(0)->child(0);
    QCOMPARE(gunItem->text(0), QString("v_gun.mdc"));
    QCOMPARE(gunItem->checkState(0), Qt::Checked);
    QCOMPARE(gunItem->child(1)->text(0), QString("tag_flash"));
    QCOMPARE(gunItem->child(1)->child(0)->checkState(0), Qt::Unchecked);  // the flash hangs hidden
    QCOMPARE(Window->TagListBox->item(0)->text(), QString("tag_weapon  (v_gun.mdc)"));
    QVERIFY(Window->TagListBox->item(0)->font().bold());
    // The check mark is the visible flag; the frames keep coming.
    gunItem->setCheckState(0, Qt::Unchecked);
    QVERIFY(!Model.Attachments[0].Visible);
    gunItem->setCheckState(0, Qt::Checked);
    QVERIFY(Model.Attachments[0].Visible);
    // An export counts every model it writes: the hand, the gun and its barrel (the flash hangs
    // hidden), and the status line holds its whole text.
    const QString glb = QString::fromStdString((Dir.Path / "gun.glb").string());
    Window->ExportGltfAnswer = [glb] { return glb; };
    Window->ExportGltf1->trigger();
    Window->ExportGltfAnswer = nullptr;
    QVERIFY2(Window->StatusText.startsWith("Exported gun.glb: 3 models, 3 of 3 surfaces, "), qPrintable(Window->StatusText));
    QVERIFY(Window->StatusBar1->currentMessage() == Window->StatusText ||
            Window->StatusBar1->toolTip() == Window->StatusText);
    const std::uint64_t drawn = FramesDrawn;
    QTRY_VERIFY(FramesDrawn > drawn + 2);
    // Selecting a tag marks it in the view: in the Tags list, or the gun's in the tree.
    Window->TagListBox->setCurrentRow(0);
    QCOMPARE(Window->MainView->Mark.Tag, 0);
    QVERIFY(Window->MainView->Mark.Model.empty());
    gunItem->child(1)->setSelected(true);
    QCOMPARE(Window->MainView->Mark.Tag, 1);
    QCOMPARE(Window->MainView->Mark.Model, (TAttachmentPath{0}));
    QVERIFY(tab.AttachModel1->isEnabled());
    QVERIFY(!tab.Detach1->isEnabled());
    // "Detach" takes the gun off with its parts.
    tab.Tree->clearSelection();
    tab.Tree->topLevelItem(0)->child(0)->child(0)->setSelected(true);
    QVERIFY(tab.Detach1->isEnabled());
    tab.Detach1->click();
    QCOMPARE(CountAttachments(Model), std::size_t{0});
    QCOMPARE(Window->TagListBox->item(0)->text(), QString("tag_weapon"));
    // "Attach Model…" on the hand's tag offers the gun and hangs what the answer names.
    tab.Tree->topLevelItem(0)->child(0)->setSelected(true);
    QString offered;
    tab.AttachModelAnswer = [&offered](const QString& tag, const QString& part) {
      offered = tag + "=" + part;
      return part;
    };
    tab.AttachModel1->click();
    tab.AttachModelAnswer = nullptr;
    QCOMPARE(offered, "tag_weapon=" + QString::fromStdString(gun));
    QCOMPARE(Model.Attachments.size(), std::size_t{1});
    QCOMPARE(Model.Attachments[0].Model.Attachments.size(), std::size_t{0});
    // The question itself: "Browse…" fills its box from the "Load Model" dialog, a cancelled
    // dialog leaves the box as it was, and the box's text is what hangs on the gun's tag_barrel.
    tab.Tree->clearSelection();
    tab.Tree->topLevelItem(0)->child(0)->child(0)->child(0)->setSelected(true);
    const QString flash = QString::fromStdString((Dir.Path / "gun/gun_flash.mdc").string());
    QStringList boxTexts;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<TAttachModelDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      boxTexts << dialog->PathEdit->text();
      Window->OpenModelAnswer = [flash] { return flash; };
      dialog->Browse1->click();
      boxTexts << dialog->PathEdit->text();
      Window->OpenModelAnswer = [] { return QString(); };
      dialog->Browse1->click();
      boxTexts << dialog->PathEdit->text();
      dialog->accept();
    });
    tab.AttachModel1->click();
    Window->OpenModelAnswer = nullptr;
    QCOMPARE(boxTexts.size(), 3);
    QVERIFY2(boxTexts[0].endsWith("v_gun_barrel.mdc"), qPrintable(boxTexts[0]));  // the part offered
    QCOMPARE(boxTexts[1], flash);
    QCOMPARE(boxTexts[2], flash);
    QCOMPARE(Model.Attachments[0].Model.Attachments.size(), std::size_t{1});
    QCOMPARE(Model.Attachments[0].Model.Attachments[0].Tag, std::string("tag_barrel"));
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    // A new model starts bare, and one without a weapon config has no Animation box.
    LoadDemoHead();
    QVERIFY(Model.Attachments.empty());
    QVERIFY(!Window->AnimationBox->isVisibleTo(Window.get()));
    QCOMPARE(tab.Tree->topLevelItem(0)->childCount(), static_cast<int>(Model.NumTags));
  }

  // What a command changes is kept in the window's settings file, and only what differs from
  // the first run; "Reset Settings" removes the file and brings the first run's values back.
  void settingsLastAndReset() {
    const QString file = SettingsFile();
    QVERIFY(QFile::exists(file));  // the tests before changed a few things
    Window->ResetSettings1->trigger();
    QVERIFY(!QFile::exists(file));
    LoadDemoHead();  // the model's folder is not the game folder
    Window->FrameNewModels1->trigger();
    Window->LimitFrameRate1->trigger();
    Window->ShowSkeleton1->trigger();
    Window->ColourAnswer = [](const QColor&) { return QColor(200, 100, 50); };
    Window->GridColour1->trigger();
    Window->ColourAnswer = nullptr;
    const TViewerSettings kept = ReadViewerSettings(file);
    QCOMPARE(kept.FrameNewModels, std::optional<bool>(true));
    QCOMPARE(kept.LimitFrameRate, std::optional<bool>(true));
    QCOMPARE(kept.ShowSkeleton, std::optional<bool>(true));
    QVERIFY(!kept.Disable3DView);
    QCOMPARE(kept.GridColour, std::optional<std::uint32_t>(200u | 100u << 8 | 50u << 16));
    QVERIFY(!kept.BackgroundColour && !kept.FontColour);
    QCOMPARE(kept.ModelFolder, QFileInfo(DemoHead()).absolutePath());
    QVERIFY(kept.GameFolder.isEmpty());  // the first run's folder
    const std::string firstGame = EngineGameFolder();
    const QString otherGame = QString::fromStdString((Dir.Path / "othergame").string());
    QVERIFY(QDir().mkpath(otherGame));
    QVERIFY(Window->ChangeGameFolder(otherGame));
    QCOMPARE(ReadViewerSettings(file).GameFolder, otherGame);
    Window->ResetSettings1->trigger();
    QCOMPARE(EngineGameFolder(), firstGame);
    QVERIFY(Model.Loaded);  // loaded again from its file, in the first run's game folder
    QVERIFY(!QFile::exists(file));
    QVERIFY(!Window->FrameNewModels1->isChecked() && !Window->LimitFrameRate1->isChecked());
    QVERIFY(!Window->ShowSkeleton1->isChecked() && !Window->MainView->ShowSkeleton);
    QCOMPARE(Window->IdleTimer()->interval(), 0);
    QCOMPARE(Vec3ToColour(GridColour), kDefaultGridColour);
    QCOMPARE(Window->ModelDialogFolder, QString::fromStdString(EngineGameFolder()));
    QVERIFY(Window->ExportDialogFolder.isEmpty());
  }

  // A settings file the viewer did not write gives nothing: each value that does not read as one
  // of its own is passed over, and a file too large is not read at all.
  void settingsFilesThatAreNotOurs_data() {
    QTest::addColumn<QByteArray>("bytes");
    std::mt19937 random(25);
    QByteArray noise(4000, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const QByteArray ours = "[options]\nlimitFrameRate=true\n[colours]\nbackground=#102030\n";
    QTest::newRow("random bytes") << noise;
    QTest::newRow("values not ours") << QByteArray("[options]\nlimitFrameRate=1\ndisable3DView=maybe\nshowSkeleton=on\n[colours]\n"
                                                   "background=#12345\ngrid=red\nfont=#1020zz\n[folders]\n"
                                                   "model=/no/such/folder\ngame=\n");
    QTest::newRow("larger than 64 KiB") << ours + QByteArray(kMaxSettingsFileBytes, ';');
  }

  void settingsFilesThatAreNotOurs() {
    QFETCH(QByteArray, bytes);
    const QString file = QString::fromStdString(Dir.Write("foreign.ini", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    const TViewerSettings read = ReadViewerSettings(file);
    QVERIFY(!read.Disable3DView && !read.FrameNewModels && !read.LimitFrameRate && !read.ShowSkeleton);
    QVERIFY(!read.BackgroundColour && !read.GridColour && !read.FontColour);
    QVERIFY(read.ModelFolder.isEmpty() && read.ExportFolder.isEmpty() && read.GameFolder.isEmpty());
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
