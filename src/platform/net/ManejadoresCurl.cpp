#include "ManejadoresCurl.h"

#include <mutex>

void Curl::Inicia()
{
    // libcurl's global set-up is not safe to run from two threads at once.
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
