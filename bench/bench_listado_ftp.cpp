// Reading FTP listings (MLSD) with LectorListado beside a minimal hand-written reader that keeps the
// same rules (a line's name checked, size and time read from the digits, the same limits). Two answers,
// fed in libcurl's pieces of 16 KB until the reader is full, as the client feeds them: a folder of
// 50,000 entries, and a hostile answer of 64 MB whose every line names something outside the folder
// (it must end at the limit of lines that give no entry, in a moment). Both sides fold what they read
// into the same checksum; they take turns round by round, and each figure is the median of the rounds.

#include "ApoyoBench.h"
#include "ClienteFtp.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr qsizetype kPieza = 16 * 1024;
// Goals: against the hand-written reader (which keeps its entries as plain structures and decodes no
// name), and the hostile answer's whole reading, which must take a moment, not the minutes it took when
// refused lines were read date first and counted toward no limit.
constexpr double kCarpetaObjetivo = 4.0;
constexpr double kHostilObjetivo = 12.0;
constexpr double kHostilObjetivoMs = 500;

struct Suma {
    qint64 entradas = 0, rechazados = 0, bytes = 0, segundos = 0, largoNombres = 0;
    bool operator==(const Suma &) const = default;
    QString Texto() const
    {
        return QStringLiteral("%1/%2/%3/%4/%5")
            .arg(entradas)
            .arg(rechazados)
            .arg(bytes)
            .arg(segundos)
            .arg(largoNombres);
    }
};

Suma Nuestro(const QByteArray &respuesta)
{
    LectorListado lector(LectorListado::Formato::Mlsd);
    for (qsizetype i = 0; i < respuesta.size() && !lector.lleno(); i += kPieza)
        lector.agrega(respuesta.constData() + i, std::min(kPieza, respuesta.size() - i));
    lector.termina();
    Suma s;
    for (const EntradaFtp &e : lector.entradas()) {
        ++s.entradas;
        s.bytes += e.tamanio;
        s.segundos += e.modificado.isValid() ? e.modificado.toSecsSinceEpoch() : 0;
        s.largoNombres += e.nombre.size();
    }
    s.rechazados = lector.resumen().rechazados;
    return s;
}

// Days from 1 January 1970 to a date of the Gregorian calendar (Howard Hinnant's days_from_civil).
qint64 Dias(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return qint64(era) * 146097 + doe - 719468;
}

qint64 Numero(const char *p, int largo)
{
    qint64 n = 0;
    for (int i = 0; i < largo; ++i)
        n = n * 10 + (p[i] - '0');
    return n;
}

// An entry as the hand-written reader keeps it.
struct EntradaAMano {
    std::string nombre;
    qint64 tamanio = 0;
    qint64 segundos = 0;
};

// The same rules by hand, on whole lines of the answer (the benchmark's answers have no cut lines, no
// long lines and valid times), keeping the entries as plain structures: what the work costs without a
// reader's generality.
Suma AMano(const QByteArray &respuesta)
{
    Suma s;
    std::vector<EntradaAMano> entradas;
    qint64 sinEntrada = 0;
    const char *p = respuesta.constData();
    const char *fin = p + respuesta.size();
    while (p < fin) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(fin - p)));
        if (!eol)
            eol = fin;
        const char *finLinea = eol > p && eol[-1] == '\r' ? eol - 1 : eol;
        const char *blanco = static_cast<const char *>(std::memchr(p, ' ', size_t(finLinea - p)));
        const char *nombre = blanco ? blanco + 1 : finLinea;
        const qsizetype largo = finLinea - nombre;
        bool bueno = blanco && largo > 0 && !(largo == 1 && nombre[0] == '.') &&
                     !(largo == 2 && nombre[0] == '.' && nombre[1] == '.');
        for (const char *c = nombre; bueno && c < finLinea; ++c)
            bueno = *c != '/' && *c != '\\' && *c != '\0';
        if (!bueno) {
            if (++sinEntrada > LectorListado::MaximoDescartadas)
                break;
            ++s.rechazados;
        } else if (qsizetype(entradas.size()) < LectorListado::MaximoEntradas) {
            EntradaAMano e;
            e.nombre.assign(nombre, size_t(largo));
            for (const char *h = p; h < blanco;) {
                const char *punto = static_cast<const char *>(std::memchr(h, ';', size_t(blanco - h)));
                const char *finHecho = punto ? punto : blanco;
                if (finHecho - h > 5 && std::memcmp(h, "size=", 5) == 0) {
                    e.tamanio = Numero(h + 5, int(finHecho - h - 5));
                } else if (finHecho - h >= 21 && std::memcmp(h, "modify=", 7) == 0) {
                    const char *f = h + 7;
                    e.segundos =
                        Dias(int(Numero(f, 4)), int(Numero(f + 4, 2)), int(Numero(f + 6, 2))) * 86400 +
                        Numero(f + 8, 2) * 3600 + Numero(f + 10, 2) * 60 + Numero(f + 12, 2);
                }
                h = finHecho + 1;
            }
            entradas.push_back(std::move(e));
        } else {
            break;
        }
        p = eol + 1;
    }
    for (const EntradaAMano &e : entradas) {
        ++s.entradas;
        s.bytes += e.tamanio;
        s.segundos += e.segundos;
        s.largoNombres += qint64(e.nombre.size());
    }
    return s;
}

QByteArray Carpeta()
{
    QByteArray r;
    for (int i = 0; i < LectorListado::MaximoEntradas; ++i) {
        const QByteArray dia = QStringLiteral("2024%1%2")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .toLatin1();
        r += "modify=" + dia + "093005;perm=adfrw;size=" + QByteArray::number(1000 + i * 7) +
             ";type=file;unique=803U" + QByteArray::number(i) + "; Comprobante " +
             QByteArray::number(i).rightJustified(6, '0') + ".pdf\r\n";
    }
    return r;
}

QByteArray Hostil()
{
    QByteArray r;
    r.reserve(64 << 20);
    for (int i = 0; r.size() < (64 << 20); ++i)
        r += "type=file;size=1;modify=20240101000000;perm=r; ../../x" + QByteArray::number(i) + "\r\n";
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rondas = apoyo_bench::RondasPedidas(app.arguments(), 9);
    const struct {
        const char *nombre;
        QByteArray respuesta;
        double objetivo;
    } respuestas[] = {{"una carpeta de 50.000 entradas", Carpeta(), kCarpetaObjetivo},
                      {"una respuesta hostil de 64 MB", Hostil(), kHostilObjetivo}};
    bool ok = true;
    for (const auto &r : respuestas) {
        Suma nuestra, aMano;
        const std::vector<apoyo_bench::Serie> t = apoyo_bench::Rondas(
            rondas, {[&] { return apoyo_bench::Medir([&] { nuestra = Nuestro(r.respuesta); }); },
                     [&] { return apoyo_bench::Medir([&] { aMano = AMano(r.respuesta); }); }});
        const bool iguales = nuestra == aMano;
        std::printf("== %s, %.1f MB (%d rondas alternadas)\n", r.nombre, r.respuesta.size() / 1048576.0,
                    rondas);
        std::printf("a mano:        %s\n", qPrintable(t[1].ms()));
        std::printf("LectorListado: %s\n", qPrintable(t[0].ms()));
        std::printf("sumas de control %s: %s\n", iguales ? "iguales" : "DISTINTAS",
                    qPrintable(nuestra.Texto()));
        const QString base = QStringLiteral("un lector MLSD escrito a mano con las mismas reglas");
        ok &= apoyo_bench::Cifra(
            QStringLiteral("Listado FTP, %1, tiempo / a mano").arg(QString::fromUtf8(r.nombre)),
            apoyo_bench::Cociente(t[0], t[1]), r.objetivo, base, iguales);
        if (r.respuesta.size() > (32 << 20))
            ok &= apoyo_bench::CifraMs(
                QStringLiteral("Listado FTP, %1, tiempo").arg(QString::fromUtf8(r.nombre)), t[0],
                kHostilObjetivoMs, base, iguales);
    }
    return ok ? 0 : 1;
}
