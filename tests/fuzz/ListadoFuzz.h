#pragma once

// The FTP listing reader on any answer of a server, in one format. The first byte of the input sets
// the size of the pieces the rest arrives in (1 to 256 bytes), so that lines, UTF-8 characters and
// CR LF pairs are cut everywhere. Besides crashes, hangs and sanitizer reports, it stops on a broken
// promise of the reader: a kept name that could lead outside the listed folder (empty, "." or "..",
// or holding "/", "\" or NUL), more entries than the limit, refusals that outnumber the lines, or a
// result that depends on how the answer was cut.

#include "ClienteFtp.h"

#include <QDateTime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ListadoFuzz
{

inline void Falla(const char *que)
{
    std::fprintf(stderr, "promesa rota: %s\n", que);
    std::abort();
}

inline int Prueba(LectorListado::Formato formato, const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype pieza = qsizetype(data[0]) + 1;
    const char *texto = reinterpret_cast<const char *>(data + 1);
    const qsizetype largo = qsizetype(size - 1);
    const QDateTime ahora(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC);

    LectorListado entero(formato, ahora);
    entero.agrega(texto, largo);
    entero.termina();
    LectorListado partido(formato, ahora);
    for (qsizetype i = 0; i < largo && !partido.lleno(); i += pieza)
        partido.agrega(texto + i, std::min(pieza, largo - i));
    partido.termina();

    qsizetype lineas = 1;
    for (qsizetype i = 0; i < largo; ++i)
        lineas += texto[i] == '\n';
    for (const LectorListado *l : {&entero, &partido}) {
        if (l->entradas().size() > LectorListado::MaximoEntradas)
            Falla("más entradas que el límite");
        if (l->resumen().rechazados > lineas)
            Falla("más nombres rechazados que líneas");
        for (const EntradaFtp &e : l->entradas()) {
            if (!LectorListado::NombreDeEntrada(e.nombre) || e.nombre.contains(QLatin1Char('/')) ||
                e.nombre.contains(QLatin1Char('\\')) || e.nombre.contains(QChar(0)))
                Falla("un nombre que puede salir de la carpeta");
        }
    }
    if (entero.entradas().size() != partido.entradas().size() ||
        entero.resumen().rechazados != partido.resumen().rechazados)
        Falla("el resultado depende de cómo llegó la respuesta");
    for (qsizetype i = 0; i < entero.entradas().size(); ++i) {
        const EntradaFtp &a = entero.entradas().at(i);
        const EntradaFtp &b = partido.entradas().at(i);
        if (a.nombre != b.nombre || a.tamanio != b.tamanio || a.directorio != b.directorio ||
            a.soloLectura != b.soloLectura || a.modificado != b.modificado)
            Falla("una entrada depende de cómo llegó la respuesta");
    }
    return 0;
}

} // namespace ListadoFuzz
