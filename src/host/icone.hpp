#pragma once
// The application's window icon, compiled into the program from icons/.

namespace quintara {

// Makes the embedded icon the default of every window. An icon that cannot be read leaves the
// windows without one; start-up goes on.
void definir_icone_das_janelas();

}  // namespace quintara
