#pragma once
// Smaller object kinds of the framework that the server modules subclass: synonyms (whose rows are
// read through the object they stand for), the stored queries of a database profile (whose rows a
// grid shows like a table's), user types, exceptions and user profiles, with their lists.
//
// Threads: as every metadata object, one thread at a time.

#include "CustomObjectProperties.h"
#include "MetaObject.h"
#include "uSQLStatements.h"

#include <QString>

// Whether a query text returns rows: its first word, after blanks, opening parentheses and comments
// ("--" to the end of the line, "/* */"), is SELECT in any letter case. A WITH query and a comment
// that merely starts with SELECT do not count.
bool QueryTextReturnsRows(const QString& sql);

// The base of every synonym: an object that names another one. Its data statements use its own
// name, so the server reads the target's rows through it; whether there are rows to read, and what
// can be done with them, the target answers.
class TMetaCustomSynonym : public TMetaObject, public IDataContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otSynonym; }
    int GetHelpTopicKind() const override { return 26; }
    // The class manager's synonym list class.
    TVGObjectClass GetOwnerClass() const override;
    // The class of the reference property to the target (a TMetaObjectReferenceProperty); none
    // here, so the base keeps no reference of its own.
    virtual TVGObjectClass GetTargetPropertyClass() const { return {}; }
  };
  VG_OBJECT(TMetaCustomSynonym, TMetaObject)
 public:
  explicit TMetaCustomSynonym(TVGObject* parent = nullptr);
  ~TMetaCustomSynonym() override;

  // The reference to the target, made on first use from GetTargetPropertyClass; null when the
  // class names none.
  TMetaObjectReferenceProperty* GetTarget();
  // The object the synonym stands for; null when none resolves. The reference's object here.
  virtual TMetaObject* GetTargetObject();
  void SetTargetName(const QString& name);
  void SetTargetObject(TMetaObject* object);
  // The target's qualified SQL name, else its name quoted as a qualified name; empty without a
  // reference.
  QString GetTargetQualifiedName();
  // The classes the synonym may point to, for a picker; nothing here.
  virtual void GetTargetClasses(TVGClassList& /*classes*/, int /*kind*/) {}
  // Cleared, then GetTargetClasses.
  void GetTargetClassList(TVGClassList& classes, int kind);

  // A public synonym is named without its schema.
  bool IsPublic() const { return FIsPublic; }
  // Marks a generic change when it differs.
  void SetIsPublic(bool value);
  // IsPublic as the last catalog row had it.
  bool GetLoadedIsPublic() const { return FLoadedIsPublic; }

  // --- Data: through the synonym's own name; the target's answers where it holds rows a SELECT
  // reads (a table, a view or another synonym). A routine's results are no rows of a synonym: a
  // synonym of one cannot be viewed.
  // The synonym's SQL name: unqualified when public, else qualified.
  QString GetDataSourceName();
  bool SupportsRowLimit() override { return false; }
  void GetSelectAllSQL(QString& text) override;
  void GetDataCaption(QString& text) override;
  void GetEmptySelectSQL(QString& text) override;
  void GetCountSQL(QString& text) override;
  void GetRecordCountSQL(QString& text) { GetCountSQL(text); }
  bool CanEditData() override;
  bool CanGenerateQuery() override;
  bool CanViewData() override;
  bool CanBulkInsert() override;
  bool CanEmpty() override;
  void GetSelectRowRangeSQL(int, int, QString& text) override { text.clear(); }
  void GetDeleteAllSQL(bool truncate, QString& text) override;
  void GetColumnNames(QStringList&) override {}
  void BuildSelectSQL(QString& text, const QStringList&, const QString&, const QStringList&) override {
    text.clear();
  }
  void GetPrimaryKeyFieldNames(QStringList&) {}

  // --- Overrides
  // "SYNONYM".
  void GetTypeKeyword(int purpose, QString& text) override;
  // The reference and IsPublic from another synonym.
  void Assign(TObject* source) override;
  // The row, then the reference's own columns; LoadedIsPublic follows.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Its own changes or a changed reference.
  bool IsModified() override;

 private:
  // The target's data answers where its rows are read by a SELECT; null otherwise.
  IDataContainer* TargetRows();

  TOwned<TMetaObjectReferenceProperty> FTarget;
  bool FTargetMade = false;
  bool FIsPublic = false;
  bool FLoadedIsPublic = false;
};

// The synonym the server modules derive theirs from; the rest of the system tests objects
// against it.
class TMetaSynonym : public TMetaCustomSynonym {
  VG_OBJECT(TMetaSynonym, TMetaCustomSynonym)
 public:
  using TMetaCustomSynonym::TMetaCustomSynonym;
};

// A saved query of a database profile: its name and its SQL text, kept with the profile and never
// on a server. Applying, dropping, refreshing and saving do nothing; it is never new and never
// modified. Its rows are those of its text when the text returns rows (QueryTextReturnsRows).
class TMetaQuery : public TMetaObject, public IDataContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otQuery; }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMetaQuery, TMetaObject)
 public:
  explicit TMetaQuery(TVGObject* parent = nullptr);
  const QString& GetSQL() const { return FSQL; }
  void SetSQL(const QString& value) { FSQL = value; }

  // The text returns rows (QueryTextReturnsRows).
  virtual bool ReturnsData();
  // The text without the database's trailing statement terminator when it returns rows; else empty.
  virtual void GetDataSQL(QString& text);
  // A statement that returns the query's columns and no row: the data text wrapped as a derived
  // table where the database has them ("SELECT * FROM (\r\n<text>\r\n) VG_SOURCE_QUERY WHERE
  // 1 = 0"), else the data text itself; empty when the text returns no rows.
  virtual void GetEmptyDataSQL(QString& text);
  virtual void GetRecordCountSQL(QString& text) { text.clear(); }

  // --- IDataContainer
  bool SupportsRowLimit() override { return false; }
  void GetSelectAllSQL(QString& text) override { GetDataSQL(text); }
  // "Query Results".
  void GetDataCaption(QString& text) override;
  void GetEmptySelectSQL(QString& text) override { GetEmptyDataSQL(text); }
  void GetCountSQL(QString& text) override { GetRecordCountSQL(text); }
  bool CanEditData() override { return CanViewData(); }
  bool CanGenerateQuery() override { return false; }
  bool CanViewData() override { return ReturnsData(); }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int, int, QString& text) override { text.clear(); }
  void GetDeleteAllSQL(bool, QString& text) override { text.clear(); }
  void GetColumnNames(QStringList&) override {}
  void BuildSelectSQL(QString& text, const QStringList&, const QString&, const QStringList&) override {
    text.clear();
  }
  void GetPrimaryKeyFieldNames(QStringList&) {}

  // --- Never on a server
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override { text = FSQL; }
  bool CanExecute() override { return true; }
  bool CanCreate(int) override { return false; }
  bool SupportsAlter() override { return false; }
  bool SupportsCascadeDrop() override { return false; }
  bool IsModified() override { return false; }
  bool HasOwnChanges() override { return false; }
  bool SaveChanges(bool) override { return true; }
  void ApplyChanges() override {}
  void Drop(bool, bool&) override {}
  void Refresh() override {}
  void ExecuteRefresh(TQueryInfoList*) override {}
  // The database.
  TVGObject* GetDirectParent() override;
  // The visitor's query visit.
  void Accept(TMetaObjectVisitor& visitor) override;

 private:
  QString FSQL;
};

// The stored queries of a profile; nothing to refresh from a server.
class TMetaQueries : public TMetaObjectList {
  VG_OBJECT(TMetaQueries, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // A new query at the end of the list.
  TMetaQuery* AddQuery();
  void ExecuteRefresh(TQueryInfoList*, int) override {}
  // The visitor's query-list visit.
  void Accept(TMetaObjectVisitor& visitor) override;
};

// A user-defined type.
class TMetaType : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otType; }
    int GetHelpTopicKind() const override { return 17; }
    // The class manager's type list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaType, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // The type's name.
  virtual void GetTypeName(QString& text) { text = GetObjectName(); }
  // "TYPE".
  void GetTypeKeyword(int purpose, QString& text) override;
};

// A user-defined exception with the message it raises.
class TMetaException : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otException; }
    int GetHelpTopicKind() const override { return 27; }
    // The class manager's exception list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaException, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  const QString& GetErrorMessage() const { return FErrorMessage; }
  // "EXCEPTION".
  void GetTypeKeyword(int purpose, QString& text) override;
  // The message from another exception.
  void Assign(TObject* source) override;

 protected:
  // The message as it is, without recording a change (the server classes record theirs).
  void SetErrorMessageValue(const QString& value) { FErrorMessage = value; }

 private:
  QString FErrorMessage;
};

// A user profile (resource limits of a server's users).
class TMetaUserProfile : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otUserProfile; }
    int GetHelpTopicKind() const override { return 28; }
    // The class manager's user-profile list class.
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaUserProfile, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // "PROFILE".
  void GetTypeKeyword(int purpose, QString& text) override;
};
