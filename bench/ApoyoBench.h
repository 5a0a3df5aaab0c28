#pragma once

// Steps every benchmark shares: a fresh database from the schema, loaded through the C API and then
// opened by the program's own connection; rounds in which the program and its baseline take turns;
// medians with their spread; and the one line per figure that scripts/bench gathers into its summary.
//
// The rules every figure follows: the baseline is the bare SQLite C API or a minimal hand-written
// statement, never a step the program shares; both sides produce the same values and a checksum of
// them is compared; the figure is the median of interleaved rounds (never the best), printed with the
// quartiles of its rounds and the machine's load.

#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace apoyo_bench
{

// The rounds asked for with "--rondas N", else `porDefecto`; at least one. Without the option the
// default holds (looking up the value after a missing option would read the program's own name).
inline int RondasPedidas(const QStringList &args, int porDefecto)
{
    const qsizetype i = args.indexOf(QStringLiteral("--rondas"));
    return qMax(1, i >= 0 ? args.value(i + 1).toInt() : porDefecto);
}

// The value at fraction `q` (0 to 1) of the sorted samples, interpolated between neighbours.
inline double Cuantil(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const size_t i = size_t(pos);
    const double resto = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - resto) + v[i + 1] * resto : v[i];
}

inline double Mediana(const std::vector<double> &v)
{
    return Cuantil(v, 0.5);
}

// The samples of one measure, one per round.
struct Serie {
    std::vector<double> v;
    double mediana() const { return Mediana(v); }
    double p25() const { return Cuantil(v, 0.25); }
    double p75() const { return Cuantil(v, 0.75); }
    // "123.4 ms (123.0-125.1)": median and the quartiles of the rounds.
    QString ms() const
    {
        return QStringLiteral("%1 ms (%2-%3)")
            .arg(mediana(), 0, 'f', 1)
            .arg(p25(), 0, 'f', 1)
            .arg(p75(), 0, 'f', 1);
    }
    QString veces() const
    {
        return QStringLiteral("%1x (%2-%3)")
            .arg(mediana(), 0, 'f', 2)
            .arg(p25(), 0, 'f', 2)
            .arg(p75(), 0, 'f', 2);
    }
};

// Round by round quotient of two series measured in the same rounds: the load of the moment weighs
// on both sides of each quotient alike.
inline Serie Cociente(const Serie &a, const Serie &b)
{
    Serie r;
    for (size_t i = 0; i < a.v.size() && i < b.v.size(); ++i)
        r.v.push_back(b.v[i] > 0 ? a.v[i] / b.v[i] : 0);
    return r;
}

// Milliseconds `f` takes.
inline double Medir(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// `rondas` rounds; in each, every side runs once, the order turning from round to round so that no
// side always runs first (warm caches) or last. Each side returns its own milliseconds.
inline std::vector<Serie> Rondas(int rondas, const std::vector<std::function<double()>> &lados)
{
    std::vector<Serie> r(lados.size());
    for (int i = 0; i < rondas; ++i)
        for (size_t k = 0; k < lados.size(); ++k) {
            const size_t j = (k + size_t(i)) % lados.size();
            r[j].v.push_back(lados[j]());
        }
    return r;
}

// The machine's load averages (1, 5 and 15 minutes), printed beside every figure: the machine is
// shared, and a figure taken under load says so.
inline QString Carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> p = f.readAll().split(' ');
    return p.size() >= 3 ? QString::fromLatin1(p[0] + ' ' + p[1] + ' ' + p[2]) : QStringLiteral("?");
}

// One figure against its goal, on the line scripts/bench gathers ("cifra: ..."): `valor` and
// `objetivo` as they are written, the median compared with `limite`. Returns whether the goal is met.
inline bool LineaCifra(const QString &medida, const Serie &serie, const QString &valor, double limite,
                       const QString &objetivo, const QString &base, bool sumasIguales)
{
    const bool cumple = sumasIguales && serie.mediana() <= limite;
    std::printf("cifra: %s: %s, objetivo <= %s: %s; base: %s; %zu rondas, carga %s%s\n", qPrintable(medida),
                qPrintable(valor), qPrintable(objetivo), cumple ? "cumple" : "NO CUMPLE", qPrintable(base),
                serie.v.size(), qPrintable(Carga()), sumasIguales ? "" : "; LAS SUMAS DE CONTROL DIFIEREN");
    std::fflush(stdout);
    return cumple;
}

// `valor` is a series of quotients; `objetivo` the largest quotient allowed.
inline bool Cifra(const QString &medida, const Serie &valor, double objetivo, const QString &base,
                  bool sumasIguales = true)
{
    return LineaCifra(medida, valor, valor.veces(), objetivo, QStringLiteral("%1x").arg(objetivo, 0, 'f', 2),
                      base, sumasIguales);
}

// The same for a time: `valor` in milliseconds, `objetivo` the longest allowed.
inline bool CifraMs(const QString &medida, const Serie &valor, double objetivo, const QString &base,
                    bool sumasIguales = true)
{
    return LineaCifra(medida, valor, valor.ms(), objetivo, QStringLiteral("%1 ms").arg(objetivo, 0, 'f', 0),
                      base, sumasIguales);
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
