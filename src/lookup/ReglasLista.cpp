/*
 * Rules of the list lookup window that need no widget. Columns are sized from field metadata.
 * Quantity cells are recomputed from their leading number and written back through FormatoCantidad
 * in the station's separator. A query table is mapped to the setting that names its maintenance
 * program, which AbreMantenimiento reads and starts through MenuExes. A confirmed stock shortage
 * becomes one row of V_MV_FALTANTES through gConexion.
 */
#include "ReglasLista.h"

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "Formatos.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "LargosColumnas.h"
#include "MenuExes.h"
#include "NumeroTexto.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QDateTime>
#include <QDir>

namespace
{
// QString::number always writes a point, so the point is swapped afterwards: 2.5 with one decimal
// gives "2.5", or "2,5" where the separator is a comma.
QString FormatoCantidad(double valor, int decimales)
{
    QString s = QString::number(valor, 'f', decimales);
    if (SeparadorDecimal() != QLatin1String("."))
        s.replace(QLatin1Char('.'), SeparadorDecimal());
    return s;
}
} // namespace

// Worked through: a text field of DefinedSize 80 is capped at 60. With "@10" outside the article
// views it ends at 70, because the 10 is added after the cap.
ColumnaLista ColumnaDeCampo(const CampoInfo &campo, bool vistaArticulos, const QString &valoresDefault)
{
    long letras = campo.DefinedSize;
    if (campo.Type == TipoCampo::Currency || campo.Type == TipoCampo::Numeric)
        letras = 12;
    if (letras >= 60)
        letras = 60;
    ColumnaLista c{campo.Name, 0};
    if (vistaArticulos) {
        const QString n = campo.Name.toUpper();
        // Only seven-letter names match: "Precio3" is read as "PRECIO3" and captioned with Cfg of
        // "NOM_PCLASE3", while "PRECIO9" keeps its field name.
        if (n.size() == 7 && n.startsWith(QLatin1String("PRECIO")) && n[6] >= QLatin1Char('1') &&
            n[6] <= QLatin1Char('8'))
            c.Cabecera = Cfg(QStringLiteral("NOM_PCLASE") + n[6]);
    } else if (valoresDefault == QLatin1String("@10")) {
        letras += 10;
    }
    c.Letras = int(qMax(0L, letras));
    return c;
}

// Worked through: "2.00" with paso 1 gives "3.0" and ticks the row. "0.5" with -1 reaches -0.5, so
// it shows "0.00" unticked. "3" with -1 gives "2.0" and leaves Marcada empty, so the caller keeps
// the row's mark.
CambioCantidad PasoCantidad(const QString &actual, int paso)
{
    CambioCantidad r;
    r.Texto = FormatoCantidad(NumeroInicial(actual) + paso, 1);
    if (paso > 0)
        r.Marcada = true;
    else if (NumeroInicial(r.Texto) <= 0) {
        r.Texto = QStringLiteral("0.00");
        r.Marcada = false;
    }
    return r;
}

QString CantidadEscrita(const QString &respuesta)
{
    if (NumeroInicial(respuesta) == 0)
        return QStringLiteral("0.00");
    bool esNumero = false;
    // The suite locale is tried first, so "1,5" reads as 1.5 and becomes "1.50" before the
    // separator swap; only when that fails is a point read as the separator.
    const double v = LocaleSuite().toDouble(respuesta.trimmed(), &esNumero);
    const double w = esNumero ? v : respuesta.trimmed().toDouble(&esNumero);
    return esNumero ? FormatoCantidad(w, 2) : respuesta;
}

Mantenimiento MantenimientoDeTabla(const QString &tablaConsulta)
{
    const QString tabla = tablaConsulta.trimmed();
    // Names are compared trimmed and without case, so " vt_clientes " picks the clients program;
    // the fallback passes the name on untrimmed.
    auto es = [&](const char *t) { return tabla.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (es("VT_CLIENTES"))
        return {QStringLiteral("ProgramaClientesProveedores"), QStringLiteral("1")};
    if (es("VT_PROVEEDORES"))
        return {QStringLiteral("ProgramaClientesProveedores"), QStringLiteral("0")};
    if (es("V_TA_Tecnicos"))
        return {QStringLiteral("ProgramaTecnicos"), QString()};
    if (es("V_TA_VENDEDORES"))
        return {QStringLiteral("ProgramaVendedores"), QString()};
    if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS"))
        return {QStringLiteral("ProgramaArticulos"), QString()};
    // "V_TA_RUBROS", "V_TA_UNIDAD" and any other table: the tables program, told which table.
    return {QStringLiteral("ProgramaMantenimientoTablas"), tablaConsulta};
}

void AbreMantenimiento(const QString &tablaConsulta)
{
    const Mantenimiento m = MantenimientoDeTabla(tablaConsulta);
    // Without a program for this list there is nothing to start: the operator is told which setting
    // names it, not that a folder is no file.
    if (InstallationSettings::text(m.Rol).trimmed().isEmpty()) {
        MsgBox(
            QStringLiteral("No hay un programa configurado para dar de alta en esta lista. El administrador "
                           "lo indica en la opción %1 de instalacion.ini (%2).")
                .arg(m.Rol, QDir::toNativeSeparators(InstallationSettings::filePath())),
            Botones::IconoInformacion, QStringLiteral("Aviso al operador"));
        return;
    }
    QString parametro = m.Parametro;
    qint64 pid = 0;
    StepRunner::saltando().paso(
        [&] { MenuExes(QStringLiteral("SHELL:") + InstallationSettings::text(m.Rol), parametro, pid); });
}

void InformaFaltanteStock(const QString &codigo, const QString &descripcion)
{
    const int r = MsgBox(QStringLiteral("Desea informar el articulo ") + codigo.trimmed() + QLatin1Char(' ') +
                             descripcion.trimmed() + QStringLiteral("\r\ncomo un faltante de stock?"),
                         Botones::SiNo + Botones::IconoPregunta, QStringLiteral("Atención!"));
    // Any answer but Yes writes nothing.
    if (r != Respuesta::Si)
        return;
    // The operator who reports it and the moment, as a date the database compares.
    long filas = 0;
    // Only the moment goes into the SQL text; the article, description and user are bound to the
    // three placeholders in that order.
    gConexion.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) "
                       "VALUES (") +
            gConexion.LiteralFechaHora(QDateTime::currentDateTime()) + QStringLiteral(", ?, ?, ?)"),
        &filas,
        // The cells come from whatever list the operator opened: each is cut to its column's width.
        {Ajustado(gUtilidades.FormatoCodigo(codigo, 25), LargosColumnas::kFaltanteArticulo),
         Ajustado(descripcion.trimmed(), LargosColumnas::kFaltanteDescripcion),
         Ajustado(gUsuario, LargosColumnas::kFaltanteUsuario)});
}
