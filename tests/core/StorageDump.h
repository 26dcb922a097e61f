#pragma once
// Renders a storage subtree as one text so a whole tree compares in one check.

#include "uStorer.h"

#include <QString>

// "name p=v(value)[child,child]": properties in order, the value in parentheses, children in
// brackets.
inline QString Dump(const TStorageItem* item) {
  QString text = item->GetName();
  for (int i = 0; i < item->GetProperties()->GetCount(); ++i)
    text += " " + item->GetProperties()->GetProperty(i)->GetName() + "=" +
            item->GetProperties()->GetProperty(i)->GetValue();
  if (item->HasValue()) text += "(" + item->GetValue() + ")";
  if (item->GetChildCount() > 0) {
    text += "[";
    for (int i = 0; i < item->GetChildCount(); ++i) text += (i ? "," : "") + Dump(item->GetChild(i));
    text += "]";
  }
  return text;
}
