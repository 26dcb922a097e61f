/*
 * Converts between lists of "name=value" texts and lists of pair objects, replacing the target's
 * contents in both directions.
 */
#include "uNameValuePair.h"

#include "uException.h"

void StringsToNameValuePairs(const QStringList& strings, TCoreObjectList* pairs) {
  VG_ASSERT(pairs != nullptr, "StringsToNameValuePairs: no pair list");
  pairs->BeginUpdate();
  try {
    pairs->Clear();
    for (const QString& text : strings) {
      const int equals = text.indexOf(u'=');
      pairs->Add(equals < 0 ? new TNameValuePair(text)
                            : new TNameValuePair(text.left(equals), text.mid(equals + 1)));
    }
  } catch (...) {
    // The bracket is closed on failure too; pairs added before the exception stay in the list.
    pairs->EndUpdate();
    throw;
  }
  pairs->EndUpdate();
}

void NameValuePairsToStrings(TCoreObjectList* pairs, QStringList& strings) {
  VG_ASSERT(pairs != nullptr, "NameValuePairsToStrings: no pair list");
  strings.clear();
  // A pair with an empty value keeps its sign: "host" comes back as "host=".
  for (TCoreObject* object : *pairs)
    if (auto* pair = dynamic_cast<TNameValuePair*>(object))
      strings << QStringLiteral("%1=%2").arg(pair->Name, pair->Value);
}
