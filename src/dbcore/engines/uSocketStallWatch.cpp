#include "uSocketStallWatch.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A TCP socket of the process: its descriptor and the kernel's socket (a descriptor closed and
// opened again for another socket keeps its number, not its inode).
struct TSocketId {
  int Descriptor;
  ino_t Inode;
  bool operator==(const TSocketId&) const = default;
};

std::vector<TSocketId> TcpSockets() {
  std::vector<TSocketId> sockets;
  const QStringList names = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
  for (const QString& name : names) {
    bool ok = false;
    const int fd = name.toInt(&ok);
    struct stat status {};
    if (!ok || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) continue;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) continue;
    sockaddr_storage address{};
    length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6) continue;
    sockets.push_back({fd, status.st_ino});
  }
  return sockets;
}

}  // namespace

// The process's one watchdog thread: it checks the watched connections a few times a second while
// any is watched.
class TStallWatchdog {
 public:
  static TStallWatchdog& Instance() {
    static TStallWatchdog watchdog;
    return watchdog;
  }
  ~TStallWatchdog() {
    {
      std::lock_guard lock(FLock);
      FEnding = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
  }

  void Add(TSocketStallWatch* watch, const TSocketId& socket) {
    std::lock_guard lock(FLock);
    watch->FSocket = socket.Descriptor;
    watch->FSocketInode = socket.Inode;
    FWatches.push_back(watch);
    if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
    FWake.notify_all();
  }
  void Remove(TSocketStallWatch* watch) {
    std::lock_guard lock(FLock);
    watch->FSocket = -1;
    FWatches.erase(std::remove(FWatches.begin(), FWatches.end(), watch), FWatches.end());
  }
  bool Has(const TSocketStallWatch* watch) {
    std::lock_guard lock(FLock);
    return watch->FSocket >= 0;
  }

 private:
  void Run() {
    std::unique_lock lock(FLock);
    while (!FEnding) {
      if (FWatches.empty()) {
        FWake.wait(lock);
        continue;
      }
      FWake.wait_for(lock, std::chrono::milliseconds(200));
      const qint64 now = NowMs();
      for (TSocketStallWatch* watch : FWatches) watch->Check(now);
    }
  }

  std::mutex FLock;
  std::condition_variable FWake;
  std::vector<TSocketStallWatch*> FWatches;
  std::thread FThread;
  bool FEnding = false;
};

TSocketStallWatch::~TSocketStallWatch() {
  Forget();
}

void TSocketStallWatch::Connect(const std::function<void()>& connect) {
  Forget();
  FStalledFor.store(0);
  if (FTimeout <= 0) {
    connect();
    return;
  }
  // Another watched connect in between would open a second socket of its own.
  static std::mutex connecting;
  std::lock_guard lock(connecting);
  const std::vector<TSocketId> before = TcpSockets();
  connect();
  std::vector<TSocketId> opened;
  for (const TSocketId& socket : TcpSockets())
    if (std::find(before.begin(), before.end(), socket) == before.end()) opened.push_back(socket);
  if (opened.size() != 1) return;
  TStallWatchdog::Instance().Add(this, opened.front());
  FRegistered = true;
}

void TSocketStallWatch::Forget() {
  if (!FRegistered) return;
  TStallWatchdog::Instance().Remove(this);
  FRegistered = false;
}

bool TSocketStallWatch::IsWatching() const {
  return TStallWatchdog::Instance().Has(this);
}

void TSocketStallWatch::Check(qint64 now) {
  const qint64 start = FCallStart.load();
  if (start == 0 || FSocket < 0) return;
  const qint64 limit = qint64(FTimeout) * 1000;
  if (now - start < limit) return;
  // The library may have closed its socket and the number gone to another file since: that one is
  // not shut, and the watch ends.
  struct stat status {};
  if (::fstat(FSocket, &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_ino != FSocketInode) {
    FSocket = -1;
    return;
  }
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(FSocket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return;
  if (qint64(info.tcpi_last_data_recv) < limit) return;
  // Data the library has not read yet: it is not waiting for the server.
  int unread = 0;
  if (::ioctl(FSocket, FIONREAD, &unread) == 0 && unread > 0) return;
  FStalledFor.store(FTimeout);
  ::shutdown(FSocket, SHUT_RDWR);
  FSocket = -1;
}

TSocketStallWatch::TCall::TCall(TSocketStallWatch& watch) : FWatch(watch) {
  if (FWatch.FDepth++ == 0 && FWatch.FTimeout > 0) FWatch.FCallStart.store(NowMs());
}

TSocketStallWatch::TCall::~TCall() {
  if (--FWatch.FDepth == 0) FWatch.FCallStart.store(0);
}
