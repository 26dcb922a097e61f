/*
 * Hosts a main visual query builder and one tab page for each sub-query, and connects them to the
 * metadata of a database. HookQuery gives each builder the same actions and callbacks, so columns,
 * links and drops are handled alike on every page. Tables from the dialog or a drop go through
 * AddTable, which reads the columns and adds the box; the builder's OnTableAdded then leads to
 * AutoLink, which draws foreign-key links. FAdding and FAddingContainer carry the context of that
 * call and are reset when it ends. SQL text and diagrams belong to the main query, while adding
 * tables works on the page shown.
 */
#include "fruSQLBuilder.h"

#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "GUIUtils.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "PromptService.h"
#include "fruCustomEdit.h"
#include "uDataSet.h"
#include "uLocalizer.h"
#include "uPackStrings.h"
#include "uRegistry.h"
#include "uVisualQueryBuilder.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

const QString kDiagramValue = QStringLiteral("Diagram");
// The file-dialog filter of diagram files, in the active language.
QString DiagramFilter() {
  return PackText("rsIniFiles") + QStringLiteral("|*.vqb|") + PackText("rsAllFiles") + QStringLiteral("|*.*");
}

// Restores the cursor whatever happens.
class THourGlass {
 public:
  // Qt keeps override cursors on a stack, so nested instances are fine as long as each set is
  // matched by one restore.
  THourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~THourGlass() { QApplication::restoreOverrideCursor(); }
};

QString ColumnName(TVGObject* item) {
  auto* object = dynamic_cast<TMetaObject*>(item);
  return object ? object->GetObjectName() : QString();
}

// The key's referenced table is the object (the same object, or one of the same qualified name
// where the reference was resolved apart).
bool References(TMetaForeignKey* key, TMetaObject* table) {
  TMetaObject* foreign = key->GetForeignTable();
  // For a key to sales.orders, a resolved reference matches by identity or by qualified name. An
  // unresolved one has only its text, which may be "sales.orders" or plain "orders"; both match,
  // in any letter case.
  if (foreign == table) return true;
  const QString qualified = table->GetQualifiedName();
  if (foreign) return foreign->GetQualifiedName().compare(qualified, Qt::CaseInsensitive) == 0;
  const QString name = key->GetForeignTableName();
  return name.compare(qualified, Qt::CaseInsensitive) == 0 ||
         name.compare(table->GetObjectName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

TfrmSQLBuilder::TfrmSQLBuilder(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmSQLBuilder"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcQueries = new QTabWidget(this);
  pcQueries->setObjectName(QStringLiteral("pcQueries"));
  pcQueries->setDocumentMode(true);
  pcQueries->setTabPosition(QTabWidget::South);
  // Only a query with sub-queries shows its pages.
  pcQueries->setTabBarAutoHide(true);
  layout->addWidget(pcQueries);
  FBuilder = new TVisualQueryBuilder(pcQueries);
  FBuilder->setObjectName(QStringLiteral("Builder"));
  pcQueries->addTab(FBuilder, L("langMainQuery", "Main query"));
  aAddTables = new QAction(L("langAddTables", "Add Table(s)..."), this);
  aAddTables->setToolTip(L("langAddTablesHint", "Add Table(s)"));
  aLoadDiagram = new QAction(L("langLoadDiagram", "Load diagram"), this);
  aSaveDiagram = new QAction(L("langSaveDiagram", "Save diagram"), this);
  aSaveDiagram->setEnabled(false);
  aAddSubQuery = new QAction(L("langAddSubQuery", "Add sub-query..."), this);
  connect(aAddTables, &QAction::triggered, this, [this] { AddTablesDialog(); });
  connect(aAddSubQuery, &QAction::triggered, this, [this] { AddSubQueryDialog(); });
  connect(aLoadDiagram, &QAction::triggered, this, [this] { LoadDiagram(); });
  connect(aSaveDiagram, &QAction::triggered, this, [this] { SaveDiagram(); });
  // Needs the actions created above, since HookQuery adds them to the builder. FDatabase is still
  // null at this point, so SetDatabase installs the identifier quoting later.
  HookQuery(FBuilder);
  // Sub-queries made later get the same hooks as the main query before their page appears. The tab
  // carries the alias of the box that stands for the sub-query, or the object name when there is
  // no such box.
  FBuilder->OnAddQuery = [this](TVisualQueryBuilder* query) {
    HookQuery(query);
    pcQueries->addTab(query, query->QueryTable() ? query->QueryTable()->Alias : query->objectName());
  };
}

void TfrmSQLBuilder::HookQuery(TVisualQueryBuilder* query) {
  query->addAction(aAddTables);
  query->addAction(aAddSubQuery);
  query->addAction(aLoadDiagram);
  query->addAction(aSaveDiagram);
  query->setContextMenuPolicy(Qt::ActionsContextMenu);
  if (FDatabase) {
    // The lambda holds the bare pointer, not FDatabase, so changing the database means replacing
    // QuoteName in each query, as SetDatabase does. The database must outlive these lambdas or be
    // unset first.
    TMetaDatabase* database = FDatabase;
    query->QuoteName = [database](const QString& name) { return database->QuoteIdentifier(name); };
  }
  query->SetVisualOptions(FBuilder->GetVisualOptions());
  query->OnGetTableFields = [this](const QString& name, QStringList& columns, QStringList& types) {
    GetTableFields(name, columns, types);
  };
  query->OnTableAdded = [this](TQBTableItem* table) {
    // The box is recorded before AutoLink runs. Boxes that come from SQL text or a loaded diagram
    // have no adding container and so get no entry; AutoLink looks those up by name.
    if (FAddingContainer) FContainers.insert(table, FAddingContainer);
    AutoLink(table);
  };
  // Drops the entry so that FContainers does not keep the pointer of a removed box as a key.
  query->OnTableRemoved = [this](TQBTableItem* table) { FContainers.remove(table); };
  query->OnDragOver = [this](const QMimeData* data) { return CanAcceptDrop(data); };
  query->OnDragDrop = [this](const QMimeData* data, const QPointF& point) { DropTables(data, point); };
}

TVisualQueryBuilder* TfrmSQLBuilder::ActiveQuery() const {
  auto* query = qobject_cast<TVisualQueryBuilder*>(pcQueries->currentWidget());
  // Falls back to the main query when the current page is not a builder, so callers need no null
  // check.
  return query ? query : FBuilder;
}

QString TfrmSQLBuilder::CurrentQuerySQL() const {
  return ActiveQuery()->GetSQL();
}

bool TfrmSQLBuilder::CurrentQueryHasNoTables() const {
  return ActiveQuery()->TableCount() == 0;
}

void TfrmSQLBuilder::SetVisualOptions(const TQBVisualOptions& options) {
  for (TVisualQueryBuilder* query : FBuilder->Queries()) query->SetVisualOptions(options);
}

TfrmSQLBuilder::~TfrmSQLBuilder() = default;

void TfrmSQLBuilder::SetDatabase(TMetaDatabase* database) {
  FDatabase = database;
  for (TVisualQueryBuilder* query : FBuilder->Queries()) {
    if (database)
      query->QuoteName = [database](const QString& name) { return database->QuoteIdentifier(name); };
    else
      query->QuoteName = nullptr;
  }
}

QString TfrmSQLBuilder::GetSQL() const {
  return FBuilder->GetSQL();
}

void TfrmSQLBuilder::SetSQL(const QString& sql) {
  FBuilder->SetSQL(sql);
}

void TfrmSQLBuilder::Clear() {
  FBuilder->Clear();
}

bool TfrmSQLBuilder::IsParsed() const {
  return FBuilder->IsParsed();
}

bool TfrmSQLBuilder::HasNoTables() const {
  // Counts the boxes of the main query whichever page is shown; CurrentQueryHasNoTables asks the
  // page in front.
  return FBuilder->TableCount() == 0;
}

void TfrmSQLBuilder::SetOnParserError(std::function<void(const QString&, int)> handler) {
  FBuilder->OnParserError = std::move(handler);
}

void TfrmSQLBuilder::RestoreDiagram(const QString& key) {
  try {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key)) return;
    const QString text = registry.ReadString(kDiagramValue);
    if (!text.isEmpty()) FBuilder->LoadFromText(text);
  } catch (const Exception&) {
    // A damaged stored diagram leaves the builder as it is.
  }
}

void TfrmSQLBuilder::StoreDiagram(const QString& key) {
  try {
    TRegistry registry;
    if (!registry.OpenKey(key, true)) return;
    registry.WriteString(kDiagramValue, FBuilder->SaveToText());
  } catch (const Exception&) {
    // Losing the stored picture is no reason to keep a window from closing.
  }
}

bool TfrmSQLBuilder::LoadDiagram() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = L("langLoadDiagram", "Load diagram");
  request.Filter = DiagramFilter();
  request.DefaultExtension = QStringLiteral("qbd");
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  // Replaces the main query's diagram even when a sub-query page is in front. Unlike
  // RestoreDiagram, this catches nothing, so an error while loading reaches the caller.
  FBuilder->LoadFromFile(request.FileName);
  return true;
}

bool TfrmSQLBuilder::SaveDiagram() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = L("langSaveDiagramAs", "Save diagram as");
  request.Filter = DiagramFilter();
  request.DefaultExtension = QStringLiteral("qbd");
  request.OverwritePrompt = true;
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  FBuilder->SaveToFile(request.FileName);
  return true;
}

void TfrmSQLBuilder::AddTablesDialog() {
  // A manager set through SetFormManager takes precedence over the program's own. Without a usable
  // manager or a database the action quietly does nothing.
  TDBAFormManager* manager = FFormManager ? FFormManager : dynamic_cast<TDBAFormManager*>(GetFormManager());
  if (!manager || !FDatabase) return;
  TVGObjectList chosen;
  // The list only borrows the metadata objects, so they survive when it goes out of scope.
  chosen.SetOwnsItems(false);
  // The lists offered are read anew: tables made since the database was opened are offered too.
  if (!manager->SelectSchemaObjects(FDatabase, {TMetaTable::ClassRef(), TMetaView::ClassRef()}, &chosen, 0, 1))
    return;
  QApplication::processEvents();
  for (int i = 0; i < chosen.GetCount(); ++i)
    if (auto* object = dynamic_cast<TMetaObject*>(chosen.GetItem(i))) AddTable(object);
}

TVisualQueryBuilder* TfrmSQLBuilder::AddSubQueryDialog() {
  TVisualQueryBuilder* query = ActiveQuery();
  // The smallest "sqN" no table of the query is named or aliased by.
  int number = 1;
  while (query->FindTable(QStringLiteral("sq%1").arg(number))) ++number;
  QString alias = QStringLiteral("sq%1").arg(number);
  if (!InputQuery(L("langAddSubQuery", "Add sub-query..."), L("langSubQueryAlias", "Alias of the sub-query:"), alias))
    return nullptr;
  alias = alias.trimmed();
  if (alias.isEmpty()) return nullptr;
  // The user may have typed over the proposed alias, so the final text is checked again.
  if (query->FindTable(alias)) {
    ShowErrorMessage(L("langAliasInUse", "The query already has a table named \"%s\".").replace(QStringLiteral("%s"), alias));
    return nullptr;
  }
  TQBTableItem* table = query->AddSubQuery(alias);
  // A tab widget can only switch to a widget that is already one of its pages, so this relies on
  // OnAddQuery having added the page during AddSubQuery.
  pcQueries->setCurrentWidget(table->SubQuery);
  return table->SubQuery;
}

void TfrmSQLBuilder::FillFields(TMetaObject* container, QStringList& columns, QStringList& types) {
  columns.clear();
  types.clear();
  try {
    if (auto* fields = dynamic_cast<TMetaFieldContainer*>(container)) {
      // Fields already read are reused; the server is asked only when the list is absent or not
      // yet refreshed.
      if (!fields->GetFields() || !fields->GetFields()->IsRefreshed()) fields->RefreshFields(rfList);
      if (TMetaObjectList* list = fields->GetFields())
        for (int i = 0; i < list->GetCount(); ++i) {
          const QString name = ColumnName(list->GetItem(i));
          if (name.isEmpty()) continue;
          QString type;
          // The type is read before either list grows, so an exception here leaves columns and
          // types the same length.
          if (auto* field = dynamic_cast<TMetaField*>(list->GetItem(i))) field->GetTypeText(type);
          columns << name;
          types << type;
        }
    }
  } catch (const Exception&) {
    // What could be read stays; the "*" rule below covers a table without readable columns.
  }
  if (columns.isEmpty()) {
    columns << QStringLiteral("*");
    // "*" has no type. The lists now differ in length, one against none, which is how AddTable
    // knows to skip SetColumnTypes.
    types.clear();
  }
}

TQBTableItem* TfrmSQLBuilder::AddTable(TMetaObject* container, qreal x, qreal y) {
  if (!container) return nullptr;
  THourGlass wait;
  // Marks a table added by this method. AutoLink does nothing without it, so boxes created while
  // SQL is parsed or a diagram is loaded get no extra links.
  FAdding = true;
  TQBTableItem* table = nullptr;
  try {
    QStringList columns;
    QStringList types;
    FillFields(container, columns, types);
    TMetaDatabase* database = container->GetDatabase();
    // Quoted from its schema and name: the joined display name would split again at a dot inside.
    QString name = container->GetDisplayName(1);
    // A table of another database of the server is named through its database.
    if (database && FDatabase && database != FDatabase)
      name = FDatabase->QuoteIdentifier(database->GetObjectName()) + QLatin1Char('.') + name;
    // A table the diagram has already comes again under an alias of its own (a self-join): two
    // boxes of one name would be one name twice in the FROM clause.
    QString alias;
    // With Orders already in the query, the second box gets the alias Orders_2 and the third
    // Orders_3, as the loop passes over aliases in use.
    if (ActiveQuery()->FindTable(name))
      for (int number = 2; alias.isEmpty() || ActiveQuery()->FindTable(alias); ++number)
        alias = QStringLiteral("%1_%2").arg(container->GetObjectName()).arg(number);
    // Set only around the builder's AddTable, because OnTableAdded reads it during that call to
    // learn which object the new box stands for.
    FAddingContainer = container;
    table = ActiveQuery()->AddTable(name, columns, alias);
    FAddingContainer = nullptr;
    if (table && types.size() == columns.size()) ActiveQuery()->SetColumnTypes(table, types);
    // A zero in either coordinate counts as no position given, and the builder's own placement
    // stands.
    if (table && x != 0 && y != 0) ActiveQuery()->SetTablePosition(table, x, y);
  } catch (...) {
    // Both markers are cleared before the exception goes on; left set, they would make later boxes
    // look as if they were added for this container.
    FAdding = false;
    FAddingContainer = nullptr;
    throw;
  }
  FAdding = false;
  return table;
}

TMetaObject* TfrmSQLBuilder::FindFieldContainer(const QString& name) {
  TMetaObject* found = TfrmCustomEdit::FindFieldContainer(FDatabase, name);
  // An object that is found but has no columns of its own counts as not found.
  return dynamic_cast<TMetaFieldContainer*>(found) ? found : nullptr;
}

void TfrmSQLBuilder::GetTableFields(const QString& name, QStringList& columns, QStringList& types) {
  THourGlass wait;
  columns.clear();
  types.clear();
  // The metadata model comes first because it also supplies types; the query below yields names
  // only, so types stays empty on that path.
  if (TMetaObject* container = FindFieldContainer(name)) {
    FillFields(container, columns, types);
    return;
  }
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  if (host && host->GetConnection()) {
    try {
      auto dataset = host->GetConnection()->CreateDataset();
      // The condition is never true, so no rows come back, yet the result still describes its
      // columns.
      dataset->SetSQLText(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(FDatabase->QuoteQualifiedName(name)));
      dataset->Execute(emOpen);
      dataset->CheckError();
      for (int i = 0; i < dataset->GetFieldCount(); ++i) columns << dataset->GetField(i)->FieldName();
      dataset->Close();
    } catch (const Exception&) {
      // The table stays with the "*" column.
    }
  }
  if (columns.isEmpty()) columns << QStringLiteral("*");
}

void TfrmSQLBuilder::LinkForeignKeys(TVisualQueryBuilder* query, TMetaObject* from, TQBTableItem* fromTable,
                                     TMetaObject* to, TQBTableItem* toTable) {
  auto* table = dynamic_cast<TMetaTable*>(from);
  // Only tables have foreign keys to follow: a view or an unknown object as the source ends here,
  // as does a missing target.
  if (!table || !to) return;
  try {
    if (!table->GetForeignKeys() || !table->GetForeignKeys()->IsRefreshed()) table->RefreshForeignKeys(rfList);
  } catch (const Exception&) {
    return;
  }
  TMetaObjectList* keys = table->GetForeignKeys();
  if (!keys) return;
  for (int i = 0; i < keys->GetCount(); ++i) {
    auto* key = dynamic_cast<TMetaForeignKey*>(keys->GetItem(i));
    if (!key || !References(key, to)) continue;
    TMetaForeignKeyParts* parts = key->GetColumns();
    if (!parts || parts->GetCount() == 0) continue;
    // The first column pair stands for the key.
    auto* part = dynamic_cast<TMetaForeignKeyPart*>(parts->GetItem(0));
    if (!part) continue;
    QString referenced = part->GetReferencedFieldName();
    if (referenced.isEmpty()) {
      // Some servers list a key's referenced columns by number only; writing the key's
      // definition completes their names.
      try {
        QString definition;
        key->GetDefinition(definition);
      } catch (const Exception&) {
      }
      referenced = part->GetReferencedFieldName();
    }
    // Both ends must be columns the boxes list, so a box holding only "*" gets no link. The link
    // runs from the referenced column to the key column, for example customers.id to
    // orders.customer_id.
    if (fromTable->Columns.contains(part->GetColumnName()) && toTable->Columns.contains(referenced))
      query->AddLink(toTable, referenced, fromTable, part->GetColumnName());
  }
}

void TfrmSQLBuilder::AutoLink(TQBTableItem* table) {
  if (!FAutoLink || !FAdding) return;
  TMetaObject* added = FAddingContainer;
  if (!added) return;
  // The table's own query: links stay within one diagram.
  TVisualQueryBuilder* query = nullptr;
  // The builder does not pass its query with the event, so the box is searched for in the main
  // query and all sub-queries.
  for (TVisualQueryBuilder* candidate : FBuilder->Queries())
    for (int i = 0; i < candidate->TableCount() && !query; ++i)
      if (candidate->Table(i) == table) query = candidate;
  if (!query) return;
  for (int i = 0; i < query->TableCount(); ++i) {
    TQBTableItem* other = query->Table(i);
    // The new box is not compared with itself, and a sub-query box has no metadata object whose
    // keys could be followed.
    if (other == table || other->SubQuery) continue;
    TMetaObject* otherObject = FContainers.value(other);
    if (!otherObject) otherObject = FindFieldContainer(other->Name);
    // The new table's keys to the tables there, then theirs to the new one. A table added again
    // (a self-join) is linked once, from the box there to the new one: its key both ways would
    // ask for rows that refer to each other.
    const bool same = otherObject && (otherObject == added || (otherObject->GetDatabase() == added->GetDatabase() &&
                                                               otherObject->GetQualifiedName() == added->GetQualifiedName()));
    // With employees.manager_id referring to employees.id, adding employees again skips this call,
    // and the next one links the new box's id to the existing box's manager_id.
    if (!same) LinkForeignKeys(query, added, table, otherObject, other);
    LinkForeignKeys(query, otherObject, other, added, table);
  }
}

bool TfrmSQLBuilder::CanAcceptDrop(const QMimeData* data) {
  auto* drag = qobject_cast<const TDragVGObject*>(data);
  if (!drag || !FDatabase) return false;
  TVGLinkList* links = const_cast<TDragVGObject*>(drag)->GetObjects();
  bool hasContainer = false;
  for (int i = 0; i < links->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaObject*>(links->GetObject(i));
    if (!object) continue;
    TMetaDatabase* database = object->GetDatabase();
    // One object from a foreign database refuses the whole drop, unless cross-database queries are
    // supported and both databases share a server. Objects without a database pass this test.
    if (database && database != FDatabase &&
        !(FDatabase->SupportsCrossDatabaseQueries() && database->GetServer() == FDatabase->GetServer()))
      return false;
    // At least one object must have columns; others may be dragged along, and DropTables skips
    // them.
    hasContainer = hasContainer || dynamic_cast<TMetaFieldContainer*>(object) != nullptr;
  }
  return hasContainer;
}

void TfrmSQLBuilder::DropTables(const QMimeData* data, const QPointF& point) {
  // Checks again at the drop itself, which also guarantees that the cast below succeeds.
  if (!CanAcceptDrop(data)) return;
  TVGLinkList* links = const_cast<TDragVGObject*>(qobject_cast<const TDragVGObject*>(data))->GetObjects();
  QPointF at = point;
  for (int i = 0; i < links->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaFieldContainer*>(links->GetObject(i));
    if (!object) continue;
    AddTable(object, at.x(), at.y());
    // Three tables dropped at (100, 50) land at (100, 50), (120, 70) and (140, 90); skipped
    // objects do not move the point.
    at += QPointF(20, 20);
  }
}
