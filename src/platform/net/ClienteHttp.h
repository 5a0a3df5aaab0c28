#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Outcome of one HTTPS request. `respondio` is false when no answer came (connection refused, time
// out, certificate refused...); then `error` says why and `estado` is 0.
struct RespuestaHttp {
    bool respondio = false;
    long estado = 0;    // HTTP status of the answer
    QByteArray cuerpo;  // body of the answer
    int codigoCurl = 0; // libcurl's result code (0 when the request went through)
    QString error;      // description of a failure, empty otherwise
};

// Our HTTPS client over libcurl. Only "https" addresses are accepted; the server's certificate and
// host name are always verified, against the system's certificate store or against the file the
// installation names in the setting "CertificadosCA" (a PEM bundle).
class ClienteHttp
{
public:
    using Cabeceras = QList<QPair<QByteArray, QByteArray>>;

    // Seconds the whole request may take; 0 means no limit.
    int TiempoEspera = 300;
    // CA bundle for this client; empty: the installation setting, then the system's store.
    QString ArchivoCA;

    // POST of `cuerpo` as given, with the given headers (name, value). Synchronous.
    RespuestaHttp Post(const QString &url, const Cabeceras &cabeceras, const QByteArray &cuerpo) const;

    // The CA bundle named by the installation ("CertificadosCA"), empty when none is set.
    static QString ArchivoCertificadosInstalacion();
};
