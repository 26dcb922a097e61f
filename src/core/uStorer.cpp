/*
 * Implements the storage tree and the table of file formats. Parents own their children through
 * FChildren, while FParent is a plain back pointer. Copying and freeing keep their own lists of
 * pending nodes, whereas visitors descend by calling Accept and VisitChildren in turn. Changing a
 * value, clearing or assigning can free children, so pointers to them must not be kept across
 * those calls.
 */
#include "uStorer.h"

#include "uException.h"

TStorageItem::TStorageItem(const QString& name, const QString& value) : TStorageItem(name, value, nullptr) {}

TStorageItem::TStorageItem(const QString& name, const QString& value, TStorageItem* parent)
    : FName(name), FValue(value), FProperties(std::make_unique<TPropertySuite>()), FParent(parent) {}

TStorageItem::~TStorageItem() {
  FreeChildren();
}

void TStorageItem::FreeChildren() {
  // The subtree is taken apart into a list of its own, a node at a time, so that freeing a deep
  // tree never recurses once per level.
  std::vector<std::unique_ptr<TStorageItem>> doomed = std::move(FChildren);
  FChildren.clear();
  while (!doomed.empty()) {
    // The node is taken out of the list before its children are pushed, because pushing may
    // reallocate the list.
    const std::unique_ptr<TStorageItem> node = std::move(doomed.back());
    doomed.pop_back();
    for (auto& child : node->FChildren) doomed.push_back(std::move(child));
    // By now the node holds only emptied pointers. Clearing them leaves its destructor, which
    // calls FreeChildren as well, nothing to walk.
    node->FChildren.clear();
  }
}

void TStorageItem::SetValue(const QString& value) {
  // A node with children has an empty value, so setting an empty text on it returns here and keeps
  // the children.
  if (value == FValue) return;
  FValue = value;
  FreeChildren();
}

TStorageItem* TStorageItem::AddChild(const QString& name, const QString& value) {
  FChildren.push_back(std::unique_ptr<TStorageItem>(new TStorageItem(name, value, this)));
  // The field is cleared directly because SetValue would free the children, including the one just
  // added. The returned pointer stays valid when more children are added, since the list moves
  // only the owning pointers.
  FValue.clear();
  return FChildren.back().get();
}

TStorageItem* TStorageItem::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) RaiseListIndexError(index);
  return FChildren[index].get();
}

TStorageItem* TStorageItem::FindChild(const QString& name) const {
  for (const auto& child : FChildren)
    if (child->FName.compare(name, Qt::CaseInsensitive) == 0) return child.get();
  return nullptr;
}

QString TStorageItem::GetChildValue(const QString& name, const QString& defaultValue) const {
  const TStorageItem* child = FindChild(name);
  return child ? child->FValue : defaultValue;
}

void TStorageItem::Clear() {
  FreeChildren();
  FValue.clear();
  FProperties->Clear();
}

bool TStorageItem::IsAncestorOf(const TStorageItem* node) const {
  // The walk starts at the node's parent, so a node is not its own ancestor, and a null node gives
  // false.
  for (const TStorageItem* p = node ? node->FParent : nullptr; p; p = p->FParent)
    if (p == this) return true;
  return false;
}

void TStorageItem::Assign(const TObject* source) {
  if (source == this) return;
  const auto* item = dynamic_cast<const TStorageItem*>(source);
  // A source inside this node's subtree would be freed by the Clear below, and one above it
  // would grow while being copied: copy a related node aside first.
  std::unique_ptr<TStorageItem> detached;
  if (item && (IsAncestorOf(item) || item->IsAncestorOf(this))) {
    detached = std::make_unique<TStorageItem>();
    detached->CopyFrom(*item);
    item = detached.get();
  }
  // Clearing comes before the class check, so a source of another class raises with this node
  // already emptied. The name survives Clear and is replaced only by CopyFrom.
  Clear();
  if (!source) return;
  if (!item) RaiseAssignError(source, this);
  CopyFrom(*item);
}

// Copies into a cleared node, one node at a time from a list of pending ones, so that copying a
// deep tree never recurses once per level.
void TStorageItem::CopyFrom(const TStorageItem& source) {
  std::vector<std::pair<const TStorageItem*, TStorageItem*>> pending{{&source, this}};
  while (!pending.empty()) {
    // The pair is copied, not referenced, because pop_back destroys the element it came from.
    const auto [from, to] = pending.back();
    pending.pop_back();
    to->FName = from->FName;
    to->FProperties->Assign(from->FProperties.get());
    // The value must be set before children are added, as a differing value would free them.
    to->SetValue(from->FValue);
    to->FChildren.reserve(from->FChildren.size());
    // AddChild fixes the order of the children here, so it does not matter that the pending list
    // is worked off from its end. The name passed is set again when the child's own turn comes.
    for (const auto& child : from->FChildren) pending.emplace_back(child.get(), to->AddChild(child->FName));
  }
}

void TStorageItem::Accept(TStorageItemVisitor* visitor) {
  VG_ASSERT(visitor, "uStorer: a storage item needs a visitor");
  visitor->Visit(this);
}

void TStorageItemVisitor::Visit(TStorageItem*) {}

// Each level entered adds calls to the stack, so a very deep tree is limited here, unlike in
// freeing and copying.
void TStorageItemVisitor::VisitChildren(TStorageItem* item) {
  // The count is read on every step: a visitor may change the node it walks.
  for (int i = 0; i < item->GetChildCount(); ++i) item->GetChild(i)->Accept(this);
}

namespace {

struct TDataFormatInfo {
  const char* Extension;
  const char* Filter;
};

// The enum value is the index, so rows must stand in the order of TDataFileFormat. A missing row
// would still compile and leave null texts at the end.
constexpr TDataFormatInfo DataFormats[DataFileFormatCount] = {
    {"xls", "Microsoft Excel files (*.xls)|*.xls"},
    {"xlsx", "Microsoft Excel 2007 files (*.xlsx)|*.xlsx"},
    {"mdb", "Microsoft Access files (*.mdb)|*.mdb"},
    {"accdb", "Microsoft Access 2007 files (*.accdb)|*.accdb"},
    {"doc", "Microsoft Word files (*.doc)|*.doc"},
    {"docx", "Microsoft Word 2007 files (*.docx)|*.docx"},
    {"rtf", "RTF files (*.rtf)|*.rtf"},
    {"html", "HTML files (*.html, *.htm)|*.html;*.htm"},
    {"pdf", "PDF files (*.pdf)|*.pdf"},
    {"txt", "Text files (*.txt)|*.txt"},
    {"csv", "CSV, DSV, TSV files (*.csv, *.dsv, *.tsv)|*.csv;*.dsv;*.tsv"},
    {"dif", "DIF files (*.dif)|*.dif"},
    {"slk", "SYLK files (*.slk)|*.slk"},
    {"tex", "LaTeX files (*.tex)|*.tex"},
    {"xml", "XML files (*.xml)|*.xml"},
    {"dbf", "DBF files (*.dbf)|*.dbf"},
    {"ods", "OpenDocument Spreadsheet (*.ods)|*.ods"},
    {"odt", "OpenDocument Text (*.odt)|*.odt"},
    {"log", "Log files (*.log)|*.log"},
    {"dll", "Application extension (*.dll)|*.dll"},
    {"json", "JSON files (*.json)|*.json"},
};

const TDataFormatInfo& FormatInfo(TDataFileFormat format) {
  const int index = static_cast<int>(format);
  // An enum variable can hold a number cast from outside its list: Json is 20 and passes, 21
  // raises.
  if (index < 0 || index >= DataFileFormatCount) RaiseListIndexError(index);
  return DataFormats[index];
}

}  // namespace

// Only the Extension column is compared: "HTML" finds Html, while "htm", which appears just in a
// filter, raises.
TDataFileFormat FindDataFormatByExtension(const QString& extension) {
  for (int i = 0; i < DataFileFormatCount; ++i)
    if (extension.compare(QLatin1String(DataFormats[i].Extension), Qt::CaseInsensitive) == 0)
      return static_cast<TDataFileFormat>(i);
  throw Exception(QStringLiteral("Unknown file extension"));
}

QString GetDataFormatExtension(TDataFileFormat format) {
  return QString::fromLatin1(FormatInfo(format).Extension);
}

QString GetDataFormatFilter(TDataFileFormat format, bool withAllFiles) {
  QString filter = QString::fromLatin1(FormatInfo(format).Filter);
  if (withAllFiles) filter += QStringLiteral("|All files (*.*)|*.*");
  return filter;
}
