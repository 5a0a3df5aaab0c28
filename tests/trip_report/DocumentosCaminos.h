#pragma once

// What the tests of the program's paths through the ODBC engine share: a demo document to print and
// its print to a PDF through the print driver.

#include "ConexionDatos.h"
#include "Globales.h"
#include "ImprimirComprobante.h"
#include "MotorReportes.h"

#include <QString>
#include <QStringList>

// The first demo document of a type that meets a condition on its header (alias c).
inline QString DocumentoDeDemo(const char *tc, const char *condicion)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT IDCOMPROBANTE FROM MV_CPTE c WHERE TC = ? AND ANULADA = 0 AND ") +
            QLatin1String(condicion) + QStringLiteral(" ORDER BY ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {QString::fromLatin1(tc)});
    return rs.Eof() ? QString() : rs.Valor(0).toString();
}

// The document through the print driver to a PDF in `carpeta`, as the composer prints one it sends.
inline bool ImprimeEnPdf(const QString &tc, const QString &id, const QStringList &formulas,
                         const QString &carpeta)
{
    gMotorReportes.setDestinoActual(MotorReportes::Archivo);
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"),
                                   carpeta + u'/' + tc + id + QStringLiteral(".pdf"));
    gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
    QStringList orden{QString()};
    QString seleccion;
    int destino = MotorReportes::Archivo;
    bool contable = false;
    return ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, formulas, destino, false,
                               {}, {}, contable, false)
        .Completo();
}
