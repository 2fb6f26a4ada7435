#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

// What the test server answers for one path.
struct TTestResponse {
    // Status code and reason phrase.
    QByteArray Status = "200 OK";
    QByteArray Body;
    // Sends Content-Length; without it the closed connection ends the body.
    bool AnnounceLength = true;
    // Sizes in which the body goes out: the first at once, each further one when the
    // test calls SendNextPart. Empty: the whole body at once.
    QList<qsizetype> Parts;
    // A Location header (for a redirect status).
    QByteArray Location;
};

// One request the server received.
struct TTestRequest {
    QByteArray Path;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> Headers;
};

// A small HTTP/1.1 server for tests on 127.0.0.1 at a port the system picks, plain or
// with TLS. One request per connection; paths without a response get 404.
class TTestHttpServer : public QObject {
    Q_OBJECT

public:
    TTestHttpServer();
    ~TTestHttpServer() override;

    // Starts listening; with a certificate and key it speaks TLS. False when it cannot.
    bool Listen(const QSslCertificate& certificate = QSslCertificate(),
                const QSslKey& key = QSslKey());
    // "http://127.0.0.1:<port>" or "https://...", without a trailing "/".
    QString Origin() const;

    void SetResponse(const QByteArray& path, const TTestResponse& response);
    // Sends the next part of the paced response.
    void SendNextPart();

    std::vector<TTestRequest> Requests;

signals:
    // A request for path arrived and is about to be answered.
    void RequestReceived(const QByteArray& path);
    // Part index of the paced response is on its way.
    void PartSent(int index);

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& path);
    void SendPart();

    std::unique_ptr<QTcpServer> server_;
    bool secure_ = false;
    QMap<QByteArray, TTestResponse> responses_;
    QMap<QTcpSocket*, QByteArray> received_;
    QPointer<QTcpSocket> paced_;
    TTestResponse pacedResponse_;
    int nextPart_ = 0;
    qsizetype offset_ = 0;
};
