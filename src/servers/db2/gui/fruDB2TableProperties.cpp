/*
 * Builds and runs the property frames of tables and their relatives, buffer pools, tablespaces and
 * containers. Each constructor creates the rows of its grid; SetupRows then fills the lists that
 * depend on the object or its database, LoadProperties copies the object into the rows, and
 * SaveProperties copies the rows back. The lists have to be filled before loading, because loading
 * picks items by index or by text. Where a fixed choice is stored as a code counted from 1,
 * loading subtracts one to get the item index and saving adds one. UpdateEditableRows locks what
 * may not change, mostly according to whether the object is new.
 */
#include "fruDB2TableProperties.h"

#include "DB2Database.h"
#include "DB2Federation.h"
#include "DB2Storage.h"
#include "DB2Tables.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "ucxStyles.h"

#include <QListWidget>

namespace {

// A fixed list of the texts: only its items can be chosen.
void SetFixedItems(TcxEditorRow* row, const QStringList& items) {
  TcxEditProperties* p = row->Properties();
  p->DropDownListStyle = true;
  // Emptied first, so that a repeated call replaces the list instead of adding to it. The order of
  // the texts matters wherever the frame turns an item index into a stored code.
  p->ClearItems();
  for (const QString& item : items) p->AddItem(item);
}

// The names of the list's objects, loaded when the list never was and the database is connected
// (a database being designed offline offers what it holds).
QStringList ObjectNames(TMetaObjectList* list) {
  QStringList names;
  if (!list) return names;
  // The connection is reached through the list's parent. If the parent is not a database, or the
  // database has no host, nothing is loaded and the names already held are returned.
  auto* database = dynamic_cast<TMetaDatabase*>(list->GetParent());
  if (database && database->GetHost() && database->GetHost()->GetConnected()) LoadListIfNeeded(list);
  for (int i = 0; i < list->GetCount(); ++i) names << list->GetMetaItem(i)->GetName();
  return names;
}

// Null for a null object as well as for one whose database is not a DB2 database; the callers test
// for it and then offer no names from the database.
TDB2Database* DB2DatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TDB2Database*>(object->GetDatabase()) : nullptr;
}

// An option name or value as the frame shows it: first letter upper case, the others lower case,
// underscores as blanks.
QString OptionText(const QString& text) {
  // For example "PLAN_HINTS" becomes "plan_hints", then "plan hints", then "Plan hints". The empty
  // text is returned as it is, since it has no first character to change.
  QString shown = text.toLower().replace(u'_', u' ');
  if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
  return shown;
}

// The part the object has as the first of the kinds it is (each kind with its getter); null when
// it is none of them.
template <class Part, class... Kinds>
Part* PartOf(TMetaObject* object, Part* (Kinds::*... getters)()) {
  // The kinds are deduced from the getters' types, so a getter inherited from a base class makes
  // that base the kind tested. A null object fails every cast and gives null.
  Part* part = nullptr;
  // Run once for each getter, from left to right. A cast that fails leaves the part as it was, and
  // once a part is found the later getters are not called; a getter that returns null lets the
  // next kind have its turn.
  auto take = [&](auto* kind, auto getter) {
    if (!part && kind) part = (kind->*getter)();
  };
  (take(dynamic_cast<Kinds*>(object), getters), ...);
  return part;
}

}  // namespace

// ---- tables, materialized query tables, nicknames and views ----

TfrmDB2TableProperties::TfrmDB2TableProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  // One frame serves several kinds of object, so the rows of all of them are created here and
  // SetupRows later shows only the categories that fit the object.
  setObjectName(QStringLiteral("frmDB2TableProperties"));
  TcxVerticalGrid* g = vgProperties;
  using K = TcxEditorKind;
  vcMQTOptions = g->AddCategory(DB2FrameText("langMQTableOptions", "MQ table options"));
  vrRefreshMode = AddDB2Row(g, "langRefreshMode", "Refresh mode", K::Combo, vcMQTOptions);
  vrQueryOptimization = AddDB2Row(g, "langQueryOptimization", "Query optimization", K::Check, vcMQTOptions);
  vrMaintainedBy = AddDB2Row(g, "langMaintainedBy", "Maintained by", K::Combo, vcMQTOptions);
  vcNickNameOptions = g->AddCategory(DB2FrameText("langNickNameOptions", "Nick name options"));
  vrRemoteSchema = AddDB2Row(g, "langRemoteSchema", "Remote schema", K::Text, vcNickNameOptions);
  vrRemoteTable = AddDB2Row(g, "langRemoteTable", "Remote table", K::Text, vcNickNameOptions);
  vrServer = AddDB2Row(g, "langServer", "Server", K::Text, vcNickNameOptions);
  vrOptions1 = AddDB2Row(g, "langOptions1", "Options1", K::Text, vcNickNameOptions);
  vrOptions2 = AddDB2Row(g, "langOptions2", "Options2", K::Text, vcNickNameOptions);
  vcStorage = g->AddCategory(DB2FrameText("langStorage", "Storage"));
  vrTableSpace = AddDB2Row(g, "langTableSpace", "Tablespace", K::Combo, vcStorage);
  vrIndexTableSpace = AddDB2Row(g, "langIndexTableSpace", "Index tablespace", K::Combo, vcStorage);
  vrLongTableSpace = AddDB2Row(g, "langLongTableSpace", "Long tablespace", K::Combo, vcStorage);
  vrPartitionMode = AddDB2Row(g, "langPartitionMode", "Partition mode", K::Combo, vcStorage);
  vcTableOptions = g->AddCategory(DB2FrameText("langTableOptions", "Table options"));
  vrDataCapture = AddDB2Row(g, "langDataCapture", "Data capture", K::Combo, vcTableOptions);
  vrAppendMode = AddDB2Row(g, "langAppendMode", "Append mode", K::Check, vcTableOptions);
  vrVolatile = AddDB2Row(g, "langVolatile", "Volatile", K::Check, vcTableOptions);
  vrValueCompression = AddDB2Row(g, "langValueCompression", "Value compression", K::Check, vcTableOptions);
  vrRestrictOnDrop = AddDB2Row(g, "langRestrictOnDrop", "Restrict on drop", K::Check, vcTableOptions);
  vrNotLoggedInitially =
      AddDB2Row(g, "langNotLoggedInitially", "Not logged initially", K::Check, vcTableOptions);
  vrLockSize = AddDB2Row(g, "langLockSize", "Lock size", K::Combo, vcTableOptions);
  vcViewOptions = g->AddCategory(DB2FrameText("langViewOptions", "View options"));
  vrCheckOption = AddDB2Row(g, "langCheckOption", "Check option", K::Combo, vcViewOptions);
  vrReadOnly = AddDB2Row(g, "langReadOnly", "Read only", K::Check, vcViewOptions);
  vrValid = AddDB2Row(g, "langValid", "Valid", K::Check, vcViewOptions);
  vrQualifier = AddDB2Row(g, "langQualifier", "Qualifier", K::Text, vcViewOptions);
  vcStatistics = g->AddCategory(DB2FrameText("langStatistics", "Statistics"));
  vrStatsTime = AddDB2Row(g, "langStatsTime", "Stats time", K::Text, vcStatistics);
  vrClustered = AddDB2Row(g, "langClustered", "Clustered", K::Check, vcStatistics);
  vrConstChecked = AddDB2Row(g, "langConstChecked", "Const checked", K::Text, vcStatistics);
  vrStatus = AddDB2Row(g, "langStatus", "Status", K::Text, vcStatistics);
  vrStatisticsProfile = AddDB2Row(g, "langStatisticsProfile", "Statistics profile", K::Text, vcStatistics);
  vrCard = AddDB2Row(g, "langCard", "Card", K::Text, vcStatistics);
  vrNPages = AddDB2Row(g, "langNPages", "Number of pages on row", K::Text, vcStatistics);
  vrFPages = AddDB2Row(g, "langFPages", "Total number of pages", K::Text, vcStatistics);
  vrOverflow = AddDB2Row(g, "langOverflow", "Overflow", K::Text, vcStatistics);
  vrParents = AddDB2Row(g, "langParents", "Parents", K::Text, vcStatistics);
  vrChildren = AddDB2Row(g, "langChildren", "Children", K::Text, vcStatistics);
  vrSelfRefs = AddDB2Row(g, "langSelfRefs", "Self refs", K::Text, vcStatistics);
  vrKeyColumns = AddDB2Row(g, "langKeyColumns", "Key columns", K::Text, vcStatistics);
  vrKeyUnique = AddDB2Row(g, "langKeyUnique", "Key unique", K::Text, vcStatistics);
  vrCheckCount = AddDB2Row(g, "langCheckCount", "Check count", K::Text, vcStatistics);
  vrActiveBlocks = AddDB2Row(g, "langActiveBlocks", "Active blocks", K::Text, vcStatistics);
  vrPercentFree = AddDB2Row(g, "langPercentFree", "Percent free", K::Text, vcStatistics);

  // The position of a text is its stored code less one: "Immediate" is item 1 and stands for code
  // 2. Changing the order here would change the meaning of what is loaded and saved.
  SetFixedItems(vrRefreshMode,
                {QStringLiteral("Deferred"), QStringLiteral("Immediate"), QStringLiteral("Once")});
  SetFixedItems(vrPartitionMode, {QStringLiteral("Hash on the partitioning key"),
                                  QStringLiteral("Replicated across DB partitions")});
  // Coded the same way: "Cascaded check option" is item 2 and is saved as 3.
  SetFixedItems(vrCheckOption, {QStringLiteral("No check option"), QStringLiteral("Local check option"),
                                QStringLiteral("Cascaded check option")});
  vrPartitionMode->SetVisible(false);
  BindRowChanges();
}

// Null when the object is none of these three kinds. SetupRows then hides the storage category,
// and loading and saving pass over its rows.
TDB2Storage* TfrmDB2TableProperties::GetStorage() const {
  return PartOf(GetMetaObject(), &TDB2Table::GetStorage, &TDB2MQTable::GetStorage, &TDB2Nickname::GetStorage);
}

TDB2TableOptions* TfrmDB2TableProperties::GetTableOptions() const {
  return PartOf(GetMetaObject(), &TDB2Table::GetTableOptions, &TDB2MQTable::GetTableOptions,
                &TDB2Nickname::GetTableOptions);
}

TDB2ViewOptions* TfrmDB2TableProperties::GetViewOptions() const {
  // A materialized query table is listed here and in GetTableOptions, so for such an object both
  // categories can be shown and both are loaded and saved.
  return PartOf(GetMetaObject(), &TDB2View::GetViewOptions, &TDB2MQTable::GetViewOptions);
}

TDB2Statistic* TfrmDB2TableProperties::GetStatistic() const {
  return PartOf(GetMetaObject(), &TDB2Table::GetStatistic, &TDB2MQTable::GetStatistic,
                &TDB2Nickname::GetStatistic);
}

// UpdateEditableRows locks the statistics through this list, so a row added to the category has to
// be added here too or that loop will pass it by.
QList<TcxEditorRow*> TfrmDB2TableProperties::StatisticRows() const {
  return {vrStatsTime,  vrClustered, vrConstChecked, vrStatus,       vrStatisticsProfile, vrCard,
          vrNPages,     vrFPages,    vrOverflow,     vrParents,      vrChildren,          vrSelfRefs,
          vrKeyColumns, vrKeyUnique, vrCheckCount,   vrActiveBlocks, vrPercentFree};
}

// Null is the normal answer for other kinds of object; the callers use it to tell whether the MQ
// table rows apply.
TDB2MQTable* TfrmDB2TableProperties::GetMQTable() const {
  return dynamic_cast<TDB2MQTable*>(GetMetaObject());
}

TDB2Nickname* TfrmDB2TableProperties::GetNickname() const {
  return dynamic_cast<TDB2Nickname*>(GetMetaObject());
}

void TfrmDB2TableProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  TMetaObject* object = GetMetaObject();
  if (!object) return;
  // New and existing objects show different rows. The choice made here has to agree with
  // UpdateEditableRows and with the branches in SaveProperties.
  const bool existing = !object->IsNew();
  const bool version9 = object->IsServerVersion(9, 0, 0, 0);

  vcMQTOptions->SetVisible(GetMQTable() != nullptr);
  // The codes are 1 for "System" and 2 for "User". The version 9 entry is added at the end as 3,
  // so the first two keep their codes on any server.
  QStringList maintainers{QStringLiteral("System"), QStringLiteral("User")};
  if (version9) maintainers << QStringLiteral("Federated tool");
  SetFixedItems(vrMaintainedBy, maintainers);

  vcNickNameOptions->SetVisible(GetNickname() != nullptr);
  // Both rows start hidden, and LoadNicknameOptions shows them again as it finds options to put
  // there. Without this, rows shown for an earlier load would stay on view with old captions.
  vrOptions1->SetVisible(false);
  vrOptions2->SetVisible(false);

  vcStorage->SetVisible(GetStorage() != nullptr);
  if (GetStorage()) {
    // The blank first item stands for no named tablespace. The list is fixed, so without it a user
    // who had picked a name could not go back to none.
    QStringList spaces{QString()};
    // The names are read once and shared by the three rows below. Without a DB2 database only the
    // blank item is offered.
    if (TDB2Database* database = DB2DatabaseOf(object)) spaces << ObjectNames(database->GetTableSpaces());
    for (TcxEditorRow* row : {vrTableSpace, vrIndexTableSpace, vrLongTableSpace}) SetFixedItems(row, spaces);
  }

  TDB2TableOptions* options = GetTableOptions();
  vcTableOptions->SetVisible(options != nullptr);
  if (options) {
    // The captions come from the options object. Their order has to follow the codes from 1
    // upwards, because loading and saving convert between index and code by one.
    SetFixedItems(vrDataCapture, options->GetDataCaptureCaptions());
    SetFixedItems(vrLockSize, options->GetLockSizeCaptions());
  }
  // These three settings apply only to a table that exists. SaveProperties does not read them for
  // a new one, so showing them there would invite input that is then dropped.
  vrAppendMode->SetVisible(existing);
  vrVolatile->SetVisible(existing);
  vrLockSize->SetVisible(existing);

  vcViewOptions->SetVisible(GetViewOptions() != nullptr);
  // These three are reported values that UpdateEditableRows keeps locked, so they are shown only
  // once the object exists.
  vrReadOnly->SetVisible(existing);
  vrValid->SetVisible(existing);
  vrQualifier->SetVisible(existing);

  // A table that is still being designed has no statistics yet.
  vcStatistics->SetVisible(existing && GetStatistic() != nullptr);
}

// Expects SetupRows to have hidden the two option rows beforehand: this method only ever shows
// them.
void TfrmDB2TableProperties::LoadNicknameOptions(TDB2Nickname* nickname) {
  SetRowText(vrRemoteSchema, nickname->GetRemoteSchema());
  SetRowText(vrRemoteTable, nickname->GetRemoteTable());
  SetRowText(vrServer, nickname->GetServerName());
  // The list may be null, which the loop condition tests; both option rows then stay hidden.
  TMetaObjectList* list = nickname->GetOptions();
  bool first = true;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto* option = dynamic_cast<TDB2NickNameOption*>(list->GetMetaItem(i));
    if (!option) continue;
    const QString name = option->GetName();
    // These options already have rows of their own, filled above. The comparison ignores case, so
    // "REMOTE_SCHEMA" is left out as well.
    static const QStringList named = {QStringLiteral("Remote_Schema"), QStringLiteral("Remote_Table"),
                                      QStringLiteral("Server")};
    if (named.contains(name, Qt::CaseInsensitive)) continue;
    // The first other option has a row of its own; each later one takes the second row, which
    // ends with the last.
    TcxEditorRow* row = first ? vrOptions1 : vrOptions2;
    first = false;
    row->SetVisible(true);
    // The row takes the option's name as its caption. Changing the case of the value is harmless
    // to the object, because these rows are locked and SaveProperties does not read them.
    row->SetCaption(OptionText(name));
    SetRowText(row, OptionText(option->Value));
  }
}

// Takes a statistic that is not null; LoadProperties tests it and also skips the call while the
// category is hidden.
void TfrmDB2TableProperties::LoadStatistics(TDB2Statistic* statistic) {
  SetRowText(vrStatsTime, statistic->StatsTime);
  SetRowBool(vrClustered, statistic->Clustered);
  SetRowText(vrConstChecked, statistic->ConstChecked);
  SetRowText(vrStatus, statistic->GetStatusCaption());
  SetRowText(vrStatisticsProfile, statistic->StatisticsProfile);
  // The catalog's figures as they stand: -1 is DB2's "not collected".
  const std::pair<TcxEditorRow*, qint64> figures[] = {
      {vrCard, statistic->Cardinality},
      {vrNPages, statistic->PagesWithRows},
      {vrFPages, statistic->PagesInUse},
      {vrOverflow, statistic->OverflowRecords},
      {vrParents, statistic->ParentTables},
      {vrChildren, statistic->ChildTables},
      {vrSelfRefs, statistic->SelfReferences},
      {vrKeyColumns, statistic->KeyColumns},
      {vrKeyUnique, statistic->UniqueConstraints},
      {vrCheckCount, statistic->CheckConstraints},
      {vrActiveBlocks, statistic->ActiveBlocks},
      {vrPercentFree, statistic->PercentFree},
  };
  // Written as plain text, so a figure of -1 appears as "-1" and is not replaced by a blank or by
  // zero.
  for (const auto& [row, value] : figures) SetRowText(row, QString::number(value));
  // Never analysed: nothing in it is worth a look before the rest.
  vcStatistics->setExpanded(!statistic->StatsTime.isEmpty());
}

void TfrmDB2TableProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  if (TDB2MQTable* mqt = GetMQTable()) {
    // Code 1 selects item 0. A stored 0, meaning no choice, becomes index -1, which is no item of
    // the list.
    SetRowItemIndex(vrRefreshMode, mqt->GetTableOptions()->Refresh - 1);
    SetRowBool(vrQueryOptimization, mqt->GetQueryOptimization());
    SetRowItemIndex(vrMaintainedBy, mqt->GetMaintainedBy() - 1);
  }
  if (TDB2Nickname* nickname = GetNickname()) LoadNicknameOptions(nickname);
  if (TDB2Storage* storage = GetStorage()) {
    // The tablespaces are stored by name and matched by text, so the lists from SetupRows must be
    // in place by now.
    SelectComboRowText(vrTableSpace, storage->DataTableSpace);
    SelectComboRowText(vrIndexTableSpace, storage->IndexTableSpace);
    SelectComboRowText(vrLongTableSpace, storage->LongTableSpace);
    // The item is read straight from the list, so the code is checked first: 1 gives the first
    // text and 2 the second, while 0, 3 or a negative code gives a blank instead of an index
    // outside the list.
    vrPartitionMode->SetValue(storage->PartitionMode > 0 && storage->PartitionMode <= 2
                                  ? vrPartitionMode->Properties()->Items[storage->PartitionMode - 1]
                                  : QString());
  }
  if (TDB2TableOptions* options = GetTableOptions()) {
    SetRowItemIndex(vrDataCapture, options->GetDataCapture() - 1);
    SetRowBool(vrAppendMode, options->GetAppendMode());
    SetRowBool(vrVolatile, options->GetVolatile());
    SetRowBool(vrValueCompression, options->GetValueCompression());
    SetRowBool(vrRestrictOnDrop, options->GetRestrictOnDrop());
    SetRowBool(vrNotLoggedInitially, options->NotLoggedInitially);
    SetRowItemIndex(vrLockSize, options->GetLockSize() - 1);
  }
  if (TDB2ViewOptions* view = GetViewOptions()) {
    SetRowItemIndex(vrCheckOption, view->GetCheckOption() - 1);
    SetRowBool(vrReadOnly, view->ReadOnly);
    SetRowBool(vrValid, view->IsValid());
    SetRowText(vrQualifier, view->Qualifier);
  }
  // Visibility is decided in SetupRows, so for an object still being designed the statistics are
  // neither shown nor loaded.
  if (TDB2Statistic* statistic = GetStatistic(); statistic && vcStatistics->IsVisible())
    LoadStatistics(statistic);
}

void TfrmDB2TableProperties::UpdateEditableRows() {
  // The base class decides first; the calls below then override it for single rows, so they have
  // to come after it.
  TfrmDB2ObjectProperties::UpdateEditableRows();
  // Name and owner stay locked in this frame for new objects too.
  SetEditorRowEditable(vrName, false);
  SetEditorRowEditable(vrOwner, false);
  TMetaObject* object = GetMetaObject();
  const bool isNew = object && object->IsNew();
  // A table's tablespaces are chosen when it is created. SaveProperties writes the three names
  // under the same condition.
  for (TcxEditorRow* row : {vrTableSpace, vrIndexTableSpace, vrLongTableSpace})
    SetEditorRowEditable(row, isNew);
  SetEditorRowEditable(vrPartitionMode, false);
  SetEditorRowEditable(vrNotLoggedInitially, isNew);
  // The reverse of the rows above: these can be changed only on a table that exists, which is also
  // when SetupRows shows them.
  for (TcxEditorRow* row : {vrAppendMode, vrVolatile, vrLockSize}) SetEditorRowEditable(row, !isNew);
  // The nickname's remote object is named when it is created, never in this frame.
  for (TcxEditorRow* row : {vrRemoteSchema, vrRemoteTable, vrServer, vrOptions1, vrOptions2})
    SetEditorRowEditable(row, false);
  for (TcxEditorRow* row : {vrReadOnly, vrValid, vrQualifier}) SetEditorRowEditable(row, false);
  for (TcxEditorRow* row : StatisticRows()) SetEditorRowEditable(row, false);
}

void TfrmDB2TableProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TMetaObject* object = GetMetaObject();
  if (!object) return;
  // Comes before the first row is read, so that a value still open in a cell editor is among those
  // saved.
  PostEditor();
  // The code of a fixed list: item index + 1; 0 (unchanged) for a hidden or empty row.
  auto code = [this](TcxEditorRow* row) {
    // With "User" chosen as maintainer the index is 1 and the code 2. A hidden row is treated as
    // having no choice, so whatever text it still holds cannot reach the object.
    const int index = row->IsVisible() ? GetRowItemIndex(row) : -1;
    return index < 0 ? 0 : index + 1;
  };
  if (TDB2MQTable* mqt = GetMQTable()) {
    // Collects the outcome of the three comparisons, so that the object is told of a change once
    // at most, and not at all when the rows equal what it holds.
    bool changed = false;
    // Code 0 means nothing is selected and must not overwrite the stored mode; a code equal to the
    // stored one is no change.
    if (const int refresh = code(vrRefreshMode); refresh > 0 && refresh != mqt->GetTableOptions()->Refresh) {
      mqt->GetTableOptions()->Refresh = refresh;
      changed = true;
    }
    if (GetRowBool(vrQueryOptimization) != mqt->GetQueryOptimization()) {
      mqt->SetQueryOptimization(GetRowBool(vrQueryOptimization));
      changed = true;
    }
    if (const int by = code(vrMaintainedBy); by > 0 && by != mqt->GetMaintainedBy()) {
      mqt->SetMaintainedBy(by);
      changed = true;
    }
    // These options are plain values of the object: the change is recorded here so that the
    // table is written again.
    if (changed) mqt->Changed();
  }
  // For an existing table the names are left alone: its rows are locked, and a name the list lacks
  // might not be shown as it is stored.
  if (TDB2Storage* storage = GetStorage(); storage && object->IsNew()) {
    storage->DataTableSpace = GetRowText(vrTableSpace);
    storage->IndexTableSpace = GetRowText(vrIndexTableSpace);
    storage->LongTableSpace = GetRowText(vrLongTableSpace);
  }
  if (TDB2TableOptions* options = GetTableOptions()) {
    // With nothing selected the code is 0 and the stored setting is kept.
    if (const int capture = code(vrDataCapture); capture > 0) options->SetDataCapture(capture);
    options->SetValueCompression(GetRowBool(vrValueCompression));
    options->SetRestrictOnDrop(GetRowBool(vrRestrictOnDrop));
    // Follows the visibility set in SetupRows. A new table takes only the logging choice; append
    // mode, volatile and lock size are hidden for it, and their rows say nothing about what the
    // user wants.
    if (object->IsNew()) {
      options->NotLoggedInitially = GetRowBool(vrNotLoggedInitially);
    } else {
      options->SetAppendMode(GetRowBool(vrAppendMode));
      options->SetVolatile(GetRowBool(vrVolatile));
      if (const int lockSize = code(vrLockSize); lockSize > 0) options->SetLockSize(lockSize);
    }
  }
  // The check option is the only view setting written back, since the other three rows are locked.
  // For a materialized query table this runs in addition to the blocks above.
  if (TDB2ViewOptions* view = GetViewOptions())
    if (const int check = code(vrCheckOption); check > 0) view->SetCheckOption(check);
}

// ---- buffer pools ----

TfrmDB2BufferPoolProperties::TfrmDB2BufferPoolProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2BufferPoolProperties"));
  TcxVerticalGrid* g = vgProperties;
  using K = TcxEditorKind;
  vrBufferPoolID = AddDB2Row(g, "langBufferPoolID", "Buffer pool ID", K::Text, vcAdditional);
  vrNumberOfPages = AddDB2Row(g, "langNumberOfPages", "Number of pages", K::Spin, vcAdditional);
  vrPageSize = AddDB2Row(g, "langPageSize", "Page size", K::Text, vcAdditional);
  vrPartitionGroups = AddDB2Row(g, "langDBPartitionGroups", "DB partition groups", K::Popup, vcAdditional);
  vrBlockPages = AddDB2Row(g, "langBlockPages", "Block pages", K::Spin, vcAdditional);
  vrBlockSize = AddDB2Row(g, "langBlockSize", "Block size", K::Spin, vcAdditional);
  vrDeferred = AddDB2Row(g, "langDeferred", "Deferred", K::Check, vcAdditional);
  vrBufferPoolID->SetVisible(false);
  // DB2 counts pages from -1 (the database's default size) upwards.
  vrNumberOfPages->Properties()->MinValue = -1;
  for (TcxEditorRow* row : {vrBlockPages, vrBlockSize}) row->Properties()->MinValue = 0;
  // The cell shows a summary made from the checked groups, not an input that could be parsed, so
  // the choice is made in the popup alone.
  vrPartitionGroups->Properties()->ReadOnlyText = true;
  // The list is built when the popup is asked for, from the current items and mask, and so starts
  // with the groups that are checked at that moment.
  vrPartitionGroups->Properties()->PopupControl = [this](QWidget* parent, TcxPopupEdit*) {
    return CreatePartitionGroupsPopup(parent);
  };
  vrPartitionGroups->Properties()->PopupWidth = 260;
  vrPartitionGroups->Properties()->PopupHeight = 160;
  BindRowChanges();
}

TDB2BufferPool* TfrmDB2BufferPoolProperties::GetBufferPool() const {
  return dynamic_cast<TDB2BufferPool*>(GetMetaObject());
}

void TfrmDB2BufferPoolProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  TcxEditProperties* p = vrPartitionGroups->Properties();
  // Bit i of the mask means item i of this list, so refilling it can change what the bits stand
  // for. LoadProperties sets the mask anew from the pool's names and has to run after this.
  p->ClearItems();
  if (TDB2Database* database = DB2DatabaseOf(GetMetaObject()))
    for (const QString& name : ObjectNames(database->GetPartitionGroups())) p->AddItem(name);
}

// With the items A, B and C, a mask of 5 has bits 0 and 2 set and gives A and C. The result
// follows the order of the items, not the order of checking.
QStringList TfrmDB2BufferPoolProperties::GetCheckedPartitionGroups() const {
  const qulonglong mask = FPartitionGroupMask;
  QStringList names;
  const QStringList& items = vrPartitionGroups->Properties()->Items;
  // The mask has 64 bits, and shifting by 64 or more is undefined in C++, so items beyond the 64th
  // take no part.
  for (int i = 0; i < items.size() && i < 64; ++i)
    if (mask & (1ULL << i)) names << items[i];
  return names;
}

// The reverse of GetCheckedPartitionGroups: with the items A, B and C, the names B and C set bits
// 1 and 2, a mask of 6. Names are compared exactly, case included.
void TfrmDB2BufferPoolProperties::SetCheckedPartitionGroups(const QStringList& names) {
  const QStringList& items = vrPartitionGroups->Properties()->Items;
  qulonglong mask = 0;
  for (int i = 0; i < items.size() && i < 64; ++i)
    if (names.contains(items[i])) mask |= 1ULL << i;
  FPartitionGroupMask = mask;
  // The cell text is derived from the mask, so it is renewed with every change of the mask to keep
  // the two in step.
  vrPartitionGroups->SetValue(PartitionGroupsText());
}

// No checked group means all of them, so the cell says so instead of staying blank.
QString TfrmDB2BufferPoolProperties::PartitionGroupsText() const {
  const QStringList names = GetCheckedPartitionGroups();
  return names.isEmpty() ? DB2FrameText("langAllDBPartitionGroups", "All DB partition groups")
                         : names.join(QStringLiteral(", "));
}

QWidget* TfrmDB2BufferPoolProperties::CreatePartitionGroupsPopup(QWidget* parent) {
  // The list belongs to the parent given by the caller, and each item belongs to the list, so
  // nothing is deleted here.
  auto* list = new QListWidget(parent);
  const QStringList checked = GetCheckedPartitionGroups();
  for (const QString& name : vrPartitionGroups->Properties()->Items) {
    auto* item = new QListWidgetItem(name, list);
    // Left out of the flags is selection: an item can only be checked or unchecked.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
  // Connected after the items are filled, because setting their first check states also emits
  // itemChanged and would mark an untouched pool as modified. With the frame as context, the
  // connection ends when either the frame or the list is destroyed.
  QObject::connect(list, &QListWidget::itemChanged, this, [this, list] {
    // The whole set is read again on each change instead of flipping one bit, so the mask always
    // equals what the list shows.
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) names << list->item(i)->text();
    SetCheckedPartitionGroups(names);
    // Marked here and not in SetCheckedPartitionGroups, which LoadProperties also calls when the
    // user has changed nothing.
    DoModified();
  });
  return list;
}

void TfrmDB2BufferPoolProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2BufferPool* pool = GetBufferPool();
  if (!pool) return;
  SetRowText(vrBufferPoolID, QString::number(pool->GetIdentifier()));
  SetRowValue(vrNumberOfPages, pool->GetSize());
  SetRowText(vrPageSize, pool->PageSize);
  // Needs the items that SetupRows filled, since the names are turned into positions in that list.
  SetCheckedPartitionGroups(pool->PartitionGroups);
  SetRowValue(vrBlockPages, pool->GetBlockPages());
  SetRowValue(vrBlockSize, pool->GetBlockSize());
  SetRowBool(vrDeferred, pool->GetDeferred());
}

void TfrmDB2BufferPoolProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool isNew = GetBufferPool() && GetBufferPool()->IsNew();
  // Page size and partition groups are settled when the pool is created, so they are open only for
  // a new one.
  SetEditorRowEditable(vrPageSize, isNew);
  SetEditorRowEditable(vrPartitionGroups, isNew);
  SetEditorRowEditable(vrBufferPoolID, false);
}

void TfrmDB2BufferPoolProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2BufferPool* pool = GetBufferPool();
  if (!pool) return;
  PostEditor();
  // Taken from the mask and not from the cell, whose text may be the phrase for all groups. An
  // empty list stored here stands for that case.
  pool->PartitionGroups = GetCheckedPartitionGroups();
  pool->SetSize(GetRowValue(vrNumberOfPages).toLongLong());
  pool->PageSize = GetRowText(vrPageSize);
  pool->SetDeferred(GetRowBool(vrDeferred));
  // A cell without a number converts to 0, which is also the lowest value these two rows accept.
  pool->SetBlockPages(GetRowValue(vrBlockPages).toLongLong());
  pool->SetBlockSize(GetRowValue(vrBlockSize).toLongLong());
}

// ---- tablespaces ----

TfrmDB2TableSpaceProperties::TfrmDB2TableSpaceProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2TableSpaceProperties"));
  TcxVerticalGrid* g = vgProperties;
  using K = TcxEditorKind;
  vrType = AddDB2Row(g, "langType", "Type", K::Combo, vcAdditional);
  vrPartitionGroup =
      AddDB2Row(g, "langDatabasePartitionGroup", "Database partition group", K::Combo, vcAdditional);
  vrPageSize = AddDB2Row(g, "langPageSize", "Page size", K::Combo, vcAdditional);
  vrManagedBy = AddDB2Row(g, "langManagedBy", "Managed by", K::Combo, vcAdditional);
  vrExtentSize = AddDB2Row(g, "langExtentSize", "Extent size", K::Text, vcAdditional);
  vrPrefetchSize = AddDB2Row(g, "langPrefetchSize", "Prefetch size", K::Text, vcAdditional);
  vrBufferPool = AddDB2Row(g, "langBufferPoolName", "Buffer pool name", K::Combo, vcAdditional);
  vrOverhead = AddDB2Row(g, "langOverhead", "Overhead", K::Text, vcAdditional);
  vrTransferRate = AddDB2Row(g, "langTransferrate", "Transferrate", K::Text, vcAdditional);
  vrDropRecovery = AddDB2Row(g, "langDropRecovery", "Drop recovery", K::Check, vcAdditional);
  vrFileSystemCaching =
      AddDB2Row(g, "langUseFileSystemCaching", "Use file system caching", K::Check, vcAdditional);
  // The item order carries the stored codes: "Regular" is 1 and "User temporary" is 4. The same
  // holds for the two managers below.
  SetFixedItems(vrType, {QStringLiteral("Regular"), QStringLiteral("Large"),
                         QStringLiteral("System temporary"), QStringLiteral("User temporary")});
  SetFixedItems(vrManagedBy, {QStringLiteral("System"), QStringLiteral("Database")});
  // Free text: a page size or partition group the list does not hold can be typed.
  for (const char* size : {"0", "4", "8", "16", "32"})
    vrPageSize->Properties()->AddItem(QString::fromLatin1(size));
  // Only the style is set here, as the pool names depend on the database and are filled in by
  // SetupRows.
  vrBufferPool->Properties()->DropDownListStyle = true;
  BindRowChanges();
}

TDB2TableSpace* TfrmDB2TableSpaceProperties::GetTableSpace() const {
  return dynamic_cast<TDB2TableSpace*>(GetMetaObject());
}

void TfrmDB2TableSpaceProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  TDB2Database* database = DB2DatabaseOf(GetMetaObject());
  // Both lists are emptied before the database is tested, so that without one they are blank and
  // do not offer names from an earlier object.
  vrPartitionGroup->Properties()->ClearItems();
  vrBufferPool->Properties()->ClearItems();
  if (!database) return;
  for (const QString& name : ObjectNames(database->GetPartitionGroups()))
    vrPartitionGroup->Properties()->AddItem(name);
  for (const QString& name : ObjectNames(database->GetBufferPools()))
    vrBufferPool->Properties()->AddItem(name);
}

void TfrmDB2TableSpaceProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2TableSpace* space = GetTableSpace();
  if (!space) return;
  // Code 4, "User temporary", selects item 3.
  SetRowItemIndex(vrType, int(space->GetDataType()) - 1);
  SetRowText(vrPartitionGroup, space->PartitionGroup);
  // Set as plain text and not selected from the list, because a page size outside the five offered
  // is allowed and has to be shown too.
  SetRowText(vrPageSize, space->PageSize);
  SetRowItemIndex(vrManagedBy, int(space->GetManagement()) - 1);
  SetRowText(vrExtentSize, space->ExtentSize);
  SetRowText(vrPrefetchSize, space->GetPrefetchSize());
  SelectComboRowText(vrBufferPool, space->GetBufferPool());
  SetRowText(vrOverhead, space->GetOverhead());
  SetRowText(vrTransferRate, space->GetTransferRate());
  SetRowBool(vrDropRecovery, space->GetDropRecovery());
  SetRowBool(vrFileSystemCaching, space->GetFileSystemCaching());
}

void TfrmDB2TableSpaceProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool isNew = GetTableSpace() && GetTableSpace()->IsNew();
  // These five are fixed at creation. The remaining rows, such as prefetch size, overhead and
  // buffer pool, keep the state the base class gave them.
  for (TcxEditorRow* row : {vrManagedBy, vrType, vrPartitionGroup, vrExtentSize, vrPageSize})
    SetEditorRowEditable(row, isNew);
}

void TfrmDB2TableSpaceProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2TableSpace* space = GetTableSpace();
  if (!space) return;
  PostEditor();
  // Without a selection the index is -1 and the stored type is kept; item 2, "System temporary",
  // is written as 3.
  if (const int type = GetRowItemIndex(vrType); type >= 0) space->SetDataType(quint8(type + 1));
  if (const int management = GetRowItemIndex(vrManagedBy); management >= 0)
    space->SetManagement(quint8(management + 1));
  // The text rows are written as they stand, blanks included; only the two coded choices above are
  // skipped when nothing is selected.
  space->PartitionGroup = GetRowText(vrPartitionGroup);
  space->PageSize = GetRowText(vrPageSize);
  space->ExtentSize = GetRowText(vrExtentSize);
  space->SetPrefetchSize(GetRowText(vrPrefetchSize));
  space->SetBufferPool(GetRowText(vrBufferPool));
  space->SetOverhead(GetRowText(vrOverhead));
  space->SetTransferRate(GetRowText(vrTransferRate));
  space->SetDropRecovery(GetRowBool(vrDropRecovery));
  space->SetFileSystemCaching(GetRowBool(vrFileSystemCaching));
}

// ---- containers ----

TfrmDB2ContainerProperties::TfrmDB2ContainerProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2ContainerProperties"));
  vrContainerType =
      AddDB2Row(vgProperties, "langContainerType", "Container type", TcxEditorKind::Combo, vcAdditional);
  vrNumberOfPages =
      AddDB2Row(vgProperties, "langNumberOfPages", "Number of pages", TcxEditorKind::Spin, vcAdditional);
  // These texts are keywords, not captions: loading sets the row from GetFileKeyword and saving
  // compares it with "FILE", so they must not be translated or reworded.
  SetFixedItems(vrContainerType, {QStringLiteral("FILE"), QStringLiteral("DEVICE")});
  vrNumberOfPages->Properties()->MinValue = 0;
  BindRowChanges();
}

TDB2Container* TfrmDB2ContainerProperties::GetContainer() const {
  return dynamic_cast<TDB2Container*>(GetMetaObject());
}

void TfrmDB2ContainerProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TDB2Container* container = GetContainer();
  if (!container) return;
  SetRowText(vrContainerType, container->GetFileKeyword());
  SetRowValue(vrNumberOfPages, container->GetSize());
}

void TfrmDB2ContainerProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TDB2Container* container = GetContainer();
  if (!container) return;
  PostEditor();
  // The container type text decides; only a change of kind touches it, so a container read as a
  // path stays one.
  const bool file = GetRowText(vrContainerType) == QStringLiteral("FILE");
  // The catalog's own codes of a file and of a raw device container.
  if (file != container->IsFile())
    container->SetContainerType(file ? QStringLiteral("FILE_EXTENT_TAG") : QStringLiteral("DISK_EXTENT_TAG"));
  // The size is written on every save, whether or not the kind of container changed.
  container->SetSize(GetRowValue(vrNumberOfPages).toLongLong());
}

// Each class is registered under its own name given as a string, so renaming a class means
// changing both, and a new frame in this group needs its own line here.
void RegisterDB2TableAndStorageFrames() {
  RegisterDB2Frame<TfrmDB2TableProperties>("TfrmDB2TableProperties");
  RegisterDB2Frame<TfrmDB2BufferPoolProperties>("TfrmDB2BufferPoolProperties");
  RegisterDB2Frame<TfrmDB2TableSpaceProperties>("TfrmDB2TableSpaceProperties");
  RegisterDB2Frame<TfrmDB2ContainerProperties>("TfrmDB2ContainerProperties");
}
