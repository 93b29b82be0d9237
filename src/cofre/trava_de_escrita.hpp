#pragma once
// The vault's write lock: one lock for every write of a vault file in this process. A writer
// holds it from the moment it reads what it is about to replace until the replacement is on
// disk, so that a whole-vault pass never puts older bytes over a save made meanwhile, and the
// removal of the password never leaves behind a file sealed after its last look.

#include <mutex>

namespace quintara {

// Waits for the lock and holds it until the returned guard goes. The same thread may take it
// again while it holds it (a pass that writes a record through gravar_controle).
std::unique_lock<std::recursive_mutex> travar_escritas_do_cofre();

}  // namespace quintara
