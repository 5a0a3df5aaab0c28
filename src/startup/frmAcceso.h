#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class ConexionDatos;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Control de Acceso": the login window the start-up shows when the user check fails. Besides the
// user, password, database and server boxes it lists the registered connections of BASES.TXT, copies
// a picked one into the boxes, registers a new one after a test login on a private connection, and
// writes a desktop shortcut that starts the program for the typed connection.
class frmAcceso : public QDialog
{
    Q_OBJECT

public:
    explicit frmAcceso(QWidget *parent = nullptr);
    ~frmAcceso() override;

    // True after Conectar, false after Cancelar.
    bool Aceptar = false;

    QLabel *Label1[3] = {};
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QFrame *framAcceso = nullptr;
    QLineEdit *TxtUserId = nullptr;
    QLineEdit *TxtUserPassword = nullptr;
    QLineEdit *TxtDbName = nullptr;
    QLineEdit *TxtServidor = nullptr;
    QLineEdit *TxtPuerto = nullptr;
    QComboBox *CboPlataformaDB = nullptr;
    QListWidget *lstBases = nullptr;
    QPushButton *CmdRegistrar = nullptr;
    QPushButton *CmdLineaComando = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *bcAceptar = nullptr;
    QPushButton *bcCancelar = nullptr;

    // Registers the typed connection when no BASES.TXT can be read yet.
    void RegistrarBases();
    // Starts `Archivo` and waits for it to end, yielding to the event loop.
    bool EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto);
    // Fills the list with the registered connection names and selects the first.
    void llenarlist();
    // Looks a registered connection up by name; true when found (its server and database are kept).
    bool DatosBase(const QString &Nombre);
    // Test login on a private connection (the main connection is never touched).
    bool ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                           const QString &Password, const QString &Proveedor);
    // Copies the selected connection into the boxes (user and password emptied).
    void AsignarDatosBase();
    // The box's hint, shown as placeholder text while the box is empty; a box of blanks is emptied.
    void MensajeInicial(QLineEdit *ObjTxt);

    // Shows the window modally. Tests install a presenter that drives the window instead.
    void MostrarModal();
    static std::function<void(frmAcceso &)> &Presentador();

    // Server, database and port of the connection last looked up.
    QString servidorBuscado() const { return m_servidor; }
    QString baseBuscada() const { return m_dbName; }
    QString puertoBuscado() const { return m_puerto; }

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void Label8_Click();
    void lstBases_DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ConstruyeControles();

    QString m_servidor;
    QString m_dbName;
    QString m_puerto;
    bool m_llenando = false;
    QPoint m_arrastre; // where the title label was grabbed, relative to the window; null when not
};

// Opens a file or web address with the desktop's handler (never through a shell).
void EjecutaArchivo(const QString &Ruta, bool Minimizado);

// Installation settings of the window: the maker's web address and the program that registers a new
// connection with the system (neither has a built-in value; without a program nothing is started).
QString PaginaWebFabricante();
QString ProgramaRegistroConexion();
