#pragma once
// Plain descriptions of tables, views, indexes and triggers as a CREATE statement states them,
// read from the metadata text parser's tree (MetaParser.h). Two descriptions are equal when the
// statements define the same object, whatever the layout of the text:
// - names are as the server keeps them (quotes taken off);
// - types and expressions are in canonical text: the dialect's tokens joined by one blank, none
//   after "(" or before ")", "," and "." and none around "." and "::", keywords in upper case;
// - a key written on a column (PRIMARY KEY, UNIQUE, REFERENCES, CHECK) is the same table
//   constraint as the one written after the columns.
//
//   TMetaDefinition definition = ReadMetaDefinition(text, TMetaDialect::MySQL);
//   if (const auto* table = std::get_if<TMetaTableDefinition>(&definition)) ...

#include "MetaParser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

struct TMetaColumnDefinition {
  QString Name;
  QString DataType;  // empty when the column has none (SQLite)
  bool NotNull = false;
  QString DefaultValue;
  QString Collation;
  bool AutoIncrement = false;  // AUTO_INCREMENT, AUTOINCREMENT or an identity column
  QString Computed;            // the expression of a computed or generated column

  bool operator==(const TMetaColumnDefinition&) const = default;
};

enum class TMetaConstraintKind { PrimaryKey, Unique, ForeignKey, Check };

struct TMetaConstraintDefinition {
  TMetaConstraintKind Kind = TMetaConstraintKind::PrimaryKey;
  QString Name;  // empty when the text names none
  QStringList Columns;
  QString RefSchema;
  QString RefTable;
  QStringList RefColumns;
  QString OnDelete;  // "CASCADE", "SET NULL", ...; empty when not stated
  QString OnUpdate;
  QString Check;

  bool operator==(const TMetaConstraintDefinition&) const = default;
};

struct TMetaIndexPartDefinition {
  QString Column;      // empty for an expression
  QString Expression;  // canonical text
  bool Descending = false;
  QString Collation;
  int Length = 0;  // a MySQL prefix length

  bool operator==(const TMetaIndexPartDefinition&) const = default;
};

struct TMetaIndexDefinition {
  QString Schema;
  QString Name;
  QString TableSchema;
  QString Table;
  bool Unique = false;
  bool Descending = false;  // a Firebird DESCENDING index
  QString Method;           // USING ..., FULLTEXT or SPATIAL; upper case
  QList<TMetaIndexPartDefinition> Parts;
  QString ComputedBy;  // a Firebird expression index
  QStringList Included;
  QString Where;

  bool operator==(const TMetaIndexDefinition&) const = default;
};

struct TMetaTableDefinition {
  QString Schema;
  QString Name;
  bool Temporary = false;
  QList<TMetaColumnDefinition> Columns;
  QList<TMetaConstraintDefinition> Constraints;
  // Plain indexes kept in the table's text (MySQL KEY ...).
  QList<TMetaIndexDefinition> Indexes;

  bool operator==(const TMetaTableDefinition&) const = default;
};

struct TMetaViewDefinition {
  QString Schema;
  QString Name;
  QStringList Columns;
  QString Query;        // canonical text
  QString CheckOption;  // "CHECK OPTION", "CASCADED CHECK OPTION" or "LOCAL CHECK OPTION"

  bool operator==(const TMetaViewDefinition&) const = default;
};

struct TMetaTriggerDefinition {
  QString Schema;
  QString Name;
  QString TableSchema;
  QString Table;       // empty for a database trigger
  QString Timing;      // "BEFORE", "AFTER" or "INSTEAD OF"
  QStringList Events;  // "INSERT", "UPDATE", "DELETE", "TRUNCATE", "CONNECT", ...
  QStringList UpdateColumns;
  bool ForEachRow = false;  // always in SQLite and MySQL
  QString When;             // canonical text
  QString Body;             // canonical text
  bool Active = true;
  int Position = 0;

  bool operator==(const TMetaTriggerDefinition&) const = default;
};

using TMetaDefinition =
    std::variant<TMetaTableDefinition, TMetaViewDefinition, TMetaIndexDefinition, TMetaTriggerDefinition>;

// The description of one CREATE TABLE, VIEW, INDEX or TRIGGER statement. Raises EMetaTextError
// for text the parser does not accept.
TMetaDefinition ReadMetaDefinition(const QString& text, TMetaDialect dialect);

// The canonical text of an SQL fragment in the dialect (see above); the text itself, trimmed,
// when the dialect's tokenizer cannot read it.
QString CanonicalSQLText(const QString& text, TMetaDialect dialect);

// Every field of a description on lines of its own, for messages and test output.
QString MetaDefinitionText(const TMetaDefinition& definition);
