// The panel's one client of the platform's authentication endpoints under /api/auth, with its
// two-factor plugin. Every request goes through the API client's transport, which in the panel
// window keeps only the path: the library wants an http or https base address and refuses the
// window's own app:// origin, so there a placeholder origin stands in that nothing ever reaches.

import { createAuthClient } from 'better-auth/client'
import { twoFactorClient } from 'better-auth/client/plugins'
import { baseDaApi, transporteDaApi } from '../api/api'

export const ORIGEM_SUBSTITUTA = 'https://painel.invalid'

function baseDoCliente(): string {
  const base = baseDaApi()
  if (base) return base
  const origem = window.location.origin
  return /^https?:\/\//.test(origem) ? origem : ORIGEM_SUBSTITUTA
}

function criar() {
  return createAuthClient({
    baseURL: baseDoCliente(),
    basePath: '/api/auth',
    plugins: [twoFactorClient()],
    fetchOptions: { customFetchImpl: transporteDaApi() },
    // The library's default plugins would follow a "redirect" member of a reply by navigating the
    // window; the panel window never navigates itself.
    disableDefaultFetchPlugins: true,
  })
}

let cliente: ReturnType<typeof criar> | null = null

// Made on first use, with the settings in effect then, and reused afterwards.
export function clienteAuth() {
  cliente ??= criar()
  return cliente
}
