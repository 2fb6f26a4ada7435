#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

class QNetworkReply;

// What one GET from the update server brought.
struct TUpdateResponse {
    // An HTTP response arrived (whatever its code).
    bool Responded = false;
    int Code = 0;
    // "HTTP/1.1 404 Not Found"; empty without a response.
    std::string StatusLine;
    QByteArray Body;
    // Why no response arrived (no connection, a certificate that is not trusted, a
    // redirect to an address without https); empty otherwise.
    QString ErrorText;
    // The request was cancelled before it ended; nothing else counts then.
    bool Cancelled = false;

    // A response with a code below 400 and at least one byte.
    bool Succeeded() const { return Responded && Code < 400 && !Body.isEmpty(); }
    // What the user is told after a failure: the status line, or the error text
    // when no response arrived.
    QString FailureDetail() const;
};

// One GET of a file from the update server, on the main thread: the windows stay
// responsive while it runs. Requests carry the update server's Accept and user-agent
// headers, follow redirects only to https addresses and never ignore a certificate
// error.
class TUpdateRequest : public QObject {
    Q_OBJECT

public:
    // Bytes received so far, and the announced total or -1 when none was announced.
    using TProgress = std::function<void(std::int64_t received, std::int64_t total)>;

    // Fetches url into memory and returns when the transfer has ended, failed or been
    // cancelled. progress, when given, follows the transfer. The application starting
    // to quit also ends the request, as cancelled.
    TUpdateResponse Get(const QUrl& url, const TProgress& progress = {});

    // Ends a running Get as cancelled; nothing when none runs.
    void Cancel();
    bool Running() const { return !reply_.isNull(); }

private:
    QPointer<QNetworkReply> reply_;
    bool cancelled_ = false;
    bool redirectRefused_ = false;
};

// Tests only (the program never calls it): certificate authorities trusted by update
// requests besides the system's own.
void SetUpdateTrustedAuthorities(const QList<QSslCertificate>& authorities);
