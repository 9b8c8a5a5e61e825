// The About box: banner, title, author, the community link and the credits list.
// A new box is made for every showing; nothing carries over between showings.
#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "app/Bevel.h"

class TFrmAbout_New : public QDialog {
  Q_OBJECT

 public:
  // Lays the box out at its design size and runs FormCreate. The owner (may be null)
  // owns the box; the box starts hidden.
  explicit TFrmAbout_New(QWidget* owner = nullptr);

  // Test seam: when set, Label4Click hands the link's target to this function instead of asking
  // the system to open it; it returns whether a program took it. Empty by default.
  static inline std::function<bool(const QUrl&)> OpenUrlHook;

  // What the link opens for an address as Label4 shows it: the address itself when it has a
  // scheme, else that file in the program's folder.
  static QUrl LinkTarget(const QString& address);

  // Puts a copy of `banner` into Image1. A null pixmap leaves Panel1 plain white.
  void SetBanner(const QPixmap& banner);

  // The link's current text colour (Label4).
  QColor LinkColour() const;

  // Components, as the box is laid out.
  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  TBevel* Bevel1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  TBevel* Bevel4 = nullptr;
  QTextEdit* CreditList = nullptr;
  TBevel* Bevel2 = nullptr;
  QWidget* Panel2 = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* LinkStatus = nullptr;  // in Panel2, left of Button2: why the link opened nothing

 public slots:
  // Closes the box, which ends a modal showing with "accepted".
  void Button2Click();
  // Opens the target of the address that Label4 shows (our own constant) with the system's
  // default handler, or passes it to OpenUrlHook when that is set. When the target is a file
  // that is missing, or no program takes it, LinkStatus says so.
  void Label4Click();
  // Link colours: pure blue while the mouse is over Label4, black otherwise.
  void Label4MouseEnter();
  void Label4MouseLeave();

 protected:
  // Routes Label4's mouse enter, leave and left click to the handlers above.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
};

// Makes a box owned by `owner` as the Help menu shows it, without showing it: new box,
// hidden, a copy of `banner` in Image1, the title in Label2, the author appended to
// Label1. The caller owns the result (through `owner`, or deletes it itself).
TFrmAbout_New* CreateAboutBox(QWidget* owner, const QPixmap& banner);

// Help → About: makes the box with CreateAboutBox, shows it modally, and destroys it
// once it is closed.
void ShowAboutBox(QWidget* owner, const QPixmap& banner);
