// The viewer started as `velkor --game DIR MODEL` on a game folder of archives, in a real window
// on a virtual X server: the command line, the model it names loaded from an archive, and
// "Browse Game Models…" (sources, filter, preview, loading). Its own process: the window holds
// the program's one engine record, opened on this game folder from the start.
#include <QtTest/QtTest>

#include <QHeaderView>

#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QSignalSpy>
#include <QTreeView>

#include <filesystem>

#include "../common/BoxModel.h"
#include "../common/CharacterFixture.h"
#include "../common/TempDir.h"
#include "../model/SkeletalFixtures.h"

#include "app/FormMain.h"
#include "app/GameModelList.h"
#include "app/ViewerSettings.h"
#include "app/Torvik_Credits.h"
#include "app/ViewerCommandLine.h"
#include "assembly/ModelFile.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"
#include "files/Pk3Writer.h"
#include "model/SkeletalDetail.h"
#include "model/UnitMDC.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"
#include "textures/ImageWriters.h"
#include "view/ThreeDView_Engine.h"

namespace fs = std::filesystem;

namespace {

// Every file of the folder at root as archive members named by their paths below it.
std::vector<TPk3WriteMember> FolderMembers(const fs::path& root) {
  std::vector<TPk3WriteMember> members;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(e.path().string(), bytes);
    members.push_back({fs::relative(e.path(), root).generic_string(), bytes, TPk3Method::Deflate, ""});
  }
  return members;
}

// The view's picture without the frame-rate read-out at its top.
QImage SceneOf(const QImage& frame) { return frame.copy(0, 20, frame.width(), frame.height() - 20); }

int YellowPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() < 60) ++n;
    }
  return n;
}

int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
    }
  return n;
}

struct TBinding {
  std::int32_t Shader;
  std::uint32_t Texture;
  bool operator==(const TBinding&) const = default;
};

std::vector<TBinding> Bindings(const TMDCFile& m) {
  std::vector<TBinding> b;
  for (const TMDCSurface& s : m.Surfaces)
    for (const TMDCTexture& t : s.Textures) b.push_back({t.ShaderIndex, t.TextureId});
  return b;
}

}  // namespace

class TViewerGameTest : public QObject {
  Q_OBJECT

 private:
  TTempDir Dir;
  fs::path Game;
  std::unique_ptr<TFrmMain> Window;
  std::vector<std::string> Messages;

  QString Caption(const QString& file) const { return " Open Source: Velkor v1.1 [" + file + "]"; }

  TBrowseModelsDialog* OpenBrowser() {
    Window->BrowseGameModels1->trigger();
    TBrowseModelsDialog* d = Window->BrowseDialog();
    if (d && !QTest::qWaitForWindowExposed(d)) return nullptr;
    return d;
  }

  // The row of the list that shows name, -1 when none does.
  static int RowNamed(TBrowseModelsDialog* d, const QString& name) {
    for (int r = 0; r < d->Models->rowCount(); ++r)
      if (d->Models->index(r, TGameModelList::NameColumn).data().toString() == name) return r;
    return -1;
  }

 private slots:
  void initTestCase() {
    BuildShaderValueTable();
    BuildCredits();
    SetMessageHook([this](const std::string& c, const std::string& t) { Messages.push_back(c + ": " + t); });
    // The demo game in pak0.pk3; a red box with its script and picture in z_extra.pk3, and a
    // model file that is none; a loose model whose name is spelled in capitals; a file that is
    // no model.
    Game = Dir.Path / "mygame";
    fs::create_directories(Game / "models" / "loose");
    const fs::path demo = fs::path(QCoreApplication::applicationDirPath().toStdString()) / kGameFolderName;
    QVERIFY(SaveBytes((Game / "pak0.pk3").string(), WritePk3(FolderMembers(demo))));
    const std::vector<std::uint8_t> redPicture =
        WriteTGA(TDecodedImage{2, 2, 3, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}}, false);
    QVERIFY(SaveBytes((Game / "z_extra.pk3").string(),
                      WritePk3({{"models/test/box.mdc", BoxModel({-8, -8, 0}, {8, 8, 16}), TPk3Method::Deflate, ""},
                                {"scripts/box.shader", Pk3Bytes("models/test/box\n{\n{\nmap textures/test/red.tga\n}\n}\n"),
                                 TPk3Method::Deflate, ""},
                                {"textures/test/red.tga", redPicture, TPk3Method::Store, ""},
                                {"models/test/broken.mdc", Pk3Bytes("no model at all"), TPk3Method::Store, ""}})));
    // A skeletal body: the two-bone mesh, whose character's group names its skeleton and one of a
    // single bone (too few for the mesh), a skin that makes it red; and an MDS of the same.
    TMDXWriterModel one = TwoBoneSkeleton();
    one.Bones.resize(1);
    for (TMDXWriterFrame& f : one.Frames) f.Bones.resize(1);
    const std::string group =
        "animgroup {\n animfile \"animations/test/body.mdx\" {\n  walk 0 2 2 10 0 0 0\n  back 0 2 0 5 0 0 1\n }\n"
        " animfile \"animations/test/one.mdx\" {\n  still 0 1 0 1 0 0 0\n }\n}\n";
    QVERIFY(SaveBytes((Game / "z_skel.pk3").string(),
                      WritePk3({{"models/players/test/body.mdm", WriteMDM(TwoBoneMesh()), TPk3Method::Deflate, ""},
                                {"models/players/test/body_test.skin", Pk3Bytes("u_body, textures/test/red.tga\n"),
                                 TPk3Method::Deflate, ""},
                                {"models/players/test/solo.mds", WriteMDS(TwoBoneMDS()), TPk3Method::Deflate, ""},
                                {"animations/test/body.mdx", WriteMDX(TwoBoneSkeleton()), TPk3Method::Deflate, ""},
                                {"animations/test/one.mdx", WriteMDX(one), TPk3Method::Deflate, ""},
                                {"animations/test.anim", Pk3Bytes(group), TPk3Method::Deflate, ""},
                                {"characters/test/test.char",
                                 Pk3Bytes("characterDef {\n mesh \"models/players/test/body.mdm\"\n skin \"test\"\n"
                                          " animationgroup \"animations/test.anim\"\n hudhead \"models/test/box.mdc\"\n}\n"),
                                 TPk3Method::Deflate, ""}})));
    QVERIFY(SaveBytes((Game / "models/loose/Crate.MDC").string(), BoxModel({-4, -4, 0}, {4, 4, 8}, "models/loose/none")));
    QVERIFY(SaveBytes((Game / "readme.txt").string(), Pk3Bytes("not a model")));

    // `velkor --game mygame models/test/box.mdc`, run in the folder above the game folder.
    QVERIFY(QDir::setCurrent(QString::fromStdString(Dir.Path.string())));
    const TViewerCommandLine commandLine = ParseViewerCommandLine({"--game", "mygame", "models/test/box.mdc"});
    QCOMPARE(commandLine.Command, TViewerCommand::Run);
    // The last run's settings: a colour, a check mark and the export's folder come back, its game
    // folder gives way to --game.
    TViewerSettings last;
    last.BackgroundColour = 0x00302010;
    last.ShowSkeleton = true;
    last.ExportFolder = QString::fromStdString(Dir.Path.string());
    last.GameFolder = QString::fromStdString(Dir.Path.string());
    const QString settings = QString::fromStdString((Dir.Path / "velkor.ini").string());
    QVERIFY(WriteViewerSettings(settings, last));
    TViewerStart start = commandLine.Start;
    start.SettingsFile = settings.toStdString();
    Window = std::make_unique<TFrmMain>(start);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QTRY_VERIFY(Model.Loaded);
  }

  void theCommandLineModelLoadsFromItsArchive() {
    QCOMPARE(Window->windowTitle(), Caption("box.mdc"));
    QCOMPARE(EngineGameFolder(), Game.string());
    QCOMPARE(Window->ModelDialogFolder, QString::fromStdString(Game.string()));  // the dialog opens in the game
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    QTest::qWait(100);
    QVERIFY(RedPixels(SceneOf(Window->MainView->grabFramebuffer())) > 500);  // its script and picture, archived too
    // Framed when it arrived: the camera turns about the middle of its box.
    QCOMPARE(CameraTarget.y, 8.0f);  // the box stands 16 units high on the grid
    QVERIFY(CameraDistance != -90.0f);
    QCOMPARE(Vec3ToColour(BackgroundColour), 0x00302010u);
    QCOMPARE(Window->ExportDialogFolder, QString::fromStdString(Dir.Path.string()));
    QVERIFY(Window->ShowSkeleton1->isChecked() && Window->MainView->ShowSkeleton);
    Window->ShowSkeleton1->trigger();  // the skeleton test below starts without it
    QVERIFY(!Window->MainView->ShowSkeleton);
  }

  // Mistakes are told in one line on stderr with exit status 2, before Qt starts: the program
  // runs without a display, which Qt could not start on.
  void commandLineMistakes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: velkor [--game DIR] [MODEL]\n" << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "x.mdc"} << 2 << ""
                                    << "velkor: unknown option --frobnicate (velkor --help shows the usage)\n";
    QTest::newRow("missing folder") << QStringList{"--game", "no/such/game"} << 2 << ""
                                    << "velkor: no game folder at no/such/game (velkor --help shows the usage)\n";
    QTest::newRow("a file for the folder") << QStringList{"--game=mygame/readme.txt"} << 2 << ""
                                           << "velkor: no game folder at mygame/readme.txt (velkor --help shows the usage)\n";
    QTest::newRow("no folder named") << QStringList{"-platform", "xcb", "--game"} << 2 << ""
                                     << "velkor: --game needs a folder (velkor --help shows the usage)\n";
    QTest::newRow("two models") << QStringList{"a.mdc", "--", "--b.mdc"} << 2 << ""
                                << "velkor: more than one MODEL: a.mdc and --b.mdc (velkor --help shows the usage)\n";
  }

  void commandLineMistakes() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    run.setProcessEnvironment(env);
    run.start(QCoreApplication::applicationDirPath() + "/velkor", args);
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), status);
    const QString stdOut = QString::fromUtf8(run.readAllStandardOutput());
    QCOMPARE(out.isEmpty() ? stdOut : stdOut.left(out.size()), out);  // the usage's first line, or nothing
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()), err);
  }

  void theBrowserListsEveryModelWithItsSource() {
    TBrowseModelsDialog* d = OpenBrowser();
    QVERIFY(d);
    QStringList rows;
    for (int r = 0; r < d->Models->rowCount(); ++r)
      rows << d->Models->index(r, 0).data().toString() + " | " + d->Models->index(r, 1).data().toString();
    // Whole characters first.
    QCOMPARE(rows, (QStringList{"characters/test/test.char | z_skel.pk3", "characters/velkor/warden.char | pak0.pk3",
                                "models/loose/Crate.MDC | (folder)", "models/mapobjects/velkor/lantern.md3 | pak0.pk3",
                                "models/players/test/body.mdm | z_skel.pk3", "models/players/test/solo.mds | z_skel.pk3",
                                "models/players/velkor/warden/body.mdm | pak0.pk3", "models/players/velkor/warden/pack.md3 | pak0.pk3",
                                "models/test/box.mdc | z_extra.pk3",
                                "models/test/broken.mdc | z_extra.pk3", "models/velkor/lantern/lantern.mdc | pak0.pk3",
                                "models/velkor/sentinel/sentinel.mdc | pak0.pk3"}));
    QCOMPARE(d->CountLabel->text(), QString("12 models"));  // skeletons (.mdx) are not listed
    // A click on a column's header sorts by it, a second one the other way; the current model
    // stays current, and the filter keeps the order.
    auto column = [d](int c) {
      QStringList names;
      for (int r = 0; r < d->Models->rowCount(); ++r) names << d->Models->index(r, c).data().toString();
      return names;
    };
    auto clickHeader = [d](int c) {
      QHeaderView* header = d->ModelView->header();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(header->sectionViewportPosition(c) + 10, header->height() / 2));
    };
    d->ModelView->setCurrentIndex(d->Models->index(RowNamed(d, "models/velkor/sentinel/sentinel.mdc"), 0));
    clickHeader(TGameModelList::SourceColumn);
    QCOMPARE(column(1), (QStringList{"(folder)", "pak0.pk3", "pak0.pk3", "pak0.pk3", "pak0.pk3", "pak0.pk3", "pak0.pk3", "z_extra.pk3",
                                 "z_extra.pk3", "z_skel.pk3", "z_skel.pk3", "z_skel.pk3"}));
    QCOMPARE(column(0)[1], QString("characters/velkor/warden.char"));  // by name within a source
    QCOMPARE(column(0)[2], QString("models/mapobjects/velkor/lantern.md3"));
    QCOMPARE(d->ModelView->currentIndex().data().toString(), QString("models/velkor/sentinel/sentinel.mdc"));
    clickHeader(TGameModelList::SourceColumn);
    QCOMPARE(column(1).first(), QString("z_skel.pk3"));
    QCOMPARE(column(0).first(), QString("models/players/test/solo.mds"));
    d->Models->SetFilter("lantern");
    QCOMPARE(column(0), (QStringList{"models/velkor/lantern/lantern.mdc", "models/mapobjects/velkor/lantern.md3"}));
    d->Models->SetFilter("");
    clickHeader(TGameModelList::NameColumn);
    QCOMPARE(d->ModelView->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(0).first(), QString("characters/test/test.char"));
    // Typed into the filter box: a part of the name in any case.
    d->FilterEdit->setFocus();
    QTest::keyClicks(d->FilterEdit, "SENT");
    QCOMPARE(d->Models->rowCount(), 1);
    QCOMPARE(d->CountLabel->text(), QString("1 of 12 models"));
    d->FilterEdit->clear();
    QTest::keyClicks(d->FilterEdit, "mdc");
    QCOMPARE(d->Models->rowCount(), 5);
    QTest::keyClicks(d->FilterEdit, "x");
    QCOMPARE(d->Models->rowCount(), 0);
    QVERIFY(!d->LoadButton->isEnabled());
    d->FilterEdit->clear();
    QTest::keyClick(d->FilterEdit, Qt::Key_Down);  // from the filter box into the list
    QCOMPARE(d->ModelView->currentIndex().row(), 0);
    d->close();
    QTRY_VERIFY(!Window->BrowseDialog());  // closed, with its previews
  }

  // A preview loads another model with the one shader manager, which then holds that model's
  // shaders: the shown box must still draw red, bound as before, with the camera untouched.
  void aPreviewLeavesTheShownModelAsItWas() {
    TBrowseModelsDialog* d = OpenBrowser();
    QVERIFY(d);
    QCOMPARE(Window->windowTitle(), Caption("box.mdc"));
    const std::vector<TBinding> before = Bindings(Model);
    const float distance = CameraDistance, yaw = CameraYaw, pitch = CameraPitch;
    QTest::qWait(100);
    const QImage sceneBefore = SceneOf(Window->MainView->grabFramebuffer());

    d->ModelView->setCurrentIndex(d->Models->index(RowNamed(d, "models/velkor/sentinel/sentinel.mdc"), 0));
    QTRY_COMPARE(d->PreviewsDrawn(), 1);  // drawn once the selection rests
    const QPixmap preview = d->PreviewLabel->pixmap();
    QCOMPARE(preview.size(), QSize(256, 256));
    const QImage picture = preview.toImage();
    int model = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (picture.pixelColor(x, y) != QColor(0, 113, 56)) ++model;
    QVERIFY2(model > 256 * 256 / 10, qPrintable(QString::number(model)));
    d->grab().save(QCoreApplication::applicationDirPath() + "/viewer-browse.png");  // a build artefact
    QVERIFY(d->PreviewNote->text().isEmpty());

    QCOMPARE(Bindings(Model), before);
    QCOMPARE(CameraDistance, distance);
    QCOMPARE(CameraYaw, yaw);
    QCOMPARE(CameraPitch, pitch);
    QTest::qWait(100);
    QCOMPARE(SceneOf(Window->MainView->grabFramebuffer()), sceneBefore);

    // Kept while the dialog lives: back on the sentinel, nothing is drawn again.
    d->ModelView->setCurrentIndex(d->Models->index(RowNamed(d, "models/velkor/lantern/lantern.mdc"), 0));
    d->ShowPreview();
    d->ModelView->setCurrentIndex(d->Models->index(RowNamed(d, "models/velkor/sentinel/sentinel.mdc"), 0));
    d->ShowPreview();
    QCOMPARE(d->PreviewsDrawn(), 2);
    QCOMPARE(d->PreviewLabel->pixmap().toImage(), picture);

    // A file that does not load says so under the preview, with no message box.
    d->ModelView->setCurrentIndex(d->Models->index(RowNamed(d, "models/test/broken.mdc"), 0));
    d->ShowPreview();
    QVERIFY(d->PreviewLabel->pixmap().isNull());
    QVERIFY2(d->PreviewNote->text().startsWith("No preview: "), qPrintable(d->PreviewNote->text()));
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    QCOMPARE(Bindings(Model), before);
  }

  // Enter in the filter box loads the model shown (the one selected, else the first); a double
  // click loads the one clicked. The dialog stays open for the next.
  void enterAndDoubleClickLoad() {
    TBrowseModelsDialog* d = OpenBrowser();
    QVERIFY(d);
    const QString folder = Window->ModelDialogFolder;
    d->FilterEdit->setFocus();
    QTest::keyClicks(d->FilterEdit, "lantern");  // the MD3 lantern first, then the MDC one
    QTest::keyClick(d->FilterEdit, Qt::Key_Return);
    QCOMPARE(Window->windowTitle(), Caption("lantern.md3"));
    QVERIFY(Model.Loaded && Model.NumFrames > 1);
    QCOMPARE(Window->ModelDialogFolder, folder);  // an archive member has no folder to open
    QVERIFY(d->isVisible());

    d->FilterEdit->clear();
    const QModelIndex crate = d->Models->index(RowNamed(d, "models/loose/Crate.MDC"), 0);
    QTRY_VERIFY(d->ModelView->visualRect(crate).isValid());  // laid out again after the filter
    const QRect at = d->ModelView->visualRect(crate);
    // A double click as a mouse makes it: a click, then the second press that Qt reports as one.
    QTest::mouseClick(d->ModelView->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QTest::mouseDClick(d->ModelView->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QCOMPARE(Window->windowTitle(), Caption("Crate.MDC"));
    QCOMPARE(Window->ModelDialogFolder, QString::fromStdString((Game / "models/loose").string()));
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    d->close();
    QTRY_VERIFY(!Window->BrowseDialog());  // closed, with its previews
  }

  // An MDM found by its character: the group's skeletons in the Skeleton box, its animations in
  // the Animation, Legs and Torso boxes, the first skin worn, the skeleton drawn on request and
  // the detail lowered by the collapse map.
  void aSkeletalMeshPlaysItsGroupsAnimations() {
    TAnimationSettings* s = Window->Animation1;
    QVERIFY(!s->isVisible());  // a vertex model shows none of it
    QVERIFY(!Window->ShowSkeleton1->isVisible());
    QVERIFY(Window->OpenModelFile(ResolveUserModelPath("models/players/test/body.mdm"), TFrmMain::TArrivalFraming::Always));
    QVERIFY(s->isVisible());
    QVERIFY(Window->ShowSkeleton1->isVisible());
    QCOMPARE(s->SkeletonBox->count(), 2);
    QCOMPARE(s->SkeletonBox->itemText(0), QString("animations/test/body.mdx"));
    QCOMPARE(s->SkeletonBox->itemText(1), QString("animations/test/one.mdx"));
    QCOMPARE(s->SkeletonBox->currentIndex(), 0);
    QStringList items;
    for (int i = 0; i < s->AnimationBox->count(); ++i) items << s->AnimationBox->itemText(i);
    QCOMPARE(items, (QStringList{"(whole skeleton) (2 frames, 20 fps)", "walk (2 frames, 10 fps)", "back (2 frames, 5 fps)",
                                 "still (1 frame, 1 fps)"}));
    QCOMPARE(s->AnimationBox->currentIndex(), 1);  // the opening pose: no idle among them, the first
    QVERIFY(!s->Pose->isVisible());                // no animation script
    QCOMPARE(s->LegsBox->count(), 4);
    QCOMPARE(Window->SkinBox->currentText(), QString("body_test.skin"));  // no shader of its own: the first skin
    // The test mesh lies in the plane x = 0: seen from the side.
    CameraYaw = 90.0f;
    Window->FrameModel1Click();
    QTest::qWait(100);
    QVERIFY(RedPixels(SceneOf(Window->MainView->grabFramebuffer())) > 100);

    // One animation on both halves; then the torso apart.
    s->AnimationBox->setCurrentIndex(2);
    QCOMPARE(Model.Skeletal.Legs.Animation, 1);
    QCOMPARE(Model.Skeletal.Torso.Animation, 1);
    QCOMPARE(s->LegsBox->currentIndex(), 2);
    QCOMPARE(s->TorsoBox->currentIndex(), 2);
    QCOMPARE(Window->FrameBar->maximum(), 1);
    s->TorsoBox->setCurrentIndex(1);
    QCOMPARE(Model.Skeletal.Legs.Animation, 1);
    QCOMPARE(Model.Skeletal.Torso.Animation, 0);
    QCOMPARE(s->AnimationBox->currentIndex(), -1);  // the halves differ
    s->LegsBox->setCurrentIndex(0);                 // the whole skeleton under a named torso
    QCOMPARE(Model.Skeletal.Legs.Animation, -1);
    QCOMPARE(Model.Skeletal.Torso.Animation, 0);
    s->TorsoBox->setCurrentIndex(0);
    QCOMPARE(s->AnimationBox->currentIndex(), 0);
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());

    // A skeleton without the mesh's bones: the pairing fails naming both files and stays.
    s->SkeletonBox->setCurrentIndex(1);
    QCOMPARE(Messages.size(), std::size_t{1});
    QVERIFY2(Messages[0].find("body.mdm names bone 1") != std::string::npos &&
                 Messages[0].find("animations/test/one.mdx") != std::string::npos,
             Messages[0].c_str());
    Messages.clear();
    QCOMPARE(s->SkeletonBox->currentIndex(), 0);
    QCOMPARE(Model.Skeletal.Animations.size(), std::size_t{3});

    // Show Skeleton: the bones in yellow over the model.
    Window->PageControl1->setCurrentWidget(Window->TabSheet2);
    QTest::qWait(100);
    QCOMPARE(YellowPixels(SceneOf(Window->MainView->grabFramebuffer())), 0);
    Window->ShowSkeleton1->trigger();
    QTest::qWait(100);
    QVERIFY(YellowPixels(SceneOf(Window->MainView->grabFramebuffer())) > 3);
    Window->ShowSkeleton1->trigger();

    // Detail: at 0 % the surface keeps its two minLod vertices, and its one triangle collapses.
    s->DetailSlider->setValue(0);
    QCOMPARE(s->DetailValue->text(), QString("0 %"));
    QCOMPARE(DrawnCounts(Model).Vertices, std::uint64_t{2});
    QCOMPARE(DrawnCounts(Model).Triangles, std::uint64_t{0});
    s->DetailSlider->setValue(100);
    QCOMPARE(DrawnCounts(Model).Vertices, std::uint64_t{3});
    QCOMPARE(DrawnCounts(Model).Triangles, std::uint64_t{1});

    // "Export glTF…" writes a skin: the status line tells its joints, animations and deviation in
    // velkor-export's words, and counts the animations left out ("still" plays the other skeleton).
    const QString out = QString::fromStdString((Dir.Path / "body.glb").string());
    Window->ExportGltfAnswer = [out] { return out; };
    Window->ExportGltf1->trigger();
    Window->ExportGltfAnswer = nullptr;
    const QString said = Window->StatusText;
    QVERIFY2(said.startsWith("Exported body.glb: 1 of 1 surfaces, a skin of 2 joints bound in frame ") &&
                 said.contains("; 2 animations, 4 keys; linear blend skinning departs from the game's pose by at most ") &&
                 said.endsWith(" keys measured; 1 animation left out, in " +
                               QDir::toNativeSeparators(QFileInfo(out).absolutePath())),
             qPrintable(said));
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());

    // "Export…" to an MDM writes the mesh and its skeleton beside it, by the converter's road; the
    // status line says what was written, and the pair loads again.
    const QString mdm = QString::fromStdString((Dir.Path / "body_out.mdm").string());
    Window->ExportAnswer = [mdm] { return mdm; };
    Window->Export1->trigger();
    Window->ExportAnswer = nullptr;
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    const QString mdx = QString::fromStdString((Dir.Path / "body_out.mdx").string());
    QVERIFY2(Window->StatusText.startsWith("Exported body_out.mdm: skeleton: 2 bones, ") &&
                 Window->StatusText.contains("; surface u_body: 3 vertices, 1 triangles, ") &&
                 Window->StatusText.contains("; wrote " + mdx + "; wrote " + mdm + "; "),
             qPrintable(Window->StatusText));
    TMDCFile again;
    TMDCLoadFailure failure;
    TModelLoadOptions options;
    options.Skeleton = mdx.toStdString();
    QVERIFY2(LoadModelFile(again, mdm.toStdString(), &failure, options), failure.Reason.c_str());
    QCOMPARE(again.Format, TModelFormat::MDM);
    QCOMPARE(again.NumSurfaces, 1u);

    // An MDS plays its own frames whole, with no skeletons to choose.
    QVERIFY(Window->OpenModelFile(ResolveUserModelPath("models/players/test/solo.mds")));
    QCOMPARE(s->SkeletonBox->count(), 0);
    QCOMPARE(s->AnimationBox->count(), 1);
    QCOMPARE(s->AnimationBox->itemText(0), QString("(whole skeleton) (2 frames, 20 fps)"));
    QCOMPARE(Window->FrameBar->maximum(), 1);
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
  }

  // A character loads whole: the body on its group's skeleton playing the group's first
  // animation, its head on tag_head in the Attachments tab; one that names a skin the game lacks
  // says so in one message and shows the rest.
  void aCharacterLoadsAssembled() {
    QVERIFY(Window->OpenModelFile(ResolveUserModelPath("characters/test/test.char"), TFrmMain::TArrivalFraming::Always));
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());
    QVERIFY(Model.Loaded);
    QCOMPARE(Model.Skeletal.Legs.Animation, 0);  // walk, the group's first
    QCOMPARE(Model.Attachments.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(Model.Attachments[0].Tag), QString("tag_head"));
    QCOMPARE(Window->windowTitle(), Caption("test.char"));
    // The Skin box lists the body's skins, the one it wears chosen.
    QCOMPARE(Window->SkinBox->currentText(), QString("body_test.skin"));
    const std::string elsewhere = (Dir.Path / "red.char").string();
    QVERIFY(SaveBytes(elsewhere, Pk3Bytes("characterDef { mesh models/players/test/body.mdm skin red }")));
    QVERIFY(Window->OpenModelFile(elsewhere));
    QCOMPARE(Messages.size(), std::size_t{1});
    QVERIFY2(Messages[0].find("Not in the game, left out: models/players/test/body_red.skin") != std::string::npos,
             Messages[0].c_str());
    Messages.clear();
    QVERIFY(Model.Loaded);
  }

  // A character with a rank accessory: the Rank box beside the Skin box lists "None" and the
  // game's rank pictures; the rank surface is hidden until one is chosen, then drawn with its
  // picture. The rank model alone has no Rank box and shows its surface.
  void theRankBoxPutsARankOn() {
    const fs::path ranked = Dir.Path / "ranked";
    fs::create_directories(ranked);
    const std::vector<std::uint8_t> red = WriteTGA(TDecodedImage{1, 1, 3, {255, 0, 0}}, false);
    QVERIFY(SaveBytes((ranked / "pak0.pk3").string(), MedicPk3(RankedMedicGame(true, red))));
    QVERIFY(Window->ChangeGameFolder(QString::fromStdString(ranked.string())));
    QVERIFY(Window->OpenModelFile(ResolveUserModelPath(kMedicChar)));
    Messages.clear();  // the medic's own pictures are not in this game
    QVERIFY(Window->RankBox->isVisibleTo(Window->TabSheet2));
    QVERIFY(Window->RankBox->geometry().left() > Window->SkinBox->geometry().right());
    QStringList items;
    for (int i = 0; i < Window->RankBox->count(); ++i) items << Window->RankBox->itemText(i);
    QCOMPARE(items, (QStringList{"None", "rank2", "rank3", "rank10"}));
    QCOMPARE(Window->RankBox->currentIndex(), 0);
    TMDCSurface* rank = nullptr;
    ForEachAttachment(Model, [&rank](TModelAttachment& a, const TAttachmentPath&) {
      if (!a.RankSurfaces.empty()) rank = &a.Model.Surfaces[a.RankSurfaces[0]];
    });
    QVERIFY(rank != nullptr);
    QVERIFY(!rank->Visible);
    // The "Visible Surfaces" tab: a row per part, its surfaces beneath, the rank's unchecked.
    QTreeWidget* tab = Window->MDCSurfaces;
    QStringList rows;
    for (int i = 0; i < tab->topLevelItemCount(); ++i) rows << tab->topLevelItem(i)->text(0);
    QCOMPARE(rows, (QStringList{"models/players/axis/medic/body.mdm", "models/players/hud/head.md3",
                                "models/players/axis/helmet.md3", kRankModel, "models/players/axis/backpack.md3"}));
    QTreeWidgetItem* rankItem = tab->topLevelItem(3)->child(0);
    QCOMPARE(rankItem->text(0), QString("rank"));
    QCOMPARE(rankItem->checkState(0), Qt::Unchecked);
    QVERIFY(!tab->topLevelItem(1)->child(0)->icon(0).isNull());  // the head's picture is missing
    QVERIFY(tab->topLevelItem(1)->child(0)->toolTip(0).contains("models/players/hud/axis_medic.tga"));
    Window->RankBox->setCurrentIndex(1);
    QVERIFY(rank->Visible);
    rankItem = tab->topLevelItem(3)->child(0);
    QCOMPARE(rankItem->checkState(0), Qt::Checked);
    QVERIFY(rankItem->icon(0).isNull());  // its picture is there
    // A part's check mark hides its surface, and the export leaves it out.
    TMDCSurface& helmet = Model.Attachments[0].Model.Attachments[0].Model.Surfaces[0];
    tab->topLevelItem(2)->child(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!helmet.Visible);
    const QString glb = QString::fromStdString((Dir.Path / "medic.glb").string());
    Window->ExportGltfAnswer = [glb] { return glb; };
    Window->ExportGltf1->trigger();
    QVERIFY2(Window->StatusText.contains("5 models, 5 of 6 surfaces"), qPrintable(Window->StatusText));
    tab->topLevelItem(2)->child(0)->setCheckState(0, Qt::Checked);
    QVERIFY(helmet.Visible);
    QCOMPARE(rank->SkinShader, std::string("models/players/temperate/common/rank2"));
    QVERIFY(rank->Textures.size() == 1 && rank->Textures[0].TextureId != 0);
    Window->RankBox->setCurrentIndex(0);
    QVERIFY(!rank->Visible);
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());

    QVERIFY(Window->OpenModelFile(ResolveUserModelPath(kRankModel)));
    QVERIFY(!Window->RankBox->isVisibleTo(Window->TabSheet2));
    QVERIFY(Model.Surfaces[0].Visible);
    QVERIFY(Window->ChangeGameFolder(QString::fromStdString(Game.string())));
    Messages.clear();
  }

  // Which game folder the viewer starts with: --game, else the one a MODEL file lies in, else the
  // remembered one while it exists, else the default.
  void theStartGameFolder() {
    const std::string model = (Game / "models/loose/Crate.MDC").string();
    const std::string remembered = Dir.Path.string(), gone = (Dir.Path / "gone").string();
    QCOMPARE(StartGameFolder({"named", model, remembered, ""}, "default"), std::string("named"));
    QCOMPARE(StartGameFolder({"", model, remembered, ""}, "default"), Game.string());
    QCOMPARE(StartGameFolder({"", "models/test/box.mdc", remembered, ""}, "default"), remembered);  // a game path
    QCOMPARE(StartGameFolder({"", "", gone, ""}, "default"), std::string("default"));
    QCOMPARE(StartGameFolder({}, "default"), std::string("default"));
  }

  // "Open Game Folder…" reads the other game by the start-up's road: a model file on disk is
  // loaded again with the new game's shaders (the same box, red in mygame, green in other), the
  // status line and the dialog's folder follow, and the change is told to whoever remembers it.
  void openGameFolderSwitchesTheGame() {
    const fs::path other = Dir.Path / "other";
    const std::string box = (other / "models/test/box.mdc").string();
    for (const char* folder : {"models/test", "scripts", "textures/test"}) fs::create_directories(other / folder);
    QVERIFY(SaveBytes(box, BoxModel({-8, -8, 0}, {8, 8, 16})));
    QVERIFY(SaveBytes((other / "scripts/box.shader").string(),
                      Pk3Bytes("models/test/box\n{\n{\nmap textures/test/green.tga\n}\n}\n")));
    QVERIFY(SaveBytes((other / "textures/test/green.tga").string(),
                      WriteTGA(TDecodedImage{2, 2, 3, {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0}}, false)));
    QVERIFY(Window->OpenModelFile(box));
    QTest::qWait(100);
    QVERIFY(RedPixels(SceneOf(Window->MainView->grabFramebuffer())) > 500);  // mygame's shader

    QSignalSpy changed(Window.get(), &TFrmMain::GameFolderChanged);
    Window->OpenGameFolderAnswer = [&] { return QString::fromStdString(other.string()); };
    Window->OpenGameFolder1->trigger();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString::fromStdString(other.string()));
    QCOMPARE(EngineGameFolder(), other.string());
    QCOMPARE(Window->GameFolderLabel->text(), "Game folder: " + QString::fromStdString(other.string()));
    QCOMPARE(Window->ModelDialogFolder, QString::fromStdString((other / "models/test").string()));  // loaded again
    QVERIFY(Model.Loaded);
    QCOMPARE(Window->windowTitle(), Caption("box.mdc"));
    QVERIFY(Engine.ShaderManager && Engine.ShaderManager->SourceCount() == 1);  // only other's script
    QTest::qWait(100);
    const QImage scene = SceneOf(Window->MainView->grabFramebuffer());
    QCOMPARE(RedPixels(scene), 0);
    int green = 0;
    for (int y = 0; y < scene.height(); ++y)
      for (int x = 0; x < scene.width(); ++x) {
        const QColor c = scene.pixelColor(x, y);
        if (c.green() > 200 && c.red() < 60 && c.blue() < 60) ++green;
      }
    QVERIFY(green > 500);
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : Messages[0].c_str());

    // A folder that is not there changes nothing and says so once.
    QVERIFY(!Window->ChangeGameFolder(QString::fromStdString((Dir.Path / "nowhere").string())));
    QCOMPARE(Messages.size(), std::size_t{1});
    QCOMPARE(EngineGameFolder(), other.string());
    QCOMPARE(changed.count(), 1);
    Messages.clear();
  }
};

QTEST_MAIN(TViewerGameTest)
#include "test_viewer_game.moc"
