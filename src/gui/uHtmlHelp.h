#pragma once
// Help routing and the small HTML helpers around it.
//
// Help is a page of a web site, opened in the user's browser, or a topic of a compiled help file,
// shown by the HTML help viewer bound to this unit. ShowHelp decides which by the help location.
// No compiled help viewer exists on this platform, so that binding is empty until the program (or
// a test) sets one: until then a help request for a file location shows nothing and raises nothing.
//
// Web addresses reach the desktop only through OpenWebLink: http and https addresses with a host,
// nothing else (no file, script or program addresses), whatever the address came from (help
// locations, news feeds, links inside shown HTML).
//
// GUI thread.

#include <QString>

#include <functional>

// The compiled help viewer: receives "<help file>::/<topic>" (the display-topic command).
using THtmlHelpProc = std::function<void(const QString& target)>;
void SetHtmlHelpProc(THtmlHelpProc proc);
bool IsHtmlHelpAvailable();

// A location starting with "http" (any case) is a web location: the browser opens location + "/" +
// topic. Otherwise, when the help viewer is bound, it shows location + "::/" + topic, with ".chm"
// added to a location and ".htm" to a topic that has no extension.
void ShowHelp(const QString& location, const QString& topic);
// The program's own help: the application folder and the executable's name as the location, the
// application settings' topic of the id as the topic.
void ShowHelpTopic(int topicId);

// Opens an http or https address (with a host) in the user's browser; False, doing nothing, for
// anything else or when the desktop cannot open it.
bool IsWebLink(const QString& address);
bool OpenWebLink(const QString& address);

// The body in a plain HTML page with the program's body font, lines joined by CR LF.
QString WrapInHtmlPage(const QString& body);
// A new, empty temporary file ending in ".html", created by this call.
QString GetTempHtmlFileName();
