#pragma once

#include <curl/curl.h>
#include <memory>

// libcurl's handles, each owned by one type that frees it when it goes: whatever way a request ends
// (an early return, a raised ErrorSistema), no handle or list is left behind or freed twice. Only these
// types call libcurl's cleanup functions.
//
//   Curl::Facil curl(curl_easy_init());
//   Curl::Lista destinos;
//   destinos.agrega("<a@b.com>");
//   curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, destinos.get());
//
// A handle that points at another (an easy handle at its list or address, a multi handle at its easy
// handles) must go first: declare the owner of the one pointed at before the owner of the one that
// points, so that it is destroyed after it.
namespace Curl
{

// Once per process, before the first handle.
void Inicia();

struct LiberaFacil {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct LiberaMulti {
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};
struct LiberaUrl {
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
};
struct LiberaLista {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

using Facil = std::unique_ptr<CURL, LiberaFacil>;
using Multi = std::unique_ptr<CURLM, LiberaMulti>;
using Url = std::unique_ptr<CURLU, LiberaUrl>;

// A list of texts for an option (recipients, headers, commands). libcurl copies each text.
class Lista
{
public:
    // False when libcurl could not add it; the list keeps what it had.
    bool agrega(const char *texto)
    {
        // A failed append gives no list and leaves the old one to the caller.
        curl_slist *nueva = curl_slist_append(m_lista.get(), texto);
        if (!nueva)
            return false;
        static_cast<void>(m_lista.release()); // the same list, grown (or the first link)
        m_lista.reset(nueva);
        return true;
    }
    curl_slist *get() const { return m_lista.get(); }

private:
    std::unique_ptr<curl_slist, LiberaLista> m_lista;
};

} // namespace Curl
