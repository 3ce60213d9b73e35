#!/usr/bin/env bash
# quelvora --relatorio without windows: a PDF and status 0; a parameter the template lacks,
# a value of the wrong type and a missing template give status 1 and one line naming it.
set -u
PROGRAMA=$1
PASTA=$(mktemp -d)
trap 'rm -rf "$PASTA"' EXIT
export QUELVORA_DADOS=$PASTA QT_QPA_PLATFORM=offscreen
printf '[PARAMETROS]\nBANCO=SQLITE\nSERVIDOR=linha\n' > "$PASTA/Config.ini"
falha() { echo "FALHOU: $*"; exit 1; }
"$PROGRAMA" --preparar-banco --config "$PASTA/Config.ini" >/dev/null || falha "preparar-banco"

"$PROGRAMA" --relatorio "App_Quelvora_Relatorios/Aniversariantes do Mês" --parametro Mes=12 \
  --pdf "$PASTA/a.pdf" --config "$PASTA/Config.ini" >/dev/null 2>&1 || falha "status do relatório"
pdftotext "$PASTA/a.pdf" - | grep -q "Aniversariantes do Mês" || falha "texto do PDF"

erro=$("$PROGRAMA" --relatorio "App_Quelvora/Modelo1" --parametro Ordem_Consultas=1 --pdf "$PASTA/b.pdf" \
  --config "$PASTA/Config.ini" 2>&1 >/dev/null); s=$?
[ $s -eq 1 ] && [[ "$erro" == *'"Ordem_Consultas"'* ]] && [ ! -e "$PASTA/b.pdf" ] || falha "parâmetro ausente: $s $erro"
erro=$("$PROGRAMA" --relatorio "App_Quelvora/Modelo1" --parametro Ordem_Consulta=abc --pdf "$PASTA/b.pdf" \
  --config "$PASTA/Config.ini" 2>&1 >/dev/null); s=$?
[ $s -eq 1 ] && [[ "$erro" == *'"Ordem_Consulta"'* ]] || falha "valor inválido: $s $erro"
"$PROGRAMA" --relatorio "App_Quelvora/Modelo9" --pdf "$PASTA/b.pdf" --config "$PASTA/Config.ini" >/dev/null 2>&1
[ $? -eq 1 ] || falha "relatório inexistente"
"$PROGRAMA" --relatorio "SemBarra" --pdf "$PASTA/b.pdf" --config "$PASTA/Config.ini" >/dev/null 2>&1
[ $? -eq 2 ] || falha "uso errado"
echo "ok"
