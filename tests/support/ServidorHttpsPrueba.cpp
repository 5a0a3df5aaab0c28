#include "ServidorHttpsPrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace
{

const char *kServidor = R"PY(
import http.server, json, os, ssl, sys
carpeta, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]

def leer(nombre, defecto):
    ruta = os.path.join(carpeta, nombre)
    if os.path.exists(ruta):
        with open(ruta, 'rb') as f:
            return f.read()
    return defecto

class Receptor(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def do_POST(self):
        largo = int(self.headers.get('Content-Length', '0'))
        cuerpo = self.rfile.read(largo)
        n = len([f for f in os.listdir(carpeta) if f.startswith('pet_') and f.endswith('.json')])
        base = os.path.join(carpeta, 'pet_%04d' % n)
        with open(base + '.bin', 'wb') as f:
            f.write(cuerpo)
        datos = {'metodo': self.command, 'ruta': self.path,
                 'cabeceras': {k.lower(): v for k, v in self.headers.items()}}
        with open(base + '.tmp', 'w') as f:
            json.dump(datos, f)
        os.rename(base + '.tmp', base + '.json')
        estado = int(leer('estado', b'200'))
        respuesta = leer('respuesta', b'OK')
        self.send_response(estado)
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(respuesta)))
        self.end_headers()
        self.wfile.write(respuesta)
    def log_message(self, *args):
        pass

servidor = http.server.HTTPServer(('127.0.0.1', 0), Receptor)
contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexto.load_cert_chain(cert, key)
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
with open(os.path.join(carpeta, 'puerto.tmp'), 'w') as f:
    f.write(str(servidor.server_address[1]))
os.rename(os.path.join(carpeta, 'puerto.tmp'), os.path.join(carpeta, 'puerto'))
servidor.serve_forever()
)PY";

bool Graba(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
        return false;
    f.close();
    QFile::remove(ruta);
    return QFile::rename(ruta + QStringLiteral(".tmp"), ruta);
}

} // namespace

bool ServidorHttpsPrueba::ejecuta(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

ServidorHttpsPrueba::ServidorHttpsPrueba()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString ssl = QStringLiteral("openssl");
    const QStringList ca = {"req",
                            "-x509",
                            "-newkey",
                            "rsa:2048",
                            "-nodes",
                            "-days",
                            "2",
                            "-keyout",
                            "ca.key",
                            "-out",
                            "ca.pem",
                            "-subj",
                            "/CN=Autoridad de prueba",
                            "-addext",
                            "basicConstraints=critical,CA:TRUE",
                            "-addext",
                            "keyUsage=critical,keyCertSign,cRLSign"};
    QStringList ajena = ca;
    ajena.replaceInStrings(QStringLiteral("ca.key"), QStringLiteral("ajena.key"));
    ajena.replaceInStrings(QStringLiteral("ca.pem"), QStringLiteral("ajena.pem"));
    if (!Graba(m_dir.filePath("ext.cnf"), "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                          "basicConstraints=CA:FALSE\n"
                                          "keyUsage=digitalSignature,keyEncipherment\n"
                                          "extendedKeyUsage=serverAuth\n") ||
        !Graba(m_dir.filePath("servidor.py"), kServidor)) {
        m_error = QStringLiteral("cannot write the server files");
        return;
    }
    if (!ejecuta(ssl, ca) || !ejecuta(ssl, ajena) ||
        !ejecuta(ssl, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr",
                       "-subj", "/CN=localhost"}) ||
        !ejecuta(ssl, {"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                       "-CAcreateserial", "-days", "2", "-out", "srv.pem", "-extfile", "ext.cnf"}))
        return;

    QDir().mkpath(m_dir.filePath("datos"));
    m_proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proceso.start(QStringLiteral("/usr/bin/python3"),
                    {m_dir.filePath("servidor.py"), m_dir.filePath("datos"), m_dir.filePath("srv.pem"),
                     m_dir.filePath("srv.key")});
    QElapsedTimer reloj;
    reloj.start();
    QFile archivoPuerto(m_dir.filePath("datos/puerto"));
    while (!archivoPuerto.exists() && reloj.elapsed() < 20000 && m_proceso.state() != QProcess::NotRunning)
        QThread::msleep(20);
    if (!archivoPuerto.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the HTTPS test server did not start");
        return;
    }
    m_puerto = archivoPuerto.readAll().trimmed().toInt();
}

ServidorHttpsPrueba::~ServidorHttpsPrueba()
{
    if (m_proceso.state() != QProcess::NotRunning) {
        m_proceso.terminate();
        if (!m_proceso.waitForFinished(5000)) {
            m_proceso.kill();
            m_proceso.waitForFinished(5000);
        }
    }
}

void ServidorHttpsPrueba::responder(int estado, const QByteArray &cuerpo)
{
    Graba(m_dir.filePath("datos/estado"), QByteArray::number(estado));
    Graba(m_dir.filePath("datos/respuesta"), cuerpo);
}

QList<ServidorHttpsPrueba::Peticion> ServidorHttpsPrueba::peticiones() const
{
    QList<Peticion> lista;
    for (int n = 0;; ++n) {
        const QString base = m_dir.filePath(QStringLiteral("datos/pet_%1").arg(n, 4, 10, QLatin1Char('0')));
        QFile json(base + QStringLiteral(".json"));
        if (!json.open(QIODevice::ReadOnly))
            break;
        const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
        Peticion p;
        p.metodo = o.value("metodo").toString();
        p.ruta = o.value("ruta").toString().toLatin1();
        const QJsonObject c = o.value("cabeceras").toObject();
        for (auto it = c.begin(); it != c.end(); ++it)
            p.cabeceras.insert(it.key(), it.value().toString());
        QFile cuerpo(base + QStringLiteral(".bin"));
        if (cuerpo.open(QIODevice::ReadOnly))
            p.cuerpo = cuerpo.readAll();
        lista.append(p);
    }
    return lista;
}
