/*
 * Report engine settings held in one private Datos record, which the global gMotorReportes owns
 * through a unique_ptr. Setters and getters store and return its fields. Printing and exporting
 * record "Motor de reportes no disponible" and return false, and ExportarArchivo turns that false
 * into an ErrorSistema carrying the stored number and message. FinImpresion closes a run by
 * recording its code and dropping the formulas.
 */
#include "MotorReportes.h"

#include "ErrorSistema.h"

struct MotorReportes::Datos
{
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
    QList<QPointer<QWidget>> vistas;
    bool vistaModal = false;
    std::function<bool(const QString &, const QString &)> correo;
};

MotorReportes gMotorReportes;

MotorReportes::MotorReportes() : d(std::make_unique<Datos>()) {}
// Defaulted here, where Datos is complete, because unique_ptr must see the full type to delete it.
MotorReportes::~MotorReportes() = default;

QString MotorReportes::CarpetaReportes() const { return d->carpeta; }
void MotorReportes::setCarpetaReportes(const QString &carpeta) { d->carpeta = carpeta; }
int MotorReportes::DestinoActual() const { return d->destino; }
void MotorReportes::setDestinoActual(int destino) { d->destino = destino; }
void MotorReportes::AsignaPropiedad(const QString &nombre, const QVariant &valor)
{
    // Names are stored upper-cased, so "Titulo" and "TITULO" share one slot, and Propiedad looks
    // them up the same way; an unknown name yields an invalid QVariant.
    d->propiedades.insert(nombre.toUpper(), valor);
}
QVariant MotorReportes::Propiedad(const QString &nombre) const { return d->propiedades.value(nombre.toUpper()); }
void MotorReportes::AsignaFormulas(const QStringList &formulas, bool agregar)
{
    // With agregar false the list is replaced; with true the new formulas go after the old ones.
    if (!agregar)
        d->formulas.clear();
    d->formulas += formulas;
}
QStringList MotorReportes::Formulas() const { return d->formulas; }
QString MotorReportes::NombreImpresora() const { return d->impresora; }
void MotorReportes::setNombreImpresora(const QString &nombre) { d->impresora = nombre; }
QString MotorReportes::DriverImpresora() const { return d->driver; }
void MotorReportes::setDriverImpresora(const QString &driver) { d->driver = driver; }
QString MotorReportes::PuertoImpresora() const { return d->puerto; }
void MotorReportes::setPuertoImpresora(const QString &puerto) { d->puerto = puerto; }
int MotorReportes::Copias() const { return d->copias; }
void MotorReportes::setCopias(int copias) { d->copias = copias; }
bool MotorReportes::IndicadorImpresion() const { return d->indicador; }
void MotorReportes::setIndicadorImpresion(bool v) { d->indicador = v; }

bool MotorReportes::ImprimirReporte(const QString &, const QStringList &, const QString &, const QString &,
                                    const QString &, const QString &, const QString &, const QString &,
                                    const QString &, const QString &, const QString &, const QString &)
{
    d->error = QStringLiteral("Motor de reportes no disponible");
    return false;
}

void MotorReportes::FinImpresion(int codigo)
{
    d->codigoFin = codigo;
    // Clearing here means the next report starts with no formulas left over from this one.
    d->formulas.clear();
}
int MotorReportes::UltimoCodigoFin() const { return d->codigoFin; }

bool MotorReportes::ExportaReporte(const QString &, const QString &, int)
{
    d->error = QStringLiteral("Motor de reportes no disponible");
    return false;
}

void MotorReportes::ExportarArchivo(const QString &archivoRpt, const QString &archivoDestino, int formato)
{
    // The error number stays 0 here, as nothing in this file sets it.
    if (!ExportaReporte(archivoRpt, archivoDestino, formato))
        throw ErrorSistema(d->numeroError, d->error, QStringLiteral("MotorReportes"));
}

QString MotorReportes::RutaLayout(const QString &) const { return QString(); }
QString MotorReportes::UltimoError() const { return d->error; }
long MotorReportes::UltimoNumeroError() const { return d->numeroError; }
int MotorReportes::UltimasPaginas() const { return d->paginas; }
// The list stays empty, since nothing here adds to it.
QList<QPointer<QWidget>> MotorReportes::VistasAbiertas() const { return d->vistas; }
void MotorReportes::CerrarVistas() {}
void MotorReportes::setVistaModal(bool modal) { d->vistaModal = modal; }
void MotorReportes::setManejadorCorreo(std::function<bool(const QString &, const QString &)> f)
{
    d->correo = std::move(f);
}
