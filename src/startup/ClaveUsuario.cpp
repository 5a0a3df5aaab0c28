#include "ClaveUsuario.h"

#include "ErrorSistema.h"
#include "LargosColumnas.h"
#include "Utilidades.h"

#include <QStringDecoder>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace
{

// The terminal's settings while echo is off, put back however the command ends (Ctrl+C included), so
// that the administrator's shell does not stay blind.
struct termios gTerminalAntes;
volatile sig_atomic_t gEcoApagado = 0;

void RestauraTerminal()
{
    if (gEcoApagado) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerminalAntes);
        gEcoApagado = 0;
    }
}

extern "C" void AlInterrumpir(int senal)
{
    RestauraTerminal();
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

void Escribe(const QString &texto)
{
    const QByteArray b = texto.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

// One line of the standard input without its line end; false at the end of the input before any byte.
bool LeeLinea(QByteArray *linea)
{
    linea->clear();
    char c = 0;
    bool alguno = false;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return alguno;
        alguno = true;
        if (c == '\n')
            break;
        linea->append(c);
    }
    if (linea->endsWith('\r'))
        linea->chop(1);
    return true;
}

enum class Lectura { Leida, NoCoinciden, Fallida };

// The password typed on the terminal, asked twice with the echo off.
Lectura PideEnTerminal(QByteArray *clave)
{
    if (tcgetattr(STDIN_FILENO, &gTerminalAntes) != 0)
        return Lectura::Fallida;
    struct termios sinEco = gTerminalAntes;
    sinEco.c_lflag &= ~tcflag_t(ECHO);
    sinEco.c_lflag |= ECHONL;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(s, AlInterrumpir);
    gEcoApagado = 1;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco) != 0) {
        gEcoApagado = 0;
        return Lectura::Fallida;
    }
    QByteArray segunda;
    Escribe(QStringLiteral("Clave del usuario: "));
    bool ok = LeeLinea(clave);
    if (ok) {
        Escribe(QStringLiteral("Repita la clave: "));
        ok = LeeLinea(&segunda);
    }
    RestauraTerminal();
    const bool iguales = *clave == segunda;
    segunda.fill('\0');
    if (!ok)
        return Lectura::Fallida;
    return iguales ? Lectura::Leida : Lectura::NoCoinciden;
}

// The password as the login window will type it: UTF-8 text (what another terminal's code page sends,
// Latin-1 "contraseña" for one, would be stored as U+FFFD) without control characters (NUL, a tab,
// Escape: the window's box cannot type them). Nullopt with the reason otherwise.
std::optional<QString> ClaveEscribible(const QByteArray &clave, QString *motivo)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8(clave);
    if (utf8.hasError()) {
        texto.fill(QChar(0));
        *motivo = QStringLiteral("La clave no llegó como texto UTF-8 (la terminal usa otra codificación, "
                                 "Latin-1 quizás); guardada así, nadie podría entrar con ella. Escríbala "
                                 "desde una terminal en UTF-8. No se escribió nada.");
        return std::nullopt;
    }
    for (const QChar c : std::as_const(texto))
        if (c.category() == QChar::Other_Control) {
            texto.fill(QChar(0));
            *motivo =
                QStringLiteral("La clave tiene un carácter de control (NUL, tabulador, Escape...), que la "
                               "ventana de ingreso no puede escribir; nadie podría entrar con ella. Use "
                               "letras, números, signos y espacios. No se escribió nada.");
            return std::nullopt;
        }
    return texto;
}

} // namespace

std::optional<QString> ClaveUsuarioGuardada(const QByteArray &clave, QString *error)
{
    auto falla = [&](const QString &motivo) -> std::optional<QString> {
        if (error)
            *error = motivo;
        return std::nullopt;
    };
    if (clave.isEmpty())
        return falla(QStringLiteral("La clave está vacía; no se escribió nada."));
    QString motivo;
    std::optional<QString> texto = ClaveEscribible(clave, &motivo);
    if (!texto)
        return falla(motivo);
    // The key file is checked first: its problem, and what to do about it, is the administrator's.
    if (const std::optional<ErrorSistema> problema = Utilidades::ProblemaArchivoClave())
        return falla(problema->Descripcion);
    // Its characters, counted before it is wiped (a copy decoded later would stay in memory).
    const qsizetype caracteres =
        std::count_if(texto->cbegin(), texto->cend(), [](QChar c) { return !c.isLowSurrogate(); });
    QString guardada;
    try {
        guardada = gUtilidades.Encripta(*texto);
    } catch (const ErrorSistema &e) {
        texto->fill(QChar(0));
        return falla(e.Descripcion);
    }
    texto->fill(QChar(0));
    const ColumnaTexto &columna = LargosColumnas::kUsuariosPassword;
    if (guardada.size() > columna.largo) {
        // What the administrator can act on is the password's own length: the longest whose stored form
        // fits the column, counted in characters of one byte (an accented letter or an eñe takes two).
        int maximo = 0;
        while (Utilidades::LargoEncriptado(maximo + 1) <= columna.largo)
            ++maximo;
        QString aviso = QStringLiteral("La clave es demasiado larga: tiene %1 caracteres y admite hasta %2")
                            .arg(caracteres)
                            .arg(maximo);
        if (clave.size() != caracteres)
            aviso += QStringLiteral(" (las letras con acento y la eñe cuentan por dos)");
        return falla(aviso + QStringLiteral(". Use una clave más corta."));
    }
    return guardada;
}

int ComandoClaveUsuario()
{
    QByteArray clave;
    const Lectura lectura = isatty(STDIN_FILENO) ? PideEnTerminal(&clave)
                            : LeeLinea(&clave)   ? Lectura::Leida
                                                 : Lectura::Fallida;
    if (lectura != Lectura::Leida) {
        clave.fill('\0');
        Escribe(lectura == Lectura::NoCoinciden
                    ? QStringLiteral("Las dos claves no coinciden; no se escribió nada.\n")
                    : QStringLiteral("No se pudo leer la clave de la entrada; no se escribió nada.\n"));
        return 1;
    }
    QString error;
    const std::optional<QString> guardada = ClaveUsuarioGuardada(clave, &error);
    clave.fill('\0');
    if (!guardada) {
        Escribe(error + QLatin1Char('\n'));
        return 1;
    }
    std::fputs(guardada->toLatin1().constData(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
