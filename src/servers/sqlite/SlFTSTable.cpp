/*
 * Turns a full-text table's settings into its CREATE VIRTUAL TABLE text and reads the settings
 * back from such a text. Loading starts in LoadFromQuery, which refreshes the columns and then
 * lets LoadDefinition fill in the module, the options and the column flags; GetDefinition goes the
 * other way and joins columns and options into one argument list. The module decides which options
 * are written and in which form unindexed columns are written and read. The statements that page,
 * select and clear rows come from a helper container made on first use.
 */
#include "SlFTSTable.h"

#include "MetaDatabase.h"
#include "MetaDisplayProperties.h"
#include "SQLiteDataContainerImp.h"
#include "SlDDLRoutines.h"
#include "SlDisplayProperties.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

// This separator carries the next item's indent, while kPartSeparator does not, because the parts
// it joins arrive already indented.
const QString kColumnSeparator = QStringLiteral(",\r\n  ");
const QString kPartSeparator = QStringLiteral(",\r\n");

// The texts joined by ",\r\n  " and indented by two blanks; empty without any.
QString IndentedList(const QStringList& items) {
  QString text;
  for (const QString& item : items) AppendWithSeparator(text, item, kColumnSeparator);
  return text.isEmpty() ? text : QStringLiteral("  ") + text;
}

}  // namespace

TVGDisplayPropertiesClass TSlFTSFields::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaFieldsDisplayProperties::ClassRef();
}

TSlFTSFields::TSlFTSFields(TVGObject* parent) : TMetaObjectList(parent) {
  SetJoinsUnions(false);
}

TVGDisplayPropertiesClass TSlFTSField::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaFieldDisplayProperties::ClassRef();
}

void TSlFTSField::Assign(TObject* source) {
  TSimpleMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TSlFTSField*>(source)) Unindexed = other->Unindexed;
}

QString TSlFTSField::GetColumnText() {
  QString text = GetDisplayName(0);
  auto* table = dynamic_cast<TSlFTSTable*>(GetParentObject());
  // Only fts5 marks the column in place; for fts4 GetDefinition writes a notindexed option
  // instead. A field outside a full-text table gives its bare name.
  if (Unindexed && table && table->Module == fmFts5) text += QStringLiteral(" UNINDEXED");
  return text;
}

TVGDisplayPropertiesClass TSlFTSTables::TClassMethods::GetDisplayPropertiesClass() const {
  return TSlFTSTablesDisplayProperties::ClassRef();
}

// ---------------------------------------------------------------------------------------------------

TVGDisplayPropertiesClass TSlFTSTable::TClassMethods::GetDisplayPropertiesClass() const {
  return TSlFTSTableDisplayProperties::ClassRef();
}

void TSlFTSTable::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TSlFTSField::ClassRef());
}

TSlFTSTable::TSlFTSTable(TVGObject* parent) : TMetaObject(parent) {
  // AddField and the loops below use FFields without a null check, so the list has to exist from
  // construction on.
  SetupChildList(true, FFields, -1, false, TSlFTSFields::ClassRef(), TSlFTSField::ClassRef());
  // A starting value for new tables only: LoadDefinition replaces it with the module the text
  // names.
  Module = IsServerVersion(3, 9, 1, 0) ? fmFts5 : fmFts4;
}

// Defined here and not in the header, where TSQLiteDataContainerImp is only declared and the
// unique_ptr could not delete it.
TSlFTSTable::~TSlFTSTable() {
  SetupChildList(false, FFields, -1, false, {}, {});
}

TSlFTSField* TSlFTSTable::AddField(const QString& name) {
  auto* field = dynamic_cast<TSlFTSField*>(FFields->AddNew());
  if (field) field->SetObjectName(name);
  return field;
}

TSlFTSField* TSlFTSTable::FindFTSField(const QString& name) {
  return dynamic_cast<TSlFTSField*>(FFields->FindObject(name));
}

bool TSlFTSTable::IsDefinitionComplete() {
  // fts3 and fts4 give a table declared without columns one of their own, named content; fts5
  // refuses it.
  return Module != fmFts5 || FFields->GetCount() > 0;
}

QString TSlFTSTable::ModuleName(TSlFTSModule module) {
  static const QStringList names = {QStringLiteral("fts3"), QStringLiteral("fts4"), QStringLiteral("fts5")};
  // The list follows the order of TSlFTSModule, whose value is the index; a value outside it gives
  // an empty name.
  return names.value(module);
}

void TSlFTSTable::GetDefinition(QString& text) {
  // A virtual table of another module (an R*Tree, say) is listed with the full-text tables, but
  // only the text it was created with makes it again.
  if (const QString module = GetVirtualTableModule(Definition);
      !module.isEmpty() && !QStringList({"fts3", "fts4", "fts5"}).contains(module, Qt::CaseInsensitive)) {
    text = Definition.trimmed();
    if (!text.endsWith(QLatin1Char(';'))) text += QLatin1Char(';');
    return;
  }
  QStringList columns;
  for (int i = 0; i < FFields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TSlFTSField*>(FFields->GetItem(i))) columns << field->GetColumnText();
  const QString columnPart = IndentedList(columns);

  QStringList moduleOptions;
  // Contentless wins over a named content table. The result may be empty and is still added to the
  // options below, so the joining must pass over empty items.
  const QString contentOption = Contentless         ? QStringLiteral("content=\"\"")
                                : Content.isEmpty() ? QString()
                                                    : QStringLiteral("content=%1").arg(Content);
  // An fts3 table enters neither branch: of its options only tokenize reaches the text, whatever
  // the other settings hold.
  if (Module == fmFts4) {
    if (MatchInfoFts3) moduleOptions << QStringLiteral("matchinfo=fts3");
    if (!Compress.isEmpty()) moduleOptions << QStringLiteral("compress=%1").arg(Compress);
    if (!Uncompress.isEmpty()) moduleOptions << QStringLiteral("uncompress=%1").arg(Uncompress);
    moduleOptions << contentOption;
    if (!LanguageId.isEmpty()) moduleOptions << QStringLiteral("languageid=%1").arg(LanguageId);
    // ASC is what LoadDefinition assumes when the option is missing, so leaving it out reads back
    // the same.
    if (!Order.isEmpty() && Order.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
      moduleOptions << QStringLiteral("order=%1").arg(Order);
    // The value is quoted because it may be a list with commas, such as 2,4, and a bare comma
    // would end the argument.
    if (!Prefix.isEmpty()) moduleOptions << QStringLiteral("prefix=\"%1\"").arg(Prefix);
    for (int i = 0; i < FFields->GetCount(); ++i) {
      auto* field = dynamic_cast<TSlFTSField*>(FFields->GetItem(i));
      if (field && field->Unindexed)
        moduleOptions << QStringLiteral("notindexed=%1").arg(field->GetDisplayName(0));
    }
  } else if (Module == fmFts5) {
    moduleOptions << contentOption;
    if (!ContentRowId.isEmpty()) moduleOptions << QStringLiteral("content_rowid=%1").arg(ContentRowId);
    if (Detail != fdFull) {
      QStringList details;
      GetDetailNames(details);
      // Detail is the index into the names, so fdNone (2) writes detail=none.
      moduleOptions << QStringLiteral("detail=%1").arg(details.value(Detail));
    }
    if (ColumnSizeZero) moduleOptions << QStringLiteral("columnsize=0");
  }

  QString optionPart;
  if (!Tokenize.isEmpty()) optionPart = QStringLiteral("  tokenize=%1").arg(Tokenize);
  AppendWithSeparator(optionPart, IndentedList(moduleOptions), kPartSeparator);
  // The heading goes in only when an option follows it; otherwise the column list would end in a
  // comma and a lone comment.
  if (!optionPart.isEmpty()) {
    QString comment = QStringLiteral("/* FTS Options */");
    if (TMetaDatabase* database = GetDatabase())
      database->CommentOut(QStringLiteral("FTS Options"), true, comment);
    optionPart = QStringLiteral("  ") + comment + QStringLiteral("\r\n") + optionPart;
  }

  // With the columns title and body, body unindexed, and Detail at fdNone, an fts5 table gets the
  // lines "title,", "body UNINDEXED,", the options heading and "detail=none" between the
  // parentheses. Without columns and options the parentheses are left out too.
  QString inner = columnPart;
  AppendWithSeparator(inner, optionPart, kPartSeparator);
  const QString arguments =
      inner.isEmpty() ? QString() : QStringLiteral(" (\r\n") + inner + QStringLiteral("\r\n)");
  // One arg call with all three texts replaces them in a single pass, so a %1 inside a name or an
  // option stays as it is.
  text = QStringLiteral("CREATE VIRTUAL TABLE %1 USING %2%3;")
             .arg(GetDisplayName(0), ModuleName(Module), arguments);
}

void TSlFTSTable::GetRenameScript(QString& text) {
  TMetaDatabase* database = GetDatabase();
  // The typed name is one identifier, dots and all: RENAME TO takes no schema.
  const QString newName = database ? database->QuoteIdentifier(GetName()) : GetName();
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME TO %2;").arg(GetDisplayName(1), newName);
}

void TSlFTSTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // The columns must be there before the definition is read, since LoadDefinition sets Unindexed
  // on fields it finds by name.
  FFields->Refresh(rfList, TMetadataFilter());
  LoadDefinition(query->GetString(QStringLiteral("definition")));
}

void TSlFTSTable::LoadDefinition(const QString& definition) {
  Definition = definition;
  // The cast needs GetFTSModuleKind to number the modules as TSlFTSModule does.
  Module = static_cast<TSlFTSModule>(GetFTSModuleKind(definition));
  Tokenize = GetTokenizeOption(definition);
  MatchInfoFts3 = HasMatchInfoFts3(definition);
  bool found = false;
  Compress = GetNamedOptionValue(definition, QStringLiteral("compress"), found);
  Uncompress = GetNamedOptionValue(definition, QStringLiteral("uncompress"), found);
  LanguageId = GetNamedOptionValue(definition, QStringLiteral("languageid"), found);
  Order = GetNamedOptionValue(definition, QStringLiteral("order"), found);
  if (Order.isEmpty()) Order = QStringLiteral("ASC");
  Prefix = GetNamedOptionValue(definition, QStringLiteral("prefix"), found);
  ContentRowId = GetNamedOptionValue(definition, QStringLiteral("content_rowid"), found);
  Content = GetNamedOptionValue(definition, QStringLiteral("content"), found);
  // Here found still answers for the content option read just above, so no other lookup may come
  // between. An option given as content="" is found but empty and means contentless; a missing one
  // leaves both settings off.
  Contentless = Content.isEmpty() && found;
  const QString columnSize = GetNamedOptionValue(definition, QStringLiteral("columnsize"), found);
  ColumnSizeZero = found && columnSize.contains(QLatin1Char('0'));
  // The detail option is read too, so that a reload keeps what the text says.
  QStringList details;
  GetDetailNames(details);
  // The position in GetDetailNames becomes the enum value, so "column" at 1 gives fdColumn.
  Detail = static_cast<TSlFTSDetail>(
      IndexOfText(details, GetNamedOptionValue(definition, QStringLiteral("detail"), found), fdFull));

  // The loop at the end only switches the flag on, so marks from an earlier definition have to be
  // cleared first.
  for (int i = 0; i < FFields->GetCount(); ++i)
    if (auto* field = dynamic_cast<TSlFTSField*>(FFields->GetItem(i))) field->Unindexed = false;
  QStringList unindexed;
  if (Module == fmFts5)
    GetUnindexedColumns(definition, unindexed);
  else
    GetNamedOptionValues(definition, QStringLiteral("notindexed"), unindexed);
  // A listed name that matches no column is passed over.
  for (const QString& name : unindexed)
    if (TSlFTSField* field = FindFTSField(name)) field->Unindexed = true;
}

void TSlFTSTable::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TSlFTSTable*>(source);
  // Stops before the column list would be assigned to itself.
  if (!other || other == this) return;
  FFields->Assign(other->FFields.get());
  Module = other->Module;
  Tokenize = other->Tokenize;
  MatchInfoFts3 = other->MatchInfoFts3;
  Compress = other->Compress;
  Uncompress = other->Uncompress;
  Content = other->Content;
  ContentRowId = other->ContentRowId;
  Contentless = other->Contentless;
  LanguageId = other->LanguageId;
  Order = other->Order;
  Prefix = other->Prefix;
  Detail = other->Detail;
  ColumnSizeZero = other->ColumnSizeZero;
}

void TSlFTSTable::GetModuleNames(QStringList& names) {
  names = {QStringLiteral("fts3"), QStringLiteral("fts4")};
  // The same version limit as in the constructor; if they differed, a new table could start with a
  // module this list does not offer.
  if (IsServerVersion(3, 9, 1, 0)) names << QStringLiteral("fts5");
}

void TSlFTSTable::GetDetailNames(QStringList& names) {
  // The order must stay that of TSlFTSDetail: GetDefinition and LoadDefinition both convert by
  // position.
  names = {QStringLiteral("full"), QStringLiteral("column"), QStringLiteral("none")};
}

// --- Data

QString TSlFTSTable::QualifiedName() {
  return GetDisplayName(1);
}

TSQLiteDataContainerImp& TSlFTSTable::DataContainer() {
  // The container is made without an owner and gets the table's name with each call, so a rename
  // needs no new one.
  if (!FDataContainer) FDataContainer = std::make_unique<TSQLiteDataContainerImp>(nullptr);
  return *FDataContainer;
}

void TSlFTSTable::GetSelectAllSQL(QString& text) {
  DataContainer().GetSelectAll(QualifiedName(), text);
}

void TSlFTSTable::GetDataCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langData"), QStringLiteral("Data"));
}

void TSlFTSTable::GetEmptySelectSQL(QString& text) {
  DataContainer().GetStructureSelect(QualifiedName(), text);
}

void TSlFTSTable::GetCountSQL(QString& text) {
  text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QualifiedName());
}

void TSlFTSTable::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  // GetPagedSelect takes the offset before the count, the reverse of this method's parameters.
  DataContainer().GetPagedSelect(QualifiedName(), offset, count, text);
}

void TSlFTSTable::GetDeleteAllSQL(bool, QString& text) {
  // The caller's truncate wish is ignored: the statement is the same either way.
  DataContainer().GetClearStatement(QualifiedName(), false, false, text);
}

void TSlFTSTable::GetColumnNames(QStringList& names) {
  names.clear();
  // These are the plain names in column order, not the display names used in scripts.
  for (int i = 0; i < FFields->GetCount(); ++i) names << FFields->GetItem(i)->GetName();
}
