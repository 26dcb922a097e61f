/*
 * Builds the SQL text for Oracle packages and their bodies from two sources: text loaded from the
 * server and the method list of a new package. On loading, a parser splits the source into head
 * and body; where that works, GetDefinition writes a fresh head before the cut text, and otherwise
 * it sends the stored source back as it was. A package and its body hold no pointer to each other:
 * each finds the other by name through the lists of the enclosing schema. For a new body,
 * RebuildBody has the package's generator join the definitions of its methods into one CREATE
 * statement.
 */
#include "OraPackages.h"

#include "Host.h"
#include "MetaDatabase.h"
#include "ModifyList.h"
#include "OraDisplayProperties.h"
#include "OraParsers.h"
#include "uLocalizer.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The semicolon is the fallback: it stays when the object has no database, and otherwise the
// database may overwrite it.
QString Terminator(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

QString QuotedName(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The test keeps the slash from being doubled, since generated body text already ends with this
// line.
void EndWithSlashLine(QString& text) {
  if (!text.endsWith(QLatin1String("\n/"))) text += QStringLiteral("\r\n/");
}

TOraNameSpace* SchemaOf(TMetaObject* object) {
  // The search starts at the parent, not at the object itself, and gives null for an object
  // outside a schema, so callers test the result.
  for (TMetaObject* parent = object->GetParentObject(); parent; parent = parent->GetParentObject())
    if (auto* schema = dynamic_cast<TOraNameSpace*>(parent)) return schema;
  return nullptr;
}

template <typename T>
T* FindInList(TMetaObjectList* list, const QString& name) {
  // The cast also gives null when the name belongs to an object of another class.
  return list ? dynamic_cast<T*>(list->FindObject(name)) : nullptr;
}

// Every "%s" of a new object's text stands for the name; other characters, percent signs
// included, stay.
QString FillName(const QString& text, const QString& name) {
  QString result = text;
  return result.replace(QLatin1String("%s"), name);
}

}  // namespace

// --- Package methods ------------------------------------------------------------------------------

QString TOraPackageMethod::GetRoutineWord() {
  return HasReturnType() ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
}

// Gives the head without a terminator, for example "FUNCTION TOTAL (A NUMBER)" with the return
// clause and the options each on an indented line below. GetDeclarations adds the terminator for
// the package, while GetMethodDefinition goes on with AS and the code, so a terminator added here
// would break the body.
QString TOraPackageMethod::GetDeclaration() {
  QString text = GetRoutineWord() + u' ' + QuotedName(this, GetObjectName());
  const QString parameters = GetParameterListText();
  if (!parameters.isEmpty()) text += u' ' + parameters;
  // The return clause may be empty; the loop below skips it so that no blank line appears in the
  // head.
  QStringList lines{GetReturnClause()};
  if (GetDeterministic()) lines << QStringLiteral("DETERMINISTIC");
  if (GetParallelEnable()) lines << QStringLiteral("PARALLEL_ENABLE");
  if (GetPipelined()) lines << QStringLiteral("PIPELINED");
  for (const QString& line : lines)
    if (!line.isEmpty()) text += QStringLiteral("\r\n  ") + line;
  return text;
}

QString TOraPackageMethod::GetMethodDefinition() {
  QString body;
  GetSource(body);
  if (HasImplType()) body = GetBodyPart();
  // A method without code gets a stub that is complete PL/SQL. The declaration comment stands
  // before BEGIN because the text follows directly after AS, and the function stub returns NULL
  // because a function has to return a value.
  if (body.trimmed().isEmpty())
    body = HasReturnType()
               ? QStringLiteral(
                     "\t/* Declare local function's variables here */\r\nBEGIN\r\n\t/* Type function's code "
                     "here "
                     "*/ \r\n\t/* Type returning result expression here. */\r\n\tRETURN NULL;\r\nEND;")
               : QStringLiteral(
                     "\t/* Declare local procedure's variables here */\r\nBEGIN\r\n\t/* Type procedure's "
                     "code here "
                     "*/ \r\n\tRETURN;\r\nEND;");
  return GetDeclaration() + QStringLiteral("\r\nAS\r\n") + body;
}

// Wraps the call in an anonymous PL/SQL block. A function's result goes to the bind variable
// :FUNCTION_RESULT, as in "begin :FUNCTION_RESULT:=SCOTT.PAY.TOTAL(...); end;", while a procedure
// is called as a plain statement.
QString TOraPackageMethod::GetExecuteStatement() {
  QString name = QuotedName(this, GetObjectName());
  // The package is normally reached through the list that owns the method; without such a list the
  // parent object is tried. If neither leads to a package, the method name stays unqualified.
  auto* list = dynamic_cast<TMetaObjectList*>(GetOwnerList());
  if (auto* package = dynamic_cast<TOraPackage*>(list ? list->GetOwnerObject() : GetParentObject()))
    name = package->GetDisplayName(1) + u'.' + name;
  QString values;
  GetParameterList()->GetArgumentListText(values);
  if (HasReturnType())
    return values.isEmpty() ? QStringLiteral("begin :FUNCTION_RESULT:=%1; end;").arg(name)
                            : QStringLiteral("begin :FUNCTION_RESULT:=%1(%2); end;").arg(name, values);
  // PL/SQL calls a routine without arguments by its bare name, so the parentheses are left out.
  // Name and values are filled in by one arg call, so a "%1" inside either text is not taken for a
  // placeholder.
  const QString call = values.isEmpty() ? name + u';' : QStringLiteral("%1(%2);").arg(name, values);
  return QStringLiteral("BEGIN\r\n  %1\r\nEND;").arg(call);
}

// --- Method list --------------------------------------------------------------------------------

TVGDisplayPropertiesClass TOraPackageMethods::TClassMethods::GetDisplayPropertiesClass() const {
  return TOraPackageMethodsDisplayProperties::ClassRef();
}

bool TOraPackageMethods::IsShown() {
  auto* package = dynamic_cast<TOraPackage*>(GetOwnerObject());
  // A new package is tested first, so its methods show even when no Oracle database is attached.
  if (package && package->IsNew()) return true;
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  return database && database->IsOracle9();
}

// RebuildBody ignores a loaded package, so a method added to its list would never reach the
// definition.
bool TOraPackageMethods::CanAcceptItems() {
  auto* package = dynamic_cast<TOraPackage*>(GetOwnerObject());
  return package && package->IsNew() && TMetaObjectList::CanAcceptItems();
}

bool TOraPackageMethodParameters::CanAcceptItems() {
  auto* method = dynamic_cast<TOraPackageMethod*>(GetOwnerObject());
  return method && method->IsNew() && TOraParameters::CanAcceptItems();
}

QString TOraPackageMethods::GetDeclarations() {
  QStringList lines;
  for (int i = 0; i < GetCount(); ++i) {
    auto* method = dynamic_cast<TOraPackageMethod*>(GetItem(i));
    // Items of another class are passed over rather than ending the loop.
    if (!method) continue;
    const QString declaration = method->GetDeclaration();
    if (!declaration.isEmpty()) lines << declaration + Terminator(method);
  }
  return lines.join(kCRLF);
}

// --- Body generator -----------------------------------------------------------------------------

TOraPackageBodyGenerator::TOraPackageBodyGenerator(TOraPackage* package)
    : TOraCustomBodyGenerator(package), FPackage(package) {}

// With OR REPLACE inside a comment the server sees a plain CREATE, which it refuses when the body
// already exists. The name after END is unqualified because PL/SQL allows no schema there. All
// three texts go in through one arg call, so percent signs in the methods' code stay as they are.
void TOraPackageBodyGenerator::GetBodyText(QString& text) {
  QStringList definitions;
  TOraPackageMethods* methods = FPackage->GetMethods();
  for (int i = 0; methods && i < methods->GetCount(); ++i)
    if (auto* method = dynamic_cast<TOraPackageMethod*>(methods->GetItem(i)))
      definitions << method->GetMethodDefinition();
  text = QStringLiteral("CREATE /* OR REPLACE */ PACKAGE BODY %1 AS\r\n\r\n%2\r\n\r\nEND %3;\r\n/")
             .arg(FPackage->GetDisplayName(1), definitions.join(QStringLiteral("\r\n\r\n")),
                  QuotedName(FPackage, FPackage->GetObjectName()));
}

int TOraPackageBodyGenerator::GetImageIndex() {
  return TOraPackageBody::ClassRef()->GetClassImageIndex(ikObject);
}

// A nonzero flag skips only the search for an existing body; a package without methods is refused
// either way.
bool TOraPackageBodyGenerator::CanGenerate(int flags) {
  TOraPackageMethods* methods = FPackage->GetMethods();
  if (!methods || methods->GetCount() == 0) return false;
  return flags != 0 || FPackage->FindPackageBody() == nullptr;
}

TVGObjectClass TOraPackageBodyGenerator::GetRefreshListClass() {
  // The schema's list of package bodies, named by its item class.
  return TOraPackageBody::ClassRef();
}

// --- Package ------------------------------------------------------------------------------------

TVGDisplayPropertiesClass TOraPackage::TClassMethods::GetDisplayPropertiesClass() const {
  return TOraPackageDisplayProperties::ClassRef();
}

void TOraPackage::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TOraGenericBodyContainer::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraPackageMethod::ClassRef());
}

// The generator keeps a plain pointer back to this package, which owns it, so the two end
// together.
TOraPackage::TOraPackage(TVGObject* parent)
    : TOraGenericBodyContainer(parent), FGenerator(std::make_unique<TOraPackageBodyGenerator>(this)) {
  // The base made its lists before this class could add the methods.
  CreateChildLists();
}

TOraPackage::~TOraPackage() {
  // Members are destroyed before the base class, so the list is taken out of the child lists here;
  // otherwise the base destructor could still meet a pointer to it.
  if (FMethods && HasChildList(FMethods.get())) RemoveChildList(FMethods.get());
}

void TOraPackage::CreateChildLists() {
  TOraGenericBodyContainer::CreateChildLists();
  SetupChildList(true, FMethods, -1, false, TOraPackageMethods::ClassRef(), TOraPackageMethod::ClassRef());
}

QString TOraPackage::GetBodyCaption() const {
  return LocalizeText(QStringLiteral("langDefinition"), QStringLiteral("Definition"));
}

// The 1 is widened before the shift because bit 33 does not fit in a 32-bit int.
void TOraPackage::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // EXECUTE and DEBUG
  privileges = (TPrivilegeSet(1) << 23) | (TPrivilegeSet(1) << 33);
}

void TOraPackage::SetInvokerRights(int value) {
  if (FInvokerRights == value) return;
  FInvokerRights = value;
  // GetAlterPropertyScript looks for the same number, 8, in an item's Detail.
  PropertyChanged(8);
}

// Declarations are built only while the stored text is empty, so methods changed later show up
// only after another RebuildBody. The name is filled into a copy: the stored text keeps its "%s",
// and a rename is picked up by the next call.
QString TOraPackage::GetBody() {
  if (!IsNew()) return StoredBody();
  if (StoredBody().isEmpty()) RebuildBody();
  return FillName(StoredBody(), QuotedName(this, GetObjectName()));
}

void TOraPackage::RebuildBody() {
  // For a new package the stored text is replaced even if it was edited, unlike
  // TOraPackageBody::RebuildBody, which fills only an empty one.
  if (!IsNew()) return;
  SetBodyValue(QStringLiteral("AS\r\n\r\n%1\r\n\r\nEND;").arg(FMethods->GetDeclarations()));
}

void TOraPackage::LoadFromQuery(TEngQuery* query, int flags) {
  TOraGenericBodyContainer::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  // Source mode is set before anything is checked, so each early return below leaves the package
  // to be written back from its stored source.
  FInvokerRights = 0;
  FSourceMode = true;
  if (!IsValid()) return;
  const QString source = StoredBody();
  std::unique_ptr<TOraPackageParser> parser = TOraParserFactory::CreatePackageParser(this);
  // The head is rebuilt only from a head the grammar read whole, with no clause the definition
  // does not write (ACCESSIBLE BY, SHARING, ...), and only when AS or IS cut it.
  if (!parser->Parse(source) || !parser->OtherClauses.isEmpty() || parser->Body == source) return;
  // For "PACKAGE PAY AUTHID CURRENT_USER AS ... END;" the rights become 1 and the body "AS ...
  // END;". Source mode must end together with the cut, because GetDefinition would otherwise put
  // CREATE OR REPLACE before a text that has no head.
  FInvokerRights = parser->InvokerRightsCurrentUser ? 1 : 0;
  FSourceMode = false;
  SetBodyValue(parser->Body);
}

void TOraPackage::Assign(TObject* source) {
  TOraGenericBodyContainer::Assign(source);
  auto* other = dynamic_cast<TOraPackage*>(source);
  if (!other || other == this) return;
  FInvokerRights = other->FInvokerRights;
  // This flag tells whether the stored text still has its head, so it has to agree with the text
  // the copy holds.
  FSourceMode = other->FSourceMode;
  FMethods->Assign(other->FMethods.get());
}

void TOraPackage::GetDefinition(QString& text) {
  if (IsSourceMode() && !IsNew()) {
    text = QStringLiteral("CREATE OR REPLACE ") + StoredBody();
  } else {
    // A new package gets no OR REPLACE, so creating it cannot overwrite an existing package of
    // that name.
    text = QStringLiteral("CREATE %1PACKAGE %2")
               .arg(IsNew() ? QString() : QStringLiteral("OR REPLACE "), GetDisplayName(1));
    // Definer rights are Oracle's default, so 0 writes no clause and means the same as AUTHID
    // DEFINER.
    if (FInvokerRights == 1) text += QStringLiteral(" AUTHID CURRENT_USER");
    text += kCRLF + GetBody();
  }
  EndWithSlashLine(text);
}

void TOraPackage::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || item->Detail != 8) return;
  // The definition ends with the slash line, so the ALTER added below starts a statement of its
  // own.
  GetDefinition(text);
  // Replacing the package leaves the body invalid until it is compiled again.
  if (text.isEmpty() || !FindPackageBody()) return;
  const QString terminator = Terminator(this);
  text += kCRLF + QStringLiteral("ALTER PACKAGE %1 COMPILE BODY;").arg(GetDisplayName(1));
  if (!text.endsWith(terminator)) text += terminator;
}

TOraPackageBody* TOraPackage::FindPackageBody() {
  TOraNameSpace* schema = SchemaOf(this);
  return schema ? FindInList<TOraPackageBody>(schema->GetPackageBodies(), GetObjectName()) : nullptr;
}

// --- Package body -------------------------------------------------------------------------------

QString TOraPackageBody::GetBodyCaption() const {
  return LocalizeText(QStringLiteral("langBody"), QStringLiteral("Body"));
}

QString TOraPackageBody::GetCompileDebugScript() {
  return QStringLiteral("ALTER PACKAGE %1\r\n  COMPILE DEBUG BODY;").arg(GetDisplayName(1));
}

QString TOraPackageBody::GetBody() {
  if (!IsNew()) return StoredBody();
  return FillName(StoredBody(), GetDisplayName(1));
}

void TOraPackageBody::GetNameChoices(TWideStrings* strings) {
  if (!strings) return;
  // Cleared before the lookup, so a body outside a schema offers no names rather than old ones.
  strings->Clear();
  if (TOraNameSpace* schema = SchemaOf(this))
    if (TMetaObjectList* packages = schema->GetPackages())
      packages->FillNames(strings, true, false, true, true);
}

TOraPackage* TOraPackageBody::FindPackage() {
  TOraNameSpace* schema = SchemaOf(this);
  return schema ? FindInList<TOraPackage>(schema->GetPackages(), GetObjectName()) : nullptr;
}

void TOraPackageBody::RebuildBody() {
  // Text already present is kept, so calling this again does no harm to what the user typed.
  if (!IsNew() || !StoredBody().isEmpty()) return;
  TOraPackage* package = FindPackage();
  if (!package) return;
  package->Refresh();
  IBodyGenerator* generator = package->GetBodyGenerator();
  // The 1 lets generation go on even when the schema's list already holds a body of this name.
  if (!generator->CanGenerate(1)) return;
  QString text;
  generator->GetBodyText(text);
  SetBodyValue(text);
  // The generated text is a whole CREATE statement; this flag keeps GetDefinition from writing a
  // second head before it.
  FBodyGenerated = true;
}

void TOraPackageBody::LoadFromQuery(TEngQuery* query, int flags) {
  TOraGenericBodyContainer::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  // As for packages, source mode holds until the head has been read whole and cut off.
  FSourceMode = true;
  if (!IsValid()) return;
  const QString source = StoredBody();
  std::unique_ptr<TOraPackageBodyParser> parser = TOraParserFactory::CreatePackageBodyParser(this);
  if (!parser->Parse(source) || !parser->OtherClauses.isEmpty() || parser->Body == source) return;
  FSourceMode = false;
  SetBodyValue(parser->Body);
}

void TOraPackageBody::Assign(TObject* source) {
  TOraGenericBodyContainer::Assign(source);
  auto* other = dynamic_cast<TOraPackageBody*>(source);
  if (!other || other == this) return;
  FBodyGenerated = other->FBodyGenerated;
  FSourceMode = other->FSourceMode;
}

// In source mode the text comes back with its head and owner, ready to follow CREATE OR REPLACE.
// Otherwise it is the plain body, and GetDefinition supplies the head.
QString TOraPackageBody::FullSourceText() {
  const QString body = GetBody();
  if (!IsSourceMode() || IsNew()) return body;
  QString owner;
  GetSchemaName(owner);
  // An invalid package body counts as source mode even if its text was cut earlier. A text
  // starting with AS has no head, so one is put before it.
  if (body.startsWith(QLatin1String("AS"), Qt::CaseInsensitive))
    return QStringLiteral("PACKAGE BODY ") + GetDisplayName(1) + u' ' + body;
  // The stored text names the package without its owner unless it was created qualified.
  return OraQualifySourceName(body, QStringLiteral("PACKAGE BODY"), QuotedName(this, owner));
}

void TOraPackageBody::GetDefinition(QString& text) {
  if (IsSourceMode() && !IsNew()) {
    text = QStringLiteral("CREATE OR REPLACE ") + FullSourceText();
  } else if (FBodyGenerated) {
    text = FullSourceText();
  } else {
    text = QStringLiteral("CREATE %1PACKAGE BODY %2")
               .arg(IsNew() ? QString() : QStringLiteral("OR REPLACE "), GetDisplayName(1)) +
           kCRLF + FullSourceText();
  }
  EndWithSlashLine(text);
}

void TOraPackageBody::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail == 8) GetDefinition(text);
}
