/*
 * Packs four version parts into one decimal integer, so that comparing versions is a plain integer
 * comparison. TVGVersion holds that integer and splits it into parts again on demand. Its text is
 * separate state: setting the number leaves it as it was, and GetVersionText builds its result
 * from the number alone.
 */
#include "uVersion.h"

#include "uRegularExpression.h"

int PackVersionNumber(int major, int minor, int release, int build) {
  // Computed wide and narrowed, so absurd parts wrap as a 32-bit value instead of overflowing.
  const qint64 value = qint64(major) * 1000000 + qint64(minor) * 10000 + qint64(release) * 100 + build;
  return static_cast<int>(value);
}

// The order holds only while minor, release and build stay within 0 to 99: 5.10 packs to 5100000
// and beats 5.9 at 5090000, but 5.100 equals 6.0.
bool CheckVersionNumber(int version, int major, int minor, int release, int build, bool exact) {
  const int packed = PackVersionNumber(major, minor, release, build);
  return exact ? version == packed : version >= packed;
}

void FormatVersion(int major, int minor, int release, int build, QString& text) {
  // A missing part is -1 here, while GetVersionText drops zeros; a build of 0 is printed.
  if (build != -1)
    text = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
  else if (release != -1)
    text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
  else if (minor == -1)
    text = QString::number(major);
  else
    text = QStringLiteral("%1.%2").arg(major).arg(minor);
}

bool ParseVersionText(const QString& pattern, const QString& text, int& major, int& minor, int& release,
                      bool greedy) {
  auto expression = CreateRegularExpression(pattern);
  // Set both ways, so the default of a new expression does not matter.
  if (greedy)
    expression->IncludeOption(roGreedy);
  else
    expression->ExcludeOption(roGreedy);
  if (!expression->Execute(text)) return false;
  const auto group = [&expression](int index) {
    bool ok = false;
    const int value = expression->GetMatch(index).toInt(&ok);
    return ok ? value : 0;
  };
  major = group(1);
  minor = group(2);
  release = group(3);
  return true;
}

void TVGVersion::Assign(const TObject* source) {
  const auto* version = dynamic_cast<const TVGVersion*>(source);
  // A null source fails the cast too; RaiseAssignError must not return, as the next line
  // dereferences version.
  if (!version) RaiseAssignError(source, this);
  FValue = version->FValue;
  FText = version->FText;
}

void TVGVersion::Clear() {
  FValue = 0;
  FText.clear();
}

void TVGVersion::SetVersion(int major, int minor, int release, int build) {
  FValue = PackVersionNumber(major, minor, release, build);
}

int TVGVersion::GetMajor() const {
  return FValue / 1000000;
}

int TVGVersion::GetMinor() const {
  return (FValue - GetMajor() * 1000000) / 10000;
}

// 10050207 less 10000000 and 50000 leaves 207, giving release 2; GetBuild takes the last two
// digits, 7.
int TVGVersion::GetRelease() const {
  return (FValue - GetMajor() * 1000000 - GetMinor() * 10000) / 100;
}

int TVGVersion::GetBuild() const {
  return FValue % 100;
}

void TVGVersion::GetVersionText(QString& text) const {
  const int build = GetBuild();
  const int release = GetRelease();
  if (build != 0)
    text = QStringLiteral("%1.%2.%3.%4").arg(GetMajor()).arg(GetMinor()).arg(release).arg(build);
  else if (release != 0)
    text = QStringLiteral("%1.%2.%3").arg(GetMajor()).arg(GetMinor()).arg(release);
  else
    text = QStringLiteral("%1.%2").arg(GetMajor()).arg(GetMinor());
}

bool TVGVersion::IsExactly(int major, int minor, int release, int build) const {
  return CheckVersionNumber(FValue, major, minor, release, build, true);
}

bool TVGVersion::IsAtLeast(int major, int minor, int release, int build) const {
  return CheckVersionNumber(FValue, major, minor, release, build, false);
}
