/*
 * Turns external libraries and Java sources into the statements that create or change them. Both
 * are replaced whole, so a change script is the full definition again: detail 1, recorded by
 * SetFileSpec, selects it for a library and detail 8 for a Java source. Other details give an
 * empty script.
 */
#include "OraLibraries.h"

#include "MetaDatabase.h"
#include "ModifyList.h"
#include "OraSource.h"

namespace {

QString Literal(QString value) {
  return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The semicolon stands when the object has no database to ask.
QString Terminator(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

}  // namespace

void TOraLibrary::SetFileSpec(const QString& value) {
  if (FFileSpec == value) return;
  FFileSpec = value;
  PropertyChanged(1);
}

void TOraLibrary::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraLibrary*>(source);
  if (!other || other == this) return;
  FFileSpec = other->FFileSpec;
  FIsDynamic = other->FIsDynamic;
}

void TOraLibrary::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without the full-detail bit both fields keep their earlier values; with it, a missing column
  // resets its field.
  if ((flags & 1) == 0) return;
  // A path may end in blanks the server keeps: it is not trimmed.
  FFileSpec = query->FieldExists(QStringLiteral("LIB_FILE_SPEC"))
                  ? query->GetString(QStringLiteral("LIB_FILE_SPEC"))
                  : QString();
  FIsDynamic = query->FieldExists(QStringLiteral("LIB_DYNAMIC")) &&
               query->GetString(QStringLiteral("LIB_DYNAMIC")).trimmed() == QLatin1String("Y");
}

void TOraLibrary::GetDefinition(QString& text) {
  // Both values go into one arg() call, so a %1 inside the path is not taken for a placeholder.
  text =
      QStringLiteral("CREATE OR REPLACE LIBRARY %1\r\n  AS %2").arg(GetDisplayName(1), Literal(FFileSpec)) +
      Terminator(this);
}

void TOraLibrary::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail == 1) GetDefinition(text);
}

void TOraLibrary::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // EXECUTE
  privileges = TPrivilegeSet(1) << 23;
}

// --- Java sources (their container is in OraSource.h) -------------------------------------------

void TOraJavaSource::Assign(TObject* source) {
  TOraGenericBodyContainer::Assign(source);
  if (auto* other = dynamic_cast<TOraJavaSource*>(source); other && other != this)
    FIsCompile = other->FIsCompile;
}

void TOraJavaSource::GetDefinition(QString& text) {
  // The body is appended after arg() has run, so percent signs in the Java code stay untouched.
  text = QStringLiteral("CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED %1 AS \r\n").arg(GetDisplayName(1)) +
         GetBody();
  // The script splitter ends a Java source at its "/" line.
  if (!text.endsWith(QLatin1String("\n/"))) text += QStringLiteral("\r\n/");
}

void TOraJavaSource::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail == 8) GetDefinition(text);
}

void TOraJavaSource::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // EXECUTE and DEBUG
  privileges = (TPrivilegeSet(1) << 23) | (TPrivilegeSet(1) << 33);
}
