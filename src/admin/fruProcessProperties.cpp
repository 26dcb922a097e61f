/*
 * Shows one server process and can end it. SetProcess stores the process in a link and calls
 * ShowProcess, which has CreateParts make the basic frame and the SQL editor the first time there
 * is something to show, and afterwards only refills them. Without a process the composite is
 * hidden and a label takes its place. FreeParts undoes CreateParts and runs before the composite
 * is exchanged and on destruction. KillProcess ends the process through a statement that the
 * process itself supplies, then clears the display.
 */
#include "fruProcessProperties.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBAWindowRegistry.h"
#include "DBACoreFormManager.h"
#include "MetaProcess.h"
#include "fruComposite.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "fruSplittedComposite.h"
#include "uSearchInfo.h"
#include "dmImages.h"
#include "duStyles.h"

#include "Host.h"
#include "MetaDatabase.h"
#include "MetaServer.h"
#include "vgDialogs.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The process class of the current server kind; the framework's without a class manager.
TVGObjectClass ServerProcessClass() {
  // A class manager of another type gives null here too and so also leads to the framework's
  // class.
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  return manager ? manager->ClassMethods()->GetProcessClass() : TMetaProcess::ClassRef();
}

QString ProcessKindCaption(TVGObjectClass cls) {
  return cls ? cls->GetClassActionCaption(akLocalizedTypeName) : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TfrmProcessBasicProperties

TfrmProcessBasicProperties::TfrmProcessBasicProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmProcessBasicProperties"));
  vcSession = vgProperties->AddCategory(Localized("langUserSession", "User session"));
  vrProcessID = vgProperties->AddEditorRow(Localized("langID", "ID"), TcxEditorKind::Text, vcSession);
  vrUserName = vgProperties->AddEditorRow(Localized("langLogin", "Login"), TcxEditorKind::Text, vcSession);
  vrConnectTime =
      vgProperties->AddEditorRow(Localized("langConnectTime", "Connect time"), TcxEditorKind::Text, vcSession);
  vrDatabaseName =
      vgProperties->AddEditorRow(Localized("langDatabaseName", "Database name"), TcxEditorKind::Text, vcSession);
  vcClient = vgProperties->AddCategory(Localized("langClient", "Client"));
  vrClientHost = vgProperties->AddEditorRow(Localized("langHost", "Host"), TcxEditorKind::Text, vcClient);
  // Must follow the creation of the rows, as it locks those that exist at this point.
  for (TcxEditorRow* row : vgProperties->EditorRows()) SetPropertyRowEditable(row, false);
  // Replaces the caption given above. With a process kind called "Process" the category reads
  // "User process"; with no class the kind is empty.
  vcSession->SetCaption(Localized("langUser", "User") + u' ' + ProcessKindCaption(ServerProcessClass()).toLower());
  SetReadOnly(true);
}

TMetaProcess* TfrmProcessBasicProperties::GetProcess() const {
  return dynamic_cast<TMetaProcess*>(GetObject());
}

// With no process, or an object of another type, only the base part runs and the rows of this
// frame are not written.
void TfrmProcessBasicProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaProcess* process = GetProcess();
  if (!process) return;
  QString text;
  process->GetDatabaseName(text);
  SetRowText(vrDatabaseName, text);
  SetRowText(vrProcessID, QString::number(process->GetProcessID()));
  process->GetUserName(text);
  SetRowText(vrUserName, text);
  process->GetConnectTime(text);
  SetRowText(vrConnectTime, text);
  process->GetClientHost(text);
  SetRowText(vrClientHost, text);
}

// The base call has to come first, so that whatever it makes editable is locked again by the loop.
void TfrmProcessBasicProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // A process is only looked at: no row of the object frame is edited either.
  for (TcxEditorRow* row : vgProperties->EditorRows()) SetPropertyRowEditable(row, false);
}

void RegisterProcessPropertiesFrames() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmProcessBasicProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmProcessBasicProperties>(owner); });
}

// ---------------------------------------------------------------------------------------------------
// TfrmProcessProperties

TfrmProcessProperties::TfrmProcessProperties(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmProcessProperties"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  laObjectNotSelected = new QLabel(Localized("langObjectNotSelected", "No process selected"), this);
  laObjectNotSelected->setObjectName(QStringLiteral("laObjectNotSelected"));
  laObjectNotSelected->setAlignment(Qt::AlignCenter);
  layout->addWidget(laObjectNotSelected, 1);
}

// The parts may sit in a composite supplied by a host, so they are taken out here explicitly. Such
// a composite must still exist at this point, or have been replaced through SetComposite before.
TfrmProcessProperties::~TfrmProcessProperties() {
  FreeParts();
}

// The static cast holds because SetProcess is the only place that fills the link, and it accepts
// nothing but a TMetaProcess.
TMetaProcess* TfrmProcessProperties::GetProcess() const {
  return static_cast<TMetaProcess*>(FProcess.GetObject());
}

// FreeParts works on the current composite, so it has to run before the pointer changes. The old
// composite is not deleted, and new parts appear only with the next ShowProcess that has a
// process.
void TfrmProcessProperties::SetComposite(TfrmComposite* composite) {
  if (composite == FComposite) return;
  FreeParts();
  FComposite = composite;
}

// Only stored here and read when CreateParts makes the editor, so an editor that already exists
// keeps what it was made with.
void TfrmProcessProperties::SetSQLEditParameters(ILocalizerPtr localizer, TSearchInfo* searchInfo) {
  FLocalizer = std::move(localizer);
  FSearchInfo = searchInfo;
}

// Setting the same process again is not skipped; it reloads the frame and the SQL text.
void TfrmProcessProperties::SetProcess(TMetaProcess* process) {
  FProcess.SetObject(process);
  ShowProcess();
}

// Measures the basic frame alone; the SQL editor adds nothing. The result is 0 before the parts
// exist or when the frame offers no content height.
int TfrmProcessProperties::ContentHeight() {
  if (auto* container = dynamic_cast<IContentContainer*>(FBasicFrame)) return container->ContentHeight();
  return 0;
}

// Needs a process. Each part is made only if it is missing, so a call after a failure in the SQL
// part keeps the basic frame and makes just the editor.
void TfrmProcessProperties::CreateParts() {
  TMetaProcess* process = GetProcess();
  VG_ASSERT(process != nullptr, "TfrmProcessProperties: no process");
  if (!FComposite) {
    FComposite = CreateComposite<TfrmSplittedComposite>(this, this, &GetImagesModule()->MenuImages);
    layout()->addWidget(FComposite);
  }
  // Every way out must reach EndUpdate, hence the catch that calls it and throws on.
  FComposite->BeginUpdate();
  try {
    if (!FBasicFrame) {
      TCommonFormManager* manager = GetFormManager();
      QWidget* made = manager ? manager->CreatePropertiesFrame(process, this, nullptr) : nullptr;
      // The manager may return nothing or a widget of another type. The latter is deleted, and the
      // basic process frame is made directly instead.
      FBasicFrame = qobject_cast<TfrmObjectProperties*>(made);
      if (!FBasicFrame) {
        delete made;
        FBasicFrame = CreateFrame<TfrmProcessBasicProperties>(this);
      }
      FBasicFrame->SetTitleVisible(false);
      FBasicFrame->SetReadOnly(true);
      const TVGObjectClass cls = ServerProcessClass();
      FComposite->AddPart(FBasicFrame, ProcessKindCaption(cls), TVGObject::ClassImageIndexOf(cls));
    }
    if (!FSQLFrame) {
      // Shared by all frames that have neither search parameters of their own nor a form manager,
      // and kept until the program ends.
      static TSearchInfo ownSearchInfo;
      TCommonFormManager* manager = GetFormManager();
      TSearchInfo* searchInfo = FSearchInfo ? FSearchInfo : manager ? manager->GetSearchInfo() : &ownSearchInfo;
      FSQLFrame = CreateFrame<TfrmEdit>(this, FLocalizer ? FLocalizer : GetCurrentLocalizer(),
                                        TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(), searchInfo);
      FComposite->AddPart(FSQLFrame, Localized("langProcessSQLText", "Last SQL"), 31);
      FSQLFrame->SetReadOnly(true);
      FSQLFrame->SetDatabase(process->GetDatabase());
      QString text;
      // This is the unformatted text. When ShowProcess made the call, it replaces it with the
      // formatted one right afterwards.
      process->GetSQLText(text);
      FSQLFrame->SetEditorText(text);
    }
  } catch (...) {
    FComposite->EndUpdate();
    throw;
  }
  FComposite->EndUpdate();
}

void TfrmProcessProperties::ShowProcess() {
  TMetaProcess* process = GetProcess();
  if (!FBasicFrame || !FSQLFrame) {
    if (process) CreateParts();
  }
  if (FBasicFrame) {
    // Comes before the height is taken, so that the minimum height is that of the frame with this
    // process set. A null process is passed on as well.
    FBasicFrame->SetMetaObject(process);
    // The rows stay readable above the SQL text: the frame keeps its content height.
    FBasicFrame->setMinimumHeight(FBasicFrame->GetTotalHeight());
  }
  if (FSQLFrame) {
    if (process) {
      FSQLFrame->SetDatabase(process->GetDatabase());
      QString text;
      process->GetSQLText(text);
      FormatSQLText(text, process);
      FSQLFrame->SetEditorText(text);
    } else {
      // The editor must not keep pointing to the database of a process that is no longer shown.
      FSQLFrame->SetDatabase(nullptr);
      FSQLFrame->SetEditorText(QString());
    }
  }
  if (FComposite) FComposite->setVisible(process != nullptr);
  laObjectNotSelected->setVisible(process == nullptr);
}

// Without a composite there are no parts, since CreateParts sets it up first. Each part leaves the
// composite before it is deleted, and its pointer is cleared so that ShowProcess makes a new one.
// The composite itself stays.
void TfrmProcessProperties::FreeParts() {
  if (!FComposite) return;
  FComposite->BeginUpdate();
  if (FSQLFrame) {
    FSQLFrame->SetDatabase(nullptr);
    FComposite->RemovePart(FSQLFrame);
    delete FSQLFrame;
    FSQLFrame = nullptr;
  }
  if (FBasicFrame) {
    FComposite->RemovePart(FBasicFrame);
    delete FBasicFrame;
    FBasicFrame = nullptr;
  }
  FComposite->EndUpdate();
}

bool TfrmProcessProperties::KillProcess() {
  TMetaProcess* process = GetProcess();
  if (!process) return false;
  // A server's session list (PostgreSQL's) has no database above it: the statement runs on the
  // server's own connection then.
  TMetaDatabase* database = process->GetDatabase();
  // The server is found through the list that holds the process; a process outside a list, or in
  // one whose parent is not a server, has none.
  TVGObjectList* list = process->GetOwnerList();
  auto* server = dynamic_cast<TMetaServer*>(list ? list->GetParent() : nullptr);
  THost* host = database ? database->GetHost() : server ? server->GetHost() : nullptr;
  // CanKill decides only when there is a database. Otherwise the process needs a server, must not
  // be a system one and must have a positive ID: 52 passes, 0 does not.
  const bool killable = database ? process->CanKill() : server && !process->IsSystem() && process->GetProcessID() > 0;
  if (!host || !killable) return false;
  QString statement;
  process->GetKillStatement(statement);
  if (statement.isEmpty()) return false;
  // Both placeholders are replaced as one piece, so a translation must keep "%s %s" together. Kind
  // "Process" with ID 52 gives "Do you really want to end process 52?".
  const QString question =
      Localized("langEndProcessQuestion", "Do you really want to end %s %s?")
          .replace(QStringLiteral("%s %s"), ProcessKindCaption(process->GetObjectClass()).toLower() + u' ' +
                                                QString::number(process->GetProcessID()));
  if (ShowMessageDlg(question, mtConfirmation, mbYesNo) != mrYes) return false;
  // If this throws, the line below is not reached and the process stays on display.
  host->ExecBatchText(statement, false);
  SetProcess(nullptr);
  return true;
}
