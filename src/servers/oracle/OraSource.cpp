/*
 * Reads a code object's source from the server into one editable body text, and builds body texts
 * that are run on the server. A load with the full-detail bit collects the source lines, joins
 * them and passes the result to SetBody, so a differing text is recorded as a change. The compile
 * error list is owned by the container but also registered with the base, so creating and
 * destroying it must keep both sides in step. The generators work the other way: GetBodyText makes
 * the text, and Execute sends it to the host and then refreshes a list of the parent.
 */
#include "OraSource.h"

#include "Host.h"
#include "OraErrors.h"
#include "uException.h"
#include "uLocalizer.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Doubling the quotes keeps a name inside its literal: O'NEIL becomes 'O''NEIL'.
QString Literal(QString value) {
  return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

}  // namespace

QString OraSourceQuery(bool dictionaryAccess, const QString& owner, const QString& name,
                       const QString& type) {
  // All four values go into one arg call, which replaces the markers in a single pass; chained
  // calls would also replace a "%2" that is part of a name.
  return QStringLiteral(
             "SELECT TEXT AS TEXT_LINE FROM %1_SOURCE WHERE OWNER = %2 AND NAME = %3 AND TYPE = %4 "
             "ORDER BY LINE")
      .arg(dictionaryAccess ? QStringLiteral("DBA") : QStringLiteral("ALL"), Literal(owner), Literal(name),
           Literal(type));
}

void TOraGenericBodyContainer::TClassMethods::GetChildClasses(TVGClassList& classes,
                                                              int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  if (SupportsCompileErrors()) classes.Add(TOraError::ClassRef());
}

TOraGenericBodyContainer::TOraGenericBodyContainer(TVGObject* parent) : TMetaObject(parent) {
  // The base made its lists before this class could add the compile errors.
  CreateChildLists();
}

TOraGenericBodyContainer::~TOraGenericBodyContainer() {
  // Members are destroyed before the base destructor runs, so the list is unregistered here while
  // it still exists.
  if (FErrors && HasChildList(FErrors.get())) RemoveChildList(FErrors.get());
}

void TOraGenericBodyContainer::CreateChildLists() {
  TMetaObject::CreateChildLists();
  if (SupportsCompileErrors()) {
    SetupChildList(true, FErrors, -1, false, TOraErrors::ClassRef(), TOraError::ClassRef());
  } else if (FErrors) {
    if (HasChildList(FErrors.get())) RemoveChildList(FErrors.get());
    FErrors.reset();
  }
}

void TOraGenericBodyContainer::SetBody(const QString& text) {
  if (FBody == text) return;
  FBody = text;
  PropertyChanged(8);
}

void TOraGenericBodyContainer::SetDebugInfo(bool value) {
  if (FDebugInfo == value) return;
  FDebugInfo = value;
  PropertyChanged(6);
}

QString TOraGenericBodyContainer::GetCompileDebugScript() {
  QString keyword;
  GetTypeKeyword(0, keyword);
  return QStringLiteral("ALTER %1 %2\r\n  COMPILE DEBUG;").arg(keyword, GetDisplayName(1));
}

void TOraGenericBodyContainer::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  FSourceLines.clear();
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  QString owner;
  GetSchemaName(owner);
  const QString sql =
      OraSourceQuery(database && database->HasDictionaryAccess(), owner, GetObjectName(), GetSourceType());
  // The lines come from a second query on the host, while the row passed in supplies only the
  // object's own columns.
  GetHost()->QueryForEach(sql, flags, [this](TEngQuery* row, int) {
    QString line = row->GetString(QStringLiteral("TEXT_LINE"));
    while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
    FSourceLines << line;
  });
  QString body;
  for (const QString& line : FSourceLines) body += line + kCRLF;
  // Lines "A\n" and "B" give "A\r\nB\r\n/"; with no lines at all the body is just "/".
  SetBody(body + u'/');
  if (query->FieldExists(QStringLiteral("DEBUGINFO")))
    SetDebugInfo(query->GetString(QStringLiteral("DEBUGINFO")).trimmed() == QLatin1String("T"));
}

void TOraGenericBodyContainer::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TOraGenericBodyContainer*>(source); other && other != this) {
    FSourceLines = other->FSourceLines;
    // Copies the stored text, not GetBody(), so a new Java source's template keeps its placeholder
    // and later shows the copy's own name.
    SetBody(other->FBody);
  }
}

// ---------------------------------------------------------------------------------------------------
// The source containers

namespace {

QString BodyCaption() {
  return LocalizeText(QStringLiteral("langBody"), QStringLiteral("Body"));
}

const QString kJavaTemplate =
    QStringLiteral("public class %s\r\n{\r\n  /* Type java class source here */\r\n}");

}  // namespace

TOraJavaSource::TOraJavaSource(TVGObject* parent) : TOraGenericBodyContainer(parent) {
  SetBodyValue(kJavaTemplate);
}

QString TOraJavaSource::GetBodyCaption() const {
  return BodyCaption();
}

// Fills the name into a copy on each call, so the stored template is untouched and a renamed new
// object shows its current name. Offset 13 is the length of "public class ", where the two
// characters of "%s" stand.
QString TOraJavaSource::GetBody() {
  QString body = StoredBody();
  // Only the template's placeholder is filled: a "%s" the user wrote into a new source stays.
  if (IsNew() && body.startsWith(kJavaTemplate)) body.replace(13, 2, GetObjectName());
  return body;
}

// ---------------------------------------------------------------------------------------------------
// Body generators

TOraCustomBodyGenerator::TOraCustomBodyGenerator(TMetaObject* object) : FObject(object) {
  if (!object)
    throw EAssertionFailed(
        QStringLiteral("TOraCustomBodyGenerator.Create:Parameter Container cannot be NIL."));
}

void TOraCustomBodyGenerator::Execute() {
  QString text;
  GetBodyText(text);
  // An empty text ends here, before the host is required, so a generator with nothing to run needs
  // no host.
  if (text.isEmpty()) return;
  THost* host = FObject->GetHost();
  if (!host)
    throw EAssertionFailed(QStringLiteral("TOraCustomBodyGenerator.Execute: the object has no host"));
  host->ExecBatchText(text, FObject->UseTransaction());
  if (!RefreshAfterExecute()) return;
  TMetaObject* parent = FObject->GetParentObject();
  const TVGObjectClass listClass = GetRefreshListClass();
  if (!parent || !listClass) return;
  if (TMetaObjectList* list = parent->FindChildMetaList(listClass)) list->Refresh(rfList, TMetadataFilter());
}

TOraCustomListBodyGenerator::TOraCustomListBodyGenerator(TMetaObjectList* list) : FList(list) {
  if (!list)
    throw EAssertionFailed(
        QStringLiteral("TOraCustomListBodyGenerator.Create:Parameter List cannot be NIL."));
}

void TOraCustomListBodyGenerator::GetBodyText(QString& text) {
  text.clear();
  for (int i = 0; i < FList->GetCount(); ++i) {
    auto* item = dynamic_cast<TMetaObject*>(FList->GetItem(i));
    if (!AcceptsItem(item)) continue;
    auto* generator = dynamic_cast<IBodyGenerator*>(item);
    // A null item is skipped here even if an override of AcceptsItem lets it through, because the
    // cast of null gives null.
    if (!generator) continue;
    QString itemText;
    generator->GetBodyText(itemText);
    if (!itemText.isEmpty()) text += itemText + kCRLF;
  }
}
