// The viewer's side of the message hook: a modal message box with no owner window and an OK
// button only; and the report of an error that ends an event handler.
#pragma once

#include <QApplication>

// Routes every ShowMessageBox call to a modal QMessageBox.
void InstallMessageBoxHook();

// The application object: an exception that ends an event handler is caught at the event loop
// and shown in a modal error box; the program goes on. Exhausted memory (std::bad_alloc) is
// the exception: "velkor: out of memory" on stderr, and the event loop ends with status 1.
class TViewerApplication : public QApplication {
 public:
  TViewerApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
