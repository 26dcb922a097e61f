#pragma once
// MySQL stored procedures and functions with their parameters. A routine reads its body and
// characteristics from information_schema.ROUTINES and its parameters from
// information_schema.PARAMETERS (5.5 and later) through its parameter list's own refresh; servers
// without that table give the parameters of the routine's SHOW CREATE text, read by the routine
// parameters parser (MyTextParsers). The definition is the CREATE statement between DELIMITER
// commands whose delimiter the body does not hold: the definer, the parameters' modes and declared
// types, the return type of a function, the characteristics that differ from the server's
// defaults, the comment and the body. A change of the characteristics or the comment alone is an
// ALTER statement; a change of the body, the parameters, the determinism, the return type or the
// definer, and a rename, drop and create the routine again.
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
  // An output (OUT or INOUT) parameter of a procedure: the user variable "@`name`"; else NULL, a
  // number as it is, or any other value as a string literal of the session.
  void GetValueText(QString& text) override;

 private:
  QString FMode;
  QString FTypeText;
};

// Change details of a routine's characteristics and return type.
enum : int {
  mdRoutineSecurity = 70,
  mdRoutineDeterministic = 71,
  mdRoutineDataAccess = 72,
  mdRoutineReturns = 73
};

// What MySQL routines share: the characteristics and the statements. The setters record their
// change detail on the routine when the value differs.
struct TMyRoutineTraits {
  // DEFINER or INVOKER.
  QString Security = QStringLiteral("DEFINER");
  bool Deterministic = false;
  // CONTAINS SQL, NO SQL, READS SQL DATA or MODIFIES SQL DATA.
  QString DataAccess = QStringLiteral("CONTAINS SQL");
  // The SQL mode the server keeps with a loaded routine, which its body is parsed and run under;
  // empty for a new one, made under the session's.
  QString SqlMode;
  // The catalog gave no body: the connected user may not see it (another account defined it).
  bool BodyHidden = false;
  void SetSecurity(TMetaCustomProcedure* routine, const QString& value);
  void SetDeterministic(TMetaCustomProcedure* routine, bool value);
  void SetDataAccess(TMetaCustomProcedure* routine, const QString& value);
  // ROUTINE_DEFINITION, SECURITY_TYPE, IS_DETERMINISTIC and SQL_DATA_ACCESS of a full row.
  void Load(TMetaCustomProcedure* routine, TEngQuery* query, int flags);
  // The CREATE statement between DELIMITER commands, or for a routine saved in place (not new, no
  // recreate pending) the ALTER statement of its changed characteristics and comment.
  void Definition(TMetaCustomProcedure* routine, const QString& returns, QString& text) const;
  // The body, the determinism, the parameters, the definer or (functions) the return type changed.
  static bool NeedsRecreate(TMetaCustomProcedure* routine);
  // The recreate, or the ALTER statement when a characteristic or the comment changed.
  static void AlterScript(TMetaCustomProcedure* routine, QString& text);
  // "DROP PROCEDURE IF EXISTS `db`.`name`;".
  static void DropIfExistsScript(TMetaCustomProcedure* routine, QString& text);
  // "CALL `db`.`p`(...)" or "SELECT `db`.`f`(...) AS RESULT" with every parameter's value text.
  static void ExecuteStatement(TMetaCustomProcedure* routine, QString& text);
  // From 5.1.
  static bool HasOwner(TMetaCustomProcedure* routine);
};

// Fills the routine's parameters from its CREATE text (SHOW CREATE PROCEDURE or FUNCTION): each
// parameter found by name or added, with its direction and declared type; parameters the text no
// longer names are removed. Malformed text raises EMyTextParseError.
void LoadMyParametersFromDefinition(TMetaCustomProcedure* routine, const QString& definition);

// The overrides every MySQL routine class delegates to TMyRoutineTraits.
#define VG_MY_ROUTINE_OVERRIDES                              \
  bool NeedsRecreate() override {                            \
    return TMyRoutineTraits::NeedsRecreate(this);            \
  }                                                          \
  bool RecreateOnRename() override {                         \
    return true;                                             \
  }                                                          \
  void GetAlterScript(QString& text) override {              \
    TMyRoutineTraits::AlterScript(this, text);               \
  }                                                          \
  void GetDropIfExistsScript(QString& text, bool) override { \
    TMyRoutineTraits::DropIfExistsScript(this, text);        \
  }                                                          \
  void GetExecuteStatement(QString& text) override {         \
    TMyRoutineTraits::ExecuteStatement(this, text);          \
  }                                                          \
  bool HasOwner() override {                                 \
    return TMyRoutineTraits::HasOwner(this);                 \
  }                                                          \
  bool CanChangeOwner() override {                           \
    return TMyRoutineTraits::HasOwner(this);                 \
  }                                                          \
  void ApplyChanges() override;

class TMyProcedure : public TMetaProcedure {
  VG_OBJECT(TMyProcedure, TMetaProcedure)
 public:
  using TMetaProcedure::TMetaProcedure;
  TMyRoutineTraits Traits;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { Traits.Definition(this, QString(), text); }
  VG_MY_ROUTINE_OVERRIDES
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
  // Records mdRoutineReturns when the text differs.
  void SetReturnsText(const QString& text);
  // The traits, then DTD_IDENTIFIER.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { Traits.Definition(this, FReturns, text); }
  VG_MY_ROUTINE_OVERRIDES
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
  // Routine names are never case-sensitive on the server, whatever it does with table names.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
};

class TMyFunctions : public TMetaFunctions {
  VG_OBJECT(TMyFunctions, TMetaFunctions)
 public:
  using TMetaFunctions::TMetaFunctions;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // Routine names are never case-sensitive on the server, whatever it does with table names.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
};
