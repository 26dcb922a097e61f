#pragma once
// Opening documents with the desktop, variant helpers and class-registration checks.

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>

// The one rule for what the program hands to the desktop to open, used by every road that opens
// something with the desktop: web and mail addresses (http, https, mailto) and existing files of
// a known document type (reports, exports, pictures, text; the list in DesktopDocumentSuffixes).
// Anything else is refused: other URL schemes, programs, scripts, desktop launchers, files of an
// unknown type, executable files whatever their name, folders and missing files.
bool IsSafeToOpen(const QString& target);
// What the desktop is asked to open for the target: the address as it is, or a document as a file
// URL with its absolute path; an empty URL when the target is refused.
QUrl SafeDesktopUrl(const QString& target);
// The URL schemes and the file suffixes (lower case, without the dot) the desktop may open.
const QStringList& DesktopUrlSchemes();
const QStringList& DesktopDocumentSuffixes();
// Asks the desktop to open a document or a web address. Returns a value above 32 on success (as
// callers test) and 0 when the target is refused or the desktop helper cannot be started.
int ShellExecuteOpen(const QString& file, const QString& parameters = QString(),
                     const QString& folder = QString());
int ShellOpenFile(const QString& file);
// The same on behalf of a window; the window only parents dialogs the desktop might show, so it is
// not needed here.
int ShellOpen(const QObject* owner, const QString& file);

using TClassIdArray = QList<QUuid>;

// Collects the class identifiers without a registered type library; True when none is missing.
// No component classes are registered on this platform.
bool FindUnregisteredClasses(const QList<QUuid>& classIds, QList<QUuid>& missing);
bool AreClassesRegistered(const QUuid& classId);
// The schema rowset identifier made of its first 32 bits and the remainder shared by the
// provider's schema rowsets.
QUuid GetSchemaRowsetId(quint32 first);

QVariant IfThenVariant(bool flag, const QVariant& a, const QVariant& b);
QVariantList StringsToVariantArray(const QStringList& strings);
