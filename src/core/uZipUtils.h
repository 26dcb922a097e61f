#pragma once
// Extraction of ZIP archives. Entries with absolute names or ".." components are refused: an
// archive never writes outside the target folder.

#include <QByteArray>
#include <QString>

#include "uException.h"

VG_DECLARE_EXCEPTION(EArchiveError, Exception);

// Extracts every entry into the folder (created when missing), recreating stored folders and
// overwriting existing files. Raises EArchiveError naming the archive and the entry at fault;
// an unsafe entry is refused before anything of the archive is written.
void ExtractArchive(const QString& archiveFile, const QString& folder);
void ExtractArchiveFromStream(const QByteArray& archive, const QString& folder);

// False for a name that would leave the folder it is extracted to: empty, absolute (also
// drive-qualified) or holding a ".." component (either slash counts).
bool IsSafeArchiveEntryName(const QString& name);

// libzip's text for the error code zip_open reports.
QString ZipOpenErrorText(int code);
