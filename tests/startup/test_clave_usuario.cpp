// The stored form of a program user's password (the administrator's "--clave-usuario"): only what the
// login window can type is stored, and a password whose form does not fit TA_USUARIOS.PASSWORD is refused
// with the password's own limit, in characters.

#include "ClaveUsuario.h"
#include "ConfiguracionPrueba.h"
#include "LargosColumnas.h"
#include "Utilidades.h"

#include <gtest/gtest.h>

namespace
{

// What the login window can type is stored and reads back as typed; what it cannot type (the bytes of
// another terminal's code page, a control character) is refused with the reason, which never shows
// the password.
TEST(ClaveUsuarioGuardada, SoloLoQueLaVentanaDeIngresoPuedeEscribir)
{
    ConfiguracionPrueba config(true);
    const struct {
        const char *nombre;
        QByteArray clave;
        const char *motivo; // nullptr: stored
    } casos[] = {
        {"utf8",
         "contrase\xc3\xb1"
         "a",
         nullptr},
        {"euro_y_espacios", "\xe2\x82\xac 20 ", nullptr},
        {"latin1",
         "contrase\xf1"
         "a",
         "UTF-8"},
        {"secuencia_cortada", "clave\xc3", "UTF-8"},
        {"forma_larga", "ab\xc0\xaf", "UTF-8"},        // "/" in two bytes
        {"sustituto_suelto", "\xed\xa0\x80", "UTF-8"}, // half of a UTF-16 pair
        {"nul", QByteArray("ab\0c", 4), "control"},
        {"tabulador", "a\tb", "control"},
        {"escape", "\x1b[A", "control"},
        {"borrar", "ab\x7f", "control"},
        {"c1",
         "a\xc2\x85"
         "b",
         "control"}, // NEL
    };
    for (const auto &c : casos) {
        QString error;
        const std::optional<QString> guardada = ClaveUsuarioGuardada(c.clave, &error);
        if (!c.motivo) {
            ASSERT_TRUE(guardada) << c.nombre << ": " << error.toStdString();
            EXPECT_TRUE(guardada->startsWith(QStringLiteral("E1:"))) << c.nombre;
            EXPECT_EQ(gUtilidades.Desencripta(*guardada), QString::fromUtf8(c.clave)) << c.nombre;
            continue;
        }
        EXPECT_FALSE(guardada) << c.nombre;
        EXPECT_TRUE(error.contains(QLatin1String(c.motivo))) << c.nombre << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("No se escribió nada"))) << c.nombre;
        EXPECT_FALSE(error.contains(QStringLiteral("contrase"))) << c.nombre;
    }
}

// The longest password of one-byte characters whose stored form fits the column.
int LargoMaximo()
{
    int n = 0;
    while (Utilidades::LargoEncriptado(n + 1) <= LargosColumnas::kUsuariosPassword.largo)
        ++n;
    return n;
}

TEST(ClaveUsuarioGuardada, ElLargoDeLaFormaGuardadaEsElQueSeCalcula)
{
    ConfiguracionPrueba config;
    for (const QByteArray &clave : {QByteArray("x"), QByteArray(17, 'a'), QByteArray(44, 'z'),
                                    QByteArray("contraseña"), QByteArray(45, 'q')}) {
        const QString guardada = gUtilidades.Encripta(QString::fromUtf8(clave));
        EXPECT_EQ(guardada.size(), Utilidades::LargoEncriptado(int(clave.size()))) << clave.constData();
    }
}

TEST(ClaveUsuarioGuardada, UnaClaveLargaSeRechazaConSuLimiteEnCaracteres)
{
    ConfiguracionPrueba config;
    const int maximo = LargoMaximo();
    ASSERT_EQ(maximo, 44); // as the README tells the administrator
    const QString enie = QStringLiteral("ñ");
    const struct {
        const char *caso;
        QByteArray clave;
        const char *motivo; // empty: accepted
    } casos[] = {
        {"justa", QByteArray(maximo, 'x'), ""},
        {"un carácter de más", QByteArray(maximo + 1, 'x'),
         "La clave es demasiado larga: tiene %1 caracteres y admite hasta %2. Use una clave más corta."},
        // The eñe takes two bytes: half as many fit, and the message says why.
        {"eñes justas", enie.repeated(maximo / 2).toUtf8(), ""},
        {"eñes de más", enie.repeated(maximo / 2 + 1).toUtf8(),
         "La clave es demasiado larga: tiene %1 caracteres y admite hasta %2 (las letras con acento y la "
         "eñe cuentan por dos). Use una clave más corta."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QString error;
        const std::optional<QString> guardada = ClaveUsuarioGuardada(c.clave, &error);
        if (*c.motivo == '\0') {
            ASSERT_TRUE(guardada) << error.toStdString();
            EXPECT_LE(guardada->size(), LargosColumnas::kUsuariosPassword.largo);
            EXPECT_EQ(gUtilidades.Desencripta(*guardada), QString::fromUtf8(c.clave));
        } else {
            EXPECT_FALSE(guardada);
            const qsizetype caracteres = QString::fromUtf8(c.clave).size();
            EXPECT_EQ(error, QString::fromUtf8(c.motivo).arg(caracteres).arg(maximo));
        }
    }
}

} // namespace
