#pragma once
// The settings (configuration parameters) of the PostgreSQL module. One class serves three
// places: the server's settings, read from pg_settings by the catalog query; the settings of a
// role; and those of a database. A role or a database keeps its settings in a configuration array
// ("rolconfig", "datconfig") that its loader passes to the list (TPgVariables::LoadFromConfig);
// the list rebuilds itself from it, taking the kind, range, category and description of each
// setting from the server setting of the same name.
//
// Scripts: a server setting is changed with ALTER SYSTEM (9.4 and later, outside a transaction)
// or SET and cannot be dropped; a role's or database's setting is set and reset with ALTER ROLE /
// ALTER DATABASE ... SET / RESET. Values are written as string literals with their quotes
// doubled.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

// The kinds of a setting's value, from the "vartype" column.
enum TPgVariableKind : int { pvkUnknown = 0, pvkBoolean = 1, pvkInteger = 2, pvkReal = 3, pvkString = 4 };

// The kind of a "vartype" text ("bool", "integer", "real", "string", without regard to case);
// unknown for any other (enum, for one).
int PgVariableKindOf(const QString& varType);

class TPgDatabase;
// The value of a setting as the string literals of SET: one literal, or for a list setting
// (search_path and the like) one per element. Without a database, standard SQL quoting.
QString PgSettingLiteral(TPgDatabase* database, const QString& name, const QString& value);
// The setting's name as SET and RESET take it: its dot-separated parts plain where they read the
// same unquoted, else quoted (so any text stays one name). An empty name or part raises
// EDatabaseError naming it.
QString PgSettingName(TPgDatabase* database, const QString& name);

class TPgVariable : public TMetaVariable {
 public:
  struct TClassMethods : TMetaVariable::TClassMethods {
    bool UseAddNewCaption() const override { return true; }
  };
  VG_OBJECT(TPgVariable, TMetaVariable)
 public:
  using TMetaVariable::TMetaVariable;

  int GetVarType() const { return FVarType; }
  void SetVarType(int value) { FVarType = value; }
  const QString& GetCategory() const { return FCategory; }
  void SetCategory(const QString& value) { FCategory = value; }
  const QString& GetDescription() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  // The localized name of the value kind ("Boolean" ... "Unknown").
  QString GetVarTypeAsString() const;
  // The value as the server last gave it.
  const QVariant& GetLoadedValue() const { return FLoadedValue; }
  // True when the value reads "on", without regard to case.
  bool GetBooleanValue() const;
  // "on" or "off".
  void SetBooleanValue(bool value);
  // The value as string literals of the database's dialect: one literal, or for a list setting
  // (search_path and the like) one per element.
  QString GetQuotedValue();

  // The base copy, the value and its limits; from another setting also kind, category and
  // description.
  void Assign(TObject* source) override;
  // The base text, then the description.
  void GetInfoText(QString& text) override;
  // Under a database: the database's qualified name, "." and the setting's name.
  QString GetQualifiedName() override;
  // Only a new setting of a role or a database is renamed.
  bool CanRename() override;
  // Only the settings of a role or a database are dropped (reset).
  bool CanDrop() override;
  // Empty for a server setting; "ALTER ROLE name\r\n  SET setting TO 'value';" for a role's (the
  // owner's keyword and name).
  void GetDefinition(QString& text) override;
  // A role's or database's setting: the definition; a server setting: "ALTER SYSTEM SET setting
  // to 'value';" from 9.4, "SET setting to 'value';" before.
  void GetAlterScript(QString& text) override;
  // Empty for a server setting; "ALTER ROLE name\r\n  RESET setting;" for a role's.
  void GetDropScript(QString& text, bool cascade) override;
  // A server setting: the catalog row. Any other: the server setting of the same name lends its
  // kind, range and description; the value stays.
  void ExecuteRefresh(TQueryInfoList* list) override;
  // Name, "vartype", "setting" (also the loaded value), "min_val", "max_val" (null when NULL),
  // "category", "short_desc".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsSystem() override { return false; }
  // ALTER SYSTEM refuses to run inside a transaction block.
  bool UseTransaction() override;
  bool SupportsAlter() override { return false; }
  bool HasOID() override { return false; }
  // A role's or database's setting writes its own statements.
  bool UsesOwnScriptGenerator() override { return !IsServerVariable(); }

 private:
  // The owner's keyword and its name as the SQL names it: "ROLE name".
  QString OwnerClause();

  int FVarType = pvkUnknown;
  QString FCategory;
  QString FDescription;
  QVariant FLoadedValue;
};

// A setting of a role: saved with its role.
class TPgRoleVariable : public TPgVariable {
  VG_OBJECT(TPgRoleVariable, TPgVariable)
 public:
  using TPgVariable::TPgVariable;
  bool SaveChanges(bool) override { return true; }
};

// The settings of a server, a role or a database.
class TPgVariables : public TMetaVariables {
  VG_OBJECT(TPgVariables, TMetaVariables)
 public:
  using TMetaVariables::TMetaVariables;
  // Kind 1: "Server variables", "User Variables" or "Database variables" by the owner.
  QString GetActionCaption(int kind) override;
  // The settings of a role are edited in a grid.
  bool IsGridEditable() override;
  // A server's settings are the server's: none are added.
  bool CanAcceptItems() override;
  // A server's list: the catalog query. A role's or database's: its owner re-read, which reloads
  // the configuration array and rebuilds the list.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // Keeps the configuration array text and rebuilds the list from it as one refresh.
  void LoadFromConfig(const QString& configText);
  // One item per element "name=value" whose name is a server setting (without regard to case),
  // with that setting's properties and the element's value; items of the same name are kept,
  // the others freed. Nothing without the server's settings list.
  void BuildFromConfig(const QString& configText);
  const QString& GetConfigText() const { return FConfigText; }

 private:
  QString FConfigText;
};
