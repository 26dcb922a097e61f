/*
 * Turns folder roots into numeric ids and local paths, and asks for a folder through the prompt
 * service. Both entry points fill a TFileDialogRequest whose FileName works in two directions: it
 * carries the starting folder in and the chosen folder out. Execute also works from the
 * component's stored settings and writes the choice back into FDirectory, while BrowseForFolder
 * keeps nothing between calls.
 */
#include "BrowseFolderDialog.h"

#include "PromptService.h"
#include "uFileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace {

struct TRootInfo {
  TBrowseFolders Folder;
  int Id;
};

constexpr TRootInfo kRoots[] = {
    {bfControlPanel, 3},
    {bfDesktop, 0},
    {bfDesktopExpanded, -1},
    {bfDesktopDirectory, 0x10},
    {bfFavorites, 6},
    {bfFonts, 0x14},
    {bfMyComputer, 0x11},
    {bfNetwork, 0x12},
    {bfNetworkNeighborhood, 0x13},
    {bfPersonal, 5},
    {bfPrograms, 2},
    {bfPrinters, 4},
    {bfRecent, 8},
    {bfRecycleBin, 0xA},
    {bfSendto, 9},
    {bfStartMenu, 0xB},
    {bfStartup, 7},
    {bfTemplates, 0x15},
};

QString StandardFolder(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location);
}

// Strips every trailing slash but keeps a lone root: "/home/user//" becomes "/home/user", while
// "/" stays "/".
QString WithoutTrailingDelimiter(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

int BrowseFolderId(TBrowseFolders folder) {
  for (const TRootInfo& root : kRoots)
    if (root.Folder == folder) return root.Id;
  return -1;
}

QString BrowseFolderPath(TBrowseFolders folder) {
  switch (folder) {
    case bfDesktop:
    case bfDesktopDirectory:
      return StandardFolder(QStandardPaths::DesktopLocation);
    case bfFonts:
      return StandardFolder(QStandardPaths::FontsLocation);
    case bfMyComputer:
      return QDir::rootPath();
    case bfPersonal:
      return StandardFolder(QStandardPaths::DocumentsLocation);
    case bfPrograms:
    case bfStartMenu:
      return StandardFolder(QStandardPaths::ApplicationsLocation);
    case bfTemplates:
      return QDir::homePath() + QStringLiteral("/Templates");
    case bfFavorites:
    case bfRecent:
    case bfSendto:
    case bfStartup:
      return QDir::homePath();
    // Control panel, expanded desktop, both network roots, printers and recycle bin end here.
    default:
      return QString();
  }
}

TBrowseFolderDialog::TBrowseFolderDialog(QObject* owner) : QObject(owner) {}

TBrowseFolderDialog::~TBrowseFolderDialog() = default;

void TBrowseFolderDialog::SetParentWindow(QWidget* value) {
  FParentWindow = value;
}

bool TBrowseFolderDialog::Execute() {
  // Saved before the dialog runs, so a cancelled run also replaces it and then both values are
  // equal.
  FPreviousDirectory = FDirectory;
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Folder;
  request.Title = FTitle;
  request.AllowNewFolder = false;
  // The QPointer reads null once its widget is destroyed, and the owner is then tried instead.
  request.Parent = FParentWindow ? FParentWindow.data() : qobject_cast<QWidget*>(parent());
  request.ShowStatus = FPathInStatus || (FViewFlags & bvStatusText);
  request.InitialFolder = BrowseFolderPath(FRootFolder);
  const QString start = WithoutTrailingDelimiter(FDirectory);
  // A missing folder leaves FileName unset, so only the root's InitialFolder is passed as a
  // starting point.
  if (!start.isEmpty() && QFileInfo(start).isDir()) request.FileName = start;
  request.OnShown = [this] {
    if (FOnInitialized) FOnInitialized(this);
  };
  request.OnSelectionChanged = [this](const QString& path) {
    if (FOnChange) FOnChange(this, path);
  };
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  // Reached only after a choice; cancelling leaves FDirectory as it was.
  FDirectory = AddTrailingBackslash(request.FileName);
  return true;
}

bool BrowseForFolder(const QString& title, const QString& initialFolder, bool allowNewFolder, QString& folder,
                     bool showStatus) {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Folder;
  request.Title = title;
  request.AllowNewFolder = allowNewFolder;
  request.ShowStatus = showStatus;
  // Copied into the request before folder is written, so a caller may pass one variable as both.
  // Unlike Execute, this does not check that the folder exists.
  request.FileName = WithoutTrailingDelimiter(initialFolder);
  const bool chosen = GetPromptService()->ExecuteFileDialog(request);
  folder = chosen ? request.FileName : QString();
  return chosen;
}
