#pragma once
// The caption of a server node: optionally the login and "@", the host (the tunnel's host, or
// "host via tunnel host", when the HTTP tunnel is on), optionally ":" and the port, then " (SSH)"
// for an SSH tunnel and " (HTTP)" for the HTTP tunnel. Never a password.

#include "uConnectionOptions.h"
#include "uObject.h"

#include <QString>

class TServerCaptionBuilder : public TObject {
  VG_CLASS(TServerCaptionBuilder, TObject)
 public:
  // The options are not owned.
  explicit TServerCaptionBuilder(TConnectionOptions* options) : FOptions(options) {}

  // "(SSH)" when the SSH tunnel is on, else empty.
  virtual void GetSuffix(QString& suffix) const;
  // Login, host and port as asked (a port of 0 is left out).
  virtual void GetBaseCaption(bool showLogin, bool showPort, QString& caption) const;
  // The port counts only where the server kind has ports.
  virtual void BuildCaption(bool showLogin, bool showPort, QString& caption) const;

  TConnectionOptions* GetOptions() const { return FOptions; }

 private:
  TConnectionOptions* FOptions;
};
