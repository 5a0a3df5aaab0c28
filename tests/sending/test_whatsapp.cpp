#include "ConfiguracionPrueba.h"
#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "Whatsapp.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace
{

struct CasoNumero {
    const char *tecleado;
    const char *direccion; // number in the send address
    const char *registro;  // number in the log
};

TEST(NumeroWhatsapp, CleanedAndPrefixed)
{
    const CasoNumero casos[] = {
        {"11 4567-8901", "+5491145678901", "1145678901"},
        {"+54 9 11 4567/8901", "+5491145678901", "+5491145678901"}, // "+" stays in the log only
        {"5491112345678", "+5491112345678", "5491112345678"},
        {"0351-155 123", "+5490351155123", "0351155123"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(NumeroWhatsapp(c.tecleado), c.direccion) << c.tecleado;
        EXPECT_EQ(NumeroRegistroWhatsapp(c.tecleado), c.registro) << c.tecleado;
    }
}

TEST(CodificaTextoWhatsapp, EveryCharacterArrivesAsTyped)
{
    EXPECT_EQ(CodificaTextoWhatsapp("Hola a todos\r\nChau"), "Hola%20a%20todos%0AChau");
    EXPECT_EQ(CodificaTextoWhatsapp(QString::fromUtf8("&#+ñ?=%")), "%26%23%2B%C3%B1%3F%3D%25");
    EXPECT_EQ(CodificaTextoWhatsapp("a\rb\nc"), "a%0Ab%0Ac");
}

TEST(TextoWhatsapp, MessageSubjectAndLink)
{
    EXPECT_EQ(TextoWhatsapp("", " Reporte ", ""), "\r\nReporte\r\n");
    EXPECT_EQ(TextoWhatsapp("Hola", "Asunto", ""), "Hola\r\n \r\n\r\nAsunto\r\n");
    EXPECT_EQ(TextoWhatsapp("Hola", "Asunto", " https://s/x.pdf "),
              "Hola\r\n \r\n\r\nAsunto\r\n\r\nLink del documento : https://s/x.pdf\r\n");
    // A cash-closing message is not carried over; the subject and the link are.
    EXPECT_EQ(TextoWhatsapp("Saldo consolidado de caja al dia", "Caja", "L"),
              "\r\nCaja\r\n\r\nLink del documento : L\r\n");
    // The anchors of an HTML message are taken apart, the proposal line starts on a new line.
    EXPECT_EQ(TextoWhatsapp("Ver link para visualizar y firmar nuestra propuesta, aqui <a href='http://p'>.",
                            "S", ""),
              "Ver \r\nlink para visualizar y firmar nuestra propuesta, aqui http://p.\r\n \r\n\r\nS\r\n");
}

struct Subida {
    QString archivo, nombre, ext;
};

TEST(SubeAdjuntosWhatsapp, NamesAndLinkList)
{
    const QDate hoy(2026, 3, 7);
    std::vector<Subida> subidas;
    const SubidaUnArchivo subir = [&](QString &link, const QString &a, const QString &n, const QString &e) {
        subidas.push_back({a, n, e});
        link = "https://s/" + n + "." + e + (a.endsWith(".css") ? ".css" : "");
    };

    QString link = "viejo";
    SubeAdjuntosWhatsapp(link, "   ", "", "", hoy, subir);
    EXPECT_TRUE(subidas.empty());
    EXPECT_EQ(link, "viejo"); // no attachment: no upload

    SubeAdjuntosWhatsapp(link, "/t/a.pdf", "FC", "000100000012A", hoy, subir);
    ASSERT_EQ(subidas.size(), 1u);
    EXPECT_EQ(subidas[0].nombre, "FC000100000012A");
    EXPECT_EQ(subidas[0].ext, "PDF");
    EXPECT_EQ(link, "https://s/FC000100000012A.PDF");

    subidas.clear();
    SubeAdjuntosWhatsapp(link, "/t/pagina.htm", "", "", hoy, subir);
    EXPECT_EQ(subidas[0].nombre, "20260307");
    EXPECT_EQ(subidas[0].ext, "HTML");

    subidas.clear();
    SubeAdjuntosWhatsapp(link, "/t/a.html;/t/Style_ReduZURU.css;/t/b.pdf", "", "", hoy, subir);
    ASSERT_EQ(subidas.size(), 3u);
    EXPECT_EQ(subidas[1].archivo, "/t/Style_ReduZURU.css");
    EXPECT_EQ(subidas[2].nombre, "20260307_2");
    // The last file's link first; the style sheet left out.
    EXPECT_EQ(link, "\r\nhttps://s/20260307_2.PDF\r\nhttps://s/20260307_0.PDF\r\n\r\n");
}

TEST(ValidaEnvioWhatsapp, NumberThenText)
{
    EXPECT_EQ(ValidaEnvioWhatsapp("  ", "x"), QString::fromUtf8("Debe informar el número de contacto"));
    EXPECT_EQ(ValidaEnvioWhatsapp("11", " \r\n"), "Debe informar el mensaje a enviar");
    EXPECT_EQ(ValidaEnvioWhatsapp("11", "x"), "");
}

TEST(ColorARGB, BlueGreenRedToRedGreenBlue)
{
    EXPECT_EQ(ColorARGB("255"), "#FF0000");
    EXPECT_EQ(ColorARGB(QString::number(0xFF0000)), "#0000FF");
    EXPECT_EQ(ColorARGB(QString::number(0x123456)), "#563412");
    EXPECT_EQ(ColorARGB("0"), "#000000");
}

class AbridorPrueba
{
public:
    explicit AbridorPrueba(bool resultado)
    {
        gInfoEstacion.abridorDocumentos = [this, resultado](const QUrl &u) {
            abiertas.push_back(u);
            return resultado;
        };
    }
    ~AbridorPrueba() { gInfoEstacion.abridorDocumentos = nullptr; }
    std::vector<QUrl> abiertas;
};

TEST(AbrirWhatsapp, TheUrlHandlerReceivesTheTextIntact)
{
    ConfiguracionPrueba config(false);
    InstallationSettings::setValue("ServidorWhatsappWeb", "web.whatsapp.prueba");
    AbridorPrueba abridor(true);
    const QString texto = QString::fromUtf8("Precio: 10 & más #1 + IVA\r\nAño 2026\r\nfin");
    EXPECT_TRUE(AbrirWhatsapp(DireccionWhatsapp("11 4567-8901", texto)));
    ASSERT_EQ(abridor.abiertas.size(), 1u);
    const QUrl &u = abridor.abiertas[0];
    EXPECT_EQ(u.scheme(), "https");
    EXPECT_EQ(u.host(), "web.whatsapp.prueba");
    EXPECT_EQ(u.path(), "/send");
    const QUrlQuery q(u);
    EXPECT_EQ(q.queryItemValue("phone", QUrl::FullyDecoded), "+5491145678901");
    EXPECT_EQ(q.queryItemValue("text", QUrl::FullyDecoded),
              QString::fromUtf8("Precio: 10 & más #1 + IVA\nAño 2026\nfin"));
    EXPECT_TRUE(u.fragment().isEmpty()); // the "#" did not cut the address
}

TEST(AbrirWhatsapp, AFailedOpenIsReported)
{
    ConfiguracionPrueba config(false);
    AbridorPrueba abridor(false);
    EXPECT_FALSE(AbrirWhatsapp(DireccionWhatsapp("1", "x")));
}

} // namespace
