// "Comanderas.cfg" with any bytes, read as the station's printer settings, and a ticket built with the
// record found and with texts taken from the same bytes (as notes, names and descriptions from the
// database). Besides crashes, hangs and sanitizer reports, it stops on a broken promise: a write to the
// printer that is neither one of the program's own commands (mode, cut) nor a line of printable
// characters of the code page ended by LF.

#include "Comandera.h"
#include "EntornoFuzz.h"
#include "Globales.h"
#include "TextoAnsi.h"
#include "TicketComandera.h"

namespace
{

bool EsModo(const QByteArray &b)
{
    return b.size() == 7 && b[0] == 27 && b[1] == '!' && (b[2] == 0 || b[2] == 32) && b[3] == '\r' &&
           b[4] == 27 && b[5] == 'a' && b[6] >= 0 && b[6] <= 2;
}

bool EsLinea(const QByteArray &b)
{
    if (b.isEmpty() || b.back() != '\n')
        return false;
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        // Below 0x20 and DEL are commands; the five bytes the code page leaves unassigned are not
        // characters.
        if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return false;
    }
    return true;
}

// A slice of the input as a text of the single-byte code page.
QString Trozo(const QByteArray &bytes, qsizetype desde, qsizetype largo)
{
    return TextoAnsi::Decodifica(bytes.mid(desde % qMax<qsizetype>(1, bytes.size()), largo));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EntornoFuzz::Inicia(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Through the file, as the ticket printer reads it: any printer of this station.
    EntornoFuzz::Escribe(QStringLiteral("Comanderas.cfg"), data, size);
    bool encontrada = false;
    LeeComandera(encontrada, QString());

    // The first record's own station, so that a record is found whatever the bytes.
    const ConfigComandera primera = DecodificaComandera(bytes.left(LargoRegistroComandera));
    const std::optional<ConfigComandera> c = BuscaComandera(bytes, primera.Estacion, QString());

    DatosTicketComandera d;
    d.Comandera = c.value_or(primera);
    d.TC = Trozo(bytes, 0, 4);
    d.IdComprobante = Trozo(bytes, 4, 14);
    d.Cocina = size > 0 && (data[0] & 1);
    d.Barra = size > 0 && (data[0] & 2);
    d.Momento = QDateTime(QDate(2026, 3, 7), QTime(21, 5));
    d.NombreEmpresa = Trozo(bytes, 18, 60);
    d.DomicilioEmpresa = Trozo(bytes, 78, 60);
    d.Mesa = Trozo(bytes, 138, 10);
    d.Mozo = Trozo(bytes, 148, 30);
    d.Cliente = Trozo(bytes, 178, 60);
    d.Total = Moneda::DesdeDiezmilesimos(qint64(size) * 12345);
    for (qsizetype i = 0; i < qMin<qsizetype>(bytes.size() / 97, 20); ++i) {
        LineaComandera l;
        l.Descripcion = Trozo(bytes, i * 97, 97);
        l.Cantidad = Moneda::DesdeDiezmilesimos((i + 1) * 10000);
        l.CantidadPreparada = Moneda();
        l.CantidadAFacturar = Moneda();
        l.PrecioUnitario = Moneda::DesdeDiezmilesimos(i * 4321);
        l.ArticuloEncontrado = (i % 3) != 0;
        l.Marcas = Trozo(bytes, i * 97 + 5, 3);
        l.Pesable = (i % 5) == 0;
        l.CantidadPesada = Moneda::DesdeDiezmilesimos(i * 375);
        d.Lineas << l;
    }
    const TicketComandera t = ArmaTicketComandera(d);
    if (t.Escrituras.isEmpty())
        EntornoFuzz::Falla("ticket sin escrituras");
    for (const QByteArray &e : t.Escrituras) {
        const bool corte = e == QByteArray("\x1d"
                                           "V\0",
                                           3);
        if (!corte && !EsModo(e) && !EsLinea(e))
            EntornoFuzz::Falla("una escritura que no es un comando propio ni una línea imprimible");
    }
    if (t.Escrituras.last() != QByteArray("\x1d"
                                          "V\0",
                                          3))
        EntornoFuzz::Falla("el ticket no termina en el corte");
    return 0;
}
