/*
 * Tests ObtieneNumeroComprobante, ExisteAsientoComprobante and ExisteCuenta against a test
 * database. The fixture inserts four voucher types into TA_CPTE with different external flags,
 * default points of sale, business units and last numbers. asiento() adds journal rows in
 * MV_ASIENTOS for point of sale 0003 and letter R. Scripted dialogs record every message shown, so
 * a test can check that none or exactly one appeared.
 */
#include "ChequeosComprobante.h"

#include "ConexionDatos.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "Globales.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace
{

class Chequeos : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        // Trips: point of sale 3, next number of letter R 123, unit 0001.
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, EXTERNO, A_SUC_DEFAULT, UNEGOCIO, "
                           "R_ULTIMO_NRO) VALUES ('VJ', 'Viajes', 'NO', 3, '0001', 123)"));
        // EX is external, RM defaults to point of sale 9900 and NU to 0, and each has its own last
        // number and no business unit.
        base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, EXTERNO, A_SUC_DEFAULT, R_ULTIMO_NRO) "
                                     "VALUES ('EX', 'SI', 3, 5)"));
        base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, EXTERNO, A_SUC_DEFAULT, R_ULTIMO_NRO) "
                                     "VALUES ('RM', 'NO', 9900, 77)"));
        base.ejecutar(QStringLiteral("INSERT INTO TA_CPTE (CODIGO, EXTERNO, A_SUC_DEFAULT, R_ULTIMO_NRO) "
                                     "VALUES ('NU', 'NO', 0, 9)"));
    }
    // Adds one journal row with the given type, number, operating month and entry number; point of
    // sale 0003, letter R and account 1.1.01 are fixed.
    void asiento(const char *numero, int mes, int nro, const char *tc = "VJ")
    {
        base.ejecutar(
            QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, MES_OPERATIVO, "
                           "[NUMERO ASIENTO]) VALUES ('%1', '0003', '%2', 'R', '1.1.01', %3, %4)")
                .arg(QString::fromLatin1(tc), QString::fromLatin1(numero))
                .arg(mes)
                .arg(nro));
    }
    ScopedScriptedDialogs dialogos;
};

TEST_F(Chequeos, PuntoDeVentaConfiguradoDaElProximoNumero)
{
    // One call's inputs, with the expected return and the number it should leave.
    struct Caso {
        const char *tc;
        const char *sucursal;
        const char *letra;
        bool resultado;
        const char *numero; // "-" when left unchanged
    } casos[] = {
        {"VJ", "0003", "R", true, "00000123"},
        // "3" and "0003" are the same point of sale
        {"VJ", "3", "R", true, "00000123"},
        {" VJ ", "3", "R", true, "00000123"},
        {"VJ", "0004", "R", false, "-"},
        // no letter: allowed, no number
        {"VJ", "0003", "", true, "-"},
        // an external type is allowed without number
        {"EX", "0003", "R", true, "-"},
        // 9900: always allowed; the number comes when the type is configured for it
        {"ZZ", "9900", "R", true, "-"},
        {"VJ", "9900", "R", true, "-"},
        {"RM", "9900", "R", true, "00000077"},
        // empty or not numeric is point of sale 0
        {"NU", "", "R", true, "00000009"},
        {"NU", "abc", "R", true, "00000009"},
        // unknown type
        {"ZZ", "0003", "R", false, "-"},
    };
    for (const Caso &c : casos) {
        // numero starts as "-" so that a case expecting no number checks that the call left it
        // untouched.
        QString numero = QStringLiteral("-");
        // The fifth argument turns the journal check on, and the empty last argument gives no
        // business unit to compare.
        EXPECT_EQ(ObtieneNumeroComprobante(QString::fromLatin1(c.tc), QString::fromLatin1(c.sucursal),
                                           QString::fromLatin1(c.letra), numero, true, QString()),
                  c.resultado)
            << c.tc << " " << c.sucursal;
        // The number is the configured last number padded to eight digits: 123 becomes 00000123.
        EXPECT_EQ(numero.toStdString(), c.numero) << c.tc << " " << c.sucursal;
    }
    // None of these cases shows a message, not even the refusals.
    EXPECT_TRUE(dialogos.shown.empty());
}

TEST_F(Chequeos, NumeroConAsientoPasaAlSiguienteLibre)
{
    // With entries for 00000123 and 00000150, the result is 00000151, one past the highest entry,
    // not 00000124.
    asiento("00000123", 3, 42);
    asiento("00000150", 3, 43);
    QString numero;
    EXPECT_TRUE(ObtieneNumeroComprobante(QStringLiteral("VJ"), QStringLiteral("3"), QStringLiteral("R"),
                                         numero, true));
    EXPECT_EQ(numero, QStringLiteral("00000151"));
    // Without the journal check the configured number stays.
    EXPECT_TRUE(ObtieneNumeroComprobante(QStringLiteral("VJ"), QStringLiteral("3"), QStringLiteral("R"),
                                         numero, false));
    // The number is overwritten on each call, here back to the configured one.
    EXPECT_EQ(numero, QStringLiteral("00000123"));
}

TEST_F(Chequeos, UnidadDeNegocioDistinta)
{
    QString numero;
    // VJ belongs to unit 0001, so asking with 0002 fails and shows one information message.
    EXPECT_FALSE(ObtieneNumeroComprobante(QStringLiteral("VJ"), QStringLiteral("0003"), QStringLiteral("R"),
                                          numero, true, QStringLiteral("0002")));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text,
              QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::OK + Botones::IconoInformacion);

    // The matching unit succeeds without another message.
    EXPECT_TRUE(ObtieneNumeroComprobante(QStringLiteral("VJ"), QStringLiteral("0003"), QStringLiteral("R"),
                                         numero, true, QStringLiteral("0001")));
    // A type without unit suits every unit.
    EXPECT_TRUE(ObtieneNumeroComprobante(QStringLiteral("NU"), QStringLiteral("0"), QStringLiteral("R"),
                                         numero, true, QStringLiteral("0002")));
    // Still one message, so only the unit mismatch showed one.
    EXPECT_EQ(dialogos.shown.size(), 1u);
}

TEST_F(Chequeos, UnValorApostrofadoNoRompeLaConsulta)
{
    QString numero = QStringLiteral("-");
    // An apostrophe in the type must not break the query: the type is just not found, and numero
    // keeps its "-".
    EXPECT_FALSE(ObtieneNumeroComprobante(QStringLiteral("V'J"), QStringLiteral("3"), QStringLiteral("R"),
                                          numero, true));
    EXPECT_EQ(numero, QStringLiteral("-"));
    QString asientoRef;
    // The same holds for an apostrophe in the voucher number.
    EXPECT_FALSE(ExisteAsientoComprobante(QStringLiteral("VJ"), QStringLiteral("0003"), QStringLiteral("0'1"),
                                          QStringLiteral("R"), asientoRef));
}

TEST_F(Chequeos, ExisteAsientoComprobante)
{
    asiento("00000123", 3, 42);
    asiento("00000123", 7, 9, "OC");
    QString ref;
    EXPECT_TRUE(ExisteAsientoComprobante(QStringLiteral("VJ"), QStringLiteral("0003"),
                                         QStringLiteral("00000123"), QStringLiteral("R"), ref));
    // The reference joins the two-digit month and the six-digit entry number: month 3 and entry 42
    // give "03 - 000042".
    EXPECT_EQ(ref, QStringLiteral("03 - 000042"));
    // Point of sale "3" finds the row stored as "0003", and the row's own account 1.1.01 still
    // matches.
    EXPECT_TRUE(ExisteAsientoComprobante(QStringLiteral("VJ"), QStringLiteral("3"),
                                         QStringLiteral("00000123"), QStringLiteral("R"), ref,
                                         QStringLiteral("1.1.01"), false));
    // An account that has no row for this voucher gives false.
    EXPECT_FALSE(ExisteAsientoComprobante(QStringLiteral("VJ"), QStringLiteral("0003"),
                                          QStringLiteral("00000123"), QStringLiteral("R"), ref,
                                          QStringLiteral("9.9.99")));
    // "OC" never has a journal entry.
    EXPECT_FALSE(ExisteAsientoComprobante(QStringLiteral("OC"), QStringLiteral("0003"),
                                          QStringLiteral("00000123"), QStringLiteral("R"), ref));
}

TEST_F(Chequeos, ExisteCuentaPorCodigoOPorCodigoOpcional)
{
    // One account whose code and optional code differ, to tell the two lookups apart.
    base.ejecutar(QStringLiteral(
        "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('C001', 'ALT1', 'Ana')"));
    QString codigo = QStringLiteral("c001");
    // The lookup by code ignores case and writes back the stored code.
    EXPECT_TRUE(ExisteCuenta(codigo));
    EXPECT_EQ(codigo, QStringLiteral("C001"));

    codigo = QStringLiteral("ALT1");
    bool porOpcional = false;
    Recordset rs;
    // With rs passed and true as third argument, ALT1 is found through CODIGOOPCIONAL: porOpcional
    // turns true, the code becomes C001, and rs sits on the found row.
    EXPECT_TRUE(ExisteCuenta(codigo, &rs, true, porOpcional));
    EXPECT_TRUE(porOpcional);
    EXPECT_EQ(codigo, QStringLiteral("C001"));
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Valor(QStringLiteral("DESCRIPCION")).toString(), QStringLiteral("Ana"));

    // Asked by optional code, found by its code: the code stays as given.
    codigo = QStringLiteral("C001");
    porOpcional = true;
    EXPECT_TRUE(ExisteCuenta(codigo, nullptr, true, porOpcional));
    EXPECT_EQ(codigo, QStringLiteral("C001"));

    codigo = QStringLiteral("NADA");
    porOpcional = false;
    // No match returns false and leaves porOpcional false.
    EXPECT_FALSE(ExisteCuenta(codigo, nullptr, true, porOpcional));
    EXPECT_FALSE(porOpcional);
}

} // namespace
