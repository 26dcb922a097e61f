#include "IbFbExtractImp.h"

#include "uVersion.h"

bool TIbFbExtractImp::IsAtLeast(int major, int minor) const {
  const TVGVersion* version = GetServerVersion();
  return version && version->IsAtLeast(major, minor, 0, 0);
}

QString TIbFbExtractImp::VersionText() const {
  QString text = QStringLiteral("unknown");
  if (GetServerVersion()) GetServerVersion()->GetVersionText(text);
  return text;
}

QString TIbFbExtractImp::FormatBinary(const QByteArray& bytes) {
  if (IsAtLeast(2, 5)) return QStringLiteral("x'") + HexDigits(bytes) + u'\'';
  if (bytes.isEmpty()) return QStringLiteral("''");
  throw EDMLGenerationError(
      QStringLiteral("A binary value cannot be written as an SQL literal for this server: binary literals "
                     "need InterBase/Firebird 2.5 or later (server version %1)")
          .arg(VersionText()));
}

QString TIbFbExtractImp::FormatBoolean(bool value) {
  if (IsAtLeast(3, 0)) return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return TExtractImp::FormatBoolean(value);
}

bool TIbFbExtractImp::SupportsUpsert() {
  return IsAtLeast(2, 1);
}

QString TIbFbExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  return BuildInsertStatement(source, tableName, this, true, QStringLiteral("UPDATE OR INSERT"));
}
