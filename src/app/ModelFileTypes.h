// The model files the viewer opens, named by extension in one list: the "Load Model" dialog's
// filter, the drops the window takes and the models "Browse Game Models…" lists all follow it.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The extensions, lower case with the dot (".mdc"), in the order the dialog's filter names them.
std::vector<std::string> ModelFileSuffixes();

// The name filters of the "Load Model" dialog: every kind at once (the one chosen first), then
// one entry per kind.
QStringList ModelNameFilters();

// True when path ends in one of the suffixes, ignoring ASCII letter case.
bool IsModelFileName(const QString& path);
