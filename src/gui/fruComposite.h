#pragma once
// Composite frames: one frame showing several parts (frames or other controls), each with a
// placement record that remembers how it was laid out. The base keeps the ordered list of
// placements and leaves the layout to its descendants: the tab composite puts each part on a tab,
// the split composite stacks them with splitters. A part can be wrapped in a titled frame so that
// it shows a title bar with caption and image. Composites nest; the placements of the whole tree
// are saved to and restored from the registry under the placement key (nothing is stored while
// the key is empty), a nested composite under the key of the part that holds it.
//
// Parts stay owned by whoever owns them: removing a part (or destroying its placement) gives it
// back to its former parent; only a titled wrapper that the composite made is freed with it.
// GUI thread only.

#include "fruDBALocalized.h"
#include "fruTitled.h"

#include <QIcon>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QTabWidget;
class TRegistry;
class TfrmComposite;

// The height a part without a limit counts as limited to.
inline constexpr int kNoHeightLimit = 10000;

class TPlacementInfo {
 public:
  explicit TPlacementInfo(TfrmComposite* composite);
  // Gives the part back to its former parent; a titled wrapper is freed.
  virtual ~TPlacementInfo();
  TPlacementInfo(const TPlacementInfo&) = delete;
  TPlacementInfo& operator=(const TPlacementInfo&) = delete;

  // No control, no former parent, empty caption, image -1, no neighbours, no image list, order 0.
  virtual void Initialize();
  // With the placement's key open. A part that is itself a composite stores its own parts below
  // that key.
  virtual void SaveToRegistry(TRegistry& registry);
  virtual void LoadFromRegistry(TRegistry& registry);
  // A titled part shows the caption (when not empty) and the image (when not -1).
  virtual void UpdateTitle();

  // The part control: the control added, or for a titled part the wrapper.
  QWidget* GetControl() const { return FControl; }
  // The control the caller added (inside the wrapper for a titled part).
  QWidget* GetWrappedControl() const;
  // The titled wrapper the composite made, or null.
  TfrmTitled* GetTitled() const;
  // Stores the control; the former parent is its current parent unless it is a titled wrapper.
  void SetControl(QWidget* control);
  void SetFormerParent(QWidget* parent) { FFormerParent = parent; }
  QWidget* GetFormerParent() const { return FFormerParent; }

  QString Caption;
  int ImageIndex = -1;
  int SortOrder = 0;
  TPlacementInfo* Previous = nullptr;
  TPlacementInfo* Next = nullptr;
  // The image list of the part; null: the composite's.
  const QList<QIcon>* Images = nullptr;

  TfrmComposite* GetComposite() const { return FComposite; }
  const QList<QIcon>* GetImages() const;
  // Through the part's IHeightLimited; kNoHeightLimit without one.
  int GetMaxHeight() const;
  bool HasMaxHeight() const;

 private:
  TfrmComposite* FComposite;
  QPointer<QWidget> FControl;
  QPointer<QWidget> FFormerParent;
  bool FWrapper = false;
};

class TfrmComposite : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmComposite(QWidget* owner = nullptr);
  ~TfrmComposite() override;

  // A new placement for the control at the index (-1 appends); null when it is a part already.
  TPlacementInfo* InsertPart(QWidget* control, const QString& caption, int index, int imageIndex = -1);
  TPlacementInfo* AddPart(QWidget* control, const QString& caption = QString(), int imageIndex = -1);
  // Wraps the control in a titled frame and appends the wrapper; null when it is a part already.
  TPlacementInfo* AddTitledControl(QWidget* control, const QString& caption, int imageIndex = -1);
  // Nothing when the control is no part.
  void RemovePart(QWidget* control);
  // The placement of the control (for a titled part, the wrapped control or the wrapper), or null.
  TPlacementInfo* FindPart(const QWidget* control) const;
  bool HasPart(const QWidget* control) const { return FindPart(control) != nullptr; }
  int PartCount() const { return static_cast<int>(FPlacements.size()); }
  TPlacementInfo* Parts(int index) const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  // Lays the parts out again when the layout changed, then restores the stored placements.
  void Rearrange();
  // How many times the parts were laid out.
  int ArrangeCount() const { return FArrangeCount; }

  void SavePlacements();
  void RestorePlacements();
  void SetPlacementKey(const QString& key) { FPlacementKey = key; }
  const QString& GetPlacementKey() const { return FPlacementKey; }

  void SetImages(const QList<QIcon>* images) { FImages = images; }
  const QList<QIcon>* GetImages() const { return FImages; }
  // The caption and image of a part, shown at once.
  virtual void SetPartTitle(TPlacementInfo* info, const QString& caption, int imageIndex);

 protected:
  virtual std::unique_ptr<TPlacementInfo> CreatePlacementInfo();
  virtual void InitPlacementInfo(TPlacementInfo* info, QWidget* control, int imageIndex,
                                 const QString& caption);
  virtual void PartRemoved(QWidget* control);
  virtual void BeforeArrange();
  virtual void ArrangePart(TPlacementInfo* info) = 0;
  // The panel all parts and wrappers live on.
  QWidget* GetContainer() const { return pnlContainer; }
  // The placements in layout order (ascending sort order).
  std::vector<TPlacementInfo*> SortedPlacements() const;
  const std::vector<std::unique_ptr<TPlacementInfo>>& Placements() const { return FPlacements; }

 private:
  TPlacementInfo* Insert(std::unique_ptr<TPlacementInfo> info, int index);
  void Relink();

  std::vector<std::unique_ptr<TPlacementInfo>> FPlacements;
  QWidget* pnlContainer;
  const QList<QIcon>* FImages = nullptr;
  bool FLayoutDirty = false;
  int FUpdateCount = 0;
  int FArrangeCount = 0;
  QString FPlacementKey;
};

// A composite of the class on the parent with the image list, ready for parts.
template <typename T>
T* CreateComposite(QWidget* owner, QWidget* parent, const QList<QIcon>* images) {
  T* composite = CreateFrame<T>(owner);
  if (parent) composite->setParent(parent);
  composite->SetImages(images);
  composite->setObjectName(QString());
  return composite;
}

class TTabPlacementInfo : public TPlacementInfo {
 public:
  using TPlacementInfo::TPlacementInfo;
  void SaveToRegistry(TRegistry& registry) override;
  void LoadFromRegistry(TRegistry& registry) override;
  void UpdateTitle() override;
  // The tab of the part, -1 until it is arranged.
  int TabIndex = -1;
};

// Puts each part on a tab (tabs at the bottom, hidden for a single part).
class TfrmTabComposite : public TfrmComposite, public IHeightLimited {
  Q_OBJECT
 public:
  explicit TfrmTabComposite(QWidget* owner = nullptr);
  ~TfrmTabComposite() override;

  // The placement of the active tab, or null.
  TTabPlacementInfo* ActivePart() const;
  void SetActivePart(TPlacementInfo* info);
  QTabWidget* GetPageControl() const { return FPageControl; }

  using TTabChangedEvent = std::function<void(TfrmTabComposite* composite, int activePageIndex)>;
  void SetOnTabChanged(TTabChangedEvent event) { FOnTabChanged = std::move(event); }

  int GetMaxHeight() override;
  bool HasMaxHeight() override;

 protected:
  std::unique_ptr<TPlacementInfo> CreatePlacementInfo() override;
  void BeforeArrange() override;
  void ArrangePart(TPlacementInfo* info) override;
  virtual void TabChanged();

 private:
  QTabWidget* FPageControl;
  TTabChangedEvent FOnTabChanged;
  bool FArranging = false;
};
