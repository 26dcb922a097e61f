#pragma once
// The warning due when a database password would go to an HTTP tunnel script over plain http: the
// tunnel carries it unencrypted in the request body. The driver logs it when it connects,
// the connection frame shows it while the user edits the options.

#include <QString>

// Empty for an https address or without a password.
QString HTTPTunnelPasswordWarning(const QString& url, const QString& password);
