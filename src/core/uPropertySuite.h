#pragma once
// The ordered name/value pairs of a storage node, with typed accessors over their texts.
//
// Every value is a text. Booleans are written "true"/"false", integers as signed decimal
// text and floating-point values in the general format with up to 15 significant digits and
// always "." as the decimal separator, whatever the user's locale: a file written under one
// locale must read back the same under another. Typed getters never fail: a missing pair or a
// text that does not parse gives the caller's default.

#include "uObject.h"

#include <QString>

#include <memory>
#include <vector>

// One name/value pair. Lookups compare the name ignoring letter case; it is kept as added.
class TStorageItemProperty {
 public:
  TStorageItemProperty(const QString& name, const QString& value) : FName(name), FValue(value) {}

  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  const QString& GetValue() const { return FValue; }
  void SetValue(const QString& value) { FValue = value; }

 private:
  QString FName;
  QString FValue;
};

// The pairs in insertion order. Names need not be unique: Add appends even when the name is
// present, and lookups find the first pair with the name.
class TPropertySuite : public TObject {
  VG_CLASS(TPropertySuite, TObject)
 public:
  TPropertySuite();
  ~TPropertySuite() override;

  TStorageItemProperty* Add(const QString& name, const QString& value);
  TStorageItemProperty* AddBool(const QString& name, bool value);
  TStorageItemProperty* AddInt(const QString& name, int value);
  TStorageItemProperty* AddInt64(const QString& name, qint64 value);
  // Appends only when the value differs from the default (case-sensitive); answers the new
  // pair, or nullptr when nothing was added.
  TStorageItemProperty* AddIfNotDefault(const QString& name, const QString& value,
                                        const QString& defaultValue);

  // Replace the value of the first pair with the name, or append a pair; the stored name keeps
  // its letter case.
  void SetValue(const QString& name, const QString& value);
  void SetBool(const QString& name, bool value);
  void SetInt(const QString& name, int value);
  void SetInt64(const QString& name, qint64 value);
  void SetFloat(const QString& name, double value);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  // 0-based; an index outside the list raises EListError.
  TStorageItemProperty* GetProperty(int index) const;

  TStorageItemProperty* Find(const QString& name) const;
  bool Exists(const QString& name) const { return Find(name) != nullptr; }

  // The found pair's value (even when empty), else the default.
  QString GetValue(const QString& name, const QString& defaultValue = QString()) const;
  bool GetBool(const QString& name, bool defaultValue) const;
  int GetInt(const QString& name, int defaultValue) const;
  qint64 GetInt64(const QString& name, qint64 defaultValue) const;
  double GetFloat(const QString& name, double defaultValue) const;

  void Clear();
  // Copies every pair of another suite in order; any other source (nullptr included) raises
  // EConvertError "Cannot assign a %s to a %s".
  void Assign(const TObject* source);

  // The text forms of the typed values, shared with other stored formats.
  static QString BoolToText(bool value);
  static QString FloatToText(double value);
  // A boolean text: a number is false for zero and true otherwise; else "true" or "false" in
  // any letter case. Answers false when the text is neither.
  static bool TextToBool(const QString& text, bool& value);
  // A floating-point text with "." as the decimal separator; a single "," in its place (files
  // written under a comma locale by older versions) is accepted as well.
  static bool TextToFloat(const QString& text, double& value);

 private:
  std::vector<std::unique_ptr<TStorageItemProperty>> FItems;
};


