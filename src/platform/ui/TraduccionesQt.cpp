#include "TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool CargaTraduccionesQt(QCoreApplication *app)
{
    // The suite is Spanish whatever the desktop says: a C or English locale still gets Spanish dialogs.
    QLocale idioma = QLocale::system();
    if (idioma.language() != QLocale::Spanish)
        idioma = QLocale(QLocale::Spanish, QLocale::Argentina);
    auto *traductor = new QTranslator(app);
    if (!traductor->load(idioma, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    return QCoreApplication::installTranslator(traductor);
}
