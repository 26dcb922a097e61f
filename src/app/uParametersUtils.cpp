/*
 * Splits command-line arguments into name and value pairs in a property suite, using a table of
 * known options to turn short names into long ones.
 */
#include "uParametersUtils.h"

namespace {

bool BeginsWithDash(const QString& item) {
  return item.startsWith(u'-');
}

}  // namespace

TProgramParametersSuite::TProgramParametersSuite(const TParameterInfos& options, const QStringList& arguments)
    : FParameters(std::make_unique<TPropertySuite>()) {
  TokenizeParameters(arguments, options, FParameters.get());
}

TProgramParametersSuite::~TProgramParametersSuite() = default;

QStringList ProcessArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Either spelling matches exactly, case included, and yields the long name; an unknown name yields
// an empty string.
QString FindLongOptionName(const QString& name, const TParameterInfos& options) {
  for (const TParameterInfo& info : options)
    if (info.LongName == name || info.ShortName == name) return info.LongName;
  return QString();
}

// Removes one dash only, so "--sync_db" becomes "-sync_db" and does not match an option named
// "sync_db".
QString StripOptionDash(const QString& item) {
  QString result = item;
  const qsizetype dash = result.indexOf(u'-');
  if (dash >= 0) result.remove(dash, 1);
  return result;
}

void TokenizeParameters(const QStringList& arguments, const TParameterInfos& options, TPropertySuite* suite) {
  const qsizetype count = arguments.size();
  qsizetype i = 0;
  while (i < count) {
    const QString& item = arguments[i];
    if (!BeginsWithDash(item)) {
      suite->Add(QString(), item);
      ++i;
      continue;
    }
    const QString name = FindLongOptionName(StripOptionDash(item), options);
    // An option takes the next argument as its value unless that begins with a dash: "-a x -b"
    // gives a the value x and b an empty one.
    if (i + 1 < count && !BeginsWithDash(arguments[i + 1])) {
      suite->Add(name, arguments[i + 1]);
      i += 2;
    } else {
      suite->Add(name, QString());
      ++i;
    }
  }
}
