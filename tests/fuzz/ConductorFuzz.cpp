// The fuzz targets of the ordinary build: every fuzz_<name>.cpp in one program, run without clang's
// coverage guidance and sanitizers, so that CI exercises them on the objects it has already compiled
// (scripts/fuzz --rapido). It reads the options scripts/fuzz gives libFuzzer and answers the same way: the
// seeds first, then random changes of them (bits, bytes, ranges, the dictionary's words, splices) until
// the time is up; a crash, an abort (a broken promise), an input running past -timeout or memory past
// -rss_limit_mb is a finding, whose input is kept under -artifact_prefix so that
// `fuzz_<name> <that file>` repeats it. The deep search (coverage, address and undefined-behaviour
// checks) remains the clang build of scripts/fuzz without --rapido.
//
// Which target runs comes from the program's name (build/tests/fuzz/fuzz_<name> are links to this
// program), or from --objetivo=<name>.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Objetivo {
    const char *nombre;
    int (*inicia)(int *, char ***);
    int (*prueba)(const uint8_t *, size_t);
};

} // namespace

// Each target's entry points, renamed per file by tests/fuzz/CMakeLists.txt, and the table of them.
#include "ObjetivosFuzz.inc"

// The runner's own check (tests/fuzz/prueba_conductor.sh): an input starting "FALLA" aborts, "CUELGA" never
// ends, "MEMORIA" keeps 128 MB; anything else passes.
extern "C" int AutopruebaConductor(const uint8_t *data, size_t size)
{
    const auto empieza = [&](const char *p) {
        return size >= std::strlen(p) && std::memcmp(data, p, std::strlen(p)) == 0;
    };
    if (empieza("FALLA"))
        std::abort();
    if (empieza("CUELGA"))
        for (volatile bool siempre = true; siempre;) {
        }
    if (empieza("MEMORIA")) {
        static std::vector<char> retenida;
        retenida.assign(128u << 20, 'x');
    }
    return 0;
}

namespace
{

using Bytes = std::vector<uint8_t>;

struct Opciones {
    std::string objetivo;
    double segundos = 10;
    unsigned limiteEntrada = 30; // seconds an input may take
    long memoriaMb = 2048;
    long corridas = -1; // -1: until the time is up
    uint64_t semilla = 0;
    bool estadisticas = false;
    std::string prefijoHallazgos;
    std::string diccionario;
    std::vector<std::string> entradas; // folders of seeds, or single files to repeat
};

// What the signal handlers need, prepared before each input so that they only write. The input is the
// runner's own, not the copy the target gets, so that a target writing past its copy spoils no finding.
const Bytes *gActual = nullptr;
char gPrefijo[4096];

void EscribeTodo(int fd, const void *datos, size_t n)
{
    const char *p = static_cast<const char *>(datos);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return;
        p += w;
        n -= size_t(w);
    }
}

void EscribeTexto(int fd, const char *s)
{
    EscribeTodo(fd, s, std::strlen(s));
}

// Keeps the input being run as <prefix><kind>-<hash>; async-signal-safe (no allocation, no stdio).
void GuardaHallazgo(const char *tipo)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : *gActual)
        h = (h ^ b) * 1099511628211ull;
    char ruta[4200];
    size_t n = 0;
    for (const char *s : {static_cast<const char *>(gPrefijo), tipo, "-"})
        for (; *s && n < sizeof ruta - 20; ++s)
            ruta[n++] = *s;
    for (int i = 15; i >= 0; --i)
        ruta[n++] = "0123456789abcdef"[(h >> (i * 4)) & 0xF];
    ruta[n] = '\0';
    const int fd = ::open(ruta, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        EscribeTodo(fd, gActual->data(), gActual->size());
        ::close(fd);
    }
    EscribeTexto(2, "==HALLAZGO== entrada guardada en ");
    EscribeTexto(2, ruta);
    EscribeTexto(2, "\n");
}

void AlFallar(int senal)
{
    EscribeTexto(2, "==HALLAZGO== la entrada terminó el programa con una señal\n");
    GuardaHallazgo("crash");
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

void AlVencer(int)
{
    EscribeTexto(2, "==HALLAZGO== una entrada pasó el tiempo permitido\n");
    GuardaHallazgo("timeout");
    ::_exit(70);
}

void InstalaManejadores(unsigned limiteEntrada)
{
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, AlFallar);
    if (limiteEntrada > 0)
        std::signal(SIGALRM, AlVencer);
}

long MemoriaMb()
{
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

// libFuzzer's dictionary format: one word a line, `name="value"` or `"value"`, with \\, \" and \xNN.
std::vector<Bytes> LeeDiccionario(const std::string &ruta)
{
    std::vector<Bytes> palabras;
    std::ifstream f(ruta);
    std::string linea;
    while (std::getline(f, linea)) {
        const size_t ini = linea.find('"');
        const size_t fin = linea.rfind('"');
        if (linea.empty() || linea[0] == '#' || ini == std::string::npos || fin <= ini)
            continue;
        Bytes p;
        for (size_t i = ini + 1; i < fin; ++i) {
            if (linea[i] == '\\' && i + 1 < fin) {
                ++i;
                if (linea[i] == 'x' && i + 2 < fin) {
                    p.push_back(uint8_t(std::stoi(linea.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                    continue;
                }
            }
            p.push_back(uint8_t(linea[i]));
        }
        palabras.push_back(std::move(p));
    }
    return palabras;
}

Bytes LeeArchivo(const std::filesystem::path &ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::optional<Opciones> LeeOpciones(int argc, char **argv)
{
    Opciones o;
    o.objetivo = std::filesystem::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t igual = a.find('=');
        const std::string clave = a.substr(0, igual),
                          valor = igual == std::string::npos ? "" : a.substr(igual + 1);
        if (clave == "--objetivo")
            o.objetivo = "fuzz_" + valor;
        else if (clave == "-max_total_time")
            o.segundos = std::stod(valor);
        else if (clave == "-timeout")
            o.limiteEntrada = unsigned(std::stoul(valor));
        else if (clave == "-rss_limit_mb")
            o.memoriaMb = std::stol(valor);
        else if (clave == "-runs")
            o.corridas = std::stol(valor);
        else if (clave == "-seed")
            o.semilla = std::stoull(valor);
        else if (clave == "-print_final_stats")
            o.estadisticas = valor == "1";
        else if (clave == "-artifact_prefix")
            o.prefijoHallazgos = valor;
        else if (clave == "-dict")
            o.diccionario = valor;
        else if (!a.empty() && a[0] == '-')
            continue; // libFuzzer options this runner has no use for (-detect_leaks...)
        else
            o.entradas.push_back(a);
    }
    if (o.prefijoHallazgos.size() >= sizeof gPrefijo) {
        std::fprintf(stderr, "el prefijo de hallazgos es demasiado largo\n");
        return std::nullopt;
    }
    return o;
}

class Mutador
{
public:
    Mutador(uint64_t semilla, std::vector<Bytes> diccionario, size_t largoMaximo)
        : m_azar(semilla), m_diccionario(std::move(diccionario)), m_largoMaximo(largoMaximo)
    {
    }

    Bytes Cambia(const Bytes &base, const std::vector<Bytes> &semillas)
    {
        Bytes e = base;
        const int cambios = 1 + int(Hasta(5));
        for (int i = 0; i < cambios; ++i)
            UnCambio(e, semillas);
        if (e.size() > m_largoMaximo)
            e.resize(m_largoMaximo);
        return e;
    }

private:
    size_t Hasta(size_t n) { return n == 0 ? 0 : size_t(m_azar() % n); }

    void UnCambio(Bytes &e, const std::vector<Bytes> &semillas)
    {
        static const uint8_t kInteresantes[] = {0,   1,   0x7F, 0x80, 0xFF, '0', '9',
                                                '-', '"', '\'', '\n', ' ',  ',', '.'};
        const size_t pos = Hasta(e.size() + 1);
        switch (Hasta(9)) {
        case 0:
            if (!e.empty())
                e[Hasta(e.size())] ^= uint8_t(1u << Hasta(8));
            break;
        case 1:
            if (!e.empty())
                e[Hasta(e.size())] = uint8_t(m_azar());
            break;
        case 2:
            e.insert(e.begin() + long(pos), 1 + Hasta(8), uint8_t(m_azar()));
            break;
        case 3:
            if (!e.empty()) {
                const size_t ini = Hasta(e.size());
                const size_t largo = 1 + Hasta(std::min<size_t>(e.size() - ini, 16));
                e.erase(e.begin() + long(ini), e.begin() + long(ini + largo));
            }
            break;
        case 4:
            if (!e.empty()) {
                const size_t ini = Hasta(e.size());
                const Bytes trozo(e.begin() + long(ini),
                                  e.begin() + long(std::min(e.size(), ini + 1 + Hasta(32))));
                e.insert(e.begin() + long(Hasta(e.size() + 1)), trozo.begin(), trozo.end());
            }
            break;
        case 5:
        case 6:
            if (!m_diccionario.empty()) {
                const Bytes &p = m_diccionario[Hasta(m_diccionario.size())];
                e.insert(e.begin() + long(pos), p.begin(), p.end());
            }
            break;
        case 7:
            if (!semillas.empty()) {
                const Bytes &otra = semillas[Hasta(semillas.size())];
                const size_t desde = Hasta(otra.size() + 1);
                e.resize(pos);
                e.insert(e.end(), otra.begin() + long(desde), otra.end());
            }
            break;
        default:
            if (!e.empty())
                e[Hasta(e.size())] = kInteresantes[Hasta(sizeof kInteresantes)];
            break;
        }
    }

    std::mt19937_64 m_azar;
    std::vector<Bytes> m_diccionario;
    size_t m_largoMaximo;
};

const Objetivo *BuscaObjetivo(const std::string &nombre)
{
    static const Objetivo kAutoprueba{"autoprueba", nullptr, AutopruebaConductor};
    if (nombre == "fuzz_autoprueba")
        return &kAutoprueba;
    for (const Objetivo &o : kObjetivosFuzz)
        if (nombre == std::string("fuzz_") + o.nombre)
            return &o;
    return nullptr;
}

// One input through the target, with the time and memory limits; false after a memory finding.
bool Corre(const Objetivo &objetivo, const Opciones &o, const Bytes &entrada)
{
    gActual = &entrada;
    // A copy of the exact size, so that a read past the end touches no byte of the input's buffer.
    std::unique_ptr<uint8_t[]> copia(new uint8_t[std::max<size_t>(entrada.size(), 1)]);
    std::copy(entrada.begin(), entrada.end(), copia.get());
    ::alarm(o.limiteEntrada);
    objetivo.prueba(copia.get(), entrada.size());
    ::alarm(0);
    if (o.memoriaMb > 0 && MemoriaMb() > o.memoriaMb) {
        std::fprintf(stderr, "==HALLAZGO== memoria por encima de %ld MB (%ld MB)\n", o.memoriaMb,
                     MemoriaMb());
        GuardaHallazgo("oom");
        return false;
    }
    return true;
}

std::vector<Bytes> LeeSemillas(const Opciones &o, bool *soloArchivos)
{
    std::vector<Bytes> semillas;
    *soloArchivos = !o.entradas.empty();
    for (const std::string &e : o.entradas) {
        std::error_code error;
        if (std::filesystem::is_directory(e, error)) {
            *soloArchivos = false;
            std::vector<std::filesystem::path> archivos;
            for (const auto &a : std::filesystem::directory_iterator(e, error))
                if (a.is_regular_file())
                    archivos.push_back(a.path());
            std::sort(archivos.begin(), archivos.end());
            for (const auto &a : archivos)
                semillas.push_back(LeeArchivo(a));
        } else if (std::filesystem::is_regular_file(e, error)) {
            semillas.push_back(LeeArchivo(e));
        }
    }
    return semillas;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Opciones> o = LeeOpciones(argc, argv);
    if (!o)
        return 2;
    const Objetivo *objetivo = BuscaObjetivo(o->objetivo);
    if (!objetivo) {
        std::fprintf(stderr, "No hay objetivo de fuzzing llamado %s.\n", o->objetivo.c_str());
        return 2;
    }
    std::strcpy(gPrefijo, o->prefijoHallazgos.c_str());
    InstalaManejadores(o->limiteEntrada);
    if (objetivo->inicia)
        objetivo->inicia(&argc, &argv);

    bool soloArchivos = false;
    std::vector<Bytes> semillas = LeeSemillas(*o, &soloArchivos);
    if (semillas.empty())
        semillas.push_back(Bytes());
    long corridas = 0;
    for (const Bytes &s : semillas) {
        if (!Corre(*objetivo, *o, s))
            return 1;
        ++corridas;
    }
    std::fprintf(stderr, "INFO: %zu semillas leídas sin hallazgos\n", semillas.size());

    if (!soloArchivos && o->corridas != 0) {
        size_t largo = 4096;
        for (const Bytes &s : semillas)
            largo = std::max(largo, s.size());
        const uint64_t semilla = o->semilla ? o->semilla : uint64_t(std::random_device()());
        std::fprintf(stderr, "INFO: -seed=%llu\n", static_cast<unsigned long long>(semilla));
        Mutador mutador(
            semilla, o->diccionario.empty() ? std::vector<Bytes>() : LeeDiccionario(o->diccionario), largo);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(o->segundos);
        std::mt19937_64 eleccion(semilla ^ 0x9E3779B97F4A7C15ull);
        while ((o->corridas < 0 || corridas < o->corridas) && std::chrono::steady_clock::now() < fin) {
            if (!Corre(*objetivo, *o, mutador.Cambia(semillas[eleccion() % semillas.size()], semillas)))
                return 1;
            ++corridas;
        }
    }
    if (o->estadisticas)
        std::fprintf(stderr, "stat::number_of_executed_units: %ld\nstat::peak_rss_mb: %ld\n", corridas,
                     MemoriaMb());
    return 0;
}
