/*
 * Keeps the connection options frame that matches the chosen server kind below the server combo
 * box. The server frame reports a change to ServerChanged, which drops the old frame, lets
 * OnServerChanging prepare the new kind, builds and wires the new frame and then calls
 * OnServerChanged. If OnServerChanging raises, its message is shown instead, and IsValid,
 * LoadFromOptions and SaveToOptions cope with the missing frame.
 */
#include "fruServerConnectionOptions.h"

#include "fruASAConnectionOptions.h"
#include "fruConnectionOptions.h"
#include "fruIbFbConnectionOptions.h"
#include "fruMaxConnectionOptions.h"
#include "fruMsConnectionOptions.h"
#include "fruSlConnectionOptions.h"
#include "uException.h"
#include "vgDialogs.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmServerConnectionOptions::TfrmServerConnectionOptions(QWidget* owner, TDatabaseServerKinds excluded,
                                                         ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  setObjectName(QStringLiteral("frmServerConnectionOptions"));
  // The modules' own frames, for the kinds the source may be.
  RegisterSQLiteConnectionFrames();
  RegisterIbFbConnectionOptionsFrame();
  RegisterMaxConnectionOptionsFrame();
  RegisterMsConnectionOptionsFrame();
  RegisterASAConnectionOptionsFrame();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  pnlServer = new QWidget(this);
  pnlServer->setObjectName(QStringLiteral("pnlServer"));
  auto* serverColumn = new QVBoxLayout(pnlServer);
  serverColumn->setContentsMargins(0, 0, 0, 0);
  serverColumn->setSpacing(0);
  FServerFrame = CreateFrame<TfrmDatabaseServer>(pnlServer, excluded);
  serverColumn->addWidget(FServerFrame);
  laMessage = new QLabel(pnlServer);
  laMessage->setObjectName(QStringLiteral("laMessage"));
  laMessage->setWordWrap(true);
  laMessage->setContentsMargins(8, 0, 8, 6);
  laMessage->setVisible(false);
  serverColumn->addWidget(laMessage);
  column->addWidget(pnlServer);
  // The layout holds the server panel at index 0 and this stretch at 1. An options frame goes in
  // between with factor 1 against 0 here, so it takes the spare height; without a frame the
  // stretch keeps the panel at the top.
  column->addStretch();
  if (FLocalizer) FLocalizer->LocalizeObject(FServerFrame->cbServer);
  // Assigned after laMessage exists, because ServerChanged writes to it at once.
  FServerFrame->OnServerChanged = [this](QObject* sender) { ServerChanged(sender); };
}

TfrmServerConnectionOptions::~TfrmServerConnectionOptions() = default;

QString TfrmServerConnectionOptions::GetMessage() const {
  // isHidden asks for the label's own flag; isVisible would also be false while the page around it
  // is not shown, and the message would be lost.
  return laMessage->isHidden() ? QString() : laMessage->text();
}

void TfrmServerConnectionOptions::FreeOptionsFrame() {
  delete FOptionsFrame;
  // Reset at once, since the other methods take a non-null pointer for a live frame.
  FOptionsFrame = nullptr;
  FOptionsFrameHeight = 0;
}

void TfrmServerConnectionOptions::ServerChanged(QObject*) {
  FreeOptionsFrame();
  laMessage->clear();
  laMessage->setVisible(false);
  try {
    if (OnServerChanging) OnServerChanging(this);
  } catch (const Exception& e) {
    // A kind without a module here: no frame, and the reason where the frame would be.
    laMessage->setText(e.Message());
    laMessage->setVisible(true);
    setMinimumHeight(pnlServer->sizeHint().height());
    // OnServerChanged is not called on this path, as there is no frame to load options into.
    return;
  }
  FOptionsFrame = CreateConnectionOptionsFrame(this, true, ctSSH | ctHTTP, false, true, 0);
  FOptionsFrame->setObjectName(QStringLiteral("frmOptions"));
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, FOptionsFrame, 1);
  FOptionsFrameHeight = FOptionsFrame->GetContentHeight();
  FOptionsFrame->LoadRecentLists();
  // The handlers are read when an event comes, so the owner may assign or replace them after the
  // frame is made.
  FOptionsFrame->SetChangeHandler([this](QObject* sender) {
    if (OnOptionsChange) OnOptionsChange(sender);
  });
  FOptionsFrame->OnDatabaseEnter = [this](QObject* sender) {
    if (OnDatabaseEnter) OnDatabaseEnter(sender);
  };
  // A panel of 60 and a frame content of 200 give a minimum height of 260.
  setMinimumHeight(pnlServer->sizeHint().height() + FOptionsFrameHeight);
  // Called last, when the frame is in place and wired, so that the handler can already use
  // LoadFromOptions.
  if (OnServerChanged) OnServerChanged(this);
}

bool TfrmServerConnectionOptions::IsValid() {
  return FOptionsFrame && FOptionsFrame->IsValid();
}

void TfrmServerConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  if (FOptionsFrame) FOptionsFrame->AssignOptions(options);
}

void TfrmServerConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  if (FOptionsFrame) FOptionsFrame->SaveToOptions(options);
}
