#include "ConServidorTds.h"
#include "ConexionDatos.h"

#include <gtest/gtest.h>

// Values on the wire through the real FreeTDS driver and the stand-in SQL Server: how a text is
// declared by the bytes it may take and by the characters the server's code page holds.
namespace
{

using FichasTds::Tipo;
using Pedido = ServidorTdsPrueba::Pedido;

class ValoresFreeTds : public ConServidorTds
{
protected:
    void SetUp() override
    {
        ConServidorTds::SetUp();
        Apuntar(cx, QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("Secreta"));
        ASSERT_TRUE(cx.ConectarBase()) << PrimerError(cx).toStdString();
    }
    void TearDown() override
    {
        cx.Desconectar();
        ConServidorTds::TearDown();
    }

    // The one call of the program's statement: the settings of the session left out.
    Pedido llamadaDelPrograma() const
    {
        QVector<Pedido> propios;
        for (const Pedido &p : servidor.pedidos())
            if (!p.texto.startsWith(QLatin1String("SET ")))
                propios << p;
        return propios.size() == 1 ? propios.first() : Pedido();
    }

    ConexionDatos cx{QStringLiteral("valores")};
};

// A text goes as VARCHAR(8000) only when its bytes fit there in any collation (up to three a letter in
// a _UTF8 one), and as NVARCHAR when it holds a character the server's code page has no byte for,
// the five that Windows-1252 leaves unassigned among them: each reaches the server whole.
TEST_F(ValoresFreeTds, TextoDeclaradoPorLosBytesQuePuedeOcupar)
{
    const struct {
        const char *nombre;
        QString valor;
        const char *declarado;
    } casos[] = {
        {"2.666 euros: 7.998 bytes", QString(2666, u'€'), "VARCHAR(8000)"},
        {"2.667 euros: 8.001 bytes", QString(2667, u'€'), "VARCHAR(MAX)"},
        {"4.000 eñes: 8.000 bytes", QString(4000, u'ñ'), "VARCHAR(8000)"},
        {"3.999 eñes y un euro: 8.001 bytes", QString(3999, u'ñ') + u'€', "VARCHAR(MAX)"},
        {"4.000 letras sin acento", QString(4000, u'a'), "VARCHAR(8000)"},
        {"U+0081", QStringLiteral("Caf") + QChar(0x81) + u'é', "NVARCHAR(4000)"},
        {"U+008D", QStringLiteral("a") + QChar(0x8D), "NVARCHAR(4000)"},
        {"U+008F", QStringLiteral("a") + QChar(0x8F), "NVARCHAR(4000)"},
        {"U+0090", QStringLiteral("a") + QChar(0x90), "NVARCHAR(4000)"},
        {"U+009D", QStringLiteral("a") + QChar(0x9D), "NVARCHAR(4000)"},
        {"U+009D en un texto largo", QString(5000, u'ñ') + QChar(0x9D), "NVARCHAR(MAX)"},
        // the assigned bytes of the same row stay VARCHAR
        {"U+0080 y U+009F no son caracteres de la página", QStringLiteral("€Ÿ‚"), "VARCHAR(8000)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        servidor.vaciar();
        ASSERT_TRUE(cx.Ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET OBSERVACIONES = ? WHERE CODIGO = 'C1'"),
                                nullptr, {c.valor}))
            << PrimerError(cx).toStdString();
        const Pedido p = llamadaDelPrograma();
        EXPECT_EQ(p.declaraciones, QStringLiteral("@P1 ") + QLatin1String(c.declarado));
        EXPECT_EQ(p.valores.value(0).toString(), c.valor);
    }
}

} // namespace
