#pragma once

// Steps every benchmark shares: a fresh database from the schema, loaded through the C API and then
// opened by the program's own connection, and the median of repeated runs.

#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace apoyo_bench
{

inline double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The file of the database "BENCH" in `dir`.
inline QString ArchivoBench(const QTemporaryDir &dir)
{
    return QDir(dir.path()).filePath(QStringLiteral("BENCH.sqlite"));
}

// "BENCH" in `dir`, made from the schema, filled by `cargar(file)`, then connected as gConexion.
template <typename Carga> bool AbreBaseBench(const QTemporaryDir &dir, Carga cargar)
{
    const QString archivo = ArchivoBench(dir);
    QString error;
    if (!EsquemaBase::CrearBase(archivo, EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"),
                                &error) ||
        !cargar(archivo)) {
        std::fprintf(stderr, "No se pudo preparar la base: %s\n", qPrintable(error));
        return false;
    }
    gConexion.setServidorBase(QStringLiteral("sqlite:") + dir.path());
    gConexion.setBaseDatos(QStringLiteral("BENCH"));
    if (!gConexion.ConectarBase()) {
        std::fprintf(stderr, "No conecta: %s\n", qPrintable(gConexion.Conexion().Errors.Item(0).Description));
        return false;
    }
    return true;
}

} // namespace apoyo_bench
