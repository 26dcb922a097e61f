#pragma once
// XSLT templates that generate SQL for one table: an updatable view with INSTEAD OF triggers (or
// rules) that route inserts, updates and deletes to the table or forbid them, and four
// data-manipulation procedures (select, add, update, delete). Each server module's class manager
// hands out builders filled with its own templates (CreateUpdatableViewXSLTBuilder,
// CreateDMLProcedureXSLTBuilder); the builders only hold the texts.
//
// Template contract: each text is one named xsl:template applied to a <table name schema
// [function]> element with <fields><field name datatype [primary computed autoincrement]/>
// children (flags hold 'true' when set). View and trigger templates carry two "%s" placeholders
// (the view name, then the trigger or rule name), procedure templates one (the procedure name).
// The texts call helper templates that the transformation supplies: quote_name (name),
// qualified_name (schema, name), table_name (the context table, schema-qualified), and
// parameter_name (field_name, left_quote_char, right_quote_char), which turns a column name into
// a quoted parameter name after the builder's pattern, and refuse (message), which stops the
// transformation when the table does not fit the template (an update or delete that finds its row
// by the primary key, for a table without one). Every name the output carries goes through them,
// so a name with quote characters of its own stays one identifier.
//
// ApplyXSLTTemplate runs a template through libxslt with the network, file reading and writing and
// entity expansion off: the stylesheet and the table description are the program's own texts and
// nothing outside them is ever read.
//
// Usage:
//   auto builder = manager->ClassMethods()->CreateUpdatableViewXSLTBuilder();
//   TXSLTTableInfo info = DescribeTableForXSLT(table);
//   QString sql = ApplyXSLTTemplate(builder->GetViewTemplate(), "vg_crud.view", {"v"}, info);
//
// Threads: any thread; libxslt keeps no state between calls here. Secrets: none.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TMetaFieldContainer;

// One of insert, update and delete on an updatable view.
class TViewDataManipulationAbility {
 public:
  // The operation ("insert", "update" or "delete"), the trigger that performs it on the base
  // table and the trigger that forbids it; an empty template: the server offers no such object.
  TViewDataManipulationAbility(const QString& operation, const QString& triggerTemplate,
                               const QString& disableTriggerTemplate);

  const QString& GetOperation() const { return FOperation; }
  const QString& GetTriggerTemplate() const { return FTriggerTemplate; }
  const QString& GetDisableTriggerTemplate() const { return FDisableTriggerTemplate; }
  // "vg_crud.<operation>_trigger" and "vg_crud.disable_<operation>_trigger".
  QString GetTriggerTemplateName() const;
  QString GetDisableTriggerTemplateName() const;

 private:
  QString FOperation;
  QString FTriggerTemplate;
  QString FDisableTriggerTemplate;
};

class TUpdatableViewXSLTBuilder {
 public:
  TUpdatableViewXSLTBuilder(const QString& viewTemplate, const QString& insertTrigger,
                            const QString& disableInsertTrigger, const QString& updateTrigger,
                            const QString& disableUpdateTrigger, const QString& deleteTrigger,
                            const QString& disableDeleteTrigger, const QString& auxiliaryTemplate);

  // Template name "vg_crud.view".
  const QString& GetViewTemplate() const { return FViewTemplate; }
  TViewDataManipulationAbility* GetInsertAbility() const { return FInsert.get(); }
  TViewDataManipulationAbility* GetUpdateAbility() const { return FUpdate.get(); }
  TViewDataManipulationAbility* GetDeleteAbility() const { return FDelete.get(); }
  // The PostgreSQL function the disabling rules call ("vg_crud.function"); empty elsewhere.
  const QString& GetAuxiliaryTemplate() const { return FAuxiliaryTemplate; }
  // A view that takes no insert, update or delete at all ("vg_crud.read_only_view"), for a server
  // whose views of one table are updatable by themselves and which has no object that forbids a
  // single operation (MySQL); empty elsewhere.
  const QString& GetReadOnlyViewTemplate() const { return FReadOnlyViewTemplate; }
  void SetReadOnlyViewTemplate(const QString& text) { FReadOnlyViewTemplate = text; }
  // How the server tells the names of a view's triggers (or rules) apart: only their first
  // NameByteLimit bytes in UTF-8 count (0: all of them), and with NamesIgnoreCase ASCII letters
  // compare without case.
  int GetNameByteLimit() const { return FNameByteLimit; }
  void SetNameByteLimit(int bytes) { FNameByteLimit = bytes; }
  bool GetNamesIgnoreCase() const { return FNamesIgnoreCase; }
  void SetNamesIgnoreCase(bool value) { FNamesIgnoreCase = value; }

 private:
  QString FViewTemplate;
  std::unique_ptr<TViewDataManipulationAbility> FInsert;
  std::unique_ptr<TViewDataManipulationAbility> FUpdate;
  std::unique_ptr<TViewDataManipulationAbility> FDelete;
  QString FAuxiliaryTemplate;
  QString FReadOnlyViewTemplate;
  int FNameByteLimit = 0;
  bool FNamesIgnoreCase = false;
};

// One procedure of the DML procedure set.
class TDMLProcedureTransformation {
 public:
  // The kind is "select_procedure", "add_procedure", "delete_procedure" or "update_procedure".
  TDMLProcedureTransformation(const QString& kind, const QString& templateText);

  const QString& GetNamePattern() const { return FNamePattern; }
  void SetNamePattern(const QString& pattern) { FNamePattern = pattern; }
  const QString& GetTemplate() const { return FTemplate; }
  const QString& GetKind() const { return FKind; }
  // "vg_dml.<kind>".
  QString GetTemplateName() const;

 private:
  QString FNamePattern = QStringLiteral("IN_%TableName%");
  QString FTemplate;
  QString FKind;
};

class TDMLProcedureXSLTBuilder {
 public:
  enum TProcedure { dpSelect, dpAdd, dpDelete, dpUpdate };

  TDMLProcedureXSLTBuilder(const QString& selectTemplate, const QString& deleteTemplate,
                           const QString& addTemplate, const QString& updateTemplate);

  // "IN_%ColumnName%": how a column name becomes a parameter name.
  const QString& GetParameterNamePattern() const { return FParameterNamePattern; }
  void SetParameterNamePattern(const QString& pattern) { FParameterNamePattern = pattern; }
  TDMLProcedureTransformation* GetTransformation(TProcedure procedure) const {
    return FTransformations[procedure].get();
  }
  // Which procedures to generate; all at creation.
  bool GetGenerate(TProcedure procedure) const { return FGenerate[procedure]; }
  void SetGenerate(TProcedure procedure, bool value) { FGenerate[procedure] = value; }

 private:
  QString FParameterNamePattern = QStringLiteral("IN_%ColumnName%");
  std::array<std::unique_ptr<TDMLProcedureTransformation>, 4> FTransformations;
  std::array<bool, 4> FGenerate = {true, true, true, true};
};

// The table a template is applied to.
struct TXSLTFieldInfo {
  QString Name;
  QString DataType;
  bool Primary = false;
  bool Computed = false;
  bool AutoIncrement = false;
};

struct TXSLTTableInfo {
  QString Name;
  QString Schema;
  // The PostgreSQL function the disabling rules call.
  QString Function;
  std::vector<TXSLTFieldInfo> Fields;
};

// The columns of a table or view in their order, with their type text and flags.
TXSLTTableInfo DescribeTableForXSLT(TMetaFieldContainer* table);

// The <table> element of the template contract, UTF-8. A name or type holding a character XML
// cannot carry (control characters) raises EConvertError naming it.
QByteArray BuildXSLTTableXml(const TXSLTTableInfo& table);

struct TXSLTQuoting {
  QChar Left = QLatin1Char('"');
  QChar Right = QLatin1Char('"');
  QString ParameterNamePattern = QStringLiteral("IN_%ColumnName%");
};

// Fills the template's "%s" placeholders with the names in order, wraps it in a stylesheet with
// the helper templates and applies it to the table. Line feeds of the result become CR LF. A
// template or transformation error raises EConvertError with libxslt's message; a name holding
// one of the reserved texts raises EConvertError before anything runs (servers whose procedure
// bodies are dollar-quoted reserve their tag). A template that refuses the table raises
// EInvalidArgument with its message.
QString ApplyXSLTTemplate(const QString& templateText, const QString& templateName, const QStringList& names,
                          const TXSLTTableInfo& table, const TXSLTQuoting& quoting = TXSLTQuoting(),
                          const QStringList& reserved = QStringList());

// What the user chose for an updatable view over a table: which operations the view performs on
// the table (the others are forbidden where the server has a way to forbid them) and the names of
// the view and its triggers (or rules), each a template in which "%TableName%" stands for the
// table's name.
struct TUpdatableViewOptions {
  bool Insert = true;
  bool Update = true;
  bool Delete = true;
  QString ViewNameTemplate = QStringLiteral("v_%TableName%");
  QString InsertTriggerNameTemplate = QStringLiteral("tr_bi_%TableName%");
  QString UpdateTriggerNameTemplate = QStringLiteral("tr_bu_%TableName%");
  QString DeleteTriggerNameTemplate = QStringLiteral("tr_bd_%TableName%");

  // Every operation on, the default templates; with upperCase the prefixes in upper case (the
  // placeholder stays as written).
  void SetDefaults(bool upperCase);
  // The template with every "%TableName%" replaced by the table's name.
  static QString ExpandName(const QString& nameTemplate, const QString& tableName);
};

// The script of the updatable view: the view; the auxiliary object when an operation is forbidden
// through it; then for insert, update and delete in this order the object that performs the
// operation (when chosen) or forbids it (when not), where the builder has a template for it. The
// table description's function name, when empty, becomes the view's name + "_forbid".
// With no operation chosen, a builder with a read-only view template gives that view alone.
// Raises EInvalidArgument naming what is at fault, before anything is generated, for: an empty
// view name, or an empty name of an object that is generated; two generated objects whose names
// the server would take for one (one would silently replace the other); an operation left out
// that the server's view would still perform, with nothing to forbid it; and (from the templates)
// an update or delete routed to a table without a primary key. A builder without a view template
// raises EOperationNotImplemented.
QString GenerateUpdatableViewScript(const TUpdatableViewXSLTBuilder& builder, const TUpdatableViewOptions& options,
                                    TXSLTTableInfo table, const TXSLTQuoting& quoting = TXSLTQuoting(),
                                    const QStringList& reserved = QStringList());

// ---------------------------------------------------------------------------------------------------
// The builders of the server kinds (their class managers hand them out)

// SQLite: the view and the three INSTEAD OF triggers; no disabling triggers (a view without a
// trigger for an operation takes none). Trigger names compare without case.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateSQLiteUpdatableViewXSLTBuilder();
// PostgreSQL: before 9.3 (packed version number, 0 for unknown) rules perform the operations on
// the table; from 9.3 on, or for an unknown version, the view is updatable by itself and only the
// disabling rules and the function they call are given. Names count up to 63 bytes.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreatePgUpdatableViewXSLTBuilder(int serverVersion);
// PostgreSQL: plpgsql functions; their bodies are quoted with PgProcedureBodyTag, which names must
// not hold (pass it to ApplyXSLTTemplate as reserved).
std::unique_ptr<TDMLProcedureXSLTBuilder> CreatePgDMLProcedureXSLTBuilder();
inline const QString PgProcedureBodyTag = QStringLiteral("$vg$");
// DB2: INSTEAD OF triggers (MODE DB2SQL), SIGNAL for the disabling ones, a table function and
// three procedures; every statement ends with a line holding the at sign.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateDB2UpdatableViewXSLTBuilder();
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDB2DMLProcedureXSLTBuilder();
// Generic ODBC sources: every text empty.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateEmptyUpdatableViewXSLTBuilder();
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateEmptyDMLProcedureXSLTBuilder();
