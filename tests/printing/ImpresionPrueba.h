#pragma once

// Documents printed through the print driver in tests, as the composer hands them over: each copy laid
// out and written down through the text canvas, or each copy to a PDF file of its own through the real
// engine; and the buffer and formulas of a receipt or payment order as the composer prepares them.

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "DemoPrueba.h"
#include "GeneraAuxiliarComprobantes.h"
#include "GeneraAuxiliarRecibo.h"
#include "ImprimirComprobante.h"
#include "LectorQr.h"
#include "LienzoTexto.h"
#include "Moneda.h"
#include "MotorReportes.h"
#include "ReportPages.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Before each test on the demo company: connected, two decimals, the station and a fixed print date.
void PreparaImpresion(const DemoPrueba &empresa, const QString &estacion, const QDateTime &impreso)
{
    ASSERT_TRUE(empresa.generada()) << empresa.error().toStdString();
    qputenv("SUITE_PROGRAM_DIR", QByteArray(SUITE_SOURCE_DIR) + "/resources");
    ASSERT_TRUE(empresa.Conectar());
    gCantidadDecimales = QStringLiteral("2");
    gClaveEstacion = estacion;
    gMotorReportes.setMostrarErrores(false);
    gMotorReportes.setFechaImpresion(impreso);
}

// After it: the engine and the connection as the program has them.
void TerminaImpresion()
{
    setSalidaReportes(nullptr);
    gMotorReportes.setFechaImpresion(QDateTime());
    gMotorReportes.setMostrarErrores(true);
    gConexion.Desconectar();
    qunsetenv("SUITE_PROGRAM_DIR");
}

// The first of the demo's documents of type `tc` that is not annulled and meets `condicion` (on the
// header, alias c).
QString IdDeDemo(const char *tc, const char *condicion)
{
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT IDCOMPROBANTE FROM MV_CPTE c WHERE TC = ? AND ANULADA = 0 AND ") +
            QString::fromUtf8(condicion) + QStringLiteral(" ORDER BY ID"),
        rs, 0, 1, {QString::fromLatin1(tc)});
    return rs.Eof() ? QString() : rs.Valor(0).toString();
}

// Lays each copy out instead of printing it, and keeps the written-down pages.
class Escritura : public SalidaReportes
{
public:
    QStringList copias;
    QStringList reportes;
    int destino = 0;

    void AsignaFormulas(const QStringList &f) override { gMotorReportes.AsignaFormulas(f, false); }
    int DestinoActual() const override { return destino; }
    void setDestinoActual(int d) override { destino = d; }
    void setImpresora(const QString &, const QString &) override {}
    void setIndicadorImpresion(bool) override {}
    bool ImprimirReporte(const QString &reporte, const QStringList &orden, const QString &seleccion,
                         const QString &, const TextosImpresion &t) override
    {
        ReportPages paginas;
        const bool ok = gMotorReportes.PreparaPaginas(reporte, orden, seleccion, t.formulas, &paginas);
        EXPECT_TRUE(ok) << gMotorReportes.UltimoError().toStdString();
        reportes << QFileInfo(QString(reporte).replace(u'\\', u'/')).fileName();
        copias << TextoDePaginas(paginas);
        return ok;
    }
    void FinImpresion(int) override {}
};

// Document `tc` `id` through the print driver, as the composer hands it over, into `salida`.
// `reporte` is the report key of the call, the type itself when empty.
ResultadoImpresion ImprimePorElDriver(SalidaReportes &salida, const QString &tc, const QString &id,
                                      const QStringList &formulas = {}, const QString &reporte = {})
{
    setSalidaReportes(&salida);
    QStringList orden{QString()};
    QString seleccion;
    int destino = MotorReportes::Archivo;
    bool contable = false;
    return ImprimirComprobante(tc, id, QStringLiteral("0"), reporte.isEmpty() ? tc : reporte, orden,
                               seleccion, formulas, destino, false, {}, {}, contable, false);
}

// Each copy to a PDF of its own, through the real engine.
class PdfPorCopia : public SalidaMotorReportes
{
public:
    QString carpeta;
    QStringList pdfs;

    // Never the station's printer: the copies go to files.
    void setImpresora(const QString &, const QString &) override {}
    void setIndicadorImpresion(bool) override {}
    bool ImprimirReporte(const QString &reporte, const QStringList &orden, const QString &seleccion,
                         const QString &dsn, const TextosImpresion &t) override
    {
        const QString pdf = carpeta + QStringLiteral("/copia%1.pdf").arg(pdfs.size() + 1);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
        pdfs << pdf;
        return SalidaMotorReportes::ImprimirReporte(reporte, orden, seleccion, dsn, t);
    }

    // The document through the print driver, every copy to its PDF.
    ResultadoImpresion Imprime(const QString &tc, const QString &id, const QStringList &formulas = {})
    {
        gMotorReportes.setDestinoActual(MotorReportes::Archivo);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
        return ImprimePorElDriver(*this, tc, id, formulas);
    }
};

// The QR printed on the first page of `pdf`, as a real decoder reads it from the page's picture: the
// data of the tax authority's link (a JSON text); empty, with the reason in `error`, when there is none.
// The picture is made in `carpeta`.
QString JsonDelQrImpreso(const QString &pdf, const QString &carpeta, QString *error)
{
    const QString base = carpeta + QStringLiteral("/pagina_qr");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError());
        return QString();
    }
    QFile png(base + QStringLiteral(".png"));
    if (!png.open(QIODevice::ReadOnly)) {
        *error = png.errorString();
        return QString();
    }
    const QString leido = LeeQr(png.readAll(), error);
    const QString prefijo = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");
    if (!leido.startsWith(prefijo)) {
        *error += QStringLiteral(" (leído: ") + leido + u')';
        return QString();
    }
    return QString::fromUtf8(QByteArray::fromBase64(leido.mid(prefijo.size()).toLatin1()));
}

// A line as a sales program stores it: its net, its rate, and its VAT rounded to the cent.
struct RenglonVenta {
    double neto;
    double tasa;
};

// The VAT of a line's net at a rate, rounded to the cent with halves away from zero, in exact decimals
// (0,50 at 21 % is 0,11).
double IvaDeRenglon(double neto, double tasa)
{
    return (Moneda::DesdeDouble(neto) * Moneda::DesdeDouble(tasa) / Moneda(100)).Redondeado(2).ToDouble();
}

// A text without its blanks and line breaks: a text broken over the lines of its column, as
// `pdftotext -raw` reads it, compares with the text it came from.
QString SinBlancos(QString texto)
{
    static const QRegularExpression blancos(QStringLiteral("\\s"));
    return texto.remove(blancos);
}

// Documents printed on a demo company of the test suite's own (made once for each suite), by station
// `estacion` at a fixed print date; with CONSERVAR_PDF naming a folder the PDFs are kept there to be
// looked at.
class DocumentosDeDemo : public ::testing::Test
{
protected:
    explicit DocumentosDeDemo(QString estacion) : m_estacion(std::move(estacion)) {}

    static void SetUpTestSuite() { s_empresa = new DemoPrueba(true, QDate(2026, 3, 31), 40); }
    static void TearDownTestSuite()
    {
        delete s_empresa;
        s_empresa = nullptr;
    }

    void SetUp() override
    {
        PreparaImpresion(*s_empresa, m_estacion, QDateTime(QDate(2026, 4, 1), QTime(8, 30)));
        const QString conservar = qEnvironmentVariable("CONSERVAR_PDF");
        m_carpeta = conservar.isEmpty() ? m_temporal.path() : conservar;
        QDir().mkpath(m_carpeta);
    }
    void TearDown() override { TerminaImpresion(); }

    static void Ejecuta(const QString &sql, const QVariantList &parametros = {})
    {
        ASSERT_TRUE(gConexion.Ejecutar(sql, nullptr, parametros))
            << sql.toStdString() << ": " << gConexion.Conexion().Errors.Item(0).Description.toStdString();
    }

    // The first value `sql` reads; an invalid one when it reads no row.
    static QVariant Valor(const QString &sql, const QVariantList &parametros = {})
    {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, 0, 1, parametros);
        return rs.Eof() ? QVariant() : rs.Valor(0);
    }

    // A new document `tc` of letter `letra` numbered `numero`: the customer, date and CAE of the demo's
    // first invoice of that letter (of letter A for a letter M), no CAE when not `electronico`, these
    // lines, and the header's net, VAT and total their sums.
    static QString Documento(const QString &tc, const QString &letra, int numero,
                             const QVector<RenglonVenta> &renglones, bool electronico = true)
    {
        const QString modelo = IdDeDemo("FC", letra == u"B" ? "c.LETRA = 'B'" : "c.LETRA = 'A'");
        EXPECT_FALSE(modelo.isEmpty());
        const QString id = modelo.left(4) + QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')) + letra;
        Ejecuta(QStringLiteral(
                    "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                    "DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, NETO, IVA, IMPORTE, SALDO, "
                    "UNEGOCIO, USUARIO, CODCPTEAFIP, DOCUMENTOTIPO, DOCUMENTONUMERO) SELECT ?, ?, SUCURSAL, "
                    "?, ?, FECHA, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, CUIT, CONDIVA, IDCOND_CPRA_VTA, 0, "
                    "0, 0, 0, UNEGOCIO, USUARIO, CODCPTEAFIP, DOCUMENTOTIPO, DOCUMENTONUMERO FROM MV_CPTE "
                    "WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
                {tc, id, id.mid(4, 8), letra, modelo});
        if (electronico)
            Ejecuta(
                QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VENCIMIENTO_CAE) "
                               "SELECT ?, ?, CAE, VENCIMIENTO_CAE FROM MV_CPTE_ELECTRONICOS WHERE TC = "
                               "'FC' AND IDCOMPROBANTE = ?"),
                {tc, id, modelo});
        for (int i = 0; i < renglones.size(); ++i) {
            const RenglonVenta &r = renglones.at(i);
            Ejecuta(QStringLiteral(
                        "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
                        "IDUNIDAD, CANTIDAD, PRECIO, IMPORTE_S_IVA, IMPORTE, TASAIVA, IVA) VALUES (?, ?, ?, "
                        "?, ?, 'UN', 1, ?, ?, ?, ?, ?)"),
                    {tc, id, i + 1, QStringLiteral("A%1").arg(i + 1),
                     QStringLiteral("Artículo %1").arg(i + 1), r.neto, r.neto, r.neto, r.tasa,
                     IvaDeRenglon(r.neto, r.tasa)});
        }
        Ejecuta(QStringLiteral(
                    "UPDATE MV_CPTE SET NETO = (SELECT ISNULL(SUM(i.IMPORTE), 0) FROM MV_CPTEINSUMOS i WHERE "
                    "i.TC = MV_CPTE.TC AND i.IDCOMPROBANTE = MV_CPTE.IDCOMPROBANTE), IVA = (SELECT "
                    "ISNULL(SUM(i.IVA), 0) FROM MV_CPTEINSUMOS i WHERE i.TC = MV_CPTE.TC AND i.IDCOMPROBANTE "
                    "= MV_CPTE.IDCOMPROBANTE) WHERE TC = ? AND IDCOMPROBANTE = ?"),
                {tc, id});
        Ejecuta(QStringLiteral("UPDATE MV_CPTE SET IMPORTE = NETO + IVA, SALDO = NETO + IVA WHERE TC = ? AND "
                               "IDCOMPROBANTE = ?"),
                {tc, id});
        return id;
    }

    // Document `tc` `id` through the print driver, every copy to a PDF in the folder `nombre` (kept in
    // m_pdfs); returns the first copy's.
    QString ImprimeEnPdf(const QString &tc, const QString &id, const QString &nombre,
                         const QStringList &formulas = {})
    {
        PdfPorCopia pdf;
        pdf.carpeta = m_carpeta + u'/' + nombre;
        QDir().mkpath(pdf.carpeta);
        const ResultadoImpresion r = pdf.Imprime(tc, id, formulas);
        EXPECT_TRUE(r.Completo()) << tc.toStdString() << ' ' << gMotorReportes.UltimoError().toStdString();
        EXPECT_FALSE(pdf.pdfs.isEmpty());
        m_pdfs = pdf.pdfs;
        return pdf.pdfs.value(0);
    }

    // The buffer filled as the composer fills it (its result in `buffer`), then the first copy to a PDF
    // named `nombre`.
    QString Imprime(const QString &tc, const QString &id, const QString &nombre,
                    ResultadoBuffer *buffer = nullptr)
    {
        QString t = tc;
        const ResultadoBuffer b = GeneraAuxiliarComprobante(t, id);
        EXPECT_TRUE(b.Completo()) << b.Resumen().toStdString();
        if (buffer)
            *buffer = b;
        return ImprimeEnPdf(tc, id, nombre);
    }

    inline static DemoPrueba *s_empresa = nullptr;
    const QString m_estacion;
    QTemporaryDir m_temporal;
    QString m_carpeta;
    QStringList m_pdfs;
};

// The document's buffer and formulas as the composer prepares them.
QStringList PreparaRecibo(const QString &tc, const QString &id)
{
    QStringList formulas{QString()};
    const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(
        tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), QString(), formulas,
        gUtilidades.ValorEntero(Cfg(QStringLiteral("CobranzasCopiasPorPagina"))),
        gUtilidades.ValorEntero(Cfg(QStringLiteral("CobranzasItems"))));
    EXPECT_TRUE(r.Completo()) << tc.toStdString() << ' ' << id.toStdString();
    return formulas;
}

} // namespace
