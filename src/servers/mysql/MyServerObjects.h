#pragma once
// The server-level objects of a MySQL server besides databases and users: the character sets with
// their collations (4.1.1 and later), the server variables and the user-defined functions loaded
// from shared libraries. They read the rows of the catalog queries (information_schema from 5.0,
// SHOW statements before, mysql.func for UDFs) and serve the character-set and collation choices
// of databases, tables and columns.
//
// Scripts: a variable scripts "SET GLOBAL name = value" with the value as a literal of the session
// (a number or DEFAULT as it stands), a UDF "CREATE [AGGREGATE ]FUNCTION name RETURNS type SONAME
// 'library'" with the library name escaped.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "MetaServer.h"

class TMyCollations;

class TMyCollation : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    // Before 5.0 (SHOW COLLATION): "Collation" for the collation, "Charset" for its set.
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TMyCollation, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  bool IsDefault() const { return FIsDefault; }
  void SetDefault(bool value) { FIsDefault = value; }
  // The name, and " (Default)" for the default collation of its set.
  QString GetFullName(int mode, bool includeParents) override;
  bool ConserveDefinition() override { return false; }
  // IS_DEFAULT (from 5.0) or Default equal to YES in any case.
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  bool FIsDefault = false;
};

class TMyCollations : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyCollations, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
  // Before 5.0 only the collations compiled into the server.
  bool AcceptQueryRow(TEngQuery* query) override;
};

class TMyCharacterSet : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // Before 5.0 (SHOW CHARACTER SET): "Charset".
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TMyCharacterSet, TSimpleMetaObject)
 public:
  explicit TMyCharacterSet(TVGObject* parent = nullptr);
  ~TMyCharacterSet() override;
  const QString& GetDescription() const { return FDescription; }
  const QString& GetDefaultCollation() const { return FDefaultCollation; }
  TMyCollations* GetCollations() const { return FCollations.get(); }
  // "name (description)".
  QString GetFullName(int mode, bool includeParents) override;
  void GetInfoText(QString& text) override;
  bool ConserveDefinition() override { return false; }
  // DEFAULT_COLLATE_NAME and DESCRIPTION (from 5.0), else "Default collation" and "Description".
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString FDescription;
  QString FDefaultCollation;
  TOwned<TMyCollations> FCollations;
};

class TMyCharacterSets : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyCharacterSets, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
  bool IsNameIndexed() override { return true; }
  // The first set, in list order, whose collations hold the name; empty when none does.
  QString FindCharacterSetOfCollation(const QString& collation);
  TMyCollation* FindCollation(const QString& characterSet, const QString& collation);
};

class TMyVariable : public TMetaVariable {
 public:
  struct TClassMethods : TMetaVariable::TClassMethods {
    // "Variable_name" at every level (SHOW VARIABLES).
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TMyVariable, TMetaVariable)
 public:
  using TMetaVariable::TMetaVariable;
  void GetInfoText(QString& text) override;
  bool ConserveDefinition() override { return false; }
  // SET GLOBAL with the value as a literal (a number and DEFAULT as they stand).
  void GetAlterScript(QString& text) override;
  // After a write the variable is read again: it shows what the server made of the value (the
  // value DEFAULT stands for, a size rounded to the server's block), not the text written.
  bool SaveChanges(bool refreshAfter) override;
  // A server's variable is read and written through the server's database (it has none of its
  // own): the server's first connected one.
  TMetaDatabase* GetDatabase() override;
  void SetDefault() { AssignValue(QStringLiteral("DEFAULT")); }
  bool SupportsSetGlobal();
  // The value as it goes into SET GLOBAL: a number or DEFAULT as it stands, any other text as a
  // literal of the session; empty for no value.
  QString GetValueLiteral();
};

// A UDF's return type: STRING, INTEGER, REAL or DECIMAL.
class TMyUDFReturnType : public TMetaDataType {
  VG_OBJECT(TMyUDFReturnType, TMetaDataType)
 public:
  using TMetaDataType::TMetaDataType;
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("string"); }
  bool HasSize() override { return false; }
  bool HasPrecision() override { return false; }
};

class TMyUDF : public TMetaUDF {
 public:
  struct TClassMethods : TMetaUDF::TClassMethods {
    TMetaScriptGeneratorClass GetScriptGeneratorClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMyUDF, TMetaUDF)
 public:
  explicit TMyUDF(TVGObject* parent = nullptr);
  ~TMyUDF() override;
  bool GetAggregate() const { return FAggregate; }
  // A different flag marks the function changed.
  void SetAggregate(bool value);
  TMyUDFReturnType* GetReturnType() const { return FReturnType.get(); }
  bool CanExecute() override { return false; }
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("FUNCTION"); }
  bool SupportsDataView() { return false; }
  // The function's name, dl, function_type and ret (0 string, 1 real, 4 decimal, else integer).
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  bool FAggregate = false;
  TOwned<TMyUDFReturnType> FReturnType;
};

class TMyUDFScriptGenerator : public TMetaScriptGenerator {
  VG_CLASS(TMyUDFScriptGenerator, TMetaScriptGenerator)
 public:
  using TMetaScriptGenerator::TMetaScriptGenerator;
  void GetAggregateKeyword(QString& text);
  // CREATE [AGGREGATE ]FUNCTION name RETURNS type SONAME 'library' and the terminator.
  void GetText(QString& text) override;
};
