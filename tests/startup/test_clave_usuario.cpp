#include "ClaveUsuario.h"
#include "ConfiguracionPrueba.h"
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

} // namespace
