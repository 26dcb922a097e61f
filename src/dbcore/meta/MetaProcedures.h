#pragma once
// The bases of stored routines: procedures and functions with their source text and parameter list.
// Server modules derive their routine classes from these and read the server's own columns; the
// bases answer the editors through three interfaces (executing, body editing, parameters) and show
// a routine's result rows like a table's data.
//
// Usage:
//   routine->SetSource("BEGIN ... END");                  // records change detail 8
//   QString args; routine->GetParameterList()->GetArgumentListText(args);   // "1, 'a'"
//
// Threads: as every metadata object, one thread at a time.

#include "MetaContainerInterfaces.h"
#include "MetaObject.h"
#include "uSQLStatements.h"

class TMetaDataType;
class TMetaParameter;
class TMetaParameters;

// Objects that can be run from the editor.
class IExecutableObject {
 public:
  virtual ~IExecutableObject() = default;
  virtual bool ExecutableCanExecute() = 0;
  virtual bool ExecutableCanStopExecution() = 0;
  virtual void ExecutableGetExecuteStatement(QString& text) = 0;
  virtual bool ExecutableReturnsData() = 0;
};

// Objects with a parameter list the editor fills before running them.
class IParameterContainer {
 public:
  virtual ~IParameterContainer() = default;
  virtual TMetaObjectList* GetParameters() = 0;
  virtual void GetParameterSeparator(QString& text) = 0;
  virtual void SetParameters(TMetaObjectList* list) = 0;
  virtual void RefreshParameters(int flags) = 0;
  virtual bool HasOutputParameters() = 0;
  // Called with the result page's engine dataset before the execute statement runs.
  virtual void PrepareResultDataset(TObject* dataset) = 0;
};

class TMetaCustomProcedure : public TMetaObject,
                             public IDataContainer,
                             public IExecutableObject,
                             public IBodyContainer,
                             public IParameterContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otProcedure; }
    int GetHelpTopicKind() const override { return 12; }
    TVGObjectClass GetOwnerClass() const override;
    TVGObjectClass GetPropertiesClass() const override;
    // The row, this level's lists and bit 4.
    int GetRefreshFlags() const override { return 13; }
  };
  VG_OBJECT(TMetaCustomProcedure, TMetaObject)
 public:
  explicit TMetaCustomProcedure(TVGObject* parent = nullptr);
  ~TMetaCustomProcedure() override;

  // --- Source and parameters
  virtual void GetSource(QString& text) { text = FSource; }
  // Records change detail 8 when the text differs.
  virtual void SetSource(const QString& text);
  // A new routine's body template; nothing here.
  virtual void InitNewBody() {}
  virtual void GetBodyCaption(QString& text);
  bool IsDefinitionAvailable() override { return true; }
  // The highlighter kind of the body editor: 0, SQL.
  virtual int GetBodyHighlighterKind() { return 0; }
  virtual bool SupportsBodyFormatting() { return false; }
  // Adds the members of the name to the completer list; nothing here.
  virtual void FillMemberCompletion(const QString& /*name*/, QString& /*title*/, QStringList& /*items*/) {}
  // Executing the routine returns rows.
  virtual bool ReturnsData() { return true; }
  // The current catalog row into the parameter list.
  virtual void LoadParameterFromQuery(TEngQuery* query, int flags);
  void GetParameterSeparator(QString& text) override { text = QStringLiteral(", "); }
  void RefreshParameters(int flags) override;
  void PrepareResultDataset(TObject*) override {}
  virtual bool CanStopExecution() { return false; }
  // The statement of the routine's property bag; empty without one.
  virtual void GetExecuteStatement(QString& text);

  TMetaParameters* GetParameterList() const { return FParameters; }
  TMetaObjectList* GetParameters() override;
  // Takes the list's parameters (change kind 2), unless it is the own list.
  void SetParameters(TMetaObjectList* list) override;
  int GetParameterCount();
  TMetaParameter* GetParameter(int index);
  bool HasOutputParameters() override;
  bool HasInputParameters();
  // True as soon as the predicate answers True for a parameter.
  bool ForEachParameter(const std::function<bool(TMetaParameter*)>& predicate);

  // --- IDataContainer: the results of a run
  bool SupportsRowLimit() override;
  void GetSelectAllSQL(QString& text) override { GetExecuteStatement(text); }
  void GetDataCaption(QString& text) override;
  void GetEmptySelectSQL(QString& text) override { text.clear(); }
  void GetCountSQL(QString& text) override { text.clear(); }
  bool CanEditData() override { return false; }
  bool CanGenerateQuery() override { return false; }
  bool CanViewData() override { return !IsNew() && ReturnsData(); }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int, int, QString& text) override { GetExecuteStatement(text); }
  void GetDeleteAllSQL(bool, QString& text) override { text.clear(); }
  void GetColumnNames(QStringList&) override {}
  void BuildSelectSQL(QString& text, const QStringList&, const QString&, const QStringList&) override {
    text.clear();
  }

  // --- IExecutableObject
  bool ExecutableCanExecute() override { return true; }
  bool ExecutableCanStopExecution() override { return CanStopExecution(); }
  void ExecutableGetExecuteStatement(QString& text) override { GetExecuteStatement(text); }
  bool ExecutableReturnsData() override { return ReturnsData(); }

  // --- IBodyContainer
  void GetQueryText(QString& text) override { GetSource(text); }
  void SetQueryText(const QString& text) override { SetSource(text); }
  void GetQueryTextCaption(QString& text) override { GetBodyCaption(text); }
  void ResetQueryText() override { InitNewBody(); }
  bool HasBodyOptions() override { return false; }
  // Routines are not designed in the query builder.
  bool SupportsQueryBuilder() { return false; }

  // --- Overrides
  void Assign(TObject* source) override;
  bool HasChildComments() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PROCEDURE"); }

 protected:
  // Makes the empty parameter list again as the class manager answers for the routine as it is
  // now: the base constructor asks while the object is only a base routine, so a server kind's
  // list class reaches its routines through this call in their own constructors. A list that
  // holds parameters already is kept.
  void RecreateParameterList();

 private:
  QString FSource;
  TOwned<TMetaObjectList> FParametersOwner;
  TMetaParameters* FParameters = nullptr;
};

class TMetaProcedure : public TMetaCustomProcedure {
  VG_OBJECT(TMetaProcedure, TMetaCustomProcedure)
 public:
  using TMetaCustomProcedure::TMetaCustomProcedure;
};

class TMetaFunction : public TMetaCustomProcedure {
 public:
  struct TClassMethods : TMetaCustomProcedure::TClassMethods {
    int GetObjectType() const override { return otFunction; }
    int GetHelpTopicKind() const override { return 7; }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaFunction, TMetaCustomProcedure)
 public:
  explicit TMetaFunction(TVGObject* parent = nullptr);
  ~TMetaFunction() override;

  TMetaDataType* GetReturnType() const { return FReturnType; }
  void SetReturnTypeName(const QString& name);
  void SetReturnSize(int value);
  void SetReturnPrecision(int value);
  void AssignReturnType(TMetaDataType* type);
  void GetReturnTypeText(QString& text);

  void Assign(TObject* source) override;
  // The return type reads its columns from the same row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  void ClearModifications(bool keep) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("FUNCTION"); }

 private:
  TOwned<TCustomObjectProperties> FReturnTypeOwner;
  TMetaDataType* FReturnType = nullptr;
};

// The parameters of a routine; positions count while the routine is new.
class TMetaParameters : public TMetaObjectList {
  VG_OBJECT(TMetaParameters, TMetaObjectList)
 public:
  explicit TMetaParameters(TVGObject* parent = nullptr);
  TMetaParameter* GetParameter(int index);
  // The value texts of the visible parameters joined by the owner's separator; a parameter with an
  // empty value text adds nothing. Empty unless the owner takes parameters.
  void GetArgumentListText(QString& text);
  // The joined definitions (", ") or the names joined by ", ".
  void GetNamesText(bool joined, QString& text);
  void GetNameTemplate(QString& text);
};
