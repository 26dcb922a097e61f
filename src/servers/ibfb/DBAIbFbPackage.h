#pragma once
// Firebird 3 packages: the header (TIbFbPackage, the declarations) and the body (TIbFbPackageBody,
// the implementations), each a source text the catalog keeps in RDB$PACKAGES, with their lists.
// The schema object makes both lists on servers of version 3.0 or later; the package queries of the
// catalog query manager read the header or the body source into the column "body".
//
// Usage:
//   package->SetBody("BEGIN\r\n  FUNCTION F RETURNS INT;\r\nEND");
//   QString sql; package->GetAlterScript(sql);   // SET TERM ^ ; ALTER PACKAGE P AS ... ^ SET TERM ; ^
//
// Names reach scripts quoted by the database; the source is the server's own text, written in a SET
// TERM block whose terminator it does not hold. Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "IbFbDependencies.h"

// What the header and the body share: the source that follows AS.
class TIbFbBasePackage : public TMetaObject, public IBodyContainer {
  VG_OBJECT(TIbFbBasePackage, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetBody() const { return FBody; }
  // Records a property change of detail 8 when the text differs.
  void SetBody(const QString& text);

  // With details the source from "body".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanRename() override { return IsNew(); }
  bool HasOwner() override { return false; }
  void Assign(TObject* source) override;

  // IBodyContainer: the source.
  void GetQueryText(QString& text) override { text = FBody; }
  void SetQueryText(const QString& text) override { SetBody(text); }
  void GetQueryTextCaption(QString& text) override;
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }

 protected:
  // "<operation> <keyword> <name>\r\nAS\r\n<source>" in a SET TERM block.
  QString PackageStatement(const QString& operation);

 private:
  QString FBody;
};

class TIbFbPackage : public TIbFbBasePackage {
 public:
  struct TClassMethods : TIbFbBasePackage::TClassMethods {
    int GetHelpTopicKind() const override { return 32; }
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbPackage, TIbFbBasePackage)
 public:
  // An empty declaration block.
  explicit TIbFbPackage(TVGObject* parent = nullptr);
  void GetDefinition(QString& text) override { text = PackageStatement(QStringLiteral("CREATE")); }
  // A source change: ALTER PACKAGE; nothing else is written.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PACKAGE"); }
};

class TIbFbPackageBody : public TIbFbBasePackage, public IFirebirdDependency {
 public:
  struct TClassMethods : TIbFbBasePackage::TClassMethods {
    int GetHelpTopicKind() const override { return 33; }
    bool ClassSupportsComments() const override { return false; }
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbPackageBody, TIbFbBasePackage)
 public:
  using TIbFbBasePackage::TIbFbBasePackage;
  void GetDefinition(QString& text) override { text = PackageStatement(QStringLiteral("CREATE")); }
  // A source change: RECREATE PACKAGE BODY; nothing else is written.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PACKAGE BODY"); }

  // IFirebirdDependency: type code 19 both ways.
  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return 19; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override {
    builder.AddDependenciesOf(this, dependents);
  }
};

class TIbFbPackages : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbPackages, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// Bodies are not pasted or dropped into their list: each belongs to its header.
class TIbFbPackageBodies : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbPackageBodies, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override { return false; }
};

// A secondary file the database continues in. Its name is the file path; once it exists it cannot
// be dropped, copied, duplicated or renamed.
class TIbFbDBFile : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
    int GetObjectType() const override { return 0; }
    int GetHelpTopicKind() const override { return 20; }
    bool UseAddNewCaption() const override { return true; }
    TVGObjectClass GetOwnerClass() const override;
    QString GetTypeName() const override { return QStringLiteral("File"); }
    QString GetLocalizedTypeName() const override;
    int GetClassImageIndex(int kind) const override;
  };
  VG_OBJECT(TIbFbDBFile, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  int GetStartPage() const { return FStartPage; }
  int GetFlags() const { return FFlags; }
  int GetSequence() const { return FSequence; }
  int GetLength() const { return FLength; }
  int GetShadowNumber() const { return FShadowNumber; }
  void SetStartPage(int value) { FStartPage = value; }
  void SetLength(int value) { FLength = value; }

  // The framework's load, then the five numbers (0 when absent or no number).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "ALTER DATABASE\r\n  ADD FILE '<path>'" with STARTING AT PAGE and LENGTH where above 0.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("FILE"); }
  bool CanRename() override { return IsNew(); }
  bool CanCopy() override { return false; }
  bool CanDrop() override { return false; }
  bool CanDuplicate() override { return false; }
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }

 private:
  int FStartPage = 0;
  int FFlags = 0;
  int FSequence = 0;
  int FLength = 0;
  int FShadowNumber = 0;
};

class TIbFbDBFiles : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Files"); }
    QString GetLocalizedTypeName() const override;
    int GetClassImageIndex(int kind) const override;
  };
  VG_OBJECT(TIbFbDBFiles, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // The next free name after the database file's: C:\DATA\SHOP.FDB gives C:\DATA\SHOP01.FDB,
  // then SHOP02.FDB, ... (upper-cased).
  QString GenerateUniqueName(const QString& base, int start, bool asIs) override;
};
