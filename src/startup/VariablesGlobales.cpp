#include "VariablesGlobales.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Formatos.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "LargosColumnas.h"
#include "NumeroTexto.h"
#include "Programa.h"
#include "SqlBuilders.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTime>
#include <cstdlib>
#include <limits>

namespace
{

// Conversion rules of the settings (see GlobalesConfiguracion.h); each raises ErrorSistema when the
// text cannot be converted, so that the step is skipped and the value kept. A yes is EsSi (the text as
// read) or EsSiRecortado (blanks around it forgiven), as each setting has always been read.
bool ReglaN(const QString &t)
{
    return !Igual(t.trimmed(), QStringLiteral("NO"));
}
bool ReglaNB(const QString &t)
{
    return !(t.trimmed().isEmpty() || Igual(t, QStringLiteral("NO")));
}

qint16 Entero16(long long n)
{
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        throw ErrorSistema(6, QStringLiteral("Desbordamiento"));
    return qint16(n);
}

qint16 ReglaI(const QString &t)
{
    return Entero16(RedondeoPar(NumeroInicial(t)));
}

Moneda ReglaC(const QString &t)
{
    return gUtilidades.ValorMoneda(t.trimmed());
}

// Whole number of an amount, halves to even on the exact four decimals.
long long EnteroPar(const Moneda &m)
{
    const long long d = m.Diezmilesimos();
    long long entero = d / Moneda::Escala;
    const long long resto = d % Moneda::Escala;
    const long long mitad = Moneda::Escala / 2;
    if (std::llabs(resto) > mitad || (std::llabs(resto) == mitad && (entero % 2) != 0))
        entero += d < 0 ? -1 : 1;
    return entero;
}

long long ReglaL(const QString &t)
{
    return EnteroPar(gUtilidades.ValorMoneda(t));
}

// A text that the suite takes as a number (blank is not one).
std::optional<Moneda> ComoNumero(const QString &t)
{
    if (t.trimmed().isEmpty())
        return std::nullopt;
    return Moneda::Parse(t.trimmed(), LocaleSuite());
}

qint16 EnteroDeMoneda(const Moneda &m)
{
    return Entero16(EnteroPar(m));
}

// Truth value of a database column: numbers and bits by value, texts as the suite writes them.
template <typename Valor> bool BooleanoDeCampo(const Valor &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = gUtilidades.ValorTexto(v).trimmed();
    if (Igual(t, QStringLiteral("True")) || Igual(t, QStringLiteral("Verdadero")))
        return true;
    if (Igual(t, QStringLiteral("False")) || Igual(t, QStringLiteral("Falso")))
        return false;
    if (const auto n = ComoNumero(t))
        return n->Diezmilesimos() != 0;
    throw ErrorSistema(13, QStringLiteral("No coinciden los tipos"));
}

// The sales and invoicing programs that take their decimals from "CantidadDecimalesVentas".
QStringList ProgramasVentas()
{
    return InstallationSettings::text(QStringLiteral("ProgramasVentas"))
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool EnLista(const QString &nombre, const QStringList &lista)
{
    for (const QString &p : lista)
        if (Igual(p.trimmed(), nombre.trimmed()))
            return true;
    return false;
}

// Program-name configuration of the access log, installation settings of the suite:
//  "ProgramasEquivalentes": "ORIGEN=DESTINO;..." executables logged under another program's name;
//  "ProgramasSinTarea":     programs logged without a menu task (comma list);
//  "ProgramaRespaldo":      the backup program, which logs nothing.
std::optional<QString> ProgramaEquivalente(const QString &nombre)
{
    const QStringList pares = InstallationSettings::text(QStringLiteral("ProgramasEquivalentes"))
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &par : pares) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        if (igual > 0 && Igual(par.left(igual).trimmed(), nombre.trimmed()))
            return par.mid(igual + 1).trimmed();
    }
    return std::nullopt;
}

// The suite's main menu program writes no access row of its own.
const QString kMenuPrincipal = QStringLiteral("TQ512HV");
// The suite's own maintenance login: its starts are logged under the program name.
const QString kUsuarioMantenimiento = QStringLiteral("BEXNTLHFKT XKIQPEB XP");

} // namespace

namespace
{

QString Lee(const char *clave)
{
    return Cfg(QString::fromLatin1(clave));
}

void SemillaYTabla(StepRunner &paso)
{
    paso([] {
        const QTime ahora = QTime::currentTime();
        std::srand(unsigned(ahora.msecsSinceStartOfDay() / 1000));
    });
    paso([] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); });
}

// Lookups, titles and the amount decimals (the sales programs may have decimals of their own).
void LeeConsultasYDecimales(StepRunner &paso, const QString &rutaPrograma)
{
    paso([] { gMostrarStockenConsultas = EsSi(Lee("MostrarStockenConsultas")); });
    paso([] { gTituloClientes = Lee("TituloClientes").trimmed(); });
    paso([] { gTituloProveedores = Lee("TituloProveedores").trimmed(); });
    paso([&] { gRutaDocTareas = rutaPrograma + QStringLiteral("SVDOCTareas.slv"); });
    paso([] { gExigeClaveConsultaLikeArticulos = EsSi(Lee("EXIGECLAVECONSULTALIKEARTICULOS")); });
    paso([] { gUsaConsultaLike = EsSi(Lee("UsaConsultaLike")); });
    paso([] { gCantidadDecimales = Lee("CantidadDecimales"); });
    paso([] { gConfidencialidad = EsSi(Lee("SS_CONFIDENCIALIDAD")); });
    paso([] {
        if (!EnLista(NombreEjecutable(), ProgramasVentas()))
            return;
        if (NumeroInicial(Lee("CantidadDecimalesVentas")) > 0)
            gCantidadDecimales = Lee("CantidadDecimalesVentas");
    });
    paso([] { gUsaMultilesMonedas = EsSi(Lee("UsaMultilesMonedas")); });
    paso([] { gUsaFacturaProforma = EsSi(Lee("UsaFacturaProforma")); });
    paso([] { gUsaCCosto = EsSi(Lee("USACCOSTO")); });
    paso([] { gUsaStkStockUdKg = EsSi(Lee("USA_STK_STOCK_UDKG")); });
}

// The user's row of ta_usuarios: business unit, proforma right, price classes. Without a unit the
// user works in unit "   1".
void LeeFilaDelUsuario(StepRunner &paso)
{
    Recordset rs;
    bool hayFila = false;
    paso([&] {
        gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM ta_usuarios with(nolock) WHERE Nombre = ?"),
                                 rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {gUsuario});
        hayFila = !rs.Eof();
    });
    if (hayFila) {
        paso([&] { gUNegocio = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("UNegocio"))); });
        paso([&] {
            if (!gUsaFacturaProforma)
                return;
            const auto lee = [](const ValorCampo &v) {
                if (!v.isNull())
                    gUsaFacturaProforma = BooleanoDeCampo(v);
            };
            lee(rs.Valor(QStringLiteral("verproforma")));
        });
        paso([&] {
            gClasePUsa = gUtilidades.QuitaCaracter(
                gUtilidades.ValorTexto(rs.Valor(QStringLiteral("clasepusa"))).trimmed(), QStringLiteral(","));
        });
    }
    paso([&] { gConexion.CerrarRecordset(rs); });
    paso([] {
        if (gUNegocio.isEmpty())
            gUNegocio = QStringLiteral("   1");
    });
}

// Units of measure, period and the focus colours: no background colour means cyan; no letter colour
// stays black.
void LeeUnidadesYColores(StepRunner &paso)
{
    paso([] { gUnidadMedidaM3 = Lee("UNIDADDEMEDIDA_M3").trimmed(); });
    paso([] { gUnidadMedidaBL = Lee("UNIDADDEMEDIDA_BL").trimmed(); });
    paso([] { gUnidadMedidaKG = Lee("UNIDADDEMEDIDA_KG").trimmed(); });
    paso([] { gPeriodo = ReglaI(Lee("PERIODO")); });
    paso([] { gRazonSocialPorUneg = EsSiRecortado(Lee("RazonSocialPorUneg")); });
    paso([] { gValidaCodigoBarra = EsSiRecortado(Lee("VALIDACODIGOBARRA")); });
    paso([] { gConfigCargada = true; });
    paso([] { gColorFondo = ColorDesdeValorWindows(ReglaL(Lee("CFondo"))); });
    paso([] { gColorLetra = ColorDesdeValorWindows(ReglaL(Lee("CLetra"))); });
    paso([] {
        if (!gColorFondo.isValid() || ValorWindowsDeColor(gColorFondo) == 0)
            gColorFondo = ColorDesdeValorWindows(16776960);
        if (!gColorLetra.isValid())
            gColorLetra = ColorDesdeValorWindows(0);
    });
}

// Work orders, price changes, the timber trade's units, discounts and the keys asked for.
void LeeComercioYClaves(StepRunner &paso)
{
    paso([] { gModuloOrdenDeTrabajo = ReglaN(Lee("ModuloOrdenDeTrabajo")); });
    paso([] { gVModificaCPrecio = ReglaNB(Lee("V_ModificaCPrecio")); });
    paso([] { gCModificaCPrecio = ReglaNB(Lee("C_ModificaCPrecio")); });
    paso([] { gMaderera = ReglaNB(Lee("MADERERA")); });
    paso([] { gMadTiras = Lee("MAD_TIRAS").trimmed(); });
    paso([] { gMadP2 = Lee("MAD_P2").trimmed(); });
    paso([] { gMadML = Lee("MAD_ML").trimmed(); });
    paso([] { gMadM2 = Lee("MAD_M2").trimmed(); });
    paso([] { gMadHojas = Lee("MAD_HOJAS").trimmed(); });
    paso([] { gMadMLP2 = Lee("MAD_ML_P2").trimmed(); });
    paso([] { gMadM2P2 = Lee("MAD_M2_P2").trimmed(); });
    paso([] { gMadMLM2 = Lee("MAD_ML_M2").trimmed(); });
    paso([] { gCuentaCtroDist = Lee("CuentaCtroDist").trimmed(); });
    paso([] { gMaxDto = ReglaC(Lee("MaxDto")); });
    paso([] { gMaxDtoProforma = ReglaC(Lee("MaxDtoProforma")); });
    paso([] { gPideClaveStockNeg = ReglaNB(Lee("PideClave_StockNeg")); });
    paso([] { gPideClaveMarkUpBase = ReglaNB(Lee("PideClave_MarkUpBase")); });
    paso([] { gPideClaveLimiteCredito = ReglaNB(Lee("PideClave_LimiteCredito")); });
    paso([] { gBloqueoActivo = EsSi(Lee("SS_BloqueoActivo")); });
    paso([] { gUtilizarFechaDia = EsSi(Lee("UTILIZARFECHADIA")); });
    paso([] { gAsignacionAutomaticaDeLoteING = EsSi(Lee("AsignacionAutomaticaDeLoteING")); });
    paso([] { gAsignacionAutomaticaDeLoteINGOP = EsSi(Lee("AsignacionAutomaticaDeLoteINGOP")); });
}

// The key, then the company's VAT condition, which wins when it is a number; 0 means 1.
void LeeCondicionIva(StepRunner &paso)
{
    paso([] { gCondIvaEmpresa = ReglaI(Lee("CONDIVAEMPRESA")); });
    paso([] {
        QString razonSocial, cuit, inicio, ingresos, condicion, puntoDeVenta, domicilio;
        DatosEmpresa(gUNegocio, razonSocial, cuit, inicio, ingresos, condicion, puntoDeVenta, domicilio);
    });
    paso([] {
        if (const auto n = ComoNumero(gCondicionIva))
            gCondIvaEmpresa = EnteroDeMoneda(*n);
    });
    paso([] {
        if (gCondIvaEmpresa == 0)
            gCondIvaEmpresa = 1;
    });
}

} // namespace

void CargarVariablesGlobales(const QString &rutaPrograma)
{
    StepRunner paso = StepRunner::saltando(QStringLiteral("CargarVariablesGlobales"));
    SemillaYTabla(paso);
    LeeConsultasYDecimales(paso, rutaPrograma);
    LeeFilaDelUsuario(paso);
    LeeUnidadesYColores(paso);
    LeeComercioYClaves(paso);
    LeeCondicionIva(paso);
    paso([] {
        gTopDefault = Lee("Top_Default");
        if (gTopDefault.trimmed().isEmpty())
            gTopDefault = QStringLiteral("1000");
    });
}

void DatosEmpresa(const QString &unidadNegocio, QString &razonSocial, QString &cuit,
                  QString &inicioActividades, QString &ingresosBrutos, QString &condicionIva,
                  QString &puntoDeVenta, QString &domicilio)
{
    if (!unidadNegocio.isEmpty()) {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT * FROM v_ta_unidadNegocio with(nolock) WHERE codigo = ?"), rs,
            Cursor::SoloAdelante, Bloqueo::SoloLectura, {gUtilidades.FormatoCodigo(unidadNegocio, 4)});
        if (!rs.Eof()) {
            razonSocial = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Razon_Social")));
            cuit = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Cuit")));
            if (!cuit.isEmpty()) {
                const QString unidad = unidadNegocio.trimmed();
                inicioActividades = Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + unidad).trimmed();
                ingresosBrutos = Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + unidad).trimmed();
                condicionIva = Cfg(QStringLiteral("CONDICIONIVA_UN_") + unidad).trimmed();
                domicilio = Cfg(QStringLiteral("DOMICILIO_UN_") + unidad).trimmed();
            } else {
                // A unit without a tax identifier prints the company's data.
                razonSocial.clear();
                inicioActividades.clear();
                ingresosBrutos.clear();
                condicionIva.clear();
                domicilio.clear();
            }
            puntoDeVenta = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("PDV"))).trimmed();
        }
        gConexion.CerrarRecordset(rs);
    }

    if (razonSocial.isEmpty())
        razonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (cuit.isEmpty())
        cuit = Cfg(QStringLiteral("cuit"));
    if (condicionIva.isEmpty())
        condicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (inicioActividades.isEmpty())
        inicioActividades = Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
    if (ingresosBrutos.isEmpty())
        ingresosBrutos = Cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed();
    if (domicilio.isEmpty())
        domicilio = Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + Cfg(QStringLiteral("NUMERO")) +
                    QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + QLatin1Char(' ') +
                    Cfg(QStringLiteral("Departamento"));

    gCondicionIva = condicionIva;
    const auto numero = ComoNumero(condicionIva);
    if (!numero)
        throw ErrorSistema(13, QStringLiteral("No coinciden los tipos"));
    gCondIvaEmpresa = EnteroDeMoneda(*numero);
}

namespace
{

// The menu task of the program for the user; for the database's own login or the maintenance user
// without one, the program itself.
QString TareaDelPrograma(StepRunner &paso, const QString &nombre)
{
    QString tarea;
    Recordset rs;
    bool hayFila = false;
    paso([&] {
        gConexion.AbrirRecordset(
            QStringLiteral(
                "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre "
                "FROM TA_TAREAS with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                "WHERE TA_TAREAS.USUARIO = ? AND TA_MENU.Proceso LIKE ?") +
                EscapeLike(),
            rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
            {gUsuario, QStringLiteral("%") + TextoLiteralLike(nombre) + QStringLiteral("%")});
        hayFila = !rs.Eof();
    });
    paso([&] {
        if (hayFila) {
            tarea = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Nombre")));
        } else {
            const QString login = gConexion.UsuarioBase();
            if (Igual(login, gConexion.BaseDatos()) || Igual(login, kUsuarioMantenimiento))
                tarea = NombreEjecutable();
        }
    });
    paso([&] { gConexion.CerrarRecordset(rs); });
    return tarea;
}

// The station, the program and the user as the access log's columns hold them: cut to their widths
// (a station name may be longer than the log keeps), so that the row written is found again by them.
QString MaquinaDelRegistro()
{
    return Ajustado(gInfoEstacion.NombreEquipo().trimmed().toUpper(), LargosColumnas::kAccesoMaquina);
}

QString FormularioDelRegistro(const QString &nombre)
{
    return Ajustado(nombre.trimmed().toUpper(), LargosColumnas::kAccesoFormulario);
}

QString NombreUsuarioDelRegistro()
{
    return Ajustado(gUsuario, LargosColumnas::kAccesoNombreUsuario);
}

// Writes the station's row of Control_Acceso; true when it was written.
bool AsientaIngreso(StepRunner &paso, const QString &nombre, const QString &tarea)
{
    // The row keeps the user name exactly as it is; the literals double any apostrophe.
    const QDateTime ahora = QDateTime::currentDateTime();
    QStringList sentencias;
    bool insertado = false;
    paso([&] {
        AgregaCampoValor(QStringLiteral("Maquina"), MaquinaDelRegistro(), QStringLiteral("'"), true);
        AgregaCampoValor(QStringLiteral("Usuario"),
                         Ajustado(gUsuario.trimmed().toUpper(), LargosColumnas::kAccesoUsuario),
                         QStringLiteral("'"), false);
        AgregaCampoValor(QStringLiteral("Formulario"), FormularioDelRegistro(nombre), QStringLiteral("'"),
                         false);
        // The task is the menu entry's name, which may be longer than the log's column.
        AgregaCampoValor(QStringLiteral("Tarea"),
                         Ajustado(tarea.trimmed().toUpper(), LargosColumnas::kAccesoTarea),
                         QStringLiteral("'"), false);
        // The engine's own date-time literal: a "dd/mm/yy" text would depend on the server's date order.
        gCamposValores.append({QStringLiteral("Ingreso"),
                               gConexion.LiteralFechaHora(QDateTime(
                                   ahora.date(), QTime(ahora.time().hour(), ahora.time().minute())))});
        AgregaCampoValor(QStringLiteral("NombreUsuario"), NombreUsuarioDelRegistro(), QStringLiteral("'"),
                         false);
        ArmaSentenciaSQL(gCamposValores, sentencias, QStringLiteral("Control_Acceso"), false);
        insertado = GActualizarDatoScript(sentencias, true);
    });
    return insertado;
}

// The id of the row just written (the newest of this station, user and program). The read goes
// through the engine adaptation and needs no lock hint (the connection reads uncommitted rows), so
// that it runs on SQL Server, Oracle and the embedded database alike.
void LeeIdIngreso(StepRunner &paso, const QString &nombre)
{
    paso([&] {
        Recordset rs;
        gConexion.AbrirRecordset(
            AdaptaSQLMotor(QStringLiteral("SELECT MAX(id) AS id FROM Control_Acceso "
                                          "WHERE Maquina = ? AND NombreUsuario = ? AND Formulario = ?")),
            rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
            {MaquinaDelRegistro(), NombreUsuarioDelRegistro(), FormularioDelRegistro(nombre)});
        if (!rs.Eof() && !rs.Valor(QStringLiteral("id")).isNull())
            gIdControlAcceso = qint32(rs.Valor(QStringLiteral("id")).toLongLong());
        gConexion.CerrarRecordset(rs);
    });
}

} // namespace

void RegistrarIngreso(const QString &programa)
{
    StepRunner paso = StepRunner::saltando(QStringLiteral("RegistrarIngreso"));
    QString nombre = programa.isEmpty() ? NombreEjecutable() : programa;

    paso([] {
        if (gUsuario.isEmpty())
            gUsuario = gConexion.UsuarioBase();
    });

    bool buscarTarea = true;
    if (const auto destino = ProgramaEquivalente(nombre)) {
        // A folded name always looks its task up.
        nombre = *destino;
    } else if (EnLista(nombre, InstallationSettings::text(QStringLiteral("ProgramasSinTarea"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts))) {
        buscarTarea = false;
    } else {
        const QString respaldo = InstallationSettings::text(QStringLiteral("ProgramaRespaldo")).trimmed();
        if (!respaldo.isEmpty() && Igual(nombre.trimmed(), respaldo))
            return;
    }

    const QString tarea = buscarTarea ? TareaDelPrograma(paso, nombre) : QString();
    if (Igual(NombreEjecutable(), kMenuPrincipal))
        return;
    if (AsientaIngreso(paso, nombre, tarea))
        LeeIdIngreso(paso, nombre);
}
