/*
 * Assembles a server caption in steps: BuildCaption asks the virtual GetBaseCaption for login,
 * host and port, then the virtual GetSuffix, and appends the HTTP mark itself.
 */
#include "uServerCaptionBuilder.h"

namespace {

// Missing tunnel options count as off, so a true result also tells GetBaseCaption that the pointer
// it then dereferences is set.
bool IsHTTPTunnelOn(const TConnectionOptions* options) {
  const THTTPTunnelOptions* tunnel = options->GetHTTPTunnelOptions();
  return tunnel && tunnel->GetTunneling();
}

}  // namespace

void TServerCaptionBuilder::GetSuffix(QString& suffix) const {
  const TSSHConnectionOptions* ssh = FOptions->GetSSHOptions();
  suffix = ssh && ssh->GetSecure() ? QStringLiteral("(SSH)") : QString();
}

void TServerCaptionBuilder::GetBaseCaption(bool showLogin, bool showPort, QString& caption) const {
  caption.clear();
  if (showLogin && !FOptions->GetLogin().isEmpty()) caption = FOptions->GetLogin();

  QString host = FOptions->GetHost();
  if (IsHTTPTunnelOn(FOptions)) {
    const QString urlHost = ExtractURLHost(URLWithoutLogin(FOptions->GetHTTPTunnelOptions()->GetURL()));
    // Host "db1" behind URL host "gate" gives "db1 via gate"; "localhost" in any letter case gives
    // just "gate".
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
      host = QStringLiteral("%1 via %2").arg(host, urlHost);
    else
      host = urlHost;
  }
  if (!caption.isEmpty()) caption += QLatin1Char('@');
  caption += host;

  if (showPort && FOptions->GetPort() != 0)
    caption += QLatin1Char(':') + QString::number(FOptions->GetPort());
}

void TServerCaptionBuilder::BuildCaption(bool showLogin, bool showPort, QString& caption) const {
  // The port flag is narrowed before the virtual call, so overrides receive the final decision.
  GetBaseCaption(showLogin, showPort && FOptions->HasPort(), caption);
  QString suffix;
  GetSuffix(suffix);
  if (!suffix.isEmpty()) caption += QLatin1Char(' ') + suffix;
  if (IsHTTPTunnelOn(FOptions)) caption += QStringLiteral(" (HTTP)");
}
