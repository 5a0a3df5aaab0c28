#pragma once

#include "ConsultaSentencias.h"
#include "LectorFilas.h"

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class ModeloConsulta;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// The list lookup window "Consulta...": one query shown as rows, one search box over each column,
// F5 filters, sorting by column, check boxes for several values, quantity keys, and the stock
// shortage report of article lists. The lookup service sets the properties, shows it modally and
// reads ValorDevuelto / Valores after it hides itself.
class Lib_FrmCons3 : public QDialog
{
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget *parent = nullptr);
    ~Lib_FrmCons3() override;

    // Properties the caller sets before the window loads.
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString SQL;
    QString CampoDevuelto;
    const QStringList *CmpsDevueltos = nullptr;
    bool CheckBoxes = false;
    QString gConnString;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // What the window hands back.
    QString ValorDevuelto;
    std::optional<QStringList> Valores;
    std::optional<QVariantList> Cantidades;

    // Load sequence: runs the query and builds columns and rows. Runs by itself on the first show.
    // The first rows are in when it returns; the rest are read while the window is shown, and
    // anything that needs every row (a search, a sort, Marcar) reads them first.
    void Cargar();
    bool Cargado() const { return m_cargado; }
    bool Leyendo() const { return m_lector != nullptr; }
    // Unload: saves the widths (when GrabarCfg) and empties the list. Runs once.
    void Descargar();

    // Set-up of the fixed-list pickers: one column titled `titulo`, the given rows.
    void PreparaLista(const QString &titulo, bool casillas, const QStringList &textos,
                      const QVector<bool> &marcadas, int largoMayor);

    int Busqueda(int Cual, const QString &QueValor);
    int IndiceColumna(const QString &Columna) const;
    void OrdenarPorFecha(const QString &Cual);

    // The width file's path: the program folder and "CONSULTASLEN.SLV".
    static QString RutaAnchos();

    // Access for the service and for tests.
    QTableView *ListView1 = nullptr;
    ModeloConsulta *Modelo() const { return m_modelo; }
    QLineEdit *CmbSearch(int i) const { return m_cajas.value(i); }
    int CantidadCajas() const { return int(m_cajas.size()); }
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdNueva = nullptr;
    QPushButton *CmdTodos = nullptr;
    QPushButton *CmdNuevo = nullptr;
    QLabel *Label1 = nullptr;
    const QString &TablaConsulta() const { return m_tablaConsulta; }
    const QString &SQLInicial() const { return m_sqlInicial; }
    int IndiceBusqueda() const { return m_indiceBusqueda; }
    bool EsArticulos() const { return m_esArticulos; }
    int FilaSeleccionada() const; // 0-based, -1 when none

    // Converts between twips (the unit of the stored widths) and pixels of this window.
    int Twips(int pixeles) const;
    int Pixeles(double twips) const;

public slots:
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdTodos_Click();
    void CmdNuevo_Click();
    void FiltraCaja(int n); // the F5 filter of search box n

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    void reject() override;

private:
    void Encolumnar(const LectorFilas &rs);
    void PreparaLectura();
    // Reads at most `maximo` rows (or for at most `milisegundos` when not negative) into the list.
    void LeeTramo(int maximo, qint64 milisegundos = -1);
    void SigueLeyendo();
    void PasaFilas();
    void CompletaLectura();
    void DetieneLectura();
    void TerminaLectura();
    void CalcularAncho();
    void CargarAnchosColumnas();
    void GrabarAnchosColumnas();
    void UbicaCajas();
    void CreaCaja(int n);
    void CambioCaja(int n);
    void SeleccionaFila(int fila);
    void ClickColumna(int columna);
    bool TeclaLista(class QKeyEvent *ev);
    void TeclaCantidad(int tecla, Qt::KeyboardModifiers mod);
    void InformaFaltante();
    void UbicaBotones();
    void CargaFiltrada();
    QString ValorDeColumna(int fila, const QString &columna, const QString &previo) const;

    ModeloConsulta *m_modelo = nullptr;
    QWidget *m_picFields = nullptr;
    QWidget *m_tiraCajas = nullptr;
    QWidget *m_frame1 = nullptr;
    QVector<QLineEdit *> m_cajas;
    QStringList m_camposCajas;

    bool m_cargado = false;
    bool m_descargado = false;
    bool m_esArticulos = false;
    // The rows still being read, and what the reading resolved once.
    std::unique_ptr<LectorFilas> m_lector;
    struct Lectura {
        int campos = 0;
        int punto = -1;
        int stock = -1;
        int devuelto = -1;
        bool colorea = false;
        QColor niveles[4];
        // Rows read but not yet in the list.
        QVector<QVector<QString>> columnas;
        QVector<QColor> colores;
        QVector<char> marcas;
    } m_lectura;
    QString m_sqlInicial;
    // The F5 filters: the statement they apply to, their conditions with bound values, the order of
    // a date sort, and the text last built from them (a different SQL means a new statement).
    QString m_sqlFiltrable;
    QVector<CondicionFiltro> m_filtros;
    QVariantList m_parametros;
    QString m_ordenFecha;
    QString m_sqlArmado;
    QString m_tablaConsulta;
    int m_indiceBusqueda = 0;
    bool m_primeraVez = true;
    int m_anchoOpciones = 0; // fixed lists: the width their longest entry needs
};
