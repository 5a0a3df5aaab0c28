#pragma once

#include "ReportPages.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;

// The preview window of a report: one page at a time, zoom, page navigation, print and export to
// PDF. It keeps the laid-out report, so it stays usable after the run that made it has ended.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(std::shared_ptr<const ReportPages> paginas, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int paginaActual() const; // 0-based
    int paginas() const;
    double zoom() const; // 1.0 = real size

    void irAPagina(int pagina);
    void setZoom(double zoom);
    // "Ancho de página" / "Página completa": the zoom follows the window size.
    void ajustarAncho();
    void ajustarPagina();

    bool exportarPdf(const QString &ruta, QString *error) const;
    const ReportPages &paginasReporte() const { return *m_paginas; }

public slots:
    void primera();
    void anterior();
    void siguiente();
    void ultima();
    void imprimir();
    void exportar();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Hoja;

    void actualizar();
    void aplicarAjuste();

    std::shared_ptr<const ReportPages> m_paginas;
    Hoja *m_hoja = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_numero = nullptr;
    QLabel *m_de = nullptr;
    QComboBox *m_zoom = nullptr;
    int m_pagina = 0;
    double m_factor = 1.0;
    enum class Ajuste { Ninguno, Ancho, Pagina } m_ajuste = Ajuste::Ancho;
};
