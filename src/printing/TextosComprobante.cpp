// Texts that belong to the whole document: the header and footer observations, the amount in words
// and the payment form of the business unit.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Formatos.h"
#include "Globales.h"
#include "LlenadoBuffer.h"
#include "Utilidades.h"

#include <algorithm>
#include <optional>

namespace
{

const QString kPasoEncabezado = QStringLiteral("Encabezado");
const QString kPasoPie = QStringLiteral("Pie de página");

// The first observation of the given kind ("EN" header, "PP" footer) of the current document, in the
// order they were entered; std::nullopt when it has none.
std::optional<QString> PrimeraObservacion(const LlenadoBuffer &l, const QString &tipo)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT Observacion FROM V_MV_CPTE_Observ WITH (NOLOCK)") +
            LlenadoBuffer::CondicionComprobante() + QStringLiteral(" AND Tipo_Obs = ? ORDER BY ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, l.ParametrosComprobante() << tipo);
    if (rs.Eof())
        return std::nullopt;
    return gUtilidades.ValorTexto(rs.Valor(0));
}

} // namespace

void CalculaImporteLetras(LlenadoBuffer &l)
{
    l.Paso(QStringLiteral("Importe en letras"), [&] {
        const QString moneda = l.documento.Texto(QStringLiteral("Moneda"));
        const Moneda importe = gUtilidades.ValorMoneda(l.documento.Valor(QStringLiteral("Importe")));
        QString nombre = QStringLiteral("Pesos");
        // Code 1 (or none) is the peso; a higher code names a foreign currency.
        if (gUtilidades.ValorMoneda(moneda) > Moneda(1)) {
            Recordset rs;
            gConexion.AbrirRecordset(
                QStringLiteral(
                    "SELECT Descripcion FROM ta_monedas WITH (NOLOCK) WHERE LTRIM(RTRIM(Codigo)) = ?"),
                rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {moneda.trimmed()});
            nombre = rs.Eof() ? QString() : gUtilidades.ValorTexto(rs.Valor(0));
        }
        // Always two decimals: "1234,5" would read as five cents.
        l.importeLetras =
            ImporteEnLetras(importe.Texto(2, false, LocaleSuite()), 0, nombre, QStringLiteral("Centavos"));
    });
}

void EscribeEncabezado(LlenadoBuffer &l)
{
    // Its row is the one of the header's observation, which the document's texts have read already and
    // every row carries; none when it could not be read.
    const bool leida = std::any_of(l.textos.cbegin(), l.textos.cend(), [](const TextoDocumento &t) {
        return t.columna == QLatin1String("ENCABEZADO");
    });
    if (l.idTarea.isEmpty() && leida)
        l.Inserta(kPasoEncabezado, l.Fila(QString()));
}

void EscribePieDePagina(LlenadoBuffer &l)
{
    if (!l.idTarea.isEmpty())
        return;
    std::optional<QString> observacion;
    if (!l.Paso(kPasoPie, [&] { observacion = PrimeraObservacion(l, QStringLiteral("PP")); }) || !observacion)
        return;
    l.Inserta(kPasoPie, l.Fila(QString())(QStringLiteral("PIEDEPAGINA"), *observacion));
}

namespace
{

std::optional<TextoDocumento> ImporteEnLetrasDocumento(LlenadoBuffer &l)
{
    return TextoDocumento{QStringLiteral("Importe en letras"), QStringLiteral("IMPORTEENLETRAS"),
                          QLatin1Char(' ') + l.importeLetras};
}

std::optional<TextoDocumento> EncabezadoDocumento(LlenadoBuffer &l)
{
    if (!l.idTarea.isEmpty())
        return std::nullopt;
    std::optional<QString> observacion;
    if (!l.Paso(kPasoEncabezado, [&] { observacion = PrimeraObservacion(l, QStringLiteral("EN")); }))
        return std::nullopt;
    // Every row carries the observation, whatever characters it holds: the form may take it from any.
    return TextoDocumento{kPasoEncabezado, QStringLiteral("ENCABEZADO"),
                          observacion.value_or(QStringLiteral("."))};
}

std::optional<TextoDocumento> FormaDePagoDocumento(LlenadoBuffer &l)
{
    const QString paso = QStringLiteral("Forma de pago");
    QString unidad;
    if (!l.Paso(paso, [&] { unidad = l.documento.Texto(QStringLiteral("UNegocio")).trimmed(); }) ||
        unidad.isEmpty())
        return std::nullopt;
    QString forma;
    if (!l.Paso(paso, [&] { forma = CfgAux(QStringLiteral("FormaDePago_UN_") + unidad).trimmed(); }) ||
        forma.isEmpty())
        return std::nullopt;
    // The form prints the text in a box of fixed width: always exactly 250 characters.
    return TextoDocumento{paso, QStringLiteral("FORMADEPAGO"), gUtilidades.AlineaIzquierda(forma, 250)};
}

QString ActualizacionTextos(const QVector<TextoDocumento> &textos)
{
    QStringList asignaciones, faltantes;
    for (const TextoDocumento &t : textos) {
        asignaciones << t.columna + QStringLiteral(" = ?");
        faltantes << t.columna + QStringLiteral(" IS NULL");
    }
    return QStringLiteral("UPDATE AUX_MV_CPTE SET ") + asignaciones.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ") + LlenadoBuffer::CondicionBuffer() + QStringLiteral(" AND (") +
           faltantes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

void CalculaTextosDocumento(LlenadoBuffer &l)
{
    l.textos.clear();
    for (const auto &texto : {ImporteEnLetrasDocumento(l), EncabezadoDocumento(l), FormaDePagoDocumento(l)})
        if (texto)
            l.textos.append(*texto);
}

void ActualizaTextosDocumento(LlenadoBuffer &l)
{
    // The rows the fill writes carry these texts already (never NULL); the rows written without them,
    // such as a dispatch lot's, get them here, in one pass instead of one per column. A row that holds
    // them all is left alone: rewriting it would write it twice for the same values.
    if (l.textos.isEmpty())
        return;
    QVariantList valores;
    QStringList pasos;
    for (const TextoDocumento &t : std::as_const(l.textos)) {
        valores << t.valor;
        pasos << t.paso;
    }
    l.Ejecuta(pasos.join(QStringLiteral(", ")), ActualizacionTextos(l.textos),
              valores + l.ParametrosBuffer());
}
