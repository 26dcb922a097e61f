/*
 * Gives the edit, the pop-up tree and the chosen object one common flow. A choice made in the
 * tree, by typing or through SetSelectedObject ends in ObjectChosen, which moves the listeners to
 * the new object, redraws the edit and then reports through DoSelect. FTree holds the selection,
 * while FObject holds the object that the edit shows and listens to; the two can differ, because
 * FObject takes only a TMetaObject and becomes null when that object is destroyed.
 * TfrmSelectDatabase keeps this flow but sets the tree up for servers and looks typed names up in
 * the server manager.
 */
#include "fruSelectMetaObject.h"

#include "MetaDatabase.h"
#include "MetaObject.h"
#include "ServerManager.h"
#include "VGMisc.h"
#include "VGTreeListPopupEdit.h"
#include "dmImages.h"
#include "fruMetaObjectTreeList.h"
#include "GUIStandards.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The frame's key in the chosen object's listener lists.
class TfrmSelectMetaObject::TWatcher : public TObject {
  VG_CLASS(TWatcher, TObject)
 public:
  explicit TWatcher(TfrmSelectMetaObject* frame) : FFrame(frame) {}
  // The sender arrives as a plain TObject; one that is not a TVGObject is ignored. The call goes
  // to the frame's virtual handler, so a derived frame can react in its own way.
  void Refreshed(TObject* sender, int) {
    if (auto* object = dynamic_cast<TVGObject*>(sender)) FFrame->ObjectRefreshed(object);
  }
  void Destroyed(TObject* sender) {
    if (auto* object = dynamic_cast<TVGObject*>(sender)) FFrame->ObjectDestroyed(object);
  }

 private:
  TfrmSelectMetaObject* FFrame;
};

TfrmSelectMetaObject::TfrmSelectMetaObject(QWidget* owner)
    : TfrmDBALocalized(owner), FWatcher(std::make_unique<TWatcher>(this)) {
  resize(295, 21);
  peMetaObject = new TcxImagePopupEdit(this);
  peMetaObject->setObjectName(QStringLiteral("peMetaObject"));
  // Typing a name is allowed: Enter chooses the object it names.
  peMetaObject->OnEnter = [this](TcxImagePopupEdit* edit) {
    // A text that chose nothing is replaced by the caption of the object still shown, or by the
    // empty text, so the edit does not keep a name nobody chose.
    if (!ChooseByName(edit->GetText())) UpdateDisplay();
  };
  // Goes through the virtual method, which lets TfrmSelectDatabase rebuild its tree before the
  // pop-up appears.
  peMetaObject->OnInitPopup = [this](TcxImagePopupEdit*) { peMetaObjectPropertiesInitPopup(); };

  FPopupPanel = new QWidget();
  FPopupPanel->setAutoFillBackground(true);
  FPopupPanel->setBackgroundRole(QPalette::Base);
  auto* popupLayout = new QVBoxLayout(FPopupPanel);
  popupLayout->setContentsMargins(0, 0, 0, 0);
  popupLayout->setSpacing(0);
  pnlAdditional = CreateRefreshPanel(FPopupPanel, [this] { laRefreshClick(); }, &laRefresh);
  // Hidden until SetRootObject gets a root. CanShowRefreshPanel is asked there because a virtual
  // call in this constructor would not reach a derived class's override.
  pnlAdditional->hide();
  popupLayout->addWidget(pnlAdditional);

  FTree = new TcxMetaObjectTreeList(FPopupPanel);
  FTree->SetAllowFolderSelection(false);
  FTree->SetGroupUnionsByParent(true);
  FTree->SetHideInvisibleObjects(true);
  FTree->SetShowSchemas(false);
  FTree->OnObjectChosen = [this](TcxMetaObjectTreeList*, TVGObject* object) { ObjectChosen(object); };
  FTree->OnCancel = [this] { peMetaObject->ClosePopup(); };
  FTree->setVisible(true);
  popupLayout->addWidget(FTree, 1);
  peMetaObject->SetPopupControl(FPopupPanel);
  peMetaObject->PopupHeight = 300;
  LayoutEdit();
  // FObject is still null here, so the edit starts with the empty text and the image at index 0.
  UpdateDisplay();
}

TfrmSelectMetaObject::~TfrmSelectMetaObject() {
  // Must run while FWatcher exists: members are destroyed after this body, and the watched object
  // would be left with listeners bound to a freed watcher.
  Unwatch();
}

TMetaObject* TfrmSelectMetaObject::GetSelectedMetaObject() const {
  return dynamic_cast<TMetaObject*>(FTree->GetSelectedObject());
}

// Passes the root to the tree and shows the refresh link only when there is a root and the class
// permits the link. FObject and the edit are not touched here.
void TfrmSelectMetaObject::SetRootObject(TVGObject* object) {
  FTree->SetRootObject(object);
  pnlAdditional->setVisible(object != nullptr && CanShowRefreshPanel());
}

// ObjectChosen is called from here so that a choice made in code also moves the listeners and
// fires OnSelect. Null takes the same path when the tree has a selection: the watch ends and the
// edit shows the empty text.
void TfrmSelectMetaObject::SetSelectedObject(TVGObject* object) {
  if (object == FTree->GetSelectedObject()) return;
  FTree->SetSelectedObject(object);
  ObjectChosen(object);
}

void TfrmSelectMetaObject::SetFolderNameMode(int mode) {
  FTree->SetFolderNameMode(mode);
  // The caption in the edit is built with the tree's folder name mode and has to be built again.
  UpdateDisplay();
}

void TfrmSelectMetaObject::SetEmptyText(const QString& text) {
  if (text == FEmptyText) return;
  FEmptyText = text;
  UpdateDisplay();
}

void TfrmSelectMetaObject::SetEmptyImageIndex(int index) {
  if (index == FEmptyImageIndex) return;
  FEmptyImageIndex = index;
  UpdateDisplay();
}

// Overwrites FObject without looking at the old one, so Unwatch has to come first, as in
// ObjectChosen; otherwise the old object would keep its listeners.
void TfrmSelectMetaObject::Watch(TMetaObject* object) {
  FObject = object;
  if (!object) return;
  object->AddRefreshListener(FWatcher.get(), TRefreshEvent::Bind<&TWatcher::Refreshed>(FWatcher.get()));
  object->AddDestroyListener(FWatcher.get(), TNotifyEvent::Bind<&TWatcher::Destroyed>(FWatcher.get()));
}

void TfrmSelectMetaObject::Unwatch() {
  if (!FObject) return;
  // An object already in its own destruction is not asked to change its listener lists; the frame
  // just forgets it.
  if (!FObject->IsDestroying()) {
    FObject->RemoveRefreshListener(FWatcher.get());
    FObject->RemoveDestroyListener(FWatcher.get());
  }
  FObject = nullptr;
}

void TfrmSelectMetaObject::DoSelect(TVGObject* object) {
  if (OnSelect) OnSelect(this, object);
}

void TfrmSelectMetaObject::DoObjectRefreshed(TVGObject* object) {
  if (OnObjectRefreshed) OnObjectRefreshed(this, object);
}

// An object that is not a TMetaObject gives a null meta: the old watch ends and the edit shows the
// empty text, yet DoSelect still receives the object itself. Choosing the watched object again
// keeps its listeners but redraws and reports once more. DoSelect comes last so that an OnSelect
// handler already finds the new object in GetShownObject.
void TfrmSelectMetaObject::ObjectChosen(TVGObject* object) {
  if (auto* meta = dynamic_cast<TMetaObject*>(object); meta != FObject) {
    Unwatch();
    Watch(meta);
  }
  UpdateDisplay();
  DoSelect(object);
}

// Redraws before reporting, so a handler of OnObjectRefreshed finds the edit up to date.
void TfrmSelectMetaObject::ObjectRefreshed(TVGObject* object) {
  if (!dynamic_cast<TMetaObject*>(object)) return;
  UpdateDisplay();
  DoObjectRefreshed(object);
}

// Clears FObject before UpdateDisplay, which would otherwise read the dying object. OnSelect is
// not fired, so the owner learns of the loss only by asking GetShownObject.
void TfrmSelectMetaObject::ObjectDestroyed(TVGObject* object) {
  if (object != FObject) return;
  FObject = nullptr;
  UpdateDisplay();
}

void TfrmSelectMetaObject::UpdateDisplay() {
  const TImageList& images = GetImagesModule()->ImageList;
  QPalette palette = peMetaObject->Edit()->palette();
  // Colour and font start from neutral values on each call; without this the bold or coloured look
  // of the previous object would stay on the next one.
  palette.setColor(QPalette::Text, this->palette().color(QPalette::Text));
  QFont font = peMetaObject->Edit()->font();
  font.setBold(false);
  font.setItalic(false);
  if (FObject) {
    peMetaObject->SetText(ObjectCaption(FObject, FTree->GetFolderNameMode(), false));
    peMetaObject->SetImage(images.value(FObject->GetImageIndex()));
    if (TVGEnvironmentInfo* info = GetEnvironmentInfo()) {
      palette.setColor(QPalette::Text, ToQColor(info->GetFontColor(FObject)));
      const TFontStyles style = info->GetFontStyle(FObject);
      font.setBold(style.testFlag(fsBold));
      font.setItalic(style.testFlag(fsItalic));
    }
  } else {
    peMetaObject->SetText(FEmptyText);
    peMetaObject->SetImage(images.value(FEmptyImageIndex));
  }
  peMetaObject->Edit()->setPalette(palette);
  peMetaObject->Edit()->setFont(font);
  // Shows the beginning of a caption that is longer than the edit.
  peMetaObject->Edit()->setCursorPosition(0);
}

// Fixes the frame's height to the edit's size hint, in place of the 21 set in the constructor;
// from then on resizeEvent changes the edit's width alone.
void TfrmSelectMetaObject::LayoutEdit() {
  peMetaObject->setGeometry(0, 0, width(), peMetaObject->sizeHint().height());
  setFixedHeight(peMetaObject->height());
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void TfrmSelectMetaObject::resizeEvent(QResizeEvent* event) {
  TfrmDBALocalized::resizeEvent(event);
  peMetaObject->setGeometry(0, 0, width(), peMetaObject->height());
}

void TfrmSelectMetaObject::peMetaObjectPropertiesInitPopup() {
  // The pop-up is at least as wide as the distance from the frame's left edge to the edit's right
  // edge: an edit at x 0 that is 295 wide gives 295.
  const int width = peMetaObject->width() + peMetaObject->x();
  peMetaObject->PopupMinWidth = width;
  FPopupPanel->setMinimumWidth(width);
  FTree->FocusSelectedObject();
}

bool TfrmSelectMetaObject::ChooseByName(const QString& text) {
  TVGObject* object = FindByName(text.trimmed());
  if (!object) return false;
  if (QTreeWidgetItem* node = FTree->EnsureObjectNode(object)) FTree->setCurrentItem(node);
  // Making the node current may already have changed the tree's selection. SetSelectedObject would
  // then return at once and report nothing, so ObjectChosen is called directly in that case.
  if (object == FTree->GetSelectedObject()) {
    ObjectChosen(object);
  } else {
    SetSelectedObject(object);
  }
  return true;
}

// Walks the lists once. A qualified match returns at once, while plain matches are counted to the
// end: with sales.Orders and hr.Orders offered, "orders" counts two and gives null, but
// "hr.orders" finds its object.
TVGObject* TfrmSelectMetaObject::FindByName(const QString& text) {
  TVGObject* root = FTree->GetRootObject();
  if (!root || text.isEmpty()) return nullptr;
  // The lists of the offered kinds: the root's unions over its schemas, its own lists, and the
  // schemas' lists; read now when they never were.
  QList<TVGObjectList*> lists;
  const TVGClassList& classes = FTree->GetObjectClasses();
  for (int i = 0; i < classes.GetCount(); ++i) {
    const TVGObjectClass cls = classes.GetClass(i);
    if (TVGObjectList* own = root->FindChildListByItemClass(cls, false)) lists << own;
    if (auto* database = dynamic_cast<TMetaDatabase*>(root); database && database->GetNameSpaces()) {
      TMetaObjectList* schemas = database->GetNameSpaces();
      for (int s = 0; s < schemas->GetCount(); ++s)
        if (TVGObjectList* list = schemas->GetItem(s)->FindChildListByItemClass(cls, true)) lists << list;
    }
  }
  TVGObject* plain = nullptr;
  int plainCount = 0;
  for (TVGObjectList* list : lists) {
    // Reads a list only when it is both empty and not fully refreshed; one that already holds
    // items is searched as it stands.
    auto* refreshable = dynamic_cast<IRefreshable*>(list);
    if (refreshable && !refreshable->RefreshableIsFullyRefreshed() && list->GetCount() == 0)
      refreshable->RefreshableRefresh(rfList, TMetadataFilter());
    for (int i = 0; i < list->GetCount(); ++i) {
      TVGObject* item = list->GetItem(i);
      if (!item) continue;
      bool accept = true;
      // Applies the tree's own filter and exclusions, so typing cannot choose an object they
      // reject.
      if (FTree->OnFilterObject) FTree->OnFilterObject(FTree, item, accept);
      if (!accept || FTree->ExcludedObjects().contains(item)) continue;
      TVGObject* parent = item->GetParent();
      const QString qualified = parent ? parent->GetName() + u'.' + item->GetName() : item->GetName();
      if (qualified.compare(text, Qt::CaseInsensitive) == 0) return item;
      if (auto* meta = dynamic_cast<TMetaObject*>(item); meta && meta->GetQualifiedName().compare(text, Qt::CaseInsensitive) == 0)
        return item;
      // One object can appear in the root's union and again in its schema's list. Comparing with
      // plain keeps it from counting twice and looking ambiguous.
      if (item->GetName().compare(text, Qt::CaseInsensitive) == 0 && item != plain) {
        plain = item;
        ++plainCount;
      }
    }
  }
  return plainCount == 1 ? plain : nullptr;
}

// ---------------------------------------------------------------------------------------------------

TfrmSelectDatabase::TfrmSelectDatabase(QWidget* owner) : TfrmSelectMetaObject(owner) {
  // Keeps the height that LayoutEdit fixed in the base constructor and changes the width alone.
  resize(310, height());
  // Replaces tree settings of the base constructor, which had turned schemas and folder selection
  // off. Several of these can be changed again through the class's setters.
  FTree->SetServerMode(true);
  FTree->SetShowSchemas(true);
  FTree->SetShowServersAndDatabases(false);
  FTree->SetCurrentServerOnly(false);
  FTree->SetAllowFolderSelection(true);
  FTree->ConfirmDatabaseConnect = true;
  FTree->ConnectedDatabasesOnly = false;
}

void TfrmSelectDatabase::peMetaObjectPropertiesInitPopup() {
  // Has to precede the base call, which focuses the selected object among the tree's nodes.
  Rebuild();
  TfrmSelectMetaObject::peMetaObjectPropertiesInitPopup();
}

// Needs neither a root object nor registered classes. The alias goes first, so a text that is one
// database's alias and another's name gives the former.
TVGObject* TfrmSelectDatabase::FindByName(const QString& text) {
  TServerManager* manager = GetServerManager();
  if (!manager || text.isEmpty()) return nullptr;
  if (TMetaDatabase* database = manager->FindDatabaseByAlias(text)) return database;
  return manager->FindDatabaseByName(text);
}
