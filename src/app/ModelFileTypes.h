// The model files the viewer opens, named by extension in one list: the "Load Model" dialog's
// filter, the drops the window takes and the models "Browse Game Models…" lists all follow it.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The extensions of what draws (character files, ".char", a whole character, first; then the
// models ".mdc", ".md3", and the skeletal ".mdm" and ".mds"), lower case with the dot, in the
// order the dialog's filter names them: what the browser lists.
std::vector<std::string> ModelFileSuffixes();

// The extensions of skeletons alone (".mdx"): no surfaces to draw, but their bones to see. The
// dialog and drops take them; the browser leaves them out.
std::vector<std::string> SkeletonFileSuffixes();

// The name filters of the "Load Model" dialog: every kind at once (the one chosen first), then
// one entry per kind, the skeletons last.
QStringList ModelNameFilters();

// True when path ends in one of the suffixes of either list, ignoring ASCII letter case.
bool IsModelFileName(const QString& path);
