#pragma once
// Version information of the running program.
//
// The values are the ones the build writes at configure time (buildinfo.h), compiled into the
// program, so they are present from the start and never change. A value is queried by the
// name a file-version block uses: "FileVersion" and "ProductVersion" give the four-part
// version (for example "0.1.0.0"), "ProductName" and "InternalName" the product name, and
// "BuildDate" the build date ("YYYY-MM-DD"). Other names give the empty text. There is no
// language/code-page translation table on this platform: GetVersionTranslation answers none and
// GetVersionTranslationText the empty text.

#include <QString>
#include <QtGlobal>

#include <optional>

// A language identifier and a code page, as the first entry of a translation table holds them.
struct TVersionTranslation {
  quint16 Language = 0;
  quint16 CodePage = 0;
};

// Kept for the start-up sequence; the values are compiled in, so it only makes sure they are
// in place and may be called any number of times.
void LoadOwnVersionInfo();
std::optional<TVersionTranslation> GetVersionTranslation();
// Eight upper-case hexadecimal digits, language first; empty without a translation entry,
// which is always the case here.
QString GetVersionTranslationText();
// The named value (names compare ignoring letter case), or the empty text when there is none.
QString GetVersionValue(const QString& name);
// GetVersionValue of "FileVersion".
QString GetFileVersionText();
