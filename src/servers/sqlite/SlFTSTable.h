#pragma once
// Full-text tables: SQLite virtual tables of the modules fts3, fts4 and fts5. SQLite keeps only
// their CREATE VIRTUAL TABLE text, so the table reads its module and every option back out of
// that text when it loads, and builds the text again from its settings for a new table. Options
// and columns can change only while the table is new; an existing table can only be renamed or
// dropped.
//
// The table is a data container like an ordinary table (select, count, paging, delete); it offers
// its rows for viewing only when it holds its own content (no external content table and not
// contentless).
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "uSQLStatements.h"

#include <memory>

class TSQLiteDataContainerImp;

enum TSlFTSModule : quint8 { fmFts3, fmFts4, fmFts5 };
enum TSlFTSDetail : quint8 { fdFull, fdColumn, fdNone };

class TSlFTSField;
class TSlFTSTable;

class TSlFTSFields : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TSlFTSFields, TMetaObjectList)
 public:
  // Not gathered with the columns of ordinary tables.
  explicit TSlFTSFields(TVGObject* parent = nullptr);
  bool IsPositionSignificant() override { return true; }
  // Columns are added only while the table is new.
  bool CanAcceptItems() override { return IsOwnerNew(); }
};

class TSlFTSField : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override { return TSlFTSFields::ClassRef(); }
    int GetObjectType() const override { return otField; }
  };
  VG_OBJECT(TSlFTSField, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return IsNew(); }
  bool UseTransaction() override { return false; }
  void Assign(TObject* source) override;
  // The unqualified display name, with " UNINDEXED" for an unindexed column of an fts5 table.
  QString GetColumnText();

  bool Unindexed = false;
};

class TSlFTSTables : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TSlFTSTables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TSlFTSTable : public TMetaObject, public IDataContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override { return TSlFTSTables::ClassRef(); }
    int GetObjectType() const override { return otTable; }
    bool ClassHasOwner() const override { return false; }
    // The columns come with the table.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TSlFTSTable, TMetaObject)
 public:
  // fts5 on a library of 3.9.1 or later, else fts4.
  explicit TSlFTSTable(TVGObject* parent = nullptr);
  ~TSlFTSTable() override;

  TMetaObjectList* GetFields() const { return FFields.get(); }
  TSlFTSField* AddField(const QString& name);
  TSlFTSField* FindFTSField(const QString& name);

  // fts3 and fts4 always; fts5 only with at least one column.
  bool IsDefinitionComplete() override;
  // "CREATE VIRTUAL TABLE name USING module (columns, options);".
  void GetDefinition(QString& text) override;
  void GetRenameScript(QString& text) override;
  // The row of the full-text table query: name, then "definition"; the columns are refreshed and
  // the options read from the definition.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Stores the definition and reads the module, the options and the unindexed columns from it.
  void LoadDefinition(const QString& definition);
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  void Assign(TObject* source) override;
  // "fts3", "fts4", and "fts5" from library 3.9.1 on.
  void GetModuleNames(QStringList& names);
  static void GetDetailNames(QStringList& names);
  static QString ModuleName(TSlFTSModule module);

  // --- IDataContainer, over the qualified display name
  bool SupportsRowLimit() override { return true; }
  void GetSelectAllSQL(QString& text) override;
  void GetDataCaption(QString& text) override;
  void GetEmptySelectSQL(QString& text) override;
  void GetCountSQL(QString& text) override;
  bool CanEditData() override { return true; }
  bool CanGenerateQuery() override { return true; }
  // Only a table that holds its own content.
  bool CanViewData() override { return Content.isEmpty() && !Contentless; }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;
  void GetDeleteAllSQL(bool truncate, QString& text) override;
  void GetColumnNames(QStringList& names) override;
  void BuildSelectSQL(QString& text, const QStringList&, const QString&, const QStringList&) override {
    text.clear();
  }
  void GetPrimaryKeyFieldNames(QStringList&) {}

  QString Definition;
  TSlFTSModule Module = fmFts5;
  QString Tokenize;
  bool MatchInfoFts3 = false;
  QString Compress;
  QString Uncompress;
  QString Content;
  QString ContentRowId;
  bool Contentless = false;
  QString LanguageId;
  QString Order = QStringLiteral("ASC");
  QString Prefix;
  TSlFTSDetail Detail = fdFull;
  bool ColumnSizeZero = false;

 private:
  QString QualifiedName();
  TSQLiteDataContainerImp& DataContainer();

  TOwned<TMetaObjectList> FFields;
  std::unique_ptr<TSQLiteDataContainerImp> FDataContainer;
};
