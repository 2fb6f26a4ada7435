#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A certificate authority of the test's own and a server certificate it signed for
// 127.0.0.1, made anew with OpenSSL.
struct TTestPki {
    QSslCertificate Authority;
    QSslCertificate Server;
    QSslKey ServerKey;
};

// Null certificates when OpenSSL fails.
TTestPki MakeTestPki();
