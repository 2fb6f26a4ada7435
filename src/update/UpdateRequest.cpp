/*
 * Runs one blocking GET against the update server inside a local event loop on the main thread.
 * UpdateRequestFor builds each request with the fixed headers, redirects that wait for approval,
 * HTTP/1.1 only and, when tests have set any, extra certificate authorities. Get connects the
 * reply's redirected, readyRead and finished signals, waits, then turns the reply into a
 * TUpdateResponse. Cancel aborts the stored reply while Get waits. The reply pointer and the two
 * flags are the state the two methods share, and Get resets the flags at its start.
 */
#include "update/UpdateRequest.h"

#include "app/Str.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

// The headers the update server has always been asked with.
constexpr const char* AcceptHeader =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* UserAgentHeader = "Mozilla/3.0 (compatible; Indy Library)";
// A redirect target is followed only when its scheme equals this exactly.
constexpr const char* SecureScheme = "https";
// Requests speak HTTP/1.1, which the status line names.
constexpr const char* StatusLineVersion = "HTTP/1.1";

// A function-local static, so the list exists on first use; SetUpdateTrustedAuthorities replaces
// it and every later request reads it.
QList<QSslCertificate>& TrustedAuthorities() {
    static QList<QSslCertificate> authorities;
    return authorities;
}

QNetworkRequest UpdateRequestFor(const QUrl& url) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", AcceptHeader);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(UserAgentHeader));
    // With this policy the reply stops at each redirect and emits redirected, and it goes on only
    // once redirectAllowed is emitted, which Get's handler does for https targets alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // HTTP/2 is turned off so answers come over HTTP/1.1, the version StatusLineOf writes into the
    // status line.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // With no extra authorities the request keeps the default SSL configuration untouched.
    if (!TrustedAuthorities().isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(TrustedAuthorities());
        request.setSslConfiguration(ssl);
    }
    return request;
}

// Example: code 404 with reason "Not Found" gives "HTTP/1.1 404 Not Found"; an empty reason gives
// "HTTP/1.1 404" with no trailing space.
std::string StatusLineOf(int code, const QByteArray& reason) {
    std::string line = std::string(StatusLineVersion) + " " + std::to_string(code);
    if (!reason.isEmpty()) {
        line += " " + reason.toStdString();
    }
    return line;
}

} // namespace

QString TUpdateResponse::FailureDetail() const {
    return Responded ? AnsiQ(StatusLine) : ErrorText;
}

TUpdateResponse TUpdateRequest::Get(const QUrl& url, const TProgress& progress) {
    // Both flags are reset so a cancel or refused redirect from an earlier Get does not carry into
    // this one.
    cancelled_ = false;
    redirectRefused_ = false;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(UpdateRequestFor(url));
    // Held in a QPointer, so Running and Cancel see the reply while the loop runs, and it turns
    // null by itself if the reply is destroyed.
    reply_ = reply;
    // The reply is the context object, so the handler goes away together with the reply.
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
        if (target.scheme() == QLatin1String(SecureScheme)) {
            emit reply->redirectAllowed();
        } else {
            redirectRefused_ = true;
            // The abort finishes the reply, which quits the loop; the flag makes the result report
            // the refusal.
            reply->abort();
        }
    });
    if (progress) {
        // Every arrival counts: the reply's own progress signal leaves out those that
        // follow each other closely. The body stays in the reply until it has ended.
        connect(reply, &QNetworkReply::readyRead, reply, [&progress, reply] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // Example: after 3000 of 10000 announced bytes the call is progress(3000, 10000);
            // without a Content-Length header it is progress(3000, -1).
            progress(reply->bytesAvailable(), length.isValid() ? length.toLongLong() : -1);
        });
    }
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so entering the loop would
    // hang; it is skipped then.
    if (!reply->isFinished()) {
        loop.exec();
    }
    if (!reply->isFinished()) {
        // The application is quitting: its event loops end before the transfer.
        cancelled_ = true;
        reply->abort();
    }

    TUpdateResponse response;
    response.Cancelled = cancelled_;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked first, so a refused redirect is reported as error text whatever status attribute the
    // reply still carries.
    if (redirectRefused_) {
        response.ErrorText = TranslateQ(200, "The server sent the request on to an address "
                                             "without https");
    } else if (code.isValid()) {
        response.Responded = true;
        response.Code = code.toInt();
        response.StatusLine = StatusLineOf(
            response.Code,
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        response.Body = reply->readAll();
    } else {
        response.ErrorText = reply->errorString();
    }
    // The manager takes the reply with it.
    reply_ = nullptr;
    return response;
}

// Only a running Get has a reply; aborting it finishes the reply, which ends Get's loop with its
// result marked Cancelled.
void TUpdateRequest::Cancel() {
    if (reply_) {
        cancelled_ = true;
        reply_->abort();
    }
}

void SetUpdateTrustedAuthorities(const QList<QSslCertificate>& authorities) {
    TrustedAuthorities() = authorities;
}
