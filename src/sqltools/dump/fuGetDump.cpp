/*
 * Runs a wizard that turns the rows of a data set into a script of INSERT statements, sent to a
 * file or to the SQL script window. The constructor fills the field list from the data set, and
 * the grid's controller keeps which fields are selected; the order of that list is the column
 * order of the dump. The Ready action opens a modal progress form over the wizard, and Execute
 * then sets up the extractor from the pages and lets it write to a file or a buffer. RowWritten
 * takes the extractor's progress calls and hands a cancel back to it. FFinished and FAborted carry
 * the outcome to aReadyExecute, which closes the wizard only after a complete run.
 */
#include "fuGetDump.h"

#include "uException.h"

#include "DBACoreClassManager.h"
#include "DBACoreDataExtractor.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "DatasetMetadata.h"
#include "ExtractImp.h"
#include "IbFbExtractImp.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaObject.h"
#include "MetaTable.h"
#include "uCommonFormManager.h"
#include "MsExtractImp.h"
#include "MyExtractImp.h"
#include "OraExtractImp.h"
#include "PgExtractImp.h"
#include "SlExtractImp.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "fruGetDumpFrames.h"
#include "fuOperationProgress.h"
#include "fuSQLScript.h"
#include "uActionList.h"
#include "uColumnDefContainer.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uEncodingUtils.h"
#include "uPropertySuite.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
// Picture of a field for which SourceField finds no catalog column, such as a computed expression
// of a query.
constexpr int kNoFieldImage = 7;
constexpr int kFieldsTitleImage = 39;
// Takes the place of a commit interval of zero or less when Execute sets up the extractor.
constexpr int kDefaultCommitInterval = 1000;

const QString kSourceField = QStringLiteral("source_field");
const QString kImageField = QStringLiteral("source_field_image_index");
const QString kTargetField = QStringLiteral("target_field");

// Null when the database, its host or the host's connection is missing. The callers pass that null
// on to the class manager, and FillExtractImps tests it before it reads the version or the extra
// properties.
TEngConnection* ConnectionOf(TMetaDatabase* database) {
  THost* host = database ? database->GetHost() : nullptr;
  return host ? host->GetConnection() : nullptr;
}

// Firebird has no INSERT with several rows of values; every other dialect here has one.
bool SupportsMultiRowInsert(TMetaDatabase* database) {
  // The answer depends on the connected server and not on the dialect chosen in the list, so the
  // constructor asks once. InheritsFrom also covers classes derived from the Firebird generator.
  const TExtractImpClass native = GetClassManager()->ClassMethods()->GetExtractImpClass(ConnectionOf(database), false);
  return !native.InheritsFrom(TIbFbExtractImp::StaticClass());
}

// The text in the encoding; a character the encoding cannot carry is an error, not a stand-in.
void WriteEncoded(QIODevice* stream, const QString& text, TVGTextFileEncoding encoding) {
  // The loss is tested before the write, so text that does not fit the encoding adds nothing to
  // the stream. A short write counts as a failure just as an error result of -1 does.
  bool lost = false;
  const QByteArray bytes = EncodeWithCodePage(text, EncodingToCodePage(encoding), &lost);
  if (lost)
    throw EConvertError(
        QStringLiteral("The script cannot be written in the output encoding without losing characters"));
  if (stream->write(bytes) != bytes.size())
    throw EFileError(QStringLiteral("Cannot write the dump: %1").arg(stream->errorString()));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TSelectSQLDumpFieldDefController

TSelectSQLDumpFieldDefController::TSelectSQLDumpFieldDefController(IObjectCollection* collection,
                                                                   ILocalizerPtr localizer)
    : TSelectCoreObjectController(collection, std::move(localizer), GetNullAccepter(), true) {}

// The picture index is a field of the table without a column of its own: CreateColumns attaches it
// to the source column, which is why its caption is empty.
void TSelectSQLDumpFieldDefController::CreateFields() {
  TSelectCoreObjectController::CreateFields();
  FSourceField = CreateWideStringField(GetTable(), kSourceField, Localize(QStringLiteral("langSource"), QStringLiteral("Source")),
                                       255, true);
  FImageField = CreateIntegerField(GetTable(), kImageField, QString(), false);
  FTargetField = CreateWideStringField(GetTable(), kTargetField, Localize(QStringLiteral("langTarget"), QStringLiteral("Target")),
                                       255, true);
}

// The source name is read-only because Execute finds the data set's field by it; only the target
// name can be edited. The base class is called after the two name columns here, so its own columns
// follow them, and only then is the selection column moved to the end.
void TSelectSQLDumpFieldDefController::CreateColumns() {
  AddColumn(FSourceField, 160)->SetEditable(false);
  SetColumnImageField(kSourceField, FImageField);
  AddEditableColumn(FTargetField, 160);
  TSelectCoreObjectController::CreateColumns();
  MoveSelectionColumnToEnd();
}

// Copies one object into its row. The cast is checked because the base class deals in TCoreObject,
// while the three fields exist only in TSQLDumpFieldDef.
void TSelectSQLDumpFieldDefController::LoadRecord(TCoreObject* object) {
  TSelectCoreObjectController::LoadRecord(object);
  auto* def = dynamic_cast<TSQLDumpFieldDef*>(object);
  VG_ASSERT(def, "uSelectSQLDumpFieldDefController: the object is no TSQLDumpFieldDef");
  FSourceField->SetAsString(def->GetSourceName());
  FTargetField->SetAsString(def->GetTargetName());
  FImageField->SetAsInteger(def->GetImageIndex());
}

// Only the target name travels back to the object. The source name and the picture are fixed when
// SetDataset creates it.
void TSelectSQLDumpFieldDefController::SaveRecord(TCoreObject* object) {
  TSelectCoreObjectController::SaveRecord(object);
  auto* def = dynamic_cast<TSQLDumpFieldDef*>(object);
  VG_ASSERT(def, "uSelectSQLDumpFieldDefController: the object is no TSQLDumpFieldDef");
  def->SetTargetName(FTargetField->GetAsString());
}

// ---------------------------------------------------------------------------------------------------
// TfmGetDump

TfmGetDump::TfmGetDump(QWidget* owner, int recordCount, const QString& dumpFolder, int rowsPerStatement,
                       int commitAfter, ISQLDumpContextPtr dumpContext, TDataSet* dataset, TMetaDatabase* database,
                       const QString& tableName, ILocalizerPtr localizer)
    : TfmWizard(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FDatabase(database),
      FDumpContext(std::move(dumpContext)),
      FRecordCount(recordCount),
      FProgressValues(std::make_unique<TPropertySuite>()) {
  // The list of generators, the quoting, the CREATE TABLE text and the extractor all start from
  // the database, so a null one stops here.
  VG_ASSERT(FDatabase, "fuGetDump: the database is not assigned");
  setObjectName(QStringLiteral("fmGetDump"));
  FDatasetMetadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(FDatabase);
  // The controller works on FFieldDefs itself, not on a copy. Code that changes the list therefore
  // puts the change between the controller's BeginUpdate and EndUpdate and calls Refresh
  // afterwards, as SetDataset and MoveFieldDef do.
  FController = CreateGuiController<TSelectSQLDumpFieldDefController>(&FFieldDefs, FLocalizer);

  wipWizard->SetCaption(Localize("langGetSQLDump", "Get SQL Dump"));
  wipWizard->SetComments({QString(), QStringLiteral("Specify the table name and select fields for dump"),
                          QStringLiteral("Select additional options for destination script and click the Ready button")});
  laWelcome->setText(QStringLiteral("Welcome to the Get SQL Dump Wizard!\r\nThis wizard allows you to get a complete "
                                    "data dump of the table or query result in a file as a set of \"Insert Into\" "
                                    "commands."));
  laWill->setText(QStringLiteral("This wizard will guide you through the process of creating the result data dump file."));
  laReady->setText(QStringLiteral("Click \"Ready\" to dump your data."));
  resize(640, 480);

  // The first page: the table name and the columns.
  tsFields = new QWidget();
  tsFields->setObjectName(QStringLiteral("tsFields"));
  auto* fields = new QVBoxLayout(tsFields);
  auto* laTableName = new QLabel(QStringLiteral("&Table name (as it will be represented in the dump script)"), tsFields);
  laTableName->setObjectName(QStringLiteral("laTableName"));
  edTableName = new QLineEdit(tsFields);
  edTableName->setObjectName(QStringLiteral("edTableName"));
  laTableName->setBuddy(edTableName);
  fields->addWidget(laTableName);
  fields->addWidget(edTableName);
  pnlSelectFields = new QWidget(tsFields);
  pnlSelectFields->setObjectName(QStringLiteral("pnlSelectFields"));
  auto* select = new QVBoxLayout(pnlSelectFields);
  select->setContentsMargins(0, 6, 0, 0);
  auto* titleRow = new QHBoxLayout();
  auto* titleImage = new QLabel(pnlSelectFields);
  titleImage->setPixmap(GetImagesModule()->ImageList.GetPixmap(kFieldsTitleImage));
  titleRow->addWidget(titleImage);
  auto* title = new QLabel(Localize("langFields", "Fields"), pnlSelectFields);
  title->setObjectName(QStringLiteral("laFields"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  titleRow->addWidget(title, 1);
  select->addLayout(titleRow);
  FPresentation =
      CreateFrame<TfrmCoreGridPresentation>(pnlSelectFields, FController.get(), &GetImagesModule()->ImageList, false);
  FPresentation->SetImmediateEditor(true);
  // The rows must stand in the order of FFieldDefs, since Execute writes the columns in that order
  // and the move actions shift a field by its index there. A sorted or filtered grid would show a
  // different order from the one dumped.
  FPresentation->DisableSortingAndFiltering();
  select->addWidget(FPresentation, 1);
  fields->addWidget(pnlSelectFields, 1);
  InsertPage(tsFields, Localize("langFields", "Fields"));

  aMoveFieldDefUp = new QAction(QStringLiteral("Move up"), this);
  aMoveFieldDefUp->setObjectName(QStringLiteral("aMoveFieldDefUp"));
  aMoveFieldDefUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  aMoveFieldDefUp->setIcon(GetImagesModule()->MenuImages.value(54));
  connect(aMoveFieldDefUp, &QAction::triggered, this, [this] { MoveFieldDef(-1); });
  aMoveFieldDefDown = new QAction(QStringLiteral("Move down"), this);
  aMoveFieldDefDown->setObjectName(QStringLiteral("aMoveFieldDefDown"));
  aMoveFieldDefDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  aMoveFieldDefDown->setIcon(GetImagesModule()->MenuImages.value(55));
  connect(aMoveFieldDefDown, &QAction::triggered, this, [this] { MoveFieldDef(1); });
  aSelectAllFields = new QAction(QStringLiteral("Select all"), this);
  aSelectAllFields->setObjectName(QStringLiteral("aSelectAllFields"));
  connect(aSelectAllFields, &QAction::triggered, this, [this] { SelectAllFields(); });
  aClearFieldSelection = new QAction(QStringLiteral("Clear selection"), this);
  aClearFieldSelection->setObjectName(QStringLiteral("aClearFieldSelection"));
  connect(aClearFieldSelection, &QAction::triggered, this, [this] { ClearFieldSelection(); });
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  QWidget* view = FPresentation->GetGrid()->GetView();
  // With Qt::ActionsContextMenu the view's own actions become its context menu. Adding them to a
  // widget is also what makes their shortcuts work; having the wizard as parent is not enough for
  // that.
  view->addActions({aMoveFieldDefUp, aMoveFieldDefDown, separator, aSelectAllFields, aClearFieldSelection});
  view->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(edTableName, &QLineEdit::textChanged, this, [this] { UpdateWizardButtons(); });
  FController->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TfmGetDump::ControllerChanged>(this));

  // The last page: the dialect, CREATE TABLE, the statement options and the output.
  HideReadyText();
  // The cast is unchecked, so the finish page has to keep a QVBoxLayout. The four parts go in at
  // positions 0 to 3 and stand above whatever the layout already holds.
  auto* finish = static_cast<QVBoxLayout*>(tsFinish->layout());
  auto* syntax = new QWidget(tsFinish);
  syntax->setObjectName(QStringLiteral("pnlSyntax"));
  auto* syntaxRow = new QHBoxLayout(syntax);
  syntaxRow->setContentsMargins(0, 0, 0, 0);
  auto* laSyntax = new QLabel(QStringLiteral("Statement syntax"), syntax);
  laSyntax->setObjectName(QStringLiteral("laStatementSyntax"));
  syntaxRow->addWidget(laSyntax);
  frmExtractImps = CreateFrame<TfrmExtractImps>(syntax);
  laSyntax->setBuddy(frmExtractImps->cbExtractImps);
  syntaxRow->addWidget(frmExtractImps, 1);
  chCreateTable = new QCheckBox(QStringLiteral("&Add the \"Create Table\" statement to the top of the dump"), tsFinish);
  chCreateTable->setObjectName(QStringLiteral("chCreateTable"));
  FTitledOption = CreateFrame<TfrmTitledOption>(tsFinish, FLocalizer);
  FOutputFrame = CreateFrame<TfrmGetDumpOutput>(tsFinish, FLocalizer);
  finish->insertWidget(0, syntax);
  finish->insertWidget(1, chCreateTable);
  finish->insertWidget(2, FTitledOption);
  finish->insertWidget(3, FOutputFrame);
  FOutputFrame->SetInitialFolder(dumpFolder);
  FOutputFrame->SetOnChange([this] { UpdateWizardButtons(); });
  FDumpFolder = dumpFolder;

  // Keeps the name the wizard was opened with. The user may type another name for the script, but
  // SourceField must go on looking up the columns of the original table.
  FSourceTableName = tableName;
  // The order matters: SetTableName builds the file name from FDumpFolder and needs the output
  // frame, and SetDataset looks up pictures and generated columns through FSourceTableName.
  SetTableName(tableName);
  SetDataset(dataset);

  // The handler is attached before the first selection, so that the changed event of SelectFirst
  // already sets the state of the Create Table box.
  frmExtractImps->OnChanged = [this] { ExtractImpChanged(); };
  FillExtractImps();
  frmExtractImps->SelectFirst();

  // Where the server has no multi-row INSERT, the frame is built with the single-row options only
  // and that mode is chosen. Otherwise the wizard starts in multi-row mode.
  const bool multiRow = SupportsMultiRowInsert(FDatabase);
  FOptionsFrame = CreateFrame<TfrmDataExtractOptions>(nullptr, multiRow);
  FOptionsFrame->SetUseMultiInsert(multiRow);
  FTitledOption->SetContent(FOptionsFrame, true);
  FTitledOption->SetCaption(Localize("langDataExportingOptionsCaption", "Data script"));
  FTitledOption->SetDescription(Localize("langDataExportingOptionsDescription", "Specify the data dump options."));
  FTitledOption->SetImage(&GetImagesModule()->DescriptionImages, 0);
  FOptionsFrame->SetRecordsPerStatement(rowsPerStatement);
  FOptionsFrame->SetCommitAfter(commitAfter);

  FExtractor = GetClassManager()->ClassMethods()->CreateDataExtractor(FDatabase);
  // The frame has no parent and belongs to the wizard, not to the progress form, because each run
  // creates and deletes a form of its own. aReadyExecute resets the frame before it is used again.
  FProgressFrame = std::make_unique<TfrmSQLDumpProgress>(nullptr, Localize("langGeneratingSQLDumpTitle", "Generating SQL Dump..."));
  FProgressFrame->ShowDataSourceRow(false);
  SetSizeable(true);
  UpdateFieldActions();
  UpdateWizardButtons();
}

TfmGetDump::~TfmGetDump() {
  // The binding has to name the same method and object as the one subscribed in the constructor,
  // or the notifier would keep a handler to a destroyed wizard.
  if (FController) FController->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfmGetDump::ControllerChanged>(this));
  // The grid lets go of the controller's table before the controller goes.
  delete FPresentation;
  FPresentation = nullptr;
}

// Key and text are read as Latin-1, so literals passed here have to stay within that character
// set.
QString TfmGetDump::Localize(const char* key, const char* text) const {
  return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

void TfmGetDump::GetDefaultCaption(QString& caption) {
  caption = Localize("langGetSQLDumpWizard", "Get SQL Dump Wizard");
}

// Serves every notice of the controller without asking what changed: a new current row affects the
// move actions, and a changed selection affects the Next button.
void TfmGetDump::ControllerChanged(TObject*) {
  UpdateFieldActions();
  UpdateWizardButtons();
}

// The connection's own generator is added first, which makes it the one SelectFirst picks when the
// wizard opens.
void TfmGetDump::FillExtractImps() {
  const TDBACoreClassManagerMeta* methods = GetClassManager()->ClassMethods();
  TEngConnection* connection = ConnectionOf(FDatabase);
  const TExtractImpClass native = methods->GetExtractImpClass(connection, false);
  QString serverName;
  methods->GetServerShortName(serverName);
  // The connection's own generator knows its server's version and how the connection stores
  // values (SQLite's date and time formats).
  TPropertySuite properties;
  // The suite is a local object, so the properties are meant for the creation of the native
  // generator only; the other dialects get neither a version nor properties.
  if (connection) connection->WriteExtraProperties(&properties);
  frmExtractImps->AddImp(Localize("langNative", "Native (%s)").replace(QStringLiteral("%s"), serverName), native,
                         connection ? connection->GetVersion() : nullptr, &properties);
  const std::pair<const char*, TExtractImpClass> others[] = {
      {"MySQL", TExtractImpClass::Of<TMyExtractImp>()},     {"PostgreSQL", TExtractImpClass::Of<TPgExtractImp>()},
      {"SQL Server", TExtractImpClass::Of<TMsExtractImp>()}, {"Oracle", TExtractImpClass::Of<TOraExtractImp>()},
      {"Firebird", TExtractImpClass::Of<TIbFbExtractImp>()}, {"SQLite", TExtractImpClass::Of<TSlExtractImp>()}};
  // The native class is passed over, so it is not listed twice. If it is TMyExtractImp, for
  // example, the list holds the native entry and five others; a native class that is none of these
  // six gives seven entries.
  for (const auto& [name, impClass] : others)
    if (!(impClass == native)) frmExtractImps->AddImp(QString::fromLatin1(name), impClass, nullptr, nullptr);
}

// Compares classes, not list positions. False also when nothing is selected. The quoting, the
// Create Table option and the identity script all depend on this answer.
bool TfmGetDump::IsNativeImpSelected() {
  TExtractImp* imp = frmExtractImps->SelectedImp();
  if (!imp) return false;
  const TExtractImpClass native = GetClassManager()->ClassMethods()->GetExtractImpClass(ConnectionOf(FDatabase), false);
  return imp->ClassType() == native.Info();
}

// The CREATE TABLE text comes from the database's own table class and is therefore in the native
// dialect. Another dialect disables the box but leaves its check mark, which is why Execute tests
// both states.
void TfmGetDump::ExtractImpChanged() {
  chCreateTable->setEnabled(IsNativeImpSelected());
}

void TfmGetDump::SetTableName(const QString& name) {
  if (name == edTableName->text()) return;
  edTableName->setText(name);
  // A file name is suggested only while there is none, so one already entered or suggested
  // survives later changes of the table name.
  if (name.isEmpty() || !FOutputFrame->GetFileName().isEmpty()) return;
  // The file takes the name without the quotes that keep it one identifier.
  QString file = FDatabase->SplitQualifiedName(name).join(u'.');
  // For the name parts main and Orders and the folder dumps, the suggestion is
  // dumps/main.Orders.sql. A name that is itself an absolute path keeps its place and only gets
  // the extension; with no dump folder the file name stays relative.
  if (!QDir::isAbsolutePath(file)) {
    while (file.startsWith(u'\\') || file.startsWith(u'/')) file.remove(0, 1);
    if (!FDumpFolder.isEmpty()) file = QDir(FDumpFolder).filePath(file);
  }
  FOutputFrame->SetFileName(file + QStringLiteral(".sql"));
}

QString TfmGetDump::GetTableName() const {
  return edTableName->text();
}

// Setting the same data set again does nothing, which preserves the user's order, target names and
// selection. A null data set is stored without touching the field list.
void TfmGetDump::SetDataset(TDataSet* dataset) {
  if (dataset == FDataset) return;
  FDataset = dataset;
  if (!dataset) return;
  // The catalog columns of the source table give the pictures of the columns.
  const auto imageOf = [this](const QString& name) {
    TMetaField* field = SourceField(name);
    return field ? field->GetImageIndex() : kNoFieldImage;
  };
  // A column the server makes every value of (generated, computed, identity GENERATED ALWAYS)
  // takes no value: an INSERT naming it fails on reload into the table it came from. It starts
  // unselected, as a read-only field does.
  const auto isGenerated = [this](const QString& name) {
    TMetaField* field = SourceField(name);
    return field && field->IsAlwaysGenerated();
  };
  // The controller and the list are both held during the refill, so the grid does not follow each
  // single Add.
  FController->BeginUpdate();
  FFieldDefs.BeginUpdate();
  FFieldDefs.Clear();
  // Remembers with each new object whether it starts selected. The selection is applied only after
  // Refresh, when the controller has rows for these objects. It is just a starting state: the user
  // can still select a read-only or generated field.
  std::vector<std::pair<TSQLDumpFieldDef*, bool>> added;
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    auto* def = new TSQLDumpFieldDef(field->FieldName(), imageOf(field->FieldName()));
    FFieldDefs.Add(def);
    added.emplace_back(def, !field->ReadOnly() && !isGenerated(field->FieldName()));
  }
  FFieldDefs.EndUpdate();
  FController->EndUpdate();
  FController->Refresh();
  for (const auto& [def, selected] : added)
    if (selected) FController->SetSelected(def, true);
  UpdateFieldActions();
  UpdateWizardButtons();
}

TSQLDumpFieldDef* TfmGetDump::GetFieldDef(int index) const {
  // SetDataset puts nothing but TSQLDumpFieldDef objects into the list, which is what the static
  // cast relies on. The index has to be within the list.
  return static_cast<TSQLDumpFieldDef*>(const_cast<TCoreObjectList&>(FFieldDefs).GetItem(index));
}

// Compares the source name exactly, including case, and returns the first match or null. A changed
// target name plays no part.
TSQLDumpFieldDef* TfmGetDump::FindFieldDef(const QString& sourceName) const {
  for (int i = 0; i < FFieldDefs.Count(); ++i)
    if (GetFieldDef(i)->GetSourceName() == sourceName) return GetFieldDef(i);
  return nullptr;
}

bool TfmGetDump::IsFieldDefSelected(TSQLDumpFieldDef* def) {
  return FController->IsSelected(def);
}

// The Next button needs at least one selected field, so the buttons are brought up to date with
// each change made here.
void TfmGetDump::SetFieldDefSelected(TSQLDumpFieldDef* def, bool selected) {
  FController->SetSelected(def, selected);
  UpdateWizardButtons();
}

void TfmGetDump::SelectAllFields() {
  FController->SelectAll();
  UpdateWizardButtons();
}

void TfmGetDump::ClearFieldSelection() {
  FController->UnselectAll();
  UpdateWizardButtons();
}

// Moves the current field by delta places, which changes the column order of both the INSERTs and
// the CREATE TABLE text.
void TfmGetDump::MoveFieldDef(int delta) {
  auto* def = dynamic_cast<TSQLDumpFieldDef*>(FController->GetCurrentObject());
  if (!def) return;
  const int from = FFieldDefs.IndexOf(def);
  const int to = from + delta;
  // Covers a field that is not in the list and a move past either end; in both cases nothing
  // changes.
  if (from < 0 || to < 0 || to >= FFieldDefs.Count()) return;
  // The selection belongs to the objects; the rows are rebuilt in the new order.
  std::vector<char> selected;
  for (int i = 0; i < FFieldDefs.Count(); ++i) selected.push_back(FController->IsSelected(GetFieldDef(i)) ? 1 : 0);
  // The flags are restored by position, so they have to follow the move. With flags 1, 1, 0 and
  // the third field moved up, from is 2 and to is 1; the swap gives 1, 0, 1, which fits the new
  // order. Swapping two flags is enough only because the actions move a field by one place.
  std::swap(selected[size_t(from)], selected[size_t(to)]);
  FController->BeginUpdate();
  FFieldDefs.Move(from, to);
  FController->EndUpdate();
  FController->Refresh();
  for (int i = 0; i < FFieldDefs.Count(); ++i) FController->SetSelected(GetFieldDef(i), selected[size_t(i)] != 0);
  // Makes the moved field current again after the rebuild, so pressing the shortcut repeatedly
  // carries the same field further.
  FController->LocateObject(def);
  UpdateFieldActions();
}

// Without a current row the index is -1 and both actions are off. Of three fields, the first can
// only go down, the second both ways and the third only up.
void TfmGetDump::UpdateFieldActions() {
  TCoreObject* current = FController ? FController->GetCurrentObject() : nullptr;
  const int index = current ? FFieldDefs.IndexOf(current) : -1;
  aMoveFieldDefUp->setEnabled(index > 0);
  aMoveFieldDefDown->setEnabled(index >= 0 && index < FFieldDefs.Count() - 1);
}

bool TfmGetDump::CanGoNext() {
  if (!TfmWizard::CanGoNext()) return false;
  if (pcWizard->GetActivePage() != tsFields) return true;
  // Leaving the fields page takes a selected field and a table name; a name of spaces alone counts
  // as empty. Other pages add no condition to the base class's answer.
  return FController && FController->HasSelection() && !edTableName->text().trimmed().isEmpty();
}

bool TfmGetDump::CanFinish() {
  // The null test covers calls made while the wizard is still being built. IsValid then demands a
  // file name only if the dump goes to a file.
  return TfmWizard::CanFinish() && FOutputFrame && FOutputFrame->IsValid();
}

void TfmGetDump::UpdateWizardButtons() {
  TfmWizard::UpdateWizardButtons();
  // CanFinish has nothing to ask without the output frame, so until it exists only the base
  // class's update takes place.
  if (!FOutputFrame) return;
  aNext->setEnabled(CanGoNext());
  aReady->setEnabled(CanFinish());
}

// For the native dialect the database quotes the qualified name as a whole, by its own rules.
QString TfmGetDump::QuoteTableName(const QString& name) {
  if (IsNativeImpSelected()) return FDatabase->QuoteQualifiedName(name);
  // The parts as the database separates them, a quoted part keeping its dots, each quoted as the
  // other server's identifier.
  QStringList parts;
  // With a generator that quotes by [ and ], the parts sales and a.b become [sales].[a.b].
  // Splitting at every dot instead would make three identifiers of them.
  for (const QString& part : FDatabase->SplitQualifiedName(name)) parts << QuoteColumnName(part);
  return parts.join(u'.');
}

// Gives the name as one identifier of the selected dialect. A generator has to be selected, since
// its quote characters are read without a test; Execute asserts this before it quotes anything.
QString TfmGetDump::QuoteColumnName(const QString& name) {
  if (IsNativeImpSelected()) return FDatabase->QuoteIdentifier(name);
  // One identifier, whatever it holds: a dot in a column name separates nothing.
  TExtractImp* imp = frmExtractImps->SelectedImp();
  const QChar open = imp->GetOpenQuoteChar();
  const QChar close = imp->GetCloseQuoteChar();
  QString inner = name;
  // A closing quote inside the name is doubled so that it does not end the identifier early: with
  // [ and ], the name a]b becomes [a]]b]. The opening character needs no doubling.
  inner.replace(close, QString(2, close));
  return open + inner + close;
}

// Finds the catalog column behind a data set field, or null. A dump context has the last word:
// when it does not know the name, the table is not searched. Null is an ordinary result, for
// instance for an expression in a query, and the callers test for it.
TMetaField* TfmGetDump::SourceField(const QString& name) {
  if (FDumpContext) {
    std::vector<TMetaObject*> sourceFields;
    FDumpContext->GetSourceFields(sourceFields);
    for (TMetaObject* field : sourceFields)
      if (field && field->GetName() == name) return dynamic_cast<TMetaField*>(field);
    return nullptr;
  }
  auto* sourceTable = dynamic_cast<TMetaFieldContainer*>(FDatabase->FindTableOrView(FSourceTableName));
  return sourceTable ? dynamic_cast<TMetaField*>(sourceTable->FindField(name)) : nullptr;
}

// Asks the generator for a statement on each selected field that has a source column. The source
// column describes the identity, while the table and column names are those of the script, because
// the statement runs against the target table. Empty when no column needs one.
QString TfmGetDump::GetIdentityContinuationText(TExtractImp* imp) {
  QString text;
  const QString tableName = QuoteTableName(edTableName->text().trimmed());
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    TSQLDumpFieldDef* def = GetFieldDef(i);
    if (!FController->IsSelected(def)) continue;
    if (TMetaField* source = SourceField(def->GetSourceName()))
      text += imp->GetIdentityContinuationScript(source, tableName, def->GetTargetName(),
                                                 QuoteColumnName(def->GetTargetName()));
  }
  return text;
}

// Describes the target table with a temporary metadata object and lets it write its own
// definition. The object is owned locally and goes away on return, so nothing is created in the
// database.
QString TfmGetDump::GetCreateTableText() {
  const QString tableName = edTableName->text().trimmed();
  const TDBACoreClassManagerMeta* methods = GetClassManager()->ClassMethods();
  TOwned<TMetaTable> made(dynamic_cast<TMetaTable*>(methods->GetTableClass()->Create(FDatabase)));
  VG_ASSERT(made, "fuGetDump: the table class makes no table");
  TMetaTable* table = made.get();
  made->SetObjectName(tableName);
  // The columns are added to the table's field list below, so the list has to exist first.
  if (!table->GetFields()) table->CreateChildLists();
  // Read before the definition is made, because this is the spelling of the name searched for in
  // its text.
  FLastTableDisplayName = made->GetDisplayName(0);

  // The source table's own columns give the types.
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    TSQLDumpFieldDef* def = GetFieldDef(i);
    if (!FController->IsSelected(def)) continue;
    TField* field = FDataset ? FDataset->FindField(def->GetSourceName()) : nullptr;
    // A field the data set no longer has is left out of the definition; Execute raises an error
    // for the same field when it builds the columns.
    if (!field) continue;
    auto* metaField = dynamic_cast<TMetaField*>(methods->GetFieldClass(made->GetObjectClass())->Create(made.get()));
    VG_ASSERT(metaField, "fuGetDump: the field class makes no field");
    // The data set's field supplies a type first, and the source column's type then replaces it
    // where there is one. An expression in a query has no source column and keeps the first. The
    // target name is set after both, so that it is the name that stands.
    metaField->AssignFromDatasetField(FDatabase, field);
    if (TMetaField* source = SourceField(def->GetSourceName())) metaField->AssignDataType(source);
    metaField->SetObjectName(def->GetTargetName());
    table->GetFields()->Add(metaField);
  }
  QString text;
  made->GetDefinition(text);
  // The table's own name, where the definition names the table, becomes the wizard's name as the
  // database quotes it. Only whole names after TABLE are replaced: a short name such as "t" also
  // stands inside keywords and column names.
  if (!FLastTableDisplayName.isEmpty()) {
    // The first group keeps the word TABLE and its spacing as written. The lookahead demands that
    // the name ends there: for a table called t, "TABLE t (" matches but "TABLE total" does not.
    // The name is escaped, since a dot in it would otherwise match any character.
    const QRegularExpression own(QStringLiteral("(\\bTABLE\\s+)") + QRegularExpression::escape(FLastTableDisplayName) +
                                     QStringLiteral("(?![\\w$\"])"),
                                 QRegularExpression::CaseInsensitiveOption);
    text.replace(own, QStringLiteral("\\1") + QString(FDatabase->QuoteQualifiedName(tableName)).replace(u'\\', QStringLiteral("\\\\")));
  }
  return text;
}

void TfmGetDump::aReadyExecute() {
  if (!CanFinish()) return;
  // Both flags are cleared before the form opens because they are read after it closes; values
  // from an earlier run would otherwise decide whether the wizard closes.
  FFinished = false;
  FAborted = false;
  FProgressFrame->Reset();
  FProgressFrame->SetTotal(FRecordCount);
  FProgressFrame->ShowCounts(0, FRecordCount);
  const bool toFile = FOutputFrame->SaveToFile();
  // The form wants a shared pointer to its operation, but the wizard is not its to delete, so the
  // deleter does nothing. The wizard outlives the form, which is deleted below.
  auto* progress = new TfmOperationProgress(this, std::shared_ptr<ICancellableOperation>(this, [](auto*) {}),
                                            FProgressFrame.get(), FRecordCount, !toFile, FLocalizer, false, true);
  progress->SetCancelButtonPosition(1);
  if (OnProgressFormCreated) OnProgressFormCreated(progress);
  // Blocks until the form closes, and the dump runs in the meantime. An exception in Execute
  // leaves FFinished false, and a cancelled run sets FAborted as well, so in either case the
  // wizard stays open for another try.
  progress->exec();
  delete progress;
  // A failed run was reported by the progress form; a cancelled one leaves the wizard open.
  if (FFinished && !FAborted) SetModalResult(mrOk);
}

// Keeps the exact number even when the label is not redrawn, so that Execute can show the true
// count at the end of the run.
void TfmGetDump::RowWritten(int recordNo, bool& stop) {
  FRowsWritten = recordNo;
  // The label is redrawn at most every 100 ms: a million rows would spend their time in it.
  if (!FCountShown.isValid() || FCountShown.elapsed() >= 100) {
    FProgressFrame->ShowCounts(recordNo, FRecordCount);
    FCountShown.start();
  }
  // The outside handler is told of each progress call, without the 100 ms limit that holds for the
  // label, so a slow handler slows the dump.
  if (FOnProgress) FOnProgress(this, recordNo, FProgressValues.get());
  // A cancel takes effect at the next progress call. The flag is only ever raised here, so a stop
  // already asked for is not taken back.
  if (FCancelled) stop = true;
}

// Writes the whole dump in a fixed order: the optional CREATE TABLE, the rows, then the identity
// statements. The result is delivered only after all of them. Errors leave as exceptions, with
// FFinished still false.
void TfmGetDump::Execute() {
  // Forgets a cancel of an earlier run, which would otherwise stop this one at its first progress
  // call.
  FCancelled = false;
  FAborted = false;
  FFinished = false;
  FProgressFrame->SetProgressCaption(Localize("langStarting", "Starting"));
  const bool toFile = FOutputFrame->SaveToFile();
  const QString fileName = FOutputFrame->GetFileName().trimmed();
  FProgressFrame->SetTarget(toFile ? fileName : Localize("langSQLScriptEditor", "SQL Script Editor"), true);

  // A file is written aside and takes the user's name only once the dump is complete.
  std::unique_ptr<QSaveFile> file;
  QBuffer buffer;
  QIODevice* stream = &buffer;
  if (toFile) {
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
      throw EFileError(QStringLiteral("Cannot create the folder \"%1\"").arg(info.absolutePath()));
    // QSaveFile writes to a temporary file until commit. An exception before that destroys the
    // object and discards the temporary file, so an existing file of this name keeps its old
    // content.
    file = std::make_unique<QSaveFile>(fileName);
    if (!file->open(QIODevice::WriteOnly))
      throw EFileError(QStringLiteral("Cannot create the file \"%1\": %2").arg(fileName, file->errorString()));
    stream = file.get();
  } else {
    buffer.open(QIODevice::WriteOnly);
  }
  // The script window's text passes through the buffer as UTF-8 and is loaded with the same code
  // page below; the two have to stay the same. The encoding chosen in the frame applies to files
  // only.
  const TVGTextFileEncoding encoding = toFile ? TVGTextFileEncoding(FOutputFrame->GetEncodingIndex()) : teUTF8;
  TExtractImp* imp = frmExtractImps->SelectedImp();
  VG_ASSERT(imp, "fuGetDump: no generator is selected");

  if (chCreateTable->isEnabled() && chCreateTable->isChecked())
    WriteEncoded(stream, GetCreateTableText() + QStringLiteral("\r\n\r\n"), encoding);

  // The extractor is created once and used for every run, so all its settings are given anew, from
  // the current state of the pages.
  FExtractor->SetDatabase(FDatabase);
  FExtractor->SetDataSet(FDataset);
  FExtractor->SetTableName(QuoteTableName(edTableName->text().trimmed()));
  FExtractor->OnProgress = [this](TCommonDataExtractor*, const QString&, int recordNo, int, bool& stop) {
    RowWritten(recordNo, stop);
  };
  FExtractor->SetUseMultiInsert(FOptionsFrame->IsMultiInsert());
  // At least one row goes into a statement, even if the frame gives zero.
  FExtractor->SetRowsPerStatement(std::max(1, FOptionsFrame->RecordsPerStatement()));
  FExtractor->SetCommitAfterEachStatement(FOptionsFrame->CommitAfterEachStatement());
  const int commitAfter = FOptionsFrame->CommitAfter();
  // An interval of 500 is used as it is, while 0 becomes 1000.
  FExtractor->SetCommitAfter(commitAfter > 0 ? commitAfter : kDefaultCommitInterval);
  // An INSERT needs a column, so an empty selection ends the run before the extractor starts. A
  // file opened above is then discarded without reaching the user's folder under its name.
  if (!FController->HasSelection()) throw Exception(QStringLiteral("Select at least one field for the dump"));
  // The extractor still holds the columns of the previous run; without this they would be written
  // a second time.
  FExtractor->GetColumnDefs()->Clear();
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    TSQLDumpFieldDef* def = GetFieldDef(i);
    if (!FController->IsSelected(def)) continue;
    TField* field = FDataset ? FDataset->FindField(def->GetSourceName()) : nullptr;
    if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(def->GetSourceName()));
    // Each column has two names: the data set's field name, under which the value is read, and the
    // quoted target name for the script.
    FExtractor->GetColumnDefs()->Add(field->FieldName(), field->DataType(), QuoteColumnName(def->GetTargetName()), false);
  }

  FProgressFrame->SetProgressCaption(Localize("langGeneratingSQLDump", "Generating SQL Dump"));
  FRowsWritten = 0;
  // An invalid timer makes RowWritten show the first count at once instead of waiting 100 ms.
  FCountShown.invalidate();
  // Keeps the grids bound to the data set from following the cursor through all the rows. Every
  // way out below has to call EnableControls again, hence the catch that passes the exception on.
  if (FDataset) FDataset->DisableControls();
  try {
    FExtractor->Extract(stream, imp, encoding, FRecordCount);
  } catch (...) {
    if (FDataset) FDataset->EnableControls();
    FProgressFrame->ShowCounts(FRowsWritten, FRecordCount);
    throw;
  }
  if (FDataset) FDataset->EnableControls();
  FProgressFrame->ShowCounts(FRowsWritten, FRecordCount);

  if (FExtractor->GetStopped()) {
    // Nothing of a stopped dump reaches the user's file or the script window.
    FAborted = true;
    // After cancelWriting the temporary file can no longer be committed and is removed with the
    // object.
    if (file) file->cancelWriting();
    FProgressFrame->SetProgressCaption(Localize("langAborted", "Aborted"));
    // Finished here means that the run ended without an error. FAborted, set above, is what keeps
    // the wizard open.
    FFinished = true;
    return;
  }
  // Rows inserted with their identity values leave the target's number generator behind them:
  // the script moves it on, where the server does not on its own.
  if (IsNativeImpSelected()) WriteEncoded(stream, GetIdentityContinuationText(imp), encoding);
  // The commit comes after the last write because it closes the temporary file and gives it the
  // user's name. It also returns false if an earlier write failed.
  if (file && !file->commit())
    throw EFileError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, file->errorString()));
  FProgressFrame->SetProgressCaption(Localize("langFinished", "Finished"));
  FFinished = true;

  if (!toFile) {
    // Lets the progress form paint the finished caption before the script window is opened.
    QCoreApplication::processEvents();
    // The buffer was opened for writing only. Opening it again for reading puts the position back
    // at the start, so the window gets the whole script.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
    if (!manager) throw Exception(QStringLiteral("The SQL script window cannot be opened: there is no form manager"));
    TfmDBNavChild* window = manager->OpenSQLScript(FDatabase, false);
    // A script window of the known class gets the text directly and is marked as modified, since
    // the dump is not saved anywhere yet. For any other result the form manager is asked to open a
    // window from the stream.
    if (auto* script = dynamic_cast<TfmSQLScript*>(window)) {
      script->LoadFromStream(&buffer, EncodingToCodePage(teUTF8));
      script->SetModified(true);
    } else {
      manager->OpenSQLScriptFromStream(FDatabase, &buffer, false, EncodingToCodePage(teUTF8));
    }
  }
}

// ---------------------------------------------------------------------------------------------------

void RegisterGetDumpWindow() {
  // Registers a function that shows the wizard modally and returns true only when a dump was
  // completed. It is found by the same name that UnregisterGetDumpWindow uses.
  RegisterWindowMaker<TDBAFormManager::TDumpWizardMaker>(
      QStringLiteral("TfmGetDump"), [](TMetaObject* object, TDataSet* dataset, const TSQLDumpSource& source,
                                       const QString& folder, const QString& settingsKey) {
        // The source's database goes before the object's. Without a data set or a database no
        // wizard is created and the result is false.
        TMetaDatabase* database = source.Database ? source.Database : (object ? object->GetDatabase() : nullptr);
        if (!dataset || !database) return false;
        QString tableName = source.TableName;
        // The wizard reads its table name as SQL writes it: the object's name is one identifier.
        if (tableName.isEmpty() && object) tableName = database->QuoteIdentifier(object->GetObjectName());
        // The two values of 500 are the rows per INSERT and the statements between commits that
        // the options start with.
        auto wizard = CreateForm<TfmGetDump>(nullptr, source.RecordCount, folder, 500, 500, source.Context, dataset,
                                             database, tableName, GetCurrentLocalizer());
        // The state is restored before the wizard is shown and saved after it closes, whether or
        // not the user completed the dump.
        wizard->RestoreState(settingsKey);
        const bool ok = wizard->ShowModal() == mrOk;
        wizard->SaveState(settingsKey);
        return ok;
      });
}

void UnregisterGetDumpWindow() {
  UnregisterWindow(QStringLiteral("TfmGetDump"));
}
