// The program's command line with any arguments (the input split at NUL bytes): read item by item and
// whole, and the passwords cleared from the process's own argument bytes. The kept line reads as the
// arguments did, and no byte of a password value stays in the arguments.

#include "EntornoFuzz.h"
#include "LineaComandos.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> argumentos{"programa"};
    std::string actual;
    for (size_t i = 0; i < size && argumentos.size() < 64; ++i) {
        if (data[i] == 0) {
            argumentos.push_back(actual);
            actual.clear();
        } else {
            actual += char(data[i]);
        }
    }
    argumentos.push_back(actual);

    std::vector<char *> argv;
    for (std::string &a : argumentos)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QByteArray unida;
    for (size_t i = 1; i < argumentos.size(); ++i)
        unida += (i > 1 ? " " : "") + QByteArray::fromStdString(argumentos[i]);
    const QString linea = QString::fromLocal8Bit(unida);

    const ItemsLineaComando items = LeeLineaComando(linea);
    for (const char *item : {"@Server", "@DbName", "@Usuario", "@Password", "@Caja", "@Menu"})
        (void)LeeItemLineaComando(linea, QString::fromLatin1(item));

    ProtegeLineaComando(int(argumentos.size()), argv.data());
    if (LineaComandoProceso() != linea)
        EntornoFuzz::Falla("la línea guardada no es la recibida");
    if (items.password && !items.password->isEmpty()) {
        QByteArray protegida;
        for (size_t i = 1; i < argumentos.size(); ++i)
            protegida += (i > 1 ? " " : "") + QByteArray(argv[i]);
        if (LeeLineaComando(QString::fromLocal8Bit(protegida)).password == items.password)
            EntornoFuzz::Falla("la contraseña sigue en los argumentos");
    }
    (void)ArmaLineaComandoSuite(items.servidor, items.baseDatos, items.usuario,
                                items.password.value_or(QString()), items.parametroAdicional,
                                items.usuarioLogeado, items.caja);
    return 0;
}
