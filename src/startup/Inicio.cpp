#include "Inicio.h"

#include "ArchivoIni.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Dll_Display.h"
#include "ErrorReporter.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Lbf_CtrlDisplay.h"
#include "MotorReportes.h"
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

// The numeric value of a setting text ("45" -> 45, " " -> 0); nullopt when it is not a whole number
// the time-out can hold.
std::optional<int> EnteroDeTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return 0;
    const double redondeado = std::round(v);
    if (std::fabs(redondeado) > 32767)
        return std::nullopt;
    return int(redondeado);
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

// Steps 13 to 18: logon text, report folder, lookup set-up and the global settings of the database.
void PreparaBaseDatos(const QString &carpeta)
{
    if (gConexion.BaseDatos().isEmpty())
        return;
    Paso([] {
        gCadenaDSN = QStringLiteral("DSN=") + gConexion.BaseDatos() + QStringLiteral("; UID=") +
                     gConexion.UsuarioBase() + QStringLiteral("; PWD=") + gConexion.ClaveBase();
    });
    Paso([&] {
        gMotorReportes.setCarpetaReportes(carpeta);
        gConexion.Conexion().DefaultDatabase = gConexion.BaseDatos();
    });
    Paso([&] {
        if (PreparacionConsultas())
            PreparacionConsultas()(carpeta);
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
bool IntentosDeIngreso(int modo, const QString &cadenaConexion, const QString &usuarioLinea,
                       const QString &carpeta)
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
            // Another database: reconnect there, load its settings and check the user again.
            const bool pedirDatos = usuarioLinea.trimmed().isEmpty() || servidor.trimmed().isEmpty();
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

QString CarpetaPrograma()
{
    QString carpeta = qEnvironmentVariable("SUITE_PROGRAM_DIR");
    if (carpeta.trimmed().isEmpty())
        carpeta = QCoreApplication::applicationDirPath();
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

QString UsuarioLoginBase()
{
    return InstallationSettings::text(QStringLiteral("BaseDatos/Usuario"));
}

QString ClaveLoginBase()
{
    return InstallationSettings::text(QStringLiteral("BaseDatos/Clave"));
}

QString UsuarioLoginEstadisticas()
{
    return InstallationSettings::text(QStringLiteral("Estadisticas/Usuario"));
}

QString ClaveLoginEstadisticas()
{
    return InstallationSettings::text(QStringLiteral("Estadisticas/Clave"));
}

QString ClaveIniDefecto()
{
    return InstallationSettings::text(QStringLiteral("BaseDatos/ClaveIniDefecto"));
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

void ConectarEstadisticas()
{
    auto paso = StepRunner::saltando(QStringLiteral("ConectarEstadisticas"));
    gTimeOut = 90;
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
        const std::optional<int> valor = EnteroDeTexto(CfgSV(QStringLiteral("TimeOut")));
        if (!valor)
            return; // too large for the time-out: it stays 90
        gTimeOut = *valor;
        if (gTimeOut == 0)
            GrabaCfgSV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    });
    if (gTimeOut == 0)
        gTimeOut = 90;
}

bool IniciarAplicacion(bool usarIniSinComando, const QString &lineaComando, QString &cadenaConexion, int modo)
{
    try {
        Paso([] {
            gCartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
            bool cancelado = false;
            gCartel.CartelMostrar(cancelado, QVariant(QStringLiteral("Iniciando Aplicacion")),
                                  QVariant(QString::fromUtf8(kNombreEjecutable)),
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

        if (!UsuarioValido() && !IntentosDeIngreso(modo, cadenaConexion, usuarioLinea, carpeta))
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
