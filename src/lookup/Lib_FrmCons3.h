#pragma once

#include "ConsultaSentencias.h"
#include "LectorFilas.h"
#include "PedidoConsulta.h"

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class CajasBusqueda;
class LecturaLista;
struct OpcionesLectura;
class ModeloConsulta;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// The list lookup window "Consulta...": one query shown as rows, one search box over each column,
// F5 filters, sorting by column, check boxes for several values, quantity keys, and the stock
// shortage report of article lists. The lookup service sets the properties (its request, the stock
// colours and the list's own options), shows it modally and reads the result after it hides itself.
//
// The first rows show at once and the rest are read while the window is up. A search never waits for
// them: it answers over the rows read so far and follows the rows as they arrive, so that once the
// list is complete its row is the one a search of the whole list finds.
class Lib_FrmCons3 : public QDialog, public PedidoConsulta, public ResultadoConsulta, public ColoresStock
{
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget *parent = nullptr);
    ~Lib_FrmCons3() override;

    // The list's own options, set by the caller before the window loads.
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // Load sequence: runs the query and builds columns and rows. Runs by itself on the first show.
    // The first rows are in when it returns; the rest are read while the window is shown.
    void Cargar();
    bool Cargado() const { return m_cargado; }
    bool Leyendo() const { return m_lectura != nullptr; }
    // Every row is in, in the list's own order when it sorts itself.
    bool ListaCompleta() const;
    // Unload: saves the widths (when GrabarCfg) and empties the list. Runs once.
    void Descargar();

    // Set-up of the fixed-list pickers: one column titled `titulo`, the given rows.
    void PreparaLista(const QString &titulo, bool casillas, const QStringList &textos,
                      const QVector<bool> &marcadas, int largoMayor);

    // 1-based row of the first row, among the rows read so far and in the list's order, whose cell of
    // column Cual begins with QueValor; 0 when none.
    int Busqueda(int Cual, const QString &QueValor);
    int IndiceColumna(const QString &Columna) const;
    void OrdenarPorFecha(const QString &Cual);

    // The width file's path: the program folder and "CONSULTASLEN.SLV".
    static QString RutaAnchos();

    // Access for the service and for tests.
    QTableView *ListView1 = nullptr;
    ModeloConsulta *Modelo() const { return m_modelo; }
    QLineEdit *CmbSearch(int i) const;
    int CantidadCajas() const;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdNueva = nullptr;
    QPushButton *CmdTodos = nullptr;
    QPushButton *CmdNuevo = nullptr;
    QLabel *Label1 = nullptr;
    const QString &TablaConsulta() const { return m_tablaConsulta; }
    const QString &SQLInicial() const { return m_sqlInicial; }
    int IndiceBusqueda() const;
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
    std::unique_ptr<LectorFilas> AbreLector() const;
    OpcionesLectura OpcionesDeLectura() const;
    void SigueLeyendo();
    void PasaFilas(bool indexarAhora = true);
    void CompletaLectura();
    void DetieneLectura();
    void TerminaLectura();
    void ListaTerminada();
    void CalcularAncho();
    void AnchoSegunFilas();
    void CargarAnchosColumnas();
    void GrabarAnchosColumnas();
    void TomaFilaSinMarcas();
    void CambioCaja(int n);
    void SigueBusqueda();
    void SeleccionaFila(int fila);
    void ClickColumna(int columna);
    bool TeclaLista(class QKeyEvent *ev);
    void TeclaCantidad(int tecla, Qt::KeyboardModifiers mod);
    void InformaFaltante();
    void UbicaBotones();
    void CargaFiltrada();

    ModeloConsulta *m_modelo = nullptr;
    QWidget *m_picFields = nullptr;
    CajasBusqueda *m_cajas = nullptr;
    QWidget *m_frame1 = nullptr;

    bool m_cargado = false;
    bool m_descargado = false;
    bool m_esArticulos = false;
    // The rows still being read.
    std::unique_ptr<LecturaLista> m_lectura;
    // The last search, while rows may still change its answer: the box, its text, and the row it
    // chose (-1 for none) over the first `vistas` rows. The operator moving in the list ends it.
    struct BusquedaViva {
        bool activa = false;
        int columna = 0;
        QString texto;
        int mejor = -1;
        int vistas = 0;
    } m_viva;
    bool m_primeraIntacta = false; // the first row, chosen at load, is still the chosen one
    int m_seleccionando = 0;       // the program, not the operator, is moving the chosen row
    QString m_sqlInicial;
    // The F5 filters: the statement they apply to, their conditions with bound values, the order of
    // a date sort, and the text last built from them (a different SQL means a new statement).
    QString m_sqlFiltrable;
    QVector<CondicionFiltro> m_filtros;
    QVariantList m_parametros;
    QString m_ordenFecha;
    QString m_sqlArmado;
    QString m_tablaConsulta;
    bool m_primeraVez = true;
    int m_anchoOpciones = 0; // fixed lists: the width their longest entry needs
};
