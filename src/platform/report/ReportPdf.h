#pragma once

#include "Lienzo.h"

class ArchivoAtomico;

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

// A PDF file written directly: the standard Helvetica fonts (every PDF reader has them) in the
// Windows code page, one content stream per page. A long report costs little more than its text.
class ReportPdf : public Lienzo
{
public:
    ReportPdf();
    ~ReportPdf() override;

    bool abrir(const QString &ruta, const QSizeF &paginaPuntos, const QString &titulo, QString *error);
    void nuevaPagina();
    bool cerrar(QString *error);

    double ancho(const QString &texto, const EstiloTexto &estilo) override;
    double ascenso(const EstiloTexto &estilo) override;
    double altura(const EstiloTexto &estilo) override;
    void texto(double x, double base, const QString &texto, const EstiloTexto &estilo) override;
    void linea(double x1, double y1, double x2, double y2, double grosor) override;
    void imagen(const QRectF &destino, const QImage &imagen) override;

private:
    int reservar();
    void escribirObjeto(int numero, const QByteArray &cuerpo);
    void escribirStream(int numero, const QByteArray &diccionario, const QByteArray &datos);
    void terminarPagina();
    void salirDeTexto();

    void escribir(const QByteArray &bytes);

    std::unique_ptr<ArchivoAtomico> m_archivo; // the file appears only when complete
    qint64 m_posicion = 0;                     // bytes written so far
    QList<qint64> m_posiciones;                // byte offset of each object, by number - 1
    QList<int> m_paginas;                      // page object numbers
    QSizeF m_pagina;
    QString m_titulo;
    QByteArray m_contenido; // the current page's content stream
    bool m_paginaAbierta = false;
    bool m_enTexto = false;
    int m_fuenteActual = -1;
    int m_tamanoActual = -1;
    int m_grosorActual = -1;
    QHash<qint64, int> m_imagenes; // image cache key -> XObject number
    QList<int> m_imagenesPagina;
    bool m_error = false;
};
