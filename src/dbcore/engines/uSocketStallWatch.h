#pragma once
// The stall time-out for client libraries that read over sockets of their own and offer no
// receive time-out (Firebird's client, ODBC drivers). The connection's socket is the TCP socket
// its connect opened; while a call that waits for the server lasts, a watchdog thread asks the
// kernel how long that socket has received nothing (TCP_INFO) and, once that reaches the time-out
// with nothing left unread, shuts the socket: the blocked call then ends at once with the
// library's own network error, and so does every later call on the connection. The engine words
// that error as a stall (StallMessage).
//
// Only time spent inside a call counts: a connection left idle between statements, or a cursor
// whose rows wait for the program, never stalls. A connect that opens no TCP socket (a local
// socket, an embedded server) or more than one leaves the connection unwatched.
//
// Threads: a watch is used by the thread that uses its connection; the watchdog thread (one for
// the process, started with the first watched call) only reads the socket's state and shuts it.
//
// Usage:
//   watch.SetTimeout(5);
//   watch.Connect([&] { isc_attach_database(...); });   // finds the socket
//   { TSocketStallWatch::TCall call(watch); isc_dsql_fetch(...); }
//   if (watch.StalledFor() > 0) message = StallMessage(watch.StalledFor(), message);
//   watch.Forget();                                      // before the library closes the socket

#include <QtGlobal>

#include <atomic>
#include <functional>

#include <sys/types.h>

class TSocketStallWatch {
 public:
  TSocketStallWatch() = default;
  ~TSocketStallWatch();
  TSocketStallWatch(const TSocketStallWatch&) = delete;
  TSocketStallWatch& operator=(const TSocketStallWatch&) = delete;

  // Seconds without data after which a waiting call's socket is shut; 0 (the default) for none.
  // Takes effect at the next Connect.
  int GetTimeout() const { return FTimeout; }
  void SetTimeout(int seconds) { FTimeout = seconds > 0 ? seconds : 0; }

  // Runs the connect and, with a time-out set, takes the TCP socket it opened as the one to
  // watch. Connects of watched connections run one at a time, so that each finds its own socket.
  void Connect(const std::function<void()>& connect);
  // Stops watching, before the library closes its socket; a stall found stays known.
  void Forget();
  // Whether a socket is watched.
  bool IsWatching() const;
  // The time-out after which the socket was shut; 0 when it was not.
  int StalledFor() const { return FStalledFor.load(); }

  // A call that waits for the server, for as long as it lasts; calls may nest.
  class TCall {
   public:
    explicit TCall(TSocketStallWatch& watch);
    ~TCall();
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

   private:
    TSocketStallWatch& FWatch;
  };

 private:
  friend class TStallWatchdog;
  // Shuts the socket when the call waited the time-out with nothing received; the watchdog's.
  void Check(qint64 now);

  int FTimeout = 0;
  int FDepth = 0;
  bool FRegistered = false;
  // Guarded by the watchdog's lock. The inode tells the socket found at connect time from
  // another file the descriptor's number went to after the library closed it.
  int FSocket = -1;
  ino_t FSocketInode = 0;
  // When the outermost running call began (steady clock, ms); 0 when none runs.
  std::atomic<qint64> FCallStart{0};
  std::atomic<int> FStalledFor{0};
};
