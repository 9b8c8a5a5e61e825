/*
 * Decodes strictly first and falls back to Latin-1 for the whole name, so one invalid byte changes
 * every non-ASCII character.
 */
#include "app/GameNameText.h"

#include <QStringDecoder>

QString GameNameText(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
