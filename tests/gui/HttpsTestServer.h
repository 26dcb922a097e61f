#pragma once
// A loopback HTTPS server for the tests of the news feed: real TLS on 127.0.0.1 with certificates
// made at test time by the openssl command in the test's temporary folder. The server runs on a
// thread of its own, so a download on the test's thread or on a worker reaches it alike.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// The certificates of one test run, all in one folder:
//   ca.pem                 the test's certificate authority (the file a test trusts)
//   server.pem/server.key  a server certificate for 127.0.0.1 signed by that authority
//   rogue.pem/rogue.key    a self-signed certificate for 127.0.0.1 that nobody trusts
struct TestCertificates {
  QString Folder;
  QString CAFile() const { return Folder + QStringLiteral("/ca.pem"); }
  QString ServerCert() const { return Folder + QStringLiteral("/server.pem"); }
  QString ServerKey() const { return Folder + QStringLiteral("/server.key"); }
  QString RogueCert() const { return Folder + QStringLiteral("/rogue.pem"); }
  QString RogueKey() const { return Folder + QStringLiteral("/rogue.key"); }

  // Runs openssl; an empty text on success, else what went wrong.
  QString Make(const QString& folder) {
    Folder = folder;
    const QString ext = folder + QStringLiteral("/server.ext");
    QFile file(ext);
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + ext;
    file.write(
        "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
        "extendedKeyUsage=serverAuth\n");
    file.close();
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QList<QStringList> steps = {
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=db2pcp test CA",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"},
        QStringList{"req"} + ec +
            QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
        QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "rogue.key", "-out", "rogue.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"},
    };
    for (const QStringList& arguments : steps) {
      QProcess openssl;
      openssl.setWorkingDirectory(folder);
      openssl.start(QStringLiteral("openssl"), arguments);
      if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
          openssl.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2 %3")
            .arg(arguments.join(u' '), openssl.errorString(),
                 QString::fromLocal8Bit(openssl.readAllStandardError()));
    }
    return {};
  }
};

class HttpsTestServer {
 public:
  HttpsTestServer() = default;
  ~HttpsTestServer() { Stop(); }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  // Listens on 127.0.0.1 (any free port) with the certificate; false when it cannot.
  bool Start(const QString& certFile, const QString& keyFile) {
    QFile certIn(certFile), keyIn(keyFile);
    if (!certIn.open(QIODevice::ReadOnly) || !keyIn.open(QIODevice::ReadOnly)) return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certIn.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(keyIn.readAll(), QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    FThread = std::make_unique<QThread>();
    FServer = new QSslServer;
    FServer->setSslConfiguration(configuration);
    FServer->moveToThread(FThread.get());
    QObject::connect(FThread.get(), &QThread::finished, FServer, &QObject::deleteLater);
    QObject::connect(FServer, &QTcpServer::pendingConnectionAvailable, FServer, [this] { Accept(); });
    FThread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        FServer, [&] { listening = FServer->listen(QHostAddress::LocalHost, 0); },
        Qt::BlockingQueuedConnection);
    if (listening) FPort = FServer->serverPort();
    return listening;
  }

  void Stop() {
    if (!FThread) return;
    FThread->quit();
    FThread->wait();
    FThread.reset();
    FServer = nullptr;
  }

  // The answer to GET path: the body with the status and its reason phrase ("OK" for 200 and
  // "Error" otherwise when none is given).
  void SetResponse(const QString& path, const QByteArray& body, int status = 200,
                   const QByteArray& reason = {}) {
    QMutexLocker lock(&FMutex);
    FResponses.insert(path,
                      {status, body, reason.isEmpty() ? QByteArray(status == 200 ? "OK" : "Error") : reason});
  }
  QString Url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(FPort).arg(path);
  }
  // Requests answered so far (handshakes that failed never become requests).
  int RequestCount() const { return FRequests.load(); }

 private:
  struct Response {
    int Status = 200;
    QByteArray Body;
    QByteArray Reason = "Error";
  };

  void Accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
      auto* buffer = new QByteArray;
      QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
      QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n")) return;
        const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
        Response response{404, "not found"};
        {
          QMutexLocker lock(&FMutex);
          response = FResponses.value(path, response);
        }
        ++FRequests;
        socket->write(QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(response.Status) + ' ' +
                      response.Reason +
                      "\r\nContent-Type: application/rss+xml\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(response.Body.size()) + "\r\n\r\n" + response.Body);
        socket->disconnectFromHost();
      });
    }
  }

  std::unique_ptr<QThread> FThread;
  QSslServer* FServer = nullptr;
  quint16 FPort = 0;
  QMutex FMutex;
  QHash<QString, Response> FResponses;
  std::atomic<int> FRequests{0};
};

// An RSS 2.0 feed of count items titled "News 1" .. "News <count>", dated 1 .. count March 2026.
inline QByteArray MakeRssFeed(int count) {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
      "<title>Company news</title><link>https://news.example/</link>";
  for (int i = 1; i <= count; ++i)
    text += QStringLiteral(
                "<item><title>News %1</title><link>https://news.example/%1</link>"
                "<description>Text of news %1</description>"
                "<pubDate>Sun, %2 Mar 2026 10:00:00 GMT</pubDate></item>")
                .arg(i)
                .arg(i, 2, 10, QChar(u'0'))
                .toUtf8();
  return text + "</channel></rss>";
}

// A test with fresh certificates in a temporary folder and a running server whose "/feed.xml" is
// an 8-item feed.
class FeedServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    const QString error = certificates.Make(folder.path());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(server.Start(certificates.ServerCert(), certificates.ServerKey()));
    server.SetResponse("/feed.xml", MakeRssFeed(8));
  }

  QTemporaryDir folder;
  TestCertificates certificates;
  HttpsTestServer server;
};
