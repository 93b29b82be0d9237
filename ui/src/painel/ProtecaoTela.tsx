// A screen that fails while drawing takes only itself down: the shell around it (the menu, or the
// receipt's back bar) stays, and the screen's place shows a sentence with "Tentar de novo", which
// builds the screen afresh. Going to another path clears the failure. The shell has its own net
// around it, whose "Tentar de novo" first asks again for the data it draws from (`aoTentar`).

import { Component, Fragment, type ReactNode } from 'react'
import { ErroApi } from './api/api'
import { ErroCarregar } from './kit'

export const TELA_FALHOU = 'Não foi possível mostrar esta tela com os dados que a plataforma enviou.'

interface Props {
  caminho: string
  children: ReactNode
  // Settles once the data to draw from has been asked for again.
  aoTentar?: () => Promise<void>
  className?: string
}

interface Estado {
  falhou: boolean
  caminho: string
  geracao: number
}

export class ProtecaoTela extends Component<Props, Estado> {
  state: Estado = { falhou: false, caminho: this.props.caminho, geracao: 0 }

  static getDerivedStateFromError(): Partial<Estado> {
    return { falhou: true }
  }

  static getDerivedStateFromProps(props: Props, estado: Estado): Partial<Estado> | null {
    return props.caminho === estado.caminho ? null : { falhou: false, caminho: props.caminho }
  }

  private tentar = () => {
    const reconstruir = () => this.setState((estado) => ({ falhou: false, geracao: estado.geracao + 1 }))
    if (this.props.aoTentar) void this.props.aoTentar().then(reconstruir)
    else reconstruir()
  }

  render() {
    if (this.state.falhou) {
      return <ErroCarregar erro={new ErroApi(0, 'erro', TELA_FALHOU)} tentar={this.tentar} className={this.props.className} />
    }
    return <Fragment key={this.state.geracao}>{this.props.children}</Fragment>
  }
}
