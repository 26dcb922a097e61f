#pragma once
// Wide strings: the list of wide strings with objects (sorting, text loading and saving), the
// Unicode character classes and simple case mappings, and small primitives on wide texts.
//
// Runs on Qt here: entries are QString, the character data come from Qt's QChar tables and the
// locale comparison from QCollator. The 8-bit text of loading and saving is UTF-8.

#include "uException.h"
#include "uObject.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;

// How a sorted list treats a string that is already in it.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TWideStrings;

// Raised before an 8-bit save of a text that holds characters the 8-bit form cannot keep;
// clearing allow cancels the save.
using TConfirmConversionEvent = std::function<void(TWideStrings* sender, bool& allow)>;

// An abstract list of wide strings, each with an object reference (not owned).
class TWideStrings : public TObject {
  VG_CLASS(TWideStrings, TObject)
 public:
  TWideStrings();
  ~TWideStrings() override;

  // From a wide list: Clear and AddStrings. A list assigned to itself stays as it is.
  virtual void Assign(const TWideStrings& source);
  // From an 8-bit list (a plain string list here: no objects).
  void Assign(const QStringList& source);
  void AssignTo(TWideStrings& dest) const { dest.Assign(*this); }
  void AssignTo(QStringList& dest) const { dest = ToStringList(); }
  QStringList ToStringList() const;

  virtual QString Get(int index) const = 0;
  virtual int GetCapacity() const { return GetCount(); }
  virtual int GetCount() const = 0;
  virtual TObject* GetObject(int index) const;
  virtual QString GetTextStr() const;
  virtual void Put(int index, const QString& s);
  virtual void PutObject(int index, TObject* object);
  virtual void SetCapacity(int) {}
  virtual void SetTextStr(const QString& text);
  virtual void SetLocale(const QLocale& locale);
  // -1, 0 or 1.
  virtual int CompareStrings(const QString& s1, const QString& s2) const;
  virtual int Add(const QString& s) { return AddObject(s, nullptr); }
  virtual int AddObject(const QString& s, TObject* object);
  virtual void AddStrings(const QStringList& strings);
  virtual void AddStrings(const TWideStrings& strings);
  virtual void Clear() = 0;
  virtual void Delete(int index) = 0;
  virtual void Exchange(int index1, int index2);
  virtual int IndexOf(const QString& s) const;
  virtual void Insert(int index, const QString& s) = 0;
  virtual void InsertObject(int index, const QString& s, TObject* object);
  // Reads UTF-16 after a byte-order mark (FF FE or FE FF), otherwise UTF-8 (a UTF-8 mark is
  // skipped), or 8-bit text of the legacy code page when the bytes are no UTF-8
  // (DecodeUTF8OrLegacy).
  virtual void LoadFromFile(const QString& fileName);
  virtual void LoadFromStream(QIODevice& stream);
  virtual void Move(int curIndex, int newIndex);
  // Writes UTF-16 with a byte-order mark when UnicodeFormat is set, else UTF-8 without one.
  // A vetoed save leaves an existing file untouched.
  virtual void SaveToFile(const QString& fileName);
  virtual void SaveToStream(QIODevice& stream);
  QString GetText() const { return GetTextStr(); }
  void SetText(const QString& text) { SetTextStr(text); }

  // Same count and every string equal, compared exactly.
  bool Equals(const TWideStrings& other) const;

  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  const QLocale& GetLocale() const { return FLocale; }
  bool GetUnicodeFormat() const { return FUnicodeFormat; }
  void SetUnicodeFormat(bool value) { FUnicodeFormat = value; }
  bool GetSaveCompleted() const { return FSaveCompleted; }
  const TConfirmConversionEvent& OnLossyConversion() const { return FOnLossyConversion; }
  void SetOnLossyConversion(TConfirmConversionEvent handler) { FOnLossyConversion = std::move(handler); }

 protected:
  virtual void SetUpdateState(bool) {}
  int UpdateCount() const { return FUpdateCount; }
  // The locale comparison with this list's locale; the collator is kept between calls.
  int LocaleCompare(const QString& s1, const QString& s2, Qt::CaseSensitivity cs) const;

 private:
  int FUpdateCount = 0;
  QLocale FLocale;
  mutable QCollator FCollator;
  bool FUnicodeFormat = false;
  bool FSaveCompleted = false;
  TConfirmConversionEvent FOnLossyConversion;
};

struct TWideStringItem {
  QString FString;
  TObject* FObject = nullptr;
};

// The wide string list: unsorted or kept sorted, comparing by locale, case-insensitively
// unless CaseSensitive is set.
class TWideStringList : public TWideStrings {
  VG_CLASS(TWideStringList, TWideStrings)
 public:
  TWideStringList();
  ~TWideStringList() override;

  QString Get(int index) const override;
  int GetCapacity() const override { return FCapacity; }
  int GetCount() const override { return static_cast<int>(FList.size()); }
  TObject* GetObject(int index) const override;
  void Put(int index, const QString& s) override;
  void PutObject(int index, TObject* object) override;
  // A capacity below the count raises "List capacity out of bounds (%d)".
  void SetCapacity(int capacity) override;
  void SetLocale(const QLocale& locale) override;
  int CompareStrings(const QString& s1, const QString& s2) const override;
  int AddObject(const QString& s, TObject* object) override;
  void Clear() override;
  void Delete(int index) override;
  void Exchange(int index1, int index2) override;
  int IndexOf(const QString& s) const override;
  void Insert(int index, const QString& s) override { InsertObject(index, s, nullptr); }
  void InsertObject(int index, const QString& s, TObject* object) override;
  void Move(int curIndex, int newIndex) override;

  // Binary search: true when found; index is the found entry (the first equal one when
  // duplicates are accepted) or the insertion index.
  bool Find(const QString& s, int& index) const;
  // Sorts an unsorted list; a sorted list is already in order.
  virtual void Sort();

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  bool GetAscending() const { return FAscending; }
  void SetAscending(bool value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& handler) { FOnChange = handler; }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TNotifyEvent& handler) { FOnChanging = handler; }

 protected:
  virtual void Changed();
  virtual void Changing();
  void SetUpdateState(bool updating) override;

 private:
  void CheckIndex(int index) const;
  void CheckNotSorted() const;
  void Grow();
  void InsertItem(int index, const QString& s, TObject* object);
  // Puts the entries in order whatever the Sorted flag says (after the ordering rules changed).
  void SortEntries();

  std::vector<TWideStringItem> FList;
  int FCapacity = 0;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  bool FAscending = true;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

// Unicode character operations: general categories and simple case mappings.
char32_t CodeToUpper(char32_t code);
char32_t CodeToLower(char32_t code);
QString UpperCaseWide(const QString& s);
QString LowerCaseWide(const QString& s);
QChar UpperCaseWideChar(QChar c);
bool IsUpperCode(char32_t code);
bool IsLowerCode(char32_t code);
// Controls (Cc) and format characters (Cf).
bool IsControlCode(char32_t code);
// Space separators and the bidirectional segment separators and white space.
bool IsWhiteSpaceCode(char32_t code);
// The text without leading and trailing (TrimWide) or leading (TrimLeftWide) white space and
// control characters.
QString TrimWide(const QString& s);
QString TrimLeftWide(const QString& s);
// The text in quotes, every inner quote doubled.
QString QuoteWideText(const QString& s, QChar quote);
// The content of a text that starts with the quote, up to the closing quote, doubled quotes
// reduced; empty when the text does not start with the quote.
QString ExtractQuotedWideText(const QString& s, QChar quote);
// 1-based position of the first ch at or after start; 0 when none or start lies outside.
int FindWideChar(const QString& s, QChar ch, int start = 1);

// The comma text of a list, the form in which string lists are stored as one value: the items
// joined by ","; an item holding a character with a code of 32 or less, a double quote or a
// comma is put in double quotes with inner quotes doubled (an empty item among others stays
// bare). A list of exactly one empty item is written as two double quotes.
QString GetCommaText(const QStringList& strings);
// The items of a comma text. Blanks and control characters around items are skipped; a quoted
// item runs to its closing quote (doubled quotes become one), a bare one to the next blank,
// control character or comma; a comma that ends the text adds an empty item. The text ends at
// its first NUL character.
QStringList ParseCommaText(const QString& text);

// Two wide strings compared by the rules of a locale: -1, 0 or 1.
int LocaleCompareWide(const QLocale& locale, const QString& s1, const QString& s2,
                      Qt::CaseSensitivity cs = Qt::CaseSensitive);
