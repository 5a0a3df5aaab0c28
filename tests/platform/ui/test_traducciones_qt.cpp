#include "TraduccionesQt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <gtest/gtest.h>

// Qt's own dialogs, as the operator sees them once the program has loaded Qt's translations: the
// file-save dialog of the report export and the standard buttons are in Spanish.
TEST(TraduccionesQt, QtsOwnDialogsSpeakSpanish)
{
    ASSERT_TRUE(CargaTraduccionesQt(qApp)) << "faltan las traducciones de Qt (qt6-translations-l10n)";

    QFileDialog dialogo(nullptr, QString(), QString(), QStringLiteral("PDF (*.pdf)"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    auto *botones = dialogo.findChild<QDialogButtonBox *>();
    ASSERT_NE(botones, nullptr);
    EXPECT_EQ(botones->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Cancelar"));
    EXPECT_EQ(botones->button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
              QStringLiteral("Guardar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Guardar como"));
}
