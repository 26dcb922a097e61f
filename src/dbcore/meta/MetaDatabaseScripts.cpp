// The statements a database writes for the scripts of its objects: the base forms, which server
// kinds replace where their dialect differs.

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaObjectName.h"
#include "ModifyList.h"
#include "StringProcs.h"

namespace {

// A database, schema or server parent does not qualify an object's name; any other parent object
// (the table of a column) does.
bool QualifiesChildren(TVGObject* parent) {
  return parent && parent->InheritsFrom(TMetaObject::StaticClass()) &&
         !parent->InheritsFrom(TMetaDatabase::StaticClass()) &&
         !parent->InheritsFrom(TMetaNameSpace::StaticClass()) &&
         !parent->InheritsFrom(TMetaServer::StaticClass());
}

}  // namespace

void TMetaDatabase::GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) {
  // While a rename is pending the object still has its loaded name on the server.
  QString name;
  object->GetOriginalName(name);
  text = QuoteIdentifier(name);
  if (!qualified) return;
  TVGObject* parent = object->GetParent();
  if (parent && parent->InheritsFrom(TMetaNameSpace::StaticClass())) {
    QString schema;
    object->GetSchemaName(schema);
    text = QuoteObjectName(this, HasNameSpaces() ? schema : QString(), name);
    return;
  }
  if (QualifiesChildren(parent))
    text = static_cast<TMetaObject*>(parent)->GetDisplayName(1) + QLatin1Char('.') + text;
}

void TMetaDatabase::GetDisplayQualifiedName(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString name;
  object->GetOriginalName(name);
  TVGObject* parent = object->GetParent();
  if (parent && parent->InheritsFrom(TMetaNameSpace::StaticClass())) {
    QString schema;
    object->GetSchemaName(schema);
    text = HasNameSpaces() && !schema.isEmpty() ? schema + QLatin1Char('.') + name : name;
    return;
  }
  text = QualifiesChildren(parent)
             ? static_cast<TMetaObject*>(parent)->GetQualifiedName() + QLatin1Char('.') + name
             : name;
}

void TMetaDatabase::BuildDropStatement(TMetaObject* object, bool cascade, QString& text) {
  QString keyword, name, terminator;
  object->GetTypeKeyword(kpDrop, keyword);
  GetObjectSQLName(object, true, name);
  GetStatementTerminator(terminator);
  text = QStringLiteral("DROP %1 %2%3%4").arg(keyword, name, object->GetCascadeClause(cascade), terminator);
}

void TMetaDatabase::BuildDropStatementAlt(TMetaObject* object, bool cascade, QString& text) {
  BuildDropStatement(object, cascade, text);
}

void TMetaDatabase::BuildCommentStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object || !object->SupportsComments()) return;
  QString keyword, name, terminator;
  object->GetTypeKeyword(kpComment, keyword);
  GetObjectSQLName(object, true, name);
  GetStatementTerminator(terminator);
  text = QStringLiteral("COMMENT ON %1 %2\r\n  IS '%3'%4")
             .arg(keyword, name, QuoteStringLiteral(object->GetComment()), terminator);
}
