#pragma once

class FrmEnviar;

// Keys and clicks of the composer's contact boxes and picture preview: Up arrow from the position box
// to the name box and from the mobile box to the position box; a double click on the preview opens
// the viewer. Installed once per window.
void InstalaFiltroComplementos(FrmEnviar *ventana);
