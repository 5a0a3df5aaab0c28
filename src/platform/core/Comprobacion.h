#pragma once

#include <QtGlobal>

// A check of something that cannot happen when the code is right (a null window handed in, an index
// past a list the code itself built). When it fails, it logs "file:line: no se cumple <condition>" as
// a warning and runs `action` (return, break, continue...), so the session goes on:
//
//   SUITE_CHECK(formulario, return);
//   SUITE_CHECK(fila < m_filas.size(), return QVariant());
//
// Operator errors and outside failures are never checked this way: they get their message.
#define SUITE_CHECK(cond, action)                                                                            \
    if (Q_LIKELY(cond)) {                                                                                    \
    } else {                                                                                                 \
        RegistraComprobacionFallida(#cond, __FILE__, __LINE__);                                              \
        action;                                                                                              \
    }                                                                                                        \
    do {                                                                                                     \
    } while (false)

// Logs one failed check (what SUITE_CHECK calls).
void RegistraComprobacionFallida(const char *condicion, const char *archivo, int linea);
