// Reading a JSON document of about 50 MB with ParseJson beside Qt's QJsonDocument on the same file:
// time and peak memory of each. Two documents: a list of records (the usual shape) and the worst case,
// one object of a million members whose texts are full of escapes. Each reading runs in a process of
// its own, so that its peak memory is its own; both sides fold the tree into the same checksum. The two
// take turns round by round; each figure is the median of the rounds' ratios, with quartiles.

#include "ApoyoBench.h"
#include "JsonReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{

constexpr qint64 kBytesObjetivo = 50LL * 1024 * 1024;
// Goals, against QJsonDocument on the same file.
constexpr double kTiempoObjetivo = 2.0;
constexpr double kMemoriaObjetivo = 3.0;

// Values by kind, members, text length and the numbers in hundredths: equal on both sides when both
// read the same tree.
struct Suma {
    qint64 valores = 0, miembros = 0, largoTextos = 0, centesimos = 0, verdaderos = 0, nulos = 0;
    QString Texto() const
    {
        return QStringLiteral("%1/%2/%3/%4/%5/%6")
            .arg(valores)
            .arg(miembros)
            .arg(largoTextos)
            .arg(centesimos)
            .arg(verdaderos)
            .arg(nulos);
    }
};

void Suma_(const JsonValue &v, Suma &s)
{
    ++s.valores;
    switch (v.kind()) {
    case JsonValue::Kind::Null:
        ++s.nulos;
        break;
    case JsonValue::Kind::Boolean:
        s.verdaderos += v.toBool();
        break;
    case JsonValue::Kind::Number:
        s.centesimos += std::llround(v.toNumber().ToDouble() * 100);
        break;
    case JsonValue::Kind::Text:
        s.largoTextos += v.toText().size();
        break;
    case JsonValue::Kind::Object:
        for (const JsonObject::Member &m : v.object()->members()) {
            ++s.miembros;
            s.largoTextos += m.key.size();
            Suma_(m.value, s);
        }
        break;
    case JsonValue::Kind::Array:
        for (const JsonValue &e : v.array()->items())
            Suma_(e, s);
        break;
    default:
        break;
    }
}

void Suma_(const QJsonValue &v, Suma &s)
{
    ++s.valores;
    switch (v.type()) {
    case QJsonValue::Null:
        ++s.nulos;
        break;
    case QJsonValue::Bool:
        s.verdaderos += v.toBool();
        break;
    case QJsonValue::Double:
        s.centesimos += std::llround(v.toDouble() * 100);
        break;
    case QJsonValue::String:
        s.largoTextos += v.toString().size();
        break;
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            ++s.miembros;
            s.largoTextos += it.key().size();
            Suma_(it.value(), s);
        }
        break;
    }
    case QJsonValue::Array:
        for (const QJsonValue &e : v.toArray())
            Suma_(e, s);
        break;
    default:
        break;
    }
}

qint64 KbDeProceso(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(int(strlen(campo))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Processor time rather than wall time: the figures then hold on a machine busy with other work.
double MsDeCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One reading, in its own process: prints milliseconds of processor time, the peak memory above what the
// process held with the file's bytes loaded (KB), and the checksum.
int Medir(const QString &lector, const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = f.readAll();
    const qint64 base = KbDeProceso("VmRSS:");
    const double inicio = MsDeCpu();
    Suma s;
    double ms = 0;
    if (lector == QLatin1String("ParseJson")) {
        const JsonValue v = ParseJson(QString::fromUtf8(bytes));
        ms = MsDeCpu() - inicio;
        if (!ParseErrors().isEmpty())
            std::fprintf(stderr, "errores: %s\n", qPrintable(ParseErrors().left(200)));
        Suma_(v, s);
    } else {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        ms = MsDeCpu() - inicio;
        if (error.error != QJsonParseError::NoError)
            std::fprintf(stderr, "error: %s\n", qPrintable(error.errorString()));
        Suma_(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), s);
    }
    std::printf("%.1f %lld %s\n", ms, KbDeProceso("VmHWM:") - base, qPrintable(s.Texto()));
    return 0;
}

QByteArray Registros()
{
    QByteArray d = "[\n";
    for (int i = 0; d.size() < kBytesObjetivo; ++i) {
        if (i > 0)
            d += ",\n";
        d += QStringLiteral("{\"id\":%1,\"cliente\":\"Carnicería Núñez %2\",\"importe\":%3.%4,\"kg\":-%5.5,"
                            "\"activo\":%6,\"nota\":null,\"items\":[{\"art\":\"A%7\",\"cant\":3},"
                            "{\"art\":\"B%8\",\"cant\":1.25}],\"obs\":\"línea 1\\nlínea 2 \\\"citada\\\"\"}")
                 .arg(i)
                 .arg(i % 500)
                 .arg(1000 + i % 9000)
                 .arg(i % 100, 2, 10, QLatin1Char('0'))
                 .arg(i % 40)
                 .arg(i % 3 ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(i % 1000)
                 .arg(i % 77)
                 .toUtf8();
    }
    return d + "\n]\n";
}

QByteArray PeorCaso()
{
    QByteArray d = "{";
    for (int i = 0; d.size() < kBytesObjetivo; ++i) {
        if (i > 0)
            d += ",";
        d += QStringLiteral("\"clave%1\":\"\\u00e9sc\\u00e1pes \\\\ \\/ \\n \\\"%1\\\"\"")
                 .arg(i, 8, 10, QLatin1Char('0'))
                 .toUtf8();
    }
    return d + "}";
}

// One reading in a process of its own: milliseconds of processor time, peak memory (KB) and checksum.
struct Lectura {
    double ms = 0;
    double kb = 0;
    QString suma;
};

Lectura Leer(const QString &lector, const QString &archivo)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--medir"), lector, archivo});
    p.waitForFinished(-1);
    const QStringList partes = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    std::fputs(p.readAllStandardError().constData(), stderr);
    if (partes.size() != 3)
        return {};
    return {partes[0].toDouble(), partes[1].toDouble(), partes[2]};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--medir")
        return Medir(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    const struct {
        const char *nombre;
        QByteArray (*genera)();
        const char *corto;
    } documentos[] = {
        {"registros", Registros, "50 MB de registros"},
        {"peor caso: un objeto de un millón de miembros", PeorCaso, "un objeto de un millón de miembros"}};
    const QStringList args = app.arguments();
    const int rondas = apoyo_bench::RondasPedidas(args, 7);
    bool ok = true;
    for (const auto &doc : documentos) {
        const QString archivo = QDir(dir.path()).filePath(QStringLiteral("doc.json"));
        const QByteArray bytes = doc.genera();
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            return 1;
        f.close();
        apoyo_bench::Serie kbNuestro, kbQt;
        QString sumaNuestra, sumaQt;
        const std::vector<apoyo_bench::Serie> tiempos =
            apoyo_bench::Rondas(rondas, {[&] {
                                             const Lectura l = Leer(QStringLiteral("ParseJson"), archivo);
                                             kbNuestro.v.push_back(l.kb);
                                             sumaNuestra = l.suma;
                                             return l.ms;
                                         },
                                         [&] {
                                             const Lectura l = Leer(QStringLiteral("QJsonDocument"), archivo);
                                             kbQt.v.push_back(l.kb);
                                             sumaQt = l.suma;
                                             return l.ms;
                                         }});
        const bool iguales = !sumaNuestra.isEmpty() && sumaNuestra == sumaQt;
        std::printf("== %s, %.1f MB (%d rondas alternadas)\n", doc.nombre, bytes.size() / 1048576.0, rondas);
        std::printf("QJsonDocument: %s de CPU, memoria %.1f MB\n", qPrintable(tiempos[1].ms()),
                    kbQt.mediana() / 1024.0);
        std::printf("ParseJson:     %s de CPU, memoria %.1f MB (con el texto en UTF-16)\n",
                    qPrintable(tiempos[0].ms()), kbNuestro.mediana() / 1024.0);
        std::printf("sumas de control %s: %s\n", iguales ? "iguales" : "DISTINTAS", qPrintable(sumaNuestra));
        const QString base = QStringLiteral("QJsonDocument de Qt sobre el mismo archivo");
        ok &= apoyo_bench::Cifra(
            QStringLiteral("JSON %1, tiempo / QJsonDocument").arg(QString::fromUtf8(doc.corto)),
            apoyo_bench::Cociente(tiempos[0], tiempos[1]), kTiempoObjetivo, base, iguales);
        ok &= apoyo_bench::Cifra(
            QStringLiteral("JSON %1, memoria / QJsonDocument").arg(QString::fromUtf8(doc.corto)),
            apoyo_bench::Cociente(kbNuestro, kbQt), kMemoriaObjetivo, base, iguales);
    }
    return ok ? 0 : 1;
}
