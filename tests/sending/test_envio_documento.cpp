#include "ChequeoDialecto.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "EntornoComposer.h"
#include "EnvioDocumento.h"
#include "ErrorSistema.h"
#include "FrmEnviar.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "TestDatabase.h"
#include "TextoAnsi.h"
#include "eMailAux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QByteArray leeArchivo(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EnvioDocumento : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(temp.isValid());
    }

    ConfiguracionPrueba config{false};
    QTemporaryDir temp;
};

// A rule fires for its type as a whole code, however the codes of the rule are separated; a code
// that only contains the type, a rule given as down ("baja") and a blank type fire nothing.
TEST_F(EnvioDocumento, ReglaPorCodigoEntero)
{
    base.ejecutar("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO) VALUES "
                  "('FCC,NCC', 0, 0, 'compras'), ('RM', 1, 0, 'dada de baja'), "
                  "('fc; nd|@CJA', 0, 1, 'ventas'), ('OPG PG', 0, 0, 'pagos')");
    struct Caso {
        const char *tc;
        const char *asunto; // nullptr: no rule
        bool sinConfirmacion;
    };
    const Caso casos[] = {
        {"FC", "ventas", true},    {"fc", "ventas", true}, {"FCC", "compras", false},
        {"NCC", "compras", false}, {"NC", nullptr, false}, {"ND ", "ventas", true},
        {"@CJA", "ventas", true},  {"PG", "pagos", false}, {"OPG", "pagos", false},
        {"P", nullptr, false},     {"RM", nullptr, false}, {"", nullptr, false},
    };
    for (const Caso &c : casos) {
        const auto regla = BuscaReglaEmail(QString::fromLatin1(c.tc));
        if (!c.asunto) {
            EXPECT_FALSE(regla.has_value()) << c.tc;
            continue;
        }
        ASSERT_TRUE(regla.has_value()) << c.tc;
        EXPECT_EQ(regla->asunto, QString::fromLatin1(c.asunto)) << c.tc;
        EXPECT_EQ(regla->sinConfirmacion, c.sinConfirmacion) << c.tc;
    }
}

// Contacts that do not receive documents never count; each type counts its own mark; the account's
// own address stands in when none counts.
TEST_F(EnvioDocumento, DestinatariosDeLosContactos)
{
    base.ejecutar("INSERT INTO MA_CONTACTOS (EMAIL, CUENTAREL, MAILPGCB, MAILOT, MAILOC) VALUES "
                  "('ana@cliente.test', 'C001', 1, 0, 0), ('ot@cliente.test', 'C001', 1, 1, 0), "
                  "('nunca@cliente.test', 'C001', 0, 1, 1), ('', 'C001', 1, 1, 1), "
                  "('otro@cliente.test', 'C002', 1, 1, 1)");
    base.ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('C001', 'cuenta@cliente.test'), "
                  "('C003', 'tercera@cliente.test')");
    struct Caso {
        const char *tc, *cuenta, *para;
    };
    const Caso casos[] = {
        {"FC", "C001", "ana@cliente.test;ot@cliente.test"},
        {"OT", "C001", "ot@cliente.test"},
        {"CB", "C001", "ana@cliente.test;ot@cliente.test"}, // both are marked for receipts
        {"OC", "C001", "cuenta@cliente.test"},              // nobody marked: the account's own address
        {"FC", "C003", "tercera@cliente.test"},
        {"FC", "C009", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ObtieneMailsContactos(QString::fromLatin1(c.tc), QString::fromLatin1(c.cuenta)),
                  QString::fromLatin1(c.para))
            << c.tc << " " << c.cuenta;
}

// What reaches the server is SQL Server's dialect, the account always a bound value.
TEST_F(EnvioDocumento, DestinatariosConElTextoDeSqlServer)
{
    ChequeoDialecto::Escucha escucha;
    EXPECT_EQ(ObtieneMailsContactos(QStringLiteral("FC"), QStringLiteral("C0'9")), QString());
    EXPECT_EQ(escucha.textos(),
              (QStringList{QStringLiteral("SELECT * FROM ma_contactos WHERE mailPGCB = 1 AND CuentaRel = ? "
                                          "AND ISNULL(email, '') <> '' ORDER BY IdContacto"),
                           QStringLiteral("SELECT mail FROM ma_cuentasadic WHERE Codigo = ?")}));
}

// The signature: ten CR LF lines in the single-byte code page; the company name escaped.
TEST_F(EnvioDocumento, ArchivoPieConElNombreEscapado)
{
    EntornoComposer entorno(temp.path());
    GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral("Díaz & Hijos <SA>"));
    QString ruta = QStringLiteral("antes");
    GeneraArchivoPie(ruta);
    EXPECT_EQ(QFileInfo(ruta).fileName(), QStringLiteral("PiePag.htm"));
    EXPECT_EQ(QFileInfo(ruta).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    const QByteArray esperado = TextoAnsi::Codifica(QStringLiteral(
        "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>Díaz &amp; Hijos &lt;SA&gt;</B><BR>\r\n"
        "<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n"));
    EXPECT_EQ(leeArchivo(ruta), esperado);
}

// Each send gets a folder of its own, even two in the same second; removing one leaves the other.
TEST_F(EnvioDocumento, CarpetaPropiaPorEnvio)
{
    EntornoComposer entorno(temp.path());
    QString a, b, error;
    ASSERT_TRUE(CreaCarpetaEnvio(&a, &error)) << error.toStdString();
    ASSERT_TRUE(CreaCarpetaEnvio(&b, &error)) << error.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QDir(temp.path()).filePath(QStringLiteral("E-MAILS/ENVIOS/"))));
    EXPECT_TRUE(QFileInfo(a).isDir());
    EXPECT_EQ(QFileInfo(a).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QFile(QDir(a).filePath(QStringLiteral("x.pdf"))).open(QIODevice::WriteOnly);
    BorraCarpetaEnvio(a);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo(b).isDir());
    BorraCarpetaEnvio(b);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(b).absolutePath())); // the emptied date folder goes too
    // A folder outside the sending folders is never removed.
    QDir(temp.path()).mkdir(QStringLiteral("otra"));
    BorraCarpetaEnvio(QDir(temp.path()).filePath(QStringLiteral("otra")));
    EXPECT_TRUE(QFileInfo(QDir(temp.path()).filePath(QStringLiteral("otra"))).isDir());
}

TEST_F(EnvioDocumento, FormatoDelAdjunto)
{
    struct Caso {
        const char *setting, *extension;
        int tipo;
        bool pdf, valido;
    };
    const Caso casos[] = {
        {"", "RPT", 7, true, true},      {"pdf", "RPT", 7, true, true},  {"HTML", "HTML", 22, false, true},
        {"htm", "htm", 22, false, true}, {"RPT", "RPT", 7, false, true}, {"XLS", "XLS", 25, false, false},
        {"DOC", "DOC", 0, false, false},
    };
    for (const Caso &c : casos) {
        GrabaDfg(QStringLiteral("eMail_formatoadjunto"), QString::fromLatin1(c.setting));
        const FormatoAdjunto f = LeeFormatoAdjunto();
        EXPECT_EQ(f.extension, QString::fromLatin1(c.extension)) << c.setting;
        EXPECT_EQ(f.tipo, c.tipo) << c.setting;
        EXPECT_EQ(f.pdf, c.pdf) << c.setting;
        EXPECT_EQ(f.valido, c.valido) << c.setting;
    }
}

TEST(LinkPresupuesto, CorteDelLinkAnterior)
{
    const QString link = LineaLinkPresupuesto(QStringLiteral("https://portal.test/ac/budget_file?id=1&ib=7"),
                                              QStringLiteral("AQUI"));
    EXPECT_EQ(link, QStringLiteral("<a href='https://portal.test/ac/budget_file?id=1&ib=7'> 'AQUI' </a>."));
    struct Caso {
        QString mensaje, esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("Hola\r\n") + link + QStringLiteral(" chau"), QStringLiteral("Hola\r\n\r\n chau")},
        {QStringLiteral("Hola <A HREF='x'> sin fin"), QStringLiteral("Hola <A HREF='x'> sin fin")},
        {QStringLiteral("' </a>. antes <a href='x'>"), QStringLiteral("' </a>. antes <a href='x'>")},
        {QStringLiteral("sin link"), QStringLiteral("sin link")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(QuitaLinkPresupuesto(c.mensaje), c.esperado) << c.mensaje.toStdString();

    // In the sent HTML the budget line is a link; any other markup stays text.
    QString texto = QStringLiteral("Vea <b>esto</b>:\r\n") + link;
    const QString html = TextoAHtml(texto);
    EXPECT_TRUE(html.contains(
        QStringLiteral("<a href=\"https://portal.test/ac/budget_file?id=1&amp;ib=7\">AQUI</a>.")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;esto&lt;/b&gt;")));
    QString peligroso = QStringLiteral("<a href='javascript:alert(1)'> 'x' </a>.");
    EXPECT_FALSE(TextoAHtml(peligroso).contains(QStringLiteral("<a ")));
}

} // namespace
