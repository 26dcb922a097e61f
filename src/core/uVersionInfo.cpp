/*
 * Answers version queries from a constant table of build-time strings, searched from top to
 * bottom, so nothing has to be loaded before the first query.
 */
#include "uVersionInfo.h"

#include "buildinfo.h"

namespace {

struct TVersionValue {
  const char* Name;
  const char* Value;
};

// Both version names share one macro, so they cannot differ.
constexpr TVersionValue VersionValues[] = {
    {"FileVersion", DB2PCP_FILE_VERSION}, {"ProductVersion", DB2PCP_FILE_VERSION},
    {"ProductName", DB2PCP_PRODUCT_NAME}, {"InternalName", DB2PCP_PRODUCT_NAME},
    {"BuildDate", DB2PCP_BUILD_DATE},
};

}  // namespace

void LoadOwnVersionInfo() {}

std::optional<TVersionTranslation> GetVersionTranslation() {
  return std::nullopt;
}

// Values are not kept per language here, so there is no translation entry to name.
QString GetVersionTranslationText() {
  return QString();
}

QString GetVersionValue(const QString& name) {
  // Names are compared as Latin-1, while values are decoded as UTF-8.
  for (const TVersionValue& value : VersionValues)
    if (name.compare(QLatin1String(value.Name), Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(value.Value);
  return QString();
}

QString GetFileVersionText() {
  return GetVersionValue(QStringLiteral("FileVersion"));
}
