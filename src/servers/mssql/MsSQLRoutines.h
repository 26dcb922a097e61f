#pragma once
// MS SQL stored procedures, user-defined functions (scalar, inline table-valued and multi-statement
// table-valued), extended stored procedures, routine parameters and the result columns of
// multi-statement functions.
//
// A T-SQL routine keeps the body of its stored definition as its source text; the header (name,
// parameters with their defaults, WITH options, FOR REPLICATION, RETURNS) is held as properties
// and written again when the routine is scripted. The catalog gives the parameters' names, types
// and directions; their defaults exist only in the header text, which the CREATEPROC and
// CREATEFUNC grammars read.
//
// A stored definition whose header the grammar refuses (or whose body cannot be found) is kept
// whole: the source text is the full statement, written back as it is (CREATE turned into ALTER
// for an existing routine), because a header rebuilt from properties the text did not give would
// lose defaults, EXECUTE AS and options. Changes that only a rebuilt header could carry (parameters,
// options, the name) are refused with an error for such a routine.
//
// Each routine also writes the text that runs it: a batch that calls a procedure and selects its
// return status and output parameters, or a SELECT over a function. Parameter values become
// literals of their type (quotes doubled; numbers checked), never SQL text of their own.
//
//   TMsProcedure* p = ...;  p->LoadFromQuery(row, rfRows);   // body, options, header
//   p->GetParameterList()->Refresh(...);                     // parameters, defaults from the header
//   QString sql;  p->GetDefinition(sql);                     // CREATE PROCEDURE ... GO
//   p->GetExecuteStatement(sql);                             // DECLARE @RetStatus int ... EXEC ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "MetaRoutines.h"
#include "MsSQLClrProperties.h"
#include "MsSQLColumns.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLValueClasses.h"

class TMetaReduction;

// Objects that can be bound to the schema of what they reference.
class ISchemaBindingObject {
 public:
  virtual ~ISchemaBindingObject() = default;
  virtual bool GetSchemaBinding() = 0;
  virtual void SetSchemaBinding(bool value) = 0;
  // Whether the option applies (2000 and later).
  virtual bool SchemaBindingApplies() = 0;
};

// The change detail of a routine's body, options and (procedures) name.
inline constexpr int cMsRoutineChangeDetail = 8;

// ---------------------------------------------------------------------------------------------------
// Parameters

// Input and output (written OUT); T-SQL has no output-only parameter.
VG_OBJECT_STATE(TMsInputOutputParamScopeState, TInputOutputParamScopeState, "OUT", "langInputOutputScope",
                "Input/Output", 3);

class TMsParamScope : public TMetaParamScope {
  VG_OBJECT(TMsParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  TVGObjectClass GetInputOutputStateClass() override { return TMsInputOutputParamScopeState::ClassRef(); }
  bool SupportsOutput() override { return false; }
  bool SupportsInputOutput() override { return true; }
  // Input and output when "is_output" is true, else input.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "OUT" for input and output, else empty.
  void GetSQLClause(QString& text) override;
  // Whether the direction may be changed: for a parameter of a procedure that is not encrypted,
  // only while the parameter is new; otherwise always.
  bool CanRename() override;
};

class TMsParameter : public TMetaParameter, public IExtendedPropertiesContainer {
 public:
  struct TClassMethods : TMetaParameter::TClassMethods {
    // Extended properties from 2000.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsParameter, TMetaParameter)
 public:
  explicit TMsParameter(TVGObject* parent = nullptr);
  ~TMsParameter() override;

  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  // A table-valued parameter ("is_readonly" from 2008, or READONLY in the header).
  bool IsReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool IsCursor();
  bool HasCommentChange() { return HasChangeDetail(3); }
  // The name as a T-SQL variable: "@" and a plain identifier. Raises for any other name, which
  // could not stand in a declaration or a batch unquoted (variables cannot be quoted).
  QString VariableName();
  // The value as a literal of the parameter's type: NULL; a number checked to be one; 0x... for a
  // binary type; any other type a string literal with its quotes doubled. Raises for a value that
  // is not of a numeric or binary type's form.
  QString ValueLiteral();

  // "@name type", then " READONLY" for a table type, nothing more for a cursor (the type text
  // reads "cursor VARYING OUT"), else " = default" and " OUT" as they apply.
  void GetDefinition(QString& text) override;
  // A new parameter's comment script; the parameter itself is created with its routine.
  void GetCreateScript(QString& text) override;
  QString GetDisplayName(int /*mode*/) override { return GetName(); }
  bool CanDrop() override { return true; }
  bool CanRename() override { return true; }
  // The name, the data type from "input_type" ..., the direction from "is_output" and, where the
  // row has it, "is_readonly".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetInfoText(QString& text) override;
  void Assign(TObject* source) override;

 private:
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
  bool FReadOnly = false;
};

class TMsParameters : public TMetaParameters {
  VG_OBJECT(TMsParameters, TMetaParameters)
 public:
  explicit TMsParameters(TVGObject* parent = nullptr);
  // The catalog's parameters, then their defaults from the routine's header.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // "@" in front of the base name.
  QString GenerateUniqueName(const QString& base, int start, bool asIs) override;
  bool IsGridEditable() override { return true; }

  // Reads the owner routine's header (unless the routine is encrypted, a CLR routine, or its header
  // was refused) and sets each listed parameter's default text, READONLY and CURSOR from it.
  // Returns False when there was a header and the grammar refused it.
  bool CompleteFromHeader();
  // The declarations of the parameters not deleted, in order, joined by ", \r\n" (multi-line,
  // each indented by two blanks when indent) or ", ".
  QString GetDefinitionText(bool multiLine, bool indent = false);
  // The comment scripts of the parameters not deleted and without a pending comment change,
  // separated by blank lines.
  QString GetCommentScripts();
  TMsParameter* FindParameter(const QString& name);
};

// ---------------------------------------------------------------------------------------------------
// Result columns of a multi-statement table-valued function

class TMsFunctionFieldProperties : public TMsCustomFieldProperties {
  VG_OBJECT(TMsFunctionFieldProperties, TMsCustomFieldProperties)
 public:
  // Its default is a plain value (TSimpleDefaultValueProperty).
  explicit TMsFunctionFieldProperties(TVGObject* parent = nullptr);
};

class TMsFunctionField : public TMsCustomField {
 public:
  struct TClassMethods : TMsCustomField::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMsFunctionFieldProperties::ClassRef(); }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsFunctionField, TMsCustomField)
 public:
  using TMsCustomField::TMsCustomField;
  // The column lives only inside the function's CREATE statement.
  void GetDefinition(QString& text) override { text.clear(); }
  void GetAlterScript(QString& text) override { text.clear(); }
  void GetRenameScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  bool SaveChanges(bool) override { return true; }
  // Handled: the function's ALTER leaves the column out.
  void Drop(bool cascade, bool& done) override;
  bool CanChangeNullability() override;
  // No other column of the result table is the key.
  bool CanBePrimaryKey() override;
  void GetPrimaryKeyClause(QString& text) override;
  bool CanHaveRule() override { return false; }
};

class TMsFunctionFields : public TMsFields {
  VG_OBJECT(TMsFunctionFields, TMsFields)
 public:
  explicit TMsFunctionFields(TVGObject* parent = nullptr);
  bool CanAcceptItems() override { return true; }
  bool IsGridEditable() override { return true; }
  // "  name definition" for each column not deleted, joined by ",\r\n".
  QString GetTableDefinition();
};

// ---------------------------------------------------------------------------------------------------
// What T-SQL routines share: the stored definition split into header and body.

struct TMsRoutineText {
  // The definition as the catalog gave it (leading and trailing blank lines trimmed).
  QString Stored;
  // The header before the body, followed by "\r\nGO"; empty when there is none.
  QString Header;
  // The grammar read the header and the body was found: the routine is written from properties.
  // False: the stored text is kept and written as it is.
  bool HeadRead = true;
  // The body was never readable (encrypted).
  bool BodyHidden = false;
  // The option texts at the last load, to tell a changed option of a kept text.
  QString LoadedOptions;
  // Comments before CREATE (a routine's description, as a rule): written again in front of the
  // rebuilt statement.
  QString Preamble;
  // The statement with the preamble in front.
  QString WithPreamble(const QString& statement) const {
    return Preamble.isEmpty() ? statement : Preamble + QStringLiteral("\r\n") + statement;
  }
};

// ---------------------------------------------------------------------------------------------------
// Procedures

class TMsBaseProcedure : public TMetaProcedure,
                         public IExtendedPropertiesContainer,
                         public IExecContextContainer {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsBaseProcedure, TMetaProcedure)
 public:
  explicit TMsBaseProcedure(TVGObject* parent = nullptr);
  ~TMsBaseProcedure() override;

  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  TExecContextContainerProperties* GetExecContext() override { return FExecuteAs; }
  // EXECUTE AS applies from 2005.
  bool ExecuteAsApplies();
  TMsParameters* GetMsParameters();

  // "WITH " and the EXECUTE AS text, or empty.
  virtual QString GetWithClause();
  virtual QString GetForReplicationClause() { return {}; }
  // CREATE (create) or ALTER PROCEDURE, with the terminator.
  virtual QString GetCreateStatement(bool create);

  // With full detail the EXECUTE AS principal.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The CREATE statement, then the routine's and each parameter's extended properties.
  void GetDefinition(QString& text) override;
  // A changed parameter list without a change of detail 8 writes the ALTER statement first.
  void GetAlterScript(QString& text) override;
  // Details 1 and 8: the ALTER statement (once for both).
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanChangeOwner() override { return true; }
  // From 2005 Alter, Execute, View definition, Control, Take ownership; before, Execute.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetInfoText(QString& text) override;
  // The run batch: the return status and the output parameters selected after the EXEC.
  void GetExecuteStatement(QString& text) override;
  // Qualified (mode other than 0): "[schema].[name]", as the scripts write it.
  QString GetDisplayName(int mode) override;
  void Assign(TObject* source) override;

 protected:
  // "[schema].[name]".
  QString QualifiedName();

 private:
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
  TOwned<TCustomObjectProperties> FExecuteAsOwner;
  TExecContextContainerProperties* FExecuteAs = nullptr;
};

class TMsProcedure : public TMsBaseProcedure, public IEncryptableObject {
  VG_OBJECT(TMsProcedure, TMsBaseProcedure)
 public:
  explicit TMsProcedure(TVGObject* parent = nullptr);

  bool GetForReplication() const { return FForReplication; }
  bool GetRecompile() const { return FRecompile; }
  bool GetEncrypted() const override { return FEncrypted; }
  // Each records detail 8 when the value differs.
  void SetForReplication(bool value);
  void SetRecompile(bool value);
  void SetEncrypted(bool value) override;
  int GetStatus() const { return FStatus; }
  // The group number (;N); 1 on 2005 and later, where groups are not listed.
  int GetNumber() const { return FNumber; }
  void SetNumber(int value) { FNumber = value; }
  const QString& GetHeaderText() const { return FText.Header; }
  const TMsRoutineText& GetRoutineText() const { return FText; }
  // Not new and the server is exactly 8.0.
  bool IsNumberShown();

  QString GetWithClause() override;
  QString GetForReplicationClause() override;
  // An encrypted procedure's create is its placeholder text; a kept text is written as it is.
  QString GetCreateStatement(bool create) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Only the first member of a group.
  void GetDropScript(QString& text, bool cascade) override;
  // "[dbo].[p];2" for a group member.
  QString GetDisplayName(int mode) override;
  void NameChanged() override;
  bool CanRename() override { return FNumber == 1 || IsNew(); }
  bool HasOID() override { return true; }
  // The encrypted procedure's image.
  int GetImageIndex() override { return FEncrypted ? 109 : TMsBaseProcedure::GetImageIndex(); }
  void Assign(TObject* source) override;

 private:
  QString OptionsText();
  TMsRoutineText FText;
  bool FForReplication = false;
  bool FEncrypted = false;
  bool FRecompile = false;
  int FStatus = 0;
  int FNumber = 1;
};

// ---------------------------------------------------------------------------------------------------
// Functions

class TMsBaseFunction : public TMetaFunction,
                        public IExtendedPropertiesContainer,
                        public IExecContextContainer {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsBaseFunction, TMetaFunction)
 public:
  enum TKind { fkScalar = 0, fkInline = 1, fkTable = 2 };
  explicit TMsBaseFunction(TVGObject* parent = nullptr);
  ~TMsBaseFunction() override;

  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  TExecContextContainerProperties* GetExecContext() override { return FExecuteAs; }
  bool ExecuteAsApplies();
  TMsParameters* GetMsParameters();

  int GetKind() const { return FKind; }
  // A generic change; the child lists are made again (Columns exist exactly for kind 2).
  void SetKind(int value);
  QString GetKindText();
  static QString KindText(int kind);
  // The three localized kind texts with the values 0, 1, 2.
  static void FillKindChoices(QStringList& captions, QList<int>& values);
  const QString& GetReturnVariable() const { return FReturnVariable; }
  void SetReturnVariable(const QString& value);
  bool HasColumns() const { return FKind == fkTable; }
  TMsFunctionFields* GetColumns() const { return FColumns.get(); }

  // The EXECUTE AS text, or empty.
  virtual QString GetWithOptions();
  virtual QString GetCreateStatement(bool create);

  // The routine row, the return type ("return_type" ...), the kind from "type", and with full
  // detail the EXECUTE AS principal.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanChangeOwner() override { return true; }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetInfoText(QString& text) override;
  // SELECT over the function with the parameters' values.
  void GetExecuteStatement(QString& text) override;
  // Qualified (mode other than 0): "[schema].[name]", as the scripts write it.
  QString GetDisplayName(int mode) override;
  void Assign(TObject* source) override;

 protected:
  QString QualifiedName();
  // The function is a CLR function (no return variable before TABLE).
  bool IsCLR() { return dynamic_cast<ICLRObject*>(this) != nullptr; }

 private:
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
  TOwned<TCustomObjectProperties> FExecuteAsOwner;
  TExecContextContainerProperties* FExecuteAs = nullptr;
  TOwned<TMsFunctionFields> FColumns;
  int FKind = fkScalar;
  QString FReturnVariable = QStringLiteral("@return_variable");
};

class TMsFunction : public TMsBaseFunction, public IEncryptableObject, public ISchemaBindingObject {
  VG_OBJECT(TMsFunction, TMsBaseFunction)
 public:
  using TMsBaseFunction::TMsBaseFunction;

  bool GetEncrypted() const override { return FEncrypted; }
  void SetEncrypted(bool value) override;
  bool GetSchemaBinding() override { return FSchemaBinding; }
  void SetSchemaBinding(bool value) override;
  bool SchemaBindingApplies() override;
  int GetStatus() const { return FStatus; }
  const QString& GetHeaderText() const { return FText.Header; }
  const TMsRoutineText& GetRoutineText() const { return FText; }

  QString GetWithOptions() override;
  QString GetCreateStatement(bool create) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void InitNewBody() override;
  // The encrypted function's image.
  int GetImageIndex() override { return FEncrypted ? 110 : TMsBaseFunction::GetImageIndex(); }
  void Assign(TObject* source) override;

 private:
  QString OptionsText();
  TMsRoutineText FText;
  bool FEncrypted = false;
  bool FSchemaBinding = false;
  int FStatus = 0;
};

class TMsFunctions : public TMetaFunctions {
  VG_OBJECT(TMsFunctions, TMetaFunctions)
 public:
  using TMetaFunctions::TMetaFunctions;
};

// ---------------------------------------------------------------------------------------------------
// Extended stored procedures

class TMsExtProcedure : public TMetaUDF {
 public:
  struct TClassMethods : TMetaUDF::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMsExtProcedure, TMetaUDF)
 public:
  using TMetaUDF::TMetaUDF;
  // The system mark for a negative "status"; with full detail the library from "dll_name".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "EXEC sp_addextendedproc '[schema].[name]', 'library'" (quotes doubled) with GO.
  void GetDefinition(QString& text) override;
  // "EXEC sp_dropextendedproc '[schema].[name]'" with GO.
  void GetDropScript(QString& text, bool cascade) override;
  void GetRenameScript(QString& text) override { text.clear(); }
  bool NeedsRecreate() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text.clear(); }
  bool UseTransaction() override { return false; }
  bool CanChangeOwner() override { return IsNew(); }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 private:
  QString QualifiedName();
};

class TMsExtProcedures : public TMetaUDFs {
  VG_OBJECT(TMsExtProcedures, TMetaUDFs)
 public:
  using TMetaUDFs::TMetaUDFs;
};

// Registers the routine classes with the module's class registry.
void MsRegisterRoutineClasses();

// --- Text routines of stored definitions (exposed for their tests)

// The body of a procedure definition after the AS at the 1-based position: AS and one line break
// after it dropped, everything else kept.
QString MsProcedureBodyAfterAs(const QString& definition, int asPosition);
// The stored text with its leading CREATE (after blanks and comments only) made ALTER; the text
// unchanged when it does not begin with CREATE.
QString MsCreateToAlter(const QString& text);
