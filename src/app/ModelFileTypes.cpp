#include "app/ModelFileTypes.h"

#include "files/GamePath.h"

std::vector<std::string> ModelFileSuffixes() { return {".char", ".mdc", ".md3", ".mdm", ".mds"}; }

std::vector<std::string> SkeletonFileSuffixes() { return {".mdx"}; }

namespace {

std::vector<std::string> AllSuffixes() {
  std::vector<std::string> all = ModelFileSuffixes();
  for (const std::string& s : SkeletonFileSuffixes()) all.push_back(s);
  return all;
}

}  // namespace

QStringList ModelNameFilters() {
  // All kinds at once first, the one the dialog starts with; then one entry per kind, named by
  // its extension ("MDC (*.mdc)").
  QStringList all, filters;
  for (const std::string& s : AllSuffixes()) {
    const QString pattern = "*" + QString::fromStdString(s);
    all << pattern;
    filters << QString::fromStdString(s.substr(1)).toUpper() + " (" + pattern + ")";
  }
  if (filters.size() > 1) filters.prepend("Models (" + all.join(' ') + ")");
  return filters;
}

bool IsModelFileName(const QString& path) {
  const std::string name = path.toStdString();
  for (const std::string& s : AllSuffixes())
    if (EndsWithIgnoringCase(name, s)) return true;
  return false;
}
