#include "SqlBuilders.h"

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "ErrorReporter.h"
#include "Globales.h"
#include "GlobalesConfiguracion.h"
#include "StepRunner.h"
#include "Utilidades.h"
#include "VariablesGlobales.h"

QVector<CampoValor> gCamposValores;

namespace {

QString Une(const QVector<CampoValor> &campos, QString CampoValor::*miembro)
{
    QStringList partes;
    partes.reserve(campos.size());
    for (const CampoValor &cv : campos)
        partes << cv.*miembro;
    return partes.join(QLatin1Char(','));
}

bool EsBlanco(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

} // namespace

void AgregaCampoValor(const QString &campo, const QString &valor, const QString &marcador, bool nuevo)
{
    if (nuevo)
        gCamposValores = QVector<CampoValor>(1);
    else
        gCamposValores.append(CampoValor());
    CampoValor &cv = gCamposValores.last();
    cv.Campo = campo;
    // The value keeps its apostrophes: the literal builder doubles them.
    cv.Valor = valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Null")
                                                                               : gConexion.ValorSQL(valor, marcador);
}

void ArmaSentenciaSQL(QVector<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
                      bool actualizar, QString &condicion, bool mantenerCampos)
{
    QString sentencia;
    if (actualizar) {
        QStringList asignaciones;
        for (const CampoValor &cv : campos)
            asignaciones << cv.Campo + QStringLiteral(" = ") + cv.Valor;
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            condicion.prepend(QStringLiteral(" WHERE "));
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(','))
                    + QLatin1Char(' ') + condicion;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + tabla + QLatin1Char(' ');
        ArmaCamposValores(sentencia, campos, false);
    }
    sentencias.append(sentencia);
    if (!mantenerCampos)
        campos = QVector<CampoValor>(1);
}

void ArmaSentenciaSQL(QVector<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
                      bool actualizar, const QString &condicion, bool mantenerCampos)
{
    QString c = condicion;
    ArmaSentenciaSQL(campos, sentencias, tabla, actualizar, c, mantenerCampos);
}

void ArmaCamposValores(QString &sql, QVector<CampoValor> &campos, bool limpiar)
{
    sql += QLatin1Char('(') + Une(campos, &CampoValor::Campo) + QStringLiteral(") VALUES (")
           + Une(campos, &CampoValor::Valor) + QLatin1Char(')');
    if (limpiar)
        campos.clear();
}

void GActualizarDatoScript(const QStringList &sentencias, bool &error, long &numeroNativo,
                           bool avisoClaveDuplicada, bool avisoRestriccion, QString &script,
                           QString &mensaje, bool mostrarMensaje)
{
    error = false;
    QString cuerpo;
    for (const QString &s : sentencias)
        if (!EsBlanco(s))
            cuerpo += QLatin1Char('\r') + s;
    if (cuerpo.isEmpty())
        return;
    const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r") + cuerpo + QLatin1Char('\r');
    script = lote;

    ColeccionErrores &errores = gConexion.Conexion().Errors;
    QVector<ErrorConexion> fallas;
    // Runs one statement; whatever fails, listed or raised, is kept.
    const auto ejecuta = [&](const QString &sql) {
        errores.Clear();
        bool ok = false;
        std::optional<ErrorSistema> lanzado = StepRunner::intenta([&] { ok = gConexion.Ejecutar(sql); });
        for (int i = 0; i < errores.Count(); ++i)
            fallas.append(errores.Item(i));
        errores.Clear();
        if (lanzado) {
            ErrorConexion e;
            e.Number = lanzado->Numero;
            e.NativeError = lanzado->NumeroNativo ? lanzado->NumeroNativo : lanzado->Numero;
            e.Description = lanzado->Descripcion;
            e.Source = lanzado->Origen;
            fallas.append(e);
        } else if (!ok && fallas.isEmpty()) {
            ErrorConexion e;
            e.Description = QStringLiteral("La sentencia no pudo ejecutarse");
            fallas.append(e);
        }
        return fallas.isEmpty();
    };

    bool ok = ejecuta(lote);
    // A commit that fails leaves nothing done either: it is handled as any other failure.
    if (ok)
        ok = ejecuta(QStringLiteral("COMMIT TRANSACTION"));

    if (ok) {
        numeroNativo = 0;
        return;
    }

    error = true;
    const long nativo = fallas.first().NativeError;
    const int hasta = fallas.size() == 1 ? 1 : fallas.size() - 1;
    QString lineas;
    for (int i = 0; i < hasta; ++i)
        lineas += QString::number(fallas.at(i).NativeError) + QStringLiteral(" : ") + fallas.at(i).Description
                  + QStringLiteral("\r\n");
    lineas = OcultaSecretos(lineas);
    QString aviso = lineas;
    mensaje = lineas;
    if ((avisoClaveDuplicada && nativo == 2627) || (avisoRestriccion && nativo == 547)) {
        // The caller words its own notice from the server's description.
        mensaje = OcultaSecretos(fallas.first().Description);
        aviso.clear();
    }

    StepRunner::intenta([] { gConexion.Ejecutar(QStringLiteral("ROLLBACK TRANSACTION")); });
    errores.Clear();
    GrabaErrorSQL(lote, NombreEjecutable(), nativo, lineas);
    if (!EsBlanco(aviso) && mostrarMensaje)
        MsgBox(aviso, Botones::OK + Botones::IconoCritico, QStringLiteral("Aviso al Operador!"));
    numeroNativo = nativo;
}

bool GActualizarDatoScript(const QStringList &sentencias, bool mostrarMensaje)
{
    bool error = false;
    long nativo = 0;
    QString script;
    QString mensaje;
    GActualizarDatoScript(sentencias, error, nativo, false, false, script, mensaje, mostrarMensaje);
    return !error;
}

QString ArmaCondicionLista(const QString &campo, const QString &operador, const QStringList &valores,
                           const QString &conector, const QString &comilla, bool incluirNulos,
                           bool soloNoVacios)
{
    if (valores.isEmpty())
        throw ErrorSistema(9, QStringLiteral("Subíndice fuera del intervalo"),
                           QStringLiteral("ArmaCondicionLista"));
    const auto termino = [&](QString valor) {
        if (!comilla.isEmpty())
            valor.replace(comilla, comilla + comilla);
        return campo + operador + comilla + valor + comilla;
    };
    QString condicion = termino(valores.first());
    for (int i = 1; i < valores.size(); ++i) {
        if (soloNoVacios && EsBlanco(valores.at(i)))
            continue;
        condicion += conector + termino(valores.at(i));
    }
    if (incluirNulos)
        condicion += conector + campo + QStringLiteral(" is null ");
    return condicion;
}

QString AdaptaSQLMotor(const QString &sql, const QString &cadenaConexion)
{
    if (!cadenaConexion.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
        return sql;
    if (gUtilidades.CantidadPalabras(sql) > 1) {
        if (!sql.contains(QLatin1String("top "), Qt::CaseInsensitive))
            return sql;
        const int top = sql.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
        const QString despues = sql.mid(top + 3);
        const int asterisco = despues.indexOf(QLatin1Char('*'));
        if (asterisco < 0)
            throw ErrorSistema(5, QStringLiteral("Llamada a procedimiento o argumento no válido"),
                               QStringLiteral("AdaptaSQLMotor"));
        return sql.left(top) + QStringLiteral(" * ") + despues.mid(asterisco + 1)
               + QStringLiteral(" WHERE ROWNUM <= ") + despues.left(asterisco);
    }
    if (sql.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("LENGTH");
    return sql;
}

QString AdaptaSQLMotor(const QString &sql)
{
    return AdaptaSQLMotor(sql, gConexion.CadenaConexion());
}

QDateTime FechaServidor()
{
    QDateTime fecha;
    StepRunner r = StepRunner::saltando(QStringLiteral("FechaServidor"));
    r.paso([&] {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, Cursor::SoloAdelante,
                                 Bloqueo::SoloLectura);
        if (!rs.Eof()) {
            const QVariant v = rs.Valor(QStringLiteral("fecha"));
            QDateTime d = v.toDateTime();
            if (!d.isValid())
                d = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
            if (d.isValid()) {
                const QTime t = d.time();
                fecha = QDateTime(d.date(), QTime(t.hour(), t.minute(), t.second()));
            }
        }
        gConexion.CerrarRecordset(rs);
    });
    if (fecha.isValid())
        return fecha;
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime reloj(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    if (gUtilizarFechaDia) {
        QString valor;
        r.paso([&] { valor = Cfg(QStringLiteral("FECHAOPERHASTA"), nullptr, QStringLiteral("DATOS")); });
        if (const std::optional<QDate> d = ParseFecha(valor.trimmed()))
            return QDateTime(*d, QTime(0, 0));
    }
    return reloj;
}
