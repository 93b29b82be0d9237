// Imported first by the entry module, so that this runs before the rest of the code is evaluated.
import { anteciparTexto } from './documento/textoAntecipado'
import { anteciparEstado } from './estadoInicial'

anteciparEstado()
anteciparTexto()
