/*
 * Builds the element tree of a report (pages, tables, rows, cells, text, pictures) together with
 * the named styles that its elements point to. An element list owns its elements and sets itself
 * as their owner, so a page can be reached from an element by climbing from list to container.
 * Links between pages and from elements to pages are plain pointers, so a page has to leave
 * through RemovePage, which clears them before the page is freed. Styles can be saved to the
 * registry and loaded back over styles already in the list, matched by name. Picture data comes
 * from one cache shared by the whole process and is written out as files when a report folder
 * needs them.
 */
#include "ReportElements.h"

#include "uRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <functional>

// A unit outside these three gives an empty string, not an error.
QString ElementUnitText(quint8 unit) {
  switch (unit) {
    case euPercent:
      return QStringLiteral("%");
    case euPixels:
      return QStringLiteral("px");
    case euPoints:
      return QStringLiteral("pt");
    default:
      return QString();
  }
}

QString ElementAlignmentWord(quint8 alignment) {
  switch (alignment) {
    case eaLeft:
      return QStringLiteral("left");
    case eaTop:
      return QStringLiteral("top");
    case eaCenter:
      return QStringLiteral("center");
    case eaRight:
      return QStringLiteral("right");
    case eaBottom:
      return QStringLiteral("bottom");
    default:
      return QString();
  }
}

// Copies the four distances but not Unit; a caller that wants the unit too copies it itself, as
// TElementStyle::Assign does.
void TElementMargin::Assign(const TElementMargin& source) {
  Top = source.Top;
  Bottom = source.Bottom;
  Left = source.Left;
  Right = source.Right;
}

// ---------------------------------------------------------------------------------------------------
// Styles

TElementStyle::TElementStyle(const TElementStyle& templateStyle, const QString& name) : Name(name) {
  Assign(templateStyle);
}

// Name is left out on purpose of the copy: the constructor that takes a template relies on this to
// keep the name it was given. The margin's unit needs its own line because TElementMargin::Assign
// does not carry it.
void TElementStyle::Assign(const TElementStyle& source) {
  Font = source.Font;
  FontSizeUnit = source.FontSizeUnit;
  Alignment = source.Alignment;
  BackgroundColor = source.BackgroundColor;
  Border.Assign(source.Border);
  Margin.Assign(source.Margin);
  Margin.Unit = source.Margin.Unit;
}

// The list takes ownership. The returned pointer stays good while the list grows, since growth
// moves the owning pointers and not the styles themselves.
TElementStyle* TElementStyleList::Add(std::unique_ptr<TElementStyle> style) {
  FItems.push_back(std::move(style));
  return FItems.back().get();
}

TElementStyle* TElementStyleList::FindByName(const QString& name) const {
  for (const auto& style : FItems)
    if (style->Name == name) return style.get();
  return nullptr;
}

QString ReportStylesKey(const QString& applicationKey) {
  return applicationKey + QStringLiteral("\\Options\\Application\\Tools\\Reports\\Styles");
}

namespace {

// The value names an entry must have before LoadFromRegistry will use it. They have to match the
// names written by SaveToRegistry: a name added here but not written there would make
// LoadFromRegistry skip the stored styles as incomplete.
const QStringList& StoredStyleValues() {
  static const QStringList names = {"Color",      "FontName",      "FontBold",
                                    "FontItalic", "FontUnderline", "FontStrikeOut",
                                    "FontColor",  "BorderStyle",   "BorderColor"};
  return names;
}

void SetFlag(TFontStyles& styles, TFontStyle flag, bool on) {
  styles.setFlag(flag, on);
}

}  // namespace

// Writes one subkey per style, named after the style, below the given key. Font size, alignment
// and margins are not stored, so they keep whatever the style in memory has.
void TElementStyleList::SaveToRegistry(const QString& key, TRegRootKey root) const {
  TRegistry registry(root);
  for (const auto& style : FItems) {
    // A key that cannot be opened or created skips this style; the remaining ones are still saved.
    if (!registry.OpenKey(key + QLatin1Char('\\') + style->Name, true)) continue;
    // The registry holds signed 32-bit integers, so a colour value above 0x7FFFFFFF is stored as a
    // negative number: 0xFF000000 becomes -16777216. The cast to quint32 in LoadFromRegistry
    // restores the same bits.
    registry.WriteInteger(QStringLiteral("Color"), qint32(style->BackgroundColor.Value()));
    registry.WriteString(QStringLiteral("FontName"), style->Font.Name);
    registry.WriteBool(QStringLiteral("FontBold"), style->Font.Style.testFlag(fsBold));
    registry.WriteBool(QStringLiteral("FontItalic"), style->Font.Style.testFlag(fsItalic));
    registry.WriteBool(QStringLiteral("FontUnderline"), style->Font.Style.testFlag(fsUnderline));
    registry.WriteBool(QStringLiteral("FontStrikeOut"), style->Font.Style.testFlag(fsStrikeOut));
    registry.WriteInteger(QStringLiteral("FontColor"), qint32(style->Font.Color.Value()));
    registry.WriteInteger(QStringLiteral("BorderStyle"), style->Border.LineStyle);
    registry.WriteInteger(QStringLiteral("BorderColor"), qint32(style->Border.Color.Value()));
    registry.CloseKey();
  }
}

// Updates styles that are already in the list and creates none, so the list has to be filled with
// its default styles first. A style without a stored key stays as it is.
void TElementStyleList::LoadFromRegistry(const QString& key, TRegRootKey root) {
  TRegistry registry(root);
  for (const auto& style : FItems) {
    if (!registry.OpenKeyReadOnly(key + QLatin1Char('\\') + style->Name)) continue;
    // Everything is read before anything is taken, so a broken entry leaves the style whole.
    bool complete = true;
    for (const QString& name : StoredStyleValues())
      if (!registry.ValueExists(name)) complete = false;
    if (complete) {
      try {
        const TColor background = TColor::FromValue(quint32(registry.ReadInteger(QStringLiteral("Color"))));
        const QString fontName = registry.ReadString(QStringLiteral("FontName"));
        const bool bold = registry.ReadBool(QStringLiteral("FontBold"));
        const bool italic = registry.ReadBool(QStringLiteral("FontItalic"));
        const bool underline = registry.ReadBool(QStringLiteral("FontUnderline"));
        const bool strikeOut = registry.ReadBool(QStringLiteral("FontStrikeOut"));
        const TColor fontColor =
            TColor::FromValue(quint32(registry.ReadInteger(QStringLiteral("FontColor"))));
        const qint32 lineStyle = registry.ReadInteger(QStringLiteral("BorderStyle"));
        const TColor borderColor =
            TColor::FromValue(quint32(registry.ReadInteger(QStringLiteral("BorderColor"))));
        // The range is checked on the full 32-bit number, before the cast to quint8 below: 256
        // would otherwise shrink to 0 and pass for a valid line style. A blank font name rejects
        // the whole entry as well.
        if (!fontName.trimmed().isEmpty() && lineStyle >= blsNone && lineStyle <= blsDotted) {
          style->BackgroundColor = background;
          style->Font.Name = fontName;
          SetFlag(style->Font.Style, fsBold, bold);
          SetFlag(style->Font.Style, fsItalic, italic);
          SetFlag(style->Font.Style, fsUnderline, underline);
          SetFlag(style->Font.Style, fsStrikeOut, strikeOut);
          style->Font.Color = fontColor;
          style->Border.LineStyle = quint8(lineStyle);
          style->Border.Color = borderColor;
        }
      } catch (const ERegistryException&) {
        // A value of the wrong type: the style keeps its defaults.
      }
    }
    registry.CloseKey();
  }
  // Called once after the whole pass, even when no style was changed.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------------
// Elements

TReportElement::~TReportElement() = default;

// Climbs from the element's list to that list's container until the container is a page. The
// search starts at the owner, so the element itself is not considered. Null means the chain ended
// first, for example for a cell whose row is not in a table yet.
TReportPage* TReportElement::GetPage() const {
  const TReportElement* element = this;
  while (element->OwnerList && element->OwnerList->Container) {
    TReportElementContainer* container = element->OwnerList->Container;
    if (auto* page = dynamic_cast<TReportPage*>(container)) return page;
    element = container;
  }
  return nullptr;
}

TReportTextArea::TReportTextArea(const QString& text) : TReportElement(text) {
  Size.Height = 60;
  Size.HeightUnit = euPixels;
  Size.Width = 100;
  Size.WidthUnit = euPercent;
}

// ---------------------------------------------------------------------------------------------------
// Pictures

namespace {

// The process-wide picture cache: entries live as long as the program.
std::vector<std::unique_ptr<TGraphicResource>>& GraphicCache() {
  static std::vector<std::unique_ptr<TGraphicResource>> cache;
  return cache;
}

// Looks the picture up by exact name and source, and loads it on a miss. Names differing in case
// get separate entries, even for psResource, where both lead to the same upper-case resource path.
// The entry joins the cache as the last step, so a failed load throws without leaving anything
// behind and the next call tries again. The returned pointer survives growth of the cache because
// the entries are allocated separately.
const TGraphicResource* CachedPicture(const QString& name, quint8 source) {
  auto& cache = GraphicCache();
  for (const auto& entry : cache)
    if (entry->Name == name && entry->Source == source) return entry.get();
  auto entry = std::make_unique<TGraphicResource>();
  entry->Name = name;
  entry->Source = source;
  QString path = name;
  if (source == psResource) {
    path = QStringLiteral(":/report/%1.gif").arg(name.toUpper());
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EReportPictureError(
        QStringLiteral("Cannot load the picture \"%1\": %2").arg(name, file.errorString()));
  entry->Data = file.readAll();
  QBuffer buffer(&entry->Data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Asked before read(), while the buffer still stands at the start of the image data from which
  // the format is detected.
  const QByteArray format = reader.format();
  entry->Graphic = reader.read();
  if (entry->Graphic.isNull())
    throw EReportPictureError(
        QStringLiteral("Cannot load the picture \"%1\": %2").arg(name, reader.errorString()));
  entry->Extension = format.isEmpty() ? QStringLiteral("tmp") : QString::fromLatin1(format).toLower();
  cache.push_back(std::move(entry));
  return cache.back().get();
}

}  // namespace

TReportPicture::TReportPicture(const QString& name, quint8 source)
    : Picture(CachedPicture(name, source)), ResourceName(name), Source(source) {}

// Returns the bare file name, not the path; a picture named "Logo" holding GIF data gives
// "logo.gif". It also sets the element's Name to the lower-case resource name.
QString TReportPicture::SaveToFolder(const QString& folder) {
  Name = ResourceName.toLower();
  const QString fileName = Name + QLatin1Char('.') + Picture->Extension;
  const QString path = QDir(folder).filePath(fileName);
  // An existing file is kept and not compared, so pictures sharing a lower-case name and extension
  // also share the first file written.
  if (!QFileInfo::exists(path)) {
    // A file of this name is taken as the picture from now on, so it only ever appears whole.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that takes the final name in commit(). If a step fails,
    // the throw destroys the object and the temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(Picture->Data) != Picture->Data.size() ||
        !file.flush() || !file.commit())
      throw EReportPictureError(
          QStringLiteral("Cannot write the picture file \"%1\": %2").arg(path, file.errorString()));
  }
  return fileName;
}

// ---------------------------------------------------------------------------------------------------
// Element lists

void TReportElementList::AddElement(TReportElement* element) {
  // The list takes ownership of the element. Index is read from Count() before the element goes
  // in, so it equals the position the element is about to get.
  element->OwnerList = this;
  element->Index = Count();
  FItems.emplace_back(element);
}

TReportElement* TReportElementList::Insert(int index, TReportElement* element) {
  // Out-of-range positions are pulled to the nearest end: in a list of 3, index 9 appends at 3 and
  // index -1 inserts at 0.
  index = std::clamp(index, 0, Count());
  element->OwnerList = this;
  element->Index = index;
  FItems.emplace(FItems.begin() + index, element);
  return element;
}

// Empty text, or a single NUL character, becomes one space element, so the caller gets an element
// to work with either way.
TReportElement* TReportElementList::AddText(const QString& text) {
  if (text.isEmpty() || (text.size() == 1 && text.at(0).unicode() == 0)) return AddSpaces(1);
  return Add(new TReportElement(text));
}

// The link is set on whatever AddText returned, so a blank text still carries it. The page is not
// owned; TReportPageList::RemovePage resets the link when that page goes.
TReportElement* TReportElementList::AddLinkedText(const QString& text, TReportPage* page) {
  TReportElement* element = AddText(text);
  element->LinkPage = page;
  return element;
}

TReportElement* TReportElementList::FindByName(const QString& name) const {
  // Unnamed elements have an empty name; without this check an empty search would return the first
  // of them.
  if (name.isEmpty()) return nullptr;
  for (const auto& element : FItems)
    if (element->Name == name) return element.get();
  return nullptr;
}

int TReportElementList::IndexOf(const TReportElement* element) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == element) return int(i);
  return -1;
}

// The index must lie within 0 to Count() - 1, as it is not checked here. Erasing the entry
// destroys the element, so pointers to it end here.
void TReportElementList::Delete(int index) {
  FItems.erase(FItems.begin() + index);
}

// An element that is not in this list is ignored.
void TReportElementList::Remove(TReportElement* element) {
  const int index = IndexOf(element);
  if (index >= 0) Delete(index);
}

// ---------------------------------------------------------------------------------------------------
// Tables

TReportTable::TReportTable() : Columns(this) {}

TReportTableRow* TReportTable::AddRow() {
  return Elements.Add(new TReportTableRow(this));
}

// The cast is unchecked, so a table's Elements must hold nothing but rows. Column headers live
// apart from them, in Columns.
TReportTableRow* TReportTable::Row(int index) const {
  return static_cast<TReportTableRow*>(Elements.GetItem(index));
}

// The caption serves as both text and name, so the column can be found through FindByName.
// Existing rows get no cell for the new column; the caller has to add those.
TReportElement* TReportTable::InsertColumn(int index, const QString& caption, quint8 unit, qint32 width) {
  auto* column = new TReportElement(caption);
  column->Name = caption;
  column->Size.Width = width;
  column->Size.WidthUnit = unit;
  column->Style = HeaderStyle;
  Columns.Insert(index, column);
  // Insert may have clamped the index, so the real position is looked up: index 10 in a table of 3
  // columns leaves LastColumn at 3.
  LastColumn = Columns.IndexOf(column);
  return column;
}

void TReportTable::DeleteColumn(int index) {
  Columns.Delete(index);
  --LastColumn;
  for (int i = 0; i < Elements.Count(); ++i) {
    TReportElementList& cells = Row(i)->Elements;
    // Rows may have fewer cells than there are columns. Deleting column 2 leaves a row with cells
    // 0 and 1 untouched.
    if (index < cells.Count()) cells.Delete(index);
  }
}

// Marks the first column with this text; later columns with the same caption stay unmarked, and an
// unknown caption does nothing. Marking removes nothing yet, so column indexes stay valid until
// DeleteMarkedColumns runs.
void TReportTable::MarkColumn(const QString& caption) {
  for (int i = 0; i < Columns.Count(); ++i)
    if (Columns.GetItem(i)->Text == caption) {
      Columns.GetItem(i)->MarkedForDeletion = true;
      return;
    }
}

void TReportTable::MarkColumnAt(int index) {
  Columns.GetItem(index)->MarkedForDeletion = true;
}

void TReportTable::DeleteMarkedColumns() {
  // Runs from the last column to the first, so a deletion shifts only columns already visited.
  // With 1 and 3 marked, 3 goes first and 1 is still at its place.
  for (int i = Columns.Count() - 1; i >= 0; --i)
    if (Columns.GetItem(i)->MarkedForDeletion) DeleteColumn(i);
}

TReportTableCell* TReportTableRow::AddCell() {
  return TReportTableCell::Create(this);
}

// With a row, the row owns the new cell and the cell starts with the table's cell style. With a
// null row the cell belongs to the caller and gets no style here.
TReportTableCell* TReportTableCell::Create(TReportTableRow* row) {
  auto* cell = new TReportTableCell;
  if (row) {
    cell->Style = row->Table ? row->Table->CellStyle : nullptr;
    row->Elements.Add(cell);
  }
  return cell;
}

TReportTableCell* TReportTableCell::Create(TReportTableRow* row, quint8 alignment, const QString& text) {
  TReportTableCell* cell = Create(row);
  cell->Alignment = alignment;
  // Goes through AddText, so an empty text still puts a space element in the cell.
  cell->Elements.AddText(text);
  return cell;
}

TReportTableCell* TReportTableCell::CreateLinked(TReportTableRow* row, TReportPage* page,
                                                 const QString& text) {
  TReportTableCell* cell = Create(row);
  cell->Alignment = eaNone;
  cell->Elements.AddLinkedText(text, page);
  return cell;
}

// QString::number ignores the locale and adds no group separators: 1234567 is shown as "1234567".
TReportTableCell* TReportTableCell::CreateNumber(TReportTableRow* row, quint8 alignment, qint32 number) {
  return Create(row, alignment, QString::number(number));
}

// ---------------------------------------------------------------------------------------------------
// Pages

TReportPage* TReportPageList::Add(const QString& name) {
  FItems.push_back(std::make_unique<TReportPage>(name));
  TReportPage* page = FItems.back().get();
  // The name index holds unowned pointers beside the owning list. Names may repeat; appending here
  // keeps namesakes in list order, which FindByName relies on to return the first one.
  FByName[name].push_back(page);
  return page;
}

TReportPage* TReportPageList::FindByName(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  auto it = FByName.constFind(name);
  return it == FByName.constEnd() || it->empty() ? nullptr : it->front();
}

// Tells namesakes apart by their subfolder; the first match in list order wins.
TReportPage* TReportPageList::FindByNameAndFolder(const QString& name, const QString& subFolder) const {
  if (name.isEmpty()) return nullptr;
  auto it = FByName.constFind(name);
  if (it == FByName.constEnd()) return nullptr;
  for (TReportPage* page : *it)
    if (page->SubFolder == subFolder) return page;
  return nullptr;
}

namespace {

// Walks the whole tree below the list, through nested containers. A table's column headers are not
// among its Elements, so they need their own call.
void ClearLinksTo(TReportElementList& list, const TReportPage* page) {
  for (int i = 0; i < list.Count(); ++i) {
    TReportElement* element = list.GetItem(i);
    if (element->LinkPage == page) element->LinkPage = nullptr;
    if (auto* container = dynamic_cast<TReportElementContainer*>(element))
      ClearLinksTo(container->Elements, page);
    if (auto* table = dynamic_cast<TReportTable*>(element)) ClearLinksTo(table->Columns, page);
  }
}

// Finds the entry by the page's current name, so it must run before that name changes or the page
// is freed. An entry left without pages is dropped.
void Unindex(QHash<QString, std::vector<TReportPage*>>& index, TReportPage* page) {
  auto it = index.find(page->Name);
  if (it == index.end()) return;
  it->erase(std::remove(it->begin(), it->end(), page), it->end());
  if (it->empty()) index.erase(it);
}

}  // namespace

// Frees the page, so the caller's pointer is dead afterwards. Neighbour, chapter and element links
// to it are cleared first, in the whole list, because they are plain pointers that would otherwise
// dangle. A page not in the list is ignored.
void TReportPageList::RemovePage(TReportPage* page) {
  const int index = IndexOf(page);
  if (index < 0) return;
  for (const auto& other : FItems) {
    if (other->PrevPage == page) other->PrevPage = nullptr;
    if (other->NextPage == page) other->NextPage = nullptr;
    if (other->ChapterPage == page) other->ChapterPage = nullptr;
    ClearLinksTo(other->Elements, page);
  }
  Unindex(FByName, page);
  FItems.erase(FItems.begin() + index);
}

void TReportPageList::Rename(TReportPage* page, const QString& name) {
  Unindex(FByName, page);
  page->Name = name;
  // Kept in list order among namesakes.
  auto& pages = FByName[name];
  // The page lands at the end and the sort puts it in place. If page 2 is already called "x" and
  // page 0 is renamed to "x", the entry goes from [2, 0] to [0, 2], and FindByName("x") now
  // returns page 0.
  pages.push_back(page);
  std::sort(pages.begin(), pages.end(),
            [this](TReportPage* a, TReportPage* b) { return IndexOf(a) < IndexOf(b); });
}

int TReportPageList::IndexOf(const TReportPage* page) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == page) return int(i);
  return -1;
}

void TReportPageList::Clear() {
  // The index goes first, so it does not hold pointers to freed pages.
  FByName.clear();
  FItems.clear();
}
