/*
 * Holds the assembly, class and method names of a CLR object, loads them from a catalog row and
 * writes them out as one clause. TSimpleCLRObjectProperties handles the assembly and the class;
 * TCLRObjectProperties adds the method by overriding GetQualifiedName and MissingParts, so the one
 * GetExternalNameClause serves both. The setters record a change, while loading and assigning
 * write the fields directly. GetExternalNameClause asks MissingParts first, so an incomplete set
 * of names raises instead of giving a clause.
 */
#include "MsSQLClrProperties.h"

#include "DBACoreEngine.h"
#include "MsSQLCommon.h"
#include "uException.h"

#include <QRegularExpression>

// "Run1" stays Run1, while "Do-It" becomes [Do-It]. An empty name does not match the pattern
// either and would come out as empty brackets.
QString MsCLRMethodName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return plain.match(name).hasMatch() ? name : MsQuoteName(name);
}

// ---------------------------------------------------------------------------------------------------
// TSimpleCLRObjectProperties

void TSimpleCLRObjectProperties::SetAssemblyName(const QString& value) {
  if (value == FAssemblyName) return;
  MarkModified();
  FAssemblyName = value;
  RecordChange(1);
}

void TSimpleCLRObjectProperties::SetClassName(const QString& value) {
  if (value == FClassName) return;
  MarkModified();
  FClassName = value;
  RecordChange(1);
}

// Without rfRows the names keep what they held before, so a load without details does not empty
// them.
void TSimpleCLRObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  FAssemblyName = MsRowString(query, QStringLiteral("assembly_name"));
  FClassName = MsRowString(query, QStringLiteral("assembly_class"));
}

QString TSimpleCLRObjectProperties::GetQualifiedName() {
  return MsQuoteName(FAssemblyName) + QLatin1Char('.') + MsQuoteName(FClassName);
}

QStringList TSimpleCLRObjectProperties::MissingParts() {
  QStringList missing;
  if (FAssemblyName.isEmpty()) missing << QStringLiteral("assembly");
  if (FClassName.isEmpty()) missing << QStringLiteral("class");
  return missing;
}

// The missing parts are joined into the message: a procedure without class and method reads "its
// class and method is not known". Without an owner the text says "the object".
QString TSimpleCLRObjectProperties::GetExternalNameClause() {
  const QStringList missing = MissingParts();
  if (!missing.isEmpty()) {
    TMetaObject* owner = GetOwnerObject();
    throw Exception(QStringLiteral("The EXTERNAL NAME of %1 cannot be written: its %2 is not known")
                        .arg(owner ? owner->GetName() : QStringLiteral("the object"),
                             missing.join(QStringLiteral(" and "))));
  }
  return QStringLiteral("EXTERNAL NAME ") + GetQualifiedName();
}

void TSimpleCLRObjectProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TSimpleCLRObjectProperties*>(source); other && other != this) {
    FAssemblyName = other->FAssemblyName;
    FClassName = other->FClassName;
  }
}

// ---------------------------------------------------------------------------------------------------
// TCLRObjectProperties

void TCLRObjectProperties::SetMethodName(const QString& value) {
  if (value == FMethodName) return;
  MarkModified();
  FMethodName = value;
  RecordChange(1);
}

void TCLRObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleCLRObjectProperties::LoadFromQuery(query, flags);
  if (flags & rfRows) FMethodName = MsRowString(query, QStringLiteral("assembly_method"));
}

QString TCLRObjectProperties::GetQualifiedName() {
  return TSimpleCLRObjectProperties::GetQualifiedName() + QLatin1Char('.') + MsCLRMethodName(FMethodName);
}

QStringList TCLRObjectProperties::MissingParts() {
  QStringList missing = TSimpleCLRObjectProperties::MissingParts();
  if (FMethodName.isEmpty()) missing << QStringLiteral("method");
  return missing;
}

void TCLRObjectProperties::Assign(TObject* source) {
  TSimpleCLRObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TCLRObjectProperties*>(source); other && other != this)
    FMethodName = other->FMethodName;
}
