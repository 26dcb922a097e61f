#pragma once
// The text forms in which the SQLite client binding writes strings and BLOBs into SQL text, and the
// decoder for values read back. All work on bytes (the client's 8-bit strings).
//
// The quoted-text form with "%" escapes is the SQLite 2 form only: SQLite 3 reads "%%" as two
// percent signs, so text for SQLite 3 is bound as a parameter, never written with it.

#include <QByteArray>
#include <QString>

// A single quote, the text with NUL written "%0", "%" written "%%" and a quote doubled, a single
// quote. The result is 2 + the length + 1 for every NUL, "%" and quote.
QByteArray EncodeSQLiteText(const QByteArray& text);
// Undoes the "%" escapes only: "%0" gives NUL, "%" and any other character gives that character,
// and a "%" at the very end gives NUL. Quotes are left as they are.
QByteArray DecodeSQLiteText(const QByteArray& text);
// Two upper-case hexadecimal digits per byte; empty when there is no buffer or count is below 1.
QByteArray BytesToHexText(const char* buffer, int count);
QByteArray StringToHexText(const QByteArray& text);
// x'<hex digits>', or NULL for an empty value.
QByteArray EncodeSQLiteBlob(const QByteArray& data);
