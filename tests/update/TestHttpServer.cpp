/*
 * Runs a local HTTP or HTTPS server for update tests. Listen picks the protocol, and each accepted
 * socket collects its request head in received_ until a blank line arrives. The head is parsed
 * into Requests, and the canned response for its path is written back. A response with Parts is
 * sent in pieces: the first at once, and each further one when SendNextPart is called. PartSent
 * reports every piece so a test can step through the download.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

TTestHttpServer::TTestHttpServer() = default;
TTestHttpServer::~TTestHttpServer() {
    // Its sockets go with it and still find the requests they belong to.
    server_.reset();
}

bool TTestHttpServer::Listen(const QSslCertificate& certificate, const QSslKey& key) {
    // A null certificate means plain HTTP. Otherwise the certificate and key are served and
    // clients are not asked for certificates.
    secure_ = !certificate.isNull();
    if (secure_) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        server_ = std::move(server);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &TTestHttpServer::Accept);
    // Port 0 lets the system pick a free port, which Origin reads back, so Listen must come before
    // Origin.
    return server_->listen(QHostAddress::LocalHost, 0);
}

QString TTestHttpServer::Origin() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(secure_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(server_->serverPort());
}

void TTestHttpServer::SetResponse(const QByteArray& path, const TTestResponse& response) {
    responses_[path] = response;
}

void TTestHttpServer::Accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { received_.remove(socket); });
        // Data may already be buffered before readyRead was connected, so the socket is read at
        // once.
        Read(socket);
    }
}

void TTestHttpServer::Read(QTcpSocket* socket) {
    // The head grows across calls until CR LF CR LF appears; any body after the blank line is
    // dropped when the head is cleared.
    QByteArray& head = received_[socket];
    head += socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QList<QByteArray> lines = head.left(end).split('\n');
    head.clear();
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    TTestRequest request;
    request.Path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    Requests.push_back(request);
    emit RequestReceived(request.Path);
    Answer(socket, request.Path);
}

void TTestHttpServer::Answer(QTcpSocket* socket, const QByteArray& path) {
    TTestResponse response;
    if (responses_.contains(path)) {
        response = responses_.value(path);
    } else {
        response.Status = "404 Not Found";
        response.Body = "not here";
    }
    QByteArray head = "HTTP/1.1 " + response.Status + "\r\nConnection: close\r\n";
    if (response.AnnounceLength) {
        head += "Content-Length: " + QByteArray::number(response.Body.size()) + "\r\n";
    }
    if (!response.Location.isEmpty()) {
        head += "Location: " + response.Location + "\r\n";
    }
    socket->write(head + "\r\n");
    // Without Parts the whole body goes out at once and the connection closes.
    if (response.Parts.isEmpty()) {
        socket->write(response.Body);
        socket->disconnectFromHost();
        return;
    }
    // Only one paced response is held at a time, so a second one replaces the first.
    paced_ = socket;
    pacedResponse_ = response;
    nextPart_ = 0;
    offset_ = 0;
    SendPart();
}

void TTestHttpServer::SendNextPart() {
    // This does nothing once the last part has gone out or when nothing is paced.
    if (paced_) {
        SendPart();
    }
}

void TTestHttpServer::SendPart() {
    // Parts holds byte counts. With a 10-byte body and Parts 4 and 6, the first call sends bytes 0
    // to 3 and the second sends bytes 4 to 9, then disconnects. PartSent is emitted after the
    // disconnect of the last part.
    const int index = nextPart_++;
    const qsizetype size = pacedResponse_.Parts.value(index);
    paced_->write(pacedResponse_.Body.mid(offset_, size));
    paced_->flush();
    offset_ += size;
    if (nextPart_ >= pacedResponse_.Parts.size()) {
        paced_->disconnectFromHost();
        paced_ = nullptr;
    }
    emit PartSent(index);
}
