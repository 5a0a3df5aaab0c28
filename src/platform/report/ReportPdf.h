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
#include <string>
#include <vector>

struct z_stream_s;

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

    double ancho(QStringView texto, const EstiloTexto &estilo) override;
    double ascenso(const EstiloTexto &estilo) override;
    double altura(const EstiloTexto &estilo) override;
    void texto(double x, double base, QStringView texto, const EstiloTexto &estilo) override;
    void linea(double x1, double y1, double x2, double y2, double grosor) override;
    void imagen(const QRectF &destino, const QImage &imagen) override;

private:
    int reservar();
    void escribirObjeto(int numero, const QByteArray &cuerpo);
    void escribirStream(int numero, const QByteArray &diccionario, const QByteArray &datos);
    void terminarPagina();
    qsizetype comprimir();
    void salirDeTexto();

    void escribir(const QByteArray &bytes);
    void escribir(const char *datos, qsizetype largo);
    void vaciarSalida();

    std::unique_ptr<ArchivoAtomico> m_archivo; // the file appears only when complete
    qint64 m_posicion = 0;                     // bytes written so far
    QList<qint64> m_posiciones;                // byte offset of each object, by number - 1
    QList<int> m_paginas;                      // page object numbers
    QSizeF m_pagina;
    QString m_titulo;
    QByteArray m_salida;     // written to the file in large pieces: the writer does not buffer
    std::string m_contenido; // the current page's content stream
    std::vector<unsigned char> m_comprimido;
    std::unique_ptr<z_stream_s> m_zlib; // one deflate state for every page
    bool m_paginaAbierta = false;
    bool m_enTexto = false;
    int m_fuenteActual = -1;
    int m_tamanoActual = -1;
    int m_grosorActual = -1;
    QHash<qint64, int> m_imagenes; // image cache key -> XObject number
    QList<int> m_imagenesPagina;
    bool m_error = false;
};
