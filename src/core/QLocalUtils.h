#pragma once
// Helpers the language source and the localizers share: the codec of language file values, the
// check that a translated format keeps its default's placeholders, and the marks a component
// carries for the localizers.

#include <QChar>
#include <QString>
#include <QStringList>

class QObject;

// ---------------------------------------------------------------------------------------------------
// Language file values
//
// A value is plain text or the encoded form: quoted parts (inner quotes doubled) with control
// characters between them written as code characters and decimal codes, so a text of two lines
// a and b separated by CR LF is written "a"#13#10"b" and stays on one line of the file.

// The encoded form of text: always quoted, every character below 32 written as a code.
QString EncodeLanguageValue(const QString& text, QChar quote = u'"', QChar codeChar = u'#');

// The text of a value read from a language file. A value in the encoded form gives exactly the text
// EncodeLanguageValue was given. Any other value is read the lenient way hand-written files rely on:
// every quote followed by the code character starts a run of codes up to the next quote (codes that
// are not numbers are skipped), and the result loses its enclosing quotes (DequoteIfQuoted).
QString DecodeLanguageValue(const QString& text, QChar quote = u'"', QChar codeChar = u'#');

// A text longer than one character that starts with the quote: the quoted text up to its closing
// quote (text after it dropped; without one, to the end) with doubled quotes made single.
// Any other text as it is.
QString DequoteIfQuoted(const QString& text, QChar quote = u'"');

// ---------------------------------------------------------------------------------------------------
// Format placeholders

// The placeholders of a format text in order: printf-style conversions ("%s", "%5.2f", "%0:d",
// "%*d" with its star arguments, "%%" excluded) as their argument kinds, and QString::arg markers
// ("%1" .. "%99", "%L1") as "arg" and their number.
QStringList FormatPlaceholders(const QString& text);

// True when text takes the same arguments as model: the same printf-style conversions in the same
// order (by argument kind and size) and the same set of QString::arg markers. A translation that
// fails this check must not be used as a format: it would read its arguments wrongly.
bool SameFormatPlaceholders(const QString& text, const QString& model);

// ---------------------------------------------------------------------------------------------------
// Component marks

// The bit of a component's integer tag that keeps every localizer away from it.
constexpr int kNotLocalizableTag = 2;

// The component's integer tag, kept in its "Tag" property (0 when it has none).
int GetComponentTag(const QObject* component);
void SetComponentTag(QObject* component, int tag);
// False when the tag carries kNotLocalizableTag.
bool IsLocalizable(const QObject* component);

// How the localizer walks a control tree: a scrolling control (form, frame, scroll box) is
// translated from a section of its own, a windowed control is searched for such controls, a plain
// one is skipped.
enum TQControlKind { ckPlain, ckWindowed, ckScrolling };

// Frames and other composite controls that carry their own language section are marked here; dialogs,
// main windows and scroll areas count as scrolling controls without a mark.
void SetLocalizationRoot(QObject* control, bool value = true);
TQControlKind GetControlKind(const QObject* control);
