#include "ServidorFtpPrueba.h"
#include "ProcesoServidor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace
{

const char *kScript = R"PY(
import os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

usuario, clave, raiz, limite, sin_mlsd, extras = sys.argv[1:7]
autorizador = DummyAuthorizer()
autorizador.add_user(usuario, clave, raiz, perm="elradfmwMT")

# Lines a test puts after the real entries of the root's listings, as they are written.
def agregado(nombre, carpeta):
    ruta = os.path.join(extras, nombre)
    if os.path.realpath(carpeta) != os.path.realpath(raiz) or not os.path.exists(ruta):
        return
    with open(ruta, "rb") as f:
        while True:
            trozo = f.read(65536)
            if not trozo:
                return
            yield trozo

class Sistema(AbstractedFS):
    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
        yield from agregado("agregado.mlsd", basedir)
    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        yield from agregado("agregado.list", basedir)

class Manejador(FTPHandler):
    pass

Manejador.authorizer = autorizador
Manejador.abstracted_fs = Sistema
Manejador.banner = "Servidor de prueba listo."
Manejador.auth_failed_timeout = 0.2
if int(limite) > 0:
    dtp = ThrottledDTPHandler
    dtp.read_limit = int(limite)
    dtp.write_limit = int(limite)
    Manejador.dtp_handler = dtp
if sin_mlsd == "1":
    Manejador.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}

servidor = FTPServer(("127.0.0.1", 0), Manejador)
print("LISTO %d" % servidor.socket.getsockname()[1], flush=True)
hilo = threading.Thread(target=servidor.serve_forever, kwargs={"timeout": 0.2}, daemon=True)
hilo.start()
sys.stdin.read()
servidor.close_all()
)PY";

} // namespace

ServidorFtpPrueba::ServidorFtpPrueba(QString usuario, QString clave)
    : m_usuario(std::move(usuario)), m_clave(std::move(clave))
{
}

ServidorFtpPrueba::~ServidorFtpPrueba()
{
    detener();
}

bool ServidorFtpPrueba::iniciar()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("sin carpeta temporal");
        return false;
    }
    m_raiz = m_dir.filePath(QStringLiteral("raiz"));
    QDir().mkpath(m_raiz);
    QFile script(m_dir.filePath(QStringLiteral("servidor.py")));
    if (!script.open(QIODevice::WriteOnly)) {
        m_error = script.errorString();
        return false;
    }
    script.write(kScript);
    script.close();

    m_puerto =
        ArrancaServidorPython(m_proceso,
                              {script.fileName(), m_usuario, m_clave, m_raiz, QString::number(m_limite),
                               m_sinMlsd ? QStringLiteral("1") : QStringLiteral("0"), m_dir.path()},
                              QStringLiteral("el servidor FTP"), m_error);
    return m_puerto > 0;
}

bool ServidorFtpPrueba::agregaAlListado(const QByteArray &mlsd, const QByteArray &list)
{
    for (const auto &[nombre, datos] :
         {std::pair{"agregado.mlsd", &mlsd}, std::pair{"agregado.list", &list}}) {
        QFile f(m_dir.filePath(QLatin1String(nombre)));
        if (!f.open(QIODevice::WriteOnly) || f.write(*datos) != datos->size())
            return false;
    }
    return true;
}

bool ServidorFtpPrueba::preparar()
{
    for (const char *agregado : {"agregado.mlsd", "agregado.list"})
        QFile::remove(m_dir.filePath(QLatin1String(agregado)));
    if (!m_raiz.isEmpty()) {
        for (const QFileInfo &e : QDir(m_raiz).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot)) {
            const bool borrado = e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively()
                                                             : QFile::remove(e.filePath());
            if (!borrado) {
                m_error = QStringLiteral("no se pudo vaciar ") + e.filePath();
                return false;
            }
        }
    }
    return m_proceso.state() == QProcess::Running || iniciar();
}

void ServidorFtpPrueba::detener()
{
    DetieneServidor(m_proceso);
}

void ServidorFtpPrueba::matar()
{
    if (m_proceso.state() == QProcess::NotRunning)
        return;
    m_proceso.kill();
    m_proceso.waitForFinished(3000);
}
