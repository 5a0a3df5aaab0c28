// Lots of supply lines registered in the stock dispatch table: their controller and origin go with
// the lot text of the line, or on a lot row of their own.

#include "ConexionDatos.h"
#include "Globales.h"
#include "LlenadoBuffer.h"
#include "Utilidades.h"

namespace
{

const QString kPaso = QStringLiteral("Lotes");
const QString kLectura =
    QStringLiteral("SELECT TOP 1 ControladoPor, Descripcion FROM stk_despachos WITH (NOLOCK) "
                   "WHERE LTRIM(RTRIM(NroLote)) = ? ORDER BY ID");
// Lots read together in one statement at most: well inside SQL Server's limit of values.
constexpr int kLotesPorLectura = 200;

// ControladoPor and Descripcion of the lot's dispatch (the first one entered), looked up once a run.
std::optional<QPair<QVariant, QVariant>> Despacho(LlenadoBuffer &l, const QString &lote)
{
    const QString clave = lote.trimmed();
    const auto it = l.despachos.constFind(clave);
    if (it != l.despachos.constEnd())
        return it.value();
    Recordset rs;
    gConexion.AbrirRecordset(kLectura, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {clave});
    std::optional<QPair<QVariant, QVariant>> despacho;
    if (!rs.Eof())
        despacho = qMakePair(rs.Valor(0), rs.Valor(1));
    l.despachos.insert(clave, despacho);
    return despacho;
}

} // namespace

void AnticipaDespachos(LlenadoBuffer &l, const QStringList &lotes)
{
    QStringList claves;
    for (const QString &lote : lotes) {
        const QString clave = lote.trimmed();
        if (!clave.isEmpty() && !l.despachos.contains(clave) && !claves.contains(clave))
            claves << clave;
    }
    for (qsizetype desde = 0; desde < claves.size(); desde += kLotesPorLectura) {
        const QStringList parte = claves.mid(desde, kLotesPorLectura);
        // Each lot's own lookup, numbered: its row (or none) as that lookup alone would find it.
        QStringList selects;
        QVariantList valores;
        for (int i = 0; i < int(parte.size()); ++i) {
            selects << QStringLiteral("SELECT %1 AS N, d.ControladoPor, d.Descripcion FROM (%2) d")
                           .arg(i)
                           .arg(kLectura);
            valores << parte.at(i);
        }
        const bool leido = l.Paso(kPaso, [&] {
            Recordset rs;
            gConexion.AbrirRecordset(selects.join(QStringLiteral(" UNION ALL ")), rs, Cursor::SoloAdelante,
                                     Bloqueo::SoloLectura, valores);
            QHash<QString, std::optional<QPair<QVariant, QVariant>>> leidos;
            for (const QString &clave : parte)
                leidos.insert(clave, std::nullopt);
            for (; !rs.Eof(); rs.MoveNext()) {
                const int n = int(rs.Valor(0).toInt());
                if (n >= 0 && n < int(parte.size()))
                    leidos.insert(parte.at(n), qMakePair(QVariant(rs.Valor(1)), QVariant(rs.Valor(2))));
            }
            l.despachos.insert(leidos);
        });
        if (!leido)
            return;
    }
}

void BuscaDespacho(LlenadoBuffer &l, QString &lote)
{
    l.Paso(kPaso, [&] {
        const std::optional<QPair<QVariant, QVariant>> d = Despacho(l, lote);
        if (!d)
            return;
        QString texto = lote.trimmed();
        const QString controlado = gUtilidades.ValorTexto(d->first).trimmed();
        if (!controlado.isEmpty())
            texto += QStringLiteral(" /") + controlado;
        const QString origen = gUtilidades.ValorTexto(d->second).trimmed();
        if (!origen.isEmpty())
            texto += QStringLiteral("/Orig.") + gUtilidades.ConvierteTexto(origen).trimmed();
        lote = gUtilidades.LimpiaTexto(texto);
    });
}

void EscribeLote(LlenadoBuffer &l, QString &lote)
{
    std::optional<QPair<QVariant, QVariant>> d;
    if (!l.Paso(kPaso, [&] { d = Despacho(l, lote); }) || !d)
        return;
    // A dispatch without controller keeps the lot text as it is.
    if (!d->first.isNull())
        lote += QStringLiteral(" - ") +
                gUtilidades.ConvierteTexto(gUtilidades.ValorTexto(d->first)).trimmed() +
                QStringLiteral(" Orig.") + gUtilidades.ValorTexto(d->second).trimmed();
    lote = gUtilidades.LimpiaTexto(lote);
    // Once per document and station, however many lines carry the lot.
    const QVariantList clave = l.ParametrosBuffer() << lote;
    l.Ejecuta(
        kPaso,
        QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, SECCION) "
                       "SELECT ?, ?, ?, ?, 'XX', ? WHERE NOT EXISTS (SELECT 1 FROM AUX_MV_CPTE WHERE ") +
            LlenadoBuffer::CondicionBuffer() + QStringLiteral(" AND TIPO = 'XX' AND SECCION = ?)"),
        QVariantList{l.estacion.identidad, l.tc, l.IdComprobante(), l.complemento, lote} + clave);
}
