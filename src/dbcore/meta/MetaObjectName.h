#pragma once
// How SQL names an object the program holds in its parts. A name may hold the separator itself
// (PostgreSQL's public."a.b"), so a schema and a name are quoted each as one identifier and only
// then joined; a joined display name split again at its dots would name another object. The
// database's QuoteQualifiedName is for a qualified text that comes as such (typed by the user,
// written in a statement), QuoteIdentifier for a single name (a column, a constraint, an owner).

#include "MetaDatabase.h"

#include <QString>

// The schema and the name, each quoted by the database's dialect as one identifier and joined by
// its separator; the name alone when the schema is empty.
inline QString QuoteObjectName(TMetaDatabase* database, const QString& schema, const QString& name) {
  if (schema.isEmpty()) return database->QuoteIdentifier(name);
  QString separator;
  database->GetNameSeparator(separator);
  return database->QuoteIdentifier(schema) + separator + database->QuoteIdentifier(name);
}
