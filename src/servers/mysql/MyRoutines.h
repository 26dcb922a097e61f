#pragma once
// MySQL stored procedures and functions with their parameters. A routine reads its body and
// characteristics from information_schema.ROUTINES and its parameters from
// information_schema.PARAMETERS (5.5 and later) through its parameter list's own refresh; its
// definition is the CREATE statement with the parameters' modes and declared types, the return
// type of a function and the characteristics as the catalog reports them.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

class TMyParameter : public TMetaParameter {
  VG_OBJECT(TMyParameter, TMetaParameter)
 public:
  using TMetaParameter::TMetaParameter;
  // IN, OUT or INOUT as the server reports it.
  const QString& GetMode() const { return FMode; }
  // The declared type as the server writes it ("int(11)", "varchar(20)").
  const QString& GetTypeText() const { return FTypeText; }
  void SetMode(const QString& mode);
  void SetTypeText(const QString& text);
  // PARAMETER_MODE and DTD_IDENTIFIER.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "[MODE ]`name` type"; no mode for an input parameter of a function.
  void GetArgumentText(QString& text);

 private:
  QString FMode;
  QString FTypeText;
};

// What MySQL routines share: the characteristics and the statement.
struct TMyRoutineTraits {
  QString Security = QStringLiteral("DEFINER");
  bool Deterministic = false;
  QString DataAccess = QStringLiteral("CONTAINS SQL");
  // ROUTINE_DEFINITION, SECURITY_TYPE, IS_DETERMINISTIC and SQL_DATA_ACCESS of a full row.
  void Load(TMetaCustomProcedure* routine, TEngQuery* query, int flags);
  // CREATE <keyword> name(parameters)[ RETURNS type] characteristics body, with the terminator;
  // a body holding the terminator (BEGIN ... END) between "DELIMITER <other>" and "DELIMITER ;".
  void Definition(TMetaCustomProcedure* routine, const QString& returns, QString& text) const;
};

class TMyProcedure : public TMetaProcedure {
  VG_OBJECT(TMyProcedure, TMetaProcedure)
 public:
  using TMetaProcedure::TMetaProcedure;
  TMyRoutineTraits Traits;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { Traits.Definition(this, QString(), text); }
  // EXECUTE, ALTER ROUTINE and GRANT OPTION.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
};

class TMyFunction : public TMetaFunction {
  VG_OBJECT(TMyFunction, TMetaFunction)
 public:
  using TMetaFunction::TMetaFunction;
  TMyRoutineTraits Traits;
  // The return type as the server writes it.
  const QString& GetReturnsText() const { return FReturns; }
  void SetReturnsText(const QString& text) { FReturns = text; }
  // The traits, then DTD_IDENTIFIER.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { Traits.Definition(this, FReturns, text); }
  // EXECUTE, ALTER ROUTINE and GRANT OPTION.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 private:
  QString FReturns;
};

// The routine lists: loading the routines' rows also loads every routine's parameters, with one
// query of the parameters catalog for the whole list (matched to their routines by name and kind).
class TMyProcedures : public TMetaProcedures {
  VG_OBJECT(TMyProcedures, TMetaProcedures)
 public:
  using TMetaProcedures::TMetaProcedures;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TMyFunctions : public TMetaFunctions {
  VG_OBJECT(TMyFunctions, TMetaFunctions)
 public:
  using TMetaFunctions::TMetaFunctions;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};
