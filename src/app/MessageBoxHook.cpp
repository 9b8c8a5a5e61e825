#include "app/MessageBoxHook.h"

#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <new>

#include "engine/Messages.h"

namespace {

// CR is the line break of the system's messages; Qt breaks lines at LF.
QString MessageText(const std::string& text) {
  QString s = QString::fromLatin1(text);
  s.replace('\r', '\n');
  return s;
}

}  // namespace

void InstallMessageBoxHook() {
  SetMessageHook([](const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption), MessageText(text), QMessageBox::Ok);
    box.exec();
  });
}

TViewerApplication::TViewerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TViewerApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    // Nothing may be left to show a box with: the viewer ends as every program does then.
    std::fputs("velkor: out of memory\n", stderr);
    QCoreApplication::exit(1);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kApplicationTitle, MessageText(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, kApplicationTitle, "An unknown error ended the command.");
  }
  return false;
}
