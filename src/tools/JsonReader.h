#pragma once

#include "JsonValue.h"

#include <QString>

// A lenient JSON reader, as the suite's scripts are written: "(" and ")" count as blanks, "//" and
// "/* */" comments may stand between tokens, strings may be quoted with ' as well as ", keys may go
// unquoted, the commas between members and elements may be left out, an unterminated string ends with
// the text and whatever follows the closing bracket of the outer object or array is ignored. The text
// must begin with an object or an array, and the literals are written in lower case.
//
// The reader raises nothing: it answers the object or array it built (possibly partly filled), or the
// empty value when the text does not begin with "{" or "[", and leaves its complaints in ParseErrors,
// one message per line (CR LF), or "Invalid JSON" alone. Callers use the result only when ParseErrors
// is empty. The error text is shared by the whole program, so calls must not overlap.
JsonValue ParseJson(const QString &text);
QString ParseErrors();

// Objects and arrays nested deeper than this stop the reading with a message, well before the stack
// could run out.
constexpr int kJsonProfundidadMaxima = 1000;
