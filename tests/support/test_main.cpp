#include "ZonaHoraria.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

// One test program per test folder. ctest runs it once per test file with --archivo=<file name without
// .cpp>, so that each file's tests run in a process of their own (with its own globals and environment),
// as when every file was a program; build/tests/<folder>/test_<x> does the same by hand. Without
// --archivo every test of the folder runs. --reparto=<file>,<file>,... checks that each test of the
// program belongs to one of the files ctest runs, so that none is left out.

namespace
{

// Glob of gtest's filters: '*' any text, '?' one character.
bool Coincide(const char *patron, const char *nombre)
{
    if (*patron == '\0')
        return *nombre == '\0';
    if (*patron == '*')
        return Coincide(patron + 1, nombre) || (*nombre != '\0' && Coincide(patron, nombre + 1));
    return *nombre != '\0' && (*patron == '?' || *patron == *nombre) && Coincide(patron + 1, nombre + 1);
}

bool CoincideAlguno(const std::string &patrones, const std::string &nombre)
{
    size_t inicio = 0;
    while (inicio <= patrones.size()) {
        size_t fin = patrones.find(':', inicio);
        if (fin == std::string::npos)
            fin = patrones.size();
        if (fin > inicio && Coincide(patrones.substr(inicio, fin - inicio).c_str(), nombre.c_str()))
            return true;
        inicio = fin + 1;
    }
    return false;
}

// gtest's own reading of --gtest_filter: positive patterns, then '-' and the negative ones.
bool PasaFiltro(const std::string &filtro, const std::string &nombre)
{
    const size_t menos = filtro.find('-');
    const std::string positivos = filtro.substr(0, menos);
    const std::string negativos = menos == std::string::npos ? std::string() : filtro.substr(menos + 1);
    return (positivos.empty() || CoincideAlguno(positivos, nombre)) && !CoincideAlguno(negativos, nombre);
}

// The value of --<nombre>=... among the arguments, taken out of them.
std::string TomaOpcion(int &argc, char **argv, const char *nombre)
{
    const std::string prefijo = std::string("--") + nombre + "=";
    std::string valor;
    int j = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefijo.c_str(), prefijo.size()) == 0)
            valor = argv[i] + prefijo.size();
        else
            argv[j++] = argv[i];
    }
    argc = j;
    argv[argc] = nullptr;
    return valor;
}

QString ArchivoDe(const testing::TestInfo &prueba)
{
    return QFileInfo(QString::fromLocal8Bit(prueba.file())).completeBaseName();
}

template <class F> void CadaPrueba(F f)
{
    const testing::UnitTest &unidad = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unidad.total_test_suite_count(); ++i) {
        const testing::TestSuite &suite = *unidad.GetTestSuite(i);
        for (int k = 0; k < suite.total_test_count(); ++k)
            f(*suite.GetTestInfo(k));
    }
}

std::string NombreCompleto(const testing::TestInfo &prueba)
{
    return std::string(prueba.test_suite_name()) + "." + prueba.name();
}

// Only the tests of `archivo` (and of the filter given, if any) run; false when the file has none.
bool SoloElArchivo(const QString &archivo)
{
    const std::string filtro = GTEST_FLAG_GET(filter);
    std::string elegidas;
    bool tiene = false;
    CadaPrueba([&](const testing::TestInfo &prueba) {
        if (ArchivoDe(prueba) != archivo)
            return;
        tiene = true;
        const std::string nombre = NombreCompleto(prueba);
        if (!PasaFiltro(filtro, nombre))
            return;
        elegidas += (elegidas.empty() ? "" : ":") + nombre;
    });
    GTEST_FLAG_SET(filter, elegidas.empty() ? std::string("-*") : elegidas);
    return tiene;
}

// Every test belongs to one of `archivos`, and no two tests of the program share a name (the files of a
// folder are one program: a name in two files would run in both files' processes).
int CompruebaReparto(const QStringList &archivos)
{
    const QSet<QString> conocidos(archivos.begin(), archivos.end());
    QSet<QString> nombres;
    int pruebas = 0, fallas = 0;
    CadaPrueba([&](const testing::TestInfo &prueba) {
        ++pruebas;
        const std::string nombre = NombreCompleto(prueba);
        if (!conocidos.contains(ArchivoDe(prueba))) {
            ++fallas;
            std::fprintf(stderr, "%s (%s:%d) no pertenece a ningún archivo que ctest corra\n", nombre.c_str(),
                         prueba.file(), prueba.line());
        }
        const QString clave = QString::fromStdString(nombre);
        if (nombres.contains(clave)) {
            ++fallas;
            std::fprintf(stderr, "%s (%s:%d) repite el nombre de otra prueba del programa\n", nombre.c_str(),
                         prueba.file(), prueba.line());
        }
        nombres.insert(clave);
    });
    std::printf("%d pruebas en %d archivos; %d fallas de reparto\n", pruebas, int(archivos.size()), fallas);
    return fallas == 0 && pruebas > 0 ? 0 : 1;
}

// The tests' files go to a memory file system when the machine has a roomy one: they last as long as
// their test, and the program forces every commit and written file to the disk, which on a disk only
// makes the tests wait. A TMPDIR given by the caller stays.
void TemporalesEnMemoria()
{
    if (qEnvironmentVariableIsSet("TMPDIR"))
        return;
    const char *memoria = "/dev/shm";
    struct statvfs fs {
    };
    if (statvfs(memoria, &fs) != 0 || access(memoria, W_OK | X_OK) != 0 ||
        qint64(fs.f_bavail) * qint64(fs.f_frsize) < (4LL << 30))
        return;
    qputenv("TMPDIR", memoria);
}

// Each test process works in folders of its own: home, configuration, data, cache, state and runtime
// (HOME and XDG), with no installation folder (SUITE_CONFIG_DIR), demo folder or temporary folder (TEMP, TMP)
// of the caller's. So nothing a test does reaches the files of the user who runs the suite: the error log
// SVERR.LOG, the installation's settings, key file and freetds.conf, the working folder, the desktop. The
// programs a test starts inherit them; the folder goes with the process.
void CarpetasPrivadas(const QTemporaryDir &hogar)
{
    if (!hogar.isValid()) {
        std::fprintf(stderr, "No se pudo crear la carpeta privada de las pruebas\n");
        std::exit(1);
    }
    const QDir h(hogar.path());
    qputenv("HOME", QFile::encodeName(h.path()));
    const std::pair<const char *, const char *> xdg[] = {{"XDG_CONFIG_HOME", ".config"},
                                                         {"XDG_DATA_HOME", ".local/share"},
                                                         {"XDG_CACHE_HOME", ".cache"},
                                                         {"XDG_STATE_HOME", ".local/state"}};
    for (const auto &[variable, carpeta] : xdg) {
        h.mkpath(QLatin1String(carpeta));
        qputenv(variable, QFile::encodeName(h.filePath(QLatin1String(carpeta))));
    }
    // The session's runtime folder too; Qt wants it owner-only.
    h.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(h.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(h.filePath(QStringLiteral("runtime"))));
    for (const char *variable : {"SUITE_CONFIG_DIR", "SUITE_DEMO_DIR", "TEMP", "TMP"})
        qunsetenv(variable);
}

} // namespace

// Every test executable runs inside a QApplication (offscreen in CI), so widget and non-widget tests
// share one entry point.
int main(int argc, char **argv)
{
    const std::string archivo = TomaOpcion(argc, argv, "archivo");
    const std::string reparto = TomaOpcion(argc, argv, "reparto");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test runs the embedded engine's dialect check strictly: a statement in SQLite's dialect
    // fails here, not at a customer's SQL Server (the programs a test starts inherit it).
    if (qEnvironmentVariableIsEmpty("SUITE_DIALECTO"))
        qputenv("SUITE_DIALECTO", "estricto");
    TemporalesEnMemoria();
    const QTemporaryDir hogar(QDir::tempPath() + QStringLiteral("/pruebas-XXXXXX"));
    CarpetasPrivadas(hogar);
    ZonaHorariaLeidaUnaVez();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    ::testing::InitGoogleTest(&argc, argv);
    if (!reparto.empty())
        return CompruebaReparto(QString::fromStdString(reparto).split(QLatin1Char(','), Qt::SkipEmptyParts));
    if (!archivo.empty() && !SoloElArchivo(QString::fromStdString(archivo))) {
        std::fprintf(stderr, "Ninguna prueba en el archivo %s\n", archivo.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
