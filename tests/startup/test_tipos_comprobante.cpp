#include "TiposComprobante.h"

#include "ComparaTextos.h"

#include <gtest/gtest.h>

namespace
{

using Familia = bool (*)(const QString &);

struct CasoFamilia {
    const char *nombre;
    Familia familia;
    std::vector<const char *> miembros;
    // Codes the family leaves out on purpose: a neighbour that callers add or take away themselves.
    std::vector<const char *> ajenos;
};

const CasoFamilia kFamilias[] = {
    {"EsComprobanteDeVentas",
     EsComprobanteDeVentas,
     {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "REC"},
     {"EEFC", "CB", "FCC", "PG"}},
    {"EsRecibo", EsRecibo, {"CB", "CBCT", "CBFP"}, {"PG", "CBX", "C", "NC"}},
    {"EsOrdenDePago", EsOrdenDePago, {"PG", "OPG", "PGFP"}, {"IBR", "IVA", "GAN", "OP", "CB"}},
    {"EsRetencion", EsRetencion, {"IBR", "IVA", "GAN"}, {"PG", "RETIVA", "SUSS"}},
    // Report keys, not types: the type "IVA" is no key, nor is the stock list's own key.
    {"EsClaveDeRetencion",
     EsClaveDeRetencion,
     {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"},
     {"IVA", "GAN", "RET", "STK5CLIENTE", "LiqOPG"}},
    // The electronic types alone: the plain types and the type-letter names are others.
    {"EsTipoElectronico", EsTipoElectronico, {"EEFC", "EENC", "EEND"}, {"FC", "FCE", "EEFC-E", "EE"}},
    {"EsCompra",
     EsCompra,
     {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"},
     {"OC", "LQCO", "FC", "NC"}},
    {"EsOrdenDeCompra", EsOrdenDeCompra, {"OC"}, {"OCC", "OT", "FCC"}},
    {"EsStock", EsStock, {"STK5", "STK7"}, {"STK5CLIENTE", "STK", "IR"}},
};

} // namespace

TEST(TiposComprobante, CadaFamiliaTieneSusMiembrosEnCualquierCaja)
{
    for (const CasoFamilia &f : kFamilias) {
        for (const char *m : f.miembros) {
            const QString codigo = QString::fromLatin1(m);
            EXPECT_TRUE(f.familia(codigo)) << f.nombre << " " << m;
            EXPECT_TRUE(f.familia(codigo.toLower())) << f.nombre << " " << m;
            // Padded codes are the caller's to trim.
            EXPECT_FALSE(f.familia(codigo + QLatin1Char(' '))) << f.nombre << " " << m;
        }
        for (const char *a : f.ajenos)
            EXPECT_FALSE(f.familia(QString::fromLatin1(a))) << f.nombre << " " << a;
        EXPECT_FALSE(f.familia(QString())) << f.nombre;
    }
}

TEST(ComparaTextos, IgualYEsUnoDeSinDistinguirCaja)
{
    EXPECT_TRUE(Igual(QStringLiteral("si"), "SI"));
    EXPECT_TRUE(Igual(QStringLiteral("Ñandú"), QStringLiteral("ñANDÚ")));
    EXPECT_FALSE(Igual(QStringLiteral("SI "), "SI"));
    EXPECT_TRUE(EsUnoDe(QStringLiteral("pebr"), {"PEBA", "PEBR"}));
    EXPECT_FALSE(EsUnoDe(QStringLiteral("PE"), {"PEBA", "PEBR"}));
    EXPECT_FALSE(EsUnoDe(QStringLiteral("PE"), {}));
}

namespace
{

struct CasoSi {
    const char *texto;
    bool si;          // EsSi: the text as read
    bool siRecortado; // EsSiRecortado: blanks around the word forgiven
};

const CasoSi kCasosSi[] = {
    {"SI", true, true},    {"si", true, true},
    {"Si", true, true},    {" SI", false, true}, // a padded value counts only where blanks are forgiven
    {"SI ", false, true},  {"\tSI\n", false, true},
    {" ", false, false},                        // what the configuration gives for a missing key
    {"", false, false},    {"S", false, false}, // the one-letter switch of other files is not a setting's yes
    {"SÍ", false, false},  {"NO", false, false},
    {"SIN", false, false}, {"S I", false, false},
};

} // namespace

TEST(ComparaTextos, EsSiConYSinBlancos)
{
    for (const CasoSi &c : kCasosSi) {
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(EsSi(texto), c.si) << '"' << c.texto << '"';
        EXPECT_EQ(EsSiRecortado(texto), c.siRecortado) << '"' << c.texto << '"';
    }
}
