#pragma once

#include "GlifosPdf.h"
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

struct libdeflate_compressor;

class ReportPdf;

// One page's content stream. Pages are drawn apart from the file, on any thread (the pages of a long
// report are drawn side by side), and handed to it in order. A picture is an object of the file: a
// page drawn without the file takes none.
class PaginaPdf : public Lienzo
{
public:
    explicit PaginaPdf(ReportPdf *archivo = nullptr);
    ~PaginaPdf() override;
    PaginaPdf(const PaginaPdf &) = delete;
    PaginaPdf &operator=(const PaginaPdf &) = delete;

    // A blank page `altoPuntos` high; the room of the last page is kept.
    void empezar(double altoPuntos);
    // The stream in zlib's format, kept beside it; a page that cannot be compressed goes as it is.
    void comprimir();

    double ancho(QStringView texto, const EstiloTexto &estilo) override;
    double ascenso(const EstiloTexto &estilo) override;
    double altura(const EstiloTexto &estilo) override;
    void texto(double x, double base, QStringView texto, const EstiloTexto &estilo) override;
    void linea(double x1, double y1, double x2, double y2, double grosor) override;
    void imagen(const QRectF &destino, const QImage &imagen) override;

private:
    friend class ReportPdf;
    void salirDeTexto();
    bool glifoAjeno(char32_t caracter, int fuente, int tamano);

    ReportPdf *m_archivo;
    std::string m_contenido;
    std::vector<unsigned char> m_comprimido;
    qsizetype m_largoComprimido = -1; // -1: not compressed
    struct LiberaDeflate {
        void operator()(libdeflate_compressor *c) const;
    };
    std::unique_ptr<libdeflate_compressor, LiberaDeflate> m_deflate; // one for every page
    bool m_enTexto = false;
    bool m_lineaTexto = false; // within BT, a text line placed at (m_xLinea, m_yLinea)
    qint64 m_xLinea = 0;
    qint64 m_yLinea = 0;
    int m_fuenteActual = -1;
    int m_tamanoActual = -1;
    int m_grosorActual = -1;
    QList<int> m_imagenes; // the picture objects the page uses
    QList<int> m_tipo3;    // the Type 3 fonts of the file the page uses (characters of other fonts)
};

// A PDF file written directly: the standard Helvetica fonts (every PDF reader has them) in the
// Windows code page, one content stream per page. A long report costs little more than its text. A
// character outside the code page is drawn from a font of the machine that has it (GlifosPdf).
class ReportPdf
{
public:
    ReportPdf();
    ~ReportPdf();

    bool abrir(const QString &ruta, const QSizeF &paginaPuntos, const QString &titulo, QString *error);
    const QSizeF &paginaPuntos() const { return m_pagina; }
    // The next page of the file; compressed here unless it already is.
    void agregaPagina(PaginaPdf &pagina);
    bool cerrar(QString *error);

private:
    friend class PaginaPdf;
    int objetoImagen(const QImage &imagen);
    // The glyph of a character the standard fonts lack, and its advance; any thread may ask.
    std::optional<GlifosPdf::Glifo> glifoAjeno(char32_t caracter) { return m_glifos.glifo(caracter); }
    std::optional<int> avanceAjeno(char32_t caracter) { return m_glifos.avance(caracter); }
    int reservar();
    void escribirObjeto(int numero, const QByteArray &cuerpo);
    void escribirStream(int numero, const QByteArray &diccionario, const QByteArray &datos);

    void escribir(const QByteArray &bytes);
    void escribir(const char *datos, qsizetype largo);
    void vaciarSalida();

    std::unique_ptr<ArchivoAtomico> m_archivo; // the file appears only when complete
    qint64 m_posicion = 0;                     // bytes written so far
    QList<qint64> m_posiciones;                // byte offset of each object, by number - 1
    QList<int> m_paginas;                      // page object numbers
    QSizeF m_pagina;
    QString m_titulo;
    QByteArray m_salida;           // written to the file in large pieces: the writer does not buffer
    QHash<qint64, int> m_imagenes; // image cache key -> XObject number
    GlifosPdf m_glifos;            // characters drawn from the machine's fonts
    QList<int> m_objetosTipo3;     // the object of each of their Type 3 fonts that a page uses
    bool m_error = false;
};
