#pragma once
// A titled section header of option pages and wizards: a bevel on top, a bold caption with an
// image at its left, a description under it and, at the right, an optional "Customize" link (its
// panel hidden until ShowCustomize). GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <QIcon>
#include <QList>
#include <functional>

class QFrame;
class QLabel;
class TLinkLabel;

class TfrmOptionTitle : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmOptionTitle(QWidget* owner = nullptr);
  ~TfrmOptionTitle() override;
  // The picture of the list at the index (none for a null list or a bad index).
  void SetImage(const QList<QIcon>* images, int index);
  void EnableCustomizeLink(bool enabled);
  // Shows or hides the panel of the "Customize" link.
  void ShowCustomize(bool visible);
  bool IsCustomizeVisible() const;
  // The caption is shown followed by two blanks.
  void SetCaption(const QString& text);
  QString GetCaption() const;
  void SetDescription(const QString& text);
  QString GetDescription() const;
  void SetOnCustomizeClick(std::function<void()> handler) { FOnCustomizeClick = std::move(handler); }
  // Translates caption and description with the keys; the texts shown now are the defaults.
  void Localize(const ILocalizerPtr& localizer, const QString& captionKey, const QString& descriptionKey);
  // What a click of the link does: the customize handler (when the link is enabled).
  void laCustomizeClick();
  TLinkLabel* GetCustomizeLink() const { return laCustomize; }
  QLabel* GetImageControl() const { return imTitle; }

 private:
  QFrame* bvTop;
  QLabel* laCaption;
  QLabel* imTitle;
  QLabel* laDescription;
  QWidget* pnlCustomize;
  TLinkLabel* laCustomize;
  std::function<void()> FOnCustomizeClick;
};
