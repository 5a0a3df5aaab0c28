/*
 * Takes a report request from its name to a destination. leeReporte finds and loads the layout,
 * parses the formula texts and compiles the query. armaPaginas then runs that query through
 * gConexion and feeds each row to a ReportBuilder, and also to a saved-report writer when bytes
 * are wanted. ImprimirReporte hands the finished pages to a printer, a file, e-mail or a preview
 * window. ImprimirReporte, PreparaPaginas and ExportaReporte each clear the error first, and every
 * failure goes through Datos::falla, so UltimoError and UltimoNumeroError describe only the latest
 * run. Settings kept in Datos (destination, properties, formula list, printer) persist from one
 * run to the next.
 */
#include "MotorReportes.h"

#include "ArchivoAtomico.h"
#include "ConexionDatos.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "Globales.h"
#include "ReportBuilder.h"
#include "ReportHtml.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "ReportQuery.h"
#include "SavedReport.h"
#include "SelectionFormula.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace
{

// Error numbers of the engine, one per kind of failure.
namespace Err
{
// Each kind of failure has its own number, so a caller of UltimoNumeroError can tell a missing
// layout from a design, formula, data, destination, file or type failure. ExportarArchivo passes
// the number on inside ErrorSistema.
constexpr long ReporteInexistente = 20504;
constexpr long Diseno = 20510;
constexpr long Formula = 20515;
constexpr long Datos = 20520;
constexpr long Destino = 20530;
constexpr long Archivo = 20540;
constexpr long TipoNoSoportado = 20545;
} // namespace Err

// RutaLayout removes this extension with chop(4), so it must stay four characters long, like
// ".rpt".
const char *kExtensionLayout = ".txt";

// The layout file of `nombre` in `carpeta`, whatever the case of the name.
QString buscarEn(const QString &carpeta, const QString &nombre)
{
    // An empty folder gives no path instead of letting QDir resolve it to the working directory.
    if (carpeta.isEmpty())
        return QString();
    const QDir dir(carpeta);
    if (!dir.exists())
        return QString();
    const QString buscado = nombre + QLatin1String(kExtensionLayout);
    const QString exacto = dir.filePath(buscado);
    // The exact spelling is tried first, so the folder is listed only when that file is absent.
    if (QFileInfo::exists(exacto))
        return exacto;
    const QStringList entradas =
        dir.entryList({QStringLiteral("*") + QLatin1String(kExtensionLayout)}, QDir::Files);
    // The first listed entry that matches without regard to case wins; for example, "fc-a.txt" is
    // found for the name "FC-A".
    for (const QString &e : entradas) {
        if (e.compare(buscado, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return QString();
}

} // namespace

// Engine state behind the public interface. It outlives each run, so settings left by one caller
// remain for the next until they are overwritten.
struct MotorReportes::Datos {
    QString carpeta;
    int destino = Pantalla;
    QMap<QString, QVariant> propiedades;
    QStringList formulas;
    QString impresora, driver, puerto;
    int copias = 1;
    bool indicador = false;
    int codigoFin = 0;
    QString error;
    long numeroError = 0;
    int paginas = 0;
    // Held through QPointer, so a destroyed preview leaves a null entry instead of a dangling
    // pointer.
    QList<QPointer<QWidget>> vistas;
    bool vistaModal = false;
    bool mostrarErrores = true;
    std::function<bool(const QString &, const QString &)> correo;
    // Created by the first e-mail and then reused; the folder and the PDFs in it last as long as
    // this pointer holds it.
    std::unique_ptr<QTemporaryDir> carpetaCorreo;
    QDateTime fechaImpresion;

    // Records the failure and returns false, so a caller can write `return falla(...)` in one
    // step. A later call overwrites any earlier error.
    bool falla(long numero, const QString &texto)
    {
        numeroError = numero;
        error = texto;
        return false;
    }

    // Where a laid-out report goes; each answers false with the error set.
    bool aImpresora(const ReportPages &paginas, const ReportLayout &layout);
    // `tipo` as the property gives it: 7 saved report (its bytes in `guardado`), 22 HTML, 31 PDF.
    bool aArchivo(const ReportPages &paginas, const QString &ruta, const QString &tipo,
                  const QByteArray &guardado);
    bool aCorreo(const ReportPages &paginas, const ReportLayout &layout, const QString &reporte);
    bool aPantalla(const std::shared_ptr<ReportPages> &paginas);
};

bool MotorReportes::Datos::aImpresora(const ReportPages &paginas, const ReportLayout &layout)
{
    // An empty name asks for the system default printer. A named printer must be installed,
    // otherwise info is null and the run fails with Err::Destino.
    QPrinterInfo info =
        impresora.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(impresora);
    if (info.isNull()) {
        return falla(Err::Destino,
                     impresora.isEmpty()
                         ? QStringLiteral("No hay ninguna impresora instalada.")
                         : QStringLiteral("La impresora \"%1\" no está instalada.").arg(impresora));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(copias);
    // The document name falls back to the layout name when the layout has no title.
    printer.setDocName(layout.titulo.isEmpty() ? layout.nombre : layout.titulo);
    QString texto;
    if (!Imprime(paginas, printer, &texto))
        return falla(Err::Destino, texto);
    return true;
}

bool MotorReportes::Datos::aArchivo(const ReportPages &paginas, const QString &ruta, const QString &tipoTexto,
                                    const QByteArray &guardado)
{
    if (ruta.isEmpty())
        return falla(Err::Archivo, QStringLiteral("No se indicó el archivo de destino del reporte."));
    // The type arrives as text from PrintFileType. "31" converts to a number, while "PDF" or an
    // empty text fails here before anything is written.
    bool esNumero = false;
    const int tipo = tipoTexto.toInt(&esNumero);
    if (!esNumero)
        return falla(Err::TipoNoSoportado, QStringLiteral("No se indicó el tipo de archivo del reporte."));
    QString texto;
    // A saved report writes the bytes that armaPaginas collected; the pages are not used for this
    // type.
    if (tipo == ArchivoReporte) {
        if (!GrabaArchivoAtomico(ruta, guardado, &texto))
            return falla(Err::Archivo, texto);
        return true;
    }
    if (tipo == ArchivoPdf) {
        if (!EscribePdf(paginas, ruta, &texto))
            return falla(Err::Archivo, texto);
        return true;
    }
    if (tipo == ArchivoHtml) {
        // The HTML text is encoded as UTF-8 and written with the same writer as the saved report.
        if (!GrabaArchivoAtomico(ruta, HtmlDeReporte(paginas).toUtf8(), &texto))
            return falla(Err::Archivo, texto);
        return true;
    }
    // Types 15 and 25, and any other number, end here.
    return falla(
        Err::TipoNoSoportado,
        QStringLiteral("El tipo de archivo %1 no está soportado (se admiten 7 reporte, 22 HTML y 31 PDF).")
            .arg(tipo));
}

bool MotorReportes::Datos::aCorreo(const ReportPages &paginas, const ReportLayout &layout,
                                   const QString &reporte)
{
    // A private folder of this run; the mail layer or the desktop takes the file from there.
    if (!carpetaCorreo || !carpetaCorreo->isValid())
        carpetaCorreo = std::make_unique<QTemporaryDir>();
    if (!carpetaCorreo->isValid())
        return falla(Err::Archivo, QStringLiteral("No se pudo crear la carpeta temporal del reporte."));
    // The PDF is named after the layout, so two e-mails of the same report from one engine write
    // to the same file.
    const QString pdf = carpetaCorreo->filePath(layout.nombre + QStringLiteral(".pdf"));
    QString texto;
    if (!EscribePdf(paginas, pdf, &texto))
        return falla(Err::Archivo, texto);
    // With a handler installed, the result is the handler's answer. Without one, success only
    // means the desktop opened the file.
    const bool enviado =
        correo ? correo(pdf, reporte.trimmed()) : QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
    if (!enviado)
        return falla(Err::Destino, QStringLiteral("No se pudo enviar el reporte por correo."));
    return true;
}

bool MotorReportes::Datos::aPantalla(const std::shared_ptr<ReportPages> &paginas)
{
    // The preview shares ownership of the pages, which is why ImprimirReporte builds them in a
    // shared_ptr.
    auto *vista = new ReportPreview(paginas);
    // Null entries left by destroyed previews are dropped first, so the list does not grow with
    // every print.
    vistas.removeAll(QPointer<QWidget>());
    vistas << vista;
    vista->show();
    vista->raise();
    vista->activateWindow();
    // In modal mode a local event loop keeps handling events until the preview object is
    // destroyed; only then does ImprimirReporte return.
    if (vistaModal) {
        QEventLoop espera;
        QObject::connect(vista, &QObject::destroyed, &espera, &QEventLoop::quit);
        espera.exec();
    }
    return true;
}

MotorReportes gMotorReportes;

MotorReportes::MotorReportes() : d(std::make_unique<Datos>()) {}
MotorReportes::~MotorReportes() = default;

QString MotorReportes::CarpetaReportes() const
{
    return d->carpeta;
}
void MotorReportes::setCarpetaReportes(const QString &carpeta)
{
    d->carpeta = carpeta;
}
int MotorReportes::DestinoActual() const
{
    return d->destino;
}
void MotorReportes::setDestinoActual(int destino)
{
    d->destino = destino;
}

void MotorReportes::AsignaPropiedad(const QString &nombre, const QVariant &valor)
{
    // Names are trimmed and upper-cased both when stored and when looked up, so " printfiletype"
    // and "PrintFileType" reach the same entry.
    d->propiedades.insert(nombre.trimmed().toUpper(), valor);
}

QVariant MotorReportes::Propiedad(const QString &nombre) const
{
    return d->propiedades.value(nombre.trimmed().toUpper());
}

void MotorReportes::AsignaFormulas(const QStringList &formulas, bool agregar)
{
    // With agregar true the new texts are appended and duplicates are kept; leeReporte parses the
    // entries in list order.
    if (!agregar)
        d->formulas.clear();
    d->formulas += formulas;
}

QStringList MotorReportes::Formulas() const
{
    return d->formulas;
}
QString MotorReportes::NombreImpresora() const
{
    return d->impresora;
}
void MotorReportes::setNombreImpresora(const QString &nombre)
{
    // The name is trimmed, so a name made only of blanks counts as empty and selects the default
    // printer.
    d->impresora = nombre.trimmed();
}
QString MotorReportes::DriverImpresora() const
{
    return d->driver;
}
void MotorReportes::setDriverImpresora(const QString &driver)
{
    d->driver = driver;
}
QString MotorReportes::PuertoImpresora() const
{
    return d->puerto;
}
void MotorReportes::setPuertoImpresora(const QString &puerto)
{
    d->puerto = puerto;
}
int MotorReportes::Copias() const
{
    return d->copias;
}
void MotorReportes::setCopias(int copias)
{
    // Zero or negative counts become 1; for example, setCopias(0) prints one copy.
    d->copias = qMax(1, copias);
}
bool MotorReportes::IndicadorImpresion() const
{
    return d->indicador;
}
void MotorReportes::setIndicadorImpresion(bool v)
{
    d->indicador = v;
}
bool MotorReportes::MostrarErrores() const
{
    return d->mostrarErrores;
}
void MotorReportes::setMostrarErrores(bool mostrar)
{
    d->mostrarErrores = mostrar;
}

QString MotorReportes::RutaLayout(const QString &reporte) const
{
    // Report files stored by the suite carry Windows paths.
    const QString r = QString(reporte.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (r.isEmpty())
        return QString();
    const QFileInfo info(r);
    // A path names its layout by its base name: "C:\Reportes\FC-A.rpt" and "FC-A" are the same report.
    QString nombre = info.fileName();
    if (nombre.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive) ||
        nombre.endsWith(QLatin1String(kExtensionLayout), Qt::CaseInsensitive))
        nombre.chop(4);
    if (nombre.isEmpty())
        return QString();
    // A direct path to an existing layout file is used as it is, before any folder search.
    if (r.endsWith(QLatin1String(kExtensionLayout), Qt::CaseInsensitive) && info.isFile())
        return info.absoluteFilePath();
    QStringList carpetas;
    if (!d->carpeta.isEmpty())
        carpetas << d->carpeta << QDir(d->carpeta).filePath(QStringLiteral("reports"));
    // The folder named in the path comes after the configured folders, so a layout in
    // CarpetaReportes wins over one beside the .RPT.
    if (r.contains(QLatin1Char('/')) && info.dir().exists())
        carpetas << info.absolutePath();
    // The last fallback is the source tree's folder, fixed at build time.
    carpetas << QStringLiteral(SUITE_SOURCE_DIR "/reports");
    for (const QString &c : std::as_const(carpetas)) {
        const QString ruta = buscarEn(c, nombre);
        if (!ruta.isEmpty())
            return ruta;
    }
    return QString();
}

bool MotorReportes::leeReporte(const QString &reporte, const QStringList &listaOrden,
                               const QString &formulaSeleccion, const QStringList &textosFormulas,
                               ReportLayout *layout, ReportData *cabecera, ReportQuery *consulta)
{
    const QString ruta = RutaLayout(reporte);
    if (ruta.isEmpty())
        return d->falla(Err::ReporteInexistente,
                        QStringLiteral("No se encontró el reporte \"%1\".").arg(reporte.trimmed()));
    QString error;
    // A layout that fails to load is a design error; the loader's own message is passed on.
    if (!layout->cargar(ruta, &error))
        return d->falla(Err::Diseno, error);

    // Formula values: the list first, then the single texts of this call, which win.
    QStringList textos = d->formulas;
    textos << textosFormulas;
    for (const QString &t : std::as_const(textos)) {
        // Blank texts, such as the empty defaults of formula1 to formula5, are skipped instead of
        // failing the parse.
        if (t.trimmed().isEmpty())
            continue;
        QString nombre, valor;
        if (!ParseAsignacionFormula(t, &nombre, &valor))
            return d->falla(Err::Formula, QStringLiteral("Fórmula mal formada: %1").arg(t));
        cabecera->formulas.append({nombre, valor});
    }

    // The connection is checked only after the layout and formulas parse, so a bad layout is
    // reported even without a database.
    if (!gConexion.Conectado())
        return d->falla(Err::Datos, QStringLiteral("No hay conexión con la base de datos."));
    // FieldCheckerFor lets the query builder check fields against the live connection. Its
    // failures count as formula errors and carry the report name as a prefix.
    if (!BuildReportQuery(*layout, formulaSeleccion, listaOrden, FieldCheckerFor(gConexion), consulta,
                          &error))
        return d->falla(Err::Formula, QStringLiteral("Reporte %1: %2").arg(layout->nombre, error));
    // The print time is fixed once per run here, so the report shows a single moment throughout.
    cabecera->impreso = d->fechaImpresion.isValid() ? d->fechaImpresion : QDateTime::currentDateTime();
    return true;
}

bool MotorReportes::armaPaginas(const QString &reporte, const ReportLayout &layout,
                                const ReportData &cabecera, const ReportQuery &consulta, ReportPages *paginas,
                                QByteArray *guardado)
{
    ReportBuilder armado(layout, cabecera.formulas, cabecera.impreso);
    std::unique_ptr<EscritorReporteGuardado> escritor;
    bool disenoMal = false;
    QString error;
    // Two callbacks: the first gets the column names once, before any row; the second gets each
    // row as it is fetched. No rows are collected here.
    const bool leido = RecorreFilasReporte(
        gConexion, consulta,
        [&](const QStringList &columnas, QString *e) {
            // A builder that rejects the columns means the layout does not match the query. The
            // flag makes the failure an Err::Diseno instead of an Err::Datos.
            if (!armado.iniciar(columnas, e)) {
                disenoMal = true;
                return false;
            }
            // The writer is created only when bytes were requested, and only once the columns are
            // known, because it takes them at construction.
            if (guardado)
                escritor = std::make_unique<EscritorReporteGuardado>(
                    reporte.trimmed(), layout.fuenteTexto, cabecera.formulas, cabecera.impreso, columnas);
            return true;
        },
        [&](const FuenteFila &fila) {
            armado.agregarFila(fila);
            if (escritor)
                escritor->agregarFila(fila);
        },
        &error);
    if (!leido) {
        if (disenoMal)
            return d->falla(Err::Diseno, error);
        return d->falla(Err::Datos, QStringLiteral("Reporte %1: %2").arg(layout.nombre, error));
    }
    // The writer finishes before the pages are stored, so a write failure leaves *paginas and the
    // page count untouched.
    if (escritor && !escritor->terminar(guardado, &error))
        return d->falla(Err::Archivo, error);
    *paginas = armado.terminar();
    // Set only on success; both callers reset it to 0 before they start.
    d->paginas = paginas->cantidad();
    return true;
}

bool MotorReportes::PreparaPaginas(const QString &reporte, const QStringList &listaOrden,
                                   const QString &formulaSeleccion, const QStringList &formulas,
                                   ReportPages *paginas)
{
    // Clearing the previous error means a success leaves UltimoError empty. Unlike
    // ImprimirReporte, this method never shows a message.
    d->error.clear();
    d->numeroError = 0;
    d->paginas = 0;
    ReportLayout layout;
    ReportData cabecera;
    ReportQuery consulta;
    if (!leeReporte(reporte, listaOrden, formulaSeleccion, formulas, &layout, &cabecera, &consulta))
        return false;
    // No guardado pointer is passed, so no saved-report bytes are built.
    return armaPaginas(reporte, layout, cabecera, consulta, paginas);
}

bool MotorReportes::ImprimirReporte(const QString &reporte, const QStringList &listaOrden,
                                    const QString &formulaSeleccion, const QString &cadenaDSN,
                                    const QString &formula1, const QString &formula2, const QString &formula3,
                                    const QString &formula4, const QString &formula5, const QString &,
                                    const QString &, const QString &)
{
    Q_UNUSED(cadenaDSN) // we read through the program's connection; the logon text is never kept
    d->error.clear();
    d->numeroError = 0;
    d->paginas = 0;

    // The pages live in a shared_ptr so the screen destination can keep them alive after this call
    // returns.
    auto layout = std::make_shared<ReportLayout>();
    auto paginas = std::make_shared<ReportPages>();

    // Wrapping the steps in a lambda lets each one return false early, and the single message box
    // below handles every failure.
    const bool ok = [&]() -> bool {
        ReportData cabecera;
        ReportQuery consulta;
        if (!leeReporte(reporte, listaOrden, formulaSeleccion,
                        {formula1, formula2, formula3, formula4, formula5}, layout.get(), &cabecera,
                        &consulta))
            return false;
        // A saved report keeps the rows as they are read, beside the pages.
        const bool aGuardar =
            d->destino == Archivo &&
            Propiedad(QStringLiteral("PrintFileType")).toString().trimmed().toInt() == ArchivoReporte;
        // For example, destination Archivo with PrintFileType "7" collects the bytes, while type
        // 31 passes nullptr and only the pages are built.
        QByteArray guardado;
        if (!armaPaginas(reporte, *layout, cabecera, consulta, paginas.get(), aGuardar ? &guardado : nullptr))
            return false;
        // Any destination other than 1, 2 or 3 falls through to the preview, the same as 0.
        switch (d->destino) {
        case Impresora:
            return d->aImpresora(*paginas, *layout);
        case Archivo:
            // The file name and type are read from the properties at send time, trimmed.
            return d->aArchivo(*paginas, Propiedad(QStringLiteral("PrintFileName")).toString().trimmed(),
                               Propiedad(QStringLiteral("PrintFileType")).toString().trimmed(), guardado);
        case Correo:
            return d->aCorreo(*paginas, *layout, reporte);
        default:
            return d->aPantalla(paginas);
        }
    }();

    // The message shows whatever d->error the failing step set. With MostrarErrores off, the
    // caller must read UltimoError itself.
    if (!ok && d->mostrarErrores)
        MsgBox(d->error, Botones::OK + Botones::IconoExclamacion, QStringLiteral("Aviso al operador"));
    return ok;
}

void MotorReportes::FinImpresion(int codigo)
{
    // The code is only stored for UltimoCodigoFin; none of the run's settings are reset here.
    d->codigoFin = codigo;
}

int MotorReportes::UltimoCodigoFin() const
{
    return d->codigoFin;
}

bool MotorReportes::ExportaReporte(const QString &archivoRpt, const QString &archivoDestino, int formato)
{
    d->error.clear();
    d->numeroError = 0;
    QByteArray archivo;
    QString error;
    // The source file is read before the format is checked, so a missing file is reported even
    // when the format is also unsupported.
    if (!LeeArchivoReporteGuardado(archivoRpt, &archivo, &error))
        return d->falla(Err::Archivo, error);
    if (formato != ArchivoPdf && formato != ArchivoHtml)
        return d->falla(
            Err::TipoNoSoportado,
            QStringLiteral("El formato de exportación %1 no está soportado (se admiten 22 HTML y 31 PDF).")
                .arg(formato));
    // Row by row from the file into the pages: the rows are never held.
    LectorReporteGuardado lector;
    if (!lector.abrir(archivo, archivoRpt, &error))
        return d->falla(Err::Archivo, error);
    const CabeceraReporteGuardado &cabecera = lector.cabecera();
    ReportLayout layout;
    // The layout comes from the text stored in the saved file, not from the layouts folder, so the
    // export matches what was saved.
    if (!layout.parse(cabecera.layoutTexto, cabecera.reporte, &error))
        return d->falla(Err::Diseno, error);
    ReportBuilder armado(layout, cabecera.formulas, cabecera.impreso);
    // The saved column names go through the same check as live query columns, so a layout that no
    // longer fits them fails as a design error.
    if (!armado.iniciar(cabecera.columnas, &error))
        return d->falla(Err::Diseno, error);
    // siguiente returns false both at the end and on an error; the error text below tells them
    // apart.
    while (lector.siguiente())
        armado.agregarFila(lector.fila());
    if (!lector.error().isEmpty())
        return d->falla(Err::Archivo, lector.error());
    const ReportPages paginas = armado.terminar();

    if (formato == ArchivoPdf) {
        if (!EscribePdf(paginas, archivoDestino, &error))
            return d->falla(Err::Archivo, error);
    } else {
        if (!GrabaArchivoAtomico(archivoDestino, HtmlDeReporte(paginas).toUtf8(), &error))
            return d->falla(Err::Archivo, error);
    }
    // The page count is set only after the destination file has been written.
    d->paginas = paginas.cantidad();
    return true;
}

void MotorReportes::ExportarArchivo(const QString &archivoRpt, const QString &archivoDestino, int formato)
{
    // Does the same work as ExportaReporte, but a failure becomes an ErrorSistema that carries the
    // engine's error number and text, with "MotorReportes" as its source.
    if (!ExportaReporte(archivoRpt, archivoDestino, formato))
        throw ErrorSistema(d->numeroError, d->error, QStringLiteral("MotorReportes"));
}

QString MotorReportes::UltimoError() const
{
    return d->error;
}
long MotorReportes::UltimoNumeroError() const
{
    return d->numeroError;
}
int MotorReportes::UltimasPaginas() const
{
    return d->paginas;
}

QList<QPointer<QWidget>> MotorReportes::VistasAbiertas() const
{
    QList<QPointer<QWidget>> abiertas;
    // Only previews that are not yet destroyed are returned; the stored list is left unchanged.
    for (const auto &v : d->vistas) {
        if (v)
            abiertas << v;
    }
    return abiertas;
}

void MotorReportes::CerrarVistas()
{
    // Every preview that is still alive is asked to close, and the list is then emptied, so
    // VistasAbiertas reports none afterwards.
    for (const auto &v : std::as_const(d->vistas)) {
        if (v)
            v->close();
    }
    d->vistas.clear();
}

void MotorReportes::setVistaModal(bool modal)
{
    d->vistaModal = modal;
}
QDateTime MotorReportes::FechaImpresion() const
{
    return d->fechaImpresion;
}
void MotorReportes::setFechaImpresion(const QDateTime &fecha)
{
    d->fechaImpresion = fecha;
}

void MotorReportes::setManejadorCorreo(std::function<bool(const QString &, const QString &)> f)
{
    // An empty function brings back the desktop fallback in aCorreo, which opens the PDF when no
    // handler is set.
    d->correo = std::move(f);
}
