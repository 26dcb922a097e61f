/*
 * Keeps a report layout of bands and memos, stores it as XML and turns it into pages of placed
 * text that can be drawn at any scale. Bands name their data sets, and a list in the report ties
 * those names to live data sets; loading a file restores the names and ties them again where it
 * can. PrepareReport walks the rows and fills FPages, and DrawPage and Print only read FPages, so
 * it must run before them. Loading or clearing the layout drops the prepared pages, since they
 * came from the old one.
 */
#include "ReportDesign.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

struct TKindName {
  TReportBandKind Kind;
  const char* Name;
};
// These names are what the file holds, and they are looked up in both directions. A changed name
// would make files saved earlier fail to load, and a new kind needs an entry here to be saved and
// read back.
constexpr TKindName kKindNames[] = {
    {TReportBandKind::ReportTitle, "ReportTitle"}, {TReportBandKind::PageHeader, "PageHeader"},
    {TReportBandKind::MasterData, "MasterData"},   {TReportBandKind::DetailData, "DetailData"},
    {TReportBandKind::PageFooter, "PageFooter"},   {TReportBandKind::ReportSummary, "ReportSummary"},
};

// Writes the fewest digits that read back as the same double, with a point whatever the locale, so
// saving and loading again does not shift a size: 0.1 is written as 0.1.
QString Number(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

const QString kRoot = QStringLiteral("VGReport");

// Element text as typed: a reader turns a carriage return written as it stands into a line feed,
// so each one is written as a character reference.
void WriteKeptCharacters(QXmlStreamWriter& xml, const QString& text) {
  // The text "a\r\nb" splits into "a" and "\nb", with one reference written between them. Two
  // carriage returns in a row leave an empty part, for which only the reference is written.
  const QStringList parts = text.split(QLatin1Char('\r'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
    if (!parts[i].isEmpty()) xml.writeCharacters(parts[i]);
  }
}

// Reads the report file's elements into a new layout; the report is changed only when all of it
// was read.
class TReportFileReader {
 public:
  explicit TReportFileReader(QIODevice* stream) : FXml(stream) {}

  // Each branch must read its element through to the end tag, by skipCurrentElement,
  // readElementText or a loop over the children. Otherwise the next readNextStartElement would
  // step into that element, or stop at its end tag and end the outer loop early.
  void Read(TDesignedReport& target, QStringList& dataSetNames) {
    if (!FXml.readNextStartElement() || FXml.name() != kRoot) Fail(QStringLiteral("the file is no report"));
    while (FXml.readNextStartElement()) {
      const auto name = FXml.name();
      if (name == u"Page") {
        target.PaperWidth = Positive(QStringLiteral("Width"));
        target.PaperHeight = Positive(QStringLiteral("Height"));
        target.LeftMargin = Real(QStringLiteral("LeftMargin"));
        target.TopMargin = Real(QStringLiteral("TopMargin"));
        target.RightMargin = Real(QStringLiteral("RightMargin"));
        target.BottomMargin = Real(QStringLiteral("BottomMargin"));
        FXml.skipCurrentElement();
      } else if (name == u"DataSets") {
        while (FXml.readNextStartElement()) {
          Expect(u"DataSet");
          // Attributes belong to the element the reader stands on, so they are read before it is
          // skipped.
          dataSetNames << Text(QStringLiteral("Name"));
          FXml.skipCurrentElement();
        }
      } else if (name == u"Bands") {
        while (FXml.readNextStartElement()) {
          Expect(u"Band");
          target.Bands.push_back(ReadBand());
        }
      } else if (name == u"Script") {
        target.ScriptText = FXml.readElementText();
      } else if (name == u"CustomProperty") {
        target.Properties.push_back(
            std::make_unique<TCustomReportProperty>(Text(QStringLiteral("Name")), Text(QStringLiteral("Value"))));
        FXml.skipCurrentElement();
      } else {
        Fail(QStringLiteral("unknown element \"%1\"").arg(name.toString()));
      }
    }
    // readNextStartElement returns false at an end tag and on broken XML alike, so only this check
    // tells a finished file from one cut short.
    if (FXml.hasError()) Fail(FXml.errorString());
  }

 private:
  TReportBand ReadBand() {
    TReportBand band;
    band.Name = Text(QStringLiteral("Name"));
    if (!ReportBandKindFromName(Text(QStringLiteral("Kind")), band.Kind))
      Fail(QStringLiteral("unknown band kind \"%1\"").arg(Text(QStringLiteral("Kind"))));
    band.Height = Positive(QStringLiteral("Height"));
    // The only optional attribute of a band: SaveToStream leaves it out when the name is empty,
    // and a missing one reads as empty here. It is taken before the loop, which moves the reader
    // on to the memos.
    band.DataSetName = FXml.attributes().value(QStringLiteral("DataSet")).toString();
    while (FXml.readNextStartElement()) {
      Expect(u"Memo");
      TReportMemo memo;
      memo.Name = Text(QStringLiteral("Name"));
      memo.Bounds = QRectF(Real(QStringLiteral("Left")), Real(QStringLiteral("Top")),
                           Real(QStringLiteral("Width")), Real(QStringLiteral("Height")));
      memo.FontName = Text(QStringLiteral("FontName"));
      memo.FontSize = Positive(QStringLiteral("FontSize"));
      memo.Bold = Flag(QStringLiteral("Bold"));
      memo.Frame = Flag(QStringLiteral("Frame"));
      // Comes after all the attributes, because it moves the reader to the end tag of the memo.
      memo.Text = FXml.readElementText();
      band.Memos.push_back(memo);
    }
    return band;
  }

  void Expect(QStringView name) {
    if (FXml.name() != name)
      Fail(QStringLiteral("\"%1\" found where \"%2\" was expected").arg(FXml.name().toString(), name.toString()));
  }
  QString Text(const QString& attribute) {
    if (!FXml.attributes().hasAttribute(attribute))
      Fail(QStringLiteral("\"%1\" lacks the attribute \"%2\"").arg(FXml.name().toString(), attribute));
    return FXml.attributes().value(attribute).toString();
  }
  double Real(const QString& attribute) {
    bool ok = false;
    const double value = Text(attribute).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
      Fail(QStringLiteral("the attribute \"%1\" of \"%2\" is no size").arg(attribute, FXml.name().toString()));
    return value;
  }
  // For sizes where zero makes no sense; DrawPage, for one, divides by the paper width.
  double Positive(const QString& attribute) {
    const double value = Real(attribute);
    if (value <= 0)
      Fail(QStringLiteral("the attribute \"%1\" of \"%2\" must be above 0").arg(attribute, FXml.name().toString()));
    return value;
  }
  bool Flag(const QString& attribute) {
    const QString text = Text(attribute);
    if (text != u"0" && text != u"1")
      Fail(QStringLiteral("the attribute \"%1\" of \"%2\" is neither 0 nor 1").arg(attribute, FXml.name().toString()));
    return text == u"1";
  }
  // The line number is where the reader stands now. Being noreturn, it lets callers go on below
  // without a return value for the failed case.
  [[noreturn]] void Fail(const QString& what) {
    throw EReportFileError(
        QStringLiteral("The report file is damaged at line %1: %2").arg(FXml.lineNumber()).arg(what));
  }

  QXmlStreamReader FXml;
};

}  // namespace

QString ReportBandKindName(TReportBandKind kind) {
  for (const auto& entry : kKindNames)
    if (entry.Kind == kind) return QString::fromLatin1(entry.Name);
  return QString();
}

// The match is exact, including case. For an unknown name the kind passed in is left as it was.
bool ReportBandKindFromName(const QString& name, TReportBandKind& kind) {
  for (const auto& entry : kKindNames)
    if (name == QLatin1String(entry.Name)) {
      kind = entry.Kind;
      return true;
    }
  return false;
}

TDesignedReport::TDesignedReport() = default;
TDesignedReport::~TDesignedReport() = default;

TReportBand* TDesignedReport::AddBand(TReportBandKind kind, double height, const QString& dataSetName) {
  const QString base = ReportBandKindName(kind);
  QString name;
  // Takes the lowest free number: with MasterData1 and MasterData3 present, the new band becomes
  // MasterData2.
  for (int i = 1;; ++i) {
    name = base + QString::number(i);
    if (std::none_of(Bands.begin(), Bands.end(), [&](const TReportBand& b) { return b.Name == name; })) break;
  }
  TReportBand band;
  band.Name = name;
  band.Kind = kind;
  band.Height = height;
  band.DataSetName = dataSetName;
  Bands.push_back(band);
  // Points into Bands, so it is no longer valid once the layout is cleared or loaded.
  return &Bands.back();
}

// Looks through the memos of all bands, so names are unique in the whole report. The name is not
// reserved: until a memo with it is added, the next call returns the same one.
QString TDesignedReport::NewMemoName() const {
  for (int i = 1;; ++i) {
    const QString name = QStringLiteral("Memo%1").arg(i);
    bool used = false;
    for (const TReportBand& band : Bands)
      for (const TReportMemo& memo : band.Memos) used = used || memo.Name == name;
    if (!used) return name;
  }
}

// The paper size, the margins and the data set list stay.
void TDesignedReport::ClearLayout() {
  Bands.clear();
  Properties.clear();
  ScriptText.clear();
  FPages.clear();
}

void TDesignedReport::AddDataSet(TReportUserDataSet* dataSet) {
  if (!dataSet) return;
  for (TDataSetEntry& entry : FDataSets)
    if (entry.DataSet == dataSet) return;
  // A loaded file leaves entries that have a name but no data set. A data set whose UserName
  // matches such an entry fills it, which brings the bands that use the name back to life, instead
  // of adding a second entry.
  for (TDataSetEntry& entry : FDataSets)
    if (!entry.DataSet && entry.Name == dataSet->UserName) {
      entry.DataSet = dataSet;
      return;
    }
  FDataSets.push_back({dataSet->UserName, dataSet});
}

void TDesignedReport::RemoveDataSet(TReportUserDataSet* dataSet) {
  std::erase_if(FDataSets, [&](const TDataSetEntry& entry) { return entry.DataSet == dataSet; });
}

// Null means either that the name is unknown or that its entry has no data set yet; the callers
// that need rows or values raise an error in both cases.
TReportUserDataSet* TDesignedReport::FindDataSet(const QString& name) const {
  for (const TDataSetEntry& entry : FDataSets)
    if (entry.Name == name) return entry.DataSet;
  return nullptr;
}

// The entry keeps the report's name for the data set even when the data set's UserName differs.
// Null unties the name but keeps it in the list.
void TDesignedReport::BindDataSet(const QString& name, TReportUserDataSet* dataSet) {
  for (TDataSetEntry& entry : FDataSets)
    if (entry.Name == name) {
      entry.DataSet = dataSet;
      return;
    }
  FDataSets.push_back({name, dataSet});
}

// An entry's Name is the last name the report knew. The bands are searched by it, so they must be
// changed before the entry takes the new name.
void TDesignedReport::UpdateDataSetNames() {
  for (TDataSetEntry& entry : FDataSets) {
    if (!entry.DataSet || entry.DataSet->UserName == entry.Name) continue;
    for (TReportBand& band : Bands)
      if (band.DataSetName == entry.Name) band.DataSetName = entry.DataSet->UserName;
    entry.Name = entry.DataSet->UserName;
  }
}

void TDesignedReport::SaveToStream(QIODevice* stream) const {
  QXmlStreamWriter xml(stream);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(kRoot);
  xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
  xml.writeStartElement(QStringLiteral("Page"));
  xml.writeAttribute(QStringLiteral("Width"), Number(PaperWidth));
  xml.writeAttribute(QStringLiteral("Height"), Number(PaperHeight));
  xml.writeAttribute(QStringLiteral("LeftMargin"), Number(LeftMargin));
  xml.writeAttribute(QStringLiteral("TopMargin"), Number(TopMargin));
  xml.writeAttribute(QStringLiteral("RightMargin"), Number(RightMargin));
  xml.writeAttribute(QStringLiteral("BottomMargin"), Number(BottomMargin));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("DataSets"));
  // Entries without a data set are saved too, so a report opened where its data is absent keeps
  // the names when it is saved again.
  for (const TDataSetEntry& entry : FDataSets) {
    xml.writeStartElement(QStringLiteral("DataSet"));
    xml.writeAttribute(QStringLiteral("Name"), entry.Name);
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Bands"));
  for (const TReportBand& band : Bands) {
    xml.writeStartElement(QStringLiteral("Band"));
    xml.writeAttribute(QStringLiteral("Name"), band.Name);
    xml.writeAttribute(QStringLiteral("Kind"), ReportBandKindName(band.Kind));
    xml.writeAttribute(QStringLiteral("Height"), Number(band.Height));
    if (!band.DataSetName.isEmpty()) xml.writeAttribute(QStringLiteral("DataSet"), band.DataSetName);
    for (const TReportMemo& memo : band.Memos) {
      xml.writeStartElement(QStringLiteral("Memo"));
      xml.writeAttribute(QStringLiteral("Name"), memo.Name);
      xml.writeAttribute(QStringLiteral("Left"), Number(memo.Bounds.left()));
      xml.writeAttribute(QStringLiteral("Top"), Number(memo.Bounds.top()));
      xml.writeAttribute(QStringLiteral("Width"), Number(memo.Bounds.width()));
      xml.writeAttribute(QStringLiteral("Height"), Number(memo.Bounds.height()));
      xml.writeAttribute(QStringLiteral("FontName"), memo.FontName);
      xml.writeAttribute(QStringLiteral("FontSize"), Number(memo.FontSize));
      xml.writeAttribute(QStringLiteral("Bold"), memo.Bold ? QStringLiteral("1") : QStringLiteral("0"));
      xml.writeAttribute(QStringLiteral("Frame"), memo.Frame ? QStringLiteral("1") : QStringLiteral("0"));
      // The text follows the attributes because the XML writer can add attributes only directly
      // after the start tag.
      WriteKeptCharacters(xml, memo.Text);
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  if (!ScriptText.isEmpty()) {
    xml.writeStartElement(QStringLiteral("Script"));
    WriteKeptCharacters(xml, ScriptText);
    xml.writeEndElement();
  }
  for (const auto& property : Properties) {
    xml.writeStartElement(QStringLiteral("CustomProperty"));
    xml.writeAttribute(QStringLiteral("Name"), property->Name);
    xml.writeAttribute(QStringLiteral("Value"), property->Value);
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  // Write errors gather in the writer and are checked once at the end, so a failed save may have
  // left part of the report in the stream.
  if (xml.hasError()) throw EReportFileError(QStringLiteral("The report could not be written"));
}

QByteArray TDesignedReport::SaveToBytes() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(&buffer);
  return bytes;
}

void TDesignedReport::LoadFromStream(QIODevice* stream) {
  // Reading goes into a separate report, so an exception from the reader leaves this one as it
  // was.
  TDesignedReport loaded;
  QStringList names;
  TReportFileReader(stream).Read(loaded, names);
  PaperWidth = loaded.PaperWidth;
  PaperHeight = loaded.PaperHeight;
  LeftMargin = loaded.LeftMargin;
  TopMargin = loaded.TopMargin;
  RightMargin = loaded.RightMargin;
  BottomMargin = loaded.BottomMargin;
  Bands = std::move(loaded.Bands);
  ScriptText = loaded.ScriptText;
  Properties = std::move(loaded.Properties);
  FPages.clear();
  // The new list is built apart because FindDataSet still searches the old one. A name is tied to
  // the entry that had it, or else to a data set that now goes by it; otherwise it stays without
  // one. Old entries that the file does not name are dropped.
  std::vector<TDataSetEntry> entries;
  for (const QString& name : names) {
    TReportUserDataSet* known = FindDataSet(name);
    if (!known)
      for (const TDataSetEntry& entry : FDataSets)
        if (entry.DataSet && entry.DataSet->UserName == name) known = entry.DataSet;
    entries.push_back({name, known});
  }
  FDataSets = std::move(entries);
  // Called last, when layout and data sets already fit together.
  Changed();
}

// Replaces the marked places in a memo's text with the page number or with field values from the
// current rows. In [public.orders."Total"] the data set is public.orders and the field Total,
// since the name runs up to the dot before the quote. Brackets of another form stay as typed, and
// inserted values are not searched again.
QString TDesignedReport::ExpandText(const QString& text, int pageNumber) const {
  // [<data set>."<field>"] and [Page#]; a data set name may hold dots (schema.table).
  static const QRegularExpression value(QStringLiteral(R"re(\[(Page#|([^\[\]]+?)\."([^"\]]*)")\])re"));
  QString result;
  qsizetype last = 0;
  auto it = value.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    result += text.mid(last, match.capturedStart() - last);
    if (match.captured(1) == u"Page#") {
      result += QString::number(pageNumber);
    } else {
      TReportUserDataSet* dataSet = FindDataSet(match.captured(2));
      if (!dataSet)
        throw EReportRunError(QStringLiteral("The text \"%1\" names the data set \"%2\", which the report does not have")
                                  .arg(match.captured(0), match.captured(2)));
      const QVariant v = dataSet->Value(match.captured(3));
      // A null field adds nothing, so the text around it closes up.
      if (v.isValid() && !v.isNull()) result += v.toString();
    }
    last = match.capturedEnd();
  }
  return result + text.mid(last);
}

// Lays the bands out from top to bottom, starting a page when one is full. The pages are gathered
// in a local list and handed over at the end, so after an exception the report has no prepared
// pages rather than some of them.
void TDesignedReport::PrepareReport() {
  FPages.clear();
  std::vector<TPreparedPage> pages;
  double footerHeight = 0;
  for (const TReportBand& band : Bands)
    if (band.Kind == TReportBandKind::PageFooter) footerHeight += band.Height;
  // The footers' height must be known before any band is placed. With paper 297 high, a bottom
  // margin of 10 and footers of 15, bands may reach down to 272.
  const double bottom = PaperHeight - BottomMargin - footerHeight;
  double y = 0;
  bool bodyOnPage = false;

  // Fields are expanded at once, so the data sets must stand on the right row when this is called.
  // The count of pages so far serves as the page number, starting at 1 because startPage adds the
  // page first.
  auto place = [&](const TReportBand& band, double top) {
    for (const TReportMemo& memo : band.Memos) {
      TPreparedText item;
      item.Bounds = memo.Bounds.translated(LeftMargin, top);
      item.Text = ExpandText(memo.Text, int(pages.size()));
      item.FontName = memo.FontName;
      item.FontSize = memo.FontSize;
      item.Bold = memo.Bold;
      item.Frame = memo.Frame;
      pages.back().Items.push_back(item);
    }
  };
  // Footers start at the same height on each page, however far down the bands came. Their fields
  // show the row that is current when the page ends.
  auto endPage = [&] {
    double top = PaperHeight - BottomMargin - footerHeight;
    for (const TReportBand& band : Bands)
      if (band.Kind == TReportBandKind::PageFooter) {
        place(band, top);
        top += band.Height;
      }
  };
  auto startPage = [&] {
    // The page is added before the headers are placed, since place writes to the last page.
    pages.emplace_back();
    y = TopMargin;
    // Headers do not count as body, so a tall band right below them stays on this page.
    bodyOnPage = false;
    for (const TReportBand& band : Bands)
      if (band.Kind == TReportBandKind::PageHeader) {
        place(band, y);
        y += band.Height;
      }
  };
  // A band that does not fit goes to a new page, unless the page holds nothing else yet (a band
  // taller than the page is cut rather than starting pages forever).
  auto body = [&](const TReportBand& band) {
    // The small tolerance keeps rounding in the summed heights from pushing out a band that fits
    // exactly. With bottom at 272 and y at 260, a band of 12 stays and one of 13 moves on.
    if (y + band.Height > bottom + 1e-9 && bodyOnPage) {
      endPage();
      startPage();
    }
    place(band, y);
    y += band.Height;
    bodyOnPage = true;
  };
  auto dataSetOf = [&](const TReportBand& band) {
    TReportUserDataSet* dataSet = FindDataSet(band.DataSetName);
    if (!dataSet)
      throw EReportRunError(QStringLiteral("The band \"%1\" has no data: its data set \"%2\" has no data source")
                                .arg(band.Name, band.DataSetName));
    return dataSet;
  };

  startPage();
  for (const TReportBand& band : Bands)
    if (band.Kind == TReportBandKind::ReportTitle) body(band);
  for (size_t i = 0; i < Bands.size(); ++i) {
    const TReportBand& master = Bands[i];
    if (master.Kind != TReportBandKind::MasterData) continue;
    TReportUserDataSet* rows = dataSetOf(master);
    std::vector<const TReportBand*> details;
    // A master's details are the detail bands directly below it; a band of another kind ends the
    // run.
    for (size_t j = i + 1; j < Bands.size() && Bands[j].Kind == TReportBandKind::DetailData; ++j)
      details.push_back(&Bands[j]);
    for (rows->First(); !rows->Eof(); rows->Next()) {
      body(master);
      for (const TReportBand* detail : details) {
        TReportUserDataSet* detailRows = dataSetOf(*detail);
        // The detail rows start over for each master row, after the master has moved, so a detail
        // source that filters by its master sees the new row. With several detail bands, all rows
        // of the first come before those of the second.
        for (detailRows->First(); !detailRows->Eof(); detailRows->Next()) body(*detail);
      }
    }
  }
  for (const TReportBand& band : Bands)
    if (band.Kind == TReportBandKind::ReportSummary) body(band);
  // Within the loops a page is ended only when the next one starts, so the last page gets its
  // footers here. A report without rows still has this one page.
  endPage();
  FPages = std::move(pages);
}

void TDesignedReport::DrawPage(int index, QPainter* painter, const QRectF& target) const {
  const TPreparedPage& page = FPages.at(size_t(index));
  // Pixels per millimetre, taken from the width alone: a target 2100 wide for paper of 210 gives
  // 10. The height follows from the paper's proportions, not from the target's height.
  const double scale = target.width() / PaperWidth;
  painter->save();
  painter->fillRect(QRectF(target.topLeft(), QSizeF(target.width(), PaperHeight * scale)), Qt::white);
  for (const TPreparedText& item : page.Items) {
    const QRectF rect(target.left() + item.Bounds.left() * scale, target.top() + item.Bounds.top() * scale,
                      item.Bounds.width() * scale, item.Bounds.height() * scale);
    QFont font(item.FontName);
    // Turns points into millimetres and then into pixels: 12 pt is 12 * 25.4 / 72 = 4.23 mm, which
    // at 10 pixels per millimetre rounds to 42. At least 1 is kept because QFont does not take a
    // pixel size of 0.
    font.setPixelSize(std::max(1, int(item.FontSize * 25.4 / 72 * scale + 0.5)));
    font.setBold(item.Bold);
    painter->setFont(font);
    painter->setPen(Qt::black);
    if (item.Frame) painter->drawRect(rect);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, item.Text);
  }
  painter->restore();
}

// Prints the pages already prepared. The page layout is set before the painter begins, so that it
// holds for the first page too, and its margins are zero because the prepared positions already
// include the report's own.
void TDesignedReport::Print(QPagedPaintDevice* device) const {
  device->setPageLayout(QPageLayout(QPageSize(QSizeF(PaperWidth, PaperHeight), QPageSize::Millimeter),
                                    QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  if (!painter.begin(device)) throw EReportRunError(QStringLiteral("The report cannot be printed: the device did not start"));
  const QRect full = painter.viewport();
  for (int i = 0; i < PreparedPageCount(); ++i) {
    // The painter starts on the first page by itself, so a new one is asked for only from the
    // second on.
    if (i > 0) device->newPage();
    DrawPage(i, &painter, QRectF(full));
  }
  painter.end();
}
