#include "ZDbcMySQLBlob.h"

#include <QStringDecoder>

QString MySQLBlobText(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  // A decoder that met an invalid sequence would hand back replacement characters: the bytes
  // were not UTF-8 text after all, and each one stays a character of its own.
  if (decoder.hasError()) return QString::fromLatin1(bytes);
  return text;
}

QString TZMySQLUnicodeEnabledBLOB::GetUnicodeString() const {
  return MySQLBlobText(FBytes);
}

void TZMySQLUnicodeEnabledBLOB::SetUnicodeString(const QString& value) {
  FBytes = value.toUtf8();
}

std::unique_ptr<TZAbstractBlob> TZMySQLUnicodeEnabledBLOB::Clone() const {
  return std::make_unique<TZMySQLUnicodeEnabledBLOB>(FBytes);
}
