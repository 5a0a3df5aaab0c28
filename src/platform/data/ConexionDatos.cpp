#include "ConexionDatos.h"

#include "ArchivoAtomico.h"
#include "Dialogos.h"
#include "ErroresNativos.h"
#include "InstallationSettings.h"
#include "LecturaSentencias.h"
#include "LimitesSqlServer.h"
#include "MotorDatos.h"
#include "MotorOdbc.h"
#include "MotorSqlite.h"
#include "SqliteFunctions.h"
#include "TextoConexion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>

using namespace ErroresNativos;
using ReglasSqlServer::Remitente;

// The process-wide connections declared with the other process values in Globales.h.
ConexionDatos gConexion(QStringLiteral("principal"));
ConexionDatos gConexionEstadisticas(QStringLiteral("estadisticas"));

namespace
{

const QString kOrigen = QStringLiteral("ConexionDatos");
const QString kConsultaVacia = QStringLiteral("El texto de la consulta está vacío.");
const QString kVariasInstrucciones = QStringLiteral(
    "La consulta trae más de una instrucción y una lectura de filas admite una sola; no se ejecutó nada.");

// Driver names and TDS version are installation settings (DriverOdbcSqlServer, VersionTds,
// DriverOdbcOracle).
QString valorInstalacion(const QString &clave, const QString &defecto)
{
    const QString v = InstallationSettings::text(clave, defecto).trimmed();
    return v.isEmpty() ? defecto : v;
}

FalloMotor Fallo(long numero, const QString &descripcion, long nativo = 0)
{
    FalloMotor f;
    f.numero = numero;
    f.nativo = nativo;
    f.descripcion = descripcion;
    return f;
}

QString QuitarWhere(const QString &condicion)
{
    QString c = condicion.trimmed();
    if (c.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
        c = c.mid(6).trimmed();
    return c;
}

QVariant ValorClave(const QString &valor, int tipoClave)
{
    // 8 is a text key; the others are numbers (the suite passes 8 everywhere).
    if (tipoClave != 8)
        if (const auto n = LeerNumero(valor))
            return QVariant(*n);
    return QVariant(valor);
}

// FreeTDS checks the server's certificate only as its configuration file says: the connection's
// own file, in the installation's owner-only folder, is the one FreeTDS reads (FREETDSCONF).
bool PrepararFreeTds(const QString &configuracion, QString *error)
{
    const QString ruta = QDir(InstallationSettings::configDir()).filePath(QStringLiteral("freetds.conf"));
    if (configuracion.isEmpty()) {
        if (qEnvironmentVariable("FREETDSCONF") == ruta)
            qunsetenv("FREETDSCONF");
        return true;
    }
    QString motivo;
    if (!QDir().mkpath(InstallationSettings::configDir()) ||
        !GrabaArchivoAtomico(ruta, configuracion.toUtf8(), &motivo,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("No se pudo preparar la conexión cifrada con el servidor: %1").arg(motivo);
        return false;
    }
    qputenv("FREETDSCONF", QFile::encodeName(ruta));
    return true;
}

} // namespace

struct ConexionDatos::Datos final : EnlaceRecordset {
    QString instancia;
    QString servidor, base, usuario, clave, atributo;
    QString cadenaVisible; // connection text without the password
    QString cadenaDada;    // the connection text ConectarBase was given, for the reading connection
    std::unique_ptr<MotorDatos> motor;
    std::unique_ptr<ConexionDatos> paraLectura; // ConexionLectura, once asked for
    ConexionAdo ado;
    LecturaSentencias lectura; // texts already split and counted
    // The query time-out FreeTDS's configuration file holds for this connection; -1 when FreeTDS does
    // not serve it.
    int segundosFreeTds = -1;
    // Whether the connection's unit of work is open (ConexionDatos::m_unidadAbierta).
    const bool *unidadAbierta = nullptr;
    // The columns of the tables CamposDeTabla read in this session, by upper-cased name.
    QHash<QString, QStringList> campos;
    // The reads AnticiparLecturas made, until AbrirRecordset takes them.
    struct Anticipada {
        QString sql;
        QVariantList parametros;
        std::unique_ptr<Recordset> filas;
    };
    std::vector<Anticipada> anticipadas;

    MotorDatos *motorAbierto() override
    {
        // A recordset's write after a loss goes through a new connection; within a cut unit of work, or
        // when none opens, through the lost one, whose failure says what happened.
        FalloMotor fallo;
        if (motor && motor->perdida())
            reconectar(true, &fallo);
        return motor.get();
    }
    void limpiarErrores() override { ado.Errors.Clear(); }
    ErrorSistema registrar(const FalloMotor &f) override
    {
        const FalloMotor dicho = conUnidad(f);
        agregarError(dicho.numero, dicho.nativo, dicho.descripcion, dicho.estado);
        return ErrorSistema(dicho.numero, dicho.descripcion, kOrigen, dicho.nativo);
    }

    // A failure that lost the connection in the middle of the unit of work says that nothing of the
    // unit was written (the server undoes it when its session goes).
    FalloMotor conUnidad(FalloMotor f) const
    {
        if (f.estado == u"08S01" && unidadAbierta && *unidadAbierta &&
            !f.descripcion.contains(UnidadCortada()))
            f.descripcion += u' ' + UnidadCortada();
        return f;
    }

    // Opens the engine the settings and `cadena` name (sets the text that may be shown); none, with
    // *fallo in the operator's words, when it cannot.
    std::unique_ptr<MotorDatos> abrirMotor(const QString &cadena, FalloMotor *fallo);

    // After the connection was lost, a new one with the same settings, unless a unit of work was cut
    // by the loss (its statements fail until it is closed: none of them may run outside it) or
    // `permitida` is false (the unit's own closing statements: the server undid it already).
    bool reconectar(bool permitida, FalloMotor *fallo)
    {
        if (!permitida || (unidadAbierta && *unidadAbierta)) {
            *fallo = Fallo(kErrorConexion, UnidadCortada());
            fallo->estado = QStringLiteral("08S01");
            return false;
        }
        FalloMotor propio;
        std::unique_ptr<MotorDatos> nuevo = abrirMotor(cadenaDada, &propio);
        if (!nuevo) {
            *fallo = Fallo(kErrorConexion,
                           QStringLiteral("Se perdió la conexión con el servidor de la base de datos y no se "
                                          "pudo volver a conectar: %1")
                               .arg(propio.descripcion),
                           propio.nativo);
            fallo->estado = QStringLiteral("08S01");
            return false;
        }
        // The lost engine's statements go with it; the new one gets the session's settings before its
        // first statement.
        motor = std::move(nuevo);
        return true;
    }

    void agregarError(long numero, long nativo, const QString &descripcion, const QString &estado = {})
    {
        ErrorConexion e;
        e.Number = numero;
        e.NativeError = nativo;
        e.Description = descripcion;
        e.Source = kOrigen;
        e.SQLState = estado;
        ado.Errors.Append(e);
        if (EsRestriccion(nativo)) {
            // As SQL Server does, the failed statement is followed by its own notice.
            ErrorConexion fin;
            fin.Number = numero;
            fin.NativeError = 3621;
            fin.Description = QStringLiteral("Se terminó la instrucción.");
            fin.Source = kOrigen;
            fin.SQLState = QStringLiteral("01000");
            ado.Errors.Append(fin);
        }
    }

    // The engine, with the connection's settings applied, for sending `sql`; none, with *fallo, when
    // the connection is closed, was lost and cannot be opened again (see reconectar), or is still busy
    // with another statement's rows.
    MotorDatos *motorPara(const QString &sql, FalloMotor *fallo, bool reconectable = true)
    {
        if (!motor) {
            *fallo =
                Fallo(kObjetoCerrado, QStringLiteral("La conexión con la base de datos no está abierta."));
            return nullptr;
        }
        if (motor->perdida() && !reconectar(reconectable, fallo))
            return nullptr;
        if (!UnResultadoALaVez(*motor, sql, fallo))
            return nullptr;
        aplicarAjustes();
        return motor.get();
    }

    // The connection's command time-out and isolation level, for the next statement. FreeTDS's file
    // holds the time-out in force too: the start-up raises it once connected, and a connection opened
    // later (the reading one, a reconnection) starts from the file. Each statement carries its own
    // time-out anyway; a file that cannot be written keeps the old figure.
    void aplicarAjustes()
    {
        motor->ajustar(ado.CommandTimeout, ado.IsolationLevel);
        if (segundosFreeTds < 0 || segundosFreeTds == ado.CommandTimeout)
            return;
        segundosFreeTds = ado.CommandTimeout;
        QString error;
        PrepararFreeTds(TextoConexion::ConfiguracionFreeTds(ajustes()), &error);
    }

    // Ejecutar, for the program, or (with `paso`) the statement of the connection's unit of work.
    bool ejecutar(const QString &sql, long *filasAfectadas, const QVariantList &parametros,
                  std::optional<PasoUnidad> paso = std::nullopt);

    // The same, raising the failure.
    MotorDatos &exigirMotor(const QString &sql)
    {
        FalloMotor fallo;
        MotorDatos *m = motorPara(sql, &fallo);
        if (!m)
            throw registrar(fallo);
        return *m;
    }

    TextoConexion::Ajustes ajustes() const
    {
        TextoConexion::Ajustes a;
        a.servidor = servidor;
        a.base = base;
        a.usuario = usuario;
        a.clave = clave;
        a.driverSqlServer = valorInstalacion(QStringLiteral("DriverOdbcSqlServer"), a.driverSqlServer);
        a.versionTds = valorInstalacion(QStringLiteral("VersionTds"), a.versionTds);
        a.driverOracle = valorInstalacion(QStringLiteral("DriverOdbcOracle"), a.driverOracle);
        // An unchecked certificate or clear text only when the installation asks for it in so many words.
        a.cifrado = TextoConexion::CifradoDe(valorInstalacion(QStringLiteral("CifradoSqlServer"), QString()));
        a.archivoCa = valorInstalacion(QStringLiteral("CertificadosSqlServer"), QString());
        a.segundosConsulta = ado.CommandTimeout;
        return a;
    }
};

bool ConexionDatos::Datos::ejecutar(const QString &sql, long *filasAfectadas, const QVariantList &parametros,
                                    std::optional<PasoUnidad> paso)
{
    ado.Errors.Clear();
    long total = 0;
    const auto terminar = [&](bool ok) {
        if (filasAfectadas)
            *filasAfectadas = total;
        return ok;
    };
    if (!motor) {
        agregarError(kObjetoCerrado, 0, QStringLiteral("La conexión con la base de datos no está abierta."));
        return terminar(false);
    }
    const Remitente remitente = paso ? Remitente::Unidad : Remitente::Programa;
    // A lost connection opens again for a statement outside a unit and for the BEGIN of a new one;
    // never for the closing statements of a unit the loss cut (the server undid it already).
    const bool reconectable = !paso || *paso == PasoUnidad::Inicio;
    FalloMotor fallo;
    MotorDatos *disponible = motorPara(sql, &fallo, reconectable);
    if (!disponible) {
        registrar(fallo);
        return terminar(false);
    }
    MotorDatos &m = *disponible;
    // A statement the server received and failed. A COMMIT whose answer the loss of the connection
    // took away may have been committed or not: the operator is told so, not that it was undone.
    const auto fallaEnElServidor = [&] {
        if (paso == PasoUnidad::Confirmacion && fallo.estado == u"08S01")
            agregarError(fallo.numero, fallo.nativo, ConfirmacionIncierta(), fallo.estado);
        else
            registrar(fallo);
        return terminar(false);
    };
    // A copy (shared data): the batch keeps its reading whatever the cache does meanwhile.
    const LecturaSentencias::Lote lote = lectura.Dividir(sql);
    const QStringList &sentencias = lote.sentencias;
    if (m.loteEntero(sentencias)) {
        const std::optional<QString> texto = m.paraMotor(sql, remitente, &fallo);
        if (!texto) {
            registrar(fallo);
            return terminar(false);
        }
        return m.ejecutar(*texto, parametros, &total, &fallo) ? terminar(true) : fallaEnElServidor();
    }
    // Every statement of the batch as the target reads it before the first one runs: a refused
    // statement leaves the batch undone rather than half done.
    QStringList textos;
    for (const QString &sentencia : sentencias) {
        const std::optional<QString> texto = m.paraMotor(sentencia, remitente, &fallo);
        if (!texto) {
            registrar(fallo);
            return terminar(false);
        }
        textos << *texto;
    }
    int usado = 0;
    for (int i = 0; i < sentencias.size(); ++i) {
        const int marcas = lote.marcas[i];
        const QVariantList propios =
            usado == 0 && marcas == parametros.size() ? parametros : parametros.mid(usado, marcas);
        usado += marcas;
        if (!m.ejecutar(textos[i], propios, &total, &fallo))
            return fallaEnElServidor();
    }
    return terminar(true);
}

std::unique_ptr<MotorDatos> ConexionDatos::Datos::abrirMotor(const QString &cadena, FalloMotor *fallo)
{
    TextoConexion::Resultado t = TextoConexion::Armar(ajustes(), cadena);
    if (!t.error.isEmpty()) {
        *fallo = Fallo(kErrorConexion, t.error, t.destino == TextoConexion::Destino::Sqlite ? 4060 : 0);
        return nullptr;
    }
    cadenaVisible = t.visible;
    if (t.destino == TextoConexion::Destino::Sqlite)
        return MotorSqlite::conectar(t.archivo, base, fallo);
    const auto destino = t.destino == TextoConexion::Destino::Oracle       ? MotorOdbc::Servidor::Oracle
                         : t.destino == TextoConexion::Destino::SqliteOdbc ? MotorOdbc::Servidor::Sqlite
                                                                           : MotorOdbc::Servidor::SqlServer;
    QString error;
    if (!PrepararFreeTds(t.configuracionFreeTds, &error)) {
        *fallo = Fallo(kErrorConexion, error);
        return nullptr;
    }
    segundosFreeTds = t.configuracionFreeTds.isEmpty() ? -1 : ado.CommandTimeout;
    std::unique_ptr<MotorDatos> m = MotorOdbc::conectar(t.texto, destino, ado.CommandTimeout, fallo);
    t.texto.fill(u' ');
    if (!m) {
        // A connection text the caller wrote whole says its own encryption: the settings' choices do
        // not apply to it.
        fallo->descripcion =
            t.destino == TextoConexion::Destino::SqlServer
                ? TextoConexion::MensajeDeFalla(ajustes(), fallo->nativo, fallo->descripcion,
                                                cadena.trimmed().isEmpty())
                : QStringLiteral("No se puede conectar con la base de datos \"%1\" del servidor \"%2\": %3")
                      .arg(base, servidor, fallo->descripcion);
    }
    return m;
}

ConexionDatos::ConexionDatos(const QString &nombreInstancia) : d(std::make_unique<Datos>())
{
    d->instancia = nombreInstancia;
    d->unidadAbierta = &m_unidadAbierta;
}

namespace
{

// The live instances, closed when the application object goes away: the process-wide instances
// outlive Qt's own connection registry, which must not be touched after it is gone.
QSet<ConexionDatos *> &Vivas()
{
    // Never destroyed: the process-wide instances leave it during the exit of the process.
    static auto *vivas = new QSet<ConexionDatos *>;
    return *vivas;
}

void CerrarVivas()
{
    // One at a time from the live set: closing one closes its reading connection, which leaves it.
    while (!Vivas().isEmpty()) {
        ConexionDatos *cx = *Vivas().cbegin();
        Vivas().remove(cx);
        cx->Desconectar();
    }
}

} // namespace

ConexionDatos::~ConexionDatos()
{
    Desconectar();
    Vivas().remove(this);
}

bool ConexionDatos::Conectado() const
{
    // A lost connection is still the program's: its next use opens it again (see reconectar), and
    // a caller that stopped here would never reach it.
    return d->motor != nullptr;
}

ConexionAdo &ConexionDatos::Conexion()
{
    return d->ado;
}

QString ConexionDatos::ServidorBase() const
{
    return d->servidor;
}
void ConexionDatos::setServidorBase(const QString &v)
{
    d->servidor = v;
}
QString ConexionDatos::BaseDatos() const
{
    return d->base;
}
void ConexionDatos::setBaseDatos(const QString &v)
{
    d->base = v;
}
QString ConexionDatos::UsuarioBase() const
{
    return d->usuario;
}
void ConexionDatos::setUsuarioBase(const QString &v)
{
    d->usuario = v;
}
QString ConexionDatos::ClaveBase() const
{
    return d->clave;
}
void ConexionDatos::setClaveBase(const QString &v)
{
    d->clave = v;
}

QString ConexionDatos::AtributoConexion() const
{
    return d->atributo;
}
void ConexionDatos::AsignaAtributoConexion(const QString &v)
{
    d->atributo = v;
}

QString ConexionDatos::CadenaConexion() const
{
    if (!d->cadenaVisible.isEmpty())
        return d->cadenaVisible;
    // Not connected yet: the text the current values would give.
    return TextoConexion::Armar(d->ajustes()).visible;
}

namespace
{

ConexionDatos::PedidoDatos &PedidoInstalado()
{
    static ConexionDatos::PedidoDatos pedido;
    return pedido;
}

} // namespace

void ConexionDatos::FijarPedidoDatos(PedidoDatos pedido)
{
    PedidoInstalado() = std::move(pedido);
}

const ConexionDatos::PedidoDatos &ConexionDatos::PedidoDatosActual()
{
    return PedidoInstalado();
}

bool ConexionDatos::ConectarBase(bool pedirDatos, int modo, const QString &cadena, bool flag,
                                 bool mostrarErrores)
{
    Q_UNUSED(modo)
    Q_UNUSED(flag)
    Desconectar();
    if (pedirDatos && PedidoInstalado()) {
        // A copy: the asker may install another one while it runs.
        const PedidoDatos pedido = PedidoInstalado();
        if (!pedido(*this)) {
            d->ado.Errors.Clear();
            return false;
        }
    }
    d->ado.Errors.Clear();
    d->cadenaVisible.clear();
    d->cadenaDada = cadena;

    auto fallar = [&](const FalloMotor &f) {
        d->agregarError(kErrorConexion, f.nativo, f.descripcion);
        if (mostrarErrores)
            dialogs().messageBox(f.descripcion, Botones::OK + Botones::IconoExclamacion,
                                 QStringLiteral("Atencion"));
        return false;
    };

    FalloMotor fallo;
    std::unique_ptr<MotorDatos> motor = d->abrirMotor(cadena, &fallo);
    if (!motor)
        return fallar(fallo);
    d->motor = std::move(motor);
    d->ado.DefaultDatabase = d->base;
    static const bool enganchado = [] {
        qAddPostRoutine(CerrarVivas);
        return true;
    }();
    Q_UNUSED(enganchado)
    Vivas().insert(this);
    return true;
}

void ConexionDatos::Desconectar()
{
    // The reading connection stands for this one: it goes with it.
    d->paraLectura.reset();
    // Statements still open go first: they would keep the file or the session busy.
    d->motor.reset();
    d->campos.clear();
    d->anticipadas.clear();
}

ConexionDatos *ConexionDatos::ConexionLectura(QString *error)
{
    const auto fallar = [&](const QString &motivo) -> ConexionDatos * {
        if (error)
            *error = motivo;
        return nullptr;
    };
    if (!d->motor)
        return fallar(QStringLiteral("La conexión con la base de datos no está abierta."));
    if (!d->paraLectura) {
        auto otra = std::make_unique<ConexionDatos>(d->instancia + QStringLiteral("_lectura"));
        Datos &o = *otra->d;
        o.servidor = d->servidor;
        o.base = d->base;
        o.usuario = d->usuario;
        o.clave = d->clave;
        o.atributo = d->atributo;
        o.ado.CommandTimeout = d->ado.CommandTimeout;
        if (std::unique_ptr<MotorDatos> gemelo = d->motor->gemelo()) {
            o.motor = std::move(gemelo);
            o.cadenaVisible = d->cadenaVisible;
            o.cadenaDada = d->cadenaDada;
            o.ado.DefaultDatabase = d->base;
            Vivas().insert(otra.get());
        } else if (!otra->ConectarBase(false, 3, d->cadenaDada, true, false)) {
            const ColeccionErrores &errores = otra->Conexion().Errors;
            return fallar(errores.isEmpty() ? QStringLiteral("No se pudo abrir la conexión de lectura.")
                                            : errores.Item(0).Description);
        }
        d->paraLectura = std::move(otra);
    }
    ConexionAdo &ado = d->paraLectura->d->ado;
    ado.CommandTimeout = d->ado.CommandTimeout;
    ado.IsolationLevel = d->ado.IsolationLevel;
    return d->paraLectura.get();
}

void ConexionDatos::AbrirRecordset(const QString &sql, Recordset &rs, int cursor, int bloqueo,
                                   const QVariantList &parametros)
{
    rs.Close();
    d->ado.Errors.Clear();
    const bool actualizable = cursor != Cursor::SoloAdelante && bloqueo != Bloqueo::SoloLectura;
    if (!actualizable && !d->anticipadas.empty()) {
        const auto leida = std::find_if(d->anticipadas.begin(), d->anticipadas.end(), [&](const auto &a) {
            return a.sql == sql && a.parametros == parametros;
        });
        if (leida != d->anticipadas.end()) {
            std::swap(rs.d, leida->filas->d);
            d->anticipadas.erase(leida);
            rs.leer();
            return;
        }
    }
    MotorDatos &motor = d->exigirMotor(sql);

    // A read runs one statement: a second one would run unseen inside a query text (batches go
    // through Ejecutar).
    if (sql.trimmed().isEmpty())
        throw d->registrar(Fallo(kErrorProveedor, kConsultaVacia));
    if (!d->lectura.UnaInstruccion(sql))
        throw d->registrar(Fallo(kErrorProveedor, kVariasInstrucciones));
    FalloMotor fallo;
    const std::optional<QString> texto = motor.paraMotor(sql, Remitente::Programa, &fallo);
    if (!texto)
        throw d->registrar(fallo);
    const QString &sqlMotor = *texto;
    const auto lectura = motor.abrir(sqlMotor, parametros, &fallo);
    if (lectura)
        lectura->fijarTexto(sql);
    if (!lectura || !rs.cargar(*lectura, d.get(), actualizable, sqlMotor, &fallo))
        throw d->registrar(fallo);
}

void ConexionDatos::OlvidarLecturas()
{
    d->anticipadas.clear();
}

void ConexionDatos::AnticiparLecturas(const QVector<SentenciaLote> &lecturas)
{
    d->anticipadas.clear();
    if (lecturas.isEmpty() || !d->motor)
        return;
    FalloMotor fallo;
    MotorDatos *m = d->motorPara(lecturas.first().sql, &fallo);
    if (!m) {
        d->ado.Errors.Clear();
        return;
    }
    QStringList textos;
    QVector<QVariantList> valores;
    qsizetype total = 0;
    for (const SentenciaLote &l : lecturas) {
        // A text the read would refuse is not read ahead: its AbrirRecordset says why.
        if (l.sql.trimmed().isEmpty() || !d->lectura.UnaInstruccion(l.sql))
            return;
        const std::optional<QString> texto = m->paraMotor(l.sql, Remitente::Programa, &fallo);
        if (!texto)
            return;
        textos << *texto;
        valores << l.parametros;
        total += l.parametros.size();
    }
    if (total > ChequeoDialecto::kMaxParametros)
        return;
    std::vector<Datos::Anticipada> leidas;
    int fallida = -1;
    const bool ok = m->abrirVarios(
        textos, valores,
        [&](CursorMotor &cursor, int i, FalloMotor *f) {
            auto filas = std::make_unique<Recordset>();
            cursor.fijarTexto(lecturas[i].sql);
            if (!filas->cargar(cursor, d.get(), false, textos[i], f))
                return false;
            leidas.push_back({lecturas[i].sql, lecturas[i].parametros, std::move(filas)});
            return true;
        },
        &fallida, &fallo);
    d->ado.Errors.Clear();
    if (ok)
        d->anticipadas = std::move(leidas);
}

void ConexionDatos::CerrarRecordset(Recordset &rs)
{
    rs.Close();
}

bool ConexionDatos::LeerFilas(const QString &sql, const QVariantList &parametros, LectorFilas &lector,
                              QString *error)
{
    lector.Cerrar();
    lector.m_error.clear();
    d->ado.Errors.Clear();
    const auto fallar = [&](const FalloMotor &dado) {
        const FalloMotor f = d->conUnidad(dado);
        d->agregarError(f.numero, f.nativo, f.descripcion, f.estado);
        lector.m_error = f.descripcion;
        if (error)
            *error = f.descripcion;
        return false;
    };
    if (!d->motor)
        return fallar(
            Fallo(kObjetoCerrado, QStringLiteral("La conexión con la base de datos no está abierta.")));
    if (sql.trimmed().isEmpty())
        return fallar(Fallo(kErrorProveedor, kConsultaVacia));
    if (!d->lectura.UnaInstruccion(sql))
        return fallar(Fallo(kErrorProveedor, kVariasInstrucciones));
    FalloMotor fallo;
    MotorDatos *motor = d->motorPara(sql, &fallo);
    if (!motor)
        return fallar(fallo);
    const std::optional<QString> texto = motor->paraMotor(sql, Remitente::Programa, &fallo);
    if (!texto)
        return fallar(fallo);
    lector.m_cursor = motor->abrir(*texto, parametros, &fallo);
    if (!lector.m_cursor)
        return fallar(fallo);
    lector.m_cursor->fijarTexto(sql);
    return true;
}

QStringList ConexionDatos::CamposDeTabla(const QString &tabla)
{
    if (!d->motor)
        return QStringList();
    // A read of the server's catalogue: a statement like any other.
    FalloMotor fallo;
    if (!d->motorPara(QStringLiteral("(columnas de %1)").arg(tabla), &fallo)) {
        d->ado.Errors.Clear();
        d->registrar(fallo);
        return QStringList();
    }
    // Kept for the session: a document's print asks for the same tables' columns every time, and on a
    // server each read is a round trip.
    const QString clave = tabla.trimmed().toUpper();
    const auto leidos = d->campos.constFind(clave);
    if (leidos != d->campos.cend())
        return *leidos;
    const QStringList campos = d->motor->camposDeTabla(tabla);
    if (!campos.isEmpty())
        d->campos.insert(clave, campos);
    return campos;
}

bool ConexionDatos::LeerCatalogo(QVector<ColumnaCatalogo> &columnas, QString *error,
                                 const QStringList &objetos)
{
    columnas.clear();
    const auto fallar = [&](const QString &motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    if (!d->motor)
        return fallar(QStringLiteral("La conexión con la base de datos no está abierta."));
    FalloMotor perdida;
    if (d->motor->perdida() && !d->reconectar(true, &perdida))
        return fallar(perdida.descripcion);
    // A server's driver without multiple active results refuses a second result on the connection.
    if (d->motor->resultadoPendiente())
        return fallar(QStringLiteral("La conexión tiene otra lectura abierta."));
    d->aplicarAjustes();
    FalloMotor fallo;
    QStringList pedidos;
    for (const QString &o : objetos)
        if (!pedidos.contains(o.toUpper()))
            pedidos.append(o.toUpper());
    std::optional<QVector<ColumnaCatalogo>> leidas = d->motor->catalogo(pedidos, &fallo);
    if (!leidas)
        return fallar(fallo.descripcion);
    columnas = std::move(*leidas);
    return true;
}

bool ConexionDatos::Ejecutar(const QString &sql, long *filasAfectadas, const QVariantList &parametros)
{
    return d->ejecutar(sql, filasAfectadas, parametros);
}

bool ConexionDatos::EjecutarVarias(const QVector<SentenciaLote> &sentencias, int *fallida)
{
    d->ado.Errors.Clear();
    const auto fallar = [&](const FalloMotor &f, int donde) {
        if (fallida)
            *fallida = donde;
        d->registrar(f);
        return false;
    };
    if (fallida)
        *fallida = -1;
    if (sentencias.isEmpty())
        return true;
    FalloMotor fallo;
    MotorDatos *m = d->motorPara(sentencias.first().sql, &fallo);
    if (!m)
        return fallar(fallo, 0);
    QStringList textos;
    for (int i = 0; i < sentencias.size(); ++i) {
        const QString &sql = sentencias[i].sql;
        if (sql.trimmed().isEmpty())
            return fallar(Fallo(kErrorProveedor, kConsultaVacia), i);
        if (!d->lectura.UnaInstruccion(sql))
            return fallar(Fallo(kErrorProveedor, kVariasInstrucciones), i);
        const std::optional<QString> texto = m->paraMotor(sql, Remitente::Programa, &fallo);
        if (!texto)
            return fallar(fallo, i);
        textos << *texto;
    }
    // Requests within SQL Server's limit of parameters; a statement over it goes alone, and is refused
    // there as it would be by itself.
    for (int desde = 0; desde < sentencias.size();) {
        int hasta = desde;
        qsizetype valores = 0;
        QVector<QVariantList> propios;
        while (hasta < sentencias.size() &&
               (hasta == desde ||
                valores + sentencias[hasta].parametros.size() <= ChequeoDialecto::kMaxParametros)) {
            valores += sentencias[hasta].parametros.size();
            propios << sentencias[hasta].parametros;
            ++hasta;
        }
        int donde = 0;
        if (!m->ejecutarVarias(textos.mid(desde, hasta - desde), propios, &donde, &fallo))
            return fallar(fallo, desde + donde);
        desde = hasta;
    }
    return true;
}

bool ConexionDatos::EjecutarDeLaUnidad(PasoUnidad paso)
{
    switch (paso) {
    case PasoUnidad::Inicio:
        return d->ejecutar(QStringLiteral("BEGIN TRANSACTION"), nullptr, {}, paso);
    case PasoUnidad::Confirmacion:
        return d->ejecutar(QStringLiteral("COMMIT TRANSACTION"), nullptr, {}, paso);
    case PasoUnidad::Deshacer:
        break;
    }
    return d->ejecutar(QStringLiteral("ROLLBACK TRANSACTION"), nullptr, {}, paso);
}

bool ConexionDatos::ExisteRegistro(const QString &tabla, const QString &valor, const QString &columnaClave,
                                   Recordset *rs, int tipoClave, const QString &condicion, bool flag)
{
    Q_UNUSED(flag)
    QString sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE ");
    QVariantList params;
    if (!QuitarWhere(condicion).isEmpty()) {
        sql += QuitarWhere(condicion);
    } else {
        sql += columnaClave + QStringLiteral(" = ?");
        params.append(ValorClave(valor, tipoClave));
    }
    if (rs) {
        AbrirRecordset(sql, *rs, Cursor::Dinamico, Bloqueo::Optimista, params);
        return !rs->Eof();
    }
    Recordset propio;
    AbrirRecordset(QStringLiteral("SELECT TOP 1 ") + sql.mid(7), propio, Cursor::SoloAdelante,
                   Bloqueo::SoloLectura, params);
    return !propio.Eof();
}

QVariant ConexionDatos::BuscarValor(const QString &tabla, const QString &valor, const QString &columna,
                                    const QString &columnaClave, int tipoClave, const QString &condicion,
                                    bool flag, bool *encontrado)
{
    Q_UNUSED(flag)
    if (encontrado)
        *encontrado = false;
    QString sql = QStringLiteral("SELECT TOP 1 ") + columna + QStringLiteral(" FROM ") + tabla +
                  QStringLiteral(" WHERE ") + columnaClave + QStringLiteral(" = ?");
    QString extra = QuitarWhere(condicion);
    if (extra.startsWith(QLatin1String("AND "), Qt::CaseInsensitive))
        extra = extra.mid(4).trimmed();
    if (!extra.isEmpty())
        sql += QStringLiteral(" AND (") + extra + u')';
    Recordset rs;
    AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {ValorClave(valor, tipoClave)});
    if (rs.Eof())
        return QString();
    if (encontrado)
        *encontrado = true;
    return rs.Valor(0);
}

QString ConexionDatos::ValorSQL(const QVariant &valor, const QString &marcador) const
{
    const bool numero = marcador == u"@";
    if (numero) {
        if (!valor.isValid() || valor.isNull())
            return QStringLiteral("NULL");
        switch (valor.metaType().id()) {
        case QMetaType::Bool:
            return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return QString::number(valor.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return TextoNumero(valor.toDouble());
        default:
            break;
        }
        const QString texto = valor.toString();
        if (texto.trimmed().isEmpty())
            return QStringLiteral("NULL");
        const auto n = LeerNumero(texto);
        if (!n)
            throw ErrorSistema(kTipoNoCoincide,
                               QStringLiteral("No coinciden los tipos: \"%1\" no es un número.").arg(texto),
                               kOrigen);
        return TextoNumero(*n);
    }
    if (valor.metaType().id() == QMetaType::QDate)
        return LiteralFecha(valor.toDate());
    if (valor.metaType().id() == QMetaType::QDateTime)
        return LiteralFechaHora(valor.toDateTime());
    QString s = (valor.isValid() && !valor.isNull()) ? valor.toString() : QString();
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString ConexionDatos::LiteralFecha(const QDate &fecha) const
{
    if (!fecha.isValid())
        return QStringLiteral("NULL");
    if (d->motor)
        return d->motor->literalFecha(fecha);
    return u'\'' + SqliteFunctions::TextoFecha(fecha) + u'\'';
}

QString ConexionDatos::LiteralFechaHora(const QDateTime &fechaHora) const
{
    if (!fechaHora.isValid())
        return QStringLiteral("NULL");
    if (d->motor)
        return d->motor->literalFechaHora(fechaHora);
    return u'\'' + SqliteFunctions::TextoFechaHora(fechaHora) + u'\'';
}
