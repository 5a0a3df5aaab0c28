#include "ErrorReporter.h"

#include "ArchivoAtomico.h"
#include "ArchivoTemporal.h"
#include "ConexionDatos.h"
#include "Dialogos.h"
#include "Globales.h"
#include "TextoAnsi.h"

#include <QRegularExpression>

QString NombreRespuesta(int respuesta)
{
    switch (respuesta) {
    case Respuesta::Reintentar:
        return QStringLiteral("Reintentar");
    case Respuesta::Ignorar:
        return QStringLiteral("Ignorar");
    case Respuesta::Abortar:
        return QStringLiteral("Abortar");
    case Respuesta::Cancelar:
        return QStringLiteral("Cancelar");
    case Respuesta::Si:
        return QStringLiteral("Sí");
    case Respuesta::No:
        return QStringLiteral("No");
    default:
        return QString();
    }
}

QString LineaLogError(const QDateTime &momento, const QString &procedimiento, const QString &mensaje,
                      int respuesta)
{
    // The routine piece is " - name" trimmed, so the line reads "Rutina: - name".
    const QString rutina =
        procedimiento.isEmpty() ? QString() : (QStringLiteral(" - ") + procedimiento.trimmed()).trimmed();
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
           momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + rutina +
           QStringLiteral(" Mensaje ") + mensaje.trimmed() + QStringLiteral(" Respondió : ") +
           NombreRespuesta(respuesta);
}

namespace
{

// What may stand beside a whole token: blanks, quotes and the punctuation of SQL texts, connection
// texts and command lines. A hyphen, slash, colon or dot does not: "2024" is not a token of
// '2024-05-01'.
bool BordeDeToken(QChar c)
{
    static const QString bordes = QStringLiteral("'\"`,;()[]{}=<>");
    return c.isSpace() || bordes.contains(c);
}

// Every occurrence of `secreto` that stands as a whole token becomes "****"; other text is untouched.
void OcultaValor(QString &t, const QString &secreto)
{
    if (secreto.isEmpty())
        return;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype pos = t.indexOf(secreto, desde);
        if (pos < 0)
            return;
        const qsizetype fin = pos + secreto.size();
        const bool inicioOk = pos == 0 || BordeDeToken(t.at(pos - 1));
        const bool finOk = fin == t.size() || BordeDeToken(t.at(fin));
        if (inicioOk && finOk) {
            t.replace(pos, secreto.size(), QStringLiteral("****"));
            desde = pos + 4;
        } else {
            desde = pos + 1;
        }
    }
}

} // namespace

QString OcultaSecretos(const QString &texto)
{
    // key=value of connection texts and command lines; a braced ODBC value may hold ';'.
    static const QRegularExpression clave(
        QStringLiteral(
            R"((@?\b(?:pwd|password|passwd|contrase(?:ñ|n)a)\s*=\s*)(\{(?:[^}]|\}\})*\}|'[^']*'|[^;\r\n]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString t = texto;
    t.replace(clave, QStringLiteral("\\1****"));
    // The passwords in use, only where they stand as whole tokens: a password "2024" leaves the
    // date '2024-05-01' as it is (masking it would tell the log's reader the password).
    for (const QString &secreto : {gPassword, gConexion.ClaveBase(), gConexionEstadisticas.ClaveBase()})
        OcultaValor(t, secreto);
    return t;
}

namespace
{

// SVERR.LOG in the temporary folder; empty when the folder cannot be found.
QString ArchivoLogErrores()
{
    try {
        const QString carpeta = CarpetaTemporal();
        if (!carpeta.isEmpty())
            return carpeta + QStringLiteral("SVERR.LOG");
    } catch (...) {
    }
    return QString();
}

} // namespace

void AnotaError(const QString &procedimiento, const QString &mensaje)
{
    const QString log = ArchivoLogErrores();
    if (log.isEmpty() || mensaje.trimmed().isEmpty())
        return;
    AgregaArchivoSeguro(log, TextoAnsi::Codifica(LineaLogError(QDateTime::currentDateTime(), procedimiento,
                                                               OcultaSecretos(mensaje), Respuesta::Ninguna) +
                                                 QStringLiteral("\r\n")));
}

int ReportaError(const ErrorSistema &error, int botones, const QString &procedimiento)
{
    // The log is found before the box is shown and written after the answer; a log that cannot be
    // written never keeps the box from showing.
    const QString log = ArchivoLogErrores();

    const QString mensaje =
        OcultaSecretos(QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Numero) +
                       QStringLiteral(") ") + error.Descripcion.trimmed());
    const QString pieza = procedimiento.isEmpty() ? QString() : QStringLiteral(" - ") + procedimiento;
    const QString titulo =
        OcultaSecretos(error.Origen) + pieza + QStringLiteral(" Aviso al operador!!! - 2 ");

    int respuesta = Respuesta::Ninguna;
    QByteArray linea;
    if (error.Numero != 0) {
        respuesta = MsgBox(mensaje, botones, titulo);
        linea = TextoAnsi::Codifica(
            LineaLogError(QDateTime::currentDateTime(), procedimiento, mensaje, respuesta) +
            QStringLiteral("\r\n"));
    }
    // A full disk leaves no half line (and an error numbered 0 still creates the file).
    if (!log.isEmpty())
        AgregaArchivoSeguro(log, linea);
    return respuesta;
}

bool ContieneApostrofe(const QString &texto)
{
    return texto.contains(QLatin1Char('\''));
}
