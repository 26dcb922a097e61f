#pragma once
// Choosing a folder: the folder dialog component and the one-call routine. Both ask through the
// prompt service (PromptService.h).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// The roots a folder dialog can start from.
enum TBrowseFolders {
  bfControlPanel,
  bfDesktop,
  bfDesktopExpanded,
  bfDesktopDirectory,
  bfFavorites,
  bfFonts,
  bfMyComputer,
  bfNetwork,
  bfNetworkNeighborhood,
  bfPersonal,
  bfPrograms,
  bfPrinters,
  bfRecent,
  bfRecycleBin,
  bfSendto,
  bfStartMenu,
  bfStartup,
  bfTemplates,
};

// The shell's number of the root's special folder (kept in settings); -1 for bfDesktopExpanded,
// which has no root.
int BrowseFolderId(TBrowseFolders folder);
// The folder here that stands for the root; empty for bfDesktopExpanded and for roots that have no
// folder here.
QString BrowseFolderPath(TBrowseFolders folder);

enum TBrowseViewFlag : unsigned {
  bvFileSysDirsOnly = 0x0001,
  bvDontGoBelowDomain = 0x0002,
  bvStatusText = 0x0004,
  bvFileSysAncestors = 0x0008,
  bvBrowseForComputer = 0x1000,
  bvBrowseForPrinter = 0x2000,
};
using TBrowseViewFlags = unsigned;

using TDirectoryChangedEvent = std::function<void(QObject* sender, const QString& directory)>;

class TBrowseFolderDialog : public QObject {
  Q_OBJECT
 public:
  explicit TBrowseFolderDialog(QObject* owner = nullptr);
  ~TBrowseFolderDialog() override;

  // The chosen folder, with a trailing delimiter after Execute; when it names an existing folder
  // the dialog starts there.
  const QString& GetDirectory() const { return FDirectory; }
  void SetDirectory(const QString& value) { FDirectory = value; }
  const QString& GetTitle() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }
  TBrowseViewFlags GetViewFlags() const { return FViewFlags; }
  void SetViewFlags(TBrowseViewFlags value) { FViewFlags = value; }
  // The path of the selection is shown.
  bool GetPathInStatus() const { return FPathInStatus; }
  void SetPathInStatus(bool value) { FPathInStatus = value; }
  TBrowseFolders GetRootFolder() const { return FRootFolder; }
  void SetRootFolder(TBrowseFolders value) { FRootFolder = value; }
  // The window the dialog belongs to; else the owner when it is a widget.
  void SetParentWindow(QWidget* value);
  void SetOnInitialized(std::function<void(QObject* sender)> handler) { FOnInitialized = std::move(handler); }
  void SetOnChange(TDirectoryChangedEvent handler) { FOnChange = std::move(handler); }
  // The directory before the last Execute.
  const QString& GetPreviousDirectory() const { return FPreviousDirectory; }

  // True when a folder was chosen.
  bool Execute();

 private:
  QString FDirectory;
  QString FTitle;
  TBrowseViewFlags FViewFlags = 0;
  bool FPathInStatus = false;
  TBrowseFolders FRootFolder = bfDesktopExpanded;
  QPointer<QWidget> FParentWindow;
  std::function<void(QObject*)> FOnInitialized;
  TDirectoryChangedEvent FOnChange;
  QString FPreviousDirectory;
};

// A folder dialog starting at the initial folder (when not empty), offering a new folder only when
// allowed; folder receives the chosen path, or an empty text when cancelled. True when chosen.
bool BrowseForFolder(const QString& title, const QString& initialFolder, bool allowNewFolder, QString& folder,
                     bool showStatus);
