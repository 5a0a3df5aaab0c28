#pragma once

#include "EntornoFtp.h"
#include "cFTP.h"

#include <QPair>
#include <QVector>
#include <functional>

// The progress events of a transfer as they came: bytes moved and the whole size.
using Eventos = QVector<QPair<qint64, qint64>>;

// An FTP session (cFTP) on the process's test server, with the progress events it gives.
class SesionFtp : public EntornoFtp
{
protected:
    void SetUp() override
    {
        EntornoFtp::SetUp();
        QObject::connect(&ftp, &cFTP::FileTransferProgress, [this](qint64 actual, qint64 total) {
            eventos.append({actual, total});
            if (alAvanzar)
                alAvanzar(actual, total);
        });
    }
    bool conectar()
    {
        ftp.SetTransferBinary();
        return ftp.OpenConnection(QStringLiteral("127.0.0.1"), servidor.usuario(), servidor.clave(),
                                  servidor.puerto());
    }
    QString remota(const QString &ruta) const { return servidor.local(ruta); }

    cFTP ftp;
    Eventos eventos;
    std::function<void(qint64, qint64)> alAvanzar;
};
