#pragma once
// One recent project on the welcome page: its full file name as a link (RGB(0, 102, 204),
// underlined while the mouse is over it); a click asks the wizard to open the project.
#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>

class QLabel;

// (sender, the project's file name).
using TOpenProjectEvent = std::function<void(QObject* sender, const QString& fileName)>;

class TfrmRecentProjectItem : public TfrmBase {
  Q_OBJECT
 public:
  TfrmRecentProjectItem(QWidget* owner, const QString& fileName, ILocalizerPtr localizer);
  ~TfrmRecentProjectItem() override;
  const QString& GetFileName() const { return FFileName; }
  void SetOnOpenProject(TOpenProjectEvent handler) { FOnOpenProject = std::move(handler); }
  // Fires the open-project handler with the file name.
  void laProjectClick();
  QLabel* laProject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString FFileName;
  TOpenProjectEvent FOnOpenProject;
};
