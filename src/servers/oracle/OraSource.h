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
// The package, package body, object type, type body, collection type and Java source classes are
// the containers of this file; the body generators make a body text from an object or from a list
// of methods and run it on the server.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaContainerInterfaces.h"
#include "OraObjects.h"

class TOraGenericBodyContainer : public TMetaObject, public IBodyContainer, public IOraCompileErrors {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    // Whether the server keeps compile errors of the kind (every kind but the collection types).
    virtual bool SupportsCompileErrors() const { return true; }
    // The inherited classes and, where the kind has them, the compile errors.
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

  // The body as the editor shows it; the stored text in the base.
  virtual QString GetBody() { return FBody; }
  // A different text records change detail 8.
  void SetBody(const QString& text);
  const QStringList& GetSourceLines() const { return FSourceLines; }
  bool GetDebugInfo() const { return FDebugInfo; }
  // A different value records change detail 6.
  void SetDebugInfo(bool value);
  // "ALTER <keyword> <name>\r\n  COMPILE DEBUG;"
  virtual QString GetCompileDebugScript();
  bool SupportsCompileErrors() const {
    return static_cast<const TClassMethods*>(ClassMethods())->SupportsCompileErrors();
  }

  // With the full-reading bit (1) the source lines from DBA_SOURCE (with dictionary access) or
  // ALL_SOURCE, each without its line break, the body as the lines each followed by CR LF and then
  // "/", and DEBUGINFO "T" when the row has that column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

  // IBodyContainer: the source.
  void GetQueryText(QString& text) override { text = GetBody(); }
  void SetQueryText(const QString& text) override { SetBody(text); }
  void GetQueryTextCaption(QString& text) override { text = GetBodyCaption(); }
  bool IsDefinitionAvailable() override { return HasBody(); }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }

  // IOraCompileErrors
  TMetaObjectList* GetCompileErrors() override { return FErrors.get(); }

 protected:
  // The compile errors where the kind has them (dropped again for a kind without).
  void CreateChildLists() override;
  // The stored text as it stands.
  const QString& StoredBody() const { return FBody; }
  // Sets the body without recording a change (the template of a new object).
  void SetBodyValue(const QString& text) { FBody = text; }

 private:
  QString FBody;
  QStringList FSourceLines;
  bool FDebugInfo = false;
  TOwned<TMetaObjectList> FErrors;
};

// The source query of an object: the prefix's source view, the owner, name and type as doubled-quote
// literals, the lines in order.
QString OraSourceQuery(bool dictionaryAccess, const QString& owner, const QString& name, const QString& type);

// ---------------------------------------------------------------------------------------------------
// The source containers

// The type keyword of a code object, and none for GRANT (a grant names the object alone).
#define VG_ORA_SOURCE_KEYWORD(Keyword)                               \
  void GetTypeKeyword(int purpose, QString& text) override {         \
    text = purpose == kpGrant ? QString() : QStringLiteral(Keyword); \
  }                                                                  \
  QString GetSourceType() const override {                           \
    return QStringLiteral(Keyword);                                  \
  }

// Packages and package bodies are in OraPackages.h (included at the end).

// Object types, their bodies and collection types are in OraTypes.h.

// A Java source. A new one starts from a class template named after the object; the SQL editor
// highlights it as Java; it is never compiled for debugging.
class TOraJavaSource : public TOraGenericBodyContainer {
  VG_OBJECT(TOraJavaSource, TOraGenericBodyContainer)
 public:
  explicit TOraJavaSource(TVGObject* parent = nullptr);
  VG_ORA_SOURCE_KEYWORD("JAVA SOURCE")
  QString GetBodyCaption() const override;
  int GetHighlighterKind() const override { return 2; }
  // While new, the template with the object's name; afterwards the stored text.
  QString GetBody() override;
  QString GetCompileDebugScript() override { return QString(); }

  // Offered for editing; the statement always compiles the source.
  bool GetIsCompile() const { return FIsCompile; }
  void SetIsCompile(bool value) { FIsCompile = value; }
  void Assign(TObject* source) override;
  // "CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED <name> AS \r\n<body>"
  void GetDefinition(QString& text) override;
  // The definition for a changed body (detail 8); nothing for other changes.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool RecreateOnRename() override { return true; }
  // EXECUTE and DEBUG.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 private:
  bool FIsCompile = true;
};

#undef VG_ORA_SOURCE_KEYWORD

// ---------------------------------------------------------------------------------------------------
// Body generators

// Makes the body text of an object (a type body from its type, a method's body from its
// declaration) and runs it on the server.
class IBodyGenerator {
 public:
  virtual ~IBodyGenerator() = default;
  virtual void GetBodyText(QString& text) = 0;
  virtual void Execute() = 0;
  virtual int GetImageIndex() = 0;
  virtual bool CanGenerate(int flags) = 0;
};

// The generator of one object, which must be given (EAssertionFailed otherwise).
class TOraCustomBodyGenerator : public IBodyGenerator {
 public:
  explicit TOraCustomBodyGenerator(TMetaObject* object);
  TMetaObject* GetObject() const { return FObject; }
  // Nothing in the base.
  void GetBodyText(QString& text) override { text.clear(); }
  // Runs a non-empty body text on the object's host; then, when RefreshAfterExecute and the object
  // has a parent and GetRefreshListClass names a class, refreshes the parent's list of that class.
  // A failing statement raises and nothing is refreshed.
  void Execute() override;
  int GetImageIndex() override { return -1; }
  bool CanGenerate(int) override { return true; }

 protected:
  virtual TVGObjectClass GetRefreshListClass() { return {}; }
  virtual bool RefreshAfterExecute() { return true; }

 private:
  TMetaObject* FObject;
};

// The generator of a list of methods, which must be given (EAssertionFailed otherwise): the body
// texts of the accepted items that are generators themselves, each followed by a line break, items
// with an empty text left out.
class TOraCustomListBodyGenerator : public IBodyGenerator {
 public:
  explicit TOraCustomListBodyGenerator(TMetaObjectList* list);
  TMetaObjectList* GetList() const { return FList; }
  void GetBodyText(QString& text) override;
  void Execute() override {}
  int GetImageIndex() override { return -1; }
  bool CanGenerate(int) override { return true; }

 protected:
  // Every item in the base.
  virtual bool AcceptsItem(TMetaObject* item) { return item != nullptr; }

 private:
  TMetaObjectList* FList;
};

// Packages build on the containers and generators above.
#include "OraPackages.h"
// Object types, their bodies and collection types build on the containers above.
#include "OraTypes.h"
