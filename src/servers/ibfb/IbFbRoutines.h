#pragma once
// Firebird stored procedures (TIbFbProcedure) with their parameters (TIbFbProcParameter, input or
// output by TIbFbParamScope), and external functions
// declared from a library (TIbFbUDF) with their arguments and return value (TIbFbUDFParameter,
// identified by position). Both read their catalog rows from the queries of the catalog query
// manager; a procedure writes RECREATE (or CREATE) PROCEDURE with its parameter lists and body in a
// SET TERM block whose terminator the text does not hold, and ALTER PROCEDURE for changes; a
// function writes DECLARE EXTERNAL FUNCTION and ALTER EXTERNAL FUNCTION.
//
// Usage:
//   procedure->SetSource("BEGIN\r\n  SUSPEND;\r\nEND");    // records change 8
//   QString sql; procedure->GetAlterScript(sql);         // SET TERM ^ ; ALTER PROCEDURE ... ^ SET TERM ; ^
//   udf->GetDefinition(sql);                             // DECLARE EXTERNAL FUNCTION ...
//
// A parameter writes nothing of its own: it is part of its routine's script. Names reach scripts
// quoted by the database, library and entry-point names as literals with their quotes doubled.
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "IbFbDependencies.h"
#include "IbFbSchemaObjects.h"

// Input or output; a Firebird routine has no input-output parameters.
class TIbFbParamScope : public TMetaParamScope {
  VG_OBJECT(TIbFbParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  void FillStateClasses(TVGClassList& classes) override;
  bool SupportsInputOutput() override { return false; }
  // On a full load with "paramstyle" in the row: 0 input, 1 output.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TIbFbParameter : public TMetaParameter {
  VG_OBJECT(TIbFbParameter, TMetaParameter)
 public:
  using TMetaParameter::TMetaParameter;
  int GetPosition() const { return FPosition; }
  // Records change 2 when the value differs.
  void SetPosition(int value);
  // The type as written in a parameter line: the SQL clause, then the character-set clause.
  virtual void GetTypeText(QString& text);
  // Whether the parameter may carry a default.
  virtual bool SupportsDefault() { return false; }
  // The framework's value for an input parameter; empty for an output parameter.
  void GetValueText(QString& text) override;
  // The name quoted by the database.
  QString GetDisplayName(int mode) override;
  // The framework's load; with details the position ("paramnumber").
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  int FPosition = 0;
};

class TIbFbProcParameter : public TIbFbParameter {
  VG_OBJECT(TIbFbProcParameter, TIbFbParameter)
 public:
  // With the procedure parameter's data type.
  explicit TIbFbProcParameter(TVGObject* parent = nullptr);
  // The parameter load, the system flag and the default (PARAM_DEFVALUE without its leading "=" or
  // DEFAULT).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The type text, NOT NULL and COLLATE as declared, then " = <default>" when there is one.
  void GetTypeText(QString& text) override;
  // From Firebird 2.1.
  bool SupportsDefault() override;
  // COMMENT ON PARAMETER from 2.0; before, an UPDATE of RDB$PROCEDURE_PARAMETERS.
  void GetCommentStatement(QString& text) override;
  bool IsNotNull() const { return FNotNull; }
  void Assign(TObject* source) override;

 private:
  bool FNotNull = false;
};

class TIbFbProcedure : public TMetaProcedure, public IFirebirdDependency {
  VG_OBJECT(TIbFbProcedure, TMetaProcedure)
 public:
  // Its parameters are procedure parameters.
  explicit TIbFbProcedure(TVGObject* parent = nullptr);
  bool IsValid() const { return FValid; }
  // "BEGIN\r\n  /* Procedure text */\r\nEND" on Firebird, "BEGIN\r\n  SUSPEND;\r\nEND" on InterBase.
  void GetDefaultBody(QString& text);
  // The framework's default name; a new procedure without a body then gets the default body.
  void AssignDefaultName() override;
  // A new body is the default body.
  void InitNewBody() override;
  // "<RECREATE|CREATE> PROCEDURE <name> (inputs) RETURNS (outputs) AS <body>".
  void GetProcedureText(const QString& quotedName, const QString& body, QString& text);
  // The procedure text (as ALTER without asCreate), in a SET TERM block with setTerm.
  void GetProcedureScript(bool setTerm, bool asCreate, QString& text);

  // The framework's load, the system flag and the validity; with details the source.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { GetProcedureScript(true, true, text); }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // A changed parameter list without a changed body: the ALTER script, then the framework's.
  void GetAlterScript(QString& text) override;
  void GetRecreateScript(QString& text) override;
  // Nothing while recreated with RECREATE (unless renamed); else the framework's DROP.
  void GetDropScript(QString& text, bool cascade) override;
  // SELECT * FROM for a procedure with output parameters, else EXECUTE PROCEDURE.
  void GetExecuteStatement(QString& text) override;
  bool ReturnsData() override { return HasOutputParameters(); }
  void GetCommentStatement(QString& text) override;
  bool CanRename() override { return TMetaProcedure::CanRename() && (IsFullyLoaded() || IsNew()); }
  bool RecreateOnRename() override { return true; }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return false; }
  void Assign(TObject* source) override;

  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdProcedure; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

 private:
  // The parameter lines of the scope (input or output).
  QString ParameterLines(bool output);

  bool FRecreating = false;
  bool FValid = true;
};

class TIbFbUDFParameter : public TIbFbParameter {
 public:
  struct TClassMethods : TIbFbParameter::TClassMethods {
    // An argument is named by its position.
    void GetNameParamName(TMetaObject*, int, QString& name) const override {
      name = QStringLiteral("paramnumber");
    }
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TIbFbUDFParameter, TIbFbParameter)
 public:
  // With the external-function parameter's data type.
  explicit TIbFbUDFParameter(TVGObject* parent = nullptr);
  enum TMechanism : quint8 { mByReference = 0, mFreeIt = 1, mByValue = 2, mByDescriptor = 3 };
  bool IsReturnValue() { return IsOutput(); }
  // Within one update of the list: all arguments become input, then this one the return value.
  void SetIsReturnValue(bool value);
  int GetMechanism();
  void SetMechanism(int value);
  static QStringList GetMechanismNames();
  static QString GetMechanismName(int index);
  // "VALUE" 2, else "FREE" 1, else "DESCRIPTOR" 3, else 0 (letter case ignored).
  static int ParseMechanism(const QString& text);

  // The parameter load; the name is the position; with details the return-value flag.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The type text; a return value followed by its mechanism keyword, an argument passed by
  // descriptor by BY DESCRIPTOR.
  void GetTypeText(QString& text) override;
  void GetInfoText(QString& text) override;
};

class TIbFbUDF : public TMetaUDF, public IFirebirdDependency {
 public:
  struct TClassMethods : TMetaUDF::TClassMethods {
    bool ClassHasOwner() const override { return false; }
    // Its arguments and return value.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TIbFbUDF, TMetaUDF)
 public:
  // Its parameters are external-function parameters.
  explicit TIbFbUDF(TVGObject* parent = nullptr);
  bool HasReturnParameter();

  // The function load, the system flag; with details the library and the entry point.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "DECLARE EXTERNAL FUNCTION <name> <arguments>\r\nRETURNS <type>\r\nENTRY_POINT '..' MODULE_NAME '..';".
  void GetDefinition(QString& text) override;
  // Change 109: ALTER EXTERNAL FUNCTION with the entry point and library.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // 109 where the server alters external functions, else 1 (drop and declare again).
  int GetUDFChangeDetail() override;
  bool NeedsRecreate() override { return HasChangeDetail(mdChanged); }
  void GetAlterScript(QString& text) override;
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EXTERNAL FUNCTION"); }
  void GetCommentStatement(QString& text) override;
  // "SELECT <name>(<values>) FROM RDB$DATABASE".
  void GetExecuteStatement(QString& text) override;
  bool ReturnsData() override { return true; }

  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdUDF; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

 private:
  QString ArgumentLines();
  QString ReturnType();
};
