#include "AccesoDirecto.h"
#include "Inicio.h"
#include "LineaComandos.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

struct CasoItem {
    const char *linea;
    const char *item;
    std::optional<QString> esperado;
};

class LeeItem : public ::testing::TestWithParam<CasoItem>
{
};

TEST_P(LeeItem, ValorDelItem)
{
    const CasoItem &c = GetParam();
    EXPECT_EQ(LeeItemLineaComando(QString::fromUtf8(c.linea), QString::fromUtf8(c.item)), c.esperado)
        << c.linea << " / " << c.item;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LeeItem,
    ::testing::Values(CasoItem{"@Server=SRV; @DbName=DB1; @Usuario=ana; @Caja=3;", "@Server",
                               QStringLiteral("SRV")},
                      CasoItem{"@Server=SRV; @DbName=DB1;", "@dbname", QStringLiteral("DB1")},
                      // Blanks around "=" and the value are dropped.
                      CasoItem{"@UsuarioLogeado = juan ;", "@UsuarioLogeado", QStringLiteral("juan")},
                      // A name is never found inside a longer one.
                      CasoItem{"@UsuarioLogeado = juan ;", "@Usuario", std::nullopt},
                      CasoItem{"@UsuarioLogeado=juan; @Usuario=ana;", "@Usuario", QStringLiteral("ana")},
                      // The value is split at its first "=": a password may carry "=".
                      CasoItem{"@Password=a=b==; @Caja=1;", "@Password", QStringLiteral("a=b==")},
                      CasoItem{"@Caja=;", "@Caja", QString()}, CasoItem{"@Caja;", "@Caja", QString()},
                      CasoItem{"@Server=SRV;", "@Caja", std::nullopt},
                      // Without a closing ";" the value runs to the end of the line.
                      CasoItem{"@Server=SRV; @Caja=7", "@Caja", QStringLiteral("7")},
                      // The marker in front of an item does not hide it.
                      CasoItem{"@ParametroAdicional=; orvo@ @Caja=2;", "@Caja", QStringLiteral("2")},
                      CasoItem{"@ParametroAdicional=x @Caja=9;", "@Caja", std::nullopt},
                      CasoItem{"@SERVER=srv;", "@Server", QStringLiteral("srv")}));

TEST(LineaComandos, ItemsConSusDefectos)
{
    const ItemsLineaComando r =
        LeeLineaComando(QStringLiteral("@Server=SRV; @DbName=DB1; @Usuario=ana; @Caja=3;"));
    EXPECT_EQ(r.servidor, "SRV");
    EXPECT_EQ(r.baseDatos, "DB1");
    EXPECT_EQ(r.usuario, "ana");
    EXPECT_EQ(r.usuarioLogeado, "ana");
    EXPECT_EQ(r.caja, "3");
    EXPECT_TRUE(r.parametroAdicional.isEmpty());
    EXPECT_TRUE(r.menu.isEmpty());
    EXPECT_FALSE(r.password.has_value());

    const ItemsLineaComando s =
        LeeLineaComando(QStringLiteral("@Usuario=ana; @UsuarioLogeado = ; @Password=;"));
    EXPECT_EQ(s.usuarioLogeado, "ana"); // a blank logged-in user falls back to @Usuario
    EXPECT_EQ(s.caja, "1");
    ASSERT_TRUE(s.password.has_value());
    EXPECT_TRUE(s.password->isEmpty());
}

TEST(LineaComandos, LaLineaArmadaSeLeeDeVuelta)
{
    const QString linea = ArmaLineaComandoSuite(
        QStringLiteral("SRV01\\SQL"), QStringLiteral("VENTAS"), QStringLiteral("ana"), QStringLiteral("p=1"),
        QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("ana"), QStringLiteral("2"));
    EXPECT_EQ(linea, " ; @server=SRV01\\SQL; @dbname=VENTAS; @usuario=ana; @Password=p=1; "
                     "@ParametroAdicional=V_MA_ARTICULOS; orvo@ ; @UsuarioLogeado = ana; @Caja=2;");
    const ItemsLineaComando r = LeeLineaComando(linea);
    EXPECT_EQ(r.servidor, "SRV01\\SQL");
    EXPECT_EQ(r.password.value_or(QString()), "p=1");
    EXPECT_EQ(r.parametroAdicional, "V_MA_ARTICULOS");
    EXPECT_EQ(r.caja, "2");
}

TEST(LineaComandos, UnValorNoAgregaItems)
{
    // A typed database name cannot smuggle a password item into the line.
    const QString linea =
        ArmaLineaComandoSuite(QStringLiteral("srv"), QStringLiteral("DB; @Password=x"), QStringLiteral("ana"),
                              QString(), QString(), QString(), QString());
    EXPECT_EQ(LeeLineaComando(linea).password.value_or(QStringLiteral("?")), QString());
    EXPECT_EQ(LeeLineaComando(linea).baseDatos, "DB @Password=x");
}

TEST(NombreServidor, Casos)
{
    EXPECT_EQ(NombreServidor(QStringLiteral("tcp/SRV01:1433")), "SRV01");
    EXPECT_EQ(NombreServidor(QStringLiteral("SRV01\\SQL2019")), "SRV01\\SQL2019");
    EXPECT_EQ(NombreServidor(QStringLiteral("SRV01:1500")), "SRV01");
    EXPECT_EQ(NombreServidor(QStringLiteral("")), "");
    // An embedded database server names a folder and stays whole.
    EXPECT_EQ(NombreServidor(QStringLiteral("sqlite:/tmp/datos")), "sqlite:/tmp/datos");
}

TEST(AccesoDirecto, LineaExecEscapada)
{
    // Quoting escapes " ` $ \ and doubles %, then the string escape doubles every backslash again.
    EXPECT_EQ(ArgumentoExec(QStringLiteral("a b")), "\"a b\"");
    EXPECT_EQ(ArgumentoExec(QStringLiteral("x\"$`\\%y")), "\"x\\\"\\$\\`\\\\%%y\"");
    EXPECT_EQ(ValorExec(QStringLiteral("/opt/r v/prog"), {QStringLiteral("@server=SRV\\SQL;")}),
              "\"/opt/r v/prog\" \"@server=SRV\\\\\\\\SQL;\"");
    const QByteArray contenido = ContenidoAccesoDirecto(QStringLiteral("Reporte de Viajes"),
                                                        QStringLiteral("/opt/prog"), {QStringLiteral("a")});
    EXPECT_TRUE(contenido.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(contenido.contains("\nName=Reporte de Viajes\n"));
    EXPECT_TRUE(contenido.contains("\nExec=\"/opt/prog\" \"a\"\n"));
    EXPECT_TRUE(contenido.contains("\nType=Application\n"));
}

// A started program: once it has read its command line, neither /proc/<pid>/cmdline (what ps shows)
// nor Qt's copy of the arguments holds the password, whose value the program still has; the other
// items stay as they were.
TEST(LineaComandoProtegida, ElProcesoNoMuestraLaClave)
{
    const struct {
        QStringList argumentos;
        const char *clave;
    } casos[] = {
        {{"@Server=SRV01;", "@DbName=VENTAS;", "@Usuario=ana;", "@Password=Zorro2024;", "@Caja=2;"},
         "Zorro2024"},
        // a password with a blank arrives split in two arguments
        {{"@Server=SRV01; @Password=mi clave; @Caja=2;"}, "mi clave"},
        {{"@Server=SRV01;", "@Password=mi", "clave;", "@Caja=2;"}, "mi clave"},
        {{"@Server=SRV01;", "@password = x=y ;", "@Caja=2;"}, "x=y"},
    };
    for (const auto &c : casos) {
        QProcess hijo;
        hijo.start(QStringLiteral(PROGRAMA_LINEA_PROTEGIDA), c.argumentos);
        ASSERT_TRUE(hijo.waitForStarted());
        while (!hijo.canReadLine())
            ASSERT_TRUE(hijo.waitForReadyRead(10000));
        const QString recibida = QString::fromLocal8Bit(hijo.readLine()).chopped(1);
        while (!hijo.canReadLine())
            ASSERT_TRUE(hijo.waitForReadyRead(10000));
        const QString deQt = QString::fromLocal8Bit(hijo.readLine()).chopped(1);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(hijo.processId()));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        // The arguments only: the program's own path may hold any text (a folder named "...limits").
        QByteArray visible = cmdline.readAll();
        visible = visible.mid(visible.indexOf('\0') + 1);
        hijo.closeWriteChannel();
        hijo.waitForFinished();

        EXPECT_EQ(recibida, QString::fromUtf8(c.clave));
        for (const QString &parte : QString::fromUtf8(c.clave).split(QLatin1Char(' ')))
            EXPECT_FALSE(visible.contains(parte.toUtf8()))
                << QByteArray(visible).replace('\0', ' ').constData();
        EXPECT_FALSE(deQt.contains(QString::fromUtf8(c.clave).split(QLatin1Char(' ')).first()));
        EXPECT_TRUE(visible.contains("@Server=SRV01;"));
        EXPECT_TRUE(visible.contains("@Caja=2;"));
        EXPECT_TRUE(visible.contains("assword")); // the item itself stays, empty
    }
}

} // namespace
