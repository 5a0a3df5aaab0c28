#pragma once

#include "SqlDialect.h"

// Moving over a statement's tokens: what the rewrite and the batch splitter share.
namespace SqlDialect
{

// Index of the first token from `desde` on that is neither blank nor comment, or -1; and backwards.
int siguienteSignificativo(const QVector<Token> &t, int desde);
int anteriorSignificativo(const QVector<Token> &t, int desde);

bool esPalabra(const Token &t, const char *palabra);
bool esSimbolo(const Token &t, const char *s);

// Index of the ")" that closes the "(" at `abre`, or -1; and of the "(" that the ")" at `cierra` closes.
int cierreDe(const QVector<Token> &t, int abre);
int aperturaDe(const QVector<Token> &t, int cierra);

} // namespace SqlDialect
