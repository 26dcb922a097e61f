#pragma once
// PostgreSQL functions with their parameters, sequences and domains over the kernel's bases.
//
// A function reads its parameters from its own catalog row (names, modes and type OIDs as arrays),
// so the parameter list is never refreshed by a query of its own. Type OIDs become names through
// the database's type table loaded at connect (schema-qualified for user types). The body is
// written between dollar quotes whose tag does not occur in it.
//
// A sequence reads the catalog pg_sequence (10 and later); its defaults are PostgreSQL's (64-bit bounds,
// start at the bound the increment leaves from), so a generated CREATE SEQUENCE writes only what
// differs from them. A domain reads its base type, NOT NULL and default.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "PgConstraints.h"

class TPgParameter : public TMetaParameter {
  VG_OBJECT(TPgParameter, TMetaParameter)
 public:
  using TMetaParameter::TMetaParameter;
  // The catalog's mode letter: i, o, b (in-out), v (variadic) or t (table column).
  QChar GetMode() const { return FMode; }
  // Sets the direction from the letter as well.
  void SetMode(QChar mode);
  // "[mode ]name type" as CREATE FUNCTION writes it.
  void GetArgumentText(QString& text);

 private:
  QChar FMode = u'i';
};

class TPgFunction : public TMetaFunction {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    // Parameters come with the row: no child-list refresh.
    int GetRefreshFlags() const override { return rfRows; }
  };
  VG_OBJECT(TPgFunction, TMetaFunction)
 public:
  using TMetaFunction::TMetaFunction;
  const QString& GetLanguage() const { return FLanguage; }
  void SetLanguage(const QString& value) { FLanguage = value; }
  bool GetReturnsSet() const { return FReturnsSet; }
  void SetReturnsSet(bool value) { FReturnsSet = value; }
  TPgParameter* AddParameter(const QString& name, QChar mode, const QString& typeName);

  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE FUNCTION name(arguments) RETURNS [SETOF ]type LANGUAGE lang AS $tag$body$tag$;
  void GetDefinition(QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void Assign(TObject* source) override;

 private:
  QString FLanguage = QStringLiteral("sql");
  bool FReturnsSet = false;
};

// A procedure (11 and later): parameters in the modes IN, INOUT, OUT (14) and VARIADIC, read
// from its row as a function's; no result type. CREATE PROCEDURE writes it, DROP PROCEDURE drops it.
class TPgProcedure : public TMetaProcedure {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    // Parameters come with the row: no child-list refresh.
    int GetRefreshFlags() const override { return rfRows; }
  };
  VG_OBJECT(TPgProcedure, TMetaProcedure)
 public:
  using TMetaProcedure::TMetaProcedure;
  const QString& GetLanguage() const { return FLanguage; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE PROCEDURE name(arguments) LANGUAGE lang AS $tag$body$tag$;
  void GetDefinition(QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void Assign(TObject* source) override;

 private:
  QString FLanguage = QStringLiteral("sql");
};

class TPgSequence : public TMetaGenerator {
  VG_OBJECT(TPgSequence, TMetaGenerator)
 public:
  explicit TPgSequence(TVGObject* parent = nullptr);
  qint64 GetDefaultStartValue() override;
  qint64 GetDefaultMinValue() override;
  qint64 GetDefaultMaxValue() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SEQUENCE"); }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // start_value, min_value, max_value, increment_by, cache_size and is_cycled of pg_sequence.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TPgDomain : public TMetaDomain {
 public:
  struct TClassMethods : TMetaDomain::TClassMethods {
    // The domain's checks: a list refresh with child lists loads them with one query.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgDomain, TMetaDomain)
 public:
  using TMetaDomain::TMetaDomain;
  // The base type, then typnotnull and typdefault.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Named CHECK constraints on VALUE (TPgDomainCheck), loaded with the domain's child lists.
  bool SupportsChecks() override { return true; }
};

// A check of a domain: added and dropped through ALTER DOMAIN.
class TPgDomainCheck : public TPgCheck {
  VG_OBJECT(TPgDomainCheck, TPgCheck)
 public:
  using TPgCheck::TPgCheck;
  // ALTER DOMAIN domain\r\n  ADD CONSTRAINT name CHECK (condition);
  void GetDefinition(QString& text) override;
  // ALTER DOMAIN domain DROP CONSTRAINT name;
  void GetDropScript(QString& text, bool cascade) override;
};
