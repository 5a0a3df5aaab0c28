// How a send through a real SMTP server fails or waits: a refused login, a server that is down, one
// that never confirms the message, and the caller's event loop while the send waits.
#include "FixtureEnvioCorreo.h"
#include "TrabajoEnHilo.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace
{

TEST_F(EnvioCorreoTest, ClaveEquivocadaYServidorCaido)
{
    CorreoSmtp correo;
    ResultadoEnvio r = EnviaCorreo(correo, Servidor(), Cuenta(QStringLiteral("otra-clave")),
                                   Mensaje(QStringLiteral("cliente@destino.test")));
    EXPECT_EQ(int(r.estado), int(EstadoEnvio::SinAutenticar));
    EXPECT_TRUE(r.detalle.startsWith(QStringLiteral("535"))) << r.detalle.toStdString();
    EXPECT_FALSE(r.detalle.contains(QStringLiteral("otra-clave")));

    r = EnviaCorreo(correo, {QStringLiteral("127.0.0.1"), ServidorSmtpPrueba::puertoLibre()}, Cuenta(),
                    Mensaje(QStringLiteral("cliente@destino.test")));
    EXPECT_EQ(int(r.estado), int(EstadoEnvio::Error));
    EXPECT_EQ(r.numeroError, CorreoSmtp::ErrorConexion);
    EXPECT_TRUE(Nuevos().isEmpty());
}

// A server that takes the message and never confirms it: the send ends within the step limit with
// a result that says the message may not have arrived. The limit is waited once, not again for the
// goodbye to a server that no longer answers.
TEST_F(EnvioCorreoTest, ServidorQueNoConfirmaTerminaDentroDelLimite)
{
    CorreoSmtp correo;
    const int limite = 2;
    correo.setTiempoEspera(limite);
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoEnvio r =
        EnviaCorreo(correo, Servidor(), Cuenta(), Mensaje(QStringLiteral("silencio@destino.test")));
    EXPECT_GE(reloj.elapsed(), limite * 1000 - 100);
    EXPECT_LT(reloj.elapsed(), 2 * limite * 1000);
    EXPECT_EQ(int(r.estado), int(EstadoEnvio::SinConfirmacion)) << r.detalle.toStdString();
    EXPECT_TRUE(r.detalle.contains(QStringLiteral("no confirmó"))) << r.detalle.toStdString();
    EXPECT_TRUE(r.LlegoAlServidor());
}

// The send's wait on its worker thread keeps the caller's event loop turning.
TEST(EsperaDelEnvio, ElBucleDeEventosSigueMientrasEspera)
{
    int vueltas = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++vueltas; });
    reloj.start(10);
    const ResultadoEnvio r = EnHiloSinBloquear([] {
        QThread::msleep(400);
        ResultadoEnvio x;
        x.estado = EstadoEnvio::Enviado;
        return x;
    });
    EXPECT_EQ(int(r.estado), int(EstadoEnvio::Enviado));
    EXPECT_GE(vueltas, 10);
}

} // namespace
