#pragma once
// A frame with a title strip on top and its client control below it. Its height limit is that of
// its client control (plus the title) when the control has one.

#include "fruAppBase.h"

#include <QIcon>
#include <QList>
#include <QUuid>

class TfrmTitle;

// Implemented by controls that should not grow beyond a height; composites read it.
class IHeightLimited {
 public:
  static constexpr QUuid IID{0x83ADF920, 0xC667, 0x480C, 0x97, 0x44, 0x90, 0xF5, 0xDF, 0x39, 0x64, 0x9C};
  virtual ~IHeightLimited() = default;
  virtual int GetMaxHeight() = 0;
  virtual bool HasMaxHeight() = 0;
};

class TfrmTitled : public TfrmAppBase, public IHeightLimited {
  Q_OBJECT
 public:
  explicit TfrmTitled(QWidget* owner = nullptr);
  ~TfrmTitled() override;

  void SetTitle(const QString& text);
  void SetImage(const QList<QIcon>* images, int index);
  // Shows or hides the title strip and the gap below it together.
  void SetTitleVisible(bool visible);
  bool IsTitleVisible() const;
  // The first child that fills the client (the first widget of the frame's layout with a stretch
  // factor), or null.
  QWidget* GetClientControl() const;
  // Adds the control as the client control, filling the room below the title.
  void SetClientControl(QWidget* control);

  // The client control's limit plus the height of the title (while it is shown); 10000 when the
  // client control has no limit to give.
  int GetMaxHeight() override;
  // The client control's, or False.
  bool HasMaxHeight() override;

  TfrmTitle* GetTitleFrame() const { return frmTitle; }

 protected:
  TfrmTitle* frmTitle;
  QWidget* pnlTitle;
};
