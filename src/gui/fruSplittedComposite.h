#pragma once
// The split composite: stacks its parts vertically. One main part (the one set, else the last)
// fills the free space and never gets smaller than 30 pixels (or its own minimum height); the
// others sit above or below it at their own height and can be collapsed and reopened. Titled parts
// get a link in their title: "Hide" on the stacked parts, "Maximize"/"Restore" on the main part
// (collapses or reopens all others). Whether each part is open and its size are stored with the
// composite's placements. GUI thread only.

#include "fruComposite.h"

#include <QList>

class QSplitter;
class TPartSplitter;

class TSpPlacementInfo : public TPlacementInfo {
 public:
  using TPlacementInfo::TPlacementInfo;
  void Initialize() override;
  void SaveToRegistry(TRegistry& registry) override;
  void LoadFromRegistry(TRegistry& registry) override;

  // Whether the part can be collapsed and resized (True by default).
  bool WithSplitter = true;
  // The height a collapsed part reopens to.
  int ReopenSize = 0;
};

class TfrmSplittedComposite : public TfrmComposite {
  Q_OBJECT
 public:
  explicit TfrmSplittedComposite(QWidget* owner = nullptr);
  ~TfrmSplittedComposite() override;

  // The main control, else the part control of the last placement, else null.
  QWidget* GetMainControl() const;
  void SetMainControl(QWidget* control);
  TSpPlacementInfo* GetMainPlacement() const;
  // A stacked part is limited to the frame height divided by the number of parts (True at start).
  void SetEqualShare(bool value) { FEqualShare = value; }

  bool IsPartOpen(const TPlacementInfo* info) const;
  int PartHeight(const TPlacementInfo* info) const;
  // Collapses a stacked part (its height is kept for reopening); reopens it within the room the
  // main part and the other stacked parts can give.
  void ClosePart(TPlacementInfo* info);
  void OpenPart(TPlacementInfo* info);
  // The part gets the height, within the room the main part can give.
  void SetPartHeight(TPlacementInfo* info, int height);
  // Moves the splitter above (or below) the part as a drag by the user does.
  void DragSplitter(TPlacementInfo* info, int position);
  // The main part's link: collapses every open stacked part, or reopens all when none is open.
  void MaximizeClick();
  bool AnyPartOpen() const;
  QSplitter* GetSplitter() const;

 protected:
  std::unique_ptr<TPlacementInfo> CreatePlacementInfo() override;
  void PartRemoved(QWidget* control) override;
  void BeforeArrange() override;
  void ArrangePart(TPlacementInfo* info) override;

 private:
  int IndexOf(const TPlacementInfo* info) const;
  QList<int> CurrentSizes() const;
  void ApplySizes(const QList<int>& sizes);
  int MainRoom() const;
  void UpdateMainLink();
  QString Localized(const char* id, const char* text) const;

  TPartSplitter* FSplitter;
  QPointer<QWidget> FMainControl;
  bool FMainPlaced = false;
  bool FEqualShare = true;
  QList<int> FPendingSizes;
};
