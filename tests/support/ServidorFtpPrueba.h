#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 for one test: Debian's pyftpdlib under /usr/bin/python3, on a free
// port, one user with every right over a private temporary folder. Passive and active data
// connections both work. Started by iniciar(), stopped by detener() or the destructor; matar() ends
// it abruptly, as a server that goes down in the middle of a transfer.
class ServidorFtpPrueba
{
public:
    explicit ServidorFtpPrueba(QString usuario = QStringLiteral("operador"),
                               QString clave = QStringLiteral("Clave-ftp-1"));
    ~ServidorFtpPrueba();
    ServidorFtpPrueba(const ServidorFtpPrueba &) = delete;
    ServidorFtpPrueba &operator=(const ServidorFtpPrueba &) = delete;

    // Bytes per second the data connections opened from now on may move (0: no limit). Any time, also
    // while running.
    bool setLimite(int bytesPorSegundo);
    // Offers only the old LIST listing (MLSD refused as unknown); set before iniciar().
    void setSinMlsd(bool sinMlsd) { m_sinMlsd = sinMlsd; }

    // Lines the listings of "/" give after its real entries, as they are (MLSD and LIST forms): names
    // no file system would hold, or more entries than a folder has. Any time, also while running.
    bool agregaAlListado(const QByteArray &mlsd, const QByteArray &list);

    bool iniciar();
    // For a shared server: empties its root, forgets the entries added to its listings and the limit,
    // and starts it when it is not running (the first test, or after matar), so that each test finds
    // it as new.
    bool preparar();
    void detener();
    void matar();

    QString error() const { return m_error; }
    int puerto() const { return m_puerto; }
    QString usuario() const { return m_usuario; }
    QString clave() const { return m_clave; }
    // The folder the server shows as "/".
    QString raiz() const { return m_raiz; }
    // Path inside the root of a remote path ("/a/b.txt").
    QString local(const QString &remota) const { return m_raiz + remota; }

private:
    QString m_usuario;
    QString m_clave;
    QTemporaryDir m_dir;
    QString m_raiz;
    QProcess m_proceso;
    int m_puerto = 0;
    bool m_sinMlsd = false;
    QString m_error;
};
