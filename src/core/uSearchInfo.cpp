#include "uSearchInfo.h"

namespace {

// Most-recently-used order: the text goes to index 0, an equal entry further down is dropped.
void MoveToFront(QStringList& strings, const QString& text) {
  strings.removeAll(text);
  strings.prepend(text);
}

}  // namespace

void TSearchInfo::SetFindText(const QString& text) {
  FindText = text;
  MoveToFront(FindHistory, text);
}

void TSearchInfo::SetReplaceText(const QString& text) {
  ReplaceText = text;
  MoveToFront(ReplaceHistory, text);
}
