// The FTP listing reader on MLSD answers (see ListadoFuzz.h for what it checks).

#include "ListadoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ListadoFuzz::Prueba(LectorListado::Formato::Mlsd, data, size);
}
