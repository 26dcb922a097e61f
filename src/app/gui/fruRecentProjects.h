#pragma once
// The recent projects of the welcome page: one link per project file, the most recent one at the
// bottom (FillRecentProjects gets the names most recent first, as the settings keep them, and
// stacks each new item on top), or the note "There are no recent projects." when there are none.
#include "fruBase.h"
#include "fruRecentProjectItem.h"
#include "uLocalizer.h"

#include <QStringList>
#include <vector>

class TfrmOverlay;
class QVBoxLayout;

class TfrmRecentProjects : public TfrmBase {
  Q_OBJECT
 public:
  TfrmRecentProjects(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmRecentProjects() override;
  // Replaces the items by one per name, in the order described above.
  void FillRecentProjects(const QStringList& fileNames);
  void SetOnOpenProject(TOpenProjectEvent handler);
  TfrmOverlay* GetOverlay() const { return frmOverlay; }
  int GetItemCount() const { return int(FItems.size()); }
  // The items from top to bottom.
  std::vector<TfrmRecentProjectItem*> GetItemsTopDown() const;

 private:
  void AddProjectItem(const QString& fileName);
  ILocalizerPtr FLocalizer;
  TfrmOverlay* frmOverlay;
  QVBoxLayout* FItemsLayout;
  std::vector<TfrmRecentProjectItem*> FItems;  // in the order added
  TOpenProjectEvent FOnOpenProject;
};
