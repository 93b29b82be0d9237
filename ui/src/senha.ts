// The shortest new password the screens accept, measured as the page measures a text (UTF-16
// units); the core counts characters with the same minimum and has the last word.
export const SENHA_MINIMA = 10
