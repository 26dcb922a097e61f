#pragma once
// Packages and package bodies. A package's stored source is cut after its head (the AS or IS) and
// the head is read for its AUTHID clause, so the CREATE statement is rebuilt from the name, the
// invoker rights and the declarations. A package whose head cannot be read, or that the server
// holds invalid, is written back as CREATE OR REPLACE and its stored source, never from defaults.
// A new package's declarations are made from its method list, and a package body can be generated
// from the package's methods.
//
//   package->LoadFromQuery(row, 1);
//   package->GetDefinition(text);   // CREATE OR REPLACE PACKAGE SCOTT.PAY AUTHID CURRENT_USER\r\nAS ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraSource.h"

class TOraPackage;
class TOraPackageBody;

// Makes a package's body from its methods' definitions:
//   CREATE /* OR REPLACE */ PACKAGE BODY <name> AS ... END <name>;
// and runs it; then the schema's package bodies are refreshed.
class TOraPackageBodyGenerator : public TOraCustomBodyGenerator {
 public:
  explicit TOraPackageBodyGenerator(TOraPackage* package);
  void GetBodyText(QString& text) override;
  // The package body's image.
  int GetImageIndex() override;
  // False without methods; with flag 0 also false when a body of that name exists.
  bool CanGenerate(int flags) override;

 protected:
  TVGObjectClass GetRefreshListClass() override;

 private:
  TOraPackage* FPackage;
};

// The procedures and functions of a package.
class TOraPackageMethods : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TOraPackageMethods, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // Shown, and with its list options, for a new package or from Oracle 9 on (the catalog of older
  // servers does not tell a package's routines apart).
  bool IsShown();
  int GetOptions() override { return IsShown() ? TMetaObjectList::GetOptions() : 0; }
  // A loaded package changes through its text: new methods only while the package is new.
  bool CanAcceptItems() override;
  // Every method's declaration followed by the terminator, one per line.
  QString GetDeclarations();
};

class TOraPackage : public TOraGenericBodyContainer, public IDependentObjectsHolder {
 public:
  struct TClassMethods : TOraGenericBodyContainer::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    int GetRefreshFlags() const override { return 25; }
    int GetHelpTopicKind() const override { return 54; }
    // The inherited classes and the methods.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraPackage, TOraGenericBodyContainer)
 public:
  explicit TOraPackage(TVGObject* parent = nullptr);
  ~TOraPackage() override;
  VG_ORA_DEPENDENTS(true)

  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == kpGrant ? QString() : QStringLiteral("PACKAGE");
  }
  QString GetSourceType() const override { return QStringLiteral("PACKAGE"); }
  QString GetBodyCaption() const override;
  int GetImageIndex() override { return GetDebugInfo() ? 247 : TOraGenericBodyContainer::GetImageIndex(); }
  // EXECUTE and DEBUG.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool RecreateOnRename() override { return true; }

  TOraPackageMethods* GetMethods() const { return FMethods.get(); }
  // 0 definer rights, 1 AUTHID CURRENT_USER.
  int GetInvokerRights() const { return FInvokerRights; }
  void SetInvokerRights(int value);
  // Written back as CREATE OR REPLACE and the stored source: the server holds the package invalid,
  // or its head could not be read.
  bool IsSourceMode() { return FSourceMode || !IsValid(); }

  // A new package: every "%s" of the text stands for the quoted name; a loaded one: as stored.
  QString GetBody() override;
  // A new package's declarations from its methods: AS, a blank line, the declarations, a blank
  // line and END;.
  void RebuildBody();

  // With the full-detail bit (1): the text from the head's AS or IS on and the invoker rights.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // Ends with the "/" line.
  void GetDefinition(QString& text) override;
  // For a changed text the definition and, when the package has a body, its recompilation.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;

  // The package body of the same name in the schema; none when there is none.
  TOraPackageBody* FindPackageBody();

  // The generator of the package body from the methods' definitions.
  IBodyGenerator* GetBodyGenerator() { return FGenerator.get(); }

 protected:
  void CreateChildLists() override;

 private:
  std::unique_ptr<IBodyGenerator> FGenerator;
  TOwned<TOraPackageMethods> FMethods;
  int FInvokerRights = 0;
  bool FSourceMode = false;
};

class TOraPackageBody : public TOraGenericBodyContainer {
 public:
  struct TClassMethods : TOraGenericBodyContainer::TClassMethods {
    int GetHelpTopicKind() const override { return 55; }
  };
  VG_OBJECT(TOraPackageBody, TOraGenericBodyContainer)
 public:
  using TOraGenericBodyContainer::TOraGenericBodyContainer;
  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == kpGrant ? QString() : QStringLiteral("PACKAGE BODY");
  }
  QString GetSourceType() const override { return QStringLiteral("PACKAGE BODY"); }
  QString GetBodyCaption() const override;
  int GetImageIndex() override { return GetDebugInfo() ? 248 : TOraGenericBodyContainer::GetImageIndex(); }
  // "ALTER PACKAGE <name>\r\n  COMPILE DEBUG BODY;"
  QString GetCompileDebugScript() override;
  bool RecreateOnRename() override { return true; }

  // The names of the schema's packages (their list loaded first).
  bool HasNameChoices() override { return true; }
  void GetNameChoices(TWideStrings* strings) override;

  bool GetBodyGenerated() const { return FBodyGenerated; }
  bool IsSourceMode() { return FSourceMode || !IsValid(); }
  // A new body: every "%s" of the text stands for the qualified quoted name.
  QString GetBody() override;
  // A new body still empty: the text generated from the package of the same name.
  void RebuildBody();
  // The package of the same name in the schema; none when there is none.
  TOraPackage* FindPackage();

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // Ends with the "/" line.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;

 private:
  // The source with the owner before the name where the stored text names none.
  QString FullSourceText();

  bool FBodyGenerated = false;
  bool FSourceMode = false;
};
