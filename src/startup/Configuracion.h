#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The configuration store: rows of TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux, PoliticaNegocio)
// on the main database (gConexion) and, with the same layout, on the statistics database
// (gConexionEstadisticas). Keys, groups and values always travel as bound parameters.
//
// A missing key reads as one blank " "; an empty text means an empty stored value, a closed
// connection or a failed read. The group "DATOS" (any case) puts no condition on Grupo.

// Value of a key on the main database. `valorAux`, when given, receives the row's ValorAux ("" when
// the key is missing; untouched when the connection is closed). A blank "THEME" reads as "1".
// Read failures go to ReportaError ("Cfg"): Ignore goes on, any other answer (Retry too) gives "".
QString Cfg(const QString &clave, QString *valorAux = nullptr,
            const QString &grupo = QStringLiteral("DATOS"));
QString Cfg(const QString &clave, QString &valorAux, const QString &grupo = QStringLiteral("DATOS"));

// The settings one task needs (a document's fill, its print), read from the main database in one
// statement when the object is made, and served from what it read by Cfg (group "DATOS") and CfgAux
// (without a value) while it lives: the task reads each of them once instead of once per use, and the
// next task reads them again, so a change made at another station is seen by it. `prefijos` names
// families of keys read whole (every key that begins so: "FormaDePago_UN_" for the key of any business
// unit). A key not named, or all of them when the read failed, is read as ever. Made and ended on the
// main connection's thread; an inner one serves its own keys first, then the outer one's.
class LecturaCfg
{
public:
    explicit LecturaCfg(const QStringList &claves, const QStringList &prefijos = {});
    // The statement and values the read of those keys runs (none when there is nothing to read), for a
    // task that reads it ahead with its other reads (ConexionDatos::AnticiparLecturas).
    static QString Consulta(const QStringList &claves, const QStringList &prefijos, QVariantList *parametros);
    ~LecturaCfg();
    LecturaCfg(const LecturaCfg &) = delete;
    LecturaCfg &operator=(const LecturaCfg &) = delete;

    // Valor and ValorAux of a named key as the read found it (" " and "" for a missing one), and whether
    // it has a row; false when the key was not named or the read failed.
    bool Leida(const QString &clave, QString *valor, QString *valorAux, bool *hayFila = nullptr) const;
    static const LecturaCfg *Actual();
    // A key written meanwhile (GrabaDfg) is read again by the reads in force.
    static void Escrita(const QString &clave);

private:
    void Olvida(const QString &clave);

    struct Fila {
        QString valor = QStringLiteral(" ");
        QString valorAux;
        bool hay = false;
    };
    QHash<QString, Fila> m_filas; // by the trimmed, upper-cased key
    QStringList m_prefijos;       // upper-cased
    QStringList m_olvidadas;      // keys of the families written meanwhile
    bool m_leidas = false;
    LecturaCfg *m_anterior;
};

// ValorAux of a key; with a non-empty `valor` the row's Valor must also equal it. " " when missing.
QString CfgAux(const QString &clave, const QString &valor = QString());

// Value of a key on the statistics database (table TA_CONFIGURACION, no group condition).
// Read failures go to ReportaError ("CfgSV"); there Retry repeats the failing step.
QString CfgSV(const QString &clave, QString *valorAux = nullptr);
QString CfgSV(const QString &clave, QString &valorAux);

// Writes the row of a key on the main database, adding it when missing, or deletes it (`borrar`).
// The key is stored trimmed and upper-cased and looked up the same way; the row ends in `grupo`.
// An empty `valorAux` leaves the stored ValorAux as it was. A failed write is reported to the
// operator (ReportaError, "GrabaDfg") and gives false.
bool GrabaDfg(const QString &clave, const QVariant &valor, const QString &valorAux = QString(),
              bool politicaNegocio = false, const QString &grupo = QStringLiteral("DATOS"),
              bool recortar = true, bool borrar = false);

// The same on the statistics database; never deletes, and always trims a non-empty ValorAux.
bool GrabaCfgSV(const QString &clave, const QVariant &valor, const QString &valorAux = QString(),
                bool politicaNegocio = false, const QString &grupo = QStringLiteral("DATOS"),
                bool recortar = true);
