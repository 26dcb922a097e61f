#pragma once
// The frame in which the user edits one set of connection options of the current server kind: host
// and port, user name and password, client encoding, operating-system authentication, the database
// name (with a drop-down list of the server's databases and, for file databases, a browse button),
// and through the tunnel-type frame at its top the SSH and HTTP tunnels. The server modules derive
// their own frames from it; CreateConnectionOptionsFrame makes the current server kind's class.
//
// A host page creates the frame, puts it in place, LoadRecentLists, SetChangeHandler, then
// AssignOptions to show options and SaveToOptions to take them back; IsValid enables its next
// step; SaveRecentLists when it goes. The layout depends on the class manager current at
// construction: a page that changes the server kind makes a new frame.
//
// Listing databases connects a temporary host with the frame's values: the connection time is
// bounded, a login without a stored password is first asked for (nothing connects when the user
// cancels), and from the drop-down a failure gives an empty list and its message under the box,
// never an error dialog. Texts are stored as typed, passwords are edited masked. GUI thread only.

#include "fruConnectionType.h"
#include "fruDBALocalized.h"
#include "uLocalizer.h"

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TConnectionOptions;
class TDBAFormManager;
class TfrmConnectionOptions;

enum TConnectionTunnel { ctSSH = 1, ctHTTP = 2 };
using TConnectionTunnels = int;

// What the server kind of the current class manager can do, as the frame asks it.
class TConnectionOptionsFrameHelper {
 public:
  virtual ~TConnectionOptionsFrameHelper() = default;
  virtual bool SupportsHTTPTunnel();
  static bool IsFileDatabase();
  static bool CanListDatabases();
  static bool SupportsSSHTunnel();
  static bool SupportsWindowsAuth();
};
using TConnectionOptionsFrameHelperClass = std::function<std::unique_ptr<TConnectionOptionsFrameHelper>()>;

// How the database-name box browses for a database and fills its list.
class TSelectDatabaseStrategy {
 public:
  virtual ~TSelectDatabaseStrategy() = default;
  // True when a name was chosen; it then replaces the name.
  virtual bool SelectDatabase(QString& name) = 0;
  virtual void FillDatabaseNames(QStringList& names) = 0;
};

// Browses through the form manager's file dialog and lists through the frame (errors suppressed).
class TConnectedSelectDatabaseStrategy : public TSelectDatabaseStrategy {
 public:
  TConnectedSelectDatabaseStrategy(TDBAFormManager* formManager, TfrmConnectionOptions* frame)
      : FFormManager(formManager), FFrame(frame) {}
  bool SelectDatabase(QString& name) override;
  void FillDatabaseNames(QStringList& names) override;

 private:
  TDBAFormManager* FFormManager;
  TfrmConnectionOptions* FFrame;
};

// The database-name box: refills its list before it drops down.
class TDatabaseNameCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TDatabaseNameCombo(QWidget* parent = nullptr);
  void showPopup() override;
  bool GetListButton() const { return FListButton; }
  void SetListButton(bool value);
  std::function<void()> OnBeforeDropDown;

 private:
  bool FListButton = true;
};

class TfrmConnectionDatabase : public TfrmDBALocalized {
  Q_OBJECT
 public:
  TfrmConnectionDatabase(QWidget* owner, TSelectDatabaseStrategy* strategy);
  ~TfrmConnectionDatabase() override;

  virtual void EnabledChanged(bool) {}
  virtual void AfterLoad(TConnectionOptions*) {}
  virtual void AfterSave(TConnectionOptions*) {}

  QString GetDatabaseName() const;
  void SetDatabaseName(const QString& name);
  void SetControlsEnabled(bool enabled);
  void SetBrowseButton(bool value);
  // Off also clears the list.
  void SetListButton(bool value);
  void LoadFromOptions(TConnectionOptions* options);
  void SaveToOptions(TConnectionOptions* options);

  // The box's buttons: the drop-down (index 0) and, when present, the browse button (index 1).
  int ButtonCount() const;
  void ClickButton(int index);
  // Refills the list (through the strategy, else OnFillList).
  void FillList();
  // Shown under the box while not empty: why the list could not be filled.
  void SetListMessage(const QString& text);
  QString GetListMessage() const;

  std::function<void(QObject*)> OnChange;
  std::function<void(QObject*)> OnEnter;
  std::function<void(QObject*)> OnExit;
  std::function<void(QObject*)> OnBrowse;
  std::function<void(QObject*, QStringList&)> OnFillList;

  QLabel* laDBName;
  TDatabaseNameCombo* cbDBName;
  QToolButton* buBrowse;
  QLabel* laListMessage;

 private:
  TSelectDatabaseStrategy* FStrategy;
  bool FBrowse = false;
};

class TfrmConnectionOptions : public TfrmDBALocalized, public IAfterLocalization {
  Q_OBJECT
 public:
  TfrmConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                        bool clientEncoding, int usage);
  ~TfrmConnectionOptions() override;

  // LoadFromOptions, UpdateControlsEnabled and the tunnel frame's UpdateControls.
  void AssignOptions(TConnectionOptions* options);
  void SetControlsEnabled(bool value);
  bool GetControlsEnabled() const { return FEnabled; }
  void SetChangeHandler(std::function<void(QObject*)> handler);
  void LoadRecentLists();
  void SaveRecentLists();
  // The server's database names through a temporary host with the frame's values (see the top of
  // this file); on failure the list is emptied, and the error raised unless suppressed.
  void FetchDatabaseNames(QStringList& strings, bool suppressErrors);
  void SetHelperClass(TConnectionOptionsFrameHelperClass helperClass);
  TConnectionOptionsFrameHelper* GetHelper() const { return FHelper.get(); }
  bool IsUsingWindowsAuth();

  virtual bool IsCredentialsEditable();
  virtual bool IsWindowsAuthOffered();
  virtual int GetContentHeight();
  virtual bool KeepsPassword() { return true; }
  virtual bool IsHostRequired();
  virtual bool IsPortRequired();
  virtual bool IsUserNameRequired();
  virtual bool IsPasswordRequired() { return false; }
  virtual bool IsDatabaseRequired() { return true; }
  virtual void LoadFromOptions(TConnectionOptions* options);
  virtual void SaveToOptions(TConnectionOptions* options);
  virtual void InitControls();
  virtual void UpdateControlsEnabled();
  virtual bool IsValid();
  virtual bool HasCredentials() { return true; }
  virtual bool CanListDatabases();

  bool GetDatabaseFrameFlag() const { return FDatabaseFrame; }
  TConnectionTunnels GetTunnels() const { return FTunnels; }
  bool GetServerOptions() const { return FServerOptions; }
  bool GetClientEncoding() const { return FClientEncoding; }
  int GetUsage() const { return FUsage; }
  TfrmConnectionType* GetConnectionTypeFrame() const { return FConnectionTypeFrame; }
  TfrmConnectionDatabase* GetDatabaseFrame() const { return FDatabaseFrame ? FDatabaseNameFrame : nullptr; }

  void LocalizeCaptions();
  // A language switch translates the frame's texts; the captions made from the server kind's terms
  // are made again after it.
  void AfterLocalization() override { LocalizeCaptions(); }

  std::function<void(QObject*)> OnChange;
  std::function<void(QObject*)> OnHostChange;
  std::function<void(QObject*)> OnHostEnter;
  std::function<void(QObject*)> OnHostExit;
  std::function<void(QObject*)> OnDatabaseEnter;
  std::function<void(QObject*)> OnDatabaseExit;
  std::function<void(QObject*)> OnDatabaseChange;

  QFrame* bvTop;
  QWidget* pnlConnectionControls;
  QWidget* pnlServerOptions;
  QLabel* laHostName;
  QComboBox* cbHost;
  QLabel* laPortNum;
  QSpinBox* edPort;
  QWidget* pnlCredentials;
  QWidget* pnlUserNamePassword;
  QLabel* laUserName;
  QLineEdit* edUserName;
  QLabel* laPassword;
  QLineEdit* edPassword;
  QWidget* pnlClientEncoding;
  QLabel* laClientEncoding;
  QComboBox* cbClientEncoding;
  QWidget* pnlDatabaseNameLayout;
  QWidget* pnlDatabaseName;
  QWidget* pnlUseWindowsAuth;
  QCheckBox* chUseWindowsAuth;

 protected:
  // The database-name frame's class (the frame is made through the returned maker).
  virtual TfrmConnectionDatabase* CreateDatabaseFrameInstance(QWidget* owner, TSelectDatabaseStrategy* strategy);
  // The base constructor makes the base database frame (no override runs there): a subclass with
  // its own database frame calls this from its constructor to make it again through its override.
  void RecreateDatabaseFrame();
  void DoChange();
  // The HTTP tunnel's warning about a password sent over plain http, shown in the tunnel frame.
  void UpdatePasswordWarning();
  // The frame never gets less room than its content needs (messages come and go).
  void UpdateMinimumHeight();
  bool ClientEncodingApplies();

 private:
  void CreateConnectionTypeFrame();
  void CreateDatabaseFrame();

  bool FDatabaseFrame;
  TConnectionTunnels FTunnels;
  bool FServerOptions;
  bool FClientEncoding;
  int FUsage;
  bool FEnabled = true;
  std::unique_ptr<TConnectionOptionsFrameHelper> FHelper;
  TfrmConnectionType* FConnectionTypeFrame = nullptr;
  TfrmConnectionDatabase* FDatabaseNameFrame = nullptr;
  std::unique_ptr<TConnectedSelectDatabaseStrategy> FStrategy;
};

// How a server module's connection frame class is made; registered under the class name its
// object-properties factory names (GetConnectionOptionsFrameClassName).
using TConnectionOptionsFrameMaker = TfrmConnectionOptions*(QWidget* owner, bool databaseFrame,
                                                            TConnectionTunnels tunnels, bool serverOptions,
                                                            bool clientEncoding, int usage);
void RegisterConnectionOptionsFrameClass(const QString& className,
                                         std::function<TConnectionOptionsFrameMaker> maker);
// A server module's connection frame for its server kind (the class manager's server kind id,
// "sqlite"), used where the form manager's factory names no frame of its own: a page that works
// on two server kinds at once (the comparer's) switches class managers, not form managers.
void RegisterConnectionOptionsFrameForKind(const QString& serverKindId,
                                           std::function<TConnectionOptionsFrameMaker> maker);
// The current server kind's connection frame (the form manager's, else the one registered for the
// kind, else the base frame), constructed and made ready.
TfrmConnectionOptions* CreateConnectionOptionsFrame(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels,
                                                    bool serverOptions, bool clientEncoding, int usage);
