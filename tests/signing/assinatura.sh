#!/usr/bin/env bash
# quelvora --assinar-pdf: a prescription rendered by the report engine, signed with a
# throw-away professional certificate, is valid for pdfsig and names the professional;
# one changed byte makes it invalid; a wrong password, an expired certificate and a file
# without private key give status 1, a clear line and no file.
set -u
PROGRAMA=$1
SENHA=${2:-tarvenco}
AQUI=$(dirname "$0")
PASTA=$(mktemp -d)
trap 'rm -rf "$PASTA"' EXIT
export QUELVORA_DADOS=$PASTA QT_QPA_PLATFORM=offscreen
falha() { echo "FALHOU: $*"; exit 1; }
. "$AQUI/certificados.sh"
fazer_certificados "$PASTA/c" || falha "certificados de teste"
printf '[PARAMETROS]\nBANCO=SQLITE\nSERVIDOR=assinatura\n' > "$PASTA/Config.ini"
"$PROGRAMA" --preparar-banco --config "$PASTA/Config.ini" >/dev/null || falha "preparar-banco"
printf '%s\n' "$SENHA" | "$PROGRAMA" --usuario 1 --relatorio "App_Quelvora/Modelo1" --parametro Ordem_Consulta=1 --pdf "$PASTA/receita.pdf" \
  --config "$PASTA/Config.ini" >/dev/null 2>&1 || falha "receita em PDF"

saida=$(echo segredo | "$PROGRAMA" --assinar-pdf "$PASTA/receita.pdf" --certificado "$PASTA/c/profissional.p12" \
  --saida "$PASTA/assinada.pdf" 2>&1) || falha "assinar: $saida"
sig=$(pdfsig "$PASTA/assinada.pdf" 2>&1)
[[ "$sig" == *"Signature Validation: Signature is Valid."* ]] || falha "assinatura inválida: $sig"
[[ "$sig" == *"Common Name: DRA ANA TESTE:12345678909"* ]] || falha "assinante: $sig"
[[ "$sig" == *"ETSI.CAdES.detached"* && "$sig" == *"Total document signed"* ]] || falha "tipo: $sig"
# The unsigned original stays as it was; the signed one is it plus an update.
cmp -s -n "$(stat -c %s "$PASTA/receita.pdf")" "$PASTA/receita.pdf" "$PASTA/assinada.pdf" || falha "não incremental"

# One changed byte inside the signed range.
cp "$PASTA/assinada.pdf" "$PASTA/alterada.pdf"
pos=200
atual=$(dd if="$PASTA/alterada.pdf" bs=1 skip=$pos count=1 2>/dev/null)
novo=A; [ "$atual" = A ] && novo=B
printf '%s' "$novo" | dd of="$PASTA/alterada.pdf" bs=1 seek=$pos conv=notrunc 2>/dev/null
sig=$(pdfsig "$PASTA/alterada.pdf" 2>&1)
[[ "$sig" == *"Signature Validation:"* && "$sig" != *"Signature is Valid."* ]] || falha "byte alterado aceito: $sig"

recusa() { # arquivo senha trecho-esperado
  local erro s
  erro=$(echo "$2" | "$PROGRAMA" --assinar-pdf "$PASTA/receita.pdf" --certificado "$1" --saida "$PASTA/nao.pdf" 2>&1 >/dev/null)
  s=$?
  [ $s -eq 1 ] && [[ "$erro" == *"$3"* ]] && [ "$(echo "$erro" | wc -l)" -eq 1 ] && [ ! -e "$PASTA/nao.pdf" ] \
    || falha "recusa $1: $s $erro"
}
recusa "$PASTA/c/profissional.p12" errada "Senha do certificado incorreta"
recusa "$PASTA/c/vencido.p12" segredo "venceu em 01/01/2021"
recusa "$PASTA/c/sem-chave.p12" segredo "não contém a chave privada"
recusa "$PASTA/c/ac.pem" segredo "não é um certificado digital A1"
ls "$PASTA"/nao.pdf* >/dev/null 2>&1 && falha "arquivo temporário deixado"

# Devices, FIFOs and oversized files are refused at once, never read without end.
mkfifo "$PASTA/fifo"
recusa_rapida() { # certificado entrada trecho-esperado
  local erro s
  erro=$(echo segredo | timeout 20 "$PROGRAMA" --assinar-pdf "$2" --certificado "$1" --saida "$PASTA/nao.pdf" 2>&1 >/dev/null)
  s=$?
  [ $s -eq 1 ] && [[ "$erro" == *"$3"* ]] && [ ! -e "$PASTA/nao.pdf" ] || falha "recusa $1 $2: $s $erro"
}
recusa_rapida /dev/zero "$PASTA/receita.pdf" "não é um arquivo comum"
recusa_rapida "$PASTA/fifo" "$PASTA/receita.pdf" "não é um arquivo comum"
truncate -s 2M "$PASTA/grande.p12"
recusa_rapida "$PASTA/grande.p12" "$PASTA/receita.pdf" "grande demais"
recusa_rapida "$PASTA/c/profissional.p12" "$PASTA/fifo" "não é um arquivo comum"
recusa_rapida "$PASTA/c/profissional.p12" /dev/zero "não é um arquivo comum"

echo segredo | "$PROGRAMA" --assinar-pdf "$PASTA/receita.pdf" --saida "$PASTA/nao.pdf" >/dev/null 2>&1
[ $? -eq 2 ] || falha "uso errado"
echo "ok"
