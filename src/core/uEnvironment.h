#pragma once
// Special folders of the user and the program. Windows-only checks (operating-system versions,
// .NET presence) answer False here: those features are not available on this platform.

#include <QString>

enum class TSpecialFolder { AppData, MyDocuments, LocalAppData, Temp, Home };

// The folder with a trailing delimiter.
QString GetSpecialFolder(TSpecialFolder folder);
QString GetAppDataFolder();
QString GetMyDocumentsFolder();
// The executable's folder with a trailing delimiter; the current folder when unknown.
QString GetApplicationFolder();
// The executable's folder without trailing delimiter.
QString GetExeFolder();
// Not available on this platform: always False.
bool IsDotNetInstalled();
// Windows version checks: not available on this platform, always False.
bool IsWindowsXPOrLater();
bool IsWindowsVistaOrLater();
