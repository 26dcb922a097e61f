#pragma once
// A name = value pair (the generic options of foreign-data objects and other key/value lists), and
// the conversions between a list of "name=value" texts and a list of pairs. A text is split at its
// first "=": "a=b=c" is the pair (a, b=c); a text without "=" is a name with an empty value.
//
//   TCoreObjectList pairs(true, TCoreObjectClass::Of<TNameValuePair>());
//   StringsToNameValuePairs({"host=db", "port=5432"}, &pairs);
//
// Threads: none of its own; a list is used by one thread at a time.

#include "uCoreObject.h"
#include "uCoreObjectList.h"

#include <QString>
#include <QStringList>

class TNameValuePair : public TCoreObject {
  VG_CLASS(TNameValuePair, TCoreObject)
 public:
  explicit TNameValuePair(const QString& name = QString(), const QString& value = QString())
      : Name(name), Value(value) {}
  QString Name;
  QString Value;
};

// The pair list emptied and one pair added per text, inside one update bracket (one change signal).
void StringsToNameValuePairs(const QStringList& strings, TCoreObjectList* pairs);
// The texts emptied and "name=value" added per pair of the list (other objects are skipped).
void NameValuePairsToStrings(TCoreObjectList* pairs, QStringList& strings);
