#pragma once
// The user-defined types of a PostgreSQL schema and the extensions of a database:
// - TPgType: a row of the schema's type list (pg_type): base types with their input, output and
//   storage properties, and every other type row the catalog keeps in the schema (row types of
//   tables, views and sequences, arrays, domains, enum, range and multirange types, pseudo-types),
//   which count as system objects; only a base type is scripted as CREATE TYPE (...).
// - TPgComplexType: a stand-alone composite type (CREATE TYPE ... AS (attributes)).
// - TPgRangeType: CREATE TYPE ... AS RANGE with subtype, operator class, collation, canonical and
//   difference functions.
// - TPgCollation: CREATE COLLATION with LOCALE, or LC_COLLATE and LC_CTYPE when they differ; an
//   ICU collation with PROVIDER = icu and its ICU locale.
// - TPgExtension: CREATE EXTENSION with its schema and version; an existing extension is neither
//   renamed nor changed here.
//
// Every name reaches SQL as a quoted identifier (qualified names part by part) and every value as
// a string literal of the server's own quoting.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"

#include <QStringList>

// The type kinds of a type row, from its catalog letter and relation.
enum TPgTypeKind : quint8 {
  ptkBase = 0,
  ptkComposite = 1,
  ptkTableRow = 2,
  ptkViewRow = 3,
  ptkSequenceRow = 4,
  ptkArray = 6,
  ptkDomain = 7,
  ptkPseudo = 8,
  ptkEnum = 9,
  ptkRange = 10,
  // The multirange type the server (14 and later) makes with every range type.
  ptkMultiRange = 11,
};

// The kind of a catalog type letter (typtype, any case): b, c, d, e, p, r and m. Anything else
// raises "TPgType.InternalRefresh.GetTypeKind: unknown type kind value.".
TPgTypeKind PgTypeKindOfLetter(const QString& letter);

class TPgType : public TMetaType {
  VG_OBJECT(TPgType, TMetaType)
 public:
  explicit TPgType(TVGObject* parent = nullptr);

  TPgTypeKind GetTypeKind() const { return FTypeKind; }
  int GetDataTypeKind() const { return FDataTypeKind; }
  bool IsStandaloneComposite() const { return FStandaloneComposite; }
  bool GetPassedByValue() const { return FPassedByValue; }
  void SetPassedByValue(bool value);
  QChar GetAlignment() const { return FAlignment; }
  void SetAlignment(QChar value);
  const QString& GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(const QString& value);
  QChar GetStorage() const { return FStorage; }
  void SetStorage(QChar value);
  int GetInternalLength() const { return FInternalLength; }
  void SetInternalLength(int value);
  // A type whose default was never set holds one character of code 0, which trims to nothing.
  const QString& GetDefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const QString& value);
  const QString& GetInputName() const { return FInputName; }
  void SetInputName(const QString& value);
  const QString& GetOutputName() const { return FOutputName; }
  void SetOutputName(const QString& value);
  const QString& GetSendName() const { return FSendName; }
  void SetSendName(const QString& value);
  const QString& GetReceiveName() const { return FReceiveName; }
  void SetReceiveName(const QString& value);
  const QString& GetAnalyzeName() const { return FAnalyzeName; }
  void SetAnalyzeName(const QString& value);
  const QString& GetElementName() const { return FElementName; }
  void SetElementName(const QString& value);
  qint64 GetRelationOID() const { return FRelationOID; }
  // Made by an extension, which makes it again.
  bool IsExtensionMember() const { return FExtensionMember; }
  const QString& GetStandardName() const { return FStandardName; }
  int GetPrintLength() const { return FPrintLength; }
  // "char", "int2", "int4", "double" for c, s, i, d; empty otherwise.
  QString AlignmentAsString() const;
  // "PLAIN", "EXTERNAL", "MAIN", "EXTENDED" for p, e, m, x; empty otherwise.
  QString StorageAsString() const;
  // The standard name of the data-type kind (the object's name for kinds 40 to 43), without the
  // leading "_" of an array's element, with "[]" for arrays.
  void GetTypeText(QString& text);

  int GetImageIndex() override;
  bool CanRename() override { return IsNew(); }
  // CREATE TYPE name (INPUT, OUTPUT, INTERNALLENGTH and the options set); only for a base type
  // of a PostgreSQL database that no extension made (the other rows are scripted by the objects
  // they stand for).
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Any type but a base type is the server's or follows from another object; so does a type of an
  // extension.
  bool IsSystem() override;
  bool CanChangeOwner() override { return IsServerVersion(8, 0, 0, 0); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE"); }
  void Assign(TObject* source) override;

 private:
  TPgTypeKind FTypeKind = ptkBase;
  int FDataTypeKind = 41;
  bool FStandaloneComposite = false;
  bool FPassedByValue = false;
  QChar FAlignment;
  QString FDelimiter;
  QChar FStorage;
  int FInternalLength = -1;
  QString FDefaultValue;
  QString FInputName;
  QString FOutputName;
  QString FSendName;
  QString FReceiveName;
  QString FAnalyzeName;
  QString FElementName;
  qint64 FRelationOID = 0;
  bool FExtensionMember = false;
  QString FStandardName;
  int FPrintLength = 0;
};

class TPgComplexTypes : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgComplexTypes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TPgComplexType : public TMetaFieldContainer {
 public:
  struct TClassMethods : TMetaFieldContainer::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    int GetFullRefreshFlags() const override { return rfRows | rfChildren; }
    int GetObjectType() const override { return 27; }
    // The attributes.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgComplexType, TMetaFieldContainer)
 public:
  using TMetaFieldContainer::TMetaFieldContainer;
  qint64 GetRelationOID() const { return FRelationOID; }
  // At least one attribute.
  bool IsDefinitionComplete() override;
  bool CanRename() override { return IsNew() || IsServerVersion(8, 4, 0, 0); }
  bool CanChangeOwner() override { return IsServerVersion(8, 0, 0, 0); }
  bool HasOID() override { return true; }
  bool CanViewData() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE"); }
  // "CREATE TYPE name AS (\r\n  attribute type,\r\n  ...\r\n);"
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  qint64 FRelationOID = 0;
};

class TPgRangeTypes : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgRangeTypes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TPgRangeType : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TPgRangeType, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // The subtype's name; empty for a subtype that is no built-in kind.
  const QString& GetSubtype() const { return FSubtype; }
  void SetSubtype(const QString& value);
  // Empty for the subtype's default operator class.
  const QString& GetSubtypeOperatorClass() const { return FSubtypeOperatorClass; }
  void SetSubtypeOperatorClass(const QString& value);
  // The collation as "schema.name"; empty for none.
  const QString& GetCollationName() const { return FCollationName; }
  void SetCollationName(const QString& value);
  const QString& GetCanonicalFunction() const { return FCanonicalFunction; }
  void SetCanonicalFunction(const QString& value);
  const QString& GetSubtypeDiffFunction() const { return FSubtypeDiffFunction; }
  void SetSubtypeDiffFunction(const QString& value);

  bool CanRename() override { return IsNew() || IsServerVersion(9, 2, 0, 0); }
  bool CanChangeOwner() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE"); }
  // "CREATE TYPE name AS RANGE (\r\n  SUBTYPE = type[,\r\n  option = value ...]\r\n);"
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FSubtype;
  QString FSubtypeOperatorClass;
  QString FCollationName;
  QString FCanonicalFunction;
  QString FSubtypeDiffFunction;
};

class TPgCollations : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgCollations, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TPgCollation : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TPgCollation, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // LC_COLLATE.
  const QString& GetCollate() const { return FCollate; }
  void SetCollate(const QString& value);
  // LC_CTYPE.
  const QString& GetCType() const { return FCType; }
  void SetCType(const QString& value);
  // "c" (libc), "i" (ICU) or "d" (the database's default); empty before 10.
  const QString& GetProvider() const { return FProvider; }
  void SetProvider(const QString& value);
  // The ICU locale of an ICU collation.
  const QString& GetIcuLocale() const { return FIcuLocale; }

  // An existing collation is only created, dropped and commented.
  bool CanModify() override { return TMetaObject::CanModify() && IsNew(); }
  bool CanRename() override { return IsNew() || IsServerVersion(9, 1, 0, 0); }
  bool HasOwner() override { return true; }
  bool CanChangeOwner() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("COLLATION"); }
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FCollate;
  QString FCType;
  QString FProvider;
  QString FIcuLocale;
};

class TPgExtensions : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgExtensions, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TPgExtension : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TPgExtension, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  const QString& GetVersion() const { return FVersion; }
  void SetVersion(const QString& value);
  bool GetRelocatable() const { return FRelocatable; }
  // The schema the extension's objects are in; empty for the server's choice.
  const QString& GetSchemaName() const { return FSchemaName; }
  void SetSchemaName(const QString& value);
  // The comment of the available extension.
  const QString& GetDescription() const { return FDescription; }
  // The versions the server offers for the extension's name.
  void GetAvailableVersions(QStringList& versions);

  bool HasNameChoices() override { return true; }
  // The base choices and the extensions the server offers.
  void GetNameChoices(TWideStrings* strings) override;
  bool CanRename() override { return TMetaObject::CanRename() && IsNew(); }
  bool CanModify() override { return TMetaObject::CanModify() && IsNew(); }
  bool HasOwner() override { return true; }
  // Found by name: the catalog row carries no OID.
  bool HasOID() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EXTENSION"); }
  // "CREATE EXTENSION name\r\n  [SCHEMA schema\r\n  ]VERSION 'version';"
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FVersion;
  bool FRelocatable = false;
  QString FSchemaName;
  QString FDescription;
};
