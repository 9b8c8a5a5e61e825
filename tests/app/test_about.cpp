/*
 * Tests the About box from the outside: its layout, captions, credits text, link and the way it
 * closes. initTestCase makes the credits table, the banner and one hidden owner widget, which the
 * later tests share; a test that needs a box builds its own with NewBox and reads the box's
 * widgets directly. The link tests put a recording function in the static OpenUrlHook, and cleanup
 * takes it out again. The last test goes through ShowAboutBox, whose modal loop is answered from a
 * timer.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <map>
#include <memory>

#include "app/AboutSettings.h"
#include "app/Banner.h"
#include "app/FormAboutNew.h"
#include "app/Torvik_Credits.h"

class TestAbout : public QObject {
  Q_OBJECT

 private:
  QPixmap Banner;
  std::unique_ptr<QWidget> Owner;

  // The box has two owners, this pointer and its Qt parent Owner. That is no double delete: the
  // pointer goes at the end of the test, and a QObject being destroyed leaves its parent's child
  // list.
  std::unique_ptr<TFrmAbout_New> NewBox() {
    return std::unique_ptr<TFrmAbout_New>(CreateAboutBox(Owner.get(), Banner));
  }

 private slots:
  void initTestCase() {
    BuildCredits();
    Banner = MakeBanner();
    Owner = std::make_unique<QWidget>();
  }

  // Qt Test calls this after each test function and data row, a failed one too. The hooks capture
  // locals of their test by reference, so one left in the static member would refer to a finished
  // stack frame.
  void cleanup() { TFrmAbout_New::OpenUrlHook = nullptr; }

  void bannerHasItsSize() {
    QVERIFY(!Banner.isNull());
    QCOMPARE(Banner.size(), QSize(kBannerWidth, kBannerHeight));
    QCOMPARE(Banner.size(), QSize(490, 58));
  }

  // Rectangles are relative to each widget's parent. Button2 at y 11 lies in Panel2, which starts
  // at 268, so it is at 279 in the box; Panel2 ends at 268 + 46 = 314, the box's height.
  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 490, 58);
    QTest::newRow("Image1") << "Image1" << QRect(0, 0, 490, 58);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(0, 58, 490, 7);
    QTest::newRow("Bevel4") << "Bevel4" << QRect(30, 134, 445, 110);
    QTest::newRow("CreditList") << "CreditList" << QRect(32, 136, 441, 105);
    QTest::newRow("Bevel2") << "Bevel2" << QRect(0, 260, 490, 8);
    QTest::newRow("Panel2") << "Panel2" << QRect(0, 268, 490, 46);
    QTest::newRow("Button2") << "Button2" << QRect(408, 11, 75, 23);
  }

  void layout() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    auto box = NewBox();
    // Each row name of layout_data needs a key here: at() throws std::out_of_range for one that is
    // missing.
    const std::map<QString, QWidget*> parts = {
        {"Panel1", box->Panel1}, {"Image1", box->Image1},         {"Bevel1", box->Bevel1},
        {"Bevel4", box->Bevel4}, {"CreditList", box->CreditList}, {"Bevel2", box->Bevel2},
        {"Panel2", box->Panel2}, {"Button2", box->Button2}};
    QCOMPARE(parts.at(name)->geometry(), rect);
  }

  void boxIsFixedHiddenAndOwned() {
    auto box = NewBox();
    QCOMPARE(box->size(), QSize(490, 314));
    QCOMPARE(box->minimumSize(), QSize(490, 314));
    QCOMPARE(box->maximumSize(), QSize(490, 314));
    QCOMPARE(box->windowTitle(), QString(" "));
    QVERIFY(!box->isVisible());
    QCOMPARE(box->parentWidget(), Owner.get());
    QCOMPARE(box->Button2->parentWidget(), box->Panel2);
    QCOMPARE(box->Label1->parentWidget(), box->Panel1);
    QCOMPARE(box->Label2->parentWidget(), box->Panel1);
  }

  void labelsSitAtTheirPlacesAndDoNotOverlap() {
    auto box = NewBox();
    QCOMPARE(box->Label2->pos(), QPoint(8, 8));
    QCOMPARE(box->Label1->pos(), QPoint(24, 24));
    QCOMPARE(box->Label3->pos(), QPoint(24, 80));
    QCOMPARE(box->Label4->pos(), QPoint(32, 96));
    QCOMPARE(box->Label6->pos(), QPoint(24, 116));
    QCOMPARE(box->Label5->y(), 96);
    // Label5's x has only a lower limit, as text widths vary with the font; the next checks keep
    // it clear of Label4 and inside the box. right() is x + width - 1, so column 489 is the last
    // one allowed.
    QVERIFY(box->Label5->x() >= 163);
    QVERIFY(!box->Label5->geometry().intersects(box->Label4->geometry()));
    QVERIFY(box->Label5->geometry().right() < 490);
    // Auto-sized labels show their whole text.
    for (QLabel* label : {box->Label1, box->Label2, box->Label4, box->Label5}) {
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
  }

  void captions() {
    auto box = NewBox();
    QCOMPARE(box->Label2->text(), QString("Open Source: Velkor v1.1"));
    QCOMPARE(box->Label1->text(), QString("Main program by: ") + kAuthorName);
    QCOMPARE(box->Label3->text(), QString("Community Websites"));
    QCOMPARE(box->Label4->text(), QString(kCommunityAddress));
    QCOMPARE(box->Label5->text(), QString("- ") + kCommunityName);
    QCOMPARE(box->Label6->text(), QString("Credits"));
    QCOMPARE(box->Button2->text(), QString("Ok"));
    QCOMPARE(box->Image1->pixmap().size(), QSize(490, 58));
    QVERIFY(box->Label2->font().bold());
    // font() gives the families asked for, not the one the system found, so this holds without the
    // font installed.
    QCOMPARE(box->Label3->font().families().value(0), QString("Comic Sans MS"));
  }

  void creditsShowOneLinePerCarriageReturn() {
    auto box = NewBox();
    // The table's text ends a line with one carriage return and an entry with two, so "\r\r" shows
    // as an empty line: four entries of a name and a role, with three gaps, make 11 lines.
    const QStringList expected = {QString(kAuthorName),
                                  "\tMDC Unit",
                                  "",
                                  "Velkor shader team",
                                  "\tTexture Shaders",
                                  "",
                                  "Velkor hash-table team",
                                  "\tHash Library",
                                  "",
                                  "Velkor DDS team",
                                  "\tDDS Support"};
    QCOMPARE(box->CreditList->toPlainText().split('\n'), expected);
    QVERIFY(box->CreditList->isReadOnly());
    QVERIFY(!box->CreditList->acceptRichText());
    QCOMPARE(box->CreditList->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(box->CreditList->frameShape(), QFrame::NoFrame);
  }

  void authorIsAddedOncePerShowing() {
    for (int showing = 0; showing < 2; ++showing) {
      auto box = NewBox();
      QCOMPARE(box->Label1->text(), QString("Main program by: ") + kAuthorName);
    }
  }

  void linkTurnsBlueOnEnterAndBlackOnLeave() {
    auto box = NewBox();
    // Whatever colour the link had before, the mouse decides it.
    QPalette red = box->Label4->palette();
    // Red is neither result, so a Leave that merely put the old palette back would fail the black
    // check.
    red.setColor(QPalette::WindowText, Qt::red);
    box->Label4->setPalette(red);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(box->Label4, &enter);
    QCOMPARE(box->LinkColour(), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box->Label4, &leave);
    QCOMPARE(box->LinkColour(), QColor(0, 0, 0));
  }

  void clickingTheLinkOpensItsAddress() {
    auto box = NewBox();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QList<QUrl> opened;
    TFrmAbout_New::OpenUrlHook = [&opened](const QUrl& url) {
      opened << url;
      return true;
    };
    QTest::mouseClick(box->Label4, Qt::RightButton);
    QVERIFY(opened.isEmpty());
    QTest::mouseClick(box->Label4, Qt::LeftButton);
    // The default address is the documentation the build writes beside the executables.
    const QString page = QCoreApplication::applicationDirPath() + "/doc/index.html";
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    // The page must exist: a missing file is reported without asking the hook, and the list
    // compared above would then be empty.
    QVERIFY(QFileInfo::exists(page));
    QVERIFY(box->LinkStatus->text().isEmpty());
    QCOMPARE(TFrmAbout_New::LinkTarget("https://example.org/x"), QUrl("https://example.org/x"));
  }

  // The status line tells what the click could not do; the handler is not asked for a file that
  // is missing.
  void linkStatusSaysWhyNothingOpened_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("status");
    const QString page = QCoreApplication::applicationDirPath() + "/doc/index.html";
    QTest::newRow("opened") << QString(kCommunityAddress) << true << 1 << QString();
    QTest::newRow("no handler") << QString(kCommunityAddress) << false << 1
                                << "No program on this system opens " + page;
    QTest::newRow("missing file") << "doc/missing.html" << true << 0
                                  << "The link's file is missing: " + QCoreApplication::applicationDirPath() +
                                         "/doc/missing.html";
  }

  void linkStatusSaysWhyNothingOpened() {
    QFETCH(QString, address);
    QFETCH(bool, handled);
    QFETCH(int, asked);
    QFETCH(QString, status);
    auto box = NewBox();
    box->Label4->setText(address);
    int calls = 0;
    TFrmAbout_New::OpenUrlHook = [&](const QUrl&) {
      ++calls;
      return handled;
    };
    // Stale text gives the "opened" row its meaning: the status expected there is empty, so the
    // click has to clear the line.
    box->LinkStatus->setText("left from before");
    box->Label4Click();
    QCOMPARE(calls, asked);
    QCOMPARE(box->LinkStatus->text(), status);
  }

  void okClosesTheBox() {
    auto box = NewBox();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QTest::mouseClick(box->Button2, Qt::LeftButton);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));
  }

  void showAboutBoxRunsModallyAndDestroysTheBox() {
    QString shownAuthor;
    bool wasModal = false;
    // Becomes null by itself when the box is destroyed. It is also null if the timer found no box,
    // a case the wasModal check rules out.
    QPointer<TFrmAbout_New> seen;
    // Runs inside the modal loop: read the box, then press Ok.
    QTimer::singleShot(0, [&] {
      seen = qobject_cast<TFrmAbout_New*>(QApplication::activeModalWidget());
      if (seen == nullptr) {
        // Never leave the loop waiting: close whatever box there is.
        for (TFrmAbout_New* box : Owner->findChildren<TFrmAbout_New*>()) box->reject();
        return;
      }
      wasModal = seen->isModal() && seen->isVisible();
      shownAuthor = seen->Label1->text();
      QTest::mouseClick(seen->Button2, Qt::LeftButton);
    });
    // Returns only when the box is closed, so the timer has to be queued before this call.
    ShowAboutBox(Owner.get(), Banner);
    QVERIFY(wasModal);
    QCOMPARE(shownAuthor, QString("Main program by: ") + kAuthorName);
    QVERIFY(seen.isNull());
    QVERIFY(Owner->findChildren<TFrmAbout_New*>().isEmpty());
  }
};

// Creates the QApplication before the test object, whose widgets and pixmap need it. The moc
// output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
