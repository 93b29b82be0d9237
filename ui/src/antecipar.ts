// Imported first by the entry module, so that this runs before the rest of the code is evaluated.
import { anteciparEstado } from './estadoInicial'

anteciparEstado()
