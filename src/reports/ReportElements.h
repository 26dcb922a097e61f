#pragma once
// The document model of the documentation reports: a document of pages, each page a tree of
// report elements (texts, pictures, spaces, line breaks, tables, text areas, preformatted blocks),
// each element optionally styled by a named style of the document. The generator (DatabaseReport.h)
// fills a document; a writer (ReportWriters.h, uPDFReportWriter.h) walks it and writes HTML files or
// a PDF file. Nothing here knows about databases.
//
// Ownership: an element is owned by the list that holds it, a list by its container, a page by the
// document's page list, a style by the style list. Style, link-page, navigation-page and data-object
// references are never owned; a style referenced by an element must outlive the writing.
//
// Styles are kept in the settings (one group per style under the reports key) with the colours, the
// font name and flags and the border look; font size, units, alignment, widths and margins are not
// stored. A style whose stored entry is damaged or incomplete keeps its defaults: a broken entry
// never blocks a report.
//
// The pictures of the reports (the navigation arrows, the YES and NO marks) come from the
// program's resources and are loaded once per process; every picture element of every document
// shares them.
//
// Usage:
//   TReportDocument doc;
//   TElementStyle* caption = doc.Styles.AddNamed("Caption");
//   TReportPage* page = doc.Pages.Add("Index");
//   page->Elements.AddText("Tables")->Style = caption;
//   auto* table = new TReportTable;
//   page->Elements.Add(table);
//   table->AddColumn("Name", 50, euPercent);
//   TReportTableCell::Create(table->AddRow(), eaNone, "EMP");
//
// Threads: GUI thread only (the picture cache is not locked).

#include "uColors.h"
#include "uException.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TRegistry;
enum class TRegRootKey;

// An unset size, border width or margin.
inline constexpr qint32 NotSet = -2147483647;

enum TElementUnit : quint8 { euPercent = 0, euPixels = 1, euPoints = 2 };
enum TElementAlignment : quint8 {
  eaNone = 0,
  eaLeft = 1,
  eaTop = 2,
  eaCenter = 3,
  eaRight = 4,
  eaBottom = 5
};
enum TBorderLineStyle : quint8 { blsNone = 0, blsSolid = 1, blsDotted = 2 };
enum TPictureSource : quint8 { psResource = 0, psFile = 1 };

// "%", "px" or "pt"; empty for any other unit.
QString ElementUnitText(quint8 unit);
// "left", "top", "center", "right", "bottom"; empty for none or any other code.
QString ElementAlignmentWord(quint8 alignment);

struct TElementSize {
  qint32 Height = NotSet;
  qint32 Width = NotSet;
  quint8 HeightUnit = euPercent;
  quint8 WidthUnit = euPercent;
  void Assign(const TElementSize& source) { *this = source; }
};

struct TElementBorder {
  TColor Color = clBlack;
  qint32 TopWidth = NotSet;
  qint32 BottomWidth = NotSet;
  qint32 LeftWidth = NotSet;
  qint32 RightWidth = NotSet;
  quint8 LineStyle = blsNone;
  quint8 WidthUnit = euPixels;
  void Assign(const TElementBorder& source) { *this = source; }
};

struct TElementMargin {
  qint32 Top = NotSet;
  qint32 Bottom = NotSet;
  qint32 Left = NotSet;
  qint32 Right = NotSet;
  quint8 Unit = euPixels;
  // The four margins; the unit stays.
  void Assign(const TElementMargin& source);
};

struct TReportFont {
  QString Name = QStringLiteral("Tahoma");
  int Size = 10;
  TColor Color = clBlack;
  TFontStyles Style;
  bool operator==(const TReportFont&) const = default;
};

class TElementStyle {
 public:
  TElementStyle() = default;
  explicit TElementStyle(const QString& name) : Name(name) {}
  // A copy of the template's look under the name.
  TElementStyle(const TElementStyle& templateStyle, const QString& name);

  // Font, font-size unit, alignment, background, border and margin; neither the name, nor the
  // caption, nor SkipClassRule.
  void Assign(const TElementStyle& source);

  // The key of the style and its class name in the HTML style sheet.
  QString Name;
  // The display name for the style editor.
  QString Caption;
  TReportFont Font;
  quint8 FontSizeUnit = euPoints;
  quint8 Alignment = eaNone;
  TColor BackgroundColor = clNone;
  TElementBorder Border;
  TElementMargin Margin;
  // The HTML writer writes the style as link pseudo-classes instead of a class rule.
  bool SkipClassRule = false;
};

class TElementStyleList {
 public:
  TElementStyleList() = default;
  TElementStyleList(const TElementStyleList&) = delete;
  TElementStyleList& operator=(const TElementStyleList&) = delete;

  TElementStyle* Add(std::unique_ptr<TElementStyle> style);
  TElementStyle* AddNew() { return Add(std::make_unique<TElementStyle>()); }
  TElementStyle* AddNamed(const QString& name) { return Add(std::make_unique<TElementStyle>(name)); }
  // The first style of exactly that name; null when none.
  TElementStyle* FindByName(const QString& name) const;
  bool ContainsName(const QString& name) const { return FindByName(name) != nullptr; }
  bool Contains(const TElementStyle* style) const { return style && ContainsName(style->Name); }
  int Count() const { return int(FItems.size()); }
  TElementStyle* Item(int index) const { return FItems.at(size_t(index)).get(); }
  void Clear() { FItems.clear(); }

  // One settings group per style (key + "\" + name) with the stored values; groups are created.
  void SaveToRegistry(const QString& key, TRegRootKey root) const;
  // Reads the groups that exist, then OnChange. A style whose group lacks a value or holds a value
  // of the wrong type keeps its look as it was (the defaults): nothing of a broken entry is taken.
  void LoadFromRegistry(const QString& key, TRegRootKey root);

  std::function<void(TElementStyleList*)> OnChange;

 private:
  std::vector<std::unique_ptr<TElementStyle>> FItems;
};

// The settings key of the report styles below the application's settings path.
QString ReportStylesKey(const QString& applicationKey);

class TReportElementList;
class TReportElementContainer;
class TReportPage;

// The base of every element; a plain element is a text.
class TReportElement {
 public:
  TReportElement() = default;
  explicit TReportElement(const QString& text) : Text(text) {}
  virtual ~TReportElement();
  TReportElement(const TReportElement&) = delete;
  TReportElement& operator=(const TReportElement&) = delete;

  // The page that holds the element, through the chain of containers; null when the chain ends
  // without a page.
  TReportPage* GetPage() const;

  // The text shown; for a page the path of its output file.
  QString Text;
  TElementStyle* Style = nullptr;
  TElementSize Size;
  quint8 Alignment = eaNone;
  TReportElementList* OwnerList = nullptr;
  // A free reference for the builder (a table row keeps the metadata object it shows).
  void* DataObject = nullptr;
  // A page's name, a column's caption, a table's kind ("ParamTable"), a row's role ("NavBar").
  QString Name;
  int Index = 0;
  bool MarkedForDeletion = false;
  TReportPage* LinkPage = nullptr;
};

// The preformatted-text markers and the line break carry no data.
class TReportNewLine : public TReportElement {};
class TReportStartFormatted : public TReportElement {};
class TReportEndFormatted : public TReportElement {};

class TReportSpaces : public TReportElement {
 public:
  explicit TReportSpaces(int count = 1) : Count(count) {}
  int Count;
};

// A scrollable read-only box (HTML) holding the text.
class TReportTextArea : public TReportElement {
 public:
  explicit TReportTextArea(const QString& text = QString());
};

// One picture of the process-wide cache.
struct TGraphicResource {
  QString Name;
  quint8 Source = psResource;
  QByteArray Data;
  QImage Graphic;
  // The file extension of the data's format ("gif", "png"...; "tmp" when unknown).
  QString Extension;
};

class TReportPicture : public TReportElement {
 public:
  // The cached picture of the name and source, loaded on first use: a resource of the program
  // (":/report/<name>.gif" and the like) or a file. A picture that cannot be loaded raises
  // EReportPictureError naming it.
  TReportPicture(const QString& name, quint8 source);
  // Names the element after the resource (lower case) and writes the picture into the folder
  // unless a file of that name is there; the file name without folder.
  QString SaveToFolder(const QString& folder);
  const QImage& GetGraphic() const { return Picture->Graphic; }

  const TGraphicResource* Picture;
  QString ResourceName;
  quint8 Source;
};

VG_DECLARE_EXCEPTION(EReportPictureError, Exception);

class TReportElementList {
 public:
  explicit TReportElementList(TReportElementContainer* container) : Container(container) {}
  TReportElementList(const TReportElementList&) = delete;
  TReportElementList& operator=(const TReportElementList&) = delete;

  // Appends (or inserts) the element, owned from now on; its owner list and index are set.
  template <typename T>
  T* Add(T* element) {
    AddElement(element);
    return element;
  }
  TReportElement* Insert(int index, TReportElement* element);
  // A text element, or one space for an empty text (or the text of character code 0).
  TReportElement* AddText(const QString& text);
  TReportElement* AddLinkedText(const QString& text, TReportPage* page);
  TReportNewLine* AddNewLine() { return Add(new TReportNewLine); }
  TReportStartFormatted* AddStartFormatted() { return Add(new TReportStartFormatted); }
  TReportEndFormatted* AddEndFormatted() { return Add(new TReportEndFormatted); }
  TReportSpaces* AddSpaces(int count) { return Add(new TReportSpaces(count)); }
  // The first element of exactly that name; null for an empty name.
  TReportElement* FindByName(const QString& name) const;
  TReportElement* GetItem(int index) const { return FItems.at(size_t(index)).get(); }
  int Count() const { return int(FItems.size()); }
  int IndexOf(const TReportElement* element) const;
  // Frees the element at the index.
  void Delete(int index);
  // Frees the element when the list holds it.
  void Remove(TReportElement* element);
  void Clear() { FItems.clear(); }

  // The element container (or page) that owns the list; the writer points a page header's list at
  // the page being written.
  TReportElementContainer* Container;

 private:
  void AddElement(TReportElement* element);
  std::vector<std::unique_ptr<TReportElement>> FItems;
};

class TReportElementContainer : public TReportElement {
 public:
  TReportElementContainer() : Elements(this) {}
  TReportElementList Elements;
};

class TReportTableRow;

class TReportTable : public TReportElementContainer {
 public:
  TReportTable();
  TReportTableRow* AddRow();
  TReportTableRow* Row(int index) const;
  int RowCount() const { return Elements.Count(); }
  TReportElement* InsertColumn(int index, const QString& caption, quint8 unit, qint32 width);
  // Directly after the column added last.
  TReportElement* AddColumn(const QString& caption, qint32 width, quint8 unit) {
    return InsertColumn(LastColumn + 1, caption, unit, width);
  }
  TReportElement* AppendColumn(const QString& caption, qint32 width, quint8 unit) {
    return InsertColumn(Columns.Count(), caption, unit, width);
  }
  // The column and the cell at the same index of every row.
  void DeleteColumn(int index);
  void MarkColumn(const QString& caption);
  void MarkColumnAt(int index);
  void DeleteMarkedColumns();

  TReportElementList Columns;
  int LastColumn = -1;
  int CellPadding = 0;
  int CellSpacing = 0;
  int BorderWidth = 0;
  TElementStyle* HeaderStyle = nullptr;
  TElementStyle* CellStyle = nullptr;
};

class TReportTableRow : public TReportElementContainer {
 public:
  explicit TReportTableRow(TReportTable* table) : Table(table) {}
  class TReportTableCell* AddCell();
  TReportTable* Table;
};

class TReportTableCell : public TReportElementContainer {
 public:
  // A cell of the row's table's cell style, appended to the row (none: a loose cell).
  static TReportTableCell* Create(TReportTableRow* row);
  static TReportTableCell* Create(TReportTableRow* row, quint8 alignment, const QString& text);
  static TReportTableCell* CreateLinked(TReportTableRow* row, TReportPage* page, const QString& text);
  static TReportTableCell* CreateNumber(TReportTableRow* row, quint8 alignment, qint32 number);
};

class TReportContentBlock : public TReportElementContainer {};

class TReportPageFooter : public TReportElementContainer {
 public:
  TReportPicture* PrevPicture = nullptr;
  TReportPicture* NextPicture = nullptr;
  TReportPicture* ChapterPicture = nullptr;
};

class TReportPageHeader : public TReportPageFooter {
 public:
  // The element whose text the writer replaces by each page's caption.
  TReportElement* TitleElement = nullptr;
};

class TReportPage : public TReportElementContainer {
 public:
  TReportPage() = default;
  explicit TReportPage(const QString& name) { Name = name; }
  QString Caption;
  // Empty for pages in the output folder.
  QString SubFolder;
  // A page that only lists objects.
  bool IsIndexPage = false;
  TReportPage* PrevPage = nullptr;
  TReportPage* NextPage = nullptr;
  TReportPage* ChapterPage = nullptr;
  bool IsRootPage = false;
  // The writer's rendering of the page (HTML bytes); freed with the page.
  QByteArray Output;
  // The page's property table (object pages); null on list and root pages.
  TReportTable* PropertyTable = nullptr;
};

// An external address; its name is the address itself.
class TWebPage : public TReportPage {
 public:
  using TReportPage::TReportPage;
};

class TReportPageList {
 public:
  TReportPageList() = default;
  TReportPageList(const TReportPageList&) = delete;
  TReportPageList& operator=(const TReportPageList&) = delete;

  TReportPage* Add(const QString& name);
  // The first page of exactly that name (and sub-folder); null for an empty name.
  TReportPage* FindByName(const QString& name) const;
  TReportPage* FindByNameAndFolder(const QString& name, const QString& subFolder) const;
  // Clears every navigation reference and every element link to the page, then frees it.
  void RemovePage(TReportPage* page);
  // The page takes another name (kept findable).
  void Rename(TReportPage* page, const QString& name);
  int Count() const { return int(FItems.size()); }
  TReportPage* Item(int index) const { return FItems.at(size_t(index)).get(); }
  int IndexOf(const TReportPage* page) const;
  void Clear();

 private:
  std::vector<std::unique_ptr<TReportPage>> FItems;
  // Pages by name, in list order per name.
  QHash<QString, std::vector<TReportPage*>> FByName;
};

class TReportDocument {
 public:
  TReportPageList Pages;
  TElementStyleList Styles;
  void ClearPages() { Pages.Clear(); }
};
