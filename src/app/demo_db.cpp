// Builds the demo installation's databases (see EmpresaDemo); "--viajes N" makes large databases for
// benchmarks.

#include "EmpresaDemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo_db"));
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Crea las bases de datos de la instalación de demostración."));
    p.addHelpOption();
    const QCommandLineOption oCarpeta(QStringLiteral("carpeta"), QStringLiteral("Carpeta de las bases."),
                                      QStringLiteral("carpeta"));
    const QCommandLineOption oBase(QStringLiteral("base"), QStringLiteral("Nombre de la base (DEMO)."),
                                   QStringLiteral("nombre"), QStringLiteral("DEMO"));
    const QCommandLineOption oViajes(QStringLiteral("viajes"), QStringLiteral("Cantidad de viajes (480)."),
                                     QStringLiteral("n"), QStringLiteral("480"));
    const QCommandLineOption oHasta(QStringLiteral("hasta"),
                                    QStringLiteral("Fecha del último viaje, aaaa-mm-dd (ayer)."),
                                    QStringLiteral("fecha"));
    const QCommandLineOption oSemilla(QStringLiteral("semilla"), QStringLiteral("Semilla de los datos."),
                                      QStringLiteral("n"), QStringLiteral("20260101"));
    const QCommandLineOption oReemplazar(QStringLiteral("reemplazar"),
                                         QStringLiteral("Reemplaza la base principal si ya existe."));
    p.addOptions({oCarpeta, oBase, oViajes, oHasta, oSemilla, oReemplazar});
    p.process(app);

    const QString carpeta = p.value(oCarpeta);
    const QString base = p.value(oBase).trimmed();
    EmpresaDemo::Opciones op;
    bool ok = true;
    op.viajes = p.value(oViajes).toInt(&ok);
    op.semilla = p.value(oSemilla).toUInt();
    // The operator's password of the demo is an installation value, as every login is.
    op.clave = qEnvironmentVariable("SUITE_DEMO_CLAVE", QStringLiteral("demo"));
    if (p.isSet(oHasta))
        op.hasta = QDate::fromString(p.value(oHasta), Qt::ISODate);
    static const QRegularExpression reNombre(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (carpeta.isEmpty() || !ok || op.viajes < 0 || !op.hasta.isValid() ||
        !reNombre.match(base).hasMatch()) {
        errores << "Uso: demo_db --carpeta CARPETA [--base DEMO] [--viajes N] [--hasta aaaa-mm-dd]\n"
                   "El nombre de la base sólo puede tener letras, números y guiones bajos.\n";
        return 2;
    }
    QDir().mkpath(carpeta);
    QString error;
    if (!EmpresaDemo::GenerarEstadisticas(QDir(carpeta).filePath(QStringLiteral("SV_ESTADISTICAS.sqlite")),
                                          &error)) {
        errores << error << '\n';
        return 1;
    }
    const QString principal = QDir(carpeta).filePath(base + QStringLiteral(".sqlite"));
    if (QFileInfo::exists(principal)) {
        if (!p.isSet(oReemplazar)) {
            salida << "La base " << principal << " ya existe; no se modifica.\n";
            return 0;
        }
        QFile::remove(principal);
    }
    if (!EmpresaDemo::Generar(principal, op, &error)) {
        errores << error << '\n';
        return 1;
    }
    salida << "Base de demostración creada: " << principal << " (" << op.viajes << " viajes)\n";
    return 0;
}
