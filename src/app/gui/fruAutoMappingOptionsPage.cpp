/*
 * Shows the auto-mapping options as rows of a property grid and copies them between the grid and
 * an options object the page does not own. ReadOptions fills the rows and WriteOptions stores them
 * back, so an edit stays in the grid until WriteOptions runs. The mask list travels as one text:
 * DelimitedText joins it for the row and ParseDelimitedText splits it again on the way back. The
 * tick in the mask check row decides, through UpdateControls, whether the mask row and its button
 * can be used.
 */
#include "fruAutoMappingOptionsPage.h"

#include "cxVerticalGrid.h"
#include "fruValues.h"
#include "fuValuesEdit.h"
#include "uDataComparerOptions.h"
#include "uException.h"
#include "uLocalizer.h"

// Quotes only where the parser would otherwise split or lose an item: the items ID*, A B and an
// empty one give ID*,"A B","". An empty list and a list of one empty item stay apart, as the first
// gives no text and the second gives "".
QString DelimitedText(const QStringList& items) {
  QStringList parts;
  for (QString item : items) {
    bool quote = item.isEmpty();
    for (const QChar c : item)
      if (c <= u' ' || c == u',' || c == u'"') quote = true;
    if (quote) item = u'"' + item.replace(u'"', QStringLiteral("\"\"")) + u'"';
    parts << item;
  }
  return parts.join(u',');
}

// Accepts hand-typed text as well as the output of DelimitedText. For a b,,c the blank ends a, the
// first comma ends b, the second comma stands where an item should start and so yields an empty
// item, and c follows: four items. Text of blanks alone gives an empty list.
QStringList ParseDelimitedText(const QString& text) {
  QStringList items;
  qsizetype i = 0;
  const qsizetype n = text.size();
  const auto skipBlanks = [&] {
    while (i < n && text.at(i) <= u' ') ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    // A double quote is special only as the first character of an item; in ab"c it is taken
    // literally.
    if (text.at(i) == u'"') {
      ++i;
      while (i < n) {
        if (text.at(i) == u'"') {
          // Two double quotes in a row stand for one inside the item, so "a""b" is read as a"b. A
          // single one closes the item, and if none follows, the item runs to the end of the text.
          if (i + 1 < n && text.at(i + 1) == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text.at(i++);
      }
    } else {
      while (i < n && text.at(i) > u' ' && text.at(i) != u',') item += text.at(i++);
    }
    items << item;
    skipBlanks();
    // At most one comma is consumed per item. That keeps empty items between commas, and it also
    // moves the loop forward when the item itself took no characters.
    if (i < n && text.at(i) == u',') {
      ++i;
      skipBlanks();
      // A comma at the end stands before an empty item.
      if (i == n) items << QString();
    }
  }
  return items;
}

TfrmAutoMappingOptionsPage::TfrmAutoMappingOptionsPage(QWidget* owner, int pageId, int helpContext,
                                                       TAutoMappingOptions* options)
    : TfrmOptionsPage(owner, pageId, helpContext), FOptions(options) {
  VG_ASSERT(FOptions, "TfrmAutoMappingOptionsPage: no options");
  setObjectName(QStringLiteral("frmAutoMappingOptionsPage"));
  vgOptions = new TcxVerticalGrid(this);
  vgOptions->setObjectName(QStringLiteral("vgOptions"));
  vgOptions->SetRowHeaderWidth(220);
  vrOptionsCategory = vgOptions->AddCategory(QStringLiteral("Options"));
  const auto check = [this](const char* caption) {
    return vgOptions->AddEditorRow(QLatin1String(caption), TcxEditorKind::Check, vrOptionsCategory);
  };
  vrIgnoreAutoIncrementColumns = check("Ignore autoincrement columns");
  vrIgnoreComputedColumns = check("Ignore computed columns");
  vrIgnoreTimestampColumns = check("Ignore timestamp columns");
  vrIgnoreBlobColumns = check("Ignore BLOB columns");
  vrIgnoreGUIDColumns = check("Ignore GUID columns");
  vrIgnoreColumnsByMask = check("Ignore columns by mask");
  vrMask = vgOptions->AddEditorRow(QStringLiteral("Mask"), TcxEditorKind::ButtonEdit, vrOptionsCategory);
  vrMask->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrMaskButtonClick(); };
  // The tick is posted from the cell editor first, because UpdateControls reads the row's value
  // and would otherwise decide on the old state.
  vrIgnoreColumnsByMask->Properties()->OnChange = [this] {
    vgOptions->PostEditor();
    UpdateControls();
  };
  vgOptions->expandAll();
  SetClientControl(vgOptions);
}

TfrmAutoMappingOptionsPage::~TfrmAutoMappingOptionsPage() {
  // The handlers set in the constructor capture this page, and the grid is a child widget
  // destroyed only after this body has run. Detaching them keeps a late grid event from calling
  // into a half-destroyed page.
  vgOptions->DetachHandlers();
}

void TfrmAutoMappingOptionsPage::ReadOptions() {
  TfrmOptionsPage::ReadOptions();
  vrIgnoreAutoIncrementColumns->SetValue(FOptions->IgnoreAutoIncrementColumns);
  vrIgnoreComputedColumns->SetValue(FOptions->IgnoreComputedColumns);
  vrIgnoreTimestampColumns->SetValue(FOptions->IgnoreTimestampColumns);
  vrIgnoreBlobColumns->SetValue(FOptions->IgnoreBlobColumns);
  vrIgnoreGUIDColumns->SetValue(FOptions->IgnoreGUIDColumns);
  vrIgnoreColumnsByMask->SetValue(FOptions->IgnoreColumnsByMask);
  vrMask->SetValue(DelimitedText(FOptions->IgnoringMask));
  // Setting the values from code is followed by an explicit update, so the mask row matches the
  // tick just loaded.
  UpdateControls();
}

void TfrmAutoMappingOptionsPage::WriteOptions() {
  TfrmOptionsPage::WriteOptions();
  // Brings a value still open in a cell editor into its row before the rows are read below.
  vgOptions->PostEditor();
  FOptions->IgnoreAutoIncrementColumns = vrIgnoreAutoIncrementColumns->GetValue().toBool();
  FOptions->IgnoreComputedColumns = vrIgnoreComputedColumns->GetValue().toBool();
  FOptions->IgnoreTimestampColumns = vrIgnoreTimestampColumns->GetValue().toBool();
  FOptions->IgnoreBlobColumns = vrIgnoreBlobColumns->GetValue().toBool();
  FOptions->IgnoreGUIDColumns = vrIgnoreGUIDColumns->GetValue().toBool();
  FOptions->IgnoreColumnsByMask = vrIgnoreColumnsByMask->GetValue().toBool();
  // The masks are stored even when the tick is off, so switching the option off does not lose the
  // list.
  FOptions->IgnoringMask = ParseDelimitedText(vrMask->GetValue().toString());
}

void TfrmAutoMappingOptionsPage::UpdateControls() {
  vrMask->SetEditing(vrIgnoreColumnsByMask->GetValue().toBool());
}

void TfrmAutoMappingOptionsPage::vrMaskButtonClick() {
  // The button obeys the same state as the text: while UpdateControls has the row locked, a click
  // does nothing.
  if (!vrMask->GetEditing()) return;
  const ILocalizerPtr localizer = GetNullLocalizer();
  const auto localize = [](const char* key, const char* text) {
    return LocalizeText(QLatin1String(key), QLatin1String(text));
  };
  QString result;
  ShowValuesEditor(vrMask->GetValue().toString(), QString(), localize("langMask", "Mask"), result, u'\'', -1,
                   nullptr, localizer, false, TfrmValues::kTextEditKind,
                   localize("langEditMask", "Edit masks"), localize("langMasks", "Masks"));
  vrMask->SetValue(result);
}
