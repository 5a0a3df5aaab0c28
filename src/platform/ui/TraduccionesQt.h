#pragma once

class QCoreApplication;

// Loads Qt's own translations for the system locale (Spanish here), so the file, colour and print
// dialogs and the standard buttons speak the operator's language. Returns false, and leaves Qt in
// English, when the installation lacks them (Debian package qt6-translations-l10n).
bool CargaTraduccionesQt(QCoreApplication *app);
