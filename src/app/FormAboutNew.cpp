#include "app/FormAboutNew.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "app/AboutSettings.h"
#include "app/Torvik_Credits.h"
#include "engine/ProgramData.h"
#include "engine/VelkorVersion.h"

namespace {

constexpr int kClientWidth = 490;
constexpr int kClientHeight = 314;
constexpr int kPanel1Height = 58;
constexpr int kPanel2Height = 46;

// The dialog's own font: an 11-pixel sans serif. The classic family is asked for first;
// where it is missing Qt falls back along the list and then to its sans-serif default.
QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// The informal font of the community and credits texts, with the same kind of fallback.
QFont InformalFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

// A label that sizes itself to its text at (x, y), as a design-time auto-size label does.
QLabel* MakeLabel(QWidget* parent, int x, int y, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// The text as the box shows it: every CR is one line break.
QString DisplayText(const std::string& text) {
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

TFrmAbout_New::TFrmAbout_New(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral(" "));
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

  // Panel1 with the banner and the white title lines over it.
  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 0, kClientWidth, kPanel1Height);
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);

  Image1 = new QLabel(Panel1);
  Image1->setGeometry(0, 0, kClientWidth, kPanel1Height);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Labels do not fill their background, so the banner shows through them.
  Label2 = MakeLabel(Panel1, 8, 8, QStringLiteral("Application Title"));
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  Label2->adjustSize();
  SetTextColour(Label2, Qt::white);

  Label1 = MakeLabel(Panel1, 24, 24, QStringLiteral("Main program by: "));
  SetTextColour(Label1, Qt::white);

  Bevel1 = new TBevel(TBevel::TShape::TopLine, this);
  Bevel1->setGeometry(0, kPanel1Height, kClientWidth, 7);

  const QFont informal = InformalFont();
  Label3 = MakeLabel(this, 24, 80, QStringLiteral("Community Websites"));
  Label3->setFont(informal);
  Label3->adjustSize();

  Label4 = MakeLabel(this, 32, 96, QString::fromLatin1(kCommunityAddress));
  Label4->setFont(informal);
  Label4->adjustSize();
  Label4->installEventFilter(this);

  // Label5 sits right of the link at its design place; a wider fallback font may make the
  // address run longer, and then the group's name moves right rather than overlap it.
  Label5 = new QLabel(QStringLiteral("- ") + QString::fromLatin1(kCommunityName), this);
  Label5->setFont(informal);
  Label5->move(std::max(163, Label4->x() + Label4->width() + 4), 96);
  Label5->adjustSize();

  Label6 = MakeLabel(this, 24, 116, QStringLiteral("Credits"));
  Label6->setFont(informal);
  Label6->adjustSize();

  Bevel4 = new TBevel(TBevel::TShape::Box, this);
  Bevel4->setGeometry(30, 134, 445, 110);

  CreditList = new QTextEdit(this);
  CreditList->setGeometry(32, 136, 441, 105);
  CreditList->setFont(informal);
  CreditList->setFrameShape(QFrame::NoFrame);
  CreditList->setReadOnly(true);
  CreditList->setAcceptRichText(false);
  CreditList->setLineWrapMode(QTextEdit::NoWrap);
  CreditList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  CreditList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette face = CreditList->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Window));
  CreditList->setPalette(face);
  CreditList->setPlainText(QStringLiteral("Credits Go Here!"));

  Panel2 = new QWidget(this);
  Panel2->setGeometry(0, kClientHeight - kPanel2Height, kClientWidth, kPanel2Height);

  Bevel2 = new TBevel(TBevel::TShape::BottomLine, this);
  Bevel2->setGeometry(0, Panel2->y() - 8, kClientWidth, 8);

  Button2 = new QPushButton(QStringLiteral("Ok"), Panel2);
  Button2->setGeometry(408, 11, 75, 23);
  LinkStatus = new QLabel(Panel2);
  LinkStatus->setGeometry(8, 4, 392, 38);
  LinkStatus->setWordWrap(true);
  LinkStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Button2->setDefault(true);
  connect(Button2, &QPushButton::clicked, this, &TFrmAbout_New::Button2Click);

  // Centred on the screen rather than over the owner; moving here also keeps Qt from
  // re-centring the box over its parent when it is shown.
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }

  FormCreate();
}

void TFrmAbout_New::FormCreate() {
  // Panel1 needs no switch to double-buffered painting: every Qt widget paints through the
  // window's back buffer, so the banner and the transparent labels never flicker.
  CreditList->setPlainText(DisplayText(CreditsText()));
}

void TFrmAbout_New::SetBanner(const QPixmap& banner) {
  Image1->setPixmap(banner);
}

QColor TFrmAbout_New::LinkColour() const {
  return Label4->palette().color(QPalette::WindowText);
}

void TFrmAbout_New::Button2Click() {
  accept();
}

QUrl TFrmAbout_New::LinkTarget(const QString& address) {
  const QUrl url(address);
  if (!url.scheme().isEmpty()) return url;
  // Beside the executable in a build, under share/velkor once installed.
  return QUrl::fromLocalFile(QString::fromStdString(
      ProgramDataPath(QCoreApplication::applicationDirPath().toStdString(), address.toStdString())));
}

void TFrmAbout_New::Label4Click() {
  const QUrl target = LinkTarget(Label4->text());
  const QString shown = target.toDisplayString(QUrl::PreferLocalFile);
  LinkStatus->clear();
  if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile())) {
    LinkStatus->setText(QStringLiteral("The link's file is missing: ") + shown);
    return;
  }
  const bool opened = OpenUrlHook ? OpenUrlHook(target) : QDesktopServices::openUrl(target);
  // Without a desktop handler (no browser or file opener set up) nothing else would tell.
  if (!opened) LinkStatus->setText(QStringLiteral("No program on this system opens ") + shown);
}

void TFrmAbout_New::Label4MouseEnter() {
  SetTextColour(Label4, QColor(0, 0, 255));
}

void TFrmAbout_New::Label4MouseLeave() {
  SetTextColour(Label4, QColor(0, 0, 0));
}

bool TFrmAbout_New::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label4) {
    switch (event->type()) {
      case QEvent::Enter:
        Label4MouseEnter();
        break;
      case QEvent::Leave:
        Label4MouseLeave();
        break;
      case QEvent::MouseButtonRelease: {
        // A click is a left press released over the label.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Label4->rect().contains(mouse->position().toPoint())) {
          Label4Click();
        }
        break;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

TFrmAbout_New* CreateAboutBox(QWidget* owner, const QPixmap& banner) {
  auto* box = new TFrmAbout_New(owner);
  box->setVisible(false);
  box->SetBanner(banner);
  box->Label2->setText(QString::fromLatin1(kVelkorTitle));
  box->Label2->adjustSize();
  box->Label1->setText(box->Label1->text() + QString::fromLatin1(kAuthorName));
  box->Label1->adjustSize();
  return box;
}

void ShowAboutBox(QWidget* owner, const QPixmap& banner) {
  // Destroyed on every way out, so no box outlives its showing.
  std::unique_ptr<TFrmAbout_New> box(CreateAboutBox(owner, banner));
  box->exec();
  box->close();
}
