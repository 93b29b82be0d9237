import { rota } from '../api/caminhos'
import { DialogoLinkPaciente } from '../consultas/DialogoLinkPaciente'

// The one-time link through which a patient fills in the CPF the tax receipt needs.
export function DialogoPedirCpf({ paciente, aoFechar }: { paciente: { id: string; nome: string } | null; aoFechar: () => void }) {
  return (
    <DialogoLinkPaciente
      aberto={paciente !== null}
      aoFechar={aoFechar}
      titulo={`Pedir CPF de ${paciente?.nome ?? ''}`}
      caminho={rota`/pacientes/${paciente?.id ?? ''}/link-cpf`}
      explicacao="A Quintara cria um link que vale por 7 dias e uma vez só. Quem abrir vê só o primeiro nome e os campos de CPF, nada do atendimento. Você manda pelo seu WhatsApp; nada sai sozinho."
    />
  )
}
