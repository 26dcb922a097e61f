/*
 * Shows DB2 packages, aliases, users and groups, event monitors, wrappers, federated servers,
 * event monitor tables and configuration parameters as rows of a property grid. Constructors add
 * the rows, LoadProperties copies the object into them, and UpdateEditableRows locks what may not
 * be edited; each runs the inherited part first. LoadProperties leaves a frame's own rows alone
 * when the object is not of the expected class. The alias and role frames also write their rows
 * back in SaveProperties. The alias frame carries its chosen target from SetupRows through to
 * saving.
 */
#include "fruDB2ServerObjectProperties.h"

#include "DB2DatabaseObjects.h"
#include "DB2Federation.h"
#include "DB2Schemas.h"
#include "DB2Sequences.h"
#include "DB2Users.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruMetaObjectTreeList.h"
#include "ucxStyles.h"

namespace {

// For rows picked one by one; SetCategoryReadOnly locks a whole category instead. The rows must
// have been created already.
void SetRowsReadOnly(std::initializer_list<TcxEditorRow*> rows) {
  for (TcxEditorRow* row : rows) SetEditorRowEditable(row, false);
}

// Every editor row of the category read-only: shown, never edited.
void SetCategoryReadOnly(TcxCategoryRow* category) {
  // The type test keeps rows of other kinds, such as a nested category, away from
  // SetEditorRowEditable. The loop does not descend, so rows inside a nested category keep their
  // state.
  for (int i = 0; i < category->childCount(); ++i)
    if (category->child(i)->type() == TcxEditorRow::kType) SetEditorRowEditable(category->child(i), false);
}

// These frames write nothing back (the objects are never altered from the program): an existing
// object's rows are read-only, so that no edit is offered that would silently go nowhere.
bool ShowsOnly(TMetaObject* object) {
  // False for a null object as well as for a new one; the callers then leave the rows as the steps
  // before set them.
  return object && !object->IsNew();
}

}  // namespace

// ---- packages ----

TfrmDB2PackageProperties::TfrmDB2PackageProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2PackageProperties"));
  TcxVerticalGrid* g = vgProperties;
  // Rows under this category are locked together by UpdateEditableRows, so a row added to it needs
  // no locking of its own. A row placed in another category would escape that lock.
  TcxCategoryRow* c = vcAdditional;
  using K = TcxEditorKind;
  vrDefaultSchema = AddDB2Row(g, "langDefaultSchema", "Default schema", K::Text, c);
  vrBoundBy = AddDB2Row(g, "langBoundBy", "Bound by", K::Text, c);
  vrValid = AddDB2Row(g, "langValid", "Valid", K::Text, c);
  vrUniqueID = AddDB2Row(g, "langUniqueID", "Unique ID", K::Text, c);
  vrSections = AddDB2Row(g, "langTotalNumberOfSection", "Total number of section", K::Text, c);
  vrDateTimeFormat = AddDB2Row(g, "langDateTimeFormat", "Date and time format", K::Text, c);
  vrIsolation = AddDB2Row(g, "langIsolation", "Isolation", K::Text, c);
  vrBlocking = AddDB2Row(g, "langBlocking", "Blocking", K::Text, c);
  vrLangLevel = AddDB2Row(g, "langLangLevel", "Lang level", K::Text, c);
  // The editor kind and the setter in LoadProperties go together: Check rows are filled with
  // SetRowBool, Text rows with SetRowText. Change both when a row changes its kind.
  vrInsertOptions = AddDB2Row(g, "langInsertOptions", "Insert options", K::Check, c);
  vrQueryOptimization = AddDB2Row(g, "langQueryOptimization2", "Query Optimization", K::Text, c);
  vrExplainLevel = AddDB2Row(g, "langExplainLevel", "Explain level", K::Check, c);
  vrExplainMode = AddDB2Row(g, "langExplainMode", "Explain mode", K::Text, c);
  vrExplainSnapshot = AddDB2Row(g, "langExplainSnapshot", "Explain snapshot", K::Text, c);
  vrMathWarn = AddDB2Row(g, "langDFT_SQLMATHWARN", "DFT_SQLMATHWARN", K::Check, c);
  vrSQLWarning = AddDB2Row(g, "langSQLWarning", "SQL Warning", K::Check, c);
  vrExplicitBindTime = AddDB2Row(g, "langExplicitBindTime", "Explicit bind time", K::Text, c);
  vrLastBindTime = AddDB2Row(g, "langLastBindTime", "Last bind time", K::Text, c);
  vrCodePage = AddDB2Row(g, "langCodePage", "Code page", K::Text, c);
  vrIntraParallel = AddDB2Row(g, "langIntraParallel", "Intra parallel", K::Text, c);
  vrValidate = AddDB2Row(g, "langValidate", "Validate", K::Text, c);
  vrMultinodePlans = AddDB2Row(g, "langMultinodePlans", "Multinode plans", K::Check, c);
  vrDynamicRules = AddDB2Row(g, "langDynamicRules", "Dynamic rules", K::Text, c);
  vrTransformGroup = AddDB2Row(g, "langTransformGroup", "Transform group", K::Text, c);
  vrDegree = AddDB2Row(g, "langDegree", "Degree", K::Text, c);
  vrRefreshAge = AddDB2Row(g, "langRefreshAge", "Refresh age", K::Text, c);
  vrSQLError = AddDB2Row(g, "langSQLError", "SQL Error", K::Text, c);
  // Called once the last row exists. The base constructor made the same call when only its own
  // rows were there.
  BindRowChanges();
}

TDB2Package* TfrmDB2PackageProperties::GetPackage() const {
  // Null when there is no object or it is not a package; LoadProperties then stops after the
  // inherited rows.
  return dynamic_cast<TDB2Package*>(GetMetaObject());
}

void TfrmDB2PackageProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2Package* package = GetPackage();
  if (!package) return;
  const TDB2PackageInfo& info = package->GetInfo();
  // Coded attributes are kept as indexes, and each is shown through the caption list that belongs
  // to it. Passing the wrong list would still compile and show a wrong text.
  auto caption = [](const QStringList& captions, int index) { return TDB2Package::Caption(captions, index); };
  SetRowText(vrDefaultSchema, info.DefaultSchema);
  SetRowText(vrBoundBy, info.BoundBy);
  SetRowText(vrValid, caption(TDB2Package::ValidityCaptions(), info.Validity));
  SetRowText(vrUniqueID, info.UniqueId);
  // Numbers are turned into text as they are, so a package with 0 sections shows "0" and not an
  // empty row.
  SetRowText(vrSections, QString::number(info.Sections));
  SetRowText(vrDateTimeFormat, caption(TDB2Package::DateTimeFormatCaptions(), info.DateTimeFormat));
  SetRowText(vrIsolation, caption(TDB2Package::IsolationCaptions(), info.Isolation));
  SetRowText(vrBlocking, caption(TDB2Package::BlockingCaptions(), info.Blocking));
  SetRowText(vrLangLevel, caption(TDB2Package::LanguageLevelCaptions(), info.LanguageLevel));
  SetRowBool(vrInsertOptions, info.InsertBuffering);
  SetRowText(vrQueryOptimization, QString::number(info.OptimizationClass));
  SetRowBool(vrExplainLevel, info.ExplainPlanLevel);
  // Explain mode and explain snapshot share one caption list, so a change to its order affects
  // both rows.
  SetRowText(vrExplainMode, caption(TDB2Package::ExplainCaptions(), info.ExplainMode));
  SetRowText(vrExplainSnapshot, caption(TDB2Package::ExplainCaptions(), info.ExplainSnapshot));
  SetRowBool(vrMathWarn, info.MathWarnings);
  SetRowBool(vrSQLWarning, info.SQLWarnings);
  SetRowText(vrExplicitBindTime, info.ExplicitBindTime);
  SetRowText(vrLastBindTime, info.LastBindTime);
  SetRowText(vrCodePage, info.CodePage);
  SetRowText(vrIntraParallel, caption(TDB2Package::IntraParallelCaptions(), info.IntraParallel));
  SetRowText(vrValidate, caption(TDB2Package::ValidationCaptions(), info.Validation));
  SetRowBool(vrMultinodePlans, info.MultiNodePlans);
  SetRowText(vrDynamicRules, caption(TDB2Package::DynamicRulesCaptions(), info.DynamicRules));
  SetRowText(vrTransformGroup, info.TransformGroup);
  SetRowText(vrDegree, info.Degree);
  SetRowText(vrRefreshAge, info.RefreshAge);
  SetRowText(vrSQLError, caption(TDB2Package::SQLErrorCaptions(), info.SQLError));
}

void TfrmDB2PackageProperties::UpdateEditableRows() {
  // The inherited step runs first, so that the lock on the category has the last word.
  TfrmDB2ObjectProperties::UpdateEditableRows();
  // The catalog's attributes of a bound package: shown, never edited.
  SetCategoryReadOnly(vcAdditional);
}

// ---- aliases ----

TfrmDB2SynonymProperties::TfrmDB2SynonymProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2SynonymProperties"));
  vrObjectName = AddDB2Row(vgProperties, "langObjectName", "Object name", TcxEditorKind::Popup, vcAdditional);
  // The name is meant to come from the tree, not from the keyboard. ObjectChosen sets the row and
  // FTarget together, while SaveProperties reads FTarget alone, so a typed name would not reach
  // the alias.
  vrObjectName->Properties()->ReadOnlyText = true;
  FObjectTree = new TfrmMetaObjectTreeList(this, true);
  FObjectTree->hide();
  FObjectTree->SetEnvironmentInfo(GetEnvironmentInfo());
  // Both callbacks capture the frame, so the tree must not outlive it. Cancelling posts the open
  // editor and leaves FTarget as it was.
  FObjectTree->SetOnObjectChosen([this](TcxMetaObjectTreeList*, TVGObject* object) { ObjectChosen(object); });
  FObjectTree->SetOnCancel([this] { PostEditor(); });
  SetRowPopupControl(vrObjectName, FObjectTree);
  vrObjectName->Properties()->PopupWidth = 300;
  vrObjectName->Properties()->PopupHeight = 320;
  BindRowChanges();
}

TDB2Synonym* TfrmDB2SynonymProperties::GetSynonym() const {
  return dynamic_cast<TDB2Synonym*>(GetMetaObject());
}

void TfrmDB2SynonymProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  TDB2Synonym* synonym = GetSynonym();
  // The target and the class filter are cleared before the null test, so that nothing of a
  // previously shown alias stays behind when the current object is not one.
  FTarget = nullptr;
  FObjectTree->ClearObjectClasses();
  if (!synonym) return;
  // The synonym itself says which classes it may point to. This filter and the exclusion below are
  // in place before the tree gets its root, and the selection comes last, once there is a root to
  // select under.
  TVGClassList classes;
  synonym->GetSynonymTargetClasses(classes);
  FObjectTree->AddObjectClasses(classes);
  // The alias itself is no target of its own.
  FObjectTree->GetTreeList()->ExcludedObjects() = {synonym};
  FObjectTree->SetRootObject(synonym->GetDatabase());
  // May be null; LoadProperties then builds the name from the alias's own schema and object names.
  FTarget = synonym->GetSynonymTarget();
  if (FTarget) FObjectTree->SetSelectedObject(FTarget);
}

void TfrmDB2SynonymProperties::LoadProperties() {
  // Relies on FTarget, so SetupRows must have run for the same object. Without a target, schema
  // SALES and object ORDERS give "SALES.ORDERS", while an empty object name leaves the row empty
  // even if a schema is set. Passing both names to one arg call keeps a percent sign in the schema
  // name from being taken for a placeholder.
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2Synonym* synonym = GetSynonym();
  if (!synonym) return;
  // Schema and name as the catalog gave them, also while the target is not loaded.
  const QString name = FTarget ? FTarget->GetDisplayName(1)
                       : synonym->BaseObjectName.isEmpty()
                           ? QString()
                           : QStringLiteral("%1.%2").arg(synonym->BaseSchemaName, synonym->BaseObjectName);
  SetRowText(vrObjectName, name);
}

bool TfrmDB2SynonymProperties::IsInputValid() {
  // Tests the text of the row, not FTarget. An existing alias whose target is not loaded therefore
  // passes on its catalog name, and SaveProperties leaves its target alone.
  return TfrmDB2ObjectProperties::IsInputValid() && !GetRowText(vrObjectName).trimmed().isEmpty();
}

void TfrmDB2SynonymProperties::ObjectChosen(TVGObject* object) {
  auto* target = dynamic_cast<TMetaObject*>(object);
  // A node that is no TMetaObject is ignored, and the earlier choice stays.
  if (!target) return;
  // Set before the commit, so that whatever reacts to the changed row already finds the new
  // target. The text is built by the same call as in LoadProperties, so a reload shows the name in
  // the same form.
  FTarget = target;
  vgProperties->CommitValue(vrObjectName, target->GetDisplayName(1));
}

void TfrmDB2SynonymProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2Synonym* synonym = GetSynonym();
  // Without a target nothing is written, which keeps the stored schema and object name when other
  // rows are applied.
  if (!synonym || !FTarget) return;
  TMetaObject* schema = FTarget->GetNameSpace();
  // A target outside any namespace is stored with an empty schema name.
  synonym->SetTarget(schema ? schema->GetName() : QString(), FTarget->GetName());
}

// ---- users and groups ----

TfrmDB2RoleProperties::TfrmDB2RoleProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2RoleProperties"));
  // The order is a contract with TDB2Role: the position in this list is the index handed to
  // GetFlag and SetFlag. "Connect authority" stands fourth, so its row is AuthorityRows[3] and it
  // shows flag 3. An entry inserted in the middle would shift the meaning of all the rows after
  // it, so the role's flags must move along.
  static const std::pair<const char*, const char*> captions[] = {
      {"langDBADMAuthority", "DBADM authority"},
      {"langCreateTableAuthority", "Create table authority"},
      {"langBindAddAuthority", "Bind add authority"},
      {"langConnectAuthority", "Connect authority"},
      {"langNoFenceAuthority", "No fence authority"},
      {"langImplicitlySchemaAuthority", "Implicitly schema authority"},
      {"langLoadAuthority", "Load authority"},
      {"langExternalRoutineAuthority", "External routine authority"},
      {"langQuiesceConnectAuthority", "Quiesce connect authority"},
  };
  for (const auto& [key, caption] : captions) {
    TcxEditorRow* row = AddDB2Row(vgProperties, key, caption, TcxEditorKind::Check, vcAdditional);
    AuthorityRows << row;
  }
  BindRowChanges();
}

// Users and groups are separate classes that each hand out a TDB2Role, which lets one frame serve
// both. For another object the result is null, and loading and saving leave the flags alone.
TDB2Role* TfrmDB2RoleProperties::GetRole() const {
  TMetaObject* object = GetMetaObject();
  if (auto* user = dynamic_cast<TDB2User*>(object)) return user->GetRole();
  if (auto* group = dynamic_cast<TDB2Group*>(object)) return group->GetRole();
  return nullptr;
}

void TfrmDB2RoleProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2Role* role = GetRole();
  if (!role) return;
  for (int i = 0; i < AuthorityRows.size(); ++i) SetRowBool(AuthorityRows[i], role->GetFlag(i));
}

bool TfrmDB2RoleProperties::IsInputValid() {
  // Posts the open editor first, so that a box ticked a moment ago counts. One ticked authority is
  // enough; with all of them cleared the input is refused.
  PostEditor();
  for (TcxEditorRow* row : AuthorityRows)
    if (GetRowBool(row)) return true;
  return false;
}

void TfrmDB2RoleProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2Role* role = GetRole();
  if (!role) return;
  // Saving does not count on IsInputValid having posted the editor, so a box still being edited is
  // taken in here too.
  PostEditor();
  // Each flag is written whether its box is ticked or not, so clearing a box also clears the flag.
  for (int i = 0; i < AuthorityRows.size(); ++i) role->SetFlag(i, GetRowBool(AuthorityRows[i]));
}

// ---- event monitors ----

TfrmDB2EventMonitorProperties::TfrmDB2EventMonitorProperties(QWidget* owner)
    : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2EventMonitorProperties"));
  TcxVerticalGrid* g = vgProperties;
  using K = TcxEditorKind;
  // This frame sets up two categories of its own instead of using the additional one, so
  // UpdateEditableRows has to lock both by name.
  vcOptions = g->AddCategory(DB2FrameText("langOptions", "Options"));
  vrTarget = AddDB2Row(g, "langTarget", "Target", K::Text, vcOptions);
  vrTargetType = AddDB2Row(g, "langTargetType", "Target type", K::Text, vcOptions);
  vrIOMode = AddDB2Row(g, "langIOMode", "I/O Mode", K::Combo, vcOptions);
  vrMaxFiles = AddDB2Row(g, "langMaxFiles", "Max files", K::Text, vcOptions);
  vrMaxFileSize = AddDB2Row(g, "langMaxFileSize", "Max file size", K::Text, vcOptions);
  vrWriteMode = AddDB2Row(g, "langWriteMode", "Write mode", K::Text, vcOptions);
  vrAutoStart = AddDB2Row(g, "langAutoStart", "Auto start", K::Check, vcOptions);
  vrMonitoringScope = AddDB2Row(g, "langMonitoringScope", "Monitoring scope", K::Text, vcOptions);
  vrActivations = AddDB2Row(g, "langEventActivations", "Number of the event ativations", K::Text, vcOptions);
  vrPartitionNumber = AddDB2Row(g, "langDBPartitionNum", "DB partition num", K::Text, vcOptions);
  // A Spin row takes a number, which is why LoadProperties fills it with SetRowValue and not with
  // text.
  vrBufferSize = AddDB2Row(g, "langBufferSize", "Buffer size", K::Spin, vcOptions);
  vrIOMode->Properties()->AddItem(QStringLiteral("Blocked"));
  vrIOMode->Properties()->AddItem(QStringLiteral("Nonblocked"));
  vcEventTypes = g->AddCategory(DB2FrameText("langEventTypes", "Event types"));
  // Must keep the order of the keywords in LoadProperties, since a row and its keyword are paired
  // by position alone. "Statements" is at index 3 here and is ticked by "STATEMENTS" at index 3
  // there.
  static const std::pair<const char*, const char*> events[] = {
      {"langDatabase", "Database"},
      {"langConnections", "Connections"},
      {"langTables", "Tables"},
      {"langStatements", "Statements"},
      {"langTransactions", "Transactions"},
      {"langDeadlocks", "Deadlocks"},
      {"langDetailDeadlocks", "Detail deadlocks"},
      {"langTableSpaces", "Table spaces"},
  };
  for (const auto& [key, caption] : events) EventRows << AddDB2Row(g, key, caption, K::Check, vcEventTypes);
  BindRowChanges();
}

void TfrmDB2EventMonitorProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  auto* monitor = dynamic_cast<TDB2EventMonitor*>(GetMetaObject());
  // With another object, or none, the rows of both categories stay as they are.
  if (!monitor) return;
  SetRowText(vrTarget, monitor->Target);
  SetRowText(vrTargetType, monitor->GetTargetTypeText());
  SetRowText(vrIOMode, monitor->GetIOModeText());
  SetRowText(vrMaxFiles, QString::number(monitor->MaxFiles));
  SetRowText(vrMaxFileSize, QString::number(monitor->MaxFileSize));
  SetRowText(vrWriteMode, monitor->GetWriteModeText());
  SetRowBool(vrAutoStart, monitor->AutoStart);
  SetRowText(vrMonitoringScope, monitor->GetMonitorScopeText());
  SetRowText(vrActivations, QString::number(monitor->Activations));
  SetRowText(vrPartitionNumber, monitor->PartitionNumber);
  SetRowValue(vrBufferSize, monitor->BufferSize);
  // The loop below runs over the rows, not over this array, so each event row needs a keyword
  // here; one row more would read past the end. The keywords are DB2's own words and are not
  // localized, unlike the captions. Letter case is ignored in the comparison.
  static const char* const keywords[] = {"DATABASE",     "CONNECTIONS", "TABLES",          "STATEMENTS",
                                         "TRANSACTIONS", "DEADLOCKS",   "DETAILDEADLOCKS", "TABLESPACES"};
  for (int i = 0; i < EventRows.size(); ++i)
    SetRowBool(EventRows[i], monitor->Events.contains(QString::fromLatin1(keywords[i]), Qt::CaseInsensitive));
}

void TfrmDB2EventMonitorProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool isNew = GetMetaObject() && GetMetaObject()->IsNew();
  // These three are open for a new monitor and closed otherwise. With no object, isNew is false,
  // so they are closed, and the return below leaves the remaining rows as the inherited step set
  // them. For an existing monitor the two categories are then locked as a whole.
  for (TcxEditorRow* row : {vrTargetType, vrTarget, vrMaxFiles}) SetEditorRowEditable(row, isNew);
  if (!ShowsOnly(GetMetaObject())) return;
  SetCategoryReadOnly(vcOptions);
  SetCategoryReadOnly(vcEventTypes);
}

// ---- wrappers ----

TfrmDB2WrapperProperties::TfrmDB2WrapperProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2WrapperProperties"));
  TcxVerticalGrid* g = vgProperties;
  using K = TcxEditorKind;
  vrWrapType = AddDB2Row(g, "langWrapType", "Wrap type", K::Combo, vcAdditional);
  vrWrapVersion = AddDB2Row(g, "langWrapVersion", "Wrap version", K::Text, vcAdditional);
  vrLibrary = AddDB2Row(g, "langLibrary", "Library", K::Text, vcAdditional);
  vrOptions = AddDB2Row(g, "langOptions", "Options", K::Text, vcAdditional);
  // The type is to be picked from the two items below, not typed freely.
  vrWrapType->Properties()->DropDownListStyle = true;
  vrWrapType->Properties()->AddItem(QStringLiteral("Non-Relation"));
  vrWrapType->Properties()->AddItem(QStringLiteral("Relation"));
  BindRowChanges();
}

void TfrmDB2WrapperProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  auto* wrapper = dynamic_cast<TDB2Wrapper*>(GetMetaObject());
  if (!wrapper) return;
  SetRowText(vrWrapType, wrapper->GetWrapTypeText());
  SetRowText(vrWrapVersion, QString::number(wrapper->WrapVersion));
  SetRowText(vrLibrary, wrapper->Library);
  // Name and setting are joined into one text: option DB2_FENCED with setting N shows as
  // "DB2_FENCED = N". With no option name the row stays empty, so that no lone equals sign
  // appears.
  SetRowText(vrOptions, wrapper->Option.isEmpty()
                            ? QString()
                            : wrapper->Option + QStringLiteral(" = ") + wrapper->Setting);
}

void TfrmDB2WrapperProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool isNew = GetMetaObject() && GetMetaObject()->IsNew();
  // The wrap type is left out of this list, so on a new wrapper it keeps the state the inherited
  // step gave it. On an existing one the next line locks it along with the rest.
  for (TcxEditorRow* row : {vrOptions, vrLibrary, vrWrapVersion}) SetEditorRowEditable(row, isNew);
  if (ShowsOnly(GetMetaObject())) SetCategoryReadOnly(vcAdditional);
}

// ---- federated servers ----

TfrmDB2DataSourceProperties::TfrmDB2DataSourceProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2DataSourceProperties"));
  vrServerType = AddDB2Row(vgProperties, "langServerType", "Server type", TcxEditorKind::Combo, vcAdditional);
  vrServerVersion =
      AddDB2Row(vgProperties, "langServerVersion", "Server version", TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

void TfrmDB2DataSourceProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  auto* source = dynamic_cast<TDB2DataSource*>(GetMetaObject());
  // For any other object the two rows are left untouched.
  if (!source) return;
  SetRowText(vrServerType, source->ServerType);
  SetRowText(vrServerVersion, source->ServerVersion);
}

void TfrmDB2DataSourceProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  // Closes both rows for an existing server. For a new one they stay as the inherited step left
  // them.
  if (ShowsOnly(GetMetaObject())) SetCategoryReadOnly(vcAdditional);
}

// ---- event monitor tables ----

TfrmDB2EventTableProperties::TfrmDB2EventTableProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2EventTableProperties"));
  TcxVerticalGrid* g = vgProperties;
  vrLogicalDataGroup =
      AddDB2Row(g, "langLogicalDataGroup", "Logical data group", TcxEditorKind::Text, vcAdditional);
  vrTabSchema = AddDB2Row(g, "langTabSchema", "Tab schema", TcxEditorKind::Text, vcAdditional);
  vrPercentDeactivate =
      AddDB2Row(g, "langPercentDeactivate", "Percent deactivate", TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

void TfrmDB2EventTableProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  auto* table = dynamic_cast<TDB2EventTable*>(GetMetaObject());
  if (!table) return;
  SetRowText(vrLogicalDataGroup, table->LogicalDataGroup);
  SetRowText(vrTabSchema, table->PTabschema);
  // Converted like the other numbers, so 0 is shown as "0".
  SetRowText(vrPercentDeactivate, QString::number(table->PCTDeactivate));
}

void TfrmDB2EventTableProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  // Closed for new and existing objects alike, with no ShowsOnly test, unlike the wrapper and
  // server frames.
  SetRowsReadOnly({vrLogicalDataGroup, vrTabSchema, vrPercentDeactivate});
}

// ---- configuration parameters ----

TfrmDB2VariableProperties::TfrmDB2VariableProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  // Derives straight from TfrmObjectProperties, so a parameter has no creation and alteration
  // rows. The inherited steps below must therefore be called on that class, not on
  // TfrmDB2ObjectProperties.
  setObjectName(QStringLiteral("frmDB2VariableProperties"));
  vrValue = AddDB2Row(vgProperties, "langValue", "Value", TcxEditorKind::Text, vcAdditional);
  vrDefaultValue =
      AddDB2Row(vgProperties, "langDefaultValue", "Default value", TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

void TfrmDB2VariableProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  auto* variable = dynamic_cast<TDB2Variable*>(GetMetaObject());
  if (!variable) return;
  QString text;
  variable->GetValueText(text);
  // The value goes into its row before the same string is reused for the second one.
  SetRowText(vrValue, text);
  // DB2's configuration lists no default of a parameter; what it has besides the value in force
  // is the value that takes effect at the next activation.
  if (variable->GetDefaultValue().isNull())
    text = variable->DeferredValue;
  else
    variable->GetDefaultValueText(text);
  // With no default, a value of 4096 and a deferred value of 8192, the two rows read 4096 and
  // 8192. Once a default is known, its text takes the place of the deferred value.
  SetRowText(vrDefaultValue, text);
}

void TfrmDB2VariableProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // Both rows are closed whatever the object's state, so the parameters are for viewing only.
  SetRowsReadOnly({vrValue, vrDefaultValue});
}

// Ties each class to the name under which the factory looks it up. The role frame is registered
// once for users and groups, since the factory gives the same name for both. A new frame needs a
// line here as well as a row in the factory's table; without the line its objects open in the
// framework's frame.
void RegisterDB2ServerObjectFrames() {
  RegisterDB2Frame<TfrmDB2PackageProperties>("TfrmDB2PackageProperties");
  RegisterDB2Frame<TfrmDB2SynonymProperties>("TfrmDB2SynonymProperties");
  RegisterDB2Frame<TfrmDB2RoleProperties>("TfrmDB2RoleProperties");
  RegisterDB2Frame<TfrmDB2EventMonitorProperties>("TfrmDB2EventMonitorProperties");
  RegisterDB2Frame<TfrmDB2WrapperProperties>("TfrmDB2WrapperProperties");
  RegisterDB2Frame<TfrmDB2DataSourceProperties>("TfrmDB2DataSourceProperties");
  RegisterDB2Frame<TfrmDB2EventTableProperties>("TfrmDB2EventTableProperties");
  RegisterDB2Frame<TfrmDB2VariableProperties>("TfrmDB2VariableProperties");
  RegisterDB2Frame<TfrmDB2CheckProperties>("TfrmDB2CheckProperties");
  RegisterDB2Frame<TfrmDB2IndexProperties>("TfrmDB2IndexProperties");
}
