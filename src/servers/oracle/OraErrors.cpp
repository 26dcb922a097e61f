/*
 * Turns a row of the compile-error query into a TOraError and renders it back as text.
 * LoadFromQuery lets the base read the row first, then fills the name, numbers and text that
 * GetFullName and GetDefinition later format without the query. The class methods tie an error to
 * its list, its display properties and its name column.
 */
#include "OraErrors.h"

#include "DBACoreEngine.h"
#include "MetaDisplayProperties.h"
#include "OraCommon.h"
#include "uDataCommon.h"

#include <limits>

namespace {

// A value outside the 32-bit range becomes -1 instead of wrapping: 3000000000 reads as -1.
qint32 RowInteger(TEngQuery* query, const QString& column) {
  const qint64 value = OraRowNumber(query, column);
  return value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min()
             ? -1
             : static_cast<qint32>(value);
}

}  // namespace

TVGDisplayPropertiesClass TOraError::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaErrorDisplayProperties::ClassRef();
}

TVGObjectClass TOraError::TClassMethods::GetOwnerClass() const {
  return TOraErrors::ClassRef();
}

void TOraError::TClassMethods::GetNameParamName(TMetaObject* owner, int level, QString& name) const {
  if (level == 1) {
    name = QStringLiteral("ERROR_NAME");
    return;
  }
  TSimpleMetaObject::TClassMethods::GetNameParamName(owner, level, name);
}

void TOraError::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  SetObjectName(query->GetString(QStringLiteral("ERROR_NAME")));
  FErrorNumber = RowInteger(query, QStringLiteral("ERROR_NUMBER"));
  FLine = RowInteger(query, QStringLiteral("ERROR_LINE"));
  FPosition = RowInteger(query, QStringLiteral("ERROR_POSITION"));
  FText = query->GetString(QStringLiteral("ERROR_TEXT"));
}

QString TOraError::GetFullName(int mode, bool) {
  QString text = FText;
  if (mode == 0) {
    // Cuts at the first character below code 32, so a tab ends the text just as a line feed does;
    // when none is found, the whole text stays.
    const auto control = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 32; });
    text.truncate(static_cast<qsizetype>(control - text.cbegin()));
  } else if (mode == 1) {
    text = text.simplified();
  }
  // The message is put in last, so a "%1" inside it is not taken for a placeholder.
  return QStringLiteral("%1, %2. \"%3\"").arg(FLine).arg(FPosition).arg(text);
}

void TOraError::GetDefinition(QString& text) {
  const QString separator = QString(LocaleListSeparator()) + QLatin1Char(' ');
  text = QString::number(FLine) + separator + QString::number(FPosition) + separator +
         QString::number(FErrorNumber) + separator + FText;
}

TVGDisplayPropertiesClass TOraErrors::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaErrorsDisplayProperties::ClassRef();
}
