#pragma once

#include <QString>

#include <bitset>
#include <initializer_list>

// A set of characters, as callers pass delimiter and quote sets to the scanners. Codes below 256 are
// looked up in a bit set; other characters may be added too and are kept in a short text.
class TCharSet {
 public:
  TCharSet() = default;
  TCharSet(const QString& chars) { Add(chars); }  // NOLINT: implicit on purpose, sets read as texts
  TCharSet(const char* chars) { Add(QString::fromLatin1(chars)); }  // NOLINT
  TCharSet(std::initializer_list<QChar> chars) {
    for (QChar c : chars) Add(c);
  }

  TCharSet& Add(QChar c);
  TCharSet& Add(const QString& chars);
  TCharSet& AddRange(char16_t first, char16_t last);
  bool Contains(QChar c) const { return c.unicode() < 256 ? FLow.test(c.unicode()) : FHigh.contains(c); }
  bool contains(QChar c) const { return Contains(c); }

 private:
  std::bitset<256> FLow;
  QString FHigh;
};
