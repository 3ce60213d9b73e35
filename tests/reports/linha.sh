#!/usr/bin/env bash
# quelvora --relatorio without windows: a PDF and status 0; a parameter the template lacks,
# a value of the wrong type and a missing template give status 1 and one line naming it.
# It signs in first: a wrong password or a profile that may not open the report gets status 1.
set -u
PROGRAMA=$1
SENHA=${2:-tarvenco}
PASTA=$(mktemp -d)
trap 'rm -rf "$PASTA"' EXIT
export QUELVORA_DADOS=$PASTA QT_QPA_PLATFORM=offscreen
printf '[PARAMETROS]\nBANCO=SQLITE\nSERVIDOR=linha\n' > "$PASTA/Config.ini"
falha() { echo "FALHOU: $*"; exit 1; }
"$PROGRAMA" --preparar-banco --config "$PASTA/Config.ini" >/dev/null || falha "preparar-banco"

rel() { printf '%s\n' "$SENHA" | "$PROGRAMA" --usuario 1 "$@"; }
erro=$(printf 'errada\n' | "$PROGRAMA" --usuario 1 --relatorio "App_Quelvora_Relatorios/Aniversariantes do Mês" --parametro Mes=12 \
  --pdf "$PASTA/a.pdf" --config "$PASTA/Config.ini" 2>&1 >/dev/null); s=$?
[ $s -eq 1 ] && [[ "$erro" == *'senha inválidos'* ]] && [ ! -e "$PASTA/a.pdf" ] || falha "senha errada: $s $erro"
"$PROGRAMA" --relatorio "App_Quelvora_Relatorios/Aniversariantes do Mês" --pdf "$PASTA/a.pdf" \
  --config "$PASTA/Config.ini" >/dev/null 2>&1 </dev/null
[ $? -eq 2 ] || falha "sem usuário"
rel --relatorio "App_Quelvora_Relatorios/Aniversariantes do Mês" --parametro Mes=12 \
  --pdf "$PASTA/a.pdf" --config "$PASTA/Config.ini" >/dev/null 2>&1 || falha "status do relatório"
pdftotext "$PASTA/a.pdf" - | grep -q "Aniversariantes do Mês" || falha "texto do PDF"

erro=$(rel --relatorio "App_Quelvora/Modelo1" --parametro Ordem_Consultas=1 --pdf "$PASTA/b.pdf" \
  --config "$PASTA/Config.ini" 2>&1 >/dev/null); s=$?
[ $s -eq 1 ] && [[ "$erro" == *'"Ordem_Consultas"'* ]] && [ ! -e "$PASTA/b.pdf" ] || falha "parâmetro ausente: $s $erro"
erro=$(rel --relatorio "App_Quelvora/Modelo1" --parametro Ordem_Consulta=abc --pdf "$PASTA/b.pdf" \
  --config "$PASTA/Config.ini" 2>&1 >/dev/null); s=$?
[ $s -eq 1 ] && [[ "$erro" == *'"Ordem_Consulta"'* ]] || falha "valor inválido: $s $erro"
rel --relatorio "App_Quelvora/Modelo9" --pdf "$PASTA/b.pdf" --config "$PASTA/Config.ini" >/dev/null 2>&1
[ $? -eq 1 ] || falha "relatório inexistente"
rel --relatorio "SemBarra" --pdf "$PASTA/b.pdf" --config "$PASTA/Config.ini" >/dev/null 2>&1
[ $? -eq 2 ] || falha "uso errado"
echo "ok"
