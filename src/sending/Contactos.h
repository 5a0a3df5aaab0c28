#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QLineEdit;

// The composer's small contact book: known addresses (vt_e_mail), contacts (MA_CONTACTOS) and their
// accounts (MA_CONTACTOS_CUENTAS), the recipient lookup's result, the answered mark on the log, and
// the grey placeholders of the three contact boxes. Every typed value reaches SQL as a bound
// parameter or through the shared field list.

// What vt_e_mail knows of an address (the first row).
struct ContactoConocido {
    QVariant Nombre_y_Apellido; // Null when the view has none
    QVariant Cargo;
    QVariant Telefono;
    QString email;
};
// The row for the trimmed address; std::nullopt when unknown. Raises ErrorSistema.
std::optional<ContactoConocido> BuscaContacto(const QString &para);

// IdContacto of the first contact whose e-mail is the trimmed `para` or the trimmed `EMail`; 0 when
// none. Raises ErrorSistema.
long ObtenerIdContacto(const QString &para, const QString &EMail);

// The contact of the message. `nombre`, `cargo` and `celular` are the contact boxes' values (empty
// where a placeholder shows). An address already in MA_CONTACTOS is updated, any other gets one new
// contact; with a `Cuenta` the contact is linked to it. Failures go to the error reporter under
// "GrabarContacto" (Retry, Ignore, Abort).
void GrabarContacto(const QString &para, const QString &nombre, const QString &cargo, const QString &celular,
                    const QString &EMail, const QString &Cuenta, const QString &NombreCuenta);

// Marks the logged messages with that uidl as answered by `Usuario`. Nothing for a blank uidl.
// Returns false when the statement failed.
bool ActualizaContestado(const QString &Usuario, const QString &UIDL);

// The recipient text for the addresses chosen in the lookup: the address, or "Seleccion Multiple" for
// two or more. `destinatarios` receives them at indexes 1 to n (index 0 empty); when nothing was
// chosen the text is empty and `destinatarios` is left as it was.
QString ParaDeLaSeleccion(const std::optional<QStringList> &valores, QStringList &destinatarios);

// The lookup of known addresses with check boxes; returns the recipient text (see above).
QString ConsultaDestinatarios(QStringList &destinatarios);

// The three contact boxes' placeholders.
namespace Marcador
{
inline const QString Nombre = QStringLiteral("Ingrese el Nombre");
inline const QString Cargo = QStringLiteral("Ingrese el Cargo");
inline const QString Celular = QStringLiteral("Ingrese el Celular");

// Shows the placeholder in the grey-text colour.
void Muestra(QLineEdit *caja, const QString &marcador);
// Shows a value (a Null or empty value shows the placeholder instead).
void MuestraValor(QLineEdit *caja, const QVariant &valor, const QString &marcador);
// Empty text in the window-text colour.
void Vacia(QLineEdit *caja);
// Focus in: a placeholder is cleared. Focus out: an empty box gets its placeholder.
void AlEntrar(QLineEdit *caja, const QString &marcador);
void AlSalir(QLineEdit *caja, const QString &marcador);
// The box's value, empty while it shows its placeholder (compared without regard to case).
QString Valor(const QLineEdit *caja, const QString &marcador);
// The box shows its placeholder colour.
bool EnGris(const QLineEdit *caja);
} // namespace Marcador

// The test message that the start parameter "Email_Prueba" puts into the composer.
bool ModoPruebaEmail();
QString AsuntoPrueba();
QString MensajePrueba();
