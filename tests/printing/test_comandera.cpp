#include "ArchivosPrueba.h"
#include "BytesComandera.h"
#include "Comandera.h"
#include "ConfiguracionPrueba.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "TextoAnsi.h"
#include "Utilidades.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

using namespace BytesComandera;

QByteArray Registro(const QString &estacion, const QString &nombre, const QString &puerto,
                    const QString &enc1 = {}, const QString &switches = QStringLiteral("SSSSS"),
                    const QString &dosLineas = QStringLiteral("N"))
{
    return FormatoComanderas().Arma({estacion, nombre, puerto, QStringLiteral("XX"), switches.mid(0, 1), enc1,
                                     switches.mid(1, 1), QStringLiteral("Calle Falsa 123"),
                                     switches.mid(2, 1), switches.mid(3, 1), switches.mid(4, 1),
                                     QStringLiteral("Gracias por su visita"), QStringLiteral("N"), QString(),
                                     QString(), dosLineas, QStringLiteral("ZZ")});
}

class LeeComanderaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), cfg.carpeta()));
        gComandera = ConfigComandera();
    }

    ConfiguracionPrueba cfg{false};
    // The file stores the identity as the configuration program wrote it: any case, blank-filled.
    QString yo = IdentidadEstacion().toUpper();
};

TEST_F(LeeComanderaTest, RutaEnLaCarpetaDeTrabajo)
{
    EXPECT_EQ(RutaComanderas(), cfg.ruta(QStringLiteral("Comanderas.cfg")));
}

// A file as stations keep it: other stations, a nameless record of this one, accents, a repeated
// name, and a last record cut short by an interrupted write.
TEST_F(LeeComanderaTest, EligeElRegistroDeEstaEstacion)
{
    const QByteArray cortado =
        Registro(yo, QStringLiteral("Postres"), QStringLiteral("COM6"), QStringLiteral("Dulcería")).left(600);
    GrabaBytes(RutaComanderas(),
               Registro(QStringLiteral("OTRA|pepe"), QStringLiteral("Cocina"), QStringLiteral("COM1")) +
                   Registro(yo, QString(), QStringLiteral("COM2")) +
                   Registro(yo, QStringLiteral("Cocina"), QStringLiteral("COM3"),
                            QStringLiteral("Panadería Ñandú"), QStringLiteral("sNSsN"), QStringLiteral("s")) +
                   Registro(yo, QStringLiteral("Barra1"), QStringLiteral("COM4")) +
                   Registro(yo, QStringLiteral("cocina"), QStringLiteral("COM5")) + cortado);

    struct Caso {
        const char *impresora;
        const char *puerto; // nullptr: nothing matches
    };
    const Caso casos[] = {
        {"", "COM3"},       // blank: the first named printer of this station, not the nameless one
        {"COCINA", "COM3"}, // any case; the first of two records of the same name
        {"barra1", "COM4"}, {"Postres", "COM6"}, // the cut record, as far as it goes
        {"Nada", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.impresora);
        gComandera = ConfigComandera();
        bool encontrada = false;
        LeeComandera(encontrada, QString::fromUtf8(c.impresora));
        EXPECT_EQ(encontrada, c.puerto != nullptr);
        if (c.puerto) {
            EXPECT_EQ(gUtilidades.LimpiaCadenaFija(gComandera.Puerto), QString::fromUtf8(c.puerto));
        }
    }

    bool encontrada = false;
    LeeComandera(encontrada, QStringLiteral("Cocina"));
    ASSERT_TRUE(encontrada);
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija(gComandera.Encabezado1), QStringLiteral("Panadería Ñandú"));
    EXPECT_EQ(gComandera.Nombre.size(), 150);
    EXPECT_TRUE(ConfigComandera::Activo(gComandera.ImprimeEncabezado1));  // "s"
    EXPECT_FALSE(ConfigComandera::Activo(gComandera.ImprimeEncabezado2)); // "N"
    EXPECT_TRUE(ConfigComandera::Activo(gComandera.ImprimeComprobante));
    EXPECT_TRUE(ConfigComandera::Activo(gComandera.ImprimeCliente));
    EXPECT_FALSE(ConfigComandera::Activo(gComandera.ImprimePie));
    EXPECT_TRUE(ConfigComandera::Activo(gComandera.DosLineas));
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija(gComandera.Pie), QStringLiteral("Gracias por su visita"));

    // The cut record keeps the fields it holds whole; the cut header 2 and everything after it are
    // empty, so its switches read off.
    LeeComandera(encontrada, QStringLiteral("Postres"));
    EXPECT_EQ(gUtilidades.LimpiaCadenaFija(gComandera.Encabezado1), QStringLiteral("Dulcería"));
    EXPECT_TRUE(ConfigComandera::Activo(gComandera.ImprimeEncabezado2));
    EXPECT_TRUE(gComandera.Encabezado2.isEmpty());
    EXPECT_FALSE(ConfigComandera::Activo(gComandera.ImprimeComprobante));
    EXPECT_FALSE(ConfigComandera::Activo(gComandera.DosLineas));
}

// A record cut inside its name has no name, so it is never chosen; one cut inside the station field
// belongs to no station.
TEST_F(LeeComanderaTest, RegistroCortadoAntesDeSuNombreNoSeElige)
{
    for (int largo : {300, 100}) {
        SCOPED_TRACE(largo);
        GrabaBytes(RutaComanderas(),
                   Registro(yo, QStringLiteral("Barra"), QStringLiteral("COM2")).left(largo));
        bool encontrada = false;
        LeeComandera(encontrada, QString());
        EXPECT_FALSE(encontrada);
    }
}

// Without the file nothing is found, nothing is changed and no file appears.
TEST_F(LeeComanderaTest, SinArchivoNoLoCrea)
{
    gComandera.Puerto = QStringLiteral("COM9 ");
    bool encontrada = false;
    LeeComandera(encontrada, QStringLiteral("Cocina"));
    EXPECT_FALSE(encontrada);
    EXPECT_EQ(gComandera.Puerto, QStringLiteral("COM9 "));
    EXPECT_FALSE(QFile::exists(RutaComanderas()));
}

TEST(ConfigComandera, Interruptores)
{
    for (const char *on : {"S", "s"})
        EXPECT_TRUE(ConfigComandera::Activo(QString::fromLatin1(on))) << on;
    for (const char *off : {"N", " ", "", "X", "SI"})
        EXPECT_FALSE(ConfigComandera::Activo(QString::fromLatin1(off))) << off;
}

// The station identity is trimmed before it is compared; the stored one loses its fill.
TEST(BuscaComandera, IdentidadRecortadaYSinMayusculas)
{
    const QByteArray archivo =
        Registro(QStringLiteral("CAJA1|Ana"), QStringLiteral("Barra"), QStringLiteral("COM2"));
    EXPECT_TRUE(BuscaComandera(archivo, QStringLiteral("  caja1|ANA "), QString()).has_value());
    EXPECT_FALSE(BuscaComandera(archivo, QStringLiteral("CAJA1|Anabel"), QString()).has_value());
    EXPECT_FALSE(BuscaComandera(QByteArray(), QStringLiteral("CAJA1|Ana"), QString()).has_value());
}

} // namespace
