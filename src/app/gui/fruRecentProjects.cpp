/*
 * Keeps a vertical list of project links and shows an overlay note in their place when the list is
 * empty. FillRecentProjects discards the old items, then creates one per name and gives each the
 * current open-project handler. FItems holds the items in the order they were added, while the
 * layout holds them in display order.
 */
#include "fruRecentProjects.h"

#include "fruOverlay.h"

#include <QVBoxLayout>

TfrmRecentProjects::TfrmRecentProjects(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  setObjectName(QStringLiteral("frmRecentProjects"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FItemsLayout = new QVBoxLayout();
  FItemsLayout->setSpacing(0);
  layout->addLayout(FItemsLayout);
  frmOverlay = CreateFrame<TfrmOverlay>(this);
  frmOverlay->setObjectName(QStringLiteral("frmOverlay"));
  frmOverlay->setAutoFillBackground(true);
  frmOverlay->SetText(FLocalizer->LocalizeString(QStringLiteral("langThereAreNoRecentProjects"),
                                                 QStringLiteral("There are no recent projects.")));
  layout->addWidget(frmOverlay, 1);
  // This stretch has to remain the layout's last entry, because FillRecentProjects finds it by
  // that position to change its factor.
  layout->addStretch(0);
}

TfrmRecentProjects::~TfrmRecentProjects() = default;

void TfrmRecentProjects::SetOnOpenProject(TOpenProjectEvent handler) {
  // Kept as well as passed on, so items created by a later fill get the handler too.
  FOnOpenProject = std::move(handler);
  for (TfrmRecentProjectItem* item : FItems) item->SetOnOpenProject(FOnOpenProject);
}

void TfrmRecentProjects::FillRecentProjects(const QStringList& fileNames) {
  // An item may be refilling the list from its own click: it goes once that has returned.
  for (TfrmRecentProjectItem* item : FItems) {
    // Taken out of the layout at once, so GetItemsTopDown does not return an item that is only
    // waiting for its deletion.
    FItemsLayout->removeWidget(item);
    item->hide();
    item->SetOnOpenProject({});
    item->deleteLater();
  }
  // The pointers must go before control returns to the event loop, where the items are deleted.
  FItems.clear();
  frmOverlay->setVisible(fileNames.isEmpty());
  for (const QString& name : fileNames) AddProjectItem(name);
  // Without the note the items keep to the top.
  if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
    layout->setStretch(layout->count() - 1, fileNames.isEmpty() ? 0 : 1);
}

void TfrmRecentProjects::AddProjectItem(const QString& fileName) {
  auto* item = CreateFrame<TfrmRecentProjectItem>(this, fileName, FLocalizer);
  item->SetOnOpenProject(FOnOpenProject);
  // Each new item goes above those added before it.
  FItemsLayout->insertWidget(0, item);
  FItems.push_back(item);
}

std::vector<TfrmRecentProjectItem*> TfrmRecentProjects::GetItemsTopDown() const {
  std::vector<TfrmRecentProjectItem*> items;
  // Read from the layout because FItems runs the other way: after filling with A, B, C it holds A,
  // B, C, while the result here is C, B, A.
  for (int i = 0; i < FItemsLayout->count(); ++i)
    if (auto* item = qobject_cast<TfrmRecentProjectItem*>(FItemsLayout->itemAt(i)->widget())) items.push_back(item);
  return items;
}
