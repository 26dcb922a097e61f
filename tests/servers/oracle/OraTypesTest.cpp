// Oracle object types, their bodies, attributes and methods, and collection types of SCOTT read
// through the recorded engine from tests/fixtures/oracle/types.sql: the heads read by the header
// parsers, the CREATE statements rebuilt from the parts (compared with the golden scripts and cut
// by the Oracle splitter), the ALTER TYPE statements of a change, and new types and methods.

#include "QStringPrinter.h"
// The printer before the test framework sees QString.
#include "OraRoutines.h"
#include "OraSchemaObjectsScene.h"
#include "OraTypes.h"
#include "OraTypesScene.h"

namespace {

class OraTypes : public OraTypesSceneTest {
 protected:
  TOraObjType* Type(const char* name) { return Loaded<TOraObjType>(Scott->GetObjTypes(), name); }
  TOraCollection* Collection(const char* name) {
    return Loaded<TOraCollection>(Scott->GetCollections(), name);
  }
  // T_SHAPE with its attributes, methods and the methods' parameters.
  TOraObjType* Shape() {
    TOraObjType* type = Type("T_SHAPE");
    type->GetAttributes()->Refresh(rfRows | rfList, TMetadataFilter());
    type->GetMethods()->Refresh(rfRows | rfList, TMetadataFilter());
    for (int i = 0; i < type->GetMethods()->GetCount(); ++i)
      static_cast<TOraMethod*>(type->GetMethods()->GetItem(i))->RefreshParameters(rfRows | rfList);
    return type;
  }
  static TOraMethod* Method(TOraObjType* type, const char* name) {
    return dynamic_cast<TOraMethod*>(type->GetMethods()->FindObject(QLatin1String(name)));
  }
};

QString Text(const std::function<void(QString&)>& producer) {
  QString text;
  producer(text);
  return text;
}

QStringList ParameterNames(TOraMethod* method) {
  QStringList names;
  for (int i = 0; i < method->GetParameterCount(); ++i) names << method->GetParameter(i)->GetName();
  return names;
}

}  // namespace

TEST_F(OraTypes, CollectionsRoundTrip) {
  const struct {
    const char* name;
    int kind;
    int limit;
    const char* element;
    const char* definition;
  } cases[] = {
      {"T_NUMS", ckOraCollectionVArray, 10, "NUMBER(5,2)",
       "CREATE OR REPLACE TYPE SCOTT.T_NUMS AS\r\n  VARRAY (10) OF NUMBER(5,2);"},
      {"T_NAMES", ckOraCollectionNestedTable, 0, "VARCHAR2(30)",
       "CREATE OR REPLACE TYPE SCOTT.T_NAMES AS\r\n  TABLE OF VARCHAR2(30);"},
      // VARYING ARRAY is written back as VARRAY.
      {"T_OLD", ckOraCollectionVArray, 4, "varchar2(20)",
       "CREATE OR REPLACE TYPE SCOTT.T_OLD AS\r\n  VARRAY (4) OF varchar2(20);"},
      // The words of a type stay apart, however the source spaced them.
      {"T_STAMPS", ckOraCollectionNestedTable, 0, "TIMESTAMP WITH TIME ZONE",
       "CREATE OR REPLACE TYPE SCOTT.T_STAMPS AS\r\n  TABLE OF TIMESTAMP WITH TIME ZONE;"},
      {"T_STAMPS6", ckOraCollectionNestedTable, 0, "TIMESTAMP(6) WITH TIME ZONE",
       "CREATE OR REPLACE TYPE SCOTT.T_STAMPS6 AS\r\n  TABLE OF TIMESTAMP(6) WITH TIME ZONE;"},
      {"T_REFS", ckOraCollectionNestedTable, 0, "REF t_shape",
       "CREATE OR REPLACE TYPE SCOTT.T_REFS AS\r\n  TABLE OF REF t_shape;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOraCollection* collection = Collection(c.name);
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->GetKind(), c.kind);
    EXPECT_EQ(collection->GetLimit(), c.limit);
    EXPECT_EQ(collection->GetElementType(), QLatin1String(c.element));
    const QString definition = Text([&](QString& t) { collection->GetDefinition(t); });
    EXPECT_EQ(definition, QLatin1String(c.definition));
    EXPECT_EQ(Text([&](QString& t) { collection->GetAlterScript(t); }), definition);
    // The statement runs as one.
    EXPECT_EQ(OracleStatements(definition).size(), 1);
    EXPECT_TRUE(collection->CanRename());
  }
  EXPECT_EQ(Scott->GetCollections()->GetCount(), 7);
}

TEST_F(OraTypes, CollectionOfNotNullElementsKeepsTheirNotNull) {
  TOraCollection* strict = Collection("T_STRICT");
  ASSERT_NE(strict, nullptr);
  EXPECT_EQ(strict->GetKind(), ckOraCollectionVArray);
  EXPECT_EQ(strict->GetLimit(), 5);
  EXPECT_EQ(strict->GetElementType(), "VARCHAR2(30)");
  EXPECT_TRUE(strict->GetElementNotNull());
  const QString definition = Text([&](QString& t) { strict->GetDefinition(t); });
  EXPECT_EQ(definition.toStdString(),
            "CREATE OR REPLACE TYPE SCOTT.T_STRICT AS\r\n  VARRAY (5) OF VARCHAR2(30) NOT NULL;");
  EXPECT_EQ(OracleStatements(definition).size(), 1);
  // Elements that may be null say nothing.
  strict->SetElementNotNull(false);
  EXPECT_FALSE(Text([&](QString& t) { strict->GetDefinition(t); }).contains("NULL"));
}

TEST(OraCollectionElementType, TokensAreJoinedAsAType) {
  const struct {
    const char* tokens;
    const char* type;
  } cases[] = {
      {"NUMBER ( 10 , 0 )", "NUMBER(10,0)"},
      {"VARCHAR2 ( 20 )", "VARCHAR2(20)"},
      {"VARCHAR2 ( 20 CHAR )", "VARCHAR2(20 CHAR)"},
      {"TIMESTAMP WITH LOCAL TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE"},
      {"INTERVAL DAY ( 2 ) TO SECOND ( 6 )", "INTERVAL DAY(2) TO SECOND(6)"},
      {"SCOTT.T_SHAPE", "SCOTT.T_SHAPE"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TOraCollection::NormalizeElementType(QLatin1String(c.tokens)), QLatin1String(c.type))
        << c.tokens;
}

TEST_F(OraTypes, ObjectTypeFromTheCatalog) {
  TOraObjType* shape = Shape();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetKind(), okOraTypeSimple);
  EXPECT_FALSE(shape->GetIsFinal());
  EXPECT_TRUE(shape->GetIsInstantiable());
  EXPECT_EQ(shape->GetTypeOID(), QStringLiteral("4A1C2B7E9F0D4E21B3C5D6E7F8091A2B"));
  ASSERT_EQ(shape->GetAttributes()->GetCount(), 2);
  auto* b = static_cast<TOraObjField*>(shape->GetAttributes()->GetItem(1));
  EXPECT_EQ(b->GetName(), QStringLiteral("B"));
  EXPECT_EQ(b->GetAttributeNo(), 2);
  EXPECT_EQ(Text([&](QString& t) { b->GetTypeText(t); }), QStringLiteral("VARCHAR2(10)"));
  EXPECT_EQ(Text([&](QString& t) { b->GetDropScript(t, false); }),
            QStringLiteral("ALTER TYPE SCOTT.T_SHAPE DROP ATTRIBUTE B CASCADE;"));
  ASSERT_EQ(shape->GetMethods()->GetCount(), 3);
  EXPECT_EQ(Method(shape, "AREA")->GetKind(), mkOraMemberFunction);
  EXPECT_EQ(Method(shape, "ORDER_CMP")->GetKind(), mkOraOrderFunction);
  EXPECT_EQ(Method(shape, "T_SHAPE")->GetKind(), mkOraConstructor);
  // A method's parameters are its own: SELF is none of them.
  for (const char* name : {"AREA", "ORDER_CMP", "T_SHAPE"})
    EXPECT_FALSE(ParameterNames(Method(shape, name)).contains(QStringLiteral("SELF"))) << name;
  EXPECT_TRUE(ParameterNames(Method(shape, "AREA")).contains(QStringLiteral("SCALE")));
  EXPECT_EQ(Method(shape, "T_SHAPE")->GetReturnText(), QStringLiteral("SELF AS RESULT"));
  EXPECT_EQ(Method(shape, "ORDER_CMP")->GetReturnText(), QStringLiteral("INTEGER"));
  // An existing method declares nothing of its own: the type's block is kept as stored.
  EXPECT_EQ(Text([&](QString& t) { Method(shape, "AREA")->GetDefinition(t); }), QString());
}

TEST_F(OraTypes, ObjectTypeScripts) {
  TOraObjType* shape = Shape();
  QString text;
  shape->GetDefinition(text);
  ExpectGoldenScript(text, "type.notfinal", {"CREATE OR REPLACE TYPE SCOTT.T_SHAPE"});
  // Only FINAL changed: one ALTER TYPE ... CASCADE.
  shape->SetIsFinal(true);
  shape->GetApplyScript(text);
  EXPECT_EQ(text, QStringLiteral("ALTER TYPE SCOTT.T_SHAPE FINAL CASCADE;"));
  shape->ClearChanges();
  shape->SetIsInstantiable(false);
  shape->GetApplyScript(text);
  EXPECT_EQ(text, QStringLiteral("ALTER TYPE SCOTT.T_SHAPE NOT INSTANTIABLE CASCADE;"));
  shape->ClearChanges();

  // An invalid type is its stored source.
  Type("T_BROKEN")->GetDefinition(text);
  EXPECT_EQ(text.toStdString(), "CREATE OR REPLACE type t_broken as object (\r\n  x missing_type\r\n);");
  EXPECT_EQ(OracleStatements(text).size(), 1);

  // So is a type whose head the grammar does not take: its Java mapping is never dropped.
  Type("T_ADDR")->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE TYPE t_addr AS OBJECT EXTERNAL NAME 'Addr' LANGUAGE JAVA USING SQLData (\r\n"
            "  street VARCHAR2(30) EXTERNAL NAME 'street'\r\n);");

  // The body: the stored text from IS on, under a rebuilt head.
  TOraObjTypeBody* body = Loaded<TOraObjTypeBody>(Scott->GetObjTypeBodies(), "T_SHAPE");
  ASSERT_NE(body, nullptr);
  body->GetDefinition(text);
  ExpectGoldenScript(text, "typebody.stored", {"CREATE OR REPLACE TYPE BODY SCOTT.T_SHAPE"});
  EXPECT_EQ(body->GetCompileDebugScript(),
            QStringLiteral("ALTER TYPE SCOTT.T_SHAPE\r\n  COMPILE DEBUG BODY;"));
}

TEST_F(OraTypes, NewTypeWithMethods) {
  auto* type = static_cast<TOraObjType*>(TOraObjType::ClassRef()->Create(Scott));
  type->SetObjectName(QStringLiteral("T_POINT"));
  Scott->GetObjTypes()->Add(type);
  ASSERT_NE(type->GetAttributes(), nullptr);
  for (const auto& [name, typeName] : {std::pair{"X", "NUMBER"}, std::pair{"LABEL", "VARCHAR2"}}) {
    auto* field = static_cast<TOraObjField*>(TOraObjField::ClassRef()->Create(type));
    field->SetObjectName(QLatin1String(name));
    field->GetDataType()->SetObjectName(QLatin1String(typeName));
    if (QLatin1String(typeName) == QLatin1String("VARCHAR2")) field->GetDataType()->SetSize(20);
    type->GetAttributes()->Add(field);
  }
  auto* f = static_cast<TOraMethod*>(TOraMethod::ClassRef()->Create(type));
  f->SetObjectName(QStringLiteral("F"));
  f->SetKind(mkOraMemberFunction);
  f->SetReturnTypeName(QStringLiteral("NUMBER"));
  auto* x = static_cast<TMetaParameter*>(TOraMethodParameter::ClassRef()->Create(f->GetParameterList()));
  x->SetObjectName(QStringLiteral("X"));
  x->GetDataType()->SetObjectName(QStringLiteral("NUMBER"));
  f->GetParameterList()->Add(x);
  type->GetMethods()->Add(f);
  auto* cmp = static_cast<TOraMethod*>(TOraMethod::ClassRef()->Create(type));
  cmp->SetObjectName(QStringLiteral("CMP"));
  cmp->SetKind(mkOraOrderFunction);
  cmp->SetReturnTypeName(QStringLiteral("NUMBER"));
  type->GetMethods()->Add(cmp);

  EXPECT_EQ(f->GetDeclaration().toStdString(), "MEMBER FUNCTION F (X NUMBER) RETURN NUMBER");
  // Whatever its stored return type, an order function compares with a C of the type.
  EXPECT_EQ(cmp->GetDeclaration().toStdString(),
            "ORDER MEMBER FUNCTION CMP (C SCOTT.T_POINT) RETURN INTEGER");
  EXPECT_FALSE(cmp->AcceptsParameters());
  // The parameter lists say so where the editor asks: a map or order function takes no new ones.
  ASSERT_NE(dynamic_cast<TOraMethodParameters*>(cmp->GetParameterList()), nullptr);
  EXPECT_TRUE(f->GetParameterList()->CanAcceptItems());
  EXPECT_FALSE(cmp->GetParameterList()->CanAcceptItems());
  cmp->SetKind(mkOraMapFunction);
  EXPECT_FALSE(cmp->GetParameterList()->CanAcceptItems());
  // A member function turned map function keeps no parameter in its declaration.
  f->SetKind(mkOraMapFunction);
  EXPECT_EQ(f->GetDeclaration().toStdString(), "MAP MEMBER FUNCTION F RETURN NUMBER");
  f->SetKind(mkOraMemberFunction);
  cmp->SetKind(mkOraStaticFunction);
  EXPECT_TRUE(cmp->GetParameterList()->CanAcceptItems());
  cmp->SetKind(mkOraOrderFunction);

  type->RebuildBody();
  QString text;
  type->GetDefinition(text);
  ExpectGoldenScript(text, "type.new", {"CREATE OR REPLACE TYPE SCOTT.T_POINT"});

  // Its body is generated from the methods' templates.
  auto* body = static_cast<TOraObjTypeBody*>(TOraObjTypeBody::ClassRef()->Create(Scott));
  body->SetObjectName(QStringLiteral("T_POINT"));
  Scott->GetObjTypeBodies()->Add(body);
  body->RebuildBody();
  EXPECT_TRUE(body->GetBodyGenerated());
  body->GetDefinition(text);
  EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE /* OR REPLACE */ TYPE BODY SCOTT.T_POINT\r\nAS\r\n")));
  ExpectGoldenScript(text, "typebody.generated", {"CREATE"});

  // A constructor returns SELF AS RESULT and gets the procedure template; an inherited method that
  // does not override gets no body, nor does a method that is not instantiable.
  auto* make = static_cast<TOraMethod*>(TOraMethod::ClassRef()->Create(type));
  make->SetObjectName(QStringLiteral("T_POINT"));
  make->SetKind(mkOraConstructor);
  EXPECT_EQ(make->GetDeclaration().toStdString(), "CONSTRUCTOR FUNCTION T_POINT RETURN SELF AS RESULT");
  EXPECT_TRUE(make->GetBodyTemplate().contains(QStringLiteral("\tRETURN;\r\nEND;")));
  make->SetIsInstantiable(false);
  EXPECT_FALSE(make->IsImplemented());
  delete make;
}

TEST_F(OraTypes, NewTypeBodyOfATypeWithoutMethods) {
  auto* type = static_cast<TOraObjType*>(TOraObjType::ClassRef()->Create(Scott));
  type->SetObjectName(QStringLiteral("T_BARE"));
  Scott->GetObjTypes()->Add(type);
  auto* body = static_cast<TOraObjTypeBody*>(TOraObjTypeBody::ClassRef()->Create(Scott));
  body->SetObjectName(QStringLiteral("T_BARE"));
  Scott->GetObjTypeBodies()->Add(body);
  body->RebuildBody();
  EXPECT_FALSE(body->GetBodyGenerated());
  EXPECT_TRUE(body->GetBody().isEmpty());
}

TEST_F(OraTypes, NewDerivedTypeAndItsHead) {
  TOraObjType* shape = Type("T_SHAPE");
  ASSERT_NE(shape, nullptr);
  auto* type = static_cast<TOraObjType*>(TOraObjType::ClassRef()->Create(Scott));
  type->SetObjectName(QStringLiteral("T_Circle"));
  Scott->GetObjTypes()->Add(type);
  type->SetKind(okOraTypeDerived);
  type->SetSuperType(QStringLiteral("SCOTT"), QStringLiteral("T_SHAPE"));
  type->SetInvokerRights(1);
  type->SetIsFinal(true);
  type->SetTypeOID(QStringLiteral("E4B0CF1293A04BCBFD6E7F8091A2B3C4"));
  EXPECT_TRUE(type->IsDefinitionComplete());
  QString text;
  type->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE TYPE SCOTT.\"T_Circle\"\r\n"
            "  OID 'E4B0CF1293A04BCBFD6E7F8091A2B3C4'\r\n"
            "  AUTHID CURRENT_USER\r\n"
            "  UNDER SCOTT.T_SHAPE;");
  // The parent named is the schema's type; one of an owner whose name holds a dot is written whole.
  EXPECT_EQ(type->FindSuperType(), shape);
  type->SetSuperType(QString(), QStringLiteral("T_SHAPE"));
  EXPECT_EQ(type->FindSuperType(), shape);
  type->SetSuperType(QStringLiteral("A.B"), QStringLiteral("T_SHAPE"));
  EXPECT_EQ(type->FindSuperType(), nullptr);
  type->GetDefinition(text);
  EXPECT_TRUE(text.endsWith("  UNDER \"A.B\".T_SHAPE;")) << text.toStdString();
  // A simple type without attributes is not complete; an incomplete one is its name alone.
  type->SetKind(okOraTypeSimple);
  EXPECT_FALSE(type->IsDefinitionComplete());
  type->SetKind(okOraTypeIncompleted);
  EXPECT_EQ(type->GetAttributes(), nullptr);
  type->SetInvokerRights(0);
  type->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE TYPE SCOTT.\"T_Circle\"\r\n  OID 'E4B0CF1293A04BCBFD6E7F8091A2B3C4';");
  // Its body generator has nothing to implement.
  TOraObjTypeBodyGenerator generator(type);
  EXPECT_FALSE(generator.CanGenerate(1));
  generator.GetBodyText(text);
  EXPECT_TRUE(text.isEmpty());
}

// What may be granted on an object type, and the names a new type body may take: the schema's
// object types, read from the catalog when the list is not loaded yet (collections have no body).
TEST_F(OraTypes, TypePrivilegesAndTheNamesOfABody) {
  auto* type = static_cast<TOraObjType*>(TOraObjType::ClassRef()->Create(Scott));
  TMetaObject::TPrivilegeSet privileges = 0;
  type->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, (TMetaObject::TPrivilegeSet(1) << 23) | (TMetaObject::TPrivilegeSet(1) << 33) |
                            (TMetaObject::TPrivilegeSet(1) << 37));  // EXECUTE, DEBUG, UNDER
  delete type;

  auto* body = static_cast<TOraObjTypeBody*>(TOraObjTypeBody::ClassRef()->Create(Scott));
  Scott->GetObjTypeBodies()->Add(body);
  EXPECT_TRUE(body->HasNameChoices());
  TWideStringList names;
  body->GetNameChoices(&names);
  const QStringList choices = names.ToStringList();
  EXPECT_TRUE(choices.contains("T_SHAPE")) << choices.join(u',').toStdString();
  EXPECT_TRUE(choices.contains("T_ADDR"));
  EXPECT_FALSE(choices.contains("T_NUMS"));
}
