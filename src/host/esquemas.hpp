#pragma once
// The two schemes of the web context: app:// serves the embedded front end, ipc:// carries the
// commands. Both are registered before any view exists.

typedef struct _WebKitWebContext WebKitWebContext;

namespace quintara {

class Anfitriao;

void registrar_esquemas(WebKitWebContext* contexto, Anfitriao& anfitriao);

}  // namespace quintara
