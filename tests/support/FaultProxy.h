#pragma once
// A loopback TCP proxy for fault tests: it listens on 127.0.0.1 (a free port) and forwards every
// connection to a server, both ways, until told to break them. On command it drops every
// connection (both ends closed) or stalls it (the sockets stay open, nothing more is forwarded
// either way) once a number of further bytes has come from the server, so a test can cut a
// client off in the middle of a read. Each connection runs on a thread of its own with blocking
// socket calls, so the test thread needs no event loop; the client may be another process.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TFaultProxy {
 public:
  // The server's loopback or host address and port.
  TFaultProxy(const QString& host, quint16 port);
  ~TFaultProxy();

  // Listens; false when no port could be bound.
  bool Start();
  // Closes the listener and every connection.
  void Stop();
  quint16 Port() const { return FPort; }

  // After this many further bytes from the server (counted over all connections), every
  // connection is closed at both ends, and so is each one opened later; 0 closes them at once.
  void DropAfter(qint64 bytes);
  // After this many further bytes from the server, nothing more is forwarded either way; the
  // sockets stay open until Stop. Connections opened later stall at once; 0 stalls them at once.
  void StallAfter(qint64 bytes);
  // Forwards everything again for new connections (those already broken stay broken).
  void Heal();

  // Bytes forwarded from the server to the clients since Start.
  qint64 BytesFromServer() const { return FFromServer.load(); }
  // Connections accepted since Start.
  int Connections() const { return FConnections.load(); }
  // True once the drop or stall has taken effect.
  bool Broke() const { return FBroke.load(); }

 private:
  enum class TMode { Forward, Drop, Stall };
  struct TLink;

  void Arm(TMode mode, qint64 bytes);
  void Accept();
  void Serve(const std::shared_ptr<TLink>& link);
  // How many of the bytes read from the server may go on; breaks the links when the limit is met.
  qint64 Allow(qint64 bytes);
  TMode Mode() const;

  QString FHost;
  quint16 FServerPort;
  quint16 FPort = 0;
  int FListener = -1;
  int FWake[2] = {-1, -1};
  std::thread FAcceptThread;
  mutable std::mutex FLock;
  std::condition_variable FStopped;
  bool FStopping = false;
  TMode FMode = TMode::Forward;
  qint64 FRemaining = 0;  // bytes until the mode takes effect
  std::atomic<bool> FBroke{false};
  std::atomic<qint64> FFromServer{0};
  std::atomic<int> FConnections{0};
  std::vector<std::shared_ptr<TLink>> FLinks;
  std::vector<std::thread> FThreads;
};
