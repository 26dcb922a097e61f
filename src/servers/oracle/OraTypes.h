#pragma once
// Oracle object types (TOraObjType) and their bodies (TOraObjTypeBody), and collection types
// (TOraCollection: VARRAY and nested table). All three keep their source as lines on the server
// (source containers of OraSource.h); the heads are read by the PL/SQL header parsers
// (OraParsers.h) and the CREATE statements rebuilt from the parts:
//
//   CREATE OR REPLACE TYPE SCOTT.T_SHAPE
//     AS OBJECT
//   ( ...attributes and methods as stored... )
//     NOT FINAL;
//
//   CREATE OR REPLACE TYPE SCOTT.T_NUMS AS
//     VARRAY (10) OF NUMBER(5,2);
//
// A source the grammar does not accept, and every invalid object, is written back as
// CREATE OR REPLACE and its stored source: no head is ever rebuilt from defaults.
//
// Contract: names are quoted by the Oracle identifier rules; the attribute block, the element type
// and the bodies are the server's own texts (the element type's tokens joined by single blanks,
// parentheses and commas closed up).
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraSource.h"

class TOraObjTypeBody;

// An attribute of an object type: its name and type; the column flags are no attribute's.
class TOraObjField : public TOraField {
  VG_OBJECT(TOraObjField, TOraField)
 public:
  using TOraField::TOraField;
  const QString& GetTypeModifier() const { return FTypeModifier; }
  const QString& GetAttrCharacterSetName() const { return FCharacterSetName; }
  int GetAttributeNo() const { return FAttributeNo; }
  bool GetIsInherited() const { return FIsInherited; }
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return IsNew(); }
  // The field's own reading (name and type from the TA_ columns), then TA_ATTR_TYPE_MOD,
  // TA_CHARACTER_SET_NAME, TA_ATTR_NO and, on server 9 and later, TA_INHERITED.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The type's SQL clause; a user type's is a REF to it.
  void GetTypeText(QString& text) override;
  void GetColumnDefinition(QString& text) override { GetTypeText(text); }
  // "ALTER TYPE <type> DROP ATTRIBUTE <name> CASCADE;"
  void GetDropScript(QString& text, bool cascade) override;
  int GetImageIndex() override { return FIsInherited ? 111 : TOraField::GetImageIndex(); }
  void Assign(TObject* source) override;

 private:
  QString FTypeModifier;
  QString FCharacterSetName;
  int FAttributeNo = 0;
  bool FIsInherited = false;
};

// Method kinds, in the order they are offered.
enum : int {
  mkOraMemberProcedure = 0,
  mkOraMemberFunction = 1,
  mkOraStaticProcedure = 2,
  mkOraStaticFunction = 3,
  mkOraConstructor = 4,
  mkOraMapFunction = 5,
  mkOraOrderFunction = 6
};

// A method of an object type: its kind and modifiers, its declaration in the type's specification
// and the template of its implementation in the type's body.
class TOraMethod : public TMetaFunction {
  VG_OBJECT(TOraMethod, TMetaFunction)
 public:
  // New: a member procedure, instantiable.
  explicit TOraMethod(TVGObject* parent = nullptr);
  bool SupportsRowLimit() override { return false; }

  int GetKind() const { return FKind; }
  // A different kind records change detail 156.
  void SetKind(int kind);
  // "MEMBER PROCEDURE" ... "ORDER MEMBER FUNCTION".
  static QString KindSQLText(int kind);
  const QString& GetMethodType() const { return FMethodType; }
  int GetResults() const { return FResults; }
  bool GetIsFinal() const { return FIsFinal; }
  bool GetIsInstantiable() const { return FIsInstantiable; }
  bool GetIsOverriding() const { return FIsOverriding; }
  bool GetIsInherited() const { return FIsInherited; }
  void SetIsFinal(bool value);
  void SetIsInstantiable(bool value);
  void SetIsOverriding(bool value);
  // Member, static, map, order or constructor function.
  bool IsFunctionKind() const;
  // A map or order function takes no parameters of its own.
  bool AcceptsParameters() const { return FKind != mkOraMapFunction && FKind != mkOraOrderFunction; }

  // "INTEGER" for an order function, the return type for other functions, "SELF AS RESULT" for a
  // constructor on server 9 and later; empty for procedures.
  QString GetReturnText();
  // "(C <type>)" for an order function, else the parameters "name type" joined by ", " in
  // parentheses; empty without parameters.
  QString GetParameterText();
  // "OVERRIDING", "FINAL", "NOT INSTANTIABLE" as they apply (server 9 and later).
  QString GetModifiers();
  // Modifiers, kind, name, parameters and RETURN with the return text, joined by single blanks.
  QString GetDeclaration();
  // The declaration, AS and a template of the procedure or function body, with a final line break.
  QString GetBodyTemplate();
  // Whether a generated type body implements the method.
  bool IsImplemented() const;
  class TOraObjType* GetObjType();

  bool CanCreate(int) override { return false; }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return false; }
  bool CanRename() override { return TMetaFunction::CanRename() && IsNew(); }
  // The declaration of a new method; nothing for an existing one.
  void GetDefinition(QString& text) override;
  // The kind from the row (constructor, order, map, static or member, procedure or function),
  // the flags and the return type.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FMethodType;
  int FResults = 0;
  bool FIsFinal = false;
  bool FIsInstantiable = true;
  bool FIsOverriding = false;
  bool FIsInherited = false;
  int FKind = mkOraMemberProcedure;
};

// The attributes of an object type; new ones only while the type is new.
class TOraObjFields : public TMetaFields {
  VG_OBJECT(TOraObjFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  bool CanAcceptItems() override;
};

// The methods of an object type; new ones only while the type is new.
class TOraMethods : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraMethodsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraMethods, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override;
  // The body templates of the methods a type body implements, each followed by a line break.
  QString GetBodyText();
};

// Change details of an object type.
enum : int { mdOraTypeFinal = 151, mdOraTypeInstantiable = 152, mdOraSuperType = 155 };

// Kinds of an object type.
enum : int { okOraTypeSimple = 0, okOraTypeDerived = 1, okOraTypeIncompleted = 4 };

// An object type: its kind, inheritance, FINAL and INSTANTIABLE flags, and its declaration block.
class TOraObjType : public TOraGenericBodyContainer {
 public:
  struct TClassMethods : TOraGenericBodyContainer::TClassMethods {
    int GetRefreshFlags() const override { return 25; }
    int GetHelpTopicKind() const override { return 17; }
    // The compile errors, the methods and the attributes.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraObjType, TOraGenericBodyContainer)
 public:
  // New: simple, instantiable, not final (final before server 9), definer rights.
  explicit TOraObjType(TVGObject* parent = nullptr);

  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == kpGrant ? QString() : QStringLiteral("TYPE");
  }
  QString GetSourceType() const override { return QStringLiteral("TYPE"); }
  QString GetBodyCaption() const override;
  // EXECUTE, DEBUG and UNDER.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

  bool GetIsFinal() const { return FIsFinal; }
  bool GetIsInstantiable() const { return FIsInstantiable; }
  bool IsPredefined() override { return FIsPredefined; }
  int GetKind() const { return FKind; }
  const QString& GetTypeId() const { return FTypeId; }
  const QString& GetTypeOID() const { return FTypeOID; }
  int GetInvokerRights() const { return FInvokerRights; }
  // The parent type as owner.name (the name alone without owner); empty when none.
  const QString& GetSuperType() const { return FSuperType; }
  const QString& GetSuperTypeOwner() const { return FSuperTypeOwner; }
  const QString& GetSuperTypeName() const { return FSuperTypeName; }
  // The parent type in the database (its owner's schema, this type's own without an owner); null
  // when none is named or none of that name is there.
  TOraObjType* FindSuperType();
  // On server 9 and later a different value records change detail 151 (152).
  void SetIsFinal(bool value);
  void SetIsInstantiable(bool value);
  void SetKind(int kind);
  void SetTypeOID(const QString& value) { FTypeOID = value; }
  // A different value records change detail 6.
  void SetInvokerRights(int value);
  // A different value records change detail 155.
  void SetSuperType(const QString& owner, const QString& name);

  // A simple type is complete only with at least one attribute.
  bool IsDefinitionComplete();
  // A different body text records change detail 8.
  using TOraGenericBodyContainer::SetBody;
  bool HasEditableBody() const { return !(IsNewObject() && FKind == okOraTypeIncompleted); }
  bool NeedsRecreate() override { return false; }
  bool RecreateOnRename() override { return true; }
  // With load flag 1: the catalog flags, then the kind and, for a valid type, the attribute block
  // cut out of the source by the object-type parser.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void Assign(TObject* source) override;
  // The TOraObjTypeBody of the same name in the schema; null when none.
  TOraObjTypeBody* GetTypeBody();
  // The attribute and method lists, present while the kind is simple or derived.
  TOraObjFields* GetAttributes() const { return FAttributes.get(); }
  TOraMethods* GetMethods() const { return FMethods.get(); }
  // A new type with attributes: the block of the attributes (names aligned) and the declarations of
  // its new methods, in parentheses.
  void RebuildBody();
  // The type body made of the methods' templates: "CREATE /* OR REPLACE */ TYPE BODY ... END;";
  // empty without a method to implement.
  QString GetGeneratedBodyText();
  // Flag 0: not when a body of the type exists; otherwise when the type is complete and has methods.
  bool CanGenerateBody(int flags);
  void CreateChildLists() override;

 private:
  bool IsNewObject() const { return const_cast<TOraObjType*>(this)->IsNew(); }
  bool IsOracle9();
  QString QualifiedName();

  bool FIsFinal = true;
  bool FIsPredefined = false;
  bool FIsInstantiable = true;
  int FKind = okOraTypeSimple;
  QString FTypeId;
  QString FTypeOID;
  int FInvokerRights = 0;
  QString FSuperType;
  // The parts apart: a quoted name may hold a dot.
  QString FSuperTypeOwner;
  QString FSuperTypeName;
  // The grammar did not accept the stored head: the definition is the stored source.
  bool FSourceOnly = false;
  TOwned<TOraObjFields> FAttributes;
  TOwned<TOraMethods> FMethods;
};

// An object type's body; compiling it for debugging compiles the type's body.
class TOraObjTypeBody : public TOraGenericBodyContainer {
 public:
  struct TClassMethods : TOraGenericBodyContainer::TClassMethods {
    int GetRefreshFlags() const override { return 9; }
    int GetHelpTopicKind() const override { return 56; }
  };
  VG_OBJECT(TOraObjTypeBody, TOraGenericBodyContainer)
 public:
  using TOraGenericBodyContainer::TOraGenericBodyContainer;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE BODY"); }
  QString GetSourceType() const override { return QStringLiteral("TYPE BODY"); }
  QString GetBodyCaption() const override { return QStringLiteral("TYPE"); }
  // "ALTER TYPE <name>\r\n  COMPILE DEBUG BODY;"
  QString GetCompileDebugScript() override;
  bool CanRename() override { return IsNew(); }
  bool RecreateOnRename() override { return true; }
  // A body is named after its type: the names of the schema's object types (read first when not
  // yet loaded).
  bool HasNameChoices() override { return true; }
  void GetNameChoices(TWideStrings* strings) override;
  bool GetBodyGenerated() const { return FBodyGenerated; }
  void SetBodyGenerated(bool value) { FBodyGenerated = value; }
  // With load flag 1, a valid body: the text from the first whole-word AS or IS on.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // The TOraObjType of the same name in the schema; null when none.
  TOraObjType* GetObjType();
  // A new body whose text is still empty takes the text its type generates, and is marked
  // generated; nothing when the type has no method to implement.
  void RebuildBody();

 private:
  bool FBodyGenerated = false;
  // No AS or IS was found in the stored text: the definition is the stored source.
  bool FSourceOnly = false;
};

// Collection kinds.
enum : int { ckOraCollectionNone = 0, ckOraCollectionVArray = 1, ckOraCollectionNestedTable = 2 };

// A collection type (VARRAY or nested table): its source is a TYPE's, read only, and the server
// keeps no compile errors of its own for it.
class TOraCollection : public TOraGenericBodyContainer {
 public:
  struct TClassMethods : TOraGenericBodyContainer::TClassMethods {
    bool SupportsCompileErrors() const override { return false; }
  };
  VG_OBJECT(TOraCollection, TOraGenericBodyContainer)
 public:
  explicit TOraCollection(TVGObject* parent = nullptr);
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE"); }
  QString GetSourceType() const override { return QStringLiteral("TYPE"); }
  QString GetBodyCaption() const override;
  bool HasBody() const override { return false; }

  int GetKind() const { return FKind; }
  const QString& GetObjectIdentifier() const { return FObjectIdentifier; }
  const QString& GetElementType() const { return FElementType; }
  int GetLimit() const { return FLimit; }
  // NOT NULL after the element type.
  bool GetElementNotNull() const { return FElementNotNull; }
  void SetElementNotNull(bool value);
  // A different value records a property change.
  void SetKind(int kind);
  // The type's words kept apart by single blanks; parentheses and commas closed up.
  void SetElementType(const QString& type);
  void SetLimit(int limit);
  // "VARRAY", "TABLE" or empty.
  static QString KindSQLText(int kind);
  // "Varying array", "Nested table" or empty.
  static QString KindCaption(int kind);
  // The element type text of the parser's tokens: TIMESTAMP ( 6 ) WITH TIME ZONE gives
  // TIMESTAMP(6) WITH TIME ZONE.
  static QString NormalizeElementType(const QString& tokens);

  bool CanRename() override { return IsNew() || FLoadedWithProperties; }
  bool RecreateOnRename() override { return true; }
  // With load flag 1: the whole source read by the object-type parser. A source it does not accept
  // keeps its stored text, which the definition then writes back unchanged.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override { GetDefinition(text); }
  void Assign(TObject* source) override;

 private:
  int FKind = ckOraCollectionNone;
  QString FObjectIdentifier;
  QString FElementType;
  int FLimit = 0;
  bool FElementNotNull = false;
  bool FLoadedWithProperties = false;
  // The grammar did not accept the stored source.
  bool FSourceOnly = false;
};

// The generator of an object type's body: the templates of the methods the body implements, run
// on the server, after which the schema's type bodies are read again.
class TOraObjTypeBodyGenerator : public TOraCustomBodyGenerator {
 public:
  explicit TOraObjTypeBodyGenerator(TOraObjType* type) : TOraCustomBodyGenerator(type), FType(type) {}
  void GetBodyText(QString& text) override { text = FType->GetGeneratedBodyText(); }
  bool CanGenerate(int flags) override { return FType->CanGenerateBody(flags); }

 protected:
  TVGObjectClass GetRefreshListClass() override { return TOraObjTypeBody::ClassRef(); }

 private:
  TOraObjType* FType;
};
