#include "ConServidorTds.h"
#include "ConexionDatos.h"
#include "LectorFilas.h"

#include <QTime>
#include <gtest/gtest.h>

// Values on the wire through the real FreeTDS driver and the stand-in SQL Server: how a text is
// declared by the bytes it may take and by the characters the server's code page holds, amounts read
// exactly as the server keeps them, and times read as times.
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

// MONEY and DECIMAL read as the server keeps them, to the nearest double: the driver's own conversion
// to a double rounds the last ten-thousandth of a large amount.
TEST_F(ValoresFreeTds, ImportesLeidosExactos)
{
    // Up to 2^53 ten-thousandths, and past it, where a conversion through a double rounds twice.
    const double importes[] = {-450359962737.0347,
                               450359962737.0347,
                               900719925474.0991,
                               12345678901.2345,
                               0.0001,
                               -0.0001,
                               0,
                               1234.5,
                               2366523.25,
                               -92233720368547.758,
                               12345678901234.567,
                               900000000000000.125,
                               -543210987654.3211,
                               987654321098.7654,
                               3333333333333.3335};
    int n = 0;
    for (const double importe : importes) {
        SCOPED_TRACE(QString::number(importe, 'f', 4).toStdString());
        const QString sql = QStringLiteral("SELECT IMPORTE FROM PRUEBA_IMPORTES WHERE CASO = '%1'").arg(++n);
        servidor.responder(
            sql, {{{QStringLiteral("IMPORTE"), Tipo::Dinero, 0}, {QStringLiteral("SALDO"), Tipo::Decimal, 0}},
                  {{importe, importe}, {QVariant(), QVariant()}}});
        Recordset rs;
        cx.AbrirRecordset(sql, rs);
        ASSERT_EQ(rs.RecordCount(), 2);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(rs.Valor(c).typeId(), QMetaType::Double) << c;
            EXPECT_EQ(rs.Valor(c).toDouble(), importe) << c;
            EXPECT_EQ(QVariant(rs.Valor(c)), QVariant(importe)) << c;
        }
        rs.MoveNext();
        EXPECT_TRUE(rs.Valor(0).isNull());
        EXPECT_TRUE(rs.Valor(1).isNull());

        LectorFilas lector;
        QString error;
        ASSERT_TRUE(cx.LeerFilas(sql, {}, lector, &error)) << error.toStdString();
        ASSERT_TRUE(lector.Siguiente());
        EXPECT_EQ(lector.Real(0), importe);
        EXPECT_EQ(lector.Real(1), importe);
        EXPECT_EQ(lector.Valor(0), QVariant(importe));
    }
}

// A TIME column reads as a time, to the millisecond, not as its text.
TEST_F(ValoresFreeTds, HorasLeidasComoHoras)
{
    const QTime horas[] = {QTime(8, 30, 15, 123), QTime(0, 0), QTime(23, 59, 59, 999)};
    int n = 0;
    for (const QTime &hora : horas) {
        SCOPED_TRACE(hora.toString(Qt::ISODateWithMs).toStdString());
        const QString sql = QStringLiteral("SELECT HORA FROM PRUEBA_HORAS WHERE CASO = '%1'").arg(++n);
        servidor.responder(sql, {{{QStringLiteral("HORA"), Tipo::Hora, 0}}, {{hora}, {QVariant()}}});
        Recordset rs;
        cx.AbrirRecordset(sql, rs);
        ASSERT_EQ(rs.RecordCount(), 2);
        EXPECT_EQ(rs.Valor(0).typeId(), QMetaType::QTime);
        EXPECT_EQ(QVariant(rs.Valor(0)).toTime(), hora);
        rs.MoveNext();
        EXPECT_TRUE(rs.Valor(0).isNull());
    }
}

// Many rows of every kind, NULLs among them, read in blocks: each row's values are its own, by the
// recordset and by the report engine's reader alike, in the types the program reads them.
TEST_F(ValoresFreeTds, FilasEnBloquesConCadaValorEnSuTipo)
{
    constexpr int kFilas = 2500;
    const QVector<FichasTds::Columna> columnas = {
        {QStringLiteral("ID"), Tipo::Entero, 0},          {QStringLiteral("NOMBRE"), Tipo::Varchar, 40},
        {QStringLiteral("IMPORTE"), Tipo::Dinero, 0},     {QStringLiteral("ANULADA"), Tipo::Logico, 0},
        {QStringLiteral("FECHA"), Tipo::FechaHora, 0},    {QStringLiteral("NOTA"), Tipo::NVarchar, 20},
        {QStringLiteral("GRANDE"), Tipo::EnteroLargo, 0}, {QStringLiteral("KG"), Tipo::Real, 0},
    };
    const auto valores = [](int i) -> QVariantList {
        const QDate dia = QDate(2026, 1, 1).addDays(i % 400);
        return {i,
                i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("Núñez y Peña %1").arg(i)),
                i % 5 == 0 ? QVariant() : QVariant(1000.0 + i * 0.37),
                i % 3 == 0,
                i % 4 == 0 ? QVariant(dia) : QVariant(QDateTime(dia, QTime(8, 30, i % 60))),
                i % 6 == 0 ? QVariant() : QVariant(QStringLiteral("Ωmega %1").arg(i % 100)),
                qint64(i) * 3000000000LL,
                i % 2 == 0 ? QVariant() : QVariant(i * 0.25)};
    };
    QVector<QVariantList> filas;
    for (int i = 0; i < kFilas; ++i)
        filas << valores(i);
    const QString sql = QStringLiteral("SELECT * FROM PRUEBA_BLOQUES");
    servidor.responder(sql, {columnas, filas});
    Recordset rs;
    cx.AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.RecordCount(), kFilas);
    LectorFilas lector;
    QString error;
    ASSERT_TRUE(cx.LeerFilas(sql, {}, lector, &error)) << error.toStdString();
    for (int i = 0; i < kFilas; ++i) {
        ASSERT_TRUE(lector.Siguiente()) << i;
        const QVariantList esperado = valores(i);
        for (int c = 0; c < columnas.size(); ++c) {
            QVariant v = esperado[c];
            if (c == 2 && !v.isNull()) // MONEY keeps four decimals
                v = QString::number(v.toDouble(), 'f', 4).toDouble();
            if (c == 3) // BIT
                v = v.toBool();
            ASSERT_EQ(QVariant(rs.Valor(c)), v) << "fila " << i << ", columna " << c;
            ASSERT_EQ(lector.Valor(c), v) << "fila " << i << ", columna " << c;
        }
        rs.MoveNext();
    }
    EXPECT_FALSE(lector.Siguiente());
    EXPECT_TRUE(lector.Error().isEmpty()) << lector.Error().toStdString();
}

} // namespace
