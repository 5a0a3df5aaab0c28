#pragma once

#include "FormulaViajes.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TBarRep;

// "Reporte de Viajes": the startup window of the program. Its load runs the start-up; it holds the
// trip report's filters, the list type and the report toolbar; closing it saves the filters and ends
// the program.
class Rutabels : public QWidget
{
    Q_OBJECT

public:
    explicit Rutabels(QWidget *parent = nullptr);
    ~Rutabels() override;

    // The window's load: form preparation, skin, start-up, default dates, last filters. False when
    // the start-up refused to go on; the program must then end.
    bool Cargar();

    // Presets the trip identifier boxes from the trip document's configuration.
    void CargaCpte2();

    // Check of one filter box; sets ErrorValidacion, shows the message and returns the focus.
    void CampoValida(QLineEdit *caja);
    // Check of every box in index order; stops at the first that fails.
    bool Datosvalidos();

    // The window's unload: saves the filters and ends the program (once).
    void Descargar();

    // Controls and state, for the program's own use and for tests.
    QList<QWidget *> TxtFields() const;
    QLineEdit *Caja(const QString &dataField) const; // by DataField, nullptr when none
    QLineEdit *CajaIndice(int indice) const;
    QRadioButton *OptTipo(int indice) const;
    QCheckBox *chkimpagos() const { return m_chkimpagos; }
    TBarRep *TBarRep1() const { return m_toolbar; }
    QGroupBox *MarcoFecha() const { return m_marcoFecha; }
    QGroupBox *MarcoChofer() const { return m_marcoChofer; }
    QGroupBox *MarcoVehiculo() const { return m_marcoVehiculo; }
    QGroupBox *MarcoViaje() const { return m_marcoViaje; }
    QGroupBox *MarcoCondicion() const { return m_marcoCondicion; }
    QGroupBox *MarcoComprobantes() const { return m_marcoComprobantes; }
    bool ModoReporte() const { return m_modoReporte; }
    bool ErrorValidacion() const { return m_errorValidacion; }
    int CampoActual() const { return m_campoActual; }
    // Index of the first selected list type, TipoListado::Ninguno when none.
    int TipoListadoElegido() const;
    // The filter values the report reads from the boxes.
    FiltrosViaje LeeFiltros() const;

    // What the load runs as the start-up (the suite's start-up from the process command line by
    // default) and what ends the program (quitting the application by default).
    std::function<bool()> iniciarAplicacion;
    std::function<void()> terminarPrograma;

public slots:
    void BotonPresionado(const QString &clave);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void construye();
    void AjustaRotulos();
    void AjustaViaje();
    bool CajaActiva(const QWidget *caja) const;
    bool FechasLegibles();
    void OptTipo_Click();
    void TxtFields_GotFocus(int indice);
    void TxtFields_LostFocus(int indice);
    void TxtFields_KeyDown(int indice, int codigoTecla);
    bool TxtFields_KeyPress(int indice, const QString &texto);
    void ConsultarCampo();
    void GeneraReporte();
    QString TextoCampo(const QString &dataField) const;

    TBarRep *m_toolbar = nullptr;
    QGroupBox *m_marcoFecha = nullptr;
    QGroupBox *m_marcoChofer = nullptr;
    QGroupBox *m_marcoVehiculo = nullptr;
    QGroupBox *m_marcoViaje = nullptr;
    QGroupBox *m_marcoCondicion = nullptr;
    QGroupBox *m_marcoComprobantes = nullptr;
    QGroupBox *m_marcoTipo = nullptr;
    QCheckBox *m_chkimpagos = nullptr;
    QList<QRadioButton *> m_optTipo; // by index 0..5

    int m_campoActual = 0;
    bool m_errorValidacion = false;
    bool m_modoReporte = false;
    bool m_descargado = false;
};
