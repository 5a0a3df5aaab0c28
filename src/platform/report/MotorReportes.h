#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class ErrorSistema;
class ReportLayout;
class ReportPages;
struct ReportData;
struct ReportQuery;

// The suite's report engine. A report name resolves to a layout file of our own text format (see
// reports/README.md); the selection formula is compiled into the layout's query with bound values;
// the result goes to a preview window, a printer, a PDF file, a saved report (".RPT", readable
// later without a database) or e-mail.
//
// Usage, as the callers drive it:
//   gMotorReportes.setDestinoActual(gMotorReportes.DestinoArchivo());
//   gMotorReportes.AsignaPropiedad("PrintFileName", ruta);
//   gMotorReportes.AsignaPropiedad("PrintFileType", 7);
//   gMotorReportes.AsignaFormulas(listaFormulas, false);
//   bool ok = gMotorReportes.ImprimirReporte("Rutabel_DETALLADO", orden, seleccion, gCadenaDSN,
//                                            "NombreEmpresa = 'X'", "", "Direccion = '...'", ...);
//   gMotorReportes.FinImpresion(20);
class MotorReportes
{
public:
    // Destination values, numbered as the suite stores them (0 is what a caller gets when nothing
    // else applies: the screen).
    enum Destino { Pantalla = 0, Impresora = 1, Archivo = 2, Correo = 3 };

    // File types of "PrintFileType".
    enum TipoArchivo {
        ArchivoReporte = 7, // our saved report: layout, formula values and fetched rows
        ArchivoRtf = 15,    // not supported
        ArchivoHtml = 22,
        ArchivoExcel = 25, // not supported
        ArchivoPdf = 31
    };

    MotorReportes();
    ~MotorReportes();
    MotorReportes(const MotorReportes &) = delete;
    MotorReportes &operator=(const MotorReportes &) = delete;

    // Folder of the report layouts (the program folder at start-up). A layout is looked up there, in
    // its "reports" subfolder, and last in the source tree's "reports" folder.
    QString CarpetaReportes() const;
    void setCarpetaReportes(const QString &carpeta);

    // Destination of the next print.
    int DestinoActual() const;
    void setDestinoActual(int destino);
    int DestinoPantalla() const { return Pantalla; }
    int DestinoImpresora() const { return Impresora; }
    int DestinoArchivo() const { return Archivo; }
    int DestinoCorreo() const { return Correo; }

    // Named properties: "PrintFileName" (export path) and "PrintFileType" (TipoArchivo); names are
    // compared without regard to case. Unknown names are kept and ignored.
    void AsignaPropiedad(const QString &nombre, const QVariant &valor);
    QVariant Propiedad(const QString &nombre) const;

    // Formula list: texts "Name = 'value'" (blanks around "=" optional; the value runs to the last
    // quote, unescaped). Empty entries are skipped. agregar = false replaces the list held so far.
    void AsignaFormulas(const QStringList &formulas, bool agregar = false);
    QStringList Formulas() const;

    // Printer for the printer destination; an empty name means the default printer. The driver is
    // accepted for compatibility and not needed here; the port is kept for the caller's information.
    QString NombreImpresora() const;
    void setNombreImpresora(const QString &nombre);
    QString DriverImpresora() const;
    void setDriverImpresora(const QString &driver);
    QString PuertoImpresora() const;
    void setPuertoImpresora(const QString &puerto);
    int Copias() const;
    void setCopias(int copias);
    // Suite option for journal prints; kept, it changes nothing in our rendering.
    bool IndicadorImpresion() const;
    void setIndicadorImpresion(bool v);

    // Fills the report `reporte` (a name, or a ".RPT" path whose base name names the layout) and
    // sends it to DestinoActual. `listaOrden`: sort fields "+{table.field}" / "-{table.field}", empty
    // entries ignored. `formulaSeleccion`: the record selection. `cadenaDSN`: the logon text, accepted
    // for compatibility, never stored or logged (we read through gConexion). Formula texts 1-5 as in
    // AsignaFormulas (an empty or null text is left out); they override the list's formulas of the
    // same name. Subreport names are accepted; our layouts carry their sections themselves.
    // Returns false on any failure; UltimoError() then says why (a Spanish text for the operator).
    bool ImprimirReporte(const QString &reporte, const QStringList &listaOrden = {},
                         const QString &formulaSeleccion = QString(), const QString &cadenaDSN = QString(),
                         const QString &formula1 = QString(), const QString &formula2 = QString(),
                         const QString &formula3 = QString(), const QString &formula4 = QString(),
                         const QString &formula5 = QString(), const QString &subReporte1 = QString(),
                         const QString &subReporte2 = QString(), const QString &subReporte3 = QString());

    // Lays the report out as ImprimirReporte does and gives its pages instead of sending them
    // anywhere (for windows that show reports their own way, and for checking a layout). `formulas`
    // as the formula texts of ImprimirReporte. False with UltimoError() set; shows no message.
    bool PreparaPaginas(const QString &reporte, const QStringList &listaOrden,
                        const QString &formulaSeleccion, const QStringList &formulas, ReportPages *paginas);

    // The date and time a report shows as printed ({#Fecha}, {#Hora}); invalid (the default) means
    // the moment of each run. Reference prints use a fixed one.
    QDateTime FechaImpresion() const;
    void setFechaImpresion(const QDateTime &fecha);

    // Ends one print run. The formula list, destination, printer and file properties stay as they
    // are (the next caller sets what it needs); the code is the caller's (10, 20, 30) and only kept.
    void FinImpresion(int codigo = 0);
    int UltimoCodigoFin() const;

    // The report runtime's export: a saved report (type 7) to PDF (31) or HTML (22), with no
    // database. ExportaReporte returns false with UltimoError() set; ExportarArchivo raises
    // ErrorSistema instead, for callers that report and offer Retry.
    bool ExportaReporte(const QString &archivoRpt, const QString &archivoDestino, int formato);
    void ExportarArchivo(const QString &archivoRpt, const QString &archivoDestino, int formato);

    // Path of the layout file for a report name or ".RPT" path; empty when there is none.
    QString RutaLayout(const QString &reporte) const;
    bool ExisteReporte(const QString &reporte) const { return !RutaLayout(reporte).isEmpty(); }

    QString UltimoError() const;
    // A failed ImprimirReporte also shows its message to the operator (on by default; the callers
    // read no result). Exports never show messages: their callers do.
    bool MostrarErrores() const;
    void setMostrarErrores(bool mostrar);
    long UltimoNumeroError() const;
    // Pages produced by the last successful ImprimirReporte.
    int UltimasPaginas() const;

    // Preview windows open now (the screen destination shows them without blocking the caller).
    QList<QPointer<QWidget>> VistasAbiertas() const;
    void CerrarVistas();
    // Makes the screen destination wait until the preview is closed (off by default).
    void setVistaModal(bool modal);

    // E-mail destination: the report is written to a PDF in a private temporary folder and handed to
    // this function (the sending layer installs it). Without one, the PDF is opened with the desktop's
    // document handler so that the user can send it.
    void setManejadorCorreo(std::function<bool(const QString &rutaPdf, const QString &reporte)> f);

    struct Datos;

private:
    bool leeReporte(const QString &reporte, const QStringList &listaOrden, const QString &formulaSeleccion,
                    const QStringList &textosFormulas, ReportLayout *layout, ReportData *cabecera,
                    ReportQuery *consulta);
    // Runs the query and lays each row out as it is read; with `guardado`, also writes the rows into
    // the saved report file's bytes.
    bool armaPaginas(const QString &reporte, const ReportLayout &layout, const ReportData &cabecera,
                     const ReportQuery &consulta, ReportPages *paginas, QByteArray *guardado = nullptr);

    std::unique_ptr<Datos> d;
};

// The process-wide engine; it creates no window until a report goes to the screen.
extern MotorReportes gMotorReportes;
