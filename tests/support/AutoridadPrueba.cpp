#include "AutoridadPrueba.h"

#include <QFile>

namespace
{

// Test-only certificates, valid from 2000 to 2100, kept here so that no test process makes keys. The
// authorities' keys were thrown away once they signed: nothing else can be issued under them. Made
// with openssl (P-256 keys; "openssl ca" with -startdate/-enddate, the server's extensions
// subjectAltName=IP:127.0.0.1,DNS:localhost, basicConstraints=CA:FALSE,
// keyUsage=digitalSignature,keyEncipherment, extendedKeyUsage=serverAuth).
const char *const kAutoridadSoloPruebas = R"PEM(-----BEGIN CERTIFICATE-----
MIIBjDCCATOgAwIBAgIBATAKBggqhkjOPQQDAjAtMSswKQYDVQQDDCJBdXRvcmlk
YWQgZGUgcHJ1ZWJhIChzb2xvIHBydWViYXMpMCAXDTAwMDEwMTAwMDAwMFoYDzIx
MDAwMTAxMDAwMDAwWjAtMSswKQYDVQQDDCJBdXRvcmlkYWQgZGUgcHJ1ZWJhIChz
b2xvIHBydWViYXMpMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE/WOuj5ctfy0Y
L6yKn1fXZHIUhdWFKsqSCiIEaOOQF5agX4r2fVaq9CYFIPbv5AA1oXJkjcXukAxj
HkuGGeCgzaNCMEAwDwYDVR0TAQH/BAUwAwEB/zAOBgNVHQ8BAf8EBAMCAQYwHQYD
VR0OBBYEFDB+l6sUgaQAPri0AXwDf8LmmVGHMAoGCCqGSM49BAMCA0cAMEQCICtV
nYdGjUoOMAsoe3o6h+eDFv4M2aCmOXBiTCRJgxNhAiAfwV3/NRGG1gpdMq59XDb2
Eit1jZFLQ7wlDRymkoWdgg==
-----END CERTIFICATE-----
)PEM";

const char *const kOtraAutoridadSoloPruebas = R"PEM(-----BEGIN CERTIFICATE-----
MIIBgzCCASmgAwIBAgIBAzAKBggqhkjOPQQDAjAoMSYwJAYDVQQDDB1PdHJhIGF1
dG9yaWRhZCAoc29sbyBwcnVlYmFzKTAgFw0wMDAxMDEwMDAwMDBaGA8yMTAwMDEw
MTAwMDAwMFowKDEmMCQGA1UEAwwdT3RyYSBhdXRvcmlkYWQgKHNvbG8gcHJ1ZWJh
cykwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAQOljCYuNr7CM18VX66IMl14Lsr
26lIq+I9Mqto7G/e0m3HKJ70uCm7dxMhkmSXgKGfuOGd/u7QgUe2yWZhQTpMo0Iw
QDAPBgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB/wQEAwIBBjAdBgNVHQ4EFgQUdoZ6
wqncbRNGotDoWANAf4HeiREwCgYIKoZIzj0EAwIDSAAwRQIhAKqvM7/ZlspuDjUB
FP7u2UKjFqAUVnQQ8teTW38VhM/DAiAsO2RnwpN1HJPtLzDefJHQ7hhbaSjXWS67
JY2vD4hhwQ==
-----END CERTIFICATE-----
)PEM";

const char *const kCertificadoServidorSoloPruebas = R"PEM(-----BEGIN CERTIFICATE-----
MIIBvzCCAWWgAwIBAgIBAjAKBggqhkjOPQQDAjAtMSswKQYDVQQDDCJBdXRvcmlk
YWQgZGUgcHJ1ZWJhIChzb2xvIHBydWViYXMpMCAXDTAwMDEwMTAwMDAwMFoYDzIx
MDAwMTAxMDAwMDAwWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIB
BggqhkjOPQMBBwNCAARXrzvkGy6aX1JuWdOLfoJf5YHVLUk/KyvZSDh1ZtMrykvT
gyU7ihhZk+LruPJS7DYgiEwySDe82S/dlkySAAHFo4GMMIGJMBoGA1UdEQQTMBGH
BH8AAAGCCWxvY2FsaG9zdDAJBgNVHRMEAjAAMAsGA1UdDwQEAwIFoDATBgNVHSUE
DDAKBggrBgEFBQcDATAfBgNVHSMEGDAWgBQwfperFIGkAD64tAF8A3/C5plRhzAd
BgNVHQ4EFgQUBzXLU+equSarKiSu4hqeOZNiu4cwCgYIKoZIzj0EAwIDSAAwRQIg
S1mnKkUbf5nWGIScJPdXfuHy36KGa8P7Vjt4zcT698ECIQDSRG3dRVkgHYF4FoJf
sK03tCXK5Ccw6bpR0r3u9bMOQg==
-----END CERTIFICATE-----
)PEM";

// The private key of the server certificate above: for the loopback test servers only.
const char *const kClaveServidorSoloPruebas = R"PEM(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgdW1k2kAXRSHgxM/7
hliAvDEALVNRAANYlKSMFB+pvqKhRANCAARXrzvkGy6aX1JuWdOLfoJf5YHVLUk/
KyvZSDh1ZtMrykvTgyU7ihhZk+LruPJS7DYgiEwySDe82S/dlkySAAHF
-----END PRIVATE KEY-----
)PEM";

} // namespace

const AutoridadPrueba &AutoridadPrueba::Comun()
{
    static const AutoridadPrueba autoridad;
    return autoridad;
}

AutoridadPrueba::AutoridadPrueba()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("sin carpeta temporal para los certificados de prueba");
        return;
    }
    const struct {
        const char *nombre, *texto;
    } archivos[] = {{"ca.pem", kAutoridadSoloPruebas},
                    {"ajena.pem", kOtraAutoridadSoloPruebas},
                    {"srv.pem", kCertificadoServidorSoloPruebas},
                    {"srv.key", kClaveServidorSoloPruebas}};
    for (const auto &a : archivos) {
        QFile f(ruta(a.nombre));
        const QByteArray texto(a.texto);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size()) {
            m_error = QStringLiteral("no se pudo escribir ") + f.fileName();
            return;
        }
    }
}
