#include "AlMostrarse.h"
#include "FrmMsgBox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

TEST(FrmMsgBoxTest, TimedNoticeClosesByItselfWhileEventsRun)
{
    FrmMsgBox caja;
    caja.Titulo = QStringLiteral("Aviso del mail");
    caja.Mensaje = QStringLiteral("Mensaje Enviado correctamente");
    caja.Espera = 1;
    // Another event runs while the notice is up: it is posted once the notice shows, so a slow
    // machine cannot make it run after the notice closed.
    bool otroEvento = false;
    AlMostrarse alMostrarse(caja, [&] {
        otroEvento = true;
        EXPECT_TRUE(caja.isVisible());
        EXPECT_EQ(caja.windowTitle(), QStringLiteral("Aviso del mail"));
        EXPECT_EQ(caja.LblMensaje->text(), QStringLiteral("Mensaje Enviado correctamente"));
    });
    // Safety net so a broken wait cannot hang the test run; it is not what closes the notice.
    bool porLaRed = false;
    QTimer::singleShot(30000, &caja, [&] {
        porLaRed = true;
        caja.reject();
    });
    QElapsedTimer reloj;
    reloj.start();
    caja.exec();
    EXPECT_TRUE(otroEvento);
    EXPECT_GE(reloj.elapsed(), 900);
    EXPECT_FALSE(porLaRed);
    EXPECT_FALSE(caja.isVisible());
}

TEST(FrmMsgBoxTest, WithoutWaitItStaysUntilAceptar)
{
    for (const qint16 espera : {qint16(0), qint16(-3)}) {
        FrmMsgBox caja;
        caja.Titulo = QStringLiteral("Aviso");
        caja.Mensaje = QStringLiteral("Texto");
        caja.Espera = espera;
        bool seguiaAbierta = false;
        QTimer::singleShot(1300, [&] {
            seguiaAbierta = caja.isVisible();
            caja.CmdAceptar->click();
        });
        QTimer::singleShot(5000, &caja, &QDialog::reject);
        EXPECT_EQ(caja.exec(), QDialog::Accepted);
        EXPECT_TRUE(seguiaAbierta) << espera;
        EXPECT_EQ(caja.windowTitle(), QStringLiteral("ATENCION"));
        EXPECT_EQ(caja.LblMensaje->text(), QString());
    }
}

} // namespace
