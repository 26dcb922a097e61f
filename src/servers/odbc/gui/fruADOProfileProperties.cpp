/*
 * Edits the quote characters and the lookup switch of a generic profile, held either by a live
 * database or by a stored connection item. The quote choice is a list index that doubles as an
 * index into kQuotePairs: loading turns a stored flag and pair into an index, saving turns the
 * index back. Both directions run the base part first and skip objects of other classes.
 */
#include "fruADOProfileProperties.h"

#include "DBAADOObjects.h"
#include "DBACoreFormManager.h"
#include "DBACorvaneHost.h"
#include "DBAWindowRegistry.h"
#include "uFileNameUtils.h"

#include <array>

namespace {

// The open and close characters of the choices 1 to 5 (item 0 is automatic).
constexpr std::array<std::pair<char16_t, char16_t>, 6> kQuotePairs = {{
    {0, 0},
    {0, 0},
    {u'"', u'"'},
    {u'`', u'`'},
    {u'[', u']'},
    {u'\'', u'\''},
}};

QChar FirstChar(const QString& text) {
  return text.isEmpty() ? QChar() : text.front();
}

}  // namespace

TfrmADOProfileProperties::TfrmADOProfileProperties(QWidget* owner) : TfrmProfileProperties(owner) {
  setObjectName(QStringLiteral("frmADOProfileProperties"));
  vrIdentifierQuoteCharacters =
      vgProperties->AddEditorRow(QStringLiteral("Identifier quote characters"), TcxEditorKind::Combo);
  vrIdentifierQuoteCharacters->Properties()->DropDownListStyle = true;
  QStringList items;
  FillIdentifierQuoteStyles(items);
  // Shifts the styles up by one, so that they must follow the order of kQuotePairs from entry 1
  // on; a style added or moved in only one of the two would save the wrong pair.
  items.prepend(QStringLiteral("Auto-detect"));
  FillComboRowFromArray(items, vrIdentifierQuoteCharacters);
  vrDataLookups = vgProperties->AddEditorRow(QStringLiteral("Lookups in data grids"), TcxEditorKind::Check);
  BindRowChanges();
  SetQuoteIndex(0);
  SetDataLookups(true);
  // Comes last because the rows are already bound to change tracking when the defaults are set; a
  // new frame starts out unmodified.
  SetModified(false);
}

int TfrmADOProfileProperties::GetQuoteIndex() const {
  // A negative index, as for a row with no item chosen, counts as automatic.
  return std::max(0, GetRowItemIndex(vrIdentifierQuoteCharacters));
}

void TfrmADOProfileProperties::SetQuoteIndex(int index) {
  SetRowItemIndex(vrIdentifierQuoteCharacters, index >= 0 && index < int(kQuotePairs.size()) ? index : 0);
}

int TfrmADOProfileProperties::QuoteIndexOf(bool autoQuotes, QChar open, QChar close) {
  if (autoQuotes) return 0;
  // Starts at 1 because entry 0 holds the same NUL pair as "none". Both characters must match: '['
  // with ']' gives 4, while '[' with '[' matches no entry and gives 0.
  for (int i = 1; i < int(kQuotePairs.size()); ++i)
    if (open == QChar(kQuotePairs[size_t(i)].first) && close == QChar(kQuotePairs[size_t(i)].second)) return i;
  return 0;
}

std::pair<QChar, QChar> TfrmADOProfileProperties::QuotePairOf(int index) {
  if (index <= 0 || index >= int(kQuotePairs.size())) return {QChar(), QChar()};
  return {QChar(kQuotePairs[size_t(index)].first), QChar(kQuotePairs[size_t(index)].second)};
}

void TfrmADOProfileProperties::LoadFromDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::LoadFromDatabase(database);
  if (auto* generic = dynamic_cast<TADODatabase*>(database)) {
    SetQuoteIndex(QuoteIndexOf(generic->AutoQuotes, generic->OpenQuote, generic->CloseQuote));
    SetDataLookups(generic->DataLookups);
  }
}

void TfrmADOProfileProperties::SaveToDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::SaveToDatabase(database);
  auto* generic = dynamic_cast<TADODatabase*>(database);
  if (!generic) return;
  const int index = GetQuoteIndex();
  generic->AutoQuotes = index == 0;
  // Automatic changes only the flag and leaves the database's stored pair untouched.
  if (index > 0) std::tie(generic->OpenQuote, generic->CloseQuote) = QuotePairOf(index);
  // Follows the assignments, so that it finds the new flag and pair in place.
  generic->ApplyQuotes();
  generic->DataLookups = GetDataLookups();
}

void TfrmADOProfileProperties::LoadFromConnectItem(TConnectItem* item) {
  TfrmProfileProperties::LoadFromConnectItem(item);
  if (auto* generic = dynamic_cast<TADOConnectItem*>(item)) {
    // The item stores texts, the table characters: an empty text becomes a null QChar, which
    // equals the NUL of entry 1, so a non-automatic item without quotes loads as "none".
    SetQuoteIndex(QuoteIndexOf(generic->AutoQuotes, FirstChar(generic->OpenQuote), FirstChar(generic->CloseQuote)));
    SetDataLookups(generic->DataLookups);
  }
}

void TfrmADOProfileProperties::SaveToConnectItem(TConnectItem* item) {
  TfrmProfileProperties::SaveToConnectItem(item);
  auto* generic = dynamic_cast<TADOConnectItem*>(item);
  if (!generic) return;
  const int index = GetQuoteIndex();
  generic->AutoQuotes = index == 0;
  if (index > 0) {
    const auto [open, close] = QuotePairOf(index);
    // A NUL has to become an empty text here, since QString(open) would otherwise hold one NUL
    // character instead of nothing.
    generic->OpenQuote = open.isNull() ? QString() : QString(open);
    generic->CloseQuote = close.isNull() ? QString() : QString(close);
  }
  generic->DataLookups = GetDataLookups();
}

void RegisterADOProfilePropertiesFrame() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TfrmADOProfileProperties"),
                                                    [](QWidget* owner) -> QWidget* {
                                                      auto* frame = new TfrmADOProfileProperties(owner);
                                                      // Runs after the constructor has finished, when
                                                      // virtual calls reach this class's overrides.
                                                      frame->AfterConstruction();
                                                      return frame;
                                                    });
}
