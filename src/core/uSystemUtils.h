#pragma once
// Opening documents with the desktop, variant helpers and class-registration checks.

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariant>

// True for what the desktop may open on the user's request: http(s) and mailto URLs and existing
// document files. Programs, scripts and desktop launchers are never opened.
bool IsSafeToOpen(const QString& target);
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
