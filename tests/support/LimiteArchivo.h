#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A full disk without root: this test program runs again in a child process, only the given tests,
// with files that cannot grow beyond `limite` bytes (RLIMIT_FSIZE; SIGXFSZ ignored, so a write past the
// limit fails with EFBIG instead of killing the process). `entorno` adds "NAME=value" variables, the way
// to hand the child its paths. The child's tests are usually named DISABLED_... so that the ordinary run
// leaves them out; they run here all the same.
//
//   TEST(Escritor, DISABLED_HijoLimitado) { ... write qEnvironmentVariable("RUTA") ... }
//   TEST(Escritor, DiscoLleno) {
//       EXPECT_EQ(EjecutaPruebasConLimite("Escritor.DISABLED_HijoLimitado", 4096, {"RUTA=" + ruta}), 0);
//   }
//
// Returns the child's exit code (0 when its tests passed); -1 when it could not start or ended by a
// signal.
int EjecutaPruebasConLimite(const QString &filtro, qint64 limite, const QStringList &entorno = {});
