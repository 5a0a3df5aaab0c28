// The documents a credit or debit note corrects: those it is applied to (MV_APLICACION), one row each
// ("AS") under a title of their own, with their type, point of sale, number and date, as the customer
// needs them to book the note. They are no lines of the note: they go beside the print buffer, in
// AUX_MV_CPTEDATOS, where the note's forms read them.

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Formatos.h"
#include "Globales.h"
#include "LlenadoBuffer.h"
#include "TiposComprobante.h"
#include "Utilidades.h"

#include <QSet>

namespace
{

const QString kPaso = QStringLiteral("Comprobantes asociados");

QString Texto(const Recordset &rs, const QString &columna)
{
    return gUtilidades.ValorTexto(rs.Valor(columna)).trimmed();
}

} // namespace

QString TextoComprobanteAsociado(const QString &descripcionTipo, const QString &letra,
                                 const QString &sucursal, const QString &numero, const QDate &fecha)
{
    QString texto = descripcionTipo.trimmed();
    if (!letra.trimmed().isEmpty())
        texto += u' ' + letra.trimmed();
    texto += u' ' + sucursal.trimmed() + u'-' + numero.trimmed();
    if (fecha.isValid())
        texto += QStringLiteral(" del ") + fecha.toString(QStringLiteral("dd/MM/yyyy"));
    return texto.trimmed();
}

void EscribeAsociados(LlenadoBuffer &l)
{
    if (!l.idTarea.isEmpty() || !EsNotaDeVentas(l.tc.trimmed()))
        return;
    // Each document once, in the order the note was applied to them; its type described as the type
    // table names it, its date as the document has it.
    QSet<QString> vistos;
    bool titulo = false;
    l.RecorreFilas(
        kPaso,
        QStringLiteral("SELECT a.TCO_ORIGEN, a.IDCOMPROBANTE_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, "
                       "a.LETRA_ORIGEN, t.DESCRIPCION, o.FECHA FROM MV_APLICACION a WITH (NOLOCK) "
                       "LEFT JOIN V_TA_CPTE t WITH (NOLOCK) ON t.CODIGO = a.TCO_ORIGEN "
                       "LEFT JOIN V_MV_CPTE o WITH (NOLOCK) ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = "
                       "a.IDCOMPROBANTE_ORIGEN AND o.IDCOMPLEMENTO = 0 "
                       "WHERE a.TC = ? AND a.IDCOMPROBANTE = ? ORDER BY a.ID"),
        {l.tc.trimmed(), l.IdComprobante()}, [&](const Recordset &rs) {
            const QString tipo = Texto(rs, QStringLiteral("TCO_ORIGEN"));
            const QString id = Texto(rs, QStringLiteral("IDCOMPROBANTE_ORIGEN"));
            if (vistos.contains(tipo.toUpper() + u'|' + id.toUpper()))
                return;
            vistos.insert(tipo.toUpper() + u'|' + id.toUpper());
            if (!titulo) {
                l.tituloSeccion = QStringLiteral("Comprobantes asociados");
                l.BloqueTitulo(kPaso, true);
                titulo = true;
            }
            // The parts as the application keeps them, else those of the document's number.
            const QString sucursal = Texto(rs, QStringLiteral("SUCURSAL_ORIGEN"));
            const QString numero = Texto(rs, QStringLiteral("NUMERO_ORIGEN"));
            const QString letra = Texto(rs, QStringLiteral("LETRA_ORIGEN"));
            const QString descripcion = Texto(rs, QStringLiteral("DESCRIPCION"));
            FilaBuffer f = l.FilaDatos(QStringLiteral("AS"));
            f(QStringLiteral("CLASE"), tipo)(
                QStringLiteral("TEXTO"),
                TextoComprobanteAsociado(
                    descripcion.isEmpty() ? tipo : descripcion, letra.isEmpty() ? id.mid(12, 1) : letra,
                    sucursal.isEmpty() ? id.mid(0, 4) : sucursal, numero.isEmpty() ? id.mid(4, 8) : numero,
                    rs.Valor(QStringLiteral("FECHA")).toDate()));
            l.Inserta(kPaso, f);
        });
}
