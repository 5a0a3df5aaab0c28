// Task lines: the tasks of a document (work orders, budgets, service invoices), each with its hours and
// amounts and, when it has one, its rich-text description on the next line; or, for a print of one
// task that the document does not list, that task's diary.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "Globales.h"
#include "IvaComprobante.h"
#include "LlenadoBuffer.h"
#include "RutinasBuffer.h"
#include "Utilidades.h"

#include <cmath>

namespace
{

const QString kPaso = QStringLiteral("Tareas");

Moneda Valor(const Recordset &rs, const QString &columna)
{
    return gUtilidades.ValorMonedaDelTexto(rs.Valor(columna));
}

QString Importe(const Moneda &m)
{
    return FmtMoneda(m, -1, false, 0);
}

bool EsRtf(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.contains(QLatin1String("{\\rtf1\\ansi"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("{\\rtf1\\fbidis"), Qt::CaseInsensitive);
}

// FmtHoras of the minutes' text.
QString HorasDelTexto(const QString &texto)
{
    // An empty field is no time at all: the line cannot show its hours.
    if (texto.isEmpty())
        throw ErrorSistema(13, QStringLiteral("No coinciden los tipos: la tarea no tiene minutos"));
    const double valor = gUtilidades.ValorMoneda(texto).ToDouble();
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    if (separador.trimmed().isEmpty())
        separador = QStringLiteral(":");
    if (separador == u".") {
        // Decimal hours with a point whatever the locale, no leading zero below one hour: ".50".
        QString horas = QString::number(std::round(valor / 60.0 * 100.0) / 100.0, 'f', 2);
        if (horas.startsWith(QLatin1String("0.")))
            horas.remove(0, 1);
        else if (horas.startsWith(QLatin1String("-0.")))
            horas.remove(1, 1);
        return horas;
    }
    // Whole minutes, halves to the even number.
    const long long total = std::llrint(valor);
    const long long absoluto = total < 0 ? -total : total;
    auto dos = [](long long n) { return QString::number(n).rightJustified(2, u'0'); };
    return (total < 0 ? QStringLiteral("-") : QString()) + dos(absoluto / 60) + separador +
           dos(absoluto % 60);
}

} // namespace

QString FmtHoras(const QVariant &minutos)
{
    return HorasDelTexto(gUtilidades.ValorTexto(minutos).trimmed());
}

QString FmtHoras(const ValorCampo &minutos)
{
    return HorasDelTexto(gUtilidades.ValorTexto(minutos).trimmed());
}

void EscribeTareas(LlenadoBuffer &l)
{
    // The hours of a work order are hidden where the installation says so; the amounts never are.
    const bool ocultaHoras =
        l.tc.compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0 && l.noMostrarImportesEnOT;
    const bool aRealizar =
        gUtilidades.EstaEnLista(l.tc.trimmed(), {QStringLiteral("PR"), QStringLiteral("OT")});
    const bool sinIva = !LineasConIva(l.tc, l.letra);
    auto titulo = [&] {
        l.tituloSeccion = aRealizar ? QStringLiteral("Detalles de Tareas a Realizar")
                                    : QStringLiteral("Detalles de Tareas Realizadas");
        l.BloqueTitulo(kPaso);
    };
    QString filtro;
    QVariantList parametros = l.ParametrosComprobante();
    if (!l.idTarea.isEmpty()) {
        filtro = QStringLiteral(" AND idtarea = ?");
        parametros << l.idTarea;
    }

    int tareas = 0;
    const bool leidas = l.RecorreFilas(
        kPaso,
        QStringLiteral("SELECT * FROM V_MV_CPTETAREAS WITH (NOLOCK)") +
            LlenadoBuffer::CondicionComprobante() + filtro + QStringLiteral(" ORDER BY ID"),
        parametros, [&](const Recordset &rs) {
            if (tareas++ == 0)
                titulo();
            const QString idTarea = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("IDTAREA"))).trimmed();
            FilaBuffer f = l.Fila(QStringLiteral("TA"));
            f(QStringLiteral("COLUMNA1"), idTarea);
            f(QStringLiteral("COLUMNA2"),
              gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Descripcion"))).trimmed());
            f(QStringLiteral("COLUMNA3"), QStringLiteral(" "));
            f(QStringLiteral("COLUMNA4"),
              ocultaHoras ? QString(6, u' ') : FmtHoras(rs.Valor(QStringLiteral("Horas"))));
            const Moneda valorHora = Valor(rs, QStringLiteral("ValorHora"));
            const Moneda total = Valor(rs, QStringLiteral("Total"));
            const Moneda valorHoraSinIva = Valor(rs, QStringLiteral("valorHora_S_Iva"));
            // Where the form shows a subtotal without VAT (every form but the invoices and notes B), a
            // task shows its price and amount without VAT, as the supply lines, so that the lines add
            // up to it.
            f(QStringLiteral("COLUMNA5"), Importe(sinIva ? valorHoraSinIva : valorHora));
            f(QStringLiteral("COLUMNA6"),
              Importe(sinIva ? NetoDeTarea(total, valorHora, valorHoraSinIva) : total));
            f(QStringLiteral("COLUMNA7"), Importe(valorHoraSinIva));
            QString adicional = gUtilidades.ValorTexto(rs.Valor(QStringLiteral("descripcionadicional")));
            if (!EsRtf(adicional)) {
                l.Inserta(kPaso, f);
                return;
            }
            // The description line goes right after its task line, and only when that was written.
            if (!l.InsertaAhora(kPaso, f))
                return;
            FilaBuffer d = l.Fila(QStringLiteral("TA"));
            d(QStringLiteral("COLUMNA1"), idTarea)(QStringLiteral("COLUMNA2"),
                                                   ReemplazaEscapesRtf(adicional));
            d(QStringLiteral("COLUMNA3"), QString());
            for (const char *c : {"COLUMNA4", "COLUMNA5", "COLUMNA6", "COLUMNA7"})
                d(QString::fromLatin1(c), QStringLiteral("0"));
            l.Inserta(kPaso, d);
        });
    if (!leidas || tareas > 0 || l.idTarea.isEmpty())
        return;

    // No task of that number on the document: its diary, under the title even when it is empty.
    titulo();
    l.RecorreFilas(kPaso,
                   QStringLiteral("SELECT * FROM V_MV_DIARIOS WITH (NOLOCK)") +
                       LlenadoBuffer::CondicionComprobante() + QStringLiteral(" AND idtarea = ? ORDER BY ID"),
                   l.ParametrosComprobante() << l.idTarea, [&](const Recordset &rs) {
                       const QString descripcion =
                           gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Descripcion"))).trimmed();
                       const QString observaciones =
                           gUtilidades.ValorTexto(rs.Valor(QStringLiteral("observaciones")));
                       // With observations the line is rich text: the description, then the observations.
                       const QString texto = gUtilidades.LimpiaTexto(observaciones.trimmed()).isEmpty()
                                                 ? descripcion
                                                 : QStringLiteral("{\\rtf1\\ansi ") + descripcion +
                                                       QStringLiteral("\r\n ") + observaciones;
                       FilaBuffer f = l.Fila(QStringLiteral("TA"));
                       f(QStringLiteral("COLUMNA1"),
                         gUtilidades.ValorTexto(rs.Valor(QStringLiteral("IDTAREA"))).trimmed());
                       f(QStringLiteral("COLUMNA2"), texto);
                       f(QStringLiteral("COLUMNA3"), QStringLiteral(" "));
                       f(QStringLiteral("COLUMNA4"),
                         ocultaHoras ? QString(6, u' ') : FmtHoras(rs.Valor(QStringLiteral("Minutos"))));
                       for (const char *c : {"COLUMNA5", "COLUMNA6", "COLUMNA7"})
                           f(QString::fromLatin1(c), QStringLiteral("0"));
                       l.Inserta(kPaso, f);
                   });
}
