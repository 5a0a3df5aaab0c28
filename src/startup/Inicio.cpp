#include "Inicio.h"

#include "ArchivoIni.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Dll_Display.h"
#include "ErrorReporter.h"
#include "EsquemaEmpresa.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Lbf_CtrlDisplay.h"
#include "MotorReportes.h"
#include "NumeroTexto.h"
#include "RegistrosBase.h"
#include "StepRunner.h"
#include "Utilidades.h"
#include "ValidaUsuario.h"
#include "VariablesGlobales.h"
#include "frmAcceso.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <cmath>
#include <memory>

double gFlatToolbars = 1;
QString gArchivoAyuda;

namespace
{

std::function<void(const QString &)> &PreparacionConsultas()
{
    static std::function<void(const QString &)> preparacion;
    return preparacion;
}

// The start-up leaves: the program must end (the notice window is already closed).
struct FinPrograma {
};

// The "TimeOut" setting read the way the suite reads numbers: the number at the start of the text
// ("45 seg" is 45), rounded halves to even; nullopt when it is beyond what the time-out can hold.
std::optional<int> EnteroDeTexto(const QString &texto)
{
    const long long redondeado = RedondeoPar(NumeroInicial(texto));
    if (redondeado > 32767 || redondeado < -32768)
        return std::nullopt;
    return int(redondeado);
}

// The time-out key is written back with 0 only when it is missing or holds a plain zero: a text the
// start-up could not read (a failed read, words) is another program's setting and stays as it is.
bool TimeOutSinValor(const QString &texto)
{
    if (texto == QLatin1String(" "))
        return true;
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok && v == 0.0;
}

// A value placed in a connection text: braced when it could end the value or start another one.
QString ValorConexion(const QString &valor)
{
    static const QString especiales = QStringLiteral(";{}");
    bool braces = valor != valor.trimmed();
    for (const QChar c : valor)
        if (especiales.contains(c))
            braces = true;
    if (!braces)
        return valor;
    QString v = valor;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// Connection text of an Oracle database through ODBC; every value braced where it could end itself.
QString CadenaOracle(const QString &base, const QString &usuario, const QString &password)
{
    const QString driver =
        InstallationSettings::text(QStringLiteral("DriverOdbcOracle"), QStringLiteral("Oracle")).trimmed();
    return QStringLiteral("DRIVER={") + driver + QStringLiteral("};DBQ=") + ValorConexion(base) +
           QStringLiteral(";UID=") + ValorConexion(usuario) + QStringLiteral(";PWD=") +
           ValorConexion(password) + QLatin1Char(';');
}

// A failure that ends the start-up: the notice window closes and the operator learns why before the
// program ends (connection texts and passwords masked).
[[noreturn]] void TerminaPorFalla(const ErrorSistema &error)
{
    gCartel.CartelCerrar();
    MsgBox(QStringLiteral("No se pudo iniciar la aplicacion.\r\n(") + QString::number(error.Numero) +
               QStringLiteral(") ") + OcultaSecretos(error.Descripcion),
           Botones::IconoCritico, QStringLiteral("Atencion!"));
    throw FinPrograma{};
}

// Runs one step of the start-up: an invalid-call failure (5) lets it go on, any other ends it.
void Paso(const std::function<void()> &paso)
{
    const auto error = StepRunner::intenta(paso);
    if (!error || error->Numero == 5)
        return;
    TerminaPorFalla(*error);
}

// The command line built from the station's database section of the INI file.
QString LineaDesdeIni()
{
    const QString seccion = gInfoEstacion.NombreEquipo().toUpper() + QLatin1Char('|') +
                            gInfoEstacion.UsuarioSistema().toUpper() + QStringLiteral("BaseDeDatos");
    const QString ini = QStringLiteral("TQ512hv.INI");
    auto lee = [&](const char *clave) {
        return gArchivoIni.LeeIni(ini, seccion, QLatin1String(clave), QString());
    };
    auto sinBarras = [](QString v) { return v.remove(QLatin1Char('|')); };
    const QString servidor = sinBarras(lee("Servidor"));
    const QString base = sinBarras(lee("DbName"));
    const QString usuarioGuardado = lee("Usuario");
    const QString claveGuardada = lee("UserPassWord");
    const QString usuario = sinBarras(usuarioGuardado.isEmpty() ? QStringLiteral("Selvane")
                                                                : gUtilidades.Desencripta(usuarioGuardado));
    const QString clave =
        sinBarras(claveGuardada.isEmpty() ? ClaveIniDefecto() : gUtilidades.Desencripta(claveGuardada));
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + clave +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;orvo@");
}

// The data layer asks for the connection data when the command line does not say where to connect:
// the login window, filled with what is known. The typed server and database are the connection's;
// the typed user and password are the user's (the window sets them), so the user check that follows
// needs no second window when they are right.
bool PideDatosConexion(ConexionDatos &conexion)
{
    frmAcceso ventana;
    ventana.TxtDbName->setText(conexion.BaseDatos());
    ventana.TxtServidor->setText(conexion.ServidorBase());
    ventana.TxtUserId->setText(gUsuario);
    ventana.TxtUserPassword->setText(gPassword);
    ventana.CboPlataformaDB->setCurrentIndex(0);
    ventana.MostrarModal();
    if (!ventana.Aceptar)
        return false;
    conexion.setBaseDatos(ventana.TxtDbName->text().trimmed());
    conexion.setServidorBase(NombreServidor(ventana.TxtServidor->text().trimmed()));
    return true;
}

// Steps 9 to 12: the main connection on a database and server, then the statistics connection,
// the time-out and the read-uncommitted isolation level. False when it could not be opened.
bool AbreConexionPrincipal(const QString &base, const QString &servidor, bool pedirDatos, int modo,
                           const QString &cadenaConexion)
{
    Paso([&] {
        if (gConexion.Conectado())
            gConexion.Desconectar();
        gConexion.setBaseDatos(base);
        gConexion.setUsuarioBase(UsuarioLoginBase());
        gConexion.setClaveBase(ClaveLoginBase());
        gConexion.setServidorBase(NombreServidor(servidor));
        // The statements' time-out is read from the statistics database once connected; until then the
        // connection waits what the installation says.
        gConexion.Conexion().CommandTimeout = SegundosEsperaConexion();
    });
    // The data layer shows why a connection cannot be opened; a failure raised on the way (of any
    // number) is shown here, as the program ends without a connection.
    const auto error =
        StepRunner::intenta([&] { gConexion.ConectarBase(pedirDatos, modo, cadenaConexion, true, true); });
    if (error && (error->Numero != 5 || !gConexion.Conectado()))
        TerminaPorFalla(*error);
    if (!gConexion.Conectado())
        return false;
    Paso([] { ConectarEstadisticas(); });
    Paso([] {
        gConexion.Conexion().CommandTimeout = gTimeOut;
        gConexion.Conexion().IsolationLevel = 256; // read uncommitted
    });
    return true;
}

// Steps 13 to 18: the check of the database's tables, logon text, report folder, lookup set-up and the
// global settings of the database.
void PreparaBaseDatos(const QString &carpeta)
{
    if (gConexion.BaseDatos().isEmpty())
        return;
    // The operator learns here, once per database, what it lacks of what the program reads and
    // writes, rather than from an error in the middle of a report; the rest works as usual.
    Paso([] { EsquemaEmpresa::ChequearBase(gConexion); });
    Paso([] {
        gCadenaDSN = QStringLiteral("DSN=") + gConexion.BaseDatos() + QStringLiteral("; UID=") +
                     gConexion.UsuarioBase() + QStringLiteral("; PWD=") + gConexion.ClaveBase();
    });
    Paso([&] {
        gMotorReportes.setCarpetaReportes(carpeta);
        gConexion.Conexion().DefaultDatabase = gConexion.BaseDatos();
    });
    // The lookup definitions and column widths are the user's own files: in the per-user working
    // folder, never beside the program (which may be read-only, and where another user could plant
    // SQL in a definition).
    Paso([] {
        if (PreparacionConsultas())
            PreparacionConsultas()(CarpetaUsuario());
    });
    Paso([] { gConexion.Conexion().DefaultDatabase = gConexion.BaseDatos(); });
    if (!gConexion.BaseDatos().isEmpty())
        Paso([&] { CargarVariablesGlobales(carpeta); });
}

// The user check: an error inside it never counts as a pass; an invalid call counts as a failed
// check, any other failure ends the program.
bool UsuarioValido()
{
    bool valido = false;
    const auto error = StepRunner::intenta([&] { valido = ValidaUsuario(gUsuario, gPassword); });
    if (!error)
        return valido;
    if (error->Numero == 5)
        return false;
    TerminaPorFalla(*error);
}

void AvisoUsuarioIncorrecto()
{
    MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"),
           Botones::IconoCritico, QStringLiteral("Atencion!"));
}

// Step 20: at most three attempts in the login window, however often the database changes between
// them. False when the program must end.
bool IntentosDeIngreso(int modo, const QString &cadenaConexion, const QString &carpeta)
{
    constexpr int kIntentos = 3;
    std::unique_ptr<frmAcceso> ventana;
    AvisoUsuarioIncorrecto();
    for (int intento = 1; intento <= kIntentos; ++intento) {
        if (!ventana)
            ventana = std::make_unique<frmAcceso>();
        ventana->TxtDbName->setText(gConexion.BaseDatos());
        ventana->TxtServidor->setText(gConexion.ServidorBase());
        ventana->TxtUserId->setText(gUsuario);
        ventana->TxtUserPassword->setText(gPassword);
        ventana->CboPlataformaDB->setCurrentIndex(0);
        ventana->MostrarModal();

        if (!ventana->Aceptar) {
            gCartel.CartelCerrar();
            return false;
        }
        if (UsuarioValido()) {
            const QString base = ventana->TxtDbName->text();
            const QString servidor = ventana->TxtServidor->text();
            if (base.compare(gConexion.BaseDatos(), Qt::CaseInsensitive) == 0 &&
                servidor.compare(gConexion.ServidorBase(), Qt::CaseInsensitive) == 0)
                return true;
            // Another database: reconnect there, load its settings and check the user again. The
            // operator has just typed the connection data in this window: it is asked for again only
            // when the server was left blank.
            const bool pedirDatos = servidor.trimmed().isEmpty();
            if (!AbreConexionPrincipal(base, servidor, pedirDatos, modo, cadenaConexion)) {
                gCartel.CartelCerrar();
                return false;
            }
            PreparaBaseDatos(carpeta);
            if (UsuarioValido())
                return true;
            if (intento < kIntentos)
                AvisoUsuarioIncorrecto();
            continue;
        }
        MsgBox(QStringLiteral("Usuario o Clave incorrecta"), Botones::IconoInformacion,
               QStringLiteral("Atencion"));
        Paso([] {
            RegistrarAccion(QString(), QString(), QStringLiteral("0"), true, false, false,
                            QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
        });
    }
    MsgBox(QStringLiteral(
               "Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"),
           Botones::IconoCritico, QStringLiteral("Atencion!"));
    gCartel.CartelCerrar();
    return false;
}

} // namespace

void FijarPreparacionConsultas(std::function<void(const QString &)> preparacion)
{
    PreparacionConsultas() = std::move(preparacion);
}

QString NombreServidor(const QString &servidor)
{
    // An embedded database names a folder, not a host.
    if (servidor.trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return servidor;
    QString nombre = servidor;
    const int barra = int(nombre.indexOf(QLatin1Char('/')));
    if (barra >= 0)
        nombre = nombre.mid(barra + 1);
    const int dosPuntos = int(nombre.indexOf(QLatin1Char(':')));
    if (dosPuntos >= 0)
        nombre = nombre.left(dosPuntos);
    return nombre;
}

int SegundosEsperaConexion()
{
    bool ok = false;
    const int s = InstallationSettings::text(QStringLiteral("TiempoEsperaConexion")).trimmed().toInt(&ok);
    return ok && s > 0 ? s : 30;
}

void ConectarEstadisticas()
{
    auto paso = StepRunner::saltando(QStringLiteral("ConectarEstadisticas"));
    gTimeOut = 90;
    paso([] { gConexionEstadisticas.Conexion().CommandTimeout = SegundosEsperaConexion(); });
    paso([] {
        if (gConexionEstadisticas.Conectado())
            gConexionEstadisticas.Desconectar();
    });
    paso([] {
        gConexionEstadisticas.AsignaAtributoConexion(gConexion.AtributoConexion());
        gConexionEstadisticas.setServidorBase(gConexion.ServidorBase());
        gConexionEstadisticas.setBaseDatos(QStringLiteral("SV_ESTADISTICAS"));
        gConexionEstadisticas.setUsuarioBase(UsuarioLoginEstadisticas());
        gConexionEstadisticas.setClaveBase(ClaveLoginEstadisticas());
    });
    paso([] { gConexionEstadisticas.ConectarBase(false, 3, QString(), true, false); });
    paso([] {
        if (!gConexionEstadisticas.Conectado())
            return;
        gConexionEstadisticas.Conexion().DefaultDatabase = QStringLiteral("SV_ESTADISTICAS");
        const QString texto = CfgSV(QStringLiteral("TimeOut"));
        const std::optional<int> valor = EnteroDeTexto(texto);
        if (!valor)
            return; // too large for the time-out: it stays 90
        gTimeOut = *valor;
        if (gTimeOut == 0 && TimeOutSinValor(texto))
            GrabaCfgSV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    });
    if (gTimeOut == 0)
        gTimeOut = 90;
}

bool IniciarAplicacion(bool usarIniSinComando, const QString &lineaComando, QString &cadenaConexion, int modo)
{
    // The installation's settings hold the database logins: a file others can read is refused, as the
    // key file is, and the operator is told how to fix it.
    if (const std::optional<QString> problema = InstallationSettings::problemaPermisos()) {
        MsgBox(problema.value(), Botones::IconoCritico, QStringLiteral("Atencion!"));
        return false;
    }
    if (!ConexionDatos::PedidoDatosActual())
        ConexionDatos::FijarPedidoDatos(PideDatosConexion);
    try {
        Paso([] {
            gCartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
            bool cancelado = false;
            gCartel.CartelMostrar(cancelado, QVariant(QStringLiteral("Iniciando Aplicacion")),
                                  QVariant(QString::fromUtf8(kTituloPrograma)),
                                  QVariant(QStringLiteral("Espere por favor")));
        });
        const QString carpeta = CarpetaPrograma();
        gArchivoAyuda = carpeta + QStringLiteral("htmlhelp/ruvoruzezor.chm");
        gColorLetra = QColor(Qt::black);
        gColorFondo = QColor(Qt::white);

        QString linea = lineaComando.isEmpty() ? LineaComandoProceso() : lineaComando;
        Paso([&] {
            if (linea.trimmed().isEmpty() && usarIniSinComando)
                linea = LineaDesdeIni();
        });
        Paso([] {
            gClaveEstacion = CalculaClaveEstacion();
            const QString plano = gArchivoIni.LeeIni(QStringLiteral("TQ512hv.INI"), gClaveEstacion,
                                                     QStringLiteral("FlatToolbars"), QStringLiteral("1"));
            bool ok = false;
            const double valor = plano.trimmed().toDouble(&ok);
            gFlatToolbars = ok ? valor : 0;
        });

        QString usuarioLinea;
        if (!gConexion.Conectado()) {
            ItemsLineaComando items;
            QString servidor;
            Paso([&] {
                items = LeeLineaComando(linea);
                gParametroAdicional = items.parametroAdicional;
                gMenu = items.menu;
                gCaja = items.caja;
                gUsuario = items.usuarioLogeado;
                if (items.password)
                    gPassword = *items.password;
                usuarioLinea = items.usuario;
                servidor = items.servidor;
            });
            Paso([&] {
                // A server written "#NAME" is an Oracle server: the login is the command line's user
                // and password, the database names the data source.
                if (!servidor.trimmed().isEmpty() && servidor.startsWith(QLatin1Char('#'))) {
                    servidor.remove(0, 1);
                    if (cadenaConexion.isEmpty())
                        cadenaConexion =
                            CadenaOracle(items.baseDatos, items.usuario, items.password.value_or(QString()));
                }
            });
            const bool pedirDatos = usuarioLinea.trimmed().isEmpty() || servidor.trimmed().isEmpty();
            if (!AbreConexionPrincipal(items.baseDatos, servidor, pedirDatos, modo, cadenaConexion)) {
                gCartel.CartelCerrar();
                return false;
            }
        }

        PreparaBaseDatos(carpeta);

        if (!UsuarioValido() && !IntentosDeIngreso(modo, cadenaConexion, carpeta))
            return false;

        Paso([] { RegistrarIngreso(QString()); });
        gCartel.CartelCerrar();
        return true;
    } catch (const FinPrograma &) {
        return false;
    }
}

bool IniciarAplicacion()
{
    QString cadena;
    return IniciarAplicacion(false, QString(), cadena, 3);
}
