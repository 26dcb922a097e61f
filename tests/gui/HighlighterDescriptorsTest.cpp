// Highlighter descriptors: their attributes and default colours, copying between languages, the
// change notifications with their update bracket, and the text exporter base.
#include "GUIStandards.h"
#include "cCustomHighlighter.h"
#include "uException.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Lists the names by index, which is the order of creation, so a comparison checks the order as
// well as the set of names.
QStringList AttributeNames(TCustomHighlighter* highlighter) {
  QStringList names;
  for (int i = 0; i < highlighter->AttributeCount(); ++i) names << highlighter->Attributes(i)->GetName();
  return names;
}

// Counts the firings of a notifier.
struct TCounter {
  int Count = 0;
  void Hit(TObject*) { ++Count; }
  // The event is bound to this object's address, so hits are counted here and not in a copy.
  TNotifyEvent Event() { return TNotifyEvent::Bind<&TCounter::Hit>(this); }
};

// The background flag comes before the foreground flag, the reverse of the two colours. Both are
// bool, so swapping them in a row would compile without a warning.
struct TAttributeDefaults {
  const char* Name;
  TColor Foreground;
  TColor Background;
  bool UseDefaultBackground;
  bool UseDefaultForeground;
  TFontStyles Style;
};

// Looks each row up by name, so a table may be partial and in any order. If an attribute is
// missing, the ASSERT leaves this helper and skips its remaining rows, but the calling test goes
// on.
void ExpectDefaults(TCustomHighlighter* highlighter, const std::vector<TAttributeDefaults>& rows) {
  for (const TAttributeDefaults& row : rows) {
    SCOPED_TRACE(row.Name);
    TTextAttribute* attribute = highlighter->FindAttribute(QString::fromLatin1(row.Name));
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetForeground().Value(), row.Foreground.Value());
    EXPECT_EQ(attribute->GetBackground().Value(), row.Background.Value());
    EXPECT_EQ(attribute->GetUseDefaultBackground(), row.UseDefaultBackground);
    EXPECT_EQ(attribute->GetUseDefaultForeground(), row.UseDefaultForeground);
    EXPECT_EQ(attribute->GetStyle(), row.Style);
  }
}

}  // namespace

TEST(HighlighterDescriptors, EachKindHasItsClassLanguageAndAttributesInCreationOrder) {
  // These five come first in every kind, and the names in Extra follow them.
  const QStringList common = {"Default", "Selected", "Symbol", "Comment", "Text"};
  struct TRow {
    int Kind;
    int ExpectedKind;
    const char* Language;
    QStringList Extra;
  };
  // The first number is the kind asked for and the second is the kind received. Kinds 3 and 5, and
  // the values 255 and -1 outside the list, all fall back to plain text, which reports kind 10.
  const std::vector<TRow> rows = {
      {0, 0, "SQL", {"Identifier", "Link", "Keyword", "Number", "Data type"}},
      {1, 1, "XML", {"Instruction", "Attribute value", "Element", "Attribute"}},
      {2, 2, "Java", {}},
      {3, 10, "Plain text", {}},
      {4, 4, "JScript", {}},
      {5, 10, "Plain text", {}},
      {6, 6, "PHP", {"Identifier", "KeyWord", "Number", "Variable"}},
      {7, 7, "CSS", {}},
      {8, 8, "UnixShellScript", {}},
      {9, 9, "INI", {}},
      {10, 10, "Plain text", {}},
      {11, 11, "HTML", {}},
      {255, 10, "Plain text", {}},
      {-1, 10, "Plain text", {}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Kind);
    // The lookup returns a class, not an object, and Create then makes the descriptor, so each row
    // gets a fresh one with its defaults.
    std::unique_ptr<TCustomHighlighter> highlighter = HighlighterClassByKind(row.Kind).Create();
    EXPECT_EQ(highlighter->GetKind(), row.ExpectedKind);
    EXPECT_EQ(highlighter->GetLanguageName(), QString::fromLatin1(row.Language));
    EXPECT_EQ(AttributeNames(highlighter.get()), common + row.Extra);
    EXPECT_TRUE(highlighter->GetLinksEnabled());
  }
}

TEST(HighlighterDescriptors, DefaultColoursOfTheSQLXMLAndPHPDescriptors) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  // The link colour is asked for when the test runs, so the expectation follows whatever
  // GetLinkColor returns.
  ExpectDefaults(sql.get(), {
                                {"Default", clWindowText, clWindow, false, false, {}},
                                {"Selected", clWindow, clHighlight, false, false, {}},
                                {"Symbol", clWindowText, clWindow, true, true, fsBold},
                                {"Comment", clNavy, clWindow, true, false, fsItalic},
                                {"Text", clWindowText, clWindow, false, false, {}},
                                {"Number", clWindowText, clWindow, true, true, {}},
                                {"Keyword", clWindowText, clWindow, true, true, fsBold},
                                {"Identifier", clWindowText, clWindow, true, true, {}},
                                {"Link", GetLinkColor(), clWindow, true, false, fsUnderline},
                                {"Data type", clWindowText, clWindow, false, false, fsBold},
                            });
  auto xml = NewHighlighter<TXMLHighlighter>();
  // XML has its own defaults for common attributes too. Comment, for example, is grey, bold and
  // italic here, but navy and italic in SQL. The assignment test below relies on this difference.
  ExpectDefaults(xml.get(), {
                                {"Default", clWindowText, clWindow, false, false, {}},
                                {"Selected", clWindow, clHighlight, false, false, {}},
                                {"Symbol", clBlue, clNone, true, false, {}},
                                {"Comment", clGrayText, clNone, false, false, fsBold | fsItalic},
                                {"Text", clNone, clNone, true, true, fsBold},
                                {"Attribute value", clNavy, clNone, true, false, fsBold},
                                {"Element", clMaroon, clNone, true, false, fsBold},
                                {"Instruction", clBlue, clNone, true, false, {}},
                                {"Attribute", clMaroon, clNone, true, false, {}},
                            });
  auto php = NewHighlighter<TPHPHighlighter>();
  // Colour and flag are stored separately: Number has red as its foreground and is still set to
  // use the default foreground. The table names just the attributes of interest and leaves the
  // others unchecked.
  ExpectDefaults(php.get(), {
                                {"Comment", clNavy, clWindow, true, false, fsItalic},
                                {"Number", clRed, clWindow, true, true, {}},
                                {"KeyWord", clWindowText, clWindow, true, true, fsBold},
                                {"Variable", clWindowText, clWindow, true, true, {}},
                            });
}

TEST(HighlighterDescriptors, AssigningAnotherLanguageCopiesTheCommonAttributesAndKeepsTheWords) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  // The arguments start with the dialect and the reserved words and end with the data type names,
  // as the getters below show.
  sql->SetWords("sqlDB2", "SELECT,FROM", "ABS", "INTEGER");
  auto xml = NewHighlighter<TXMLHighlighter>();
  xml->GetComment()->SetForeground(clGreen);
  xml->GetText()->SetStyle(fsItalic);
  TCounter changes;
  // Subscribed after the preparation, so the count covers the Assign alone.
  sql->GetAttributesChangedNotifier()->Subscribe(changes.Event());

  sql->Assign(xml.get());

  EXPECT_EQ(sql->GetComment()->GetForeground(), clGreen);
  // Bold comes from the XML default, since just the comment's colour was changed above; the SQL
  // comment was italic only. Assign therefore copies the style along with the colour.
  EXPECT_EQ(sql->GetComment()->GetStyle(), TFontStyles(fsBold | fsItalic));
  EXPECT_EQ(sql->GetSymbol()->GetForeground(), clBlue);
  EXPECT_EQ(sql->GetText()->GetStyle(), TFontStyles(fsItalic));
  // The SQL-only attributes and the word lists stay as they were.
  EXPECT_EQ(sql->GetKeyword()->GetStyle(), TFontStyles(fsBold));
  // An XML descriptor has no word lists to give, so the copy must not clear those of the SQL one.
  EXPECT_EQ(sql->GetDialect(), "sqlDB2");
  EXPECT_EQ(sql->GetReservedWords(), "SELECT,FROM");
  // One notification for the whole copy.
  EXPECT_EQ(changes.Count, 1);

  // SQL onto SQL also copies the words.
  auto other = NewHighlighter<TSQLHighlighter>();
  // The source is now the same kind, so dialect and data type names come across to a descriptor
  // that had none set.
  other->Assign(sql.get());
  EXPECT_EQ(other->GetDataTypeNames(), "INTEGER");
  EXPECT_EQ(other->GetDialect(), "sqlDB2");

  // A bare TObject is no highlighter, so there is nothing to copy and Assign reports a conversion
  // error.
  TObject unrelated;
  EXPECT_THROW(sql->Assign(&unrelated), EConvertError);
}

TEST(HighlighterDescriptors, NotificationsFireOnRealChangesAndOncePerUpdateBracket) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  TCounter attributes, words;
  sql->GetAttributesChangedNotifier()->Subscribe(attributes.Event());
  sql->GetWordsChangedNotifier()->Subscribe(words.Event());

  // The same value again: nothing.
  sql->GetKeyword()->SetForeground(sql->GetKeyword()->GetForeground());
  // Links are enabled by default, so setting true changes nothing and must stay silent.
  sql->SetLinksEnabled(true);
  EXPECT_EQ(attributes.Count, 0);

  sql->GetKeyword()->SetForeground(clRed);
  EXPECT_EQ(attributes.Count, 1);
  // Switching links is reported through the attributes notifier, not through one of its own, so
  // the count goes from 1 to 2.
  sql->SetLinksEnabled(false);
  EXPECT_EQ(attributes.Count, 2);

  // Three attributes are changed inside the bracket. The count stays at 2 until EndUpdate, which
  // raises it once to 3 and not to 5.
  sql->BeginUpdate();
  sql->GetKeyword()->SetForeground(clBlue);
  sql->GetNumber()->SetStyle(fsBold);
  sql->GetComment()->SetBackground(clYellow);
  // Words are told at once, bracket or not.
  sql->SetWords("sqlStandard", "SELECT", "", "");
  EXPECT_EQ(words.Count, 1);
  EXPECT_EQ(attributes.Count, 2);
  sql->EndUpdate();
  EXPECT_EQ(attributes.Count, 3);

  // Attribute flags carry no notification of their own; Assign of an attribute goes through the
  // colour setters.
  TTextAttribute copy("copy");
  TCounter copied;
  copy.GetChangeNotifier()->Subscribe(copied.Event());
  copy.Assign(sql->GetKeyword());
  EXPECT_EQ(copy.GetForeground(), clBlue);
  // The flag is copied as well as the colour: the SQL keyword uses the default background from the
  // start.
  EXPECT_TRUE(copy.GetUseDefaultBackground());
  // At least one, because the test leaves open how many notices a copy of several properties
  // gives.
  EXPECT_GE(copied.Count, 1);
}

namespace {

// The smallest exporter that can be created: it counts the calls of ExportLines and
// HighlighterChanged, and writes a single "x" so that the saved output can be recognised.
class TPlainExporter : public TCustomTextExporter {
 public:
  void Clear() override {}
  void ExportLines() override { ++Exported; }
  void SaveToStream(QIODevice* stream) override { stream->write("x"); }
  void HighlighterChanged() override { ++Changes; }
  int Exported = 0;
  int Changes = 0;
};

}  // namespace

TEST(TextExporter, CallsItsHooksAndRequiresAStream) {
  TPlainExporter exporter;
  // Filter and format name come from the base class, as the exporter above overrides neither. The
  // name is therefore the base's and not TPlainExporter.
  EXPECT_EQ(exporter.GetDefaultFilter(), "*.*");
  EXPECT_EQ(exporter.GetFormatName(), "TCustomTextExporter");
  auto sql = NewHighlighter<TSQLHighlighter>();
  exporter.SetHighlighter(sql.get());
  // Setting the same highlighter again is no change, so the hook is called once for the two calls.
  exporter.SetHighlighter(sql.get());
  EXPECT_EQ(exporter.Changes, 1);
  exporter.Export();
  EXPECT_EQ(exporter.Exported, 1);
  // SaveToStream above writes through the pointer without a check, so SaveTo has to refuse null
  // before calling it.
  EXPECT_THROW(exporter.SaveTo(nullptr), EAssertionFailed);
  QBuffer buffer;
  // A QBuffer accepts data after it has been opened for writing; left closed, it would stay empty
  // and the check below would fail.
  buffer.open(QIODevice::WriteOnly);
  exporter.SaveTo(&buffer);
  EXPECT_EQ(buffer.data(), "x");
}
