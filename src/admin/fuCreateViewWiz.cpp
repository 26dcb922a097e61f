/*
 * Builds the SELECT text of a new view from choices made in the wizard instead of having the user
 * type it. The constructor adds two pages to the base wizard: one collects fields from tables and
 * views, the other collects conditions on the columns of those tables. Entering the filter page
 * runs PrepareFilter, which loads columns and foreign keys and refills the view's column list. At
 * Ready, BeforeCreate calls GenerateViewSQL, which picks a main table, links the others to it
 * through foreign keys, adds the conditions and stores the text in the view. Rows of the condition
 * grid refer to FFilterColumns by position, so the two must be rebuilt together.
 */
#include "fuCreateViewWiz.h"

#include "DBABehaviourManager.h"
#include "DBAWindowRegistry.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "VGMisc.h"
#include "WizardPageControl.h"
#include "fruAddFields.h"
#include "fruSelectMetaObject.h"
#include "uException.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The table or view that owns the field; null for a null field or for a parent that is not a field
// container.
TMetaFieldContainer* ContainerOf(TMetaField* field) {
  return field ? dynamic_cast<TMetaFieldContainer*>(field->GetParentObject()) : nullptr;
}

// The key references the table: by the object it resolved to, else by its name.
bool References(TMetaForeignKey* key, TMetaFieldContainer* table) {
  if (TMetaObject* foreign = key->GetForeignTable()) return foreign == table;
  // Reached only when the key has no resolved table. The stored name may come with or without its
  // schema and in any letter case, so "ORDERS" matches a table named "orders".
  const QString name = key->GetForeignTableName();
  return !name.isEmpty() && (name.compare(table->GetName(), Qt::CaseInsensitive) == 0 ||
                             name.compare(table->GetQualifiedName(), Qt::CaseInsensitive) == 0);
}

// Grid positions shared by the constructor, PrepareFilter, AddCondition and GetFilterText; they
// must follow the order of the header labels.
enum { kColumnColumn = 0, kOperatorColumn = 1, kValueColumn = 2 };

}  // namespace

TfmCreateViewWiz::TfmCreateViewWiz(QWidget* owner) : TfmCreateMetaObjectWizard(owner) {
  setObjectName(QStringLiteral("fmCreateViewWiz"));

  chGenerateWhere = new QCheckBox(Localized("langGenerateWhereClauses", "Generate WHERE clauses instead of JOINs"), tsBegin);
  chGenerateWhere->setObjectName(QStringLiteral("chGenerateWhere"));
  // The cast holds only while the base class lays out its first page with a QVBoxLayout. The
  // number is the position among the items already there.
  static_cast<QVBoxLayout*>(tsBegin->layout())->insertWidget(3, chGenerateWhere);

  // The fields page: the table or view the fields come from, and the fields chosen so far.
  tsFields = new QWidget;
  tsFields->setObjectName(QStringLiteral("tsFields"));
  auto* fields = new QVBoxLayout(tsFields);
  fields->setContentsMargins(6, 4, 0, 0);
  auto* basedOnRow = new QHBoxLayout;
  auto* basedOnLabel = new QLabel(Localized("langBasedOn", "Based on"), tsFields);
  basedOnLabel->setObjectName(QStringLiteral("laBasedOn"));
  frmBasedOn = CreateFrame<TfrmSelectMetaObject>(tsFields);
  frmBasedOn->setObjectName(QStringLiteral("frmBasedOn"));
  frmBasedOn->setMinimumHeight(24);
  basedOnRow->addWidget(basedOnLabel);
  basedOnRow->addWidget(frmBasedOn, 1);
  fields->addLayout(basedOnRow);
  frmFields = CreateFrame<TfrmAddFields>(tsFields);
  frmFields->setObjectName(QStringLiteral("frmFields"));
  fields->addWidget(frmFields, 1);
  // Goes in front of the options page. GetPageComments depends on the resulting page order.
  pcWizard->InsertPage(tsFields, QStringLiteral("Fields"), tsOptions);

  // The filter page: conditions on the columns of the tables involved, joined with AND.
  tsWhere = new QWidget;
  tsWhere->setObjectName(QStringLiteral("tsWhere"));
  auto* where = new QVBoxLayout(tsWhere);
  where->setContentsMargins(6, 4, 0, 0);
  cxFilter = new QTableWidget(0, 3, tsWhere);
  cxFilter->setObjectName(QStringLiteral("cxFilter"));
  cxFilter->setHorizontalHeaderLabels({Localized("langColumn", "Column"), Localized("langCondition", "Condition"),
                                       Localized("langValue", "Value")});
  cxFilter->horizontalHeader()->setSectionResizeMode(kColumnColumn, QHeaderView::Stretch);
  cxFilter->horizontalHeader()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
  cxFilter->verticalHeader()->hide();
  cxFilter->setSelectionBehavior(QAbstractItemView::SelectRows);
  where->addWidget(cxFilter, 1);
  auto* buttons = new QHBoxLayout;
  buAddCondition = new QPushButton(Localized("langAddCondition", "&Add condition"), tsWhere);
  buAddCondition->setObjectName(QStringLiteral("buAddCondition"));
  buRemoveCondition = new QPushButton(Localized("langRemoveCondition", "&Remove condition"), tsWhere);
  buRemoveCondition->setObjectName(QStringLiteral("buRemoveCondition"));
  buttons->addWidget(buAddCondition);
  buttons->addWidget(buRemoveCondition);
  buttons->addStretch();
  where->addLayout(buttons);
  pcWizard->InsertPage(tsWhere, QStringLiteral("Where"), tsSubitems);
  connect(buAddCondition, &QPushButton::clicked, this, [this] {
    // AddCondition preselects the column at index 0, so there must be at least one to offer.
    if (!FFilterColumns.empty()) AddCondition(0, QStringLiteral("="), QString());
  });
  connect(buRemoveCondition, &QPushButton::clicked, this, [this] {
    // The current row is -1 when nothing is selected. Removing a row also removes the cell widgets
    // in it.
    if (cxFilter->currentRow() >= 0) cxFilter->removeRow(cxFilter->currentRow());
  });

  // An object that is not a field container arrives as null, which empties the field frame.
  frmBasedOn->OnSelect = [this](TfrmSelectMetaObject*, TVGObject* object) {
    BasedOnChanged(dynamic_cast<TMetaFieldContainer*>(object));
  };
  // Next depends on the number of chosen fields, so the buttons are worked out again after each
  // change.
  frmFields->OnSelectionChanged = [this](TfrmAddFields*) { UpdateWizardButtons(); };
}

TfmCreateViewWiz::~TfmCreateViewWiz() = default;

// Null while there is no new object or when it is not a view; the methods that build the view test
// for this first.
TMetaView* TfmCreateViewWiz::GetView() const {
  return dynamic_cast<TMetaView*>(GetNewObject());
}

QStringList TfmCreateViewWiz::GetPageComments() {
  // One text per page in page order. The second and the fourth belong to the pages the constructor
  // inserts, so moving a page means moving its text too.
  return {Localized("langSpecifyNameForNewObject", "Specify the name for a new %s"),
          Localized("langSelectViewFields", "Select fields to include in the view"),
          Localized("langSpecifyObjectOptions", "Specify %s options"),
          Localized("langSpecifyWhereCondition", "Specify the WHERE condition"),
          Localized("langEditObjectSubitems", "Edit %s subitems"),
          Localized("langNewObjectIsReady", "New %s is ready to be created")};
}

bool TfmCreateViewWiz::UseJoins() const {
  return !chGenerateWhere->isChecked();
}

// The base step comes first because SetupFieldsPage needs the database and the new view, and
// returns at once without them.
void TfmCreateViewWiz::AttachNewObjectToRoot() {
  TfmCreateMetaObjectWizard::AttachNewObjectToRoot();
  SetupFieldsPage();
}

void TfmCreateViewWiz::UpdateForObject() {
  TfmCreateMetaObjectWizard::UpdateForObject();
  TMetaDatabase* database = GetDatabase();
  const bool choice = database && database->AllowsJoinsInWhere();
  // When the database offers the choice, the box is enabled and starts unchecked, so joins are the
  // default. Otherwise it is locked as checked and UseJoins returns false. Each call resets what
  // the user had set here.
  chGenerateWhere->setEnabled(choice);
  // Where the server knows no joins the conditions go to WHERE.
  chGenerateWhere->setChecked(!choice);
}

// FillViewFields clears and refills the view's field list, so anything edited there by hand would
// be lost.
bool TfmCreateViewWiz::AcceptSubItemList(TVGObjectList* list) {
  // The view's columns come from the chosen fields, not from the sub-items page.
  if (TMetaView* view = GetView())
    if (list == view->GetFields()) return false;
  return TfmCreateMetaObjectWizard::AcceptSubItemList(list);
}

bool TfmCreateViewWiz::CanLeaveActivePage() {
  QWidget* page = pcWizard->GetActivePage();
  // A view needs at least one column, so Next waits for the first chosen field.
  if (page == tsFields) return frmFields->GetSelectedCount() > 0;
  // Conditions are optional, and their values are checked only when GetFilterText builds the text.
  if (page == tsWhere) return true;
  return TfmCreateMetaObjectWizard::CanLeaveActivePage();
}

// Runs each time the new object is attached to a root, so the parts that depend on the root or on
// the view are set again, while the class list and the filter are installed once.
void TfmCreateViewWiz::SetupFieldsPage() {
  TMetaDatabase* database = GetDatabase();
  TMetaView* view = GetView();
  if (!database || !view) return;
  frmFields->SetQualifiedNames(true);
  // Drops the container of the previous root. It also lets the test at the end of this method tell
  // whether selecting the first object has already filled the frame.
  frmFields->SetContainer(nullptr);
  if (!FFieldsPageReady) {
    FFieldsPageReady = true;
    frmBasedOn->ClearObjectClasses();
    frmBasedOn->AddObjectClass(TMetaTable::ClassRef());
    frmBasedOn->AddObjectClass(TMetaView::ClassRef());
    frmBasedOn->SetObjectFilter([this](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
      TVGEnvironmentInfo* info = GetEnvironmentInfo();
      // The new object is looked up at each call, so the filter installed once stays right when
      // the wizard makes another view. Without environment info everything but the new object is
      // accepted.
      accept = object != GetNewObject() && (!info || info->IsObjectShown(object));
    });
  }
  frmBasedOn->GetExcludedObjects().clear();
  frmBasedOn->GetExcludedObjects() << view;
  frmBasedOn->SetRootObject(database);
  // The first table of the schema, else its first view (never the new one).
  TVGObject* context = GetSchemaContext() ? static_cast<TVGObject*>(GetSchemaContext()) : GetContainer();
  TVGObject* first = nullptr;
  if (context) {
    if (TVGObjectList* tables = context->FindChildListByItemClass(TMetaTable::ClassRef(), true)) {
      // An unread list would look empty, and the wizard would wrongly fall through to the views.
      if (auto* meta = dynamic_cast<TMetaObjectList*>(tables); meta && !meta->IsRefreshed())
        meta->Refresh(rfList, TMetadataFilter());
      first = tables->GetFirstItem(true);
    }
    if (!first)
      if (TVGObjectList* views = context->FindChildListByItemClass(TMetaView::ClassRef(), true))
        for (int i = 0; i < views->GetCount() && !first; ++i)
          if (views->GetItem(i) != view) first = views->GetItem(i);
  }
  if (first) {
    frmBasedOn->SetSelectedObject(first);
    // Selecting may already have called BasedOnChanged through OnSelect; the comparison avoids
    // filling the frame a second time and covers the case where no event came.
    if (frmFields->GetContainer() != first) BasedOnChanged(dynamic_cast<TMetaFieldContainer*>(first));
  }
}

void TfmCreateViewWiz::BasedOnChanged(TMetaFieldContainer* container) {
  if (container && container->GetFields()) {
    auto* fields = dynamic_cast<TMetaObjectList*>(container->GetFields());
    // The fields are read before the frame gets the container, so that it has something to list.
    // The behaviour manager does the reading when there is one, else the list refreshes itself.
    if (fields && !fields->IsRefreshed()) {
      TDBAFormManager* manager = GetDBAFormManager();
      if (TDBABehaviourManager* behaviour = manager ? manager->GetCreateWizardBehaviourManager() : nullptr)
        behaviour->RefreshListAll(fields);
      else
        fields->Refresh(rfList, TMetadataFilter());
    }
  }
  frmFields->SetContainer(container);
  UpdateWizardButtons();
}

// Lists each source table once, in the order of its first chosen field: fields a.x, b.y, a.z give
// a, b. That order decides the fallback main table and the order of the FROM clause.
std::vector<TMetaFieldContainer*> TfmCreateViewWiz::SelectedTables() const {
  std::vector<TMetaFieldContainer*> tables;
  for (int i = 0; i < frmFields->GetSelectedCount(); ++i) {
    TMetaFieldContainer* table = ContainerOf(frmFields->GetSelectedField(i));
    if (table && std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
  }
  return tables;
}

void TfmCreateViewWiz::FillViewFields() {
  TMetaView* view = GetView();
  if (!view || !view->GetFields()) return;
  TMetaObjectList* viewFields = view->GetFields();
  // Rebuilt from nothing on each call, so going back and choosing other fields leaves no old
  // columns behind.
  viewFields->Clear();
  for (int i = 0; i < frmFields->GetSelectedCount(); ++i) {
    TMetaField* field = frmFields->GetSelectedField(i);
    if (!field) continue;
    QString name = field->GetName();
    // Each try starts from the original name, so three fields named id become id, id_1 and id_2.
    for (int n = 1; viewFields->FindByName(name); ++n) name = field->GetName() + u'_' + QString::number(n);
    auto* column = static_cast<TMetaField*>(viewFields->AddNew());
    column->SetObjectName(name);
  }
}

// Rebuilds the offered columns for the tables now chosen and puts the earlier conditions back. It
// saves them as text first, because the rows and the column indexes they use are about to go.
void TfmCreateViewWiz::PrepareFilter() {
  // Conditions typed before stay when their column is still offered.
  QStringList kept;
  for (int row = 0; row < cxFilter->rowCount(); ++row) {
    auto* column = qobject_cast<QComboBox*>(cxFilter->cellWidget(row, kColumnColumn));
    auto* operation = qobject_cast<QComboBox*>(cxFilter->cellWidget(row, kOperatorColumn));
    auto* value = qobject_cast<QLineEdit*>(cxFilter->cellWidget(row, kValueColumn));
    if (column && operation && value)
      kept << column->currentText() + u'\n' + operation->currentText() + u'\n' + value->text();
  }
  cxFilter->setRowCount(0);
  FFilterColumns.clear();
  FillViewFields();
  for (TMetaFieldContainer* table : SelectedTables()) {
    if (auto* fields = dynamic_cast<TMetaObjectList*>(table->GetFields()); fields && !fields->IsRefreshed())
      table->RefreshFields(rfList);
    // ChooseMainTable and JoinCondition read these lists without loading them, so the keys have to
    // be fetched here.
    if (auto* meta = dynamic_cast<TMetaTable*>(table); meta && meta->SupportsForeignKeys() && meta->GetForeignKeys())
      meta->GetForeignKeys()->Refresh(10, TMetadataFilter());
    TMetaObjectList* fields = table->GetFields();
    for (int i = 0; fields && i < fields->GetCount(); ++i) {
      auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
      if (!field) continue;
      // The quoted name goes into the statement; the plain "table.field" label is what the user
      // sees and what kept conditions are matched by.
      FFilterColumns.push_back({field, QuotedFieldName(field), table->GetName() + u'.' + field->GetName()});
    }
  }
  for (const QString& condition : kept) {
    // There are always three parts, since split keeps an empty value as an empty last part. A
    // condition whose label is no longer offered is dropped.
    const QStringList parts = condition.split(u'\n');
    for (int i = 0; i < GetFilterColumnCount(); ++i)
      if (FFilterColumns[i].Label == parts[0]) {
        AddCondition(i, parts[1], parts[2]);
        break;
      }
  }
}

// The "IS " prefix marks an operator without a value, both for the edit box and for GetFilterText;
// a new operator of that sort must start the same way.
QStringList TfmCreateViewWiz::Operators() {
  return {QStringLiteral("="),    QStringLiteral("<>"),   QStringLiteral("<"),
          QStringLiteral("<="),   QStringLiteral(">"),    QStringLiteral(">="),
          QStringLiteral("LIKE"), QStringLiteral("NOT LIKE"), QStringLiteral("IS NULL"),
          QStringLiteral("IS NOT NULL")};
}

QString TfmCreateViewWiz::GetFilterColumnLabel(int index) const {
  return index >= 0 && index < GetFilterColumnCount() ? FFilterColumns[index].Label : QString();
}

// The column argument is an index into FFilterColumns, and the combo box is filled in the same
// order, so its current index leads back to the same entry.
void TfmCreateViewWiz::AddCondition(int column, const QString& operation, const QString& value) {
  const int row = cxFilter->rowCount();
  cxFilter->insertRow(row);
  auto* columns = new QComboBox(cxFilter);
  for (const TFilterColumn& offered : FFilterColumns) columns->addItem(offered.Label);
  columns->setCurrentIndex(column);
  auto* operations = new QComboBox(cxFilter);
  operations->addItems(Operators());
  operations->setCurrentText(operation);
  auto* edit = new QLineEdit(value, cxFilter);
  // The edit is the context object of the connection, so the connection ends when the row's
  // widgets are destroyed.
  const auto valueNeeded = [operations, edit] { edit->setEnabled(!operations->currentText().startsWith("IS ")); };
  connect(operations, &QComboBox::currentTextChanged, edit, valueNeeded);
  // The operator was set before the signal was connected, so the starting state has to be applied
  // by hand.
  valueNeeded();
  cxFilter->setCellWidget(row, kColumnColumn, columns);
  cxFilter->setCellWidget(row, kOperatorColumn, operations);
  cxFilter->setCellWidget(row, kValueColumn, edit);
  cxFilter->setCurrentCell(row, kValueColumn);
}

// Turns the grid into conditions joined by AND, or an empty string when there are none. It throws
// when a numeric column is compared with something that is not a number.
QString TfmCreateViewWiz::GetFilterText() {
  TMetaDatabase* database = GetDatabase();
  QStringList conditions;
  for (int row = 0; row < cxFilter->rowCount(); ++row) {
    auto* column = qobject_cast<QComboBox*>(cxFilter->cellWidget(row, kColumnColumn));
    auto* operation = qobject_cast<QComboBox*>(cxFilter->cellWidget(row, kOperatorColumn));
    auto* edit = qobject_cast<QLineEdit*>(cxFilter->cellWidget(row, kValueColumn));
    if (!column || !operation || !edit || column->currentIndex() < 0 || column->currentIndex() >= GetFilterColumnCount())
      continue;
    const TFilterColumn& offered = FFilterColumns[column->currentIndex()];
    const QString op = operation->currentText();
    if (!Operators().contains(op)) continue;
    if (op.startsWith(QStringLiteral("IS "))) {
      conditions << offered.QuotedName + u' ' + op;
      continue;
    }
    const QString value = edit->text();
    QString literal;
    TMetaDataType* type = offered.Field->GetDataType();
    // LIKE compares patterns, so its value is written as a string even for a numeric column.
    const bool numeric = type && type->IsNumericType() && !op.contains(QStringLiteral("LIKE"));
    if (numeric) {
      bool isNumber = false;
      const QString trimmed = value.trimmed();
      trimmed.toDouble(&isNumber);
      // Numbers go into the statement unquoted, hence two checks. "12abc" fails the conversion;
      // "inf" converts but fails the character test; "-1.5e3" passes both. An empty value is
      // refused as well.
      if (!isNumber || trimmed.contains(QRegularExpression(QStringLiteral("[^0-9.eE+-]"))))
        throw EInvalidArgument(Localized("langFilterValueNotNumber", "The value '%1' of the condition on %2 is not a number.")
                                   .arg(value, offered.Label));
      literal = trimmed;
    } else {
      // The surrounding quotes are added here and the content is escaped separately. Without a
      // database quotes are doubled: O'Brien becomes 'O''Brien'.
      literal = u'\'' + (database ? database->QuoteStringLiteral(value) : QString(value).replace(u'\'', QStringLiteral("''"))) + u'\'';
    }
    conditions << offered.QuotedName + u' ' + op + u' ' + literal;
  }
  return conditions.join(QStringLiteral("\r\n  AND "));
}

// ---- the statement ----

QString TfmCreateViewWiz::QuotedName(TMetaFieldContainer* container) {
  // From the schema and the name the table holds: its joined display name would split again at a
  // dot inside either.
  return container->GetDisplayName(1);
}

// Qualified by its container so that equal column names in several tables stay distinct. Without a
// database the field name stays unquoted.
QString TfmCreateViewWiz::QuotedFieldName(TMetaField* field) {
  TMetaFieldContainer* container = ContainerOf(field);
  TMetaDatabase* database = field->GetDatabase();
  const QString name = database ? database->QuoteIdentifier(field->GetName()) : field->GetName();
  return container ? QuotedName(container) + u'.' + name : name;
}

// Picks the table whose foreign keys reach the most other chosen tables. If orders references
// customers and products, and neither references anything, orders wins with 2. Null means that no
// chosen table references another.
TMetaTable* TfmCreateViewWiz::ChooseMainTable(const std::vector<TMetaFieldContainer*>& tables) {
  TMetaTable* best = nullptr;
  int bestCount = 0;
  for (TMetaFieldContainer* container : tables) {
    auto* table = dynamic_cast<TMetaTable*>(container);
    if (!table || !table->GetForeignKeys()) continue;
    // A set, so several keys to one table count once. Keys from a table to itself are left out.
    std::set<TMetaFieldContainer*> reached;
    for (int i = 0; i < table->GetForeignKeys()->GetCount(); ++i) {
      auto* key = dynamic_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetItem(i));
      if (!key) continue;
      for (TMetaFieldContainer* other : tables)
        if (other != table && References(key, other)) reached.insert(other);
    }
    // Strictly greater, so on a tie the table chosen earlier stays.
    if (int(reached.size()) > bestCount) {
      best = table;
      bestCount = int(reached.size());
    }
  }
  return best;
}

// Pairs the columns of main's foreign keys to the other table, as in (orders.customer_id =
// customers.id). Only keys held by main are looked at; an empty result tells FromClause that there
// is nothing to join on.
QString TfmCreateViewWiz::JoinCondition(TMetaFieldContainer* main, TMetaFieldContainer* other) {
  auto* table = dynamic_cast<TMetaTable*>(main);
  if (!table || !table->SupportsForeignKeys() || !table->GetForeignKeys()) return QString();
  QStringList conditions;
  for (int i = 0; i < table->GetForeignKeys()->GetCount(); ++i) {
    auto* key = dynamic_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetItem(i));
    if (!key || !References(key, other) || !key->GetColumns()) continue;
    // Some servers name the referenced columns by number until asked.
    key->ResolveReferencedFieldNames();
    for (int j = 0; j < key->GetColumns()->GetCount(); ++j) {
      auto* part = dynamic_cast<TMetaForeignKeyPart*>(key->GetColumns()->GetItem(j));
      if (!part) continue;
      auto* own = dynamic_cast<TMetaField*>(main->FindField(part->GetColumnName()));
      auto* referenced = dynamic_cast<TMetaField*>(other->FindField(part->GetReferencedFieldName()));
      // A pair counts only when both columns are found by name.
      if (own && referenced)
        conditions << QStringLiteral("(%1 = %2)").arg(QuotedFieldName(own), QuotedFieldName(referenced));
    }
  }
  if (conditions.isEmpty()) return QString();
  if (conditions.size() == 1) return conditions.first();
  // The outer parentheses keep the pairs of a multi-column key together wherever the caller places
  // them.
  return u'(' + conditions.join(QStringLiteral(" AND \r\n   ")) + u')';
}

// Every table but main ends up either as a join or in the comma list. With joins on, orders as
// main, customers referenced and log unrelated, the result is orders LEFT OUTER JOIN customers ON
// (...), log. With joins off it is orders, customers, log, and the key condition goes to
// whereConditions.
QString TfmCreateViewWiz::FromClause(TMetaFieldContainer* main, const std::vector<TMetaFieldContainer*>& tables,
                                     QStringList& whereConditions) const {
  QString from = QStringLiteral("FROM \r\n  ") + QuotedName(main);
  QStringList joins;
  QStringList separate;
  for (TMetaFieldContainer* other : tables) {
    if (other == main) continue;
    const QString condition = JoinCondition(main, other);
    if (UseJoins() && !condition.isEmpty()) {
      joins << QStringLiteral("LEFT OUTER JOIN ") + QuotedName(other) + QStringLiteral(" ON ") + condition;
    } else {
      if (!condition.isEmpty()) whereConditions << condition;
      separate << QuotedName(other);
    }
  }
  // Joins must directly follow the main table: JOIN binds tighter than the comma, so a comma table
  // in between would become the left side and the ON condition could not refer to main.
  for (const QString& join : joins) from += QStringLiteral("\r\n  ") + join;
  for (const QString& table : separate) from += QStringLiteral(",\r\n  ") + table;
  return from;
}

void TfmCreateViewWiz::GenerateViewSQL() {
  TMetaView* view = GetView();
  if (!view) return;
  // No columns means that the filter page has not been prepared yet. The call also loads the
  // foreign keys needed below.
  if (FFilterColumns.empty()) PrepareFilter();
  FillViewFields();
  QString selectClause, beforeFrom;
  view->GetDefinitionClause(3, selectClause);
  view->GetDefinitionClause(4, beforeFrom);
  const std::vector<TMetaFieldContainer*> tables = SelectedTables();
  if (tables.empty()) return;
  // Built before any text is put together; a bad value throws from here and the view keeps its
  // former query text.
  const QString filter = GetFilterText();
  TMetaFieldContainer* main = ChooseMainTable(tables);
  // No table references another, or the sources are views only; the first chosen one then leads
  // the FROM clause.
  if (!main) main = tables.front();

  QString select = QStringLiteral("SELECT ") + selectClause;
  QString from;
  QStringList whereConditions;
  QStringList columns;
  // With a single source the column names need no table prefix in the select list.
  if (tables.size() < 2) {
    from = QStringLiteral("FROM ") + QuotedName(main);
    TMetaDatabase* database = main->GetDatabase();
    for (int i = 0; i < frmFields->GetSelectedCount(); ++i) {
      TMetaField* field = frmFields->GetSelectedField(i);
      columns << QStringLiteral("\r\n  ") + (database ? database->QuoteIdentifier(field->GetName()) : field->GetName());
    }
  } else {
    // Columns of the same name from different tables need names of their own where the view does
    // not take its column names from its own column list.
    const bool aliases = !view->SupportsColumnList();
    QStringList names;
    TMetaDatabase* database = view->GetDatabase();
    for (int i = 0; i < frmFields->GetSelectedCount(); ++i) {
      TMetaField* field = frmFields->GetSelectedField(i);
      // Numbered in the same way and order as in FillViewFields, so a second id is called id_1
      // here too.
      QString name = field->GetName();
      for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
        name = field->GetName() + u'_' + QString::number(n);
      names << name;
      QString column = QStringLiteral("\r\n  ") + QuotedFieldName(field);
      if (aliases) column += QStringLiteral(" AS ") + (database ? database->QuoteIdentifier(name) : name);
      columns << column;
    }
    from = FromClause(main, tables, whereConditions);
  }
  // Each column starts with its own line break, so joining with a bare comma puts one column on
  // each line.
  select += columns.join(u',');

  QString where;
  if (!whereConditions.isEmpty()) {
    where = QStringLiteral("\r\nWHERE ");
    // Each condition brings its own trailing " AND ", five characters long; the last one is cut
    // off below and put back only if a filter follows.
    for (const QString& condition : whereConditions) where += QStringLiteral("\r\n  ") + condition + QStringLiteral(" AND ");
    where.chop(5);
    if (!filter.isEmpty()) where += QStringLiteral(" AND \r\n") + filter;
  } else if (!filter.isEmpty()) {
    where = QStringLiteral("\r\nWHERE \r\n") + filter;
  }
  view->SetQueryText(select + QStringLiteral("\r\n") + beforeFrom + from + where);
}

// ---- the wizard ----

void TfmCreateViewWiz::PageChanging(QWidget* newPage, bool& allow) {
  TfmCreateMetaObjectWizard::PageChanging(newPage, allow);
  // Only when the base class lets the page change; the fields may have changed since the last
  // visit, so the columns are gathered anew.
  if (allow && newPage == tsWhere) PrepareFilter();
}

// Last step before the object goes to the server. An exception while the statement is built, such
// as "abc" for a numeric column, is shown to the user and clears doContinue, so nothing is created
// and the wizard stays open.
void TfmCreateViewWiz::BeforeCreate(bool& doContinue) {
  TfmCreateMetaObjectWizard::BeforeCreate(doContinue);
  if (!doContinue) return;
  try {
    GenerateViewSQL();
  } catch (const std::exception& error) {
    ShowExceptionMessage(&error);
    doContinue = false;
  }
}

void RegisterCreateViewWizard() {
  // The name is the key under which the form manager finds this wizard, so it must equal the class
  // name its factory returns for views.
  RegisterWindowMaker<TDBAFormManager::TCreateWizardMaker>(QStringLiteral("TfmCreateViewWiz"),
                                                           &RunCreateWizard<TfmCreateViewWiz>);
}
