/*
 * Helpers for the e-mail composer: they turn typed text into a minimal HTML body, export a saved
 * report through the report engine, and write the style sheet used by the generated HTML.
 * GeneraHojaEstilos reads every row of ta_clasificaciones into (codigo, color) pairs.
 * LineasHojaEstilos turns those pairs into CSS lines, using ColorHtml to convert each stored
 * colour number, and the result is written with CR LF endings in the single-byte code page. The
 * globals hold what the composer leaves behind and the path of the last style sheet, all shared
 * across the process.
 */
#include "eMailAux.h"

#include "ArchivoAtomico.h"
#include "ConexionDatos.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "Globales.h"
#include "MotorReportes.h"
#include "TextoAnsi.h"
#include "Utilidades.h"

#include <QDir>
#include <QRegularExpression>

int gModoEnvio = 0;
QString gPara;
QString gAsunto;
QString gMensaje;
QStringList gDestinatarios{QString()};
QString gRutaHojaEstilos;

QString TextoAHtml(QString &texto)
{
    // toHtmlEscaped turns &, <, > and the double quote into entities but leaves the apostrophe
    // alone, so it is replaced by hand. The link pattern below depends on apostrophes appearing as
    // &#39;.
    texto = texto.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
    // The budget link line the composer writes, <a href='https://...'> 'label' </a>., is the one
    // markup that stays a link; its address and label are already escaped.
    static const QRegularExpression link(
        QStringLiteral("&lt;a href=&#39;(https?://[^\\s]+?)&#39;&gt; &#39;(.*?)&#39; &lt;/a&gt;\\."),
        QRegularExpression::CaseInsensitiveOption);
    texto.replace(link, QStringLiteral("<a href=\"\\1\">\\2</a>."));
    // This is done after escaping so the inserted <BR> tags are not escaped themselves. Only CR is
    // replaced, so a CR LF pair becomes <BR> followed by the LF.
    texto.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
    return QStringLiteral("<HTML><BODY>") + texto + QStringLiteral("</BODY></HTML>");
}

bool ExportaReporte(const QString &archivoRpt, const QString &archivoDestino, int formato)
{
    // A missing file is the only failure shown to the operator, and the message quotes archivoRpt
    // exactly as it was passed.
    if (!ExisteArchivoSinComillas(archivoRpt)) {
        MsgBox(QStringLiteral("No se encontró el Reporte: \r\n") + archivoRpt, Botones::IconoInformacion,
               QStringLiteral("Aviso al Operador!!!"));
        return false;
    }
    // Double quotes are stripped from the report path before the engine gets it, and the engine's
    // result is returned unchanged.
    return gMotorReportes.ExportaReporte(QString(archivoRpt).remove(QLatin1Char('"')), archivoDestino,
                                         formato);
}

QString ColorHtml(const QString &color)
{
    bool ok = false;
    // The trimmed text must parse as a whole number. Empty text, decimals or letters fall back to
    // "0", which gives black.
    const qlonglong n = color.trimmed().toLongLong(&ok);
    // Masking keeps only the low 24 bits, so even a negative or oversized number gives at most six
    // hex digits. For example, 255 gives "FF", which is padded to "0000FF" and then swapped below
    // into #FF0000.
    QString hex = ok ? QString::number(n & 0xFFFFFF, 16).toUpper() : QStringLiteral("0");
    hex = (QStringLiteral("00000") + hex).right(6); // blue, green, red
    // The stored number keeps red in its lowest byte, so the byte pairs are reversed to get HTML's
    // red-green-blue order.
    return QLatin1Char('#') + hex.mid(4, 2) + hex.mid(2, 2) + hex.left(2);
}

QStringList LineasHojaEstilos(const QList<QPair<QString, QVariant>> &clasificaciones)
{
    QStringList l{
        QStringLiteral("/* Control de Diferencias: style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; "
                       "Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; "
                       "Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; "
                       "color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; "
                       "color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
    };
    // One rule is written per classification, in the given order, between the fixed rules above
    // and those below. A code of " A " with colour 255 gives .TableRowClasificacionA{ background:
    // #FF0000; ...}. Two rows with the same code give two rules.
    for (const auto &[codigo, color] : clasificaciones) {
        // An invalid QVariant, such as a NULL colour in the table, produces no rule for that code.
        if (color.isNull())
            continue;
        l << QStringLiteral(".TableRowClasificacion") + codigo.trimmed() + QStringLiteral("{ background: ") +
                 ColorHtml(color.toString().trimmed()) +
                 QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    }
    l << QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}")
      << QStringLiteral(".TableRowColor { background: #FFFFFF; }")
      << QStringLiteral(".RowHeader { background: #EEEEFF;}")
      << QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                        "Text-Decoration: Bold;}")
      << QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                        "Text-Decoration: Italic;}")
      << QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; "
                        "Text-Decoration: Bold;}")
      << QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; "
                        "Text-Decoration: Bold;}")
      << QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                        "Text-Decoration: Bold;}")
      << QStringLiteral("/* Barra de navegación */")
      << QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}")
      << QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
    return l;
}

void GeneraHojaEstilos(const QString &carpeta)
{
    const QString ruta = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("Style_ReduZURU.css");
    // The path is stored before the table is read or the file is written, so it is recorded even
    // when a later step raises.
    gRutaHojaEstilos = ruta;

    QList<QPair<QString, QVariant>> filas;
    Recordset rs;
    // Every row is read. codigo goes through ValorTexto, while Color is kept as the raw value so
    // that a NULL can still be recognised in LineasHojaEstilos.
    gConexion.AbrirRecordset(QStringLiteral("select * from ta_clasificaciones"), rs);
    while (!rs.Eof()) {
        filas.append(
            {gUtilidades.ValorTexto(rs.Valor(QStringLiteral("codigo"))), rs.Valor(QStringLiteral("Color"))});
        rs.MoveNext();
    }
    rs.Close();

    QByteArray contenido;
    for (const QString &linea : LineasHojaEstilos(filas))
        contenido += TextoAnsi::Codifica(linea) + "\r\n";
    QString error;
    // GrabaArchivoAtomico puts its reason in error, and that reason is carried into the
    // ErrorSistema raised here.
    if (!GrabaArchivoAtomico(ruta, contenido, &error))
        throw ErrorSistema(75, error, QStringLiteral("GeneraHojaEstilos"));
}
