#pragma once
// Code objects whose source the server keeps as lines in its source views (packages, package
// bodies, object types and their bodies, collections, Java sources): the source read into one body
// text the SQL editor edits, the statement that compiles the object for debugging, and the object's
// compile errors.
//
// Usage (a subclass names its source type and type keyword):
//   package->LoadFromQuery(row, 1);   // reads DBA_SOURCE or ALL_SOURCE on the object's host
//   package->GetBody();               // every line followed by CR LF, then "/"
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaContainerInterfaces.h"
#include "OraObjects.h"

class TOraGenericBodyContainer : public TMetaObject, public IBodyContainer, public IOraCompileErrors {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    // The inherited classes and the compile errors.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // Also the bits 1 and 8.
    int GetRefreshFlags() const override { return TMetaObject::TClassMethods::GetRefreshFlags() | 1 | 8; }
  };
  VG_OBJECT(TOraGenericBodyContainer, TMetaObject)
 public:
  explicit TOraGenericBodyContainer(TVGObject* parent = nullptr);
  ~TOraGenericBodyContainer() override;

  // The TYPE of the object's lines in the source view ("PACKAGE", "TYPE BODY" ...); every subclass
  // names its own.
  virtual QString GetSourceType() const { return QString(); }
  // The caption of the body page; every subclass names its own.
  virtual QString GetBodyCaption() const { return QString(); }
  // A new object's body template; none in the base.
  virtual void InitNewBody() {}
  virtual bool HasBody() const { return true; }
  // 0 for SQL highlighting, 2 for Java.
  virtual int GetHighlighterKind() const { return 0; }
  virtual bool CanFormatBody() const { return false; }

  const QString& GetBody() const { return FBody; }
  // A different text records change detail 8.
  void SetBody(const QString& text);
  const QStringList& GetSourceLines() const { return FSourceLines; }
  bool GetDebugInfo() const { return FDebugInfo; }
  // A different value records change detail 6.
  void SetDebugInfo(bool value);
  // "ALTER <keyword> <name>\r\n  COMPILE DEBUG;"
  QString GetCompileDebugScript();

  // With the full-reading bit (1) the source lines from DBA_SOURCE (with dictionary access) or
  // ALL_SOURCE, each without its line break, the body as the lines each followed by CR LF and then
  // "/", and DEBUGINFO "T" when the row has that column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

  // IBodyContainer: the source.
  void GetQueryText(QString& text) override { text = FBody; }
  void SetQueryText(const QString& text) override { SetBody(text); }
  void GetQueryTextCaption(QString& text) override { text = GetBodyCaption(); }
  bool IsDefinitionAvailable() override { return HasBody(); }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }

  // IOraCompileErrors
  TMetaObjectList* GetCompileErrors() override { return FErrors.get(); }

 protected:
  void CreateChildLists() override;

 private:
  QString FBody;
  QStringList FSourceLines;
  bool FDebugInfo = false;
  TOwned<TMetaObjectList> FErrors;
};

// The source query of an object: the prefix's source view, the owner, name and type as doubled-quote
// literals, the lines in order.
QString OraSourceQuery(bool dictionaryAccess, const QString& owner, const QString& name, const QString& type);
