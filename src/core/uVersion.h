#pragma once
// Server and file versions packed into one integer
// (major * 1000000 + minor * 10000 + release * 100 + build), with the routines that pack,
// compare, format and parse them.

#include "uObject.h"

#include <QString>

// The packed value of a version. Parts beyond their ranges (minor above 99 and so on) spill
// into the next part, as the packing has always done.
int PackVersionNumber(int major, int minor, int release, int build);
// With exact: version equals the packed value; otherwise version is at least the packed value.
bool CheckVersionNumber(int version, int major, int minor, int release, int build, bool exact);
// "major.minor.release.build" down to the parts that are given: build -1 drops the build,
// release -1 the release too, and minor -1 leaves the major alone.
void FormatVersion(int major, int minor, int release, int build, QString& text);
// Applies the regular expression pattern to the text (greedy or lazy repetitions as asked).
// On a match the first three groups are read as integers into major, minor and release (0
// for a group that is empty, absent or not a number) and true is answered; otherwise false
// and the outputs are left alone. A faulty pattern raises ERegularExpressionError.
bool ParseVersionText(const QString& pattern, const QString& text, int& major, int& minor, int& release,
                      bool greedy);

class TVGVersion : public TObject {
  VG_CLASS(TVGVersion, TObject)
 public:
  explicit TVGVersion(int value = 0, const QString& text = QString()) : FValue(value), FText(text) {}

  // Copies value and text from another version; any other source raises the assignment error.
  void Assign(const TObject* source);
  void Clear();

  int GetValue() const { return FValue; }
  void SetValue(int value) { FValue = value; }
  void SetVersion(int major, int minor, int release, int build);
  // The version text as read from the server or file.
  const QString& GetText() const { return FText; }
  void SetText(const QString& text) { FText = text; }

  int GetMajor() const;
  int GetMinor() const;
  int GetRelease() const;
  int GetBuild() const;
  // "major.minor.release.build", without the build when it is 0 and without the release too
  // when both are 0.
  void GetVersionText(QString& text) const;

  bool IsExactly(int major, int minor, int release, int build) const;
  bool IsAtLeast(int major, int minor, int release, int build) const;

 private:
  int FValue;
  QString FText;
};
