/*
 * Tests ImprimeEnComandera, which sends a document as a ticket to a printer named in the station's
 * printers file and reports the outcome in a ResultadoComandera. The first fixture writes that
 * file from the Impresoras rows through RegistroDe, maps COM3 to COM6 to one path and COM7 to a
 * device that does not exist, and loads the company, vendor, articles and two documents. Each of
 * its tests calls Imprime with a fixed clock, then checks the bytes received, the result's state
 * and details, and the dialogs recorded by ScopedScriptedDialogs. ImpresoraQueNoLee sets a 200 ms
 * write wait to cover writes that time out, both called directly and through ImprimirComprobante.
 */
#include "ArchivosPrueba.h"
#include "BytesComandera.h"
#include "Comandera.h"
#include "ConexionDatos.h"
#include "ConfiguracionPrueba.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "ImprimeEnComandera.h"
#include "ImprimirComprobante.h"
#include "InstallationSettings.h"
#include "MotorReportes.h"
#include "TerminalPrueba.h"
#include "TestDatabase.h"
#include "TextoAnsi.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

using namespace BytesComandera;

// The bytes of a ticket as the printer got them, kept in the folder CAPTURA_TICKETS when it is set, to
// be looked at.
void Captura(const char *nombre, const QByteArray &bytes)
{
    // Writes nothing unless CAPTURA_TICKETS names a folder, so by default the tests leave no files
    // behind.
    const QString carpeta = qEnvironmentVariable("CAPTURA_TICKETS");
    if (!carpeta.isEmpty())
        GrabaBytes(carpeta + QLatin1Char('/') + QLatin1String(nombre) + QStringLiteral(".bin"), bytes);
}

// One record of the printers file; interruptores holds six 'S' or 'N' characters whose order is
// given in its own comment.
struct Impresora {
    const char *nombre, *puerto, *enc1, *enc2, *pie;
    const char *interruptores; // header 1, header 2, document, customer, footer, two lines
};

// Spreads the six switch characters over the record's fields by position: s[0] precedes enc1, s[1]
// precedes enc2, s[2] to s[4] precede pie, and s[5] sits near the end. For "SNSSSN" (Caja) header
// 1, document, customer and footer are on while header 2 and two-line mode are off. QString::mid
// returns an empty string past the end, so a shorter s leaves the later switches blank. The list's
// order must match the field order Arma expects.
QByteArray RegistroDe(const QString &nombre, const QString &puerto, const QString &enc1, const QString &enc2,
                      const QString &pie, const QString &s)
{
    return FormatoComanderas().Arma({IdentidadEstacion(), nombre, puerto, QString(), s.mid(0, 1), enc1,
                                     s.mid(1, 1), enc2, s.mid(2, 1), s.mid(3, 1), s.mid(4, 1), pie, QString(),
                                     QString(), QString(), s.mid(5, 1), QString()});
}

// Names and texts are read as UTF-8 so that "Café Ñandú" and "¡Buen provecho!" keep their letters;
// port and switches are plain ASCII and read as Latin-1.
QByteArray Registro(const Impresora &i)
{
    return RegistroDe(QString::fromUtf8(i.nombre), QString::fromLatin1(i.puerto), QString::fromUtf8(i.enc1),
                      QString::fromUtf8(i.enc2), QString::fromUtf8(i.pie),
                      QString::fromLatin1(i.interruptores));
}

// The order matters: Cocina is first, and SinNombreLaPrimeraDeLaEstacion expects the first
// printer, on COM3. Rota's COM7 is mapped to a missing device, and Mal's LPT1 is never mapped.
const Impresora Impresoras[] = {
    {"Cocina", "COM3", "", "Av. Siempreviva 742", "¡Buen provecho!", "SSSSSN"},
    {"Barra1", "COM4", "", "", "", "NSNNNS"},
    {"Caja", "COM5", "Café Ñandú", "", "Gracias", "SNSSSN"},
    {"Caja2", "COM6", "", "", "", "NNNNNS"},
    {"Rota", "COM7", "", "", "", "NNNNNN"},
    {"Mal", "LPT1", "", "", "", "NNNNNN"},
};

class ImprimeEnComanderaTest : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs against a partial
        // setup.
        ASSERT_TRUE(t.ok());
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), cfg.carpeta());
        // All four ports share one path, so every working printer's bytes are collected in the
        // same place whichever printer a test chooses.
        for (const char *com : {"COM3", "COM4", "COM5", "COM6"})
            InstallationSettings::setValue(QStringLiteral("PuertosSerie/") + QLatin1String(com), t.ruta());
        InstallationSettings::setValue(QStringLiteral("PuertosSerie/COM7"), QStringLiteral("/dev/no-existe"));
        // The file is written whole in one call, each record in Impresoras order, followed by the
        // record with the NUL-padded port.
        QByteArray archivo;
        for (const Impresora &i : Impresoras)
            archivo += Registro(i);
        // As some configuration programs leave it: the port's field filled with a NUL.
        archivo += RegistroDe(QStringLiteral("Nula"), QStringLiteral("COM7") + QChar(0), {}, {}, {},
                              QStringLiteral("NNNNNN"));
        GrabaBytes(RutaComanderas(), archivo);

        // Cocina's blank header 1 is filled from NOMBRE, and Barra1's blank header 2 from CALLE,
        // NUMERO and LOCALIDAD, giving "Av. Corrientes 1234 - CABA".
        base.ejecutar(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Parrilla Don Julián'), "
            "('CALLE', 'Av. Corrientes'), ('NUMERO', '1234'), ('LOCALIDAD', 'CABA')"));
        base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION) VALUES ('PE', 'Pedido'), "
                                     "('FC', 'Factura')"));
        base.ejecutar(QStringLiteral("INSERT INTO TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES "
                                     "('V1', 'Juan Carlos Fernández Rodríguez')"));
        // TALLEDEFAULT routes each article: Milanesa 'C' only reaches the kitchen, Cerveza 'B'
        // only the bar, and Licuado 'CB' reaches both. Queso is weighed, so its quantity comes
        // from CANT_KG.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PESABLE, TALLEDEFAULT) VALUES "
            "('MIL', 'Milanesa', 0, 'C'), ('CER', 'Cerveza', 0, 'B'), ('FLA', 'Flan', 0, 'c'), "
            "('LIC', 'Licuado', 0, 'CB'), ('QUE', 'Queso', 1, 'C')"));
        // TRANSPORTE ' 7 ' is printed trimmed as "MESA:7", while the invoice's NULL leaves "MESA:"
        // empty. The vendor's name is cut to its first fifteen characters, "Juan Carlos Fer".
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, NOMBRE, TRANSPORTE, IDVENDEDOR, IMPORTE) VALUES "
            "('PE', '000100000042X', '2026-03-07', 'Mesa de Ana', ' 7 ', 'V1', 12345.5), "
            "('FC', '000100000123B', '2026-03-07', 'Ana Pérez', NULL, 'V1', 9000)"));
        // Order lines: the kitchen has prepared one flan and one shake; the bar has served a beer.
        base.ejecutar(QStringLiteral(
            "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, "
            "CANTIDADPREPARADA, CANTIDADAFACTURAR, IMPORTE, CANT_KG) VALUES "
            "('PE', '000100000042X', 'MIL', 'Milanesa napolitana con papas fritas y ensalada', 2, 0, 0, "
            "4500, 0), "
            "('PE', '000100000042X', 'CER', 'Cerveza', 3, 0, 1, 1500, 0), "
            "('PE', '000100000042X', 'FLA', 'Flan', 1, 1, 0, 900, 0), "
            "('PE', '000100000042X', 'LIC', 'Licuado de banana', 2, 1, 0, 1200, 0), "
            "('FC', '000100000123B', 'MIL', 'Milanesa', 2, 0, 0, 1500, 0), "
            "('FC', '000100000123B', 'QUE', 'Queso', 1, 0, 0, 8000, 0.375), "
            "('FC', '000100000123B', 'CER', 'Cerveza', 2, 0, 0, 1500, 0)"));
    }

    // The fixed time 21:05:40 prints as "07/03/26 21:05", without seconds, so the expected bytes
    // do not depend on the clock.
    ResultadoComandera Imprime(const char *tc, const char *id, const char *impresora, bool cocina, bool barra)
    {
        return ImprimeEnComandera(QString::fromLatin1(tc), QString::fromLatin1(id),
                                  QString::fromUtf8(impresora), cocina, barra,
                                  QDateTime(QDate(2026, 3, 7), QTime(21, 5, 40)));
    }

    ConfiguracionPrueba cfg{false};
    TerminalPrueba t;
    ScopedScriptedDialogs dialogos;
};

// Whole tickets as the printer receives them.
TEST_F(ImprimeEnComanderaTest, TicketsCompletos)
{
    // Shared by both order tickets, which print the same date line and table line.
    const QByteArray inicio = L("07/03/26 21:05") + L("MESA:7  Mozo:Juan Carlos Fer");
    struct Caso {
        const char *titulo, *tc, *id, *impresora;
        bool cocina, barra;
        QByteArray bytes;
    };
    // The printer names differ in case and spacing ("COMANDERA :barra1", "comandera : Caja") and
    // still find their records. Quantities are net of what is done: the kitchen prints Licuado 2 -
    // 1 prepared = 1,00, and the bar prints Cerveza 3 - 1 to invoice = 2,00. The Flan, 1 of 1
    // prepared, is left out. Queso prints 0,38 for 0.375 kg, and 0.375 x 8000 gives 3000,00. The
    // string literals are split after "\xa1" and "\xd1" because a hex escape would otherwise also
    // take in the hex digit that follows ('B', 'a').
    const Caso casos[] = {
        {"cocina: every header, company name for the blank header 1, description on two lines", "PE",
         "000100000042X", "Comandera : Cocina", true, false,
         M(32, 1) + L("Parrilla Don Juli\xe1n") + M(0, 1) + L("Av. Siempreviva 742") + M(0, 2) + L() +
             inicio + M(0, 2) + L("PE 000100000042X") + M(0, 0) + L("Mesa de Ana") + L2() +
             L("2,00  Milanesa napolitana con pap") + L("      as fritas y ensalada") +
             L("1,00  Licuado de banana") + L2() + M(32, 2) + L() + L() + L("** COCINA **") + L2() + M(0, 1) +
             L("\xa1"
               "Buen provecho!") +
             L2() + L() + Corte},
        {"barra: company address for the blank header 2, items in two-line mode", "PE", "000100000042X",
         "COMANDERA :barra1", false, true,
         M(0, 1) + L("Av. Corrientes 1234 - CABA") + M(0, 2) + L() + inicio + M(0, 0) + L("2,00  Cerveza") +
             M(0, 0) + L("2,00  Licuado de banana") + L2() + M(32, 2) + L() + L() + L("** BARRA **") + L2() +
             L2() + L() + Corte},
        {"priced, one line per item", "FC", "000100000123B", "comandera : Caja", false, false,
         M(32, 1) +
             L("Caf\xe9 \xd1"
               "and\xfa") +
             M(0, 2) + L() + L("07/03/26 21:05") + L("MESA:  Mozo:Juan Carlos Fer") + M(0, 2) +
             L("FC 000100000123B") + M(0, 0) + L("Ana P\xe9rez") + L2() +
             L("[2,00 X $ 1500,00] Milan$ 3000,00") + L("[0,38 X $ 8000,00] Queso$ 3000,00") +
             L("[2,00 X $ 1500,00] Cerve$ 3000,00") + L2() + M(32, 2) + L("TOTAL $  9000,00") + L() + L2() +
             M(0, 1) + L("Gracias") + L2() + L() + Corte},
        {"priced, two lines per item, every other switch off", "FC", "000100000123B", "Comandera : Caja2",
         false, false,
         M(0, 2) + L() + L("07/03/26 21:05") + L("MESA:  Mozo:Juan Carlos Fer") + M(0, 0) +
             L("[2,00 X $ 1500,00]") + L("Milanesa                $ 3000,00") + M(0, 0) +
             L("[0,38 X $ 8000,00]") + L("Queso                   $ 3000,00") + M(0, 0) +
             L("[2,00 X $ 1500,00]") + L("Cerveza                 $ 3000,00") + L2() + M(32, 2) +
             L("TOTAL $  9000,00") + L2() + L2() + L2() + Corte},
    };
    // Each case runs on the same fixture, and its trace names the case when it fails.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        t.vacia();
        const ResultadoComandera r = Imprime(c.tc, c.id, c.impresora, c.cocina, c.barra);
        EXPECT_EQ(r.estado, ResultadoComandera::Estado::Impreso) << r.Detalle.toStdString();
        EXPECT_TRUE(r.impreso());
        EXPECT_EQ(t.recibido(), c.bytes);
        if (c.cocina)
            Captura("cocina", t.recibido());
    }
    // None of the four tickets had anything to report, so no dialog may have been shown.
    EXPECT_TRUE(dialogos.shown.empty());
}

// Without a printer name the station's first printer prints.
TEST_F(ImprimeEnComanderaTest, SinNombreLaPrimeraDeLaEstacion)
{
    // Nothing follows the colon, so the station's first record, Cocina, is used.
    const ResultadoComandera r = Imprime("PE", "000100000042X", "Comandera :", true, false);
    EXPECT_EQ(r.Puerto, QStringLiteral("COM3"));
    EXPECT_TRUE(r.impreso());
    EXPECT_TRUE(t.recibido().contains("** COCINA **"));
}

TEST_F(ImprimeEnComanderaTest, SinComanderaConfigurada)
{
    // "Postres" matches no record: the operator gets the critical notice, and no byte leaves.
    const ResultadoComandera r = Imprime("PE", "000100000042X", "Comandera : Postres", true, false);
    EXPECT_EQ(r.estado, ResultadoComandera::Estado::SinComandera);
    EXPECT_FALSE(r.impreso());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text,
              QStringLiteral(
                  "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador!!! - 7"));
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::OK + Botones::IconoCritico);
    EXPECT_TRUE(t.recibido().isEmpty());
}

// A port that does not open, and a port name that names no port: the operator is told, nothing is
// printed, and the caller learns why.
TEST_F(ImprimeEnComanderaTest, PuertoQueNoAbre)
{
    struct Caso {
        const char *impresora, *almacenado, *detalle;
    };
    // The Nula case stores "COM7" followed by a NUL, yet the notice shows "COM7" and the same
    // missing device, so the padding is dropped before the port is looked up.
    const Caso casos[] = {
        {"Comandera : Rota", "COM7", "/dev/no-existe: el dispositivo no existe"},
        {"Comandera : Mal", "LPT1", "\"LPT1\" no es un puerto serie"},
        {"Comandera : Nula", "COM7", "/dev/no-existe: el dispositivo no existe"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.impresora);
        // Cleared for each case so that each port failure is held to exactly one notice.
        dialogos.shown.clear();
        const ResultadoComandera r = Imprime("FC", "000100000123B", c.impresora, false, false);
        EXPECT_EQ(r.estado, ResultadoComandera::Estado::ErrorPuerto);
        EXPECT_FALSE(r.impreso());
        EXPECT_TRUE(r.Detalle.contains(QString::fromUtf8(c.detalle))) << r.Detalle.toStdString();
        ASSERT_EQ(dialogos.shown.size(), 1u);
        EXPECT_EQ(dialogos.shown[0].text,
                  QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") +
                      QString::fromLatin1(c.almacenado) +
                      QStringLiteral(") verifiquelo y vuelva a intentarlo. EL "
                                     "COMPROBANTE NO SE HA IMPRESO"));
        EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador!!"));
        EXPECT_EQ(dialogos.shown[0].buttons, Botones::OK + Botones::IconoCritico);
    }
    EXPECT_TRUE(t.recibido().isEmpty());
}

// A document that does not exist is reported through the error reporter; leaving there prints
// nothing.
TEST_F(ImprimeEnComanderaTest, ComprobanteInexistente)
{
    // The answer is scripted before the call, and Abortar makes the result Interrumpido rather
    // than a printed ticket.
    dialogos.answers = {Respuesta::Abortar};
    const ResultadoComandera r = Imprime("FC", "000100009999B", "Comandera : Caja", false, false);
    EXPECT_EQ(r.estado, ResultadoComandera::Estado::Interrumpido);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("No existe el comprobante FC 000100009999B")));
    EXPECT_TRUE(dialogos.shown[0].title.contains(QStringLiteral("ImprimeEnComandera")));
    EXPECT_TRUE(t.recibido().isEmpty());
}

// What an order ticket leaves out is told to the operator once the ticket is out.
TEST_F(ImprimeEnComanderaTest, LoQueElPedidoDejaAfuera)
{
    // 'ZZZ' has no row in MA_ARTICULOS, and the second description is too long for the ticket;
    // both produce a notice, in this order.
    base.ejecutar(QStringLiteral(
        "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, "
        "CANTIDADPREPARADA, "
        "CANTIDADAFACTURAR, IMPORTE) VALUES "
        "('PE', '000100000042X', 'ZZZ', 'Plato del día', 1, 0, 0, 100), "
        "('PE', '000100000042X', 'MIL', 'Milanesa completa con huevo frito, jamón, queso, morrones, "
        "aceitunas y papas noisette al verdeo', 1, 0, 0, 100)"));
    const ResultadoComandera r = Imprime("PE", "000100000042X", "Comandera : Cocina", true, false);
    EXPECT_EQ(r.estado, ResultadoComandera::Estado::Impreso);
    ASSERT_EQ(r.Avisos.size(), 2);
    EXPECT_TRUE(r.Avisos[0].contains(QStringLiteral("Plato del día")));
    EXPECT_TRUE(r.Avisos[1].contains(QStringLiteral("81 caracteres")));
    // Both notices come in one dialog, after the ticket has ended with its cut.
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador!!"));
    EXPECT_TRUE(dialogos.shown[0].text.contains(r.Avisos[0]));
    EXPECT_TRUE(dialogos.shown[0].text.contains(r.Avisos[1]));
    EXPECT_TRUE(t.recibido().endsWith(Corte));
}

// Texts from the settings file and from the database reach the printer as characters of its code page:
// an ESC p in a note (the cash drawer's command), a bell or a code the page leaves unassigned comes out
// as a blank, in its place, and the ticket carries no printer command but its own.
TEST_F(ImprimeEnComanderaTest, SoloSusPropiosComandos)
{
    // The existing file is read back and extended, so the other records keep working alongside the
    // new "Notas" one.
    QByteArray archivo;
    QFile f(RutaComanderas());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    archivo = f.readAll();
    f.close();
    archivo += RegistroDe(QStringLiteral("Notas"), QStringLiteral("COM3"), QStringLiteral("\x1b@Casa\u0081"),
                          QStringLiteral("Calle\x07 1"), QStringLiteral("Gracias\x1bp0\x19\u00fa"),
                          QStringLiteral("SSSSSN"));
    GrabaBytes(RutaComanderas(), archivo);
    // The texts go in as bound parameters, so their control characters reach the database as they
    // are.
    ASSERT_TRUE(gConexion.Ejecutar(
        QStringLiteral(
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, NOMBRE, TRANSPORTE, IDVENDEDOR, IMPORTE) "
            "VALUES ('PE', '000100000043X', '2026-03-07', ?, ?, 'V1', 10)"),
        nullptr, {QStringLiteral("Ana\x1bp0\x19\u00fa"), QStringLiteral("7\x1b")}));
    ASSERT_TRUE(gConexion.Ejecutar(
        QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, "
                       "CANTIDADPREPARADA, CANTIDADAFACTURAR, IMPORTE, CANT_KG) VALUES "
                       "('PE', '000100000043X', 'MIL', ?, 1, 0, 0, 10, 0)"),
        nullptr, {QStringLiteral("Milanesa\x1bp0\x19\u00fa sin sal \u20ac")}));

    const ResultadoComandera r = Imprime("PE", "000100000043X", "Comandera : Notas", true, false);
    EXPECT_EQ(r.estado, ResultadoComandera::Estado::Impreso) << r.Detalle.toStdString();
    const QByteArray recibido = t.recibido();
    Captura("cocina_textos_con_controles", recibido);
    // Each ESC, bell, 0x19 or unassigned code becomes one blank, and the printable rest stays:
    // "7\x1b" prints as "7 ", so the table line has three spaces before "Mozo". The euro sign and
    // ú arrive as single code-page bytes.
    EXPECT_EQ(recibido, M(32, 1) + L(" @Casa ") + M(0, 1) + L("Calle  1") + M(0, 2) + L() +
                            L("07/03/26 21:05") + L("MESA:7   Mozo:Juan Carlos Fer") + M(0, 2) +
                            L("PE 000100000043X") + M(0, 0) + L("Ana p0 \xfa") + L2() +
                            L("1,00  Milanesa p0 \xfa sin sal \x80") + L2() + M(32, 2) + L() + L() +
                            L("** COCINA **") + L2() + M(0, 1) + L("Gracias p0 \xfa") + L2() + L() + Corte);
    // Seven modes of two ESC each: no ESC of the texts got through.
    EXPECT_EQ(recibido.count('\x1b'), 14);
    EXPECT_FALSE(recibido.contains("\x1bp"));
}

// A printer that takes nothing until told: the terminal's buffer fills and a write waits 200 ms at most.
class ImpresoraQueNoLee : public ::testing::Test
{
protected:
    // This fixture does not use ConBaseDePrueba, so it owns its database and checks it is open
    // before anything else.
    void SetUp() override
    {
        ASSERT_TRUE(base.ok());
        ASSERT_TRUE(t.ok());
        InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), cfg.carpeta());
        InstallationSettings::setValue(QStringLiteral("PuertosSerie/COM3"), t.ruta());
        // The wait quoted back in the operator's message, "200 ms".
        InstallationSettings::setValue(QStringLiteral("PuertosSerie/EsperaEscrituraMs"), 200);
        // Only the Cocina record exists, so "Comandera : Cocina" resolves to COM3.
        GrabaBytes(RutaComanderas(), Registro(Impresoras[0]));
    }

    TestDatabase base;
    ConfiguracionPrueba cfg{false};
    TerminalPrueba t{false};
};

// A printer that takes nothing: the write gives up after its wait, the operator is told, and the ticket
// is not reported as printed.
TEST_F(ImpresoraQueNoLee, EscrituraVencida)
{
    // One invoice with 1500 lines; no article is set, so any routing by article plays no part.
    base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO) VALUES ('FC')"));
    base.ejecutar(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, IMPORTE) VALUES "
                                 "('FC', '000100000001A', '2026-03-07', 1)"));
    // Far more lines than the terminal holds.
    QStringList filas;
    for (int i = 1; i <= 1500; ++i)
        filas << QStringLiteral("('FC', '000100000001A', 'Linea %1', 1, 1)").arg(i);
    base.ejecutar(
        QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, DESCRIPCION, CANTIDAD, IMPORTE) "
                       "VALUES ") +
        filas.join(QLatin1Char(',')));

    ScopedScriptedDialogs dialogos;
    dialogos.answers = {Respuesta::Abortar};
    // The scripted Abortar answers the error reporter's dialog, so the result is Interrumpido and
    // nothing counts as printed.
    const ResultadoComandera r = ImprimeEnComandera(QStringLiteral("FC"), QStringLiteral("000100000001A"),
                                                    QStringLiteral("Comandera : Cocina"), false, false);
    EXPECT_EQ(r.estado, ResultadoComandera::Estado::Interrumpido);
    EXPECT_FALSE(r.impreso());
    ASSERT_EQ(dialogos.shown.size(), 1u);
    const QString &texto = dialogos.shown[0].text;
    EXPECT_TRUE(
        texto.contains(QStringLiteral("No se pudo enviar el comprobante a la comandera por el puerto COM3")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("no recibió los datos en 200 ms"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("El comprobante no se imprimió completo")));
}

// A write that timed out and that the operator passed over ("Ignorar") leaves a piece of the ticket
// out: the kitchen got a ticket it cannot trust, so the print driver counts it as not printed. The
// order's lines stay as they were.
TEST_F(ImpresoraQueNoLee, EscrituraVencidaIgnoradaNoEstaImpresa)
{
    // TA_CONFIG_IMP_CPTE sends PECO to "Comandera : Cocina" by default, so ImprimirComprobante
    // takes the ticket-printer route.
    base.ejecutar(
        QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION) VALUES ('PECO', 'Pedido cocina'), ('PE', "
                       "'Pedido')"));
    base.ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVAEMPRESA', '1')"));
    base.ejecutar(
        QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'Responsable Inscripto')"));
    base.ejecutar(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTCOPIAS, CANTLINEAS, "
                                 "DESTINODEFAULT) VALUES ('PECO', 'X', 1, 0, 'Comandera : Cocina')"));
    base.ejecutar(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, TALLEDEFAULT) VALUES "
                                 "('MIL', 'Milanesa', 'C')"));
    base.ejecutar(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, FECHA, IMPORTE) VALUES "
                                 "('PE', '000100000042X', '2026-03-07', 1)"));
    // Far more than the terminal holds: the ticket stalls part way.
    QStringList filas;
    for (int i = 1; i <= 1500; ++i)
        filas << QStringLiteral("('PE', '000100000042X', 'MIL', 'Milanesa %1 a la napolitana con papas "
                                "fritas', 2, 1, 0, 100)")
                     .arg(i);
    base.ejecutar(QStringLiteral("INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, "
                                 "CANTIDAD, CANTIDADPREPARADA, CANTIDADAFACTURAR, IMPORTE) VALUES ") +
                  filas.join(QLatin1Char(',')));
    // Snapshots every line's quantities, so the check after printing shows that a ticket not
    // counted as printed changed none of them.
    const auto lineas = [] {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT ID, CANTIDAD, CANTIDADPREPARADA, CANTIDADAFACTURAR "
                                                "FROM MV_CPTEINSUMOS ORDER BY ID"),
                                 rs);
        QStringList l;
        for (; !rs.Eof(); rs.MoveNext())
            l << QStringLiteral("%1|%2|%3|%4")
                     .arg(rs.Valor(0).toString(), rs.Valor(1).toString(), rs.Valor(2).toString(),
                          rs.Valor(3).toString());
        return l;
    };
    const QStringList antes = lineas();

    // The operator answers "Ignorar" to the timed-out write; the printer then takes paper again.
    ScopedScriptedDialogs dialogos;
    // The answer is queued only when the error reporter's dialog appears, and only then is the
    // printer allowed to read, so the rest of the ticket goes out after the operator's answer.
    dialogos.onShow = [&](const ScriptedDialogs::Shown &d) {
        if (d.title.contains(QStringLiteral("ImprimeEnComandera"))) {
            dialogos.answers.push_back(Respuesta::Ignorar);
            t.empiezaALeer();
        }
    };
    // These arguments are taken by reference, so they must be lvalues even though the test never
    // reads them back.
    QStringList orden{QString()};
    QString seleccion;
    bool contable = false;
    int destino = MotorReportes::Impresora;
    const ResultadoImpresion r = ImprimirComprobante(QStringLiteral("PECO"), QStringLiteral("000100000042X"),
                                                     QStringLiteral("0"), QStringLiteral("PECO"), orden,
                                                     seleccion, {}, destino, false, {}, {}, contable, true);

    // (The driver also tells that the order has no report file of its own: the ticket needs none.)
    std::vector<ScriptedDialogs::Shown> errores;
    // The driver also shows a notice about the missing report file, so only dialogs titled with
    // ImprimeEnComandera count as errors.
    for (const auto &d : dialogos.shown)
        if (d.title.contains(QStringLiteral("ImprimeEnComandera")))
            errores.push_back(d);
    ASSERT_EQ(errores.size(), 1u) << dialogos.lastText().toStdString();
    EXPECT_TRUE(errores[0].text.contains(QStringLiteral("no recibió los datos en 200 ms")))
        << errores[0].text.toStdString();
    EXPECT_EQ(r.via, ResultadoImpresion::Via::Comandera);
    // One copy failed, and the operator ignored the error rather than aborting, so abandonado
    // stays false while Completo is false.
    EXPECT_EQ(r.fallidas, 1);
    EXPECT_FALSE(r.abandonado);
    EXPECT_FALSE(r.Completo());
    // The rest of the ticket went out after the answer, cut and all: still not a printed ticket.
    EXPECT_TRUE(t.recibido().endsWith(Corte));
    EXPECT_EQ(lineas(), antes);
}

} // namespace
