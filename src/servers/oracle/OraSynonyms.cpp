/*
 * Resolves a synonym's target among the loaded metadata objects and writes the SQL that creates or
 * replaces the synonym. The target lives in a property object as a separate schema and name, while
 * the synonym itself holds the database link. Loading runs the inherited reader first and then
 * copies these values; the setters record a change only when a value differs. Scripts ask the
 * target object for its SQL name and add the link. The server version decides between replacing in
 * place and recreating.
 */
#include "OraSynonyms.h"

#include "MetaDatabase.h"
#include "OraSource.h"
#include "StringProcs.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QRegularExpression>

QString TOraPublicSynonymDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Public synonym");
}

QString TOraPublicSynonymDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langPublicSynonym"), QStringLiteral("Public synonym"));
}

QString TOraPublicSynonymsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Public synonyms");
}

QString TOraPublicSynonymsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langPublicSynonyms"), QStringLiteral("Public synonyms"));
}

// ---------------------------------------------------------------------------------------------------
// Target

namespace {

// What a synonym may name, in the order its target is looked for.
const std::vector<TVGObjectClass>& SynonymTargetClasses() {
  // The order is the search priority: FindTarget returns the first match, so a table wins over a
  // package of the same name. The list is built on first use and shared by all synonyms.
  static const std::vector<TVGObjectClass> classes = {TOraTable::ClassRef(), TOraView::ClassRef(),
                                                      TOraProcedure::ClassRef(), TOraFunction::ClassRef(),
                                                      TOraPackage::ClassRef()};
  return classes;
}

}  // namespace

void TOraAliasedObject::SetTargetNames(const QString& schema, const QString& name) {
  if (schema == FSchema && name == FName) return;
  FSchema = schema;
  FName = name;
  // The object found for the old names is dropped with them.
  SetReferenceNameValue(QString());
  Changed();
}

TMetaObject* TOraAliasedObject::FindTarget() {
  TMetaDatabase* database = GetDatabase();
  // An empty target name ends the search before any list is walked.
  if (!database || !database->GetNameSpaces() || FName.isEmpty()) return nullptr;
  auto* schema = dynamic_cast<TMetaObject*>(database->GetNameSpaces()->FindByName(FSchema));
  if (!schema) return nullptr;
  for (TVGObjectClass cls : SynonymTargetClasses()) {
    TMetaObjectList* list = schema->FindChildMetaList(cls);
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* item = dynamic_cast<TMetaObject*>(list->GetItem(i));
      // The class is checked for each item as well as for its list. Names are compared
      // case-sensitively, so "emp" does not find EMP.
      if (item && item->GetObjectClass().InheritsFrom(cls) && item->GetObjectName() == FName) return item;
    }
  }
  return nullptr;
}

QString TOraAliasedObject::GetTargetSQLName() {
  TMetaDatabase* database = GetDatabase();
  if (!database) return QualifyName(FSchema, FName);
  // A loaded target is named by the database itself. The fallback below still gives a usable name
  // when the target is not among the loaded objects.
  if (TMetaObject* target = FindTarget()) {
    QString text;
    database->GetObjectSQLName(target, true, text);
    return text;
  }
  const QString name = database->QuoteIdentifier(FName);
  // An empty schema leaves the name alone, with no leading dot.
  return FSchema.isEmpty() ? name : database->QuoteIdentifier(FSchema) + u'.' + name;
}

void TOraAliasedObject::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaAliasedObject::LoadFromQuery(query, flags);
  // The inherited call must come first, because both names are copied from its base schema and
  // object names.
  FSchema = GetBaseSchemaName().trimmed();
  FName = GetBaseObjectName().trimmed();
}

void TOraAliasedObject::Assign(TObject* source) {
  TMetaAliasedObject::Assign(source);
  if (auto* other = dynamic_cast<TOraAliasedObject*>(source); other && other != this) {
    FSchema = other->FSchema;
    FName = other->FName;
    SetReferenceNameValue(QString());
  }
}

// ---------------------------------------------------------------------------------------------------
// Synonyms

bool TOraCustomSynonym::IsVersion9() {
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  // A missing database, or one that is not an Oracle database object, counts as older than 9 and
  // so gets the plain CREATE form.
  return database && database->IsOracle9();
}

void TOraCustomSynonym::SetDbLink(const QString& value) {
  // The text is stored unchecked; its form is tested only when GetDefinition writes it.
  if (value == FDbLink) return;
  FDbLink = value;
  Changed();
}

void TOraCustomSynonym::GetTargetClasses(TVGClassList& classes, int kind) {
  TMetaSynonym::GetTargetClasses(classes, kind);
  for (TVGObjectClass cls : SynonymTargetClasses()) classes.Add(cls);
}

TMetaObject* TOraCustomSynonym::GetTargetObject() {
  // A local object with the same schema and name would be a false match for a remote target.
  if (!FDbLink.isEmpty()) return nullptr;
  return GetAliasedObject()->FindTarget();
}

void TOraCustomSynonym::GetDefinition(QString& text) {
  // A link is written as it stands, so it must be a link name (a dotted name, with an optional
  // "@" connect qualifier) and nothing that would end the statement or add to it.
  static const QRegularExpression linkPattern(
      QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z0-9_$#]+)*(@[A-Za-z0-9_$#]+)?$"));
  // SALES.WORLD@HQ1 passes, while 1SALES or a link with a blank inside raises the exception. This
  // happens before text is assigned, so the caller's string is then unchanged.
  if (!FDbLink.isEmpty() && !linkPattern.match(FDbLink).hasMatch())
    throw EInvalidArgument(QStringLiteral("Synonym %1: '%2' is not a database link name").arg(GetObjectName(), FDbLink));
  QString keyword;
  GetTypeKeyword(kpGeneral, keyword);
  text = QStringLiteral("%1 %2 %3\r\n  FOR %4%5")
             .arg(IsVersion9() ? QStringLiteral("CREATE OR REPLACE") : QStringLiteral("CREATE"), keyword,
                  GetDataSourceName(), GetAliasedObject()->GetTargetSQLName(),
                  FDbLink.isEmpty() ? QString() : u'@' + FDbLink);
  const QString terminator = StatementTerminatorOf(this);
  // The terminator is added only when the text does not already end with it.
  if (!text.endsWith(terminator)) text += terminator;
}

void TOraCustomSynonym::GetAlterScript(QString& text) {
  if (IsVersion9()) {
    GetDefinition(text);
    return;
  }
  TMetaSynonym::GetAlterScript(text);
}

bool TOraCustomSynonym::NeedsRecreate() {
  // Must agree with GetAlterScript: both test the same version, so a synonym is either replaced by
  // its definition or recreated.
  return !IsVersion9();
}

void TOraCustomSynonym::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSynonym::LoadFromQuery(query, flags);
  // Without bit 1 the link keeps its previous value.
  if (flags & 1) FDbLink = query->GetString(QStringLiteral("SYN_DB_LINK")).trimmed();
}

void TOraCustomSynonym::Assign(TObject* source) {
  TMetaSynonym::Assign(source);
  if (auto* other = dynamic_cast<TOraCustomSynonym*>(source); other && other != this) FDbLink = other->FDbLink;
}

TOraPublicSynonym::TOraPublicSynonym(TVGObject* parent) : TOraCustomSynonym(parent) {
  SetIsPublic(true);
}

TVGObjectClass TOraPublicSynonym::TClassMethods::GetOwnerClass() const {
  return TOraPublicSynonyms::ClassRef();
}
