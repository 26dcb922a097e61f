/*
 * Shows the settings of a SQL Anywhere database in a property grid and lets them be edited while
 * the database is being created. Values pass through a mediator: SetupRows fills it from the
 * database, LoadProperties shows it in the rows, RowEdited puts accepted edits into it and
 * SaveProperties writes it to a new database. Mediator setters on which other rows depend fire
 * OnChange, and MediatorChanged then refreshes those rows. The two confirmation texts exist only
 * in the grid, where CanApply compares them with the mediator's secrets.
 */
#include "fruASADatabaseProperties.h"

#include "ASADatabase.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

using namespace ASADatabaseValues;

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// Combo rows are set to the drop-down list style, as their texts are later looked up in fixed
// lists. Check rows start as false, so they hold a boolean and not an empty value before anything
// is loaded.
TcxEditorRow* AddRow(TcxVerticalGrid* grid, TcxCategoryRow* category, const char* key, const char* caption,
                     TcxEditorKind kind) {
  TcxEditorRow* row = grid->AddEditorRow(Localized(key, caption), kind, category);
  if (kind == TcxEditorKind::Combo) row->Properties()->DropDownListStyle = true;
  if (kind == TcxEditorKind::Check) row->SetValue(false);
  return row;
}

// A text row whose value is shown as bullets.
TcxEditorRow* AddSecretRow(TcxVerticalGrid* grid, TcxCategoryRow* category, const char* key,
                           const char* caption) {
  TcxEditorRow* row = AddRow(grid, category, key, caption, TcxEditorKind::Text);
  row->Properties()->PasswordEcho = true;
  return row;
}

void SetItems(TcxEditorRow* row, const QStringList& items) {
  TcxEditProperties* p = row->Properties();
  // Emptying the list first keeps the choices from piling up when SetupRows runs again.
  p->ClearItems();
  for (const QString& item : items) p->AddItem(item);
}

// The index of the text among the items, without regard to case; -1 for none.
int IndexOfText(const QStringList& items, const QString& text) {
  // The position found is what the mediator stores, so the order of a caption list is part of the
  // data and not just of its display. Blanks around the typed text are ignored; those in the items
  // are not.
  for (int i = 0; i < items.size(); ++i)
    if (items[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The second text of each pair is the description the user sees. The mediator keeps the label and
// gets it back through CollationLabel.
QStringList Descriptions(const QList<QPair<QString, QString>>& list) {
  QStringList texts;
  for (const auto& entry : list) texts << entry.second;
  return texts;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASADatabaseMediator

void TASADatabaseMediator::ReadFromDatabase(TASADatabase* database) {
  // Without a database the mediator keeps the values it had. The fields are assigned directly and
  // not through the setters, so filling sends no notifications.
  if (!database) return;
  DatabaseFile = database->DatabaseFile;
  TransactionLog = database->TransactionLog;
  MirrorLog = database->LogMirror;
  EncryptionType = database->EncryptionType;
  EncryptionAlgorithm = database->EncryptionAlgorithm;
  // Some names differ on the two sides: the target here is the database's scope, and the
  // preallocation size and unit are its DatabaseSize and SizeUnit. WriteToDatabase has to pair
  // them the same way.
  EncryptionTarget = database->EncryptionScope;
  Key = database->EncryptionKey;
  BlankPadding = database->BlankPadding;
  CaseSensitive = database->CaseSensitive;
  ASECompatible = database->ASECompatible;
  Checksum = database->CheckSum;
  PageSize = database->PageSize;
  PreallocationSize = database->DatabaseSize;
  PreallocationUnit = database->SizeUnit;
  // An existing database shows the collation it has; a new one the one chosen for it so far.
  Collation = database->Collation;
  NCharCollation = database->NCharCollation;
  Encoding = database->Encoding;
  DBAUser = database->DBAUser;
  DBAPassword = database->DBAPassword;
}

void TASADatabaseMediator::WriteToDatabase(TASADatabase* database) const {
  // Settings that depend on another one are written empty when that one is not set, while the
  // mediator itself keeps them. A user who switches back before saving therefore finds the earlier
  // entry again.
  if (!database) return;
  database->Collation = Collation;
  database->NCharCollation = NCharCollation;
  // The encoding goes only with the UCA collation; with another label, whatever was typed is
  // dropped from the database object.
  database->Encoding = IsUCACollation() ? Encoding.trimmed() : QString();
  database->BlankPadding = BlankPadding;
  database->CaseSensitive = CaseSensitive;
  database->ASECompatible = ASECompatible;
  database->CheckSum = Checksum;
  database->DatabaseSize = PreallocationSize;
  database->SizeUnit = PreallocationUnit;
  database->DBAUser = DBAUser.trimmed();
  // The user name is trimmed but the password is not, as blanks can belong to it. A user name of
  // blanks only counts as none and takes the password with it.
  database->DBAPassword = DBAUser.trimmed().isEmpty() ? QString() : DBAPassword;
  database->PageSize = PageSize;
  database->TransactionLog = TransactionLog.trimmed();
  // Reads the log name just assigned above, already trimmed, so the order of these two lines
  // matters. A log typed as two blanks becomes empty, and the mirror is then dropped even if it
  // was filled in.
  database->LogMirror = database->TransactionLog.isEmpty() ? QString() : MirrorLog.trimmed();
  database->EncryptionType = EncryptionType;
  database->EncryptionScope = EncryptionTarget;
  database->EncryptionAlgorithm = EncryptionAlgorithm;
  // Only type 2 uses a key. A key typed under type 2 and followed by a change to type 1 is not
  // written.
  database->EncryptionKey = EncryptionType == 2 ? Key : QString();
}

void TASADatabaseMediator::Notify() {
  if (OnChange) OnChange();
}

void TASADatabaseMediator::SetTransactionLog(const QString& value) {
  // An unchanged value sends no notification, so the rows are refreshed only when something
  // differs. The setters below follow the same rule. The comparison is exact: a change of case or
  // an added blank counts as a change.
  if (value == TransactionLog) return;
  TransactionLog = value;
  Notify();
}

void TASADatabaseMediator::SetDBAUser(const QString& value) {
  if (value == DBAUser) return;
  DBAUser = value;
  Notify();
}

void TASADatabaseMediator::SetEncryptionType(int value) {
  // The index is taken without a range check; SetEncryptionTypeText passes only positions it has
  // found in the caption list.
  if (value == EncryptionType) return;
  EncryptionType = value;
  Notify();
}

void TASADatabaseMediator::SetCollation(const QString& label) {
  if (label == Collation) return;
  Collation = label;
  Notify();
}

QString TASADatabaseMediator::EncryptionTypeText() const {
  // value() returns an empty text for an index outside the list, where the subscript operator
  // would be undefined behaviour. The other index-to-text methods rely on this too.
  return EncryptionTypeCaptions().value(EncryptionType);
}

QString TASADatabaseMediator::AlgorithmText() const {
  // Only the text goes blank for other types; the index stays. With algorithm 1 chosen, going from
  // type 2 to type 1 shows nothing, and going back to 2 shows the caption at index 1 again.
  return EncryptionType == 2 ? EncryptionAlgorithms().value(EncryptionAlgorithm) : QString();
}

QString TASADatabaseMediator::TargetText() const {
  // Every type except 0 has a target, so type 1 shows a target but no algorithm.
  return EncryptionType != 0 ? EncryptionScopeCaptions().value(EncryptionTarget) : QString();
}

QString TASADatabaseMediator::PageSizeText() const {
  return PageSizes().value(PageSize);
}

QString TASADatabaseMediator::CollationText() const {
  return CollationDescription(Collations(), Collation);
}

QString TASADatabaseMediator::NCharCollationText() const {
  return CollationDescription(NCharCollations(), NCharCollation);
}

QString TASADatabaseMediator::UnitText() const {
  return SizeUnitCaptions().value(PreallocationUnit);
}

bool TASADatabaseMediator::IsUCACollation() const {
  // The label is compared without regard to case, so "uca" enables the encoding as well.
  return Collation.compare(QLatin1String("UCA"), Qt::CaseInsensitive) == 0;
}

bool TASADatabaseMediator::SetEncryptionTypeText(const QString& text) {
  const int index = IndexOfText(EncryptionTypeCaptions(), text);
  // An unknown text changes nothing and reports false, on which RowEdited restores the row. The
  // other text setters that return a bool keep to this. A known text goes through
  // SetEncryptionType, so the dependent rows are told.
  if (index < 0) return false;
  SetEncryptionType(index);
  return true;
}

bool TASADatabaseMediator::SetAlgorithmText(const QString& text) {
  const int index = IndexOfText(EncryptionAlgorithms(), text);
  if (index < 0) return false;
  // Assigned directly and without a notification, because no other row depends on the algorithm.
  // The same holds for target, page size and NCHAR collation.
  EncryptionAlgorithm = index;
  return true;
}

bool TASADatabaseMediator::SetTargetText(const QString& text) {
  const int index = IndexOfText(EncryptionScopeCaptions(), text);
  if (index < 0) return false;
  EncryptionTarget = index;
  return true;
}

bool TASADatabaseMediator::SetPageSizeText(const QString& text) {
  const int index = IndexOfText(PageSizes(), text);
  if (index < 0) return false;
  PageSize = index;
  return true;
}

bool TASADatabaseMediator::SetCollationText(const QString& text) {
  // The description shown is translated back to its label, and an empty label means there was no
  // such collation. The label goes through SetCollation, since the encoding row depends on it.
  const QString label = CollationLabel(Collations(), text.trimmed());
  if (label.isEmpty()) return false;
  SetCollation(label);
  return true;
}

bool TASADatabaseMediator::SetNCharCollationText(const QString& text) {
  const QString label = CollationLabel(NCharCollations(), text.trimmed());
  if (label.isEmpty()) return false;
  NCharCollation = label;
  return true;
}

void TASADatabaseMediator::SetUnitText(const QString& text) {
  // Whatever index the lookup returns is taken and no failure is reported, so RowEdited has no
  // rejected text to handle for this row.
  PreallocationUnit = SizeUnitIndexOfCaption(text.trimmed());
}

// ---------------------------------------------------------------------------------------------------
// TfrmASADatabaseProperties

TfrmASADatabaseProperties::TfrmASADatabaseProperties(QWidget* owner)
    : TfrmObjectProperties(owner), FMediator(std::make_unique<TASADatabaseMediator>()) {
  setObjectName(QStringLiteral("frmASADatabaseProperties"));
  TcxVerticalGrid* grid = vgProperties;
  vrDatabaseFile = AddRow(grid, vcAdditional, "langDatabaseFile", "Database file", TcxEditorKind::Text);
  vcTransactionLogFiles =
      grid->AddCategory(Localized("langTransactionLogFiles", "Transaction log files"), vcAdditional);
  vrTransactionLog =
      AddRow(grid, vcTransactionLogFiles, "langTransactionLog", "Transaction log", TcxEditorKind::Text);
  vrMirrorTransactionLog = AddRow(grid, vcTransactionLogFiles, "langMirrorTransactionLog",
                                  "Mirror transaction log", TcxEditorKind::Text);
  vcEncryption = grid->AddCategory(Localized("langEncryption", "Encryption"), vcAdditional);
  vrEncryptionType =
      AddRow(grid, vcEncryption, "langEncryptionType", "Encryption type", TcxEditorKind::Combo);
  vrEncAlgorithm = AddRow(grid, vcEncryption, "langAlgorithm", "Algorithm", TcxEditorKind::Combo);
  vrEncKey = AddSecretRow(grid, vcEncryption, "langKey", "Key");
  vrEncKeyConfirm = AddSecretRow(grid, vcEncryption, "langKeyAgain", "Key (again)");
  vrEncriptionTarget =
      AddRow(grid, vcEncryption, "langEncryptionTarget", "Encryption target", TcxEditorKind::Combo);
  vrBlankPadding =
      AddRow(grid, vcAdditional, "langIgnoreTrailingBlanks", "Ignore trailing blanks", TcxEditorKind::Check);
  vrCaseSensitive = AddRow(grid, vcAdditional, "langCaseSensitive", "Case sensitive", TcxEditorKind::Check);
  vrASECompatible = AddRow(grid, vcAdditional, "langCreateSysIndexesViews",
                           "Create SYSINDEXES and SYSCOLUMNS system views", TcxEditorKind::Check);
  vrChecksumEnabled =
      AddRow(grid, vcAdditional, "langChecksumEnabled", "Checksum enabled", TcxEditorKind::Check);
  vrPageSize = AddRow(grid, vcAdditional, "langPageSize", "Page size", TcxEditorKind::Combo);
  vrPreallocationSize =
      AddRow(grid, vcAdditional, "langPreallocationSize", "Preallocation size", TcxEditorKind::Spin);
  vrPreallocationSize->Properties()->MinValue = 0;
  vrPreallocationUnit =
      AddRow(grid, vcAdditional, "langPreallocationUnit", "Preallocation unit", TcxEditorKind::Combo);
  vcCollations = grid->AddCategory(Localized("langCollations", "Collations"), vcAdditional);
  vrCharCollation = AddRow(grid, vcCollations, "langCollation", "Collation", TcxEditorKind::Combo);
  vrNCharCollation =
      AddRow(grid, vcCollations, "langNCharCollation", "NCHAR data Collation", TcxEditorKind::Combo);
  vrEncoding = AddRow(grid, vcCollations, "langEncodingForUnicode", "Encoding for unicode varchar data",
                      TcxEditorKind::Text);
  vcDBAUser = grid->AddCategory(Localized("langDBAUser", "DBA User"), vcAdditional);
  vrDBAUserName = AddRow(grid, vcDBAUser, "langDBAUserName", "DBA user name", TcxEditorKind::Text);
  vrDBAPassword = AddSecretRow(grid, vcDBAUser, "langDBAPassword", "DBA password");
  vrDBAPasswordConfirm = AddSecretRow(grid, vcDBAUser, "langDBAPasswordAgain", "DBA password (again)");
  BindRowChanges();
  // Rows in a subcategory such as vcEncryption reach vcAdditional only through their parents, so
  // the whole chain is climbed. Rows outside vcAdditional keep the handler they had. This comes
  // after BindRowChanges because OnEditValueChanged holds a single handler, and for these rows it
  // has to be RowEdited.
  for (TcxEditorRow* row : grid->EditorRows()) {
    bool own = false;
    for (TcxCustomRow* parent = row; parent && !own; parent = dynamic_cast<TcxCustomRow*>(parent->parent()))
      own = parent == vcAdditional;
    if (own) row->Properties()->OnEditValueChanged = [this](TcxEditorRow* edited) { RowEdited(edited); };
  }
  FMediator->OnChange = [this] { MediatorChanged(); };
}

TfrmASADatabaseProperties::~TfrmASADatabaseProperties() {
  // The handler captures this frame, so it is taken away before the members are destroyed and
  // nothing can call into a half-destroyed object.
  FMediator->OnChange = nullptr;
}

TASADatabase* TfrmASADatabaseProperties::GetASADatabase() const {
  // Null when there is no object or it is of another kind; the methods that use the result test
  // for that before they touch the rows.
  return dynamic_cast<TASADatabase*>(GetObject());
}

void TfrmASADatabaseProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  SetItems(vrCharCollation, Descriptions(Collations()));
  SetItems(vrNCharCollation, Descriptions(NCharCollations()));
  SetItems(vrEncryptionType, EncryptionTypeCaptions());
  SetItems(vrEncAlgorithm, EncryptionAlgorithms());
  SetItems(vrEncriptionTarget, EncryptionScopeCaptions());
  SetItems(vrPageSize, PageSizes());
  SetItems(vrPreallocationUnit, SizeUnitCaptions());
  // Loading is not an edit: with the handler put aside, nothing that happens while the mediator is
  // filled can reach MediatorChanged. It is put back straight afterwards, or later edits would no
  // longer refresh the dependent rows.
  const auto onChange = FMediator->OnChange;
  FMediator->OnChange = nullptr;
  FMediator->ReadFromDatabase(GetASADatabase());
  FMediator->OnChange = onChange;
  // The settings only a database being created has.
  const bool isNew = IsNewObject();
  for (TcxCustomRow* row : std::initializer_list<TcxCustomRow*>{
           vcDBAUser, vrPreallocationSize, vrPreallocationUnit, vrEncKey, vrEncKeyConfirm, vrASECompatible})
    row->SetVisible(isNew);
}

void TfrmASADatabaseProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (!GetASADatabase()) return;
  // The rows are filled from the mediator and not from the database, so edits that are not saved
  // yet survive a reload of the rows.
  const TASADatabaseMediator& m = *FMediator;
  SetRowText(vrDBAUserName, m.DBAUser);
  SetRowText(vrDBAPassword, m.DBAPassword);
  SetRowText(vrEncKey, m.Key);
  // The confirmations show what the database holds: a secret stored there was confirmed when it
  // was entered, one typed since must be confirmed again.
  SetRowText(vrDBAPasswordConfirm, GetASADatabase()->DBAPassword);
  // For a new database with no stored key, a key typed before a reload comes back in its own row
  // while this one turns empty, and CanApply refuses under type 2 until the key is repeated.
  SetRowText(vrEncKeyConfirm, GetASADatabase()->EncryptionKey);
  SetRowText(vrDatabaseFile, m.DatabaseFile);
  SetRowText(vrTransactionLog, m.TransactionLog);
  SetRowText(vrMirrorTransactionLog, m.MirrorLog);
  SetRowText(vrEncryptionType, m.EncryptionTypeText());
  SetRowText(vrEncAlgorithm, m.AlgorithmText());
  SetRowText(vrEncriptionTarget, m.TargetText());
  SetRowBool(vrBlankPadding, m.BlankPadding);
  SetRowBool(vrCaseSensitive, m.CaseSensitive);
  SetRowBool(vrASECompatible, m.ASECompatible);
  SetRowBool(vrChecksumEnabled, m.Checksum);
  SetRowText(vrPageSize, m.PageSizeText());
  SetRowText(vrCharCollation, m.CollationText());
  SetRowText(vrNCharCollation, m.NCharCollationText());
  SetRowText(vrEncoding, m.Encoding);
  SetRowValue(vrPreallocationSize, m.PreallocationSize);
  SetRowText(vrPreallocationUnit, m.UnitText());
}

void TfrmASADatabaseProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  if (!GetASADatabase()) return;
  const bool isNew = IsNewObject();
  const TASADatabaseMediator& m = *FMediator;
  // The file name is shown for information only, even for a new database.
  SetEditorRowEditable(vrDatabaseFile, false);
  for (TcxEditorRow* row : {vrDBAUserName, vrTransactionLog, vrEncryptionType, vrBlankPadding,
                            vrCaseSensitive, vrASECompatible, vrChecksumEnabled, vrPageSize, vrCharCollation,
                            vrNCharCollation, vrPreallocationSize, vrPreallocationUnit})
    SetEditorRowEditable(row, isNew);
  // The conditions from here on match those of WriteToDatabase, including the trimming, so a
  // dependent row is open just when its value would be kept. If one side changes, the other has to
  // follow.
  const bool dbaUser = !m.DBAUser.trimmed().isEmpty();
  SetEditorRowEditable(vrDBAPassword, isNew && dbaUser);
  SetEditorRowEditable(vrDBAPasswordConfirm, isNew && dbaUser);
  SetEditorRowEditable(vrMirrorTransactionLog, isNew && !m.TransactionLog.trimmed().isEmpty());
  const bool strong = m.EncryptionType == 2;
  for (TcxEditorRow* row : {vrEncAlgorithm, vrEncKey, vrEncKeyConfirm})
    SetEditorRowEditable(row, isNew && strong);
  // The target is open for types 1 and 2 alike, whereas algorithm and key need type 2.
  SetEditorRowEditable(vrEncriptionTarget, isNew && m.EncryptionType != 0);
  SetEditorRowEditable(vrEncoding, isNew && m.IsUCACollation());
}

void TfrmASADatabaseProperties::MediatorChanged() {
  // Runs inside the setter that RowEdited called, so the mediator already holds the new value.
  // Besides the editable state, only algorithm and target need new texts: both turn blank for type
  // 0, and going from 0 to 1 brings back the target alone.
  UpdateEditableRows();
  const TASADatabaseMediator& m = *FMediator;
  SetRowText(vrEncAlgorithm, m.AlgorithmText());
  SetRowText(vrEncriptionTarget, m.TargetText());
}

void TfrmASADatabaseProperties::RowEdited(TcxEditorRow* row) {
  // Values set by the frame itself during an update would otherwise come back here as if the user
  // had typed them.
  if (IsUpdating() || !GetASADatabase()) return;
  // Moves the text still in the open cell editor into the row, so that the value read next is the
  // new one.
  PostEditor();
  TASADatabaseMediator& m = *FMediator;
  const QString text = GetRowValue(row).toString();
  // Becomes false only for a text or number that is refused; free texts and check boxes are always
  // accepted.
  bool known = true;
  if (row == vrDatabaseFile) {
    m.DatabaseFile = text;
  } else if (row == vrTransactionLog) {
    m.SetTransactionLog(text);
  } else if (row == vrMirrorTransactionLog) {
    m.MirrorLog = text;
  } else if (row == vrEncryptionType) {
    known = m.SetEncryptionTypeText(text);
  } else if (row == vrEncAlgorithm) {
    known = m.SetAlgorithmText(text);
  } else if (row == vrEncriptionTarget) {
    known = m.SetTargetText(text);
  } else if (row == vrEncKey) {
    m.Key = text;
  } else if (row == vrBlankPadding) {
    m.BlankPadding = GetRowBool(row);
  } else if (row == vrCaseSensitive) {
    m.CaseSensitive = GetRowBool(row);
  } else if (row == vrASECompatible) {
    m.ASECompatible = GetRowBool(row);
  } else if (row == vrChecksumEnabled) {
    m.Checksum = GetRowBool(row);
  } else if (row == vrPageSize) {
    known = m.SetPageSizeText(text);
  } else if (row == vrPreallocationSize) {
    bool ok = false;
    // "12x", "-5" and an empty text are refused, while 0 is allowed. After a refused "-5" with 100
    // in the mediator, the row shows 100 again.
    const int size = text.trimmed().toInt(&ok);
    if (ok && size >= 0)
      m.PreallocationSize = size;
    else
      known = false;
  } else if (row == vrPreallocationUnit) {
    m.SetUnitText(text);
  } else if (row == vrCharCollation) {
    known = m.SetCollationText(text);
  } else if (row == vrNCharCollation) {
    known = m.SetNCharCollationText(text);
  } else if (row == vrEncoding) {
    m.Encoding = text;
  } else if (row == vrDBAUserName) {
    // The password is taken over before SetDBAUser, because that call notifies at once and changes
    // whether the password rows can be edited.
    m.DBAPassword = GetRowText(vrDBAPassword);
    m.SetDBAUser(text);
  } else if (row == vrDBAPassword) {
    m.DBAPassword = text;
  }
  if (known) return;
  // A text that is none of the choices never reaches the mediator: the row shows its value again.
  const std::pair<TcxEditorRow*, QVariant> shown[] = {
      {vrEncryptionType, m.EncryptionTypeText()}, {vrEncAlgorithm, m.AlgorithmText()},
      {vrEncriptionTarget, m.TargetText()},       {vrPageSize, m.PageSizeText()},
      {vrPreallocationSize, m.PreallocationSize}, {vrCharCollation, m.CollationText()},
      {vrNCharCollation, m.NCharCollationText()}};
  // Only rows whose input can be refused are in the list. Their values come from the mediator,
  // which a refused text has left untouched.
  for (const auto& [shownRow, value] : shown)
    if (shownRow == row) SetRowValue(row, value);
}

bool TfrmASADatabaseProperties::CanApply() {
  if (!TfrmObjectProperties::CanApply()) return false;
  // An existing database needs only the base class's checks, as none of these settings are written
  // back for it.
  if (!GetASADatabase() || !IsNewObject()) return true;
  // An edit still open in a cell has to arrive in the mediator first, or the checks would judge
  // the value before it.
  PostEditor();
  const TASADatabaseMediator& m = *FMediator;
  // A new database needs both a DBA user and a password. A name made of blanks does not count, but
  // a password made of blanks does, in line with how WriteToDatabase trims them.
  if (m.DBAUser.trimmed().isEmpty() || m.DBAPassword.isEmpty()) return false;
  // The comparison is exact, case and blanks included, because the password is stored exactly as
  // typed.
  if (GetRowValue(vrDBAPasswordConfirm).toString() != m.DBAPassword) return false;
  // With type 0 or 1 the key is ignored, so a leftover or unconfirmed one does not block applying.
  if (m.EncryptionType == 2 && (m.Key.isEmpty() || GetRowValue(vrEncKeyConfirm).toString() != m.Key))
    return false;
  return true;
}

void TfrmASADatabaseProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASADatabase* database = GetASADatabase();
  // An existing database's settings are fixed: nothing is written back.
  if (!database || !database->IsNew()) return;
  // Comes before the write so that the last cell edit passes through RowEdited into the mediator
  // and is saved with the rest.
  PostEditor();
  FMediator->WriteToDatabase(database);
}

void RegisterASADatabasePropertiesFrame() {
  // The name equals the one the properties factory lists for TASADatabase; with a different one
  // the factory would not find this frame and would use the base answer.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmASADatabaseProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmASADatabaseProperties>(owner); });
}
