#pragma once

#include <QString>
#include <QStringView>

// What a rich text (RTF) reads as, for a report that prints it as plain text: its letters without
// the control words and without the groups that hold no text (fonts, colours, styles, pictures,
// document information, field instructions); paragraph and line marks as line feeds, tabs and table
// cells as blanks, \'hh as its Windows-1252 letter and \uN as its Unicode letter; blanks at the ends
// of lines and empty lines around the text dropped. A rich text cut before its closing brace reads the
// same. The text before "{\rtf" is kept as it is; a text without "{\rtf" comes back unchanged.
QString TextoDeRtf(QStringView texto);

// True when the text holds "{\rtf" (without regard to case).
bool EsTextoRtf(QStringView texto);
