#!/usr/bin/env bash
# Makes the test A1 certificates with the openssl command, in the folder given:
#   raiz.pem, intermediaria.pem     the issuers (RSA); cadeia.pem holds both
#   folha.key, outra.key, ec.key    the leaves' keys (RSA 2048, RSA 2048, P-256)
#   <leaf>.pem                      leaves issued by the intermediate, one per line of FOLHAS below
#   autoassinado.pem                a leaf that is its own issuer
#   <variant>.pfx                   PKCS#12 files made of them: one per line of ARQUIVOS below, and
#                                   one of every other leaf (with the chain; not folha_ec, dois_san)
# Every PKCS#12 file's password is "segredo" unless its line says otherwise. Dates are taken
# from the clock in UTC when the script runs.
set -euo pipefail
saida=$1
mkdir -p "$saida"
cd "$saida"

hoje=$(date -u +%Y%m%d)
ontem=$(date -u -d yesterday +%Y%m%d)
amanha=$(date -u -d tomorrow +%Y%m%d)

cat > ca.cnf <<'CNF'
[ca]
default_ca = ac
[ac]
dir = .
database = ./indice.txt
new_certs_dir = ./emitidos
serial = ./serie.txt
default_md = sha256
policy = qualquer
unique_subject = no
copy_extensions = none
string_mask = ${ENV::MASCARA}
[qualquer]
commonName = optional
organizationName = optional
organizationalUnitName = optional
[req]
distinguished_name = dn
string_mask = ${ENV::MASCARA}
utf8 = yes
prompt = no
[dn]
CN = x
[raiz]
basicConstraints = critical,CA:true
keyUsage = critical,keyCertSign,cRLSign
[intermediaria]
basicConstraints = critical,CA:true,pathlen:0
keyUsage = critical,keyCertSign,cRLSign
[folha]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = clientAuth
subjectAltName = otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181,email:contato@empresa.example
[folha_sem_san]
basicConstraints = CA:false
extendedKeyUsage = clientAuth
[san_outro]
extendedKeyUsage = clientAuth
subjectAltName = otherName:2.16.76.1.3.3;OCTETSTRING:44555666000177
[san_pontuado]
extendedKeyUsage = clientAuth
subjectAltName = otherName:2.16.76.1.3.3;UTF8:11.222.333/0001-81
[san_dois_cnpj]
extendedKeyUsage = clientAuth
subjectAltName = otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181,DNS:empresa.example,otherName:2.16.76.1.3.3;UTF8:sem numero
[san_corrido]
subjectAltName = otherName:2.16.76.1.3.3;OCTETSTRING:0102196501234567890112223330001810000000000
CNF
mkdir -p emitidos
: > indice.txt
echo 1000 > serie.txt

export MASCARA=utf8only
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out raiz.key 2>/dev/null
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out intermediaria.key 2>/dev/null
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out folha.key 2>/dev/null
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out outra.key 2>/dev/null
openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.key 2>/dev/null

openssl req -x509 -new -config ca.cnf -key raiz.key -subj "/CN=AC Raiz de Teste" -extensions raiz \
  -days 3650 -out raiz.pem
openssl req -new -config ca.cnf -key intermediaria.key -subj "/CN=AC Intermediaria de Teste" -out intermediaria.csr
openssl ca -batch -config ca.cnf -cert raiz.pem -keyfile raiz.key -extensions intermediaria -notext \
  -days 3650 -in intermediaria.csr -out intermediaria.pem 2>/dev/null
cat intermediaria.pem raiz.pem > cadeia.pem
# An A1 that is its own issuer.
openssl req -x509 -new -config ca.cnf -key folha.key -subj "/CN=EMPRESA AUTO LTDA:11222333000181" -extensions folha \
  -days 3650 -out autoassinado.pem

# leaf name | key | subject (UTF-8) | extension section | notAfter (UTC, YYYYMMDDHHMMSSZ) | string
# types ("default" makes the smallest of PrintableString, T61String and BMPString that fits)
FOLHAS=(
  "folha|folha|/CN=EMPRESA TESTE LTDA:11222333000181|folha|20991231235959Z|utf8only"
  "cn_com_espacos|folha|/CN= \t Clínica Ágape  :11222333000181|folha_sem_san|20991231235959Z|utf8only"
  "cn_termina_dois_pontos|folha|/CN=EMPRESA TESTE LTDA:|folha_sem_san|20991231235959Z|utf8only"
  "cn_espaco_antes|folha|/CN=EMPRESA TESTE LTDA: 11222333000181|folha_sem_san|20991231235959Z|utf8only"
  "cn_so_digitos|folha|/CN=11222333000181|folha_sem_san|20991231235959Z|utf8only"
  "cn_varios_dois_pontos|folha|/CN=A:B:11222333000181|folha_sem_san|20991231235959Z|utf8only"
  "sem_cn|folha|/O=Empresa/OU=Sem nome comum|folha_sem_san|20991231235959Z|utf8only"
  "san_decide|folha|/CN=EMPRESA TESTE LTDA:11222333000181|san_outro|20991231235959Z|utf8only"
  "san_pontuado|folha|/CN=EMPRESA TESTE LTDA:44555666000177|san_pontuado|20991231235959Z|utf8only"
  "san_dois_cnpj|folha|/CN=EMPRESA TESTE LTDA:44555666000177|san_dois_cnpj|20991231235959Z|utf8only"
  "san_corrido|folha|/CN=EMPRESA TESTE LTDA|san_corrido|20991231235959Z|utf8only"
  "cn_bmp|folha|/CN=EMPRESA ŁÓDŹ:11222333000181|folha|20991231235959Z|default"
  "cn_t61|folha|/CN=AÇÃO:11222333000181|folha_sem_san|20991231235959Z|default"
  "vence_hoje|folha|/CN=EMPRESA TESTE LTDA:11222333000181|folha|${hoje}235959Z|utf8only"
  "venceu_ontem|folha|/CN=EMPRESA TESTE LTDA:11222333000181|folha|${ontem}120000Z|utf8only"
  "vence_meia_noite|folha|/CN=EMPRESA TESTE LTDA:11222333000181|folha|${amanha}003000Z|utf8only"
  "dois_san|folha|/CN=EMPRESA TESTE LTDA:44555666000177|folha|20991231235959Z|utf8only"
  "outra|outra|/CN=OUTRA EMPRESA LTDA:44555666000177|folha_sem_san|20991231235959Z|utf8only"
  "folha_ec|ec|/CN=EMPRESA TESTE LTDA:11222333000181|folha|20991231235959Z|utf8only"
)
for linha in "${FOLHAS[@]}"; do
  IFS='|' read -r nome chave sujeito secao fim mascara <<<"$linha"
  sujeito=$(printf '%b' "$sujeito")
  export MASCARA=$mascara
  openssl req -new -config ca.cnf -key "$chave.key" -subj "$sujeito" -out "$nome.csr"
  openssl ca -batch -config ca.cnf -cert intermediaria.pem -keyfile intermediaria.key -extensions "$secao" \
    -notext -preserveDN -utf8 -startdate 20240101000000Z -enddate "$fim" -in "$nome.csr" -out "$nome.pem" 2>/dev/null
done

# variant | leaf | key | password | options of `openssl pkcs12 -export`
ARQUIVOS=(
  "moderno|folha|folha|segredo|-certfile cadeia.pem"
  "legado|folha|folha|segredo|-certfile cadeia.pem -legacy"
  "rc2_3des|folha|folha|segredo|-certfile cadeia.pem -certpbe PBE-SHA1-RC2-40 -keypbe PBE-SHA1-3DES -provider legacy -provider default"
  "senha_vazia|folha|folha||-certfile cadeia.pem"
  "senha_vazia_legado|folha|folha||-certfile cadeia.pem -legacy"
  "sem_cifra|folha|folha||-certfile cadeia.pem -keypbe NONE -certpbe NONE -nomac"
  "senha_acentuada|folha|folha|sênha çom ü|-certfile cadeia.pem"
  "so_certificados|folha|folha|segredo|-certfile cadeia.pem -nokeys"
  "chave_sem_id|folha|folha|segredo|-nocerts"
  "chave_ec|folha_ec|ec|segredo|-certfile cadeia.pem"
)
for linha in "${ARQUIVOS[@]}"; do
  IFS='|' read -r nome folha chave senha opcoes <<<"$linha"
  # shellcheck disable=SC2086  # the options are words
  openssl pkcs12 -export -in "$folha.pem" -inkey "$chave.key" -passout "pass:$senha" $opcoes -out "$nome.pfx"
done
openssl pkcs12 -export -in folha.pem -inkey folha.key -certfile cadeia.pem -passout pass:segredo \
  -name "Certificado da Empresa" -out com_nome.pfx
openssl pkcs12 -export -in autoassinado.pem -inkey folha.key -certfile cadeia.pem -passout pass:segredo \
  -out autoassinado.pfx
# Every other leaf, in the modern form with its chain.
for linha in "${FOLHAS[@]}"; do
  IFS='|' read -r nome chave _ <<<"$linha"
  [[ -f "$nome.pfx" || $nome == folha_ec || $nome == dois_san ]] && continue
  openssl pkcs12 -export -in "$nome.pem" -inkey "$chave.key" -certfile cadeia.pem -passout pass:segredo -out "$nome.pfx"
done
