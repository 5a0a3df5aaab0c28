#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "LectorQr.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const EstacionBuffer kCaja{QStringLiteral("Caja-Norte|ana.perez"), QStringLiteral("CAJA-NORTE|ANA.PEREZ")};
const EstacionBuffer kMostrador{QStringLiteral("Mostrador|jorge"), QStringLiteral("MOSTRADOR|JORGE")};
const QString kDireccion = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");

// The picture row of a document in AUX_MV_CPTEQR.
struct FilaImagenes {
    int filas = 0;
    QString usuario, muestraLogo;
    QByteArray qr, organismo, empresa;
    bool empresaNula = false;
};

class ImagenesTest : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(programa.isValid() && imagenes.isValid() && trabajo.isValid());
        qputenv("SUITE_PROGRAM_DIR", programa.path().toUtf8());
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path());
        afip = Archivo(programa.path(), QStringLiteral("AFIP.PNG"), "afip");
        arca = Archivo(programa.path(), QStringLiteral("ARCA.PNG"), "arca-logo");
        logo = Archivo(imagenes.path(), QStringLiteral("logo.jpg"), "logo de la empresa");
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('FC', 'Factura', 1), "
                           "('RM', 'Remito', 0)"));
        Configuracion("CUIT", "30-71234567-9");
        Configuracion("RutaImagenes", imagenes.path() + u'/');
        Configuracion("PrintLogo_FC_NC_ND", "SI");
        Configuracion("FORMULARIOS_LOGO_IZQUIERDA", "SI");
        Configuracion("PrintLogo_Otros", "NO");
        Documento("FC", "000200000015A", "2026-05-04", 1210.5, "1", 1);
        base.ejecutar(QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES "
                                     "('FC', '000200000015A', '74123456789012')"));
    }
    void TearDown() override { qunsetenv("SUITE_PROGRAM_DIR"); }

    static QByteArray Archivo(const QString &carpeta, const QString &nombre, const QByteArray &bytes)
    {
        QFile f(QDir(carpeta).filePath(nombre));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return bytes;
    }

    void Configuracion(const char *clave, const QString &valor)
    {
        ASSERT_TRUE(
            gConexion.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)"),
                               nullptr, {QString::fromLatin1(clave), valor}));
    }

    void Documento(const char *tc, const char *id, const char *fecha, double importe, const char *moneda,
                   int tipoAfip)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, IMPORTE, MONEDA, CODCPTEAFIP, DOCUMENTOTIPO, "
                "DOCUMENTONUMERO) VALUES (?, ?, ?, ?, ?, ?, 'CUIT', '20-12345678-9')"),
            nullptr,
            {QString::fromLatin1(tc), QString::fromLatin1(id), QString::fromLatin1(fecha), importe,
             QString::fromLatin1(moneda), tipoAfip}));
    }

    ResultadoBuffer Llena(const char *tc = "FC", const char *id = "000200000015A",
                          const EstacionBuffer &e = kCaja)
    {
        QString t = QString::fromLatin1(tc);
        return GeneraAuxiliarComprobante(t, QString::fromLatin1(id), e);
    }

    FilaImagenes Imagenes(const char *tc = "FC", const char *id = "000200000015A")
    {
        FilaImagenes r;
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT USUARIO, MUESTRA_LOGO, QR_AFIP, IMG_AFIP, LOGO_EMPRESA FROM "
                           "AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?"),
            rs, 0, 1, {QString::fromLatin1(tc), QString::fromLatin1(id)});
        for (; !rs.Eof(); rs.MoveNext()) {
            ++r.filas;
            r.usuario = rs.Valor(0).toString();
            r.muestraLogo = rs.Valor(1).toString();
            r.qr = rs.Valor(2).toByteArray();
            r.organismo = rs.Valor(3).toByteArray();
            r.empresa = rs.Valor(4).toByteArray();
            r.empresaNula = rs.Valor(4).isNull();
        }
        return r;
    }

    static QString Json(const QString &texto)
    {
        if (!texto.startsWith(kDireccion))
            return QStringLiteral("<no es la dirección del organismo: ") + texto + u'>';
        return QString::fromUtf8(QByteArray::fromBase64(texto.mid(kDireccion.size()).toLatin1()));
    }

    ConfiguracionPrueba config;
    QTemporaryDir programa, imagenes, trabajo;
    QByteArray afip, arca, logo;
};

TEST_F(ImagenesTest, FacturaEnPesos)
{
    const ResultadoBuffer r = Llena();
    ASSERT_TRUE(r.Completo()) << r.Resumen().toStdString();
    const FilaImagenes i = Imagenes();
    ASSERT_EQ(i.filas, 1);
    EXPECT_EQ(i.usuario, kCaja.clave); // the station key, upper-cased
    EXPECT_EQ(i.muestraLogo, QStringLiteral("IZ"));
    EXPECT_EQ(
        Json(LeeQr(i.qr)),
        QStringLiteral("{\"ver\":1,\"fecha\":\"2026-05-04\",\"cuit\":30712345679,\"ptoVta\":2,\"tipoCmp\":1,"
                       "\"nroCmp\":15,\"importe\":1210.5,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":80,"
                       "\"nroDocRec\":20123456789,\"tipoCodAut\":\"E\",\"codAut\":74123456789012}"));
    EXPECT_EQ(i.organismo, arca); // dated after the change of logo
    EXPECT_EQ(i.empresa, logo);
    // the date of the change, missing, is stored once
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'cfgFechaInicioeFacARCA'"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Valor(0).toString(), QStringLiteral("01/12/2024"));
}

TEST_F(ImagenesTest, FacturaEnDolaresConLaCotizacionMasNuevaDelDia)
{
    base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '2', CODCPTEAFIP = NULL"));
    base.ejecutar(QStringLiteral(
        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2) VALUES ('2026-05-04 09:00:00', 1, 340.5), "
        "('2026-05-04 15:30:00', 1, 350.75), ('2026-05-05 09:00:00', 1, 999)"));
    const ResultadoBuffer r = Llena();
    ASSERT_TRUE(r.Completo()) << r.Resumen().toStdString();
    const QString json = Json(LeeQr(Imagenes().qr));
    // without a stored voucher type, the type and letter give it
    EXPECT_TRUE(json.contains(QStringLiteral("\"tipoCmp\":1,")) &&
                json.contains(QStringLiteral("\"moneda\":\"DOL\",\"ctz\":350.75,")))
        << json.toStdString();
}

// Every currency reads the rate column of its own code, whichever columns the company's table has; a
// code without a column has no quotation on any day: the document is prepared, its code carries rate 1,
// and the notice says why.
TEST_F(ImagenesTest, CadaMonedaLeeSuColumnaDeCotizacion)
{
    base.ejecutar(QStringLiteral("ALTER TABLE TA_COTIZACION ADD MONEDA3 MONEY"));
    base.ejecutar(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2, MONEDA3) VALUES "
                                 "('2026-05-04 10:00:00', 1, 350.75, 1210.25)"));
    const struct {
        const char *moneda;
        const char *esperado;
        const char *aviso; // empty: none
    } casos[] = {
        {"3", "\"moneda\":\"DOL\",\"ctz\":1210.25,", ""},
        {"2", "\"moneda\":\"DOL\",\"ctz\":350.75,", ""},
        {"7", "\"moneda\":\"DOL\",\"ctz\":1,",
         "FC 000200000015A: La moneda 7 no tiene columna de cotización (MONEDA7 de TA_COTIZACION): el código "
         "QR lleva la moneda con cotización 1."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.moneda);
        base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '%1'").arg(QLatin1String(c.moneda)));
        const ResultadoBuffer r = Llena();
        ASSERT_TRUE(r.Completo()) << r.Resumen().toStdString();
        EXPECT_EQ(r.avisos.join(u'\n'), QString::fromUtf8(c.aviso));
        const FilaImagenes i = Imagenes();
        ASSERT_EQ(i.filas, 1);
        const QString json = Json(LeeQr(i.qr));
        EXPECT_TRUE(json.contains(QLatin1String(c.esperado))) << json.toStdString();
    }
}

// A day without a quotation (the days before and after have one): the code carries the currency at
// rate 1, the document is prepared whole, and the notice says so.
TEST_F(ImagenesTest, SinCotizacionDelDiaElCodigoLlevaCotizacionUno)
{
    base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '2'"));
    base.ejecutar(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2) VALUES "
                                 "('2026-05-03 15:00:00', 1, 340.5), ('2026-05-05 09:00:00', 1, 999)"));
    const ResultadoBuffer r = Llena();
    ASSERT_TRUE(r.Completo()) << r.Resumen().toStdString();
    ASSERT_EQ(r.avisos.size(), 1) << r.avisos.join(u'\n').toStdString();
    EXPECT_EQ(r.avisos[0],
              QStringLiteral("FC 000200000015A: No hay cotización de la moneda 2 del 04/05/26: el "
                             "código QR lleva la moneda con cotización 1."));
    const FilaImagenes i = Imagenes();
    ASSERT_EQ(i.filas, 1);
    const QString json = Json(LeeQr(i.qr));
    EXPECT_TRUE(json.contains(QStringLiteral("\"moneda\":\"DOL\",\"ctz\":1,"))) << json.toStdString();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = '000200000015A'"), rs);
    EXPECT_GT(rs.Valor(0).toInt(), 0) << "el comprobante está preparado";
    // With the day's quotation there is nothing to tell.
    base.ejecutar(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA, MONEDA2) VALUES "
                                 "('2026-05-04 10:00:00', 1, 350.75)"));
    const ResultadoBuffer conCotizacion = Llena();
    ASSERT_TRUE(conCotizacion.Completo());
    EXPECT_TRUE(conCotizacion.avisos.isEmpty());
}

// An amount past fifteen whole digits cannot be written exactly (into the amount in words, nor into the
// QR data): the reason is told and nothing is prepared, rather than a code with a wrong amount.
TEST_F(ImagenesTest, ImporteDemasiadoGrandeSeInformaYNoHayCodigo)
{
    base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET IMPORTE = 1234567890123456789012345.67"));
    const ResultadoBuffer r = Llena();
    // The amount in words, written before the pictures, is the first step that cannot take it: the fill
    // stops there, undone, with the reason.
    ASSERT_EQ(r.fallas.size(), 1) << r.Resumen().toStdString();
    EXPECT_TRUE(r.Resumen().contains(QStringLiteral("no es un importe"))) << r.Resumen().toStdString();
    EXPECT_EQ(Imagenes().filas, 0);
}

TEST_F(ImagenesTest, LogoDelOrganismoPorLaFechaDelComprobante)
{
    struct Caso {
        const char *fecha;
        bool arca;
    } casos[] = {{"2024-11-30", false}, {"2024-12-01", true}, {"2025-03-10", true}};
    for (const Caso &c : casos) {
        base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET FECHA = '%1'").arg(QLatin1String(c.fecha)));
        ASSERT_TRUE(Llena().Completo()) << c.fecha;
        EXPECT_EQ(Imagenes().organismo, c.arca ? arca : afip) << c.fecha;
    }
    // another date of change, in the station's day-first form
    base.ejecutar(QStringLiteral(
        "UPDATE TA_CONFIGURACION SET VALOR = '15/3/2025' WHERE CLAVE = 'cfgFechaInicioeFacARCA'"));
    ASSERT_TRUE(Llena().Completo());
    EXPECT_EQ(Imagenes().organismo, afip);
}

TEST_F(ImagenesTest, LogoDeLaEmpresaSegunConfiguracionYArchivo)
{
    // a delivery note with "PrintLogo_Otros" off: no company logo even though the file exists
    Documento("RM", "000100000003R", "2026-05-04", 10, "1", 0);
    ASSERT_TRUE(Llena("RM", "000100000003R").Completo());
    FilaImagenes i = Imagenes("RM", "000100000003R");
    EXPECT_EQ(i.muestraLogo, QStringLiteral("NO"));
    EXPECT_TRUE(i.empresaNula);
    EXPECT_TRUE(i.qr.isEmpty()); // no CAE: nothing to verify, and nothing to report

    // the invoice asks for it on the left, but the file is missing
    QFile::remove(QDir(imagenes.path()).filePath(QStringLiteral("logo.jpg")));
    ASSERT_TRUE(Llena().Completo());
    i = Imagenes();
    EXPECT_EQ(i.muestraLogo, QStringLiteral("NO"));
    EXPECT_TRUE(i.empresa.isEmpty());
    EXPECT_FALSE(i.qr.isEmpty());
}

TEST_F(ImagenesTest, UnLogoDelOrganismoQueFaltaSeInforma)
{
    QFile::remove(QDir(programa.path()).filePath(QStringLiteral("ARCA.PNG")));
    const ResultadoBuffer r = Llena();
    ASSERT_EQ(r.fallas.size(), 1);
    EXPECT_TRUE(r.fallas[0].descripcion.contains(QStringLiteral("ARCA.PNG"))) << r.Resumen().toStdString();
    EXPECT_EQ(Imagenes().filas, 0); // the fill is undone whole
}

TEST_F(ImagenesTest, UnaFilaPorComprobanteLaDeLaUltimaEstacion)
{
    ASSERT_TRUE(Llena("FC", "000200000015A", kCaja).Completo());
    ASSERT_TRUE(Llena("FC", "000200000015A", kMostrador).Completo());
    const FilaImagenes i = Imagenes();
    EXPECT_EQ(i.filas, 1);
    EXPECT_EQ(i.usuario, kMostrador.clave);
    // the document rows of both stations stay apart
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT COUNT(DISTINCT USUARIO) FROM AUX_MV_CPTE"), rs);
    EXPECT_EQ(rs.Valor(0).toInt(), 2);
}

} // namespace
