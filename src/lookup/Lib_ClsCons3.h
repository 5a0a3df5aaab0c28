#pragma once

#include "CarpetaConsultas.h"
#include "PedidoConsulta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

// The suite's generic picker. One process-wide instance, gConsulta. A caller sets CampoDevuelto (and
// Checks for several values), calls ConsultaSearch with a table, a view or a whole SELECT, and reads
// ValorDevuelto or Valores afterwards.
//
//     gConsulta.CampoDevuelto = "CODIGO";
//     gConsulta.ConsultaSearch("MA_choferes");
//     const QString codigo = gConsulta.ValorDevuelto;
//
//     gConsulta.CampoDevuelto = "CODIGO";
//     gConsulta.Checks = true;
//     gConsulta.ConsultaSearch("SELECT DESCRIPCION,CODIGO FROM VT_TA_CPTE ORDER BY DESCRIPCION");
//     if (gConsulta.Valores)
//         for (const QString &v : *gConsulta.Valores) ...
class Lib_ClsCons3 : public ColoresStock, public ResultadoConsulta
{
public:
    Lib_ClsCons3();
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3 &) = delete;
    Lib_ClsCons3 &operator=(const Lib_ClsCons3 &) = delete;

    // The stock colours (StkNivel1..4: text as configured, or the number 0 when the key is empty;
    // MuestraStock) come from ColoresStock. The last lookup's answer, ValorDevuelto, Valores (no value
    // when the window returned none) and Cantidades (the list window's, left empty), from
    // ResultadoConsulta.
    QStringList CmpsDevueltos;     // for callers to fill and pass as the CmpsDevueltos argument
    bool Checks = false;           // next lookup shows check boxes; reset when the window closes
    QString gConnString;           // connection text handed to the list window
    QString gRutaMascaraConsultas; // full path of "consultas.slv"
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false; // quantity entry mode of the list window
    QString CampoDevuelto;      // column whose value is returned; cleared by every lookup

    // Fixed-list pickers over the list window. The options may also come as one list.
    QString CheckOpciones(const QString &Titulo, QStringList *CmpsDevueltos, const QStringList &Opc);
    QString MenuOpciones(const QString &Titulo, const QStringList &Opc);

    // Shows the lookup of `SQL` (a table or view name, or any text containing "SELECT") modally.
    // CampoBusqueda and Where are written back (search column chosen, condition normalised);
    // CmpsDevueltos is emptied at the end.
    void ConsultaSearch(const QString &SQL, QStringList *CmpsDevueltos = nullptr,
                        const QString &Clave = QString(), QString *CampoBusqueda = nullptr,
                        QString *Where = nullptr, const QString &SentenciaOpcional = QString(),
                        bool TreeView = false, const QString &ValoresDefault = QString());

    void GrabaConsultaDefault() {}

    QString ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo,
                                 const QString &Separador = QString());

    // Reads the service's settings (stock colours, LIKE search); runs once, at the first use after
    // the database is connected.
    void LeeConfiguracion();

private:
    bool m_configuracionLeida = false;
    bool m_usaConsultaLike = false;
};

// The process-wide lookup service.
extern Lib_ClsCons3 gConsulta;

// Start-up's set-up of the lookup service: connection text, definition file in `carpetaPrograma`
// (default: the per-user working folder), written with its default records when missing. Returns
// false when the definition file could not be written, with the reason in `error`; without `error`
// that failure raises ErrorSistema instead, for the start-up's own error handling.
bool ConfiguraConsultas(const QString &carpetaPrograma = QString(), QString *error = nullptr);

// Appends the eleven default definitions to gConsulta.gRutaMascaraConsultas.
bool AgregaConsultasPredeterminadas(QString *error = nullptr);
