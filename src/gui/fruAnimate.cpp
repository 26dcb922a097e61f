/*
 * Covers a parent widget with a busy frame and lets manager objects create, reuse and free it.
 * StartIndicator has the frame built once through GetFrameClass, which also starts its clock, and
 * then places it over the parent; FinishIndicator deletes it. While it runs, a one-second timer
 * refreshes the elapsed time and asks whether Cancel may be used, and a click on Cancel passes
 * through the action to SetCancelled and on to OnCancel. The global variant adds a state line, fed
 * through a hook it registers with TCommonClassManager.
 */
#include "fruAnimate.h"

#include "VGClassManager.h"
#include "dmImages.h"
#include "fruProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kProgressResource = QStringLiteral("PROGRESS");
}  // namespace

// ---- TfrmAnimate ----

TfrmAnimate::TfrmAnimate(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmAnimate"));
  resize(302, 222);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  laProgress = new QLabel(this);
  laProgress->setObjectName(QStringLiteral("laProgress"));
  laProgress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  laProgress->setWordWrap(true);
  laProgress->setStyleSheet(QStringLiteral("color: gray"));
  laTime = new QLabel(this);
  laTime->setObjectName(QStringLiteral("laTime"));
  laTime->setStyleSheet(QStringLiteral("color: gray"));
  // The platform's busy bar stands for the animation.
  Animate = new QProgressBar(this);
  Animate->setObjectName(QStringLiteral("Animate"));
  Animate->setTextVisible(false);
  // A maximum of 100 is the idle state; IsAnimating tells running from idle by the maximum alone.
  Animate->setRange(0, 100);
  Animate->resize(32, 32);
  aCancelOperation = new QAction(QStringLiteral("Cancel"), this);
  aCancelOperation->setObjectName(QStringLiteral("aCancelOperation"));
  aCancelOperation->setEnabled(false);
  aCancelOperation->setVisible(false);
  connect(aCancelOperation, &QAction::triggered, this, &TfrmAnimate::aCancelOperationExecute);
  btnCancelOperation = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancelOperation->setObjectName(QStringLiteral("btnCancelOperation"));
  btnCancelOperation->resize(75, 25);
  connect(btnCancelOperation, &QPushButton::clicked, aCancelOperation, &QAction::trigger);
  tmrTimeCounter = new QTimer(this);
  tmrTimeCounter->setObjectName(QStringLiteral("tmrTimeCounter"));
  tmrTimeCounter->setInterval(1000);
  connect(tmrTimeCounter, &QTimer::timeout, this, &TfrmAnimate::tmrTimeCounterTimer);
  FStartTime = QDateTime::currentDateTime();
  UpdateCancelAction();
}

TfrmAnimate::~TfrmAnimate() = default;

// SetProgressText already lays the frame out, but with the old start time; the Relayout at the end
// makes the time label count from the new one.
void TfrmAnimate::Start(const QString& caption, const QString& resourceName) {
  SetProgressText(caption);
  FResourceName = resourceName;
  StartAnimation();
  Relayout();
}

void TfrmAnimate::StartAnimation() {
  // An empty range (0 to 0) puts QProgressBar into its busy display.
  Animate->setRange(0, 0);
  // SetCancelled ignores an unchanged value, so this reset is what lets OnCancel run again in the
  // next operation.
  FCancelled = false;
  FStartTime = QDateTime::currentDateTime();
  tmrTimeCounter->start();
}

void TfrmAnimate::Stop() {
  tmrTimeCounter->stop();
  Animate->setRange(0, 100);
}

bool TfrmAnimate::IsAnimating() const {
  return Animate->maximum() == 0;
}

void TfrmAnimate::SetProgressText(const QString& text) {
  laProgress->setText(text);
  Relayout();
}

QString TfrmAnimate::GetProgressText() const {
  return laProgress->text();
}

QString TfrmAnimate::GetTimeText() const {
  return laTime->text();
}

// Calls repaint, not update, so that a new text is painted at once even when the caller goes on
// working without returning to the event loop.
void TfrmAnimate::Relayout() {
  Arrange();
  repaint();
}

// Places everything relative to the bar, so the bar moves first. In a frame of 302 by 222 the
// 32-pixel bar lands at x = 151 - 16 = 135 and y = 222 / 4 = 55, and the text starts at y = 55 +
// 32 + 20 = 107.
void TfrmAnimate::Arrange() {
  Animate->move(width() / 2 - Animate->width() / 2, height() / 4);
  const int room = width() - 2;
  // The label measures its text within the room, then is centred when narrower.
  laProgress->setGeometry(1, Animate->y() + Animate->height() + 20, room, laProgress->height());
  const QSize hint = laProgress->sizeHint();
  const int textWidth = std::min(hint.width(), room);
  // The height is that of the text wrapped at the chosen width; if the label reports none above
  // zero, the hint's height serves.
  laProgress->resize(textWidth, laProgress->heightForWidth(textWidth) > 0
                                    ? laProgress->heightForWidth(textWidth)
                                    : hint.height());
  if (laProgress->width() < room) {
    int left = room / 2 - laProgress->width() / 2;
    // With a room of 300, a text 100 wide gets 150 - 50 = 100 and moves on to 105, while one 296
    // wide gets 2 and stays there.
    if (left > 5) left += 5;
    laProgress->move(left, laProgress->y());
  }
  btnCancelOperation->move(width() - btnCancelOperation->width() - 7,
                           height() - btnCancelOperation->height() - 5);
  UpdateTimeLabel();
}

void TfrmAnimate::UpdateTimeLabel() {
  laTime->setText(FormatElapsedTime(FStartTime.msecsTo(QDateTime::currentDateTime())));
  // The label must take the size of its new text first, since the move centres it by its width and
  // sets it 8 pixels above the bar by its height.
  laTime->adjustSize();
  laTime->move(Animate->x() + Animate->width() / 2 - laTime->width() / 2,
               Animate->y() - laTime->height() - 8);
}

void TfrmAnimate::tmrTimeCounterTimer() {
  UpdateTimeLabel();
  // Starts as false, so a handler that leaves the value alone refuses Cancel.
  bool allow = false;
  QueryCanCancel(allow);
  SetCanCancel(allow);
}

void TfrmAnimate::SetCanCancel(bool value) {
  if (FCanCancel == value) return;
  FCanCancel = value;
  UpdateCancelAction();
}

void TfrmAnimate::SetCancelVisible(bool value) {
  if (FCancelVisible == value) return;
  FCancelVisible = value;
  UpdateCancelAction();
}

void TfrmAnimate::UpdateCancelAction() {
  aCancelOperation->setVisible(FCancelVisible || FCanCancel);
  aCancelOperation->setEnabled(FCanCancel);
  // The button copies the action's state, not the flags, so the two agree. With FCancelVisible set
  // and FCanCancel clear, the button is shown but greyed.
  btnCancelOperation->setVisible(aCancelOperation->isVisible());
  btnCancelOperation->setEnabled(aCancelOperation->isEnabled());
}

void TfrmAnimate::SetCancelled(bool value) {
  if (FCancelled == value) return;
  // Stored before DoCancel, so the handler already sees IsCancelled as true and a nested
  // SetCancelled(true) does nothing.
  FCancelled = value;
  if (value) DoCancel();
}

void TfrmAnimate::DoCancel() {
  if (OnCancel) OnCancel();
}

void TfrmAnimate::QueryCanCancel(bool& allow) {
  if (OnQueryCanCancel)
    OnQueryCanCancel(allow);
  else
    allow = false;
}

void TfrmAnimate::resizeEvent(QResizeEvent* event) {
  TfrmDBALocalized::resizeEvent(event);
  Relayout();
}

// ---- TfrmGlobalProcessIndicator ----

namespace {
// A plain function that gets the frame back from an untyped pointer. The cast holds because the
// constructor registers a pointer of exactly this class.
void ProcessStateHook(void* indicator, const QString& text, int imageIndex) {
  static_cast<TfrmGlobalProcessIndicator*>(indicator)->SetProcessState(text, imageIndex);
}
}  // namespace

TfrmGlobalProcessIndicator::TfrmGlobalProcessIndicator(QWidget* owner) : TfrmAnimate(owner) {
  setObjectName(QStringLiteral("frmGlobalProcessIndicator"));
  imState = new QLabel(this);
  imState->setObjectName(QStringLiteral("imState"));
  imState->resize(16, 16);
  imState->hide();
  laState = new QLabel(QStringLiteral("State"), this);
  laState->setObjectName(QStringLiteral("laState"));
  laState->setAlignment(Qt::AlignCenter);
  laState->hide();
  TCommonClassManager::SetProcessIndicator(&ProcessStateHook, this);
}

TfrmGlobalProcessIndicator::~TfrmGlobalProcessIndicator() {
  // The hook is cleared only while it still points to this frame, so destroying one indicator does
  // not disconnect another that has registered since.
  if (TCommonClassManager::GetProcessIndicator() == this)
    TCommonClassManager::SetProcessIndicator(nullptr, nullptr);
}

void TfrmGlobalProcessIndicator::SetProcessState(const QString& text, int imageIndex) {
  if (imageIndex >= 0) {
    const TImageList& images = GetImagesModule()->ImageList;
    if (imageIndex < images.size()) imState->setPixmap(images.at(imageIndex).pixmap(16, 16));
  }
  imState->setVisible(imageIndex >= 0);
  laState->setText(text);
  // Arrange centres the state line by its width, so the label is sized before Relayout.
  laState->adjustSize();
  laState->setVisible(!text.isEmpty());
  Relayout();
}

void TfrmGlobalProcessIndicator::Arrange() {
  TfrmAnimate::Arrange();
  // isHidden asks whether the label itself was hidden; isVisible would also be false while the
  // window is not yet on screen, and the layout would be skipped.
  if (laState->isHidden()) return;
  laState->move(width() / 2 - laState->width() / 2 + 5, laProgress->y() + laProgress->height() + 10);
  if (!imState->isHidden()) {
    // Shifts the label right by half the image's width to make room for it. In a frame 302 wide, a
    // label 60 wide moves from 126 to 134 and the 16-pixel image goes to 134 - 16 - 5 = 113.
    laState->move(laState->x() + imState->width() / 2, laState->y());
    imState->move(laState->x() - imState->width() - 5,
                  laState->y() + (laState->height() - imState->height()) / 2);
  }
}

// ---- creating frames ----

TfrmAnimate* CreateAnimateFrame(QWidget* owner, QWidget* parent, const TAnimateFrameClass& frameClass,
                                const QString& resourceName, const QString& caption) {
  TfrmAnimate* frame = frameClass(owner);
  // Virtual set-up cannot run inside the constructor, so it is called here, before the frame is
  // moved to its parent and started. Nothing here shows the frame; that is left to the caller.
  frame->AfterConstruction();
  if (parent) {
    frame->setParent(parent);
    frame->setGeometry(parent->rect());
  }
  frame->Start(caption, resourceName);
  return frame;
}

TfrmAnimate* CreateAnimateFrame(QWidget* owner, QWidget* parent, const TAnimateFrameClass& frameClass,
                                const QString& caption) {
  return CreateAnimateFrame(owner, parent, frameClass, kProgressResource, caption);
}

// ---- managers ----

TProgressManager::~TProgressManager() = default;

void TProgressManager::StartIndicator(QWidget* parent, const QString& text) {
  EnsureIndicator();
  // CreateIndicator reports through its flag whether there is an indicator now; if it leaves the
  // flag false, nothing is shown.
  if (FActive) ShowIndicator(parent, text);
  // Handles waiting input as well as painting, so other slots may run before this returns.
  QCoreApplication::processEvents();
}

void TProgressManager::EnsureIndicator() {
  if (!FActive) CreateIndicator(FActive);
}

void TProgressManager::SetTextIfActive(const QString& text) {
  if (FActive) SetIndicatorText(text);
}

void TProgressManager::FinishIndicator() {
  if (FActive) FreeIndicator();
  FActive = false;
}

void TProgressManager::StopIndicator() {
  if (FActive) FinishIndicator();
  QCoreApplication::processEvents();
}

TAnimateManager::~TAnimateManager() {
  // Must be called in this class: once the base destructor runs, virtual calls no longer reach
  // this FreeIndicator, and the frame would be left behind.
  FinishIndicator();
}

void TAnimateManager::SetIndicatorText(const QString& text) {
  if (FFrame) FFrame->SetProgressText(text);
}

void TAnimateManager::GetIndicatorText(QString& text) {
  text = FFrame ? FFrame->GetProgressText() : QString();
}

bool TAnimateManager::IsIndicatorVisible() {
  // Shown within its parent, whether or not that window is on screen yet.
  return FFrame && !FFrame->isHidden();
}

void TAnimateManager::ShowIndicator(QWidget* parent, const QString& text) {
  if (!FFrame) return;
  // Moving a widget to a new parent hides it, so show comes afterwards; raise then puts it above
  // its siblings. With a null parent the frame becomes a window of its own and keeps its size.
  FFrame->setParent(parent);
  if (parent) FFrame->setGeometry(parent->rect());
  FFrame->SetProgressText(text);
  FFrame->show();
  FFrame->raise();
}

void TAnimateManager::HideIndicator() {
  if (FFrame) FFrame->hide();
}

void TAnimateManager::CreateIndicator(bool& created) {
  // The clock starts here and not in ShowIndicator, so a second StartIndicator on an active
  // manager changes parent and text while the elapsed time runs on.
  FFrame = CreateAnimateFrame(nullptr, nullptr, GetFrameClass(), kProgressResource, QString());
  created = true;
}

void TAnimateManager::FreeIndicator() {
  // Deletes at once, not through the event loop, so this must not be called from code running
  // inside the frame, such as its OnCancel handler.
  delete FFrame.data();
  FFrame = nullptr;
}

TAnimateFrameClass TAnimateManager::GetFrameClass() const {
  return [](QWidget* owner) -> TfrmAnimate* { return new TfrmAnimate(owner); };
}

TAnimateFrameClass TProcessIndicatorManager::GetFrameClass() const {
  return [](QWidget* owner) -> TfrmAnimate* { return new TfrmGlobalProcessIndicator(owner); };
}
