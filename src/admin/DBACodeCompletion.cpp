/*
 * Offers names from the metadata tree to a completer. One shared walk, ForEachVisibleChild, drops
 * null, hidden and foreign items, so its callers decide only the text. FillObjects gathers schemas
 * during the walk and then calls itself for each, handing down the same top database and current
 * schema. Fields have a loop of their own, since they come from one list and also carry a
 * category.
 */
#include "DBACodeCompletion.h"

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaObject.h"
#include "MetaRoutines.h"
#include "uEditorPlugins.h"

namespace {

constexpr quint8 kFieldItem = 1;
constexpr quint8 kObjectItem = 2;

void AddItem(ICodeCompleter* completer, quint8 kind, const QString& text, const QString& description) {
  completer->AddItem(kind, text, text, description);
}

// The visible objects of every child list of the container except the saved queries.
template <typename Visit>
void ForEachVisibleChild(TMetaObject* container, Visit visit) {
  for (int i = 0; i < container->GetChildListCount(); ++i) {
    TMetaObjectList* list = container->GetChildMetaList(i);
    if (!list || list->InheritsFrom(TMetaQueries::StaticClass())) continue;
    for (int j = 0; j < list->GetCount(); ++j) {
      TVGObject* item = list->GetItem(j);
      if (!item || !item->InheritsFrom(TMetaObject::StaticClass()) || !item->IsVisible()) continue;
      visit(list, static_cast<TMetaObject*>(item));
    }
  }
}

void FillObjects(TMetaObject* container, TMetaDatabase* topDatabase, const QString& currentSchema,
                 ICodeCompleter* completer) {
  auto* database = container->InheritsFrom(TMetaDatabase::StaticClass())
                       ? static_cast<TMetaDatabase*>(container)
                       : nullptr;
  std::vector<TMetaObject*> schemas;
  ForEachVisibleChild(container, [&](TMetaObjectList* list, TMetaObject* object) {
    const QString description = object->GetActionCaption(akLocalizedTypeName);
    // The top database decides, not the container: inside a schema it is still set, so the table
    // orders is added as sales.orders.
    AddItem(completer, kObjectItem, topDatabase ? object->GetQualifiedName() : object->GetName(),
            description);
    if (topDatabase && !currentSchema.isEmpty()) {
      QString schema;
      object->GetSchemaName(schema);
      // The test for an empty name is needed because every string contains the empty one.
      if (!schema.isEmpty() && currentSchema.contains(schema))
        AddItem(completer, kObjectItem, object->GetName(), description);
    }
    // A schema is no database, so the call for it gathers no further schemas and the descent ends
    // after one level.
    if (database && database->HasNameSpaces() && list->InheritsFrom(TMetaNameSpaces::StaticClass()))
      schemas.push_back(object);
  });
  for (TMetaObject* schema : schemas) FillObjects(schema, topDatabase, currentSchema, completer);
}

}  // namespace

// The implicit schema gets a second pass with no current schema, so its objects gain no extra
// plain name. When it is the database itself the pass is skipped, or its objects would appear
// twice.
void FillObjectCompletion(TMetaObject* container, ICodeCompleter* completer) {
  if (!container || !completer) return;
  TMetaDatabase* database = container->InheritsFrom(TMetaDatabase::StaticClass())
                                ? static_cast<TMetaDatabase*>(container)
                                : nullptr;
  QString currentSchema;
  if (database) database->GetCurrentNameSpaceName(currentSchema);
  FillObjects(container, database, currentSchema, completer);
  // A server without schemas keeps its objects in the database's implicit schema, which is no
  // child list of the database: its objects are the database's own.
  if (database && !database->HasNameSpaces())
    if (TMetaObject* implicit = database->GetCurrentNameSpace(); implicit && implicit != database)
      FillObjects(implicit, database, QString(), completer);
}

void FillOwnedObjectCompletion(TMetaObject* container, TMetaObject* owner, ICodeCompleter* completer) {
  if (!container || !owner || !completer) return;
  const QString ownerName = owner->GetName();
  ForEachVisibleChild(container, [&](TMetaObjectList*, TMetaObject* object) {
    // Both names are raised to upper case because the comparison alone tells cases apart: dbo
    // matches DBO.
    if (QString::localeAwareCompare(object->GetOwner().toUpper(), ownerName.toUpper()) == 0)
      AddItem(completer, kObjectItem, object->GetName(), object->GetActionCaption(akLocalizedTypeName));
  });
}

void FillFieldCompletion(TMetaObjectList* fields, ICodeCompleter* completer) {
  if (!fields || !completer) return;
  for (int i = 0; i < fields->GetCount(); ++i) {
    TVGObject* item = fields->GetItem(i);
    // Anything but a field is skipped, which makes the cast below valid.
    if (!item || !item->InheritsFrom(TMetaField::StaticClass())) continue;
    auto* field = static_cast<TMetaField*>(item);
    QString typeText;
    field->GetTypeText(typeText);
    TCodeCompletionItem* added = completer->AddItem(kFieldItem, field->GetName(), field->GetName(),
                                                    field->GetActionCaption(akLocalizedTypeName));
    // The completer may return no item; the category is then dropped.
    if (added) added->Category = typeText;
  }
}
