#pragma once

// The demo companies the benchmarks share, made once per folder: the folder given with --carpeta, else
// the one named by BENCH_DATOS, else a temporary folder that goes when the benchmark ends. Every company
// ends on the same day, so that a larger one only has a longer history.

#include "ConexionDatos.h"
#include "EmpresaDemo.h"
#include "Globales.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

namespace apoyo_bench
{

inline const QDate kFinEmpresas(2026, 3, 31);

// The folder of the companies; `temporal` holds it when neither --carpeta nor BENCH_DATOS names one.
// The demo writes its key file into the installation's settings folder, kept beside the companies.
inline QString CarpetaEmpresas(const QStringList &args, const QTemporaryDir &temporal)
{
    QString carpeta = args.value(args.indexOf(QStringLiteral("--carpeta")) + 1);
    if (!args.contains(QStringLiteral("--carpeta")))
        carpeta = qEnvironmentVariable("BENCH_DATOS");
    if (carpeta.isEmpty())
        carpeta = temporal.path();
    QDir().mkpath(carpeta);
    if (qEnvironmentVariableIsEmpty("SUITE_CONFIG_DIR"))
        qputenv("SUITE_CONFIG_DIR", QDir(carpeta).filePath(QStringLiteral("config")).toUtf8());
    return carpeta;
}

inline QString ArchivoEmpresa(const QString &carpeta, const QString &base)
{
    return QDir(carpeta).filePath(base + QStringLiteral(".sqlite"));
}

// The company `nombre` (by default "V<viajes>") of `viajes` trips in `carpeta`, made when missing.
// Returns its name, empty on failure.
inline QString Empresa(const QString &carpeta, int viajes, const QString &nombre = QString())
{
    const QString base = nombre.isEmpty() ? QStringLiteral("V%1").arg(viajes) : nombre;
    if (QFileInfo::exists(ArchivoEmpresa(carpeta, base)))
        return base;
    std::printf("  generando %s (%d viajes)...\n", qPrintable(base), viajes);
    std::fflush(stdout);
    EmpresaDemo::Opciones op;
    op.viajes = viajes;
    op.hasta = kFinEmpresas;
    QString error;
    if (!EmpresaDemo::Generar(ArchivoEmpresa(carpeta, base), op, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return QString();
    }
    return base;
}

// gConexion on the company `base` of `carpeta`.
inline bool ConectarEmpresa(const QString &carpeta, const QString &base)
{
    gConexion.Desconectar();
    gConexion.setServidorBase(QStringLiteral("sqlite:") + carpeta);
    gConexion.setBaseDatos(base);
    if (!gConexion.ConectarBase()) {
        std::fprintf(stderr, "No conecta con %s\n", qPrintable(base));
        return false;
    }
    return true;
}

} // namespace apoyo_bench
