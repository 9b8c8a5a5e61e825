// velkor-doc: renders a Markdown file (GitHub's dialect) to one HTML page with Qt's own Markdown
// reader, so that the build ships the README beside the viewer as doc/index.html, the page the
// About box links to. Relative links and pictures stay as written; the build copies the
// pictures beside the page.
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/OutOfMemory.h"

namespace {

constexpr const char* kUsage =
    "usage: velkor-doc IN.md OUT.html\n"
    "Renders a Markdown file to one HTML page (the build renders the README as the manual).\n";

// The text of the document's first heading, for the page's title; empty when there is none.
QString FirstHeading(const QTextDocument& doc) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.blockFormat().headingLevel() > 0) return b.text();
  return {};
}

int Fail(const char* what, const QString& path) {
  std::fprintf(stderr, "velkor-doc: %s %s\n", what, qPrintable(path));
  return 1;
}


int Main(int argc, char** argv) {
  PinLocalTimeZone();
  if (const auto status = AnswerInfoOption(argc, argv, "velkor-doc", kUsage)) return *status;
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Fonts need a GUI application; the tool never shows a window, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString inPath = QString::fromLocal8Bit(argv[1]);
  const QString outPath = QString::fromLocal8Bit(argv[2]);

  QFile in(inPath);
  if (!in.open(QIODevice::ReadOnly)) return Fail("cannot read", inPath);
  QTextDocument doc;
  doc.setMarkdown(QString::fromUtf8(in.readAll()), QTextDocument::MarkdownDialectGitHub);
  doc.setMetaInformation(QTextDocument::DocumentTitle, FirstHeading(doc));

  // Written whole or not at all, so a failed run leaves no half page behind.
  QSaveFile out(outPath);
  if (!out.open(QIODevice::WriteOnly)) return Fail("cannot write", outPath);
  out.write(doc.toHtml().toUtf8());
  if (!out.commit()) return Fail("cannot write", outPath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingOutOfMemory("velkor-doc", [&] { return Main(argc, argv); });
}
